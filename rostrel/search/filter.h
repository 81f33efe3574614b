// The quick-search filter as far as the saved-filter code needs it: its search settings, its
// identity and the saved-filter format. The message list model owns the full filter; once it is
// part of the library, this header only forwards to it and the stand-in below is not built.
#pragma once

#if __has_include("rostrel/model/filter.h")
#include "rostrel/model/filter.h"
#else

#include "rostrel/rostrel_export.h"

#include "olvenda/messagestatus.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace Rostrel::Core
{
class ROSTREL_EXPORT Filter : public QObject
{
public:
    explicit Filter(QObject *parent = nullptr);
    ~Filter() override;

    void generateRandomIdentifier();
    // True without status, search string and tags; options and names do not count.
    [[nodiscard]] bool isEmpty() const;
    void clear();

    [[nodiscard]] QList<Olvenda::MessageStatus> status() const;
    void setStatus(const QList<Olvenda::MessageStatus> &lst);
    [[nodiscard]] QStringList tagId() const;
    void setTagId(const QStringList &tagId);
    void addTagId(const QString &tagId);
    [[nodiscard]] QString searchString() const;
    // Keeps the text trimmed.
    void setSearchString(const QString &search, int options);
    [[nodiscard]] int currentOptions() const;
    void setCurrentOptions(int options);

    [[nodiscard]] QString identifier() const;
    void setIdentifier(const QString &newIdentifier);
    [[nodiscard]] QString filterName() const;
    void setFilterName(const QString &newFilterName);
    [[nodiscard]] QString iconName() const;
    void setIconName(const QString &newIconName);

    // Writes the filter as saved filter number index (-1: after the last one) and sets
    // "NumberFilter" to index + 1.
    void save(const ZuvoSharedConfig::Ptr &config, const QString &filtername,
        const QString &iconName, int index = -1);
    // Null when index is not below "NumberFilter"; the caller owns the result.
    [[nodiscard]] static Filter *load(const ZuvoSharedConfig::Ptr &config, int index);
    [[nodiscard]] static Filter *loadFromConfigGroup(const ZuvoConfigGroup &grp);

private:
    QList<Olvenda::MessageStatus> mStatus;
    QString mSearchString;
    QStringList mTagId;
    int mOptions = 0;
    QString mIdentifier;
    QString mFilterName;
    QString mIconName;
};
}

#endif
