// The viewer's message bars: made on first use, newest on top, and relaying the user's answers.
#include "prismar/submittedformwarningwidget.h"
#include "prismar/trackingwarningwidget.h"
#include "testsupport/testenvironment.h"
#include "vistrel/safety/scamdetectionwarningwidget.h"
#include "vistrel/safety/viewerwarningbars.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Vistrel;

// Every test builds its own Reader and its own ViewerWarningBars, so no bar carries over from one
// test to the next. The bars object is declared after the reader and so is destroyed before the
// box and layout it points to.
class ViewerWarningBarsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void barsAreMadeOnFirstUse();
    void scamBarRelaysAnswers();
    void trackersShareOneBar();
    void mdnBar();
    void resetForNewMessage();

private:
    // A stand-alone reader pane: a box whose layout holds just the page. The layout and the page
    // are plain pointers because the box, as their Qt parent, deletes them.
    struct Reader
    {
        // Has to stay the first member: members are initialised in order of declaration, and the
        // layout below takes the address of this box.
        QWidget box;
        QVBoxLayout *layout = new QVBoxLayout(&box);
        QWidget *page = new QWidget;
        Reader() { layout->addWidget(page); }
    };
};

void ViewerWarningBarsTest::barsAreMadeOnFirstUse()
{
    Reader reader;
    ViewerWarningBars bars(&reader.box, reader.layout);
    QVERIFY(!bars.scamDetectionWarning());
    QVERIFY(!bars.submittedFormWarning());
    QVERIFY(!bars.mailTrackingWarning());
    QVERIFY(!bars.mdnWarning());
    // One item is the page alone, so neither the constructor nor the four getters have put a bar
    // in the layout.
    QCOMPARE(reader.layout->count(), 1);

    bars.showScamWarning();
    ScamDetectionWarningWidget *scam = bars.scamDetectionWarning();
    QVERIFY(scam);
    QCOMPARE(scam->objectName(), QStringLiteral("scandetectionwarning"));
    QCOMPARE(scam->parentWidget(), &reader.box);
    bars.showSubmittedFormWarning();
    QCOMPARE(bars.submittedFormWarning()->objectName(), QStringLiteral("submittedformwarning"));
    // The newest stands highest, the page stays last.
    QCOMPARE(reader.layout->itemAt(0)->widget(), bars.submittedFormWarning());
    QCOMPARE(reader.layout->itemAt(1)->widget(), scam);
    QCOMPARE(reader.layout->itemAt(2)->widget(), reader.page);
    // A second possible scam reuses the bar.
    bars.showScamWarning();
    QCOMPARE(bars.scamDetectionWarning(), scam);
    // Two bars and the page; a second scam bar would make it four.
    QCOMPARE(reader.layout->count(), 3);
}

void ViewerWarningBarsTest::scamBarRelaysAnswers()
{
    Reader reader;
    ViewerWarningBars bars(&reader.box, reader.layout);
    QSignalSpy details(&bars, &ViewerWarningBars::showScamDetails);
    QSignalSpy trash(&bars, &ViewerWarningBars::moveMessageToTrash);
    QSignalSpy notScam(&bars, &ViewerWarningBars::messageIsNotAScam);
    QSignalSpy whiteList(&bars, &ViewerWarningBars::addToWhiteList);
    bars.showScamWarning();
    ScamDetectionWarningWidget *scam = bars.scamDetectionWarning();
    // Sent on the bar's behalf, as if the user had clicked the link in its text.
    Q_EMIT scam->linkActivated(QStringLiteral("scamdetails"));
    // The first action does two jobs: triggering it asks for the trash, and its menu holds two
    // further answers.
    QAction *trashAction = scam->actions().constFirst();
    trashAction->trigger();
    const QList<QAction *> entries = trashAction->menu()->actions();
    entries.at(0)->trigger();
    entries.at(1)->trigger();
    // Four answers were given and each signal arrives exactly once, so no answer is lost or
    // relayed twice.
    QCOMPARE(details.count(), 1);
    QCOMPARE(trash.count(), 1);
    QCOMPARE(notScam.count(), 1);
    QCOMPARE(whiteList.count(), 1);
}

