// The mail web view's handling of presses, moves and releases on links: shift-clicks and drags
// go to the link handlers, a press and release without drag is a click, and the engine keeps
// what no handler takes. Also the scam scan that follows every page load.
#include "testsupport/testenvironment.h"

#include "viewertestutil.h"

#include "vistrel/safety/scamdetectionwebengine.h"
#include "vistrel/support/vistrelsettings.h"

#include <QApplication>
#include <QMouseEvent>

using namespace Vistrel;
using namespace ViewerTestUtil;

namespace
{
// A view whose link handlers answer as the test says.
class ScriptedView : public MailWebEngineView
{
public:
    using MailWebEngineView::MailWebEngineView;

    bool acceptDrags = false;
    bool takeShiftClicks = false;
    bool performDrags = true;
    QList<QUrl> shiftClicked;
    QList<QUrl> dragged;

    bool press(Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPoint pos = QPoint(10, 10))
    {
        QMouseEvent event(QEvent::MouseButtonPress, pos, mapToGlobal(pos), Qt::LeftButton,
            Qt::LeftButton, modifiers);
        event.setAccepted(false);
        forwardMousePressEvent(&event);
        return event.isAccepted();
    }
    bool move(QPoint pos)
    {
        QMouseEvent event(QEvent::MouseMove, pos, mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        event.setAccepted(false);
        forwardMouseMoveEvent(&event);
        return event.isAccepted();
    }
    bool release(QPoint pos = QPoint(10, 10))
    {
        QMouseEvent event(QEvent::MouseButtonRelease, pos, mapToGlobal(pos), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        event.setAccepted(false);
        forwardMouseReleaseEvent(&event);
        return event.isAccepted();
    }

protected:
    bool handleUrlShiftClick(const QUrl &url) override
    {
        if (takeShiftClicks) {
            shiftClicked.append(url);
        }
        return takeShiftClicks;
    }
    bool acceptsUrlDrag(const QUrl &) override { return acceptDrags; }
    bool handleUrlDrag(const QUrl &url) override
    {
        if (performDrags) {
            dragged.append(url);
        }
        return performDrags;
    }
};

const QUrl attachmentLink(QStringLiteral("attachment:2?place=body"));
}

class MailWebEngineViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VistrelSettings::self();
        VistrelSettings::setHtmlMail(true);
    }

    // The press is left to the engine without a controller, without a hovered link or for a
    // link no handler can drag.
    void pressesLeftToTheEngine_data()
    {
        QTest::addColumn<bool>("withController");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("draggable");
        QTest::addColumn<bool>("taken");
        QTest::newRow("no controller") << false << true << true << false;
        QTest::newRow("no hovered link") << true << false << true << false;
        QTest::newRow("not draggable") << true << true << false << false;
        QTest::newRow("draggable") << true << true << true << true;
    }

    void pressesLeftToTheEngine()
    {
        QFETCH(bool, withController);
        QFETCH(bool, hovered);
        QFETCH(bool, draggable);
        QFETCH(bool, taken);
        Viewer viewer(nullptr);
        ScriptedView view;
        if (withController) {
            view.setViewer(viewer.findChild<ViewerPrivate *>());
        }
        if (hovered) {
            view.setLinkHovered(attachmentLink);
        }
        view.acceptDrags = draggable;
        QSignalSpy clicks(&view, &MailWebEngineView::openUrl);
        QCOMPARE(view.press(), taken);
        QCOMPARE(view.release(), taken);
        // A press taken from the engine becomes the click on release.
        QCOMPARE(clicks.count(), taken ? 1 : 0);
    }

    void dragStartsBeyondTheStartDistance()
    {
        Viewer viewer(nullptr);
        ScriptedView view;
        view.setViewer(viewer.findChild<ViewerPrivate *>());
        view.setLinkHovered(attachmentLink);
        view.acceptDrags = true;
        QSignalSpy clicks(&view, &MailWebEngineView::openUrl);
        const int distance = QApplication::startDragDistance();
        QVERIFY(view.press(Qt::NoModifier, QPoint(10, 10)));
        QVERIFY(view.move(QPoint(10 + distance, 10)));
        QVERIFY(view.dragged.isEmpty());
        QVERIFY(view.move(QPoint(10 + distance + 1, 10)));
        QCOMPARE(view.dragged, QList<QUrl>({ attachmentLink }));
        // A drag is no click, and it starts once.
        view.move(QPoint(40 + distance, 10));
        QCOMPARE(view.dragged.size(), 1);
        view.release(QPoint(40 + distance, 10));
        QCOMPARE(clicks.count(), 0);

        // Back to idle: the next press and release is a click again.
        QVERIFY(view.press());
        view.release();
        QCOMPARE(clicks.count(), 1);
    }

    void dragRefusedStaysAClick()
    {
        Viewer viewer(nullptr);
        ScriptedView view;
        view.setViewer(viewer.findChild<ViewerPrivate *>());
        view.setLinkHovered(attachmentLink);
        view.acceptDrags = true;
        view.performDrags = false;
        QSignalSpy clicks(&view, &MailWebEngineView::openUrl);
        view.press();
        view.move(QPoint(60, 60));
        view.release(QPoint(60, 60));
        QCOMPARE(clicks.count(), 1);
    }

    void shiftClickGoesToTheHandlers()
    {
        Viewer viewer(nullptr);
        ScriptedView view;
        view.setViewer(viewer.findChild<ViewerPrivate *>());
        view.setLinkHovered(attachmentLink);
        view.acceptDrags = true;
        view.takeShiftClicks = true;
        QSignalSpy clicks(&view, &MailWebEngineView::openUrl);
        QVERIFY(view.press(Qt::ShiftModifier));
        QCOMPARE(view.shiftClicked, QList<QUrl>({ attachmentLink }));
        view.release();
        QCOMPARE(clicks.count(), 0);
    }

    void everyLoadIsScanned()
    {
        ShownViewer shown;
        QSignalSpy scanned(shown.view()->scamDetection(), &ScamDetectionWebEngine::resultScanDetection);
        QSignalSpy mayBeScam(shown.view(), &MailWebEngineView::messageMayBeAScam);
        // The scan answers after the load, possibly while the test still waits for the load.
        QVERIFY(shown.show(message(QStringLiteral("scam.eml"))));
        QTRY_COMPARE_WITH_TIMEOUT(scanned.count(), 1, 30000);
        QCOMPARE(mayBeScam.count(), 1);
        QVERIFY(shown.show(message(QStringLiteral("plain.eml"))));
        QTRY_COMPARE_WITH_TIMEOUT(scanned.count(), 2, 30000);
        QCOMPARE(mayBeScam.count(), 1);
    }
};

ZUVO_TEST_GUI_MAIN(MailWebEngineViewTest)

#include "tst_mailwebengineview.moc"
