/*
 * Counts blocked trackers per company name and shows a warning bar while there is something to
 * report. addTracker updates the map and brings up the bar, the link in the bar's text opens a
 * dialog filled from that map, and hideAndClear empties the map for a fresh start.
 */
#include "trackingwarningwidget.h"

#include "trackingdetailsdialog_p.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QMap>
#include <QPointer>

namespace Prismar
{
class TrackingWarningWidgetPrivate
{
public:
    QMap<QString, TrackingWarningWidget::TrackerCompanyCount> mTrackers;
    // The dialog deletes itself when closed; QPointer then turns null, which tells slotShowDetails
    // to create another.
    QPointer<TrackingDetailsDialog> mDetailsDialog;
};

TrackingWarningWidget::TrackingWarningWidget(QWidget *parent)
    : ZuvoMessageWidget(parent)
    , d(std::make_unique<TrackingWarningWidgetPrivate>())
{
    setVisible(false);
    setCloseButtonVisible(true);
    setMessageType(Warning);
    setWordWrap(true);
    setPosition(ZuvoMessageWidget::Header);
    setText(zuvoi18n("Some Mail Tracker was found and was blocked.<a "
                     "href=\"mailtrackingdetails\">(Details...)</a>"));
    connect(this, &ZuvoMessageWidget::linkActivated, this, &TrackingWarningWidget::slotShowDetails);
}

TrackingWarningWidget::~TrackingWarningWidget() = default;

void TrackingWarningWidget::addTracker(const BlockTrackingUrlInterceptor::TrackerBlackList &tracker)
{
    // A new company starts with a count of 1 and no URL, so its first tracker only stores the URL.
    // With a non-empty URL stored, the second tracker makes the count 2.
    TrackerCompanyCount count = d->mTrackers.value(tracker.mCompanyName, TrackerCompanyCount {});
    if (!count.mCompanyUrl.isEmpty()) {
        count.mCount++;
    } else {
        count.mCompanyUrl = tracker.mCompanyUrl;
    }
    d->mTrackers.insert(tracker.mCompanyName, count);
    if (!isVisible()) {
        animatedShow();
    }
}

void TrackingWarningWidget::hideAndClear()
{
    d->mTrackers.clear();
    setVisible(false);
}

QString TrackingWarningWidget::detailsHtml() const
{
    QString details = QLatin1String("<b>") + zuvoi18n("Details:") + QLatin1String("</b><ul>");
    // QMap iterates in key order, so the companies are listed sorted by name.
    for (auto it = d->mTrackers.cbegin(), end = d->mTrackers.cend(); it != end; ++it) {
        details += QLatin1String("<li>")
            + zuvoi18np("1 tracker from the company %2 (%3)",
                "%1 trackers from the company %2 (%3)", it.value().mCount, it.key(),
                it.value().mCompanyUrl);
    }
    details += QLatin1String("</ul>");
    return details;
}

void TrackingWarningWidget::slotShowDetails(const QString &content)
{
    // This must stay equal to the href in the constructor's text, or the link does nothing.
    if (content != QLatin1String("mailtrackingdetails")) {
        return;
    }
    if (!d->mDetailsDialog) {
        d->mDetailsDialog = new TrackingDetailsDialog(this);
    }
    // The text is a snapshot: trackers added while the dialog is open appear after the next click
    // on the link.
    d->mDetailsDialog->setDetailsHtml(detailsHtml());
    d->mDetailsDialog->show();
    d->mDetailsDialog->raise();
}
}
