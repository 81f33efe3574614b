// What the three kinds of Safe Browsing request share: the access manager's safety settings, the
// request headers, the client object of the body and error texts fit for the log.
#pragma once

#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>

class QNetworkAccessManager;

namespace Prismar
{
namespace SafeBrowsingRequest
{
void setupNetworkAccessManager(QNetworkAccessManager *manager);
QNetworkRequest request(const QUrl &url);
QJsonObject clientObject();
// The reply's error text with the API key blanked out: the text may quote the request's URL.
QString errorText(const QNetworkReply *reply);
// Logs a failed reply without the API key.
void logError(const QNetworkReply *reply);
}
}
