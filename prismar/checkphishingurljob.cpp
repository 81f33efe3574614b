/*
 * Turns one URL into a single verdict signal. start() posts the body from jsonRequest(), and the
 * finished reply passes through slotCheckUrlFinished() to parse(). The outcome goes through
 * report(), which emits result() and schedules the job's deletion. The URL has to be set before
 * start(), because the stored value is sent, compared with the answer and handed back in the
 * signal.
 */
#include "checkphishingurljob.h"

#include "prismar_debug.h"
#include "safebrowsingrequest_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace Prismar;

bool prismar_useCompactJson = true;

namespace Prismar
{
class CheckPhishingUrlJobPrivate
{
public:
    QUrl mUrl;
    QNetworkAccessManager *mNetworkAccessManager = nullptr;
    bool mReported = false;
};
}

CheckPhishingUrlJob::CheckPhishingUrlJob(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<CheckPhishingUrlJobPrivate>())
{
    d->mNetworkAccessManager = new QNetworkAccessManager(this);
    SafeBrowsingRequest::setupNetworkAccessManager(d->mNetworkAccessManager);
    connect(d->mNetworkAccessManager, &QNetworkAccessManager::finished, this,
        &CheckPhishingUrlJob::slotCheckUrlFinished);
}

CheckPhishingUrlJob::~CheckPhishingUrlJob() = default;

void CheckPhishingUrlJob::setUrl(const QUrl &url)
{
    d->mUrl = url;
}

bool CheckPhishingUrlJob::canStart() const
{
    return d->mUrl.isValid();
}

// Calls after the first do nothing, so a late parse() cannot emit a second verdict. deleteLater()
// leaves the job usable for slots that run during result().
void CheckPhishingUrlJob::report(
    CheckPhishingUrlUtil::UrlStatus status, uint verifyCacheAfterThisTime)
{
    if (d->mReported) {
        return;
    }
    d->mReported = true;
    Q_EMIT result(status, d->mUrl, verifyCacheAfterThisTime);
    deleteLater();
}

void CheckPhishingUrlJob::start()
{
    const auto target
        = SafeBrowsingRequest::target(canStart(), QStringLiteral("threatMatches:find"));
    // A status here means that no request goes out; std::get<QUrl>() below would throw on it.
    // result() is then emitted before start() returns, so receivers have to be connected first.
    if (const auto *status = std::get_if<CheckPhishingUrlUtil::UrlStatus>(&target)) {
        report(*status);
        return;
    }
    const QByteArray body = jsonRequest();
    qCDebug(PRISMAR_LOG) << " postData.toJson()" << body;
    Q_EMIT debugJson(body);
    d->mNetworkAccessManager->post(SafeBrowsingRequest::request(std::get<QUrl>(target)), body);
}

QByteArray CheckPhishingUrlJob::jsonRequest() const
{
    QJsonObject top;
    top.insert(QStringLiteral("client"), SafeBrowsingRequest::clientObject());
    // parse() compares the echoed URL with this same toString() form, so the two must change
    // together.
    top.insert(QStringLiteral("threatInfo"),
        SafeBrowsingRequest::threatInfo(
            QJsonArray { QJsonObject { { QStringLiteral("url"), d->mUrl.toString() } } }));
    return QJsonDocument(top).toJson(
        prismar_useCompactJson ? QJsonDocument::Compact : QJsonDocument::Indented);
}

void CheckPhishingUrlJob::slotCheckUrlFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (const std::optional<QByteArray> body = SafeBrowsingRequest::replyBody(reply)) {
        parse(*body);
    } else {
        report(CheckPhishingUrlUtil::Unknown);
    }
}

void CheckPhishingUrlJob::parse(const QByteArray &replyStr)
{
    QJsonArray matches;
    if (const auto settled = SafeBrowsingRequest::settledAnswer(replyStr, &matches)) {
        report(*settled);
        return;
    }
    // No match, or more than one, ends in Unknown.
    if (matches.count() == 1) {
        const QJsonObject match = matches.at(0).toObject();
        const QString threatType = match.value(QStringLiteral("threatType")).toString();
        const QString cacheDuration = match.value(QStringLiteral("cacheDuration")).toString();
        uint verifyCacheAfterThisTime = 0;
        // "300s" becomes 300.0 and then the epoch second five minutes from now; an absent,
        // malformed or non-positive duration leaves 0.
        if (!cacheDuration.isEmpty()) {
            const double seconds = CheckPhishingUrlUtil::convertToSecond(cacheDuration);
            if (seconds > 0) {
                verifyCacheAfterThisTime
                    = CheckPhishingUrlUtil::refreshingCacheAfterThisTime(seconds);
            }
        }
        if (threatType == QLatin1String("MALWARE")) {
            const QJsonObject threat = match.value(QStringLiteral("threat")).toObject();
            // The match counts only if it names the URL that was asked about and nothing else.
            // Otherwise the verdict is Unknown and the expiry is dropped.
            if (threat.count() == 1
                && threat.value(QStringLiteral("url")).toString() == d->mUrl.toString()) {
                report(CheckPhishingUrlUtil::MalWare, verifyCacheAfterThisTime);
                return;
            }
        } else {
            qCWarning(PRISMAR_LOG) << " CheckPhishingUrlJob::parse threatTypeStr : " << threatType;
        }
    }
    report(CheckPhishingUrlUtil::Unknown);
}
