// Asks a URL-lengthening web service for the real target of a short link and tells the user in
// the status bar. The answer comes from the network: it is only shown, never opened.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QNetworkReply>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;

namespace Vistrel
{
class VISTREL_EXPORT ScamExpandUrlJob : public QObject
{
    Q_OBJECT
public:
    explicit ScamExpandUrlJob(QObject *parent = nullptr);
    ~ScamExpandUrlJob() override;

    // The lengthening service: "host" or "host:port", from the key "LongUrlService" of the
    // group "ScamDetection" in the application's main configuration.
    [[nodiscard]] static QString serviceHost();
    // Larger answers are refused: a long URL is a few kilobytes at most.
    static constexpr qint64 MaximumReplySize = 64 * 1024;

    void expandedUrl(const QUrl &url);

Q_SIGNALS:
    void urlExpanded(const QString &shortUrl, const QString &expandedUrl);
    void expandUrlError(QNetworkReply::NetworkError error);

private:
    void slotError(QNetworkReply::NetworkError error);
    void slotExpandFinished(QNetworkReply *reply);
    QNetworkAccessManager *const mNetworkAccessManager;
};
}
