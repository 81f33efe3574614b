// Blocks requests to known mail-tracking services and reports which company's tracker it was.
#pragma once

#include "prismar/networkpluginurlinterceptorinterface.h"
#include "prismar/prismar_export.h"

#include <QDebug>
#include <QList>
#include <QMetaType>
#include <QRegularExpression>

#include <memory>

namespace Prismar
{
class BlockTrackingUrlInterceptorPrivate;

class PRISMAR_EXPORT BlockTrackingUrlInterceptor : public NetworkPluginUrlInterceptorInterface
{
    Q_OBJECT
public:
    // One row of the tracker table, also the value handed to listeners and callers. A
    // default-built row has an empty pattern, which matches any text.
    struct PRISMAR_EXPORT TrackerBlackList
    {
        TrackerBlackList() = default;
        TrackerBlackList(const QString &company, const QString &companyUrl, const QString &pattern);

        QString mCompanyName;
        QString mCompanyUrl;
        QRegularExpression mPattern;
    };

    explicit BlockTrackingUrlInterceptor(QObject *parent = nullptr);
    ~BlockTrackingUrlInterceptor() override;

    bool interceptRequest(QWebEngineUrlRequestInfo &info) override;
    // True blocks: the URL belongs to a tracker of the table and blocking is on.
    bool interceptRequest(const QUrl &url);

    // Off until it is switched on.
    [[nodiscard]] bool enabledMailTrackingInterceptor() const;
    void setEnabledMailTrackingInterceptor(bool enabled);

    // Returns a copy; changing it leaves the table in use as it is.
    [[nodiscard]] QList<TrackerBlackList> trackerBlackList() const;

Q_SIGNALS:
    // Emitted before interceptRequest() returns true, once per blocked request, with the first
    // matching row in table order.
    void trackingFound(const Prismar::BlockTrackingUrlInterceptor::TrackerBlackList &tracker);

private:
    std::unique_ptr<BlockTrackingUrlInterceptorPrivate> const d;
};
}

PRISMAR_EXPORT QDebug operator<<(
    QDebug d, const Prismar::BlockTrackingUrlInterceptor::TrackerBlackList &t);
Q_DECLARE_METATYPE(Prismar::BlockTrackingUrlInterceptor::TrackerBlackList)
