/*
 * Sends one request per job and reports the outcome as a status bar message. expandedUrl() starts
 * the request, and slotExpandFinished() checks the answer before showing it. The job deletes
 * itself when offline, on an error and after an answer, so create it with new, call expandedUrl()
 * once and don't keep a plain pointer to it.
 */
#include "scamexpandurljob.h"

#include "commora/broadcaststatus.h"
#include "commora/networkmanager.h"
#include "vistrel/support/vistrel_debug.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrlQuery>

using namespace Vistrel;

namespace
{
// Carries the short link on the reply itself, so that slotExpandFinished() can name it in its
// message.
const char kShortUrlProperty[] = "shortUrl";
}

ScamExpandUrlJob::ScamExpandUrlJob(QObject *parent)
    : QObject(parent)
    , mNetworkAccessManager(new QNetworkAccessManager(this))
{
    // Lets the error code of expandUrlError() travel through queued connections as well.
    qRegisterMetaType<QNetworkReply::NetworkError>();
    // Redirects are followed, but not from https down to http.
    mNetworkAccessManager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    mNetworkAccessManager->setStrictTransportSecurityEnabled(true);
    mNetworkAccessManager->enableStrictTransportSecurityStore(true);
    connect(mNetworkAccessManager, &QNetworkAccessManager::finished, this,
        &ScamExpandUrlJob::slotExpandFinished);
}

ScamExpandUrlJob::~ScamExpandUrlJob() = default;

QString ScamExpandUrlJob::serviceHost()
{
    const ZuvoConfigGroup group(ZuvoSharedConfig::openConfig(), QStringLiteral("ScamDetection"));
    return group.readEntry(QStringLiteral("LongUrlService"), QStringLiteral("longurl.org"));
}

void ScamExpandUrlJob::expandedUrl(const QUrl &url)
{
    // Offline, no request is made and no signal is emitted; the status message is the only sign
    // for the caller.
    if (!Commora::NetworkManager::self()->isOnline()) {
        Commora::BroadcastStatus::instance()->setStatusMsg(
            zuvoi18n("No network connection detected, we cannot expand url."));
        deleteLater();
        return;
    }
    QUrl newUrl(QStringLiteral("https://%1/api/longurl/shorturl/").arg(serviceHost()));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("inputURL"), url.toString());
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
    newUrl.setQuery(query);
    qCDebug(VISTREL_LOG) << " newUrl " << newUrl;
    QNetworkReply *reply = mNetworkAccessManager->get(QNetworkRequest(newUrl));
    reply->setProperty(kShortUrlProperty, url.toString());
    connect(reply, &QNetworkReply::errorOccurred, this, &ScamExpandUrlJob::slotError);
    // The answer is read whole at the end; one that grows past any sensible size is cut off
    // here instead of filling memory.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // Both numbers are tested because total is -1 when the server announces no length; then
        // only the received count can reveal an oversized answer.
        if (received > MaximumReplySize || total > MaximumReplySize) {
            // The mark must be set before abort(), which makes the reply finish and so leads to
            // slotExpandFinished(), where it is read.
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
}

void ScamExpandUrlJob::slotError(QNetworkReply::NetworkError error)
{
    Q_EMIT expandUrlError(error);
    // An aborted reply reports an error and also finishes, so deletion may be requested twice.
    // That does no harm, as deleteLater() only schedules it and Qt deletes the object once.
    deleteLater();
}

void ScamExpandUrlJob::slotExpandFinished(QNetworkReply *reply)
{
    QUrl shortUrl;
    if (reply->property(kShortUrlProperty).isValid()) {
        shortUrl = reply->property(kShortUrlProperty).toUrl();
    }
    const bool tooLarge = reply->property("tooLarge").toBool();
    // Reading one byte beyond the limit tells a full answer from an oversized one: 65536 bytes
    // pass, while 65537 are refused below. A reply that was cut off isn't read at all.
    const QByteArray body = tooLarge ? QByteArray() : reply->read(MaximumReplySize + 1);
    reply->deleteLater();
    const QString impossible = zuvoi18n("Impossible to expand '%1'.", shortUrl.toString());
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // A null document means that the body wasn't JSON, which includes an empty body after a
    // network error.
    if (tooLarge || body.size() > MaximumReplySize || doc.isNull()) {
        Commora::BroadcastStatus::instance()->setStatusMsg(impossible);
    } else {
        // If the JSON is an array, or "LongURL" is missing or not a string, this yields an empty
        // text, which is then rejected as unusable.
        const QString longUrlText = doc.object().value(QLatin1String("LongURL")).toString();
        // Only an absolute web address counts as an answer: anything else the service (or whoever
        // answers in its place) sends would be shown to the user as if it were the link's target.
        const QUrl longUrl(longUrlText, QUrl::StrictMode);
        const bool usable = !longUrlText.isEmpty() && longUrl.isValid()
            && (longUrl.scheme() == QLatin1String("http")
                || longUrl.scheme() == QLatin1String("https"))
            && !longUrl.host().isEmpty();
        if (usable) {
            Commora::BroadcastStatus::instance()->setStatusMsg(
                zuvoi18n("Short url '%1' redirects to '%2'.", shortUrl.toString(),
                    longUrl.toDisplayString()));
        } else {
            qCWarning(VISTREL_LOG) << "JSon is not correct" << body;
            Commora::BroadcastStatus::instance()->setStatusMsg(impossible);
        }
    }
    deleteLater();
}
