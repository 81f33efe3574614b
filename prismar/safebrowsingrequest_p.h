// Private to Prismar: not installed, not part of its API (tests may include it).
// What the three kinds of Safe Browsing request share: the access manager's safety settings, the
// request headers, the client object of the body and error texts fit for the log.
#pragma once

#include "checkphishingurlutil.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <optional>
#include <variant>

class QNetworkAccessManager;

namespace Prismar
{
namespace SafeBrowsingRequest
{
void setupNetworkAccessManager(QNetworkAccessManager *manager);
QNetworkRequest request(const QUrl &url);
// Where a look-up that calls the service's `method` is posted, or the answer it gets without
// asking: BrokenNetwork when offline, InvalidUrl when it has nothing to look up (`canStart` false),
// Unknown when no service or API key is configured (with a line in the log).
[[nodiscard]] std::variant<CheckPhishingUrlUtil::UrlStatus, QUrl> target(
    bool canStart, const QString &method);
QJsonObject clientObject();
// The "threatInfo" of a look-up: malware URLs of the list this client keeps, and the entries to
// look up.
QJsonObject threatInfo(const QJsonArray &threatEntries);
// The reply's error text with the API key blanked out: the text may quote the request's URL.
QString errorText(const QNetworkReply *reply);
// Logs a failed reply without the API key.
void logError(const QNetworkReply *reply);
// The body of a look-up's reply; nothing (and a line in the log) when the reply failed, which
// says nothing about the URL, whatever the error page holds.
[[nodiscard]] std::optional<QByteArray> replyBody(QNetworkReply *reply);
// What a look-up's answer settles before its matches are read: a body that is no JSON says
// nothing (Unknown), an empty object means no match at all (Ok). Otherwise nothing, and
// `matches` holds the answer's "matches".
[[nodiscard]] std::optional<CheckPhishingUrlUtil::UrlStatus> settledAnswer(
    const QByteArray &body, QJsonArray *matches);
}
}
