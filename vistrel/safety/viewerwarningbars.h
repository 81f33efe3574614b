// The message bars above the viewer's page that warn or ask: a possible scam, a blocked form
// submission, blocked mail trackers and a read-receipt request. Each is created on first use,
// inserted at the top of the reader layout (so the newest stands highest) and kept until the
// viewer goes; the viewer connects the signals to its reactions.
#pragma once

#include "prismar/blocktrackingurlinterceptor.h"
#include "vistrel/support/mdnwarningwidget.h"
#include "vistrel/vistrel_export.h"

#include <QObject>
#include <QPointer>

class QBoxLayout;
class QWidget;

namespace Prismar
{
class SubmittedFormWarningWidget;
class TrackingWarningWidget;
}

namespace Vistrel
{
class ScamDetectionWarningWidget;

class VISTREL_EXPORT ViewerWarningBars : public QObject
{
    Q_OBJECT
public:
    ViewerWarningBars(QWidget *readerBox, QBoxLayout *readerBoxLayout, QObject *parent = nullptr);
    ~ViewerWarningBars() override;

    // Null until first needed.
    [[nodiscard]] ScamDetectionWarningWidget *scamDetectionWarning() const;
    [[nodiscard]] Prismar::SubmittedFormWarningWidget *submittedFormWarning() const;
    [[nodiscard]] Prismar::TrackingWarningWidget *mailTrackingWarning() const;
    [[nodiscard]] MDNWarningWidget *mdnWarning() const;

    void showScamWarning();
    void showSubmittedFormWarning();
    void addTracker(const Prismar::BlockTrackingUrlInterceptor::TrackerBlackList &tracker);
    // An empty text hides the bar; otherwise it shows the text, with the deny answer as asked.
    void showMdnInformations(const QString &information, bool canDeny);
    void mdnWarningAnimatedHide();

    // A new message: the scam and form bars hide, the tracking bar hides and forgets its
    // trackers; the read-receipt bar is left to the host.
    void resetForNewMessage();

Q_SIGNALS:
    void showScamDetails();
    void moveMessageToTrash();
    void messageIsNotAScam();
    void addToWhiteList();
    void sendResponse(
        Vistrel::MDNWarningWidget::ResponseType type, ZuvoMime::MDN::SendingMode sendingMode);

private:
    void insertBar(QWidget *bar, const QString &objectName);
    void createMdnWarning();
    QWidget *const mReaderBox;
    QBoxLayout *const mReaderBoxLayout;
    QPointer<ScamDetectionWarningWidget> mScamDetectionWarning;
    QPointer<Prismar::SubmittedFormWarningWidget> mSubmittedFormWarning;
    QPointer<Prismar::TrackingWarningWidget> mMailTrackingWarning;
    QPointer<MDNWarningWidget> mMdnWarning;
};
}
