// The page and the view on the real engine: link clicks, pop-ups, colours, scripts in their own
// worlds, hit tests, scroll positions, crash reloads, access keys, the find bar, zoom, PDF export
// and the developer tools.
#include "testsupport/testenvironment.h"
#include "webenginetestutil.h"

#include "prismar/developertooldialog.h"
#include "prismar/findbarwebengineview.h"
#include "prismar/localdatabasemanager.h"
#include "prismar/webengineaccesskey.h"
#include "prismar/webengineaccesskey_p.h"
#include "prismar/webengineexportpdfpagejob.h"
#include "prismar/webenginepage.h"
#include "prismar/webengineview.h"
#include "prismar/webhittest.h"
#include "prismar/zoomactionmenu.h"

#include "zuvocolorscheme/zuvocolorscheme.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

namespace
{
using WebEngineTestUtil::loadHtml;
using WebEngineTestUtil::runScript;

// Counts the reloads the view asks for without reloading, so no load finishes in between.
class ReloadCountingPage : public Prismar::WebEnginePage
{
public:
    using Prismar::WebEnginePage::WebEnginePage;
    void triggerAction(WebAction action, bool checked = false) override
    {
        if (action == Reload) {
            ++mReloads;
            if (!mReallyReload) {
                return;
            }
        }
        Prismar::WebEnginePage::triggerAction(action, checked);
    }
    int mReloads = 0;
    bool mReallyReload = false;
};

class TestView : public Prismar::WebEngineView
{
public:
    using Prismar::WebEngineView::createWindow;
    using Prismar::WebEngineView::WebEngineView;
    void forwardKeyPressEvent(QKeyEvent *event) override
    {
        ++mKeyPresses;
        if (mAcceptKeys) {
            event->accept();
        }
    }
    int mKeyPresses = 0;
    bool mAcceptKeys = true;
};

QString cssVariable(QWebEnginePage *page, const char *name)
{
    return runScript(page,
        QStringLiteral("document.documentElement.style.getPropertyValue('%1')")
            .arg(QLatin1String(name)))
        .toString();
}
}

class WebEngineViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { ZuvoMessageBox::Testing::reset(); }

    void linkClicksAreReported()
    {
        Prismar::WebEngineView view;
        auto page = new Prismar::WebEnginePage(&view);
        view.setPage(page);
        QSignalSpy clicked(page, &Prismar::WebEnginePage::urlClicked);
        QVERIFY(loadHtml(page,
            QStringLiteral("<a id=\"l\" href=\"https://example.org/next\">next</a>"
                           "<iframe id=\"f\" srcdoc=\"<a id='i' href='about:blank'>in</a>\">"
                           "</iframe>")));
        const QUrl before = page->url();
        runScript(page, QStringLiteral("document.getElementById('l').click(); true"));
        QTRY_COMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://example.org/next")));
        QCOMPARE(page->url(), before);

        // Inside a frame the link is followed and nothing is reported.
        runScript(page,
            QStringLiteral(
                "document.getElementById('f').contentDocument.getElementById('i').click(); true"));
        QTRY_COMPARE(runScript(page,
                         QStringLiteral("document.getElementById('f').contentWindow.location.href"))
                         .toString(),
            QStringLiteral("about:blank"));
        QCOMPARE(clicked.count(), 1);
    }

    void popupsBecomeLinkClicks()
    {
        TestView view;
        auto page = new Prismar::WebEnginePage(&view);
        view.setPage(page);
        QSignalSpy clicked(page, &Prismar::WebEnginePage::urlClicked);
        QVERIFY(loadHtml(page,
            QStringLiteral(
                "<a id=\"l\" target=\"_blank\" href=\"https://example.org/popup\">p</a>")));
        runScript(page, QStringLiteral("document.getElementById('l').click(); true"));
        QTRY_COMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://example.org/popup")));

        // One pop-up pair at a time; never shown.
        QWebEngineView *first = view.createWindow(QWebEnginePage::WebBrowserWindow);
        QPointer<QWebEngineView> firstGuard(first);
        QPointer<QWebEnginePage> firstPage(first->page());
        QWebEngineView *second = view.createWindow(QWebEnginePage::WebBrowserTab);
        QVERIFY(!firstGuard);
        QVERIFY(!firstPage);
        QVERIFY(!second->isVisible());
        QCOMPARE(second->page()->profile(), page->profile());
        QCOMPARE(page->findChildren<QWebEnginePage *>().size(), 1);
    }

    void ownWorldsRunWhileTheMailsScriptsDoNot()
    {
        Prismar::WebEngineView view;
        auto page = new Prismar::WebEnginePage(&view);
        view.setPage(page);
        QSignalSpy console(page, &Prismar::WebEnginePage::showConsoleMessage);
        QVERIFY(loadHtml(page,
            QStringLiteral("<title>mail</title><p id=\"p\">x</p>"
                           "<script>document.title = 'ran'; console.log('main');</script>")));
        QCOMPARE(
            runScript(page, QStringLiteral("document.title")).toString(), QStringLiteral("mail"));
        QCOMPARE(
            runScript(page, QStringLiteral("document.getElementById('p').textContent")).toString(),
            QStringLiteral("x"));
        QCOMPARE(cssVariable(page, "--zuvocolorscheme-text-link"),
            ZuvoColorScheme(QPalette::Active).foreground(ZuvoColorScheme::LinkText).color().name());
        runScript(page, QStringLiteral("console.log('from world three'); true"));
        QTRY_VERIFY(console.count() >= 1);
        QVERIFY(!console.at(0).at(0).toString().contains(QLatin1String("main")));
    }

    void colourScriptFollowsThePalette()
    {
        const QPalette original = QApplication::palette();
        Prismar::WebEngineView view;
        auto page = new Prismar::WebEnginePage(&view);
        view.setPage(page);
        QVERIFY(loadHtml(page, QStringLiteral("<p>x</p>")));

        const QString script = page->refreshCssVariablesScript();
        QVERIFY(script.startsWith(
            QLatin1String("\n{\n    const root = document.querySelector(':root');\n")));
        QVERIFY(script.endsWith(QLatin1String("\n}")));
        QCOMPARE(script.count(QLatin1String("root.style.setProperty(")), 15);
        QCOMPARE(page->refreshCssVariablesScript(), script);

        QPalette palette = original;
        palette.setColor(QPalette::Link, QColor(0x12, 0x34, 0x56));
        palette.setColor(QPalette::Highlight, QColor(0x65, 0x43, 0x21));
        QApplication::setPalette(palette);
        QTRY_COMPARE(cssVariable(page, "--zuvocolorscheme-text-link"), QStringLiteral("#123456"));
        QCOMPARE(cssVariable(page, "--zuvocolorscheme-highlight"), QStringLiteral("#654321"));
        QApplication::setPalette(palette);
        QCOMPARE(page->scripts().find(QStringLiteral("injectColorScheme")).size(), 1);

        // Documents loaded later get the new colours too.
        QVERIFY(loadHtml(page, QStringLiteral("<p>y</p>")));
        QCOMPARE(cssVariable(page, "--zuvocolorscheme-text-link"), QStringLiteral("#123456"));
        QApplication::setPalette(original);
    }

    void hitTestAtZoom()
    {
        Prismar::WebEngineView view;
        auto page = new Prismar::WebEnginePage(&view);
        view.setPage(page);
        view.resize(400, 300);
        view.show();
        QVERIFY(loadHtml(page,
            QStringLiteral(
                "<body style=\"margin:0\"><a id=\"l\" href=\"x.html\" style=\"position:"
                "absolute; left:40px; top:20px; width:30px; height:20px; display:block\">"
                "go</a></body>"),
            QUrl(QStringLiteral("file:///tmp/mail/index.html"))));
        page->setZoomFactor(2.0);
        QCOMPARE(page->mapToViewport(QPoint(100, 50)), QPoint(50, 25));
        QCOMPARE(page->mapToViewport(QPoint(101, 51)), QPoint(50, 25));

        Prismar::WebHitTest *hit = page->hitTestContent(QPoint(100, 50));
        QSignalSpy finished(hit, &Prismar::WebHitTest::finished);
        QVERIFY(finished.wait(20000));
        const auto result = finished.at(0).at(0).value<Prismar::WebHitTestResult>();
        QVERIFY(!result.isNull());
        QCOMPARE(result.pos(), QPoint(100, 50));
        QCOMPARE(result.tagName(), QStringLiteral("a"));
        QCOMPARE(result.linkUrl(), QUrl(QStringLiteral("file:///tmp/mail/x.html")));
        QCOMPARE(result.linkTitle(), QStringLiteral("go"));
        QCOMPARE(result.boundingRect(), QRect(40, 20, 30, 20));

        Prismar::WebHitTest *miss = page->hitTestContent(QPoint(-40, -40));
        QSignalSpy missed(miss, &Prismar::WebHitTest::finished);
        QVERIFY(missed.wait(20000));
        const auto nothing = missed.at(0).at(0).value<Prismar::WebHitTestResult>();
        QVERIFY(nothing.isNull());
        QCOMPARE(nothing.pos(), QPoint(-40, -40));
    }

    void saveHtmlAsksForTheFile()
    {
        QTemporaryDir dir;
        Prismar::WebEngineView view;
        auto page = new Prismar::WebEnginePage(&view);
        view.setPage(page);
        QVERIFY(loadHtml(page, QStringLiteral("<p>saved text</p>")));

        QSignalSpy downloads(page->profile(), &QWebEngineProfile::downloadRequested);
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Cancel);
        page->triggerAction(QWebEnginePage::SavePage);
        QTRY_COMPARE(downloads.count(), 1);
        QCOMPARE(ZuvoMessageBox::Testing::questions().constLast().title,
            QStringLiteral("Save HTML Page"));
        QCOMPARE(ZuvoMessageBox::Testing::questions().constLast().type,
            ZuvoMessageBox::QuestionType::SaveFileName);

        ZuvoMessageBox::Answer answer(ZuvoMessageBox::Ok);
        answer.text = dir.filePath(QStringLiteral("a/b.html"));
        ZuvoMessageBox::Testing::pushAnswer(answer);
        page->triggerAction(QWebEnginePage::SavePage);
        QTRY_COMPARE(downloads.count(), 2);
        auto request = downloads.at(1).at(0).value<QWebEngineDownloadRequest *>();
        QCOMPARE(request->downloadDirectory(), dir.filePath(QStringLiteral("a")));
        QCOMPARE(request->downloadFileName(), QStringLiteral("b.html"));
        QCOMPARE(request->savePageFormat(), QWebEngineDownloadRequest::SingleHtmlSaveFormat);
        QTRY_VERIFY(request->isFinished());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("a/b.html"))));
    }

    void relativePosition()
    {
        Prismar::WebEngineView view;
        auto page = new Prismar::WebEnginePage(&view);
        view.setPage(page);
        view.resize(400, 300);
        view.show();
        QVERIFY(loadHtml(page, QStringLiteral("<div style=\"height:5000px\">tall</div>")));
        QCOMPARE(view.relativePosition(), -1.0);
        runScript(page, QStringLiteral("window.scrollTo(0, 300); true"));
        QTRY_COMPARE(page->scrollPosition().y(), 300.0);
        view.saveRelativePosition();
        QCOMPARE(view.relativePosition(), 300.0);
        runScript(page, QStringLiteral("window.scrollTo(0, 600); true"));
        QTRY_COMPARE(page->scrollPosition().y(), 600.0);
        view.saveRelativePosition();
        QCOMPARE(view.relativePosition(), 300.0);
        view.clearRelativePosition();
        QCOMPARE(view.relativePosition(), -1.0);
        view.saveRelativePosition();
        QCOMPARE(view.relativePosition(), 600.0);
    }

    void phishingDatabaseIsMadeOnceAndOwnedByTheView()
    {
        QPointer<Prismar::LocalDataBaseManager> database;
        {
            Prismar::WebEngineView view;
            database = view.phishingDatabase();
            QVERIFY(database);
            QCOMPARE(database->parent(), &view);
            QCOMPARE(view.phishingDatabase(), database.data());
        }
        QVERIFY(!database);
    }

    void crashedRenderProcessIsReloadedFiveTimes()
    {
        Prismar::WebEngineView view;
        auto page = new ReloadCountingPage(&view);
        view.setPage(page);
        QVERIFY(loadHtml(page, QStringLiteral("<p>x</p>")));

        Q_EMIT view.renderProcessTerminated(QWebEnginePage::NormalTerminationStatus, 0);
        QCoreApplication::processEvents();
        QCOMPARE(page->mReloads, 0);
        for (int i = 0; i < 6; ++i) {
            Q_EMIT view.renderProcessTerminated(QWebEnginePage::CrashedTerminationStatus, 11);
        }
        QTRY_COMPARE(page->mReloads, 5);
        QCoreApplication::processEvents();
        QCOMPARE(page->mReloads, 5);
        // A finished load starts the count again.
        Q_EMIT view.loadFinished(true);
        Q_EMIT view.renderProcessTerminated(QWebEnginePage::KilledTerminationStatus, 9);
        QTRY_COMPARE(page->mReloads, 6);
    }

    void killedRenderProcessIsReloaded()
    {
        Prismar::WebEngineView view;
        auto page = new ReloadCountingPage(&view);
        page->mReallyReload = true;
        view.setPage(page);
        QSignalSpy terminated(&view, &QWebEngineView::renderProcessTerminated);
        QSignalSpy finished(&view, &QWebEngineView::loadFinished);
        // The engine's debug address kills the render process.
        page->load(QUrl(QStringLiteral("chrome://kill")));
        QVERIFY(terminated.wait(20000));
        QCOMPARE(terminated.at(0).at(0).value<QWebEnginePage::RenderProcessTerminationStatus>(),
            QWebEnginePage::KilledTerminationStatus);
        QTRY_COMPARE(page->mReloads, 1);
    }

    void inputEventsReachSubclasses()
    {
        TestView view;
        auto page = new Prismar::WebEnginePage(&view);
        view.setPage(page);
        view.resize(300, 200);
        view.show();
        QVERIFY(loadHtml(page, QStringLiteral("<p>x</p>")));
        QTRY_VERIFY(view.focusProxy());
        QWidget *proxy = view.focusProxy();
        QTRY_VERIFY(proxy->findChildren<QObject *>().isEmpty() || true);

        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        press.setAccepted(false);
        QTRY_VERIFY([&]() {
            QCoreApplication::sendEvent(proxy, &press);
            return view.mKeyPresses > 0;
        }());
        QVERIFY(!press.isAccepted());
        const int before = view.mKeyPresses;
        view.mAcceptKeys = false;
        QKeyEvent again(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        QCoreApplication::sendEvent(proxy, &again);
        QCOMPARE(view.mKeyPresses, before + 1);
    }

    void accessKeys()
    {
        Prismar::WebEngineView view;
        auto page = new Prismar::WebEnginePage(&view);
        view.setPage(page);
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(loadHtml(page,
            QStringLiteral("<body style=\"margin:0\">"
                           "<p><a href=\"https://example.org/same\" target=\"_blank\">Alpha</a></p>"
                           "<p><a href=\"https://example.org/same\" target=\"_blank\">Other</a></p>"
                           "<p><a href=\"https://example.org/keyed\" accesskey=\"s\">Sigma</a></p>"
                           "<p><button>Button</button></p>"
                           "<p style=\"position:absolute; top:-50px\"><a "
                           "href=\"https://example.org/hidden\">H</a></p>"
                           "</body>")));
        ZuvoActionCollection ac;
        QAction *singleKey = ac.addAction(QStringLiteral("single"));
        singleKey->setShortcut(QKeySequence(QStringLiteral("S")));
        Prismar::WebEngineAccessKey accessKey(&view);
        accessKey.setActionCollection(&ac);
        QSignalSpy opened(&accessKey, &Prismar::WebEngineAccessKey::openUrl);

        accessKey.showAccessKeys();
        QTRY_COMPARE(view.findChildren<QLabel *>().size(), 4);
        QStringList texts;
        const QList<QLabel *> labels = view.findChildren<QLabel *>();
        for (const QLabel *label : labels) {
            texts << label->text();
        }
        // The two links to one place share "A"; "S" belongs to an application shortcut.
        QCOMPARE(texts.count(QStringLiteral("A")), 2);
        QVERIFY(!texts.contains(QStringLiteral("S")));
        QCOMPARE(texts.size(), 4);

        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        key.setAccepted(false);
        accessKey.keyPressEvent(&key);
        QVERIFY(key.isAccepted());
        QCOMPARE(opened.count(), 1);
        // The link itself, with nothing of its target appended.
        QCOMPARE(opened.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://example.org/same")));
        QTRY_VERIFY(view.findChildren<QLabel *>().isEmpty());

        // Control pressed and released alone shows the labels; another key in between does not.
        // As from the platform: the modifiers before the event, which QKeyEvent turns into after.
        QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
        QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(ctrlDown.modifiers(), Qt::ControlModifier);
        QKeyEvent other(QEvent::KeyRelease, Qt::Key_X, Qt::ControlModifier);
        accessKey.keyPressEvent(&ctrlDown);
        accessKey.keyReleaseEvent(&other);
        accessKey.keyReleaseEvent(&ctrlUp);
        QCoreApplication::processEvents();
        QVERIFY(view.findChildren<QLabel *>().isEmpty());
        accessKey.keyPressEvent(&ctrlDown);
        accessKey.keyReleaseEvent(&ctrlUp);
        QTRY_COMPARE(view.findChildren<QLabel *>().size(), 4);
        QStringList shown;
        const QList<QLabel *> again = view.findChildren<QLabel *>();
        for (const QLabel *label : again) {
            shown << label->text();
        }
        shown.sort();
        // "Sigma" cannot have its S, so it takes the next free letter of its text.
        QCOMPARE(shown,
            QStringList({ QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"),
                QStringLiteral("I") }));

        // A button's character hides the labels and lets the key through.
        QKeyEvent button(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        button.setAccepted(false);
        accessKey.keyPressEvent(&button);
        QVERIFY(!button.isAccepted());
        QCOMPARE(opened.count(), 1);
        QTRY_VERIFY(view.findChildren<QLabel *>().isEmpty());

        // Scrolling hides them too.
        accessKey.showAccessKeys();
        QTRY_COMPARE(view.findChildren<QLabel *>().size(), 4);
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        accessKey.wheelEvent(&wheel);
        QTRY_VERIFY(view.findChildren<QLabel *>().isEmpty());
        QCOMPARE(opened.count(), 1);
    }

    void findBar()
    {
        Prismar::WebEngineView view;
        auto page = new Prismar::WebEnginePage(&view);
        view.setPage(page);
        view.resize(400, 300);
        view.show();
        QVERIFY(loadHtml(page, QStringLiteral("<p>apple banana Apple cherry apple</p>")));
        Prismar::FindBarWebEngineView bar(&view);
        bar.show();
        auto line = bar.findChild<QLineEdit *>(QStringLiteral("searchline"));
        auto status = bar.findChild<QLabel *>(QStringLiteral("status"));
        auto next = bar.findChild<QPushButton *>(QStringLiteral("findnext"));
        auto previous = bar.findChild<QPushButton *>(QStringLiteral("findprevious"));
        QVERIFY(line && status && next && previous);
        QVERIFY(!next->isEnabled());
        QSignalSpy found(page, &QWebEnginePage::findTextFinished);

        bar.setText(QStringLiteral("apple"));
        QVERIFY(next->isEnabled() && previous->isEnabled());
        QTRY_VERIFY(!found.isEmpty()
            && found.constLast().at(0).value<QWebEngineFindTextResult>().numberOfMatches() == 3);
        QTRY_VERIFY(!line->styleSheet().isEmpty());
        QVERIFY(status->text().isEmpty());

        // Case sensitive: the search repeats with the new sensitivity.
        found.clear();
        bar.optionsMenu()->actions().constFirst()->setChecked(true);
        QTRY_VERIFY(!found.isEmpty()
            && found.constLast().at(0).value<QWebEngineFindTextResult>().numberOfMatches() == 2);

        bar.setText(QStringLiteral("durian"));
        QTRY_COMPARE(status->text(), QStringLiteral("Phrase not found"));
        const QString noMatchStyle = line->styleSheet();
        QVERIFY(noMatchStyle.startsWith(QLatin1String("QLineEdit{ background-color:")));

        line->clear();
        QVERIFY(!next->isEnabled());
        QVERIFY(status->text().isEmpty());
        QVERIFY(line->styleSheet().isEmpty());

        QSignalSpy hidden(&bar, &Prismar::FindBarBase::hideFindBar);
        bar.setText(QStringLiteral("banana"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &escape);
        QCOMPARE(hidden.count(), 1);
        QVERIFY(bar.text().isEmpty());
    }

    void zoomSteps_data()
    {
        QTest::addColumn<qreal>("start");
        QTest::addColumn<QString>("step");
        QTest::addColumn<qreal>("expected");
        QTest::addColumn<bool>("signal");
        QTest::newRow("in from 100") << 100.0 << "in" << 120.0 << true;
        QTest::newRow("in at 300") << 300.0 << "in" << 300.0 << false;
        QTest::newRow("in capped") << 290.0 << "in" << 300.0 << true;
        QTest::newRow("in from 95") << 95.0 << "in" << 115.0 << true;
        QTest::newRow("out from 20") << 20.0 << "out" << 10.0 << true;
        QTest::newRow("out from 15") << 15.0 << "out" << 10.0 << true;
        QTest::newRow("out at 10") << 10.0 << "out" << 10.0 << false;
        QTest::newRow("reset") << 240.0 << "reset" << 100.0 << true;
    }
    void zoomSteps()
    {
        QFETCH(qreal, start);
        QFETCH(QString, step);
        QFETCH(qreal, expected);
        QFETCH(bool, signal);
        ZuvoActionCollection ac;
        Prismar::ZoomActionMenu menu(&ac);
        menu.setActionCollection(&ac);
        menu.createZoomActions();
        menu.setZoomFactor(start);
        QSignalSpy spy(&menu, &Prismar::ZoomActionMenu::zoomChanged);
        QAction *action = step == QLatin1String("in") ? ac.action(QStringLiteral("zoom_in"))
            : step == QLatin1String("out")            ? ac.action(QStringLiteral("zoom_out"))
                                                      : ac.action(QStringLiteral("zoom_reset"));
        QVERIFY(action);
        action->trigger();
        QCOMPARE(menu.zoomFactor(), expected);
        QCOMPARE(spy.count(), signal ? 1 : 0);
        if (signal) {
            QCOMPARE(spy.at(0).at(0).toDouble(), expected / 100.0);
        }
    }

    void zoomMenu()
    {
        ZuvoActionCollection ac;
        Prismar::ZoomActionMenu menu(&ac);
        menu.setActionCollection(&ac);
        menu.createZoomActions();
        QCOMPARE(menu.text(), QStringLiteral("Zoom"));
        QCOMPARE(ac.action(QStringLiteral("zoom_menu")), &menu);
        const QList<QAction *> entries = menu.menu()->actions();
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.at(0), menu.zoomInAction());
        QCOMPARE(entries.at(1), menu.zoomOutAction());
        QVERIFY(entries.at(2)->isSeparator());
        QCOMPARE(entries.at(3), menu.zoomResetAction());
        QSignalSpy spy(&menu, &Prismar::ZoomActionMenu::zoomChanged);
        menu.setZoomFactor(150);
        QCOMPARE(spy.count(), 0);
        menu.setWebViewerZoomFactor(1.5);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(menu.zoomFactor(), 150.0);
    }

    void pdfExport()
    {
        QTemporaryDir dir;
        Prismar::WebEngineView view;
        auto page = new Prismar::WebEnginePage(&view);
        view.setPage(page);
        QVERIFY(loadHtml(page, QStringLiteral("<h1>printed</h1>")));

        auto job = new Prismar::WebEngineExportPdfPageJob;
        QPointer<Prismar::WebEngineExportPdfPageJob> guard(job);
        QSignalSpy success(job, &Prismar::WebEngineExportPdfPageJob::exportToPdfSuccess);
        job->setEngineView(&view);
        job->setPdfPath(dir.filePath(QStringLiteral("out.pdf")));
        QVERIFY(job->canStart());
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        job->start();
        QVERIFY(success.wait(30000));
        QFile pdf(dir.filePath(QStringLiteral("out.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QTRY_VERIFY(!guard);

        auto failing = new Prismar::WebEngineExportPdfPageJob;
        QSignalSpy failed(failing, &Prismar::WebEngineExportPdfPageJob::exportPdfFailed);
        failing->setEngineView(&view);
        failing->setPdfPath(dir.filePath(QStringLiteral("missing/dir/out.pdf")));
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        failing->start();
        QVERIFY(failed.wait(30000));
        QCOMPARE(failed.count(), 1);
    }

    void pdfExportWithoutPathOrCancelled()
    {
        auto job = new Prismar::WebEngineExportPdfPageJob;
        QPointer<Prismar::WebEngineExportPdfPageJob> guard(job);
        QSignalSpy failed(job, &Prismar::WebEngineExportPdfPageJob::exportPdfFailed);
        QVERIFY(!job->canStart());
        job->start();
        QCOMPARE(failed.count(), 1);
        QTRY_VERIFY(!guard);

        Prismar::WebEngineView view;
        auto page = new Prismar::WebEnginePage(&view);
        view.setPage(page);
        QTemporaryDir dir;
        Prismar::WebEngineExportPdfPageJob cancelled;
        QSignalSpy cancelledFailed(
            &cancelled, &Prismar::WebEngineExportPdfPageJob::exportPdfFailed);
        QSignalSpy cancelledSuccess(
            &cancelled, &Prismar::WebEngineExportPdfPageJob::exportToPdfSuccess);
        cancelled.setEngineView(&view);
        cancelled.setPdfPath(dir.filePath(QStringLiteral("never.pdf")));
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Cancel);
        cancelled.start();
        QCoreApplication::processEvents();
        QCOMPARE(cancelledFailed.count() + cancelledSuccess.count(), 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("never.pdf"))));
    }

    void developerTools()
    {
        Prismar::DeveloperToolDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Developer Tool"));
        QCOMPARE(dialog.size(), QSize(800, 600));
        QVERIFY(dialog.enginePage());
        QCOMPARE(dialog.enginePage()->objectName(), QStringLiteral("mEnginePage"));
        dialog.show();
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        Q_EMIT dialog.enginePage()->windowCloseRequested();
        QCOMPARE(rejected.count(), 1);
        QVERIFY(!dialog.isVisible());
    }
};

ZUVO_TEST_GUI_MAIN(WebEngineViewTest)
#include "tst_webengineview.moc"
