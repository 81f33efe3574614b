/*
 * Asks the service about the prefixes that matched locally and turns the answer into one status
 * for the URL. The setters supply hashes, client states and URL before start(), which either
 * reports the status that target() gives or posts jsonRequest(). The manager's finished signal
 * brings the reply to slotCheckUrlFinished(), which passes a good body to parse(). These paths all
 * end in report(), which emits result() and schedules the deletion, so one job serves one look-up.
 */
#include "searchfullhashjob.h"

#include "prismar_debug.h"
#include "safebrowsingrequest_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>

using namespace Prismar;

bool prismar_useCompactJson_SearchFullHashJob = true;

namespace Prismar
{
class SearchFullHashJobPrivate
{
public:
    // The values go out as threat entries in jsonRequest(); the keys stay local and are compared
    // with the answer in parse().
    QHash<QByteArray, QByteArray> mSearchHashs;
    QStringList mDatabaseHash;
    QUrl mUrl;
    QNetworkAccessManager *mNetworkAccessManager = nullptr;
    bool mReported = false;
};
}

SearchFullHashJob::SearchFullHashJob(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<SearchFullHashJobPrivate>())
{
    // As a child of the job, the manager goes when the job is deleted, together with replies it
    // still owns.
    d->mNetworkAccessManager = new QNetworkAccessManager(this);
    SafeBrowsingRequest::setupNetworkAccessManager(d->mNetworkAccessManager);
    connect(d->mNetworkAccessManager, &QNetworkAccessManager::finished, this,
        &SearchFullHashJob::slotCheckUrlFinished);
}

SearchFullHashJob::~SearchFullHashJob() = default;

void SearchFullHashJob::setSearchHashs(const QHash<QByteArray, QByteArray> &hash)
{
    d->mSearchHashs = hash;
}

void SearchFullHashJob::setDatabaseState(const QStringList &hash)
{
    d->mDatabaseHash = hash;
}

void SearchFullHashJob::setSearchFullHashForUrl(const QUrl &url)
{
    d->mUrl = url;
}

bool SearchFullHashJob::canStart() const
{
    return !d->mSearchHashs.isEmpty() && !d->mDatabaseHash.isEmpty() && !d->mUrl.isEmpty();
}

void SearchFullHashJob::report(CheckPhishingUrlUtil::UrlStatus status)
{
    // deleteLater() acts only once control is back in the event loop, so a second call can still
    // arrive before that; the flag keeps it from emitting again.
    if (d->mReported) {
        return;
    }
    d->mReported = true;
    Q_EMIT result(status, d->mUrl);
    // Deleting at once would destroy the job while start() or parse() is still on the stack.
    deleteLater();
}

void SearchFullHashJob::start()
{
    const auto target = SafeBrowsingRequest::target(canStart(), QStringLiteral("fullHashes:find"));
    // This status is reported before start() returns, so result() must be connected before the
    // call.
    if (const auto *status = std::get_if<CheckPhishingUrlUtil::UrlStatus>(&target)) {
        report(*status);
        return;
    }
    const QByteArray body = jsonRequest();
    qCDebug(PRISMAR_LOG) << " postData.toJson()" << body;
    Q_EMIT debugJson(body);
    d->mNetworkAccessManager->post(SafeBrowsingRequest::request(std::get<QUrl>(target)), body);
}

QByteArray SearchFullHashJob::jsonRequest() const
{
    QJsonArray states;
    for (const QString &state : std::as_const(d->mDatabaseHash)) {
        // canStart() looks only at the length of the list, so a list holding just an empty state
        // passes it and goes out as an empty "clientStates" array.
        if (!state.isEmpty()) {
            states.append(state);
        }
    }
    QJsonArray entries;
    for (auto it = d->mSearchHashs.cbegin(); it != d->mSearchHashs.cend(); ++it) {
        // Two full hashes that matched the same prefix send that prefix twice. The order follows
        // the hash table and is not fixed.
        entries.append(QJsonObject { { QStringLiteral("hash"), QString::fromLatin1(it.value()) } });
    }
    QJsonObject top;
    top.insert(QStringLiteral("client"), SafeBrowsingRequest::clientObject());
    top.insert(QStringLiteral("clientStates"), states);
    top.insert(QStringLiteral("threatInfo"), SafeBrowsingRequest::threatInfo(entries));
    return QJsonDocument(top).toJson(prismar_useCompactJson_SearchFullHashJob
            ? QJsonDocument::Compact
            : QJsonDocument::Indented);
}

void SearchFullHashJob::slotCheckUrlFinished(QNetworkReply *reply)
{
    // The reply must outlive this slot, which runs inside the manager's signal, so it is freed
    // later.
    reply->deleteLater();
    if (const std::optional<QByteArray> body = SafeBrowsingRequest::replyBody(reply)) {
        parse(*body);
    } else {
        report(CheckPhishingUrlUtil::Unknown);
    }
}

void SearchFullHashJob::parse(const QByteArray &replyStr)
{
    QJsonArray matches;
    if (const auto settled = SafeBrowsingRequest::settledAnswer(replyStr, &matches)) {
        report(*settled);
        return;
    }
    // The answer had fields, but no matches among them: nothing is listed under the prefixes sent.
    if (matches.isEmpty()) {
        report(CheckPhishingUrlUtil::Ok);
        return;
    }
    QSet<QByteArray> ownHashes;
    for (auto it = d->mSearchHashs.cbegin(); it != d->mSearchHashs.cend(); ++it) {
        // Raw bytes are compared rather than base64 text, so a difference in padding cannot hide a
        // match.
        ownHashes.insert(QByteArray::fromBase64(it.key()));
    }
    // The service answers for every prefix sent, so the matches may name several URLs that share
    // a prefix with this one; any of them that is this URL's own hash settles it.
    for (const QJsonValue &matchValue : matches) {
        const QJsonObject match = matchValue.toObject();
        const QString threatType = match.value(QStringLiteral("threatType")).toString();
        if (threatType != QLatin1String("MALWARE")) {
            qCWarning(PRISMAR_LOG) << " SearchFullHashJob::parse threatTypeStr : " << threatType;
            // A match of another type is logged and passed over; a later one may still settle the
            // URL.
            continue;
        }
        const QJsonObject threat = match.value(QStringLiteral("threat")).toObject();
        for (auto it = threat.constBegin(); it != threat.constEnd(); ++it) {
            const QByteArray hash = QByteArray::fromBase64(it.value().toString().toLatin1());
            // A value that is no string or decodes to nothing gives an empty hash, which must not
            // count as a hit.
            if (!hash.isEmpty() && ownHashes.contains(hash)) {
                report(CheckPhishingUrlUtil::MalWare);
                return;
            }
        }
    }
    // There were matches, but no MALWARE entry carried one of the URL's own hashes; this gives
    // Unknown, unlike the Ok for an empty list.
    report(CheckPhishingUrlUtil::Unknown);
}
