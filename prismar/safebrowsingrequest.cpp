/*
 * Holds the steps of a Safe Browsing look-up that stay the same whatever is being looked up.
 * Before the post, target() gives either the address or a final status, while request(),
 * clientObject() and threatInfo() supply the headers and parts of the body. After the reply,
 * replyBody() holds back failed transfers and settledAnswer() deals with answers that need no
 * reading of matches. A caller goes on to the matches when both let it through. The functions keep
 * no state between calls.
 */
#include "safebrowsingrequest_p.h"

#include "checkphishingurlutil.h"
#include "prismar_debug.h"

#include "commora/networkmanager.h"

#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkAccessManager>

using namespace Prismar;

namespace
{
// A request that the service never answers must still end, or the database download would wait
// for ever.
constexpr int transferTimeoutMsecs = 60000;
}

void SafeBrowsingRequest::setupNetworkAccessManager(QNetworkAccessManager *manager)
{
    // Redirects from http to https are followed, but not from https down to http.
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    manager->setStrictTransportSecurityEnabled(true);
    // The store keeps the hosts' strict-transport rules on disk, so they still hold after a
    // restart.
    manager->enableStrictTransportSecurityStore(true);
}

QNetworkRequest SafeBrowsingRequest::request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The limit counts time in which no bytes move, so a slow but steady reply is not cut off. An
    // aborted transfer finishes with an error and is then handled like other failed replies.
    request.setTransferTimeout(transferTimeoutMsecs);
    return request;
}

QJsonObject SafeBrowsingRequest::clientObject()
{
    QJsonObject client;
    client.insert(QStringLiteral("clientId"), QStringLiteral("Zuvo"));
    client.insert(QStringLiteral("clientVersion"), CheckPhishingUrlUtil::versionApps());
    return client;
}

QJsonObject SafeBrowsingRequest::threatInfo(const QJsonArray &threatEntries)
{
    QJsonObject info;
    info.insert(QStringLiteral("platformTypes"), QJsonArray { QStringLiteral("WINDOWS") });
    info.insert(QStringLiteral("threatTypes"), QJsonArray { QStringLiteral("MALWARE") });
    info.insert(QStringLiteral("threatEntryTypes"), QJsonArray { QStringLiteral("URL") });
    info.insert(QStringLiteral("threatEntries"), threatEntries);
    return info;
}

QString SafeBrowsingRequest::errorText(const QNetworkReply *reply)
{
    QString text = reply->errorString();
    const QString key = CheckPhishingUrlUtil::serviceApiKey();
    // Replacing an empty string would put the ellipsis between all the characters of the text.
    if (!key.isEmpty()) {
        text.replace(key, QStringLiteral("…"));
    }
    return text;
}

void SafeBrowsingRequest::logError(const QNetworkReply *reply)
{
    qCWarning(PRISMAR_LOG) << " error "
                           << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(
                                  reply->error())
                           << " error string : " << errorText(reply);
}

std::variant<CheckPhishingUrlUtil::UrlStatus, QUrl> SafeBrowsingRequest::target(
    bool canStart, const QString &method)
{
    // Being offline is tested first, so an offline caller with nothing to look up gets
    // BrokenNetwork, not InvalidUrl.
    if (!Commora::NetworkManager::self()->isOnline()) {
        return CheckPhishingUrlUtil::BrokenNetwork;
    }
    if (!canStart) {
        return CheckPhishingUrlUtil::InvalidUrl;
    }
    const QUrl url = CheckPhishingUrlUtil::serviceMethodUrl(method);
    if (!url.isValid()) {
        qCWarning(PRISMAR_LOG) << "Safe Browsing service or API key not configured";
        return CheckPhishingUrlUtil::Unknown;
    }
    return url;
}

std::optional<QByteArray> SafeBrowsingRequest::replyBody(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        logError(reply);
        return std::nullopt;
    }
    // An empty body is still a value, not nullopt; settledAnswer() cannot parse it and gives
    // Unknown.
    return reply->readAll();
}

// `matches` is written only when nullopt is returned. An object that has other fields but no
// "matches" leaves an empty array, which the caller has to judge.
std::optional<CheckPhishingUrlUtil::UrlStatus> SafeBrowsingRequest::settledAnswer(
    const QByteArray &body, QJsonArray *matches)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isNull()) {
        return CheckPhishingUrlUtil::Unknown;
    }
    const QJsonObject top = document.object();
    if (top.isEmpty()) {
        return CheckPhishingUrlUtil::Ok;
    }
    *matches = top.value(QStringLiteral("matches")).toArray();
    return std::nullopt;
}
