// The local Safe Browsing link check: URLs are looked up by the hash prefixes of their
// expressions in a local copy of the malware list, and only prefixes found there are sent to the
// service. All managers of a process share one database and one download.
#pragma once

#include "prismar/checkphishingurlutil.h"
#include "prismar/prismar_export.h"

#include <QObject>
#include <QUrl>

namespace Prismar
{
class LocalDataBaseManagerPrivate;

class PRISMAR_EXPORT LocalDataBaseManager : public QObject
{
    Q_OBJECT
public:
    explicit LocalDataBaseManager(QObject *parent = nullptr);
    ~LocalDataBaseManager() override;

    // Brings the database up: downloads it when missing or due, else uses the file as it is.
    void initialize();
    // The answer comes as checkUrlFinished(), at once or after a full-hash request.
    void checkUrl(const QUrl &url);

Q_SIGNALS:
    void checkUrlFinished(const QUrl &url, Prismar::CheckPhishingUrlUtil::UrlStatus status);

protected:
    LocalDataBaseManager(LocalDataBaseManagerPrivate *d, QObject *parent);

private:
    LocalDataBaseManagerPrivate *const d;
};
}
