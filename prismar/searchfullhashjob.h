// Settles a local prefix hit: one "fullHashes:find" request with the matching prefixes (never
// the URL) and the database's client state; the URL is malware when the service returns one of
// its full hashes.
#pragma once

#include "prismar/checkphishingurlutil.h"
#include "prismar/prismar_export.h"

#include <QHash>
#include <QObject>
#include <QUrl>

#include <memory>

class QNetworkReply;

// Compact request bodies when true (the default), indented ones otherwise.
extern PRISMAR_EXPORT bool prismar_useCompactJson_SearchFullHashJob;

namespace Prismar
{
class SearchFullHashJobPrivate;

class PRISMAR_EXPORT SearchFullHashJob : public QObject
{
    Q_OBJECT
public:
    explicit SearchFullHashJob(QObject *parent = nullptr);
    ~SearchFullHashJob() override;

    // Key: base64 of a full SHA-256 hash of one of the URL's expressions; value: base64 of the
    // stored prefix that matched it.
    void setSearchHashs(const QHash<QByteArray, QByteArray> &hash);
    void setDatabaseState(const QStringList &hash);
    void setSearchFullHashForUrl(const QUrl &url);

    [[nodiscard]] bool canStart() const;
    // Reports exactly once through result(), then deletes itself.
    void start();
    [[nodiscard]] QByteArray jsonRequest() const;
    void parse(const QByteArray &replyStr);

Q_SIGNALS:
    void result(Prismar::CheckPhishingUrlUtil::UrlStatus status, const QUrl &url);
    void debugJson(const QByteArray &ba);

private:
    void slotCheckUrlFinished(QNetworkReply *reply);
    void report(CheckPhishingUrlUtil::UrlStatus status);
    std::unique_ptr<SearchFullHashJobPrivate> const d;
};
}
