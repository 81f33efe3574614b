/*
 * Builds the bars lazily inside a reader box it does not own and passes their signals on as its
 * own. A call that needs a bar creates it if its pointer is null, hands it to insertBar() and then
 * tells it what to show. Signals are connected only in the creating branch, so repeated calls do
 * not relay one answer several times. The bars are children of the box and are watched through
 * QPointer, which turns null if the box deletes them. The box and its layout are kept as raw
 * pointers and must be alive whenever a bar is created.
 */
#include "viewerwarningbars.h"

#include "prismar/submittedformwarningwidget.h"
#include "prismar/trackingwarningwidget.h"
#include "scamdetectionwarningwidget.h"

#include <QBoxLayout>

using namespace Vistrel;

ViewerWarningBars::ViewerWarningBars(
    QWidget *readerBox, QBoxLayout *readerBoxLayout, QObject *parent)
    : QObject(parent)
    , mReaderBox(readerBox)
    , mReaderBoxLayout(readerBoxLayout)
{ }

// Deletes no bar: they belong to the reader box, and the QPointers merely let go of them.
ViewerWarningBars::~ViewerWarningBars() = default;

ScamDetectionWarningWidget *ViewerWarningBars::scamDetectionWarning() const
{
    return mScamDetectionWarning;
}

Prismar::SubmittedFormWarningWidget *ViewerWarningBars::submittedFormWarning() const
{
    return mSubmittedFormWarning;
}

Prismar::TrackingWarningWidget *ViewerWarningBars::mailTrackingWarning() const
{
    return mMailTrackingWarning;
}

MDNWarningWidget *ViewerWarningBars::mdnWarning() const
{
    return mMdnWarning;
}

// Called once for each bar, right after its creation. Index 0 is above whatever the layout already
// holds.
void ViewerWarningBars::insertBar(QWidget *bar, const QString &objectName)
{
    bar->setObjectName(objectName);
    mReaderBoxLayout->insertWidget(0, bar);
}

void ViewerWarningBars::showScamWarning()
{
    if (!mScamDetectionWarning) {
        mScamDetectionWarning = new ScamDetectionWarningWidget(mReaderBox);
        insertBar(mScamDetectionWarning, QStringLiteral("scandetectionwarning"));
        connect(mScamDetectionWarning, &ScamDetectionWarningWidget::showDetails, this,
            &ViewerWarningBars::showScamDetails);
        connect(mScamDetectionWarning, &ScamDetectionWarningWidget::moveMessageToTrash, this,
            &ViewerWarningBars::moveMessageToTrash);
        connect(mScamDetectionWarning, &ScamDetectionWarningWidget::messageIsNotAScam, this,
            &ViewerWarningBars::messageIsNotAScam);
        connect(mScamDetectionWarning, &ScamDetectionWarningWidget::addToWhiteList, this,
            &ViewerWarningBars::addToWhiteList);
    }
    // Outside the creating branch, so that a bar hidden by resetForNewMessage() comes back for the
    // next scam.
    mScamDetectionWarning->animatedShow();
}

void ViewerWarningBars::showSubmittedFormWarning()
{
    if (!mSubmittedFormWarning) {
        mSubmittedFormWarning = new Prismar::SubmittedFormWarningWidget(mReaderBox);
        insertBar(mSubmittedFormWarning, QStringLiteral("submittedformwarning"));
    }
    mSubmittedFormWarning->showWarning();
}

void ViewerWarningBars::addTracker(
    const Prismar::BlockTrackingUrlInterceptor::TrackerBlackList &tracker)
{
    if (!mMailTrackingWarning) {
        mMailTrackingWarning = new Prismar::TrackingWarningWidget(mReaderBox);
        insertBar(mMailTrackingWarning, QStringLiteral("mailtrackingwarning"));
    }
    mMailTrackingWarning->addTracker(tracker);
}

// Shared by both read-receipt calls; after it mMdnWarning can be used without a null check.
void ViewerWarningBars::createMdnWarning()
{
    if (!mMdnWarning) {
        mMdnWarning = new MDNWarningWidget(mReaderBox);
        insertBar(mMdnWarning, QStringLiteral("mMdnWarning"));
        connect(
            mMdnWarning, &MDNWarningWidget::sendResponse, this, &ViewerWarningBars::sendResponse);
    }
}

void ViewerWarningBars::showMdnInformations(const QString &information, bool canDeny)
{
    createMdnWarning();
    if (information.isEmpty()) {
        mMdnWarning->animatedHide();
    } else {
        // Set before the text, because setting the text is what brings the bar up and its answers
        // should be right by then.
        mMdnWarning->setCanDeny(canDeny);
        mMdnWarning->setInformation(information);
    }
}

void ViewerWarningBars::mdnWarningAnimatedHide()
{
    createMdnWarning();
    mMdnWarning->animatedHide();
}

// Hides at once, without animation, and creates nothing: a bar never needed stays null.
void ViewerWarningBars::resetForNewMessage()
{
    if (mScamDetectionWarning) {
        mScamDetectionWarning->setVisible(false);
    }
    if (mSubmittedFormWarning) {
        mSubmittedFormWarning->setVisible(false);
    }
    if (mMailTrackingWarning) {
        mMailTrackingWarning->hideAndClear();
    }
}