void ViewerWarningBarsTest::trackersShareOneBar()
{
    Reader reader;
    ViewerWarningBars bars(&reader.box, reader.layout);
    bars.addTracker({ QStringLiteral("Tracker One"), QStringLiteral("https://one.example"),
        QStringLiteral("one.example/pixel") });
    Prismar::TrackingWarningWidget *bar = bars.mailTrackingWarning();
    QVERIFY(bar);
    QCOMPARE(bar->objectName(), QStringLiteral("mailtrackingwarning"));
    bars.addTracker({ QStringLiteral("Tracker Two"), QStringLiteral("https://two.example"),
        QStringLiteral("two.example/p") });
    QCOMPARE(bars.mailTrackingWarning(), bar);
    // Both names have to be there: the second tracker is added to the first and does not replace
    // it.
    QVERIFY(bar->detailsHtml().contains(QLatin1String("Tracker One")));
    QVERIFY(bar->detailsHtml().contains(QLatin1String("Tracker Two")));
}

void ViewerWarningBarsTest::mdnBar()
{
    Reader reader;
    // isVisible() is true only when the ancestors are shown too. With the box hidden, the wait for
    // a visible bar further down would time out.
    reader.box.show();
    ViewerWarningBars bars(&reader.box, reader.layout);
    // An empty text on a viewer that never showed the bar makes it, hidden.
    bars.showMdnInformations(QString(), true);
    MDNWarningWidget *mdn = bars.mdnWarning();
    QVERIFY(mdn);
    QCOMPARE(mdn->objectName(), QStringLiteral("mMdnWarning"));
    QVERIFY(!mdn->isVisible());
    bars.showMdnInformations(QStringLiteral("The sender asks for a read receipt."), false);
    // Polls while events run, since the bar need not be visible as soon as the call returns.
    QTRY_VERIFY(mdn->isVisible());
    QSignalSpy response(&bars, &ViewerWarningBars::sendResponse);
    Q_EMIT mdn->sendResponse(MDNWarningWidget::Send, ZuvoMime::MDN::SentAutomatically);
    QCOMPARE(response.count(), 1);
    QCOMPARE(response.at(0).at(0).value<MDNWarningWidget::ResponseType>(), MDNWarningWidget::Send);
    bars.mdnWarningAnimatedHide();
    QTRY_VERIFY(!mdn->isVisible());
    // Hiding keeps the widget: the getter still returns the same pointer.
    QCOMPARE(bars.mdnWarning(), mdn);
}

void ViewerWarningBarsTest::resetForNewMessage()
{
    Reader reader;
    reader.box.show();
    ViewerWarningBars bars(&reader.box, reader.layout);
    bars.resetForNewMessage(); // nothing made yet: nothing happens
    QVERIFY(!bars.scamDetectionWarning());
    bars.showScamWarning();
    bars.showSubmittedFormWarning();
    bars.addTracker({ QStringLiteral("Tracker One"), QStringLiteral("https://one.example"),
        QStringLiteral("one.example/pixel") });
    bars.showMdnInformations(QStringLiteral("receipt?"), true);
    // Waiting for visible bars first gives the checks after the reset their meaning: the bars were
    // up and the reset took them down.
    QTRY_VERIFY(bars.scamDetectionWarning()->isVisible());
    QTRY_VERIFY(bars.mdnWarning()->isVisible());
    bars.resetForNewMessage();
    // Checked without a wait, unlike the animated hide in mdnBar(): the reset has to take effect
    // before it returns.
    QVERIFY(!bars.scamDetectionWarning()->isVisible());
    QVERIFY(!bars.submittedFormWarning()->isVisible());
    QVERIFY(!bars.mailTrackingWarning()->isVisible());
    QVERIFY(!bars.mailTrackingWarning()->detailsHtml().contains(QLatin1String("Tracker One")));
    QVERIFY(bars.mdnWarning()->isVisible());
}

// The class with Q_OBJECT lives in a .cpp file, so the moc output has to be included below for its
// meta-object code to be built.
ZUVO_TEST_GUI_MAIN(ViewerWarningBarsTest)
#include "tst_viewerwarningbars.moc"
