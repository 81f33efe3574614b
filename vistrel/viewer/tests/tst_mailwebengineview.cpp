// The mail web view's handling of presses, moves and releases on links: shift-clicks and drags
// go to the link handlers, a press and release without drag is a click, and the engine keeps
// what no handler takes. Also the scam scan that follows every page load.
#include "testsupport/testenvironment.h"

#include "viewertestutil.h"

#include "vistrel/safety/scamdetectionwebengine.h"
#include "vistrel/support/vistrelsettings.h"

#include "vistrel/viewer/mailwebenginepage.h"

#include "prismar/tests/loopbackhttpserver.h"
#include "prismar/webhittestresult.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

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
        QMouseEvent event(
            QEvent::MouseMove, pos, mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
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

    // The page of every message switches off what a mail must not do, whoever made the view.
    void pageSettings_data()
    {
        QTest::addColumn<int>("attribute");
        QTest::addColumn<bool>("on");
        using S = QWebEngineSettings;
        QTest::newRow("scripts") << int(S::JavascriptEnabled) << false;
        QTest::newRow("plug-ins") << int(S::PluginsEnabled) << false;
        QTest::newRow("windows") << int(S::JavascriptCanOpenWindows) << false;
        QTest::newRow("clipboard") << int(S::JavascriptCanAccessClipboard) << false;
        QTest::newRow("paste") << int(S::JavascriptCanPaste) << false;
        QTest::newRow("local storage") << int(S::LocalStorageEnabled) << false;
        QTest::newRow("error pages") << int(S::ErrorPageEnabled) << false;
        QTest::newRow("hyperlink auditing") << int(S::HyperlinkAuditingEnabled) << false;
        QTest::newRow("full screen") << int(S::FullScreenSupportEnabled) << false;
        QTest::newRow("WebGL") << int(S::WebGLEnabled) << false;
        QTest::newRow("page icons") << int(S::AutoLoadIconsForPage) << false;
        QTest::newRow("2D canvas acceleration") << int(S::Accelerated2dCanvasEnabled) << false;
        QTest::newRow("focus on navigation") << int(S::FocusOnNavigationEnabled) << false;
        QTest::newRow("insecure content") << int(S::AllowRunningInsecureContent) << false;
        QTest::newRow("PDF viewer") << int(S::PdfViewerEnabled) << false;
        QTest::newRow("navigation on drop") << int(S::NavigateOnDropEnabled) << false;
        QTest::newRow("remote from local") << int(S::LocalContentCanAccessRemoteUrls) << true;
        QTest::newRow("files from local") << int(S::LocalContentCanAccessFileUrls) << true;
    }

    void pageSettings()
    {
        QFETCH(int, attribute);
        QFETCH(bool, on);
        MailWebEngineView view;
        QVERIFY(qobject_cast<MailWebEnginePage *>(view.page()));
        const auto which = QWebEngineSettings::WebAttribute(attribute);
        QCOMPARE(view.page()->settings()->testAttribute(which), on);
        QCOMPARE(view.page()->profile()->persistentCookiesPolicy(),
            QWebEngineProfile::NoPersistentCookies);
        QCOMPARE(view.page()->profile()->httpCacheType(), QWebEngineProfile::MemoryHttpCache);
    }

    void printBackgrounds()
    {
        MailWebEngineView view;
        const auto backgrounds = QWebEngineSettings::PrintElementBackgrounds;
        view.setPrintElementBackground(false);
        QVERIFY(!view.page()->settings()->testAttribute(backgrounds));
        view.setPrintElementBackground(true);
        QVERIFY(view.page()->settings()->testAttribute(backgrounds));
    }

    // What a page asks for is refused at once: the page's own request sees the refusal, and
    // nothing waits for an answer of the user.
    void permissionRequestsDenied_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("notifications")
            << QStringLiteral("Notification.requestPermission().then(function(p){done(p);});")
            << QStringLiteral("denied");
        QTest::newRow("location") << QStringLiteral(
            "navigator.geolocation.getCurrentPosition(function(){done('granted');},"
            "function(e){done('error ' + e.code);});")
                                  << QStringLiteral("error 1");
        // Camera, microphone and screen need devices or a user's gesture before the engine
        // asks at all; they are refused by the same answer.
    }

    void permissionRequestsDenied()
    {
        QFETCH(QString, request);
        QFETCH(QString, refusal);
        MailWebEngineView view;
        view.resize(400, 300);
        view.show();
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        // A secure origin, where the engine offers every one of these requests.
        view.setHtml(QStringLiteral("<html><body><p>Hello</p></body></html>"),
            QUrl(QStringLiteral("https://mail.example.org/")));
        QVERIFY(loaded.wait(30000));
        QVERIFY(loaded.constFirst().constFirst().toBool());
        runInPage(&view,
            QStringLiteral("window.answer = null; function done(a) { window.answer = a; }")
                + request);
        QTRY_COMPARE_WITH_TIMEOUT(
            runInPage(&view, QStringLiteral("window.answer")).toString(), refusal, 10000);
    }

    // The bar of a quote stands where its lines begin: on the right of Arabic, on the left of
    // English, in one message.
    void quoteBarsFollowTheTextDirection()
    {
        ShownViewer shown;
        QVERIFY(shown.show(
            parsed("From: a@example.org\nSubject: q\nContent-Type: text/plain; charset=utf-8\n\n"
                   "> \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd9\x83\xd9\x85\n\n"
                   "Between the quotes\n\n> Hello there\n")));
        const QString probe = QStringLiteral(
            "(function(){var q=document.querySelectorAll('blockquote');var r=[];"
            "for(var i=0;i<q.length;++i){var s=getComputedStyle(q[i]);"
            "r.push(s.borderLeftWidth+'/'+s.borderRightWidth);}return r.join(' ');})()");
        QCOMPARE(runInPage(shown.view(), probe).toString(), QStringLiteral("0px/2px 2px/0px"));
    }

    // The operations the controller runs on the shown page.
    void pageOperations()
    {
        ShownViewer shown;
        QVERIFY(
            shown.show(parsed("From: a@example.org\nSubject: ops\nContent-Type: text/html\n\n"
                              "<p id=\"first\">First paragraph</p><p id=\"second\">Second</p>")));
        MailWebEngineView *view = shown.view();
        const auto probe
            = [view](const QString &script) { return runInPage(view, script).toString(); };
        const QString display
            = QStringLiteral("getComputedStyle(document.getElementById('first')).display");
        QCOMPARE(probe(display), QStringLiteral("block"));
        view->setElementByIdVisible(QStringLiteral("first"), false);
        QTRY_COMPARE(probe(display), QStringLiteral("none"));
        view->setElementByIdVisible(QStringLiteral("first"), true);
        QTRY_COMPARE(probe(display), QStringLiteral("block"));

        const QString style
            = QStringLiteral("document.getElementById('second').getAttribute('style') || ''");
        view->markAttachment(QStringLiteral("second"), QStringLiteral("border:2px solid red"));
        QTRY_VERIFY(probe(style).contains(QStringLiteral("border")));
        // A crafted id cannot end the script.
        view->markAttachment(
            QStringLiteral("x');document.body.innerHTML='';('"), QStringLiteral("color:red"));
        view->removeAttachmentMarking(QStringLiteral("second"));
        QTRY_COMPARE(probe(style), QString());
        QVERIFY(
            probe(QStringLiteral("document.body.innerText")).contains(QStringLiteral("Second")));

        view->selectAll();
        QTRY_VERIFY(view->selectedText().contains(QStringLiteral("First paragraph")));

        QSignalSpy scanned(view->scamDetection(), &ScamDetectionWebEngine::resultScanDetection);
        view->scamCheck();
        QTRY_COMPARE_WITH_TIMEOUT(scanned.count(), 1, 30000);

        qRegisterMetaType<Prismar::WebHitTestResult>();
        QSignalSpy menus(view, &MailWebEngineView::popupMenu);
        view->slotWebHitFinished(Prismar::WebHitTestResult());
        QCOMPARE(menus.count(), 1);

        // The picture is the view as painted: its size, and the text's ink on it.
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("view.png"));
        QVERIFY(view->saveMainFrameScreenshotInFile(png));
        const QImage image(png);
        QCOMPARE(image.size(), view->size());
        QVERIFY(darkPixels(image) > 0);
        QVERIFY(!view->saveMainFrameScreenshotInFile(dir.filePath(QStringLiteral("no/such.png"))));
    }

    // A program that drives the view itself sees the remote content once it allows it: the
    // change loads the page again; the same answer again loads nothing.
    void allowingExternalContentReloads()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        MailWebEngineView view;
        view.resize(400, 300);
        view.show();
        QSignalSpy started(&view, &QWebEngineView::loadStarted);
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.setHtml(QStringLiteral("<html><body><p>Hello</p><img src=\"%1\"></body></html>")
                         .arg(server.url(QStringLiteral("/remote.png")).toString()),
            QUrl(QStringLiteral("file:///")));
        QVERIFY(loaded.wait(30000));
        QTest::qWait(300);
        QCOMPARE(server.requestedPaths(), QStringList());
        QCOMPARE(started.count(), 1);

        view.setAllowExternalContent(false);
        QTest::qWait(300);
        QCOMPARE(started.count(), 1);

        view.setAllowExternalContent(true);
        QVERIFY(view.allowExternalContent());
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(
            server.requestedPaths(), QStringList { QStringLiteral("/remote.png") }, 10000);
        QVERIFY(pageText(&view).contains(QStringLiteral("Hello")));

        view.setAllowExternalContent(true);
        QTest::qWait(300);
        QCOMPARE(started.count(), 2);

        // The viewer writes its next page itself: no load of the old one.
        view.setAllowExternalContentForNextPage(false);
        QTest::qWait(300);
        QCOMPARE(started.count(), 2);
        QVERIFY(!view.allowExternalContent());
    }

    // The access keys of the links show on request and go again.
    void accessKeysOnRequest()
    {
        ShownViewer shown;
        QVERIFY(shown.show(parsed("From: a@example.org\nSubject: keys\nContent-Type: text/html\n\n"
                                  "<p><a href=\"https://example.org/\">A link</a></p>")));
        MailWebEngineView *view = shown.view();
        const auto shownKeys = [view]() {
            const QList<QLabel *> labels = view->findChildren<QLabel *>();
            return std::count_if(labels.cbegin(), labels.cend(),
                [](const QLabel *label) { return label->isVisible(); });
        };
        QCOMPARE(shownKeys(), 0);
        view->showAccessKeys();
        QTRY_VERIFY(shownKeys() > 0);
        view->hideAccessKeys();
        QTRY_COMPARE(shownKeys(), 0);
    }

    // In one quote, each paragraph's bar stands where its own lines begin: an Arabic paragraph
    // and then an English one, at the first level and one deeper.
    void quoteBarsFollowEachParagraph()
    {
        ShownViewer shown;
        QVERIFY(shown.show(
            parsed("From: a@example.org\nSubject: q\nContent-Type: text/plain; charset=utf-8\n\n"
                   "> \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd9\x83\xd9\x85\n>\n"
                   "> Hello there\n>> \xd8\xb4\xd9\x83\xd8\xb1\xd8\xa7\n>>\n>> Thanks\n")));
        // For each quoted line with text: the code of its first letter after the markers, and
        // the bars of every block around it, innermost first.
        const QString probe = QStringLiteral(
            "(function(){var r=[];document.querySelectorAll('blockquote div[dir]').forEach("
            "function(d){var t=d.innerText.replace(/^[>|\\s]+/,'');if(!t)return;var s=[];"
            "for(var b=d.closest('blockquote');b;b=b.parentElement.closest('blockquote')){"
            "var c=getComputedStyle(b);s.push(c.borderLeftWidth+'/'+c.borderRightWidth);}"
            "r.push(t.charCodeAt(0)+':'+s.join(','));});return r.join(' ');})()");
        QCOMPARE(runInPage(shown.view(), probe).toString(),
            QStringLiteral("1605:0px/2px 72:2px/0px 1588:0px/2px,0px/2px 84:2px/0px,2px/0px"));
    }

    void everyLoadIsScanned()
    {
        ShownViewer shown;
        QSignalSpy scanned(
            shown.view()->scamDetection(), &ScamDetectionWebEngine::resultScanDetection);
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
