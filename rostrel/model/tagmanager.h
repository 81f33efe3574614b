// The process-wide map from tag names to tag ids for the message list: fetched from the storage
// service with the tags' display attributes, fetched again on every tag change, and announced to
// the list widgets after each fetch.
#pragma once

#include "rostrel/rostrel_export.h"

#include <olvenda/tag.h>

#include <QMap>
#include <QObject>

class ZuvoJob;

namespace Olvenda
{
class Monitor;
}

namespace Rostrel
{
namespace Core
{
class ROSTREL_EXPORT TagManager : public QObject
{
    Q_OBJECT
public:
    [[nodiscard]] static TagManager *self();
    ~TagManager() override;

    // The id (URL text) stored for exactly this name; empty when unknown.
    [[nodiscard]] QString tagIdFromName(const QString &name) const;
    [[nodiscard]] QMap<QString, QString> tagMap() const;
    void setTagMap(const QMap<QString, QString> &newTagMap);

    void reloadTags();

Q_SIGNALS:
    // Emitted before the map is refilled from the same list.
    void tagsFetched(const Olvenda::Tag::List &lst);

private:
    explicit TagManager(QObject *parent = nullptr);
    void onTagFetchResult(ZuvoJob *job);

    Olvenda::Monitor *const mMonitor;
    QMap<QString, QString> mTagMap;
};
}
}
