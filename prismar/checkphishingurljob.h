// Asks the Safe Browsing service directly whether one URL is listed as malware, with one
// "threatMatches:find" request that carries the URL itself.
#pragma once

#include "prismar/checkphishingurlutil.h"
#include "prismar/prismar_export.h"

#include <QObject>
#include <QUrl>

#include <memory>

class QNetworkReply;

// Compact request bodies when true (the default), indented ones otherwise.
extern PRISMAR_EXPORT bool prismar_useCompactJson;

namespace Prismar
{
class CheckPhishingUrlJobPrivate;

class PRISMAR_EXPORT CheckPhishingUrlJob : public QObject
{
    Q_OBJECT
public:
    explicit CheckPhishingUrlJob(QObject *parent = nullptr);
    ~CheckPhishingUrlJob() override;

    void setUrl(const QUrl &url);
    [[nodiscard]] bool canStart() const;
    // Reports exactly once through result(), then deletes itself.
    void start();
    [[nodiscard]] QByteArray jsonRequest() const;
    void parse(const QByteArray &replyStr);

Q_SIGNALS:
    // verifyCacheAfterThisTime: expiry of a malware verdict in seconds since the epoch, else 0.
    void result(Prismar::CheckPhishingUrlUtil::UrlStatus status, const QUrl &url,
        uint verifyCacheAfterThisTime = 0);
    void debugJson(const QByteArray &ba);

private:
    void slotCheckUrlFinished(QNetworkReply *reply);
    void report(CheckPhishingUrlUtil::UrlStatus status, uint verifyCacheAfterThisTime = 0);
    std::unique_ptr<CheckPhishingUrlJobPrivate> const d;
};
}
