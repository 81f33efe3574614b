// The bar that tells the user how many mail trackers of which companies were blocked.
#pragma once

#include "prismar/blocktrackingurlinterceptor.h"
#include "prismar/prismar_export.h"

#include "zuvowidgetsaddons/zuvomessagewidget.h"

#include <memory>

namespace Prismar
{
class TrackingWarningWidgetPrivate;

class PRISMAR_EXPORT TrackingWarningWidget : public ZuvoMessageWidget
{
    Q_OBJECT
public:
    struct TrackerCompanyCount
    {
        QString mCompanyUrl;
        int mCount = 1;
    };

    explicit TrackingWarningWidget(QWidget *parent = nullptr);
    ~TrackingWarningWidget() override;

    void addTracker(const Prismar::BlockTrackingUrlInterceptor::TrackerBlackList &tracker);
    void hideAndClear();
    // The details text of the current counts.
    [[nodiscard]] QString detailsHtml() const;

private:
    void slotShowDetails(const QString &content);
    std::unique_ptr<TrackingWarningWidgetPrivate> const d;
};
}
