// The viewer's links on the real engine, offscreen: who takes a hovered, clicked or right-clicked
// link, the viewer's own command links against the same links written by a message, the
// open-URL-with rules with the program they start, the Safe Browsing gate, the remote-content
// rules with their interceptor, menu and dialogs, and the "cid" images.
#include "testsupport/testenvironment.h"

#include "prismar/localdatabasemanager_p.h"
#include "prismar/tests/loopbackhttpserver.h"
#include "prismar/tests/safebrowsingfakeservice.h"

#include "vistrel/render/urlhandlerdispatcher.h"
#include "vistrel/render/viewercommandlink.h"
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/bodyparturlhandler.h"
#include "vistrel/viewer/externallinkopener_p.h"
#include "vistrel/viewer/loadexternalreferencesurlinterceptor.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/openurlwithjob.h"
#include "vistrel/viewer/openurlwithmanager.h"
#include "vistrel/viewer/remotecontentconfiguredialog.h"
#include "vistrel/viewer/remotecontentdialog.h"
#include "vistrel/viewer/remotecontentmanager.h"
#include "vistrel/viewer/remotecontentmenu.h"
#include "vistrel/viewer/viewer.h"
#include "vistrel/viewer/viewer_p.h"

#include "desktoplaunches.h"
#include "viewertestutil.h"

#include "arborel/bodypart.h"
#include "arborel/nodehelper.h"

#include "commora/broadcaststatus.h"
#include "olvenda/testing/store.h"
#include "prismar/checkphishingurlutil.h"
#include "prismar/localdatabasemanager.h"
#include "prismar/localfileaccess.h"
#include "prismar/webhittestresult.h"
#include "sigvard/auditlogviewer.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocontacts/addressee.h"
#include "zuvoio/zuvoiotesting.h"
#include "zuvomime/message.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>

using namespace Vistrel;

namespace
{
// The page script's result comes back as a QVariant, and value<T>() gives a default T when it
// cannot be converted. A script that throws, for instance on a missing element, therefore shows up
// as an empty string, an empty list or 0, which is why callers that ask for a position check for
// two numbers first.
template <typename T> T runInPage(QWebEngineView *view, const QString &script)
{
    return ViewerTestUtil::runInPage(view, script).value<T>();
}

// A program that writes its arguments, one a line, to a file beside it.
struct RecordingProgram
{
    explicit RecordingProgram(const QString &name)
    {
        path = dir.filePath(name);
        output = dir.filePath(name + QStringLiteral(".args"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // The script writes to a ".tmp" file and renames it when done. A rename within one folder
        // happens in one step, so as soon as the output file exists it is complete, and
        // arguments() and ran() can go by its existence alone. Every argument ends its own line;
        // an argument that held a line break would be read back as two.
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
            + output.toUtf8() + ".tmp\"\nmv \"" + output.toUtf8() + ".tmp\" \"" + output.toUtf8()
            + "\"\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The arguments of the last run; waits for it to end.
    QStringList arguments(int timeoutMs = 10000) const
    {
        (void)QTest::qWaitFor([this]() { return QFile::exists(output); }, timeoutMs);
        QFile file(output);
        // The marker tells a program that did not start within the time limit from one that ran
        // without arguments, which gives an empty list.
        if (!file.open(QIODevice::ReadOnly)) {
            return { QStringLiteral("<not run>") };
        }
        // The text ends with a line break, so the split leaves one empty piece at the end.
        // "a\nb\n" gives "a", "b" and "", and the last is dropped; an empty file gives one empty
        // piece and so an empty list. An empty argument before the last line stays in the list as
        // an empty string.
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.constLast().isEmpty()) {
            lines.removeLast();
        }
        return lines;
    }
    // Does not wait. A test that wants to show that the program was not started has to give it
    // some time first, as commandLinksByOrigin() does.
    bool ran() const { return QFile::exists(output); }

    // The folder goes with this object, script and output included, so the object has to live
    // until the program has run and its arguments have been read.
    QTemporaryDir dir;
    QString path;
    QString output;
};

// The shared shown viewer, with the links the viewer reports clicked.
struct ShownViewer : ViewerTestUtil::ShownViewer
{
    // The base class is built first, so its viewer exists when the spy connects to it. The signal
    // is overloaded and qOverload names the form with the item and the link; in a recorded signal
    // the link is at index 1.
    ShownViewer()
        : clicks(&viewer, qOverload<const Olvenda::Item &, const QUrl &>(&Viewer::urlClicked))
    { }
    QString attribute(const QString &selector, const QString &name = QStringLiteral("href")) const
    {
        return runInPage<QString>(view(),
            QStringLiteral("(function(){var e=document.querySelector(\"%1\");"
                           "return e?e.getAttribute(\"%2\"):\"<none>\";})()")
                .arg(selector, name));
    }

    QSignalSpy clicks;
};

// A handler that logs its calls and takes or declines every link, as told when it is made. The
// handler methods are const, so the log is static; shared by the instances, it also shows the
// order in which they were asked. A test has to clear the list before the part it wants to check.
class RecordingBodyPartHandler : public BodyPartURLHandler
{
public:
    RecordingBodyPartHandler(const QString &name, bool takes)
        : mName(name)
        , mTakes(takes)
    { }
    bool handleClick(
        Viewer *, Arborel::Interface::BodyPart *part, const QString &path) const override
    {
        calls.append(mName + QLatin1Char(':') + path);
        // Both pointers are checked before the type is read, so a missing part or a part without a
        // content type gives an empty string. Each call overwrites the value: it tells what the
        // handler asked last has seen.
        lastType = part && part->content() && part->content()->contentType(false)
            ? QString::fromLatin1(part->content()->contentType(false)->mimeType())
            : QString();
        return mTakes;
    }
    bool handleContextMenuRequest(
        Arborel::Interface::BodyPart *, const QString &, const QPoint &) const override
    {
        return mTakes;
    }
    QString statusBarMessage(Arborel::Interface::BodyPart *, const QString &path) const override
    {
        // A declining handler has no text to offer either, so the status bar message tells which
        // handler answered.
        return mTakes ? mName + QLatin1Char(' ') + path : QString();
    }
    QString name() const override { return mName; }

    static QStringList calls;
    static QString lastType;

private:
    QString mName;
    bool mTakes;
};
QStringList RecordingBodyPartHandler::calls;
QString RecordingBodyPartHandler::lastType;

RemoteContentInfo rule(const QString &url, RemoteContentInfo::RemoteContentInfoStatus status)
{
    RemoteContentInfo info;
    info.setUrl(url);
    info.setStatus(status);
    return info;
}

constexpr auto Authorized = RemoteContentInfo::RemoteContentInfoStatus::Authorized;
constexpr auto Blocked = RemoteContentInfo::RemoteContentInfoStatus::Blocked;

// Reads the program's configuration file from the disk, past the cached configuration objects. It
// shows what has really been written up to now, which is what the tests on saving rules need; a
// file that does not exist yet reads as empty text.
QString configText()
{
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("rc"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}
}

// Most tests follow one pattern: queue the answers to the coming questions, show a message, hand a
// link to the viewer's link controller, then look at who got it. The places to look are the host's
// signal (clicks), the desktop (DesktopLaunches), the programs started (ZuvoIO::Testing) and the
// questions asked (ZuvoMessageBox::Testing). Handing the link to slotUrlOpen() skips the engine's
// own navigation; the tests that need it click in the page.
class ViewerLinksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VistrelSettings::self();
        VistrelSettings::setHtmlMail(true);
        VistrelSettings::setHtmlLoadExternal(false);
        VistrelSettings::setCheckPhishingUrl(false);
    }

    // Qt Test calls this before every test function and again before every data row. The settings
    // and managers are shared by the whole process, so a row that ended early on a failed check
    // must not pass its rules, queued answers or check setting on to the next. Settings that are
    // not reset here, such as the mark to expand quotes, keep what a test leaves in them.
    void init()
    {
        VistrelSettings::setHtmlMail(true);
        VistrelSettings::setHtmlLoadExternal(false);
        VistrelSettings::setCheckPhishingUrl(false);
        ZuvoMessageBox::Testing::reset();
        RemoteContentManager::self()->clear();
        OpenUrlWithManager::self()->clear();
    }

    // The command links that the viewer wrote act; the same links written by the message are
    // taken, do nothing and reach neither the host nor any program.
    void commandLinksByOrigin_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("viewerWritten");
        QTest::addColumn<QString>("effect");

        const QStringList links = { QStringLiteral("pelorin:showHTML"),
            QStringLiteral("pelorin:loadExternal"), QStringLiteral("pelorin:decryptMessage"),
            QStringLiteral("pelorin:goOnline"), QStringLiteral("pelorin:showSignatureDetails"),
            QStringLiteral("pelorin:showEncryptionDetails"),
            QStringLiteral("pelorin:levelquote?1 "),
            QStringLiteral("pelorin:showAuditLog?log=gpg%3A%20Good%20signature"),
            QStringLiteral("key:0123ABCD") };
        // The two lists belong together by index and have to keep the same length and order. Each
        // of the nine links gives two rows, one as written by the viewer and one as written by the
        // message, so there are 18 rows. The quote link ends in a space on purpose of the row:
        // level 1 is expected all the same.
        const QStringList effects = { QStringLiteral("html"), QStringLiteral("external"),
            QStringLiteral("decrypt"), QStringLiteral("online"), QStringLiteral("signature"),
            QStringLiteral("encryption"), QStringLiteral("quote"), QStringLiteral("auditlog"),
            QStringLiteral("certhold") };
        for (int i = 0; i < links.size(); ++i) {
            QTest::addRow("viewer %s", qPrintable(effects.at(i)))
                << links.at(i) << true << effects.at(i);
            QTest::addRow("message %s", qPrintable(effects.at(i)))
                << links.at(i) << false << effects.at(i);
        }
    }

    void commandLinksByOrigin()
    {
        QFETCH(QString, link);
        QFETCH(bool, viewerWritten);
        QFETCH(QString, effect);

        // The certificate link starts a program by its bare name. A recording script of that name,
        // in a folder put first on the PATH, is found before any installed one; the old PATH comes
        // back at the end of the test.
        RecordingProgram certhold(QStringLiteral("certhold"));
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", certhold.dir.path().toUtf8() + ':' + oldPath);
        QStringList auditLogs;
        // The hook writes into a list that lives on this function's stack, so it is taken out
        // again at the end, before the list is gone.
        Sigvard::AuditLogViewer::setTestHook([&auditLogs](Sigvard::AuditLogViewer *viewer) {
            auditLogs << viewer->displayedText();
        });

        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("plain.eml"))));
        QSignalSpy online(&shown.viewer, &Viewer::makeResourceOnline);
        // Both schemes are watched, so a command link that was passed on to the desktop would be
        // recorded here and fail the check at the end.
        DesktopLaunches launches({ QStringLiteral("pelorin"), QStringLiteral("key") });

        // A message can bring a fragment of its own, but not the page's secret.
        const QString url = viewerWritten
            ? link + QLatin1Char('#') + shown.d->mLinks->commandToken()
            : link + QStringLiteral("#0123456789abcdef0123456789abcdef");
        // The collapsed quote level comes from the settings; the link asks for another one.
        const int levelBefore = shown.d->mLevelQuote;
        // Were the starting level already 1, the quote row could not tell a link that acted from
        // one that did nothing.
        QVERIFY(levelBefore != 1);
        shown.d->mLinks->slotUrlOpen(QUrl(url));

        const bool act = viewerWritten;
        // Each comparison below expects its state to change in exactly one row, the viewer's link
        // with that effect. A row so checks two things: that its own command acted, and that none
        // of the other commands did. For the message's rows every expected value is the untouched
        // one.
        QCOMPARE(shown.d->mDisplayFormatMessageOverwrite == Viewer::Html,
            act && effect == QLatin1String("html"));
        QCOMPARE(shown.d->mHtmlLoadExtOverride, act && effect == QLatin1String("external"));
        QCOMPARE(shown.d->mDecryptMessageOverwrite, act && effect == QLatin1String("decrypt"));
        QCOMPARE(online.count(), act && effect == QLatin1String("online") ? 1 : 0);
        QCOMPARE(shown.d->mShowSignatureDetails, act && effect == QLatin1String("signature"));
        QCOMPARE(shown.d->mShowEncryptionDetails, act && effect == QLatin1String("encryption"));
        // The viewer's quote link has to set the level to 1, the number in the link; in all other
        // rows the level from the settings stays.
        QCOMPARE(shown.d->mLevelQuote, act && effect == QLatin1String("quote") ? 1 : levelBefore);
        QCOMPARE(auditLogs.size(), act && effect == QLatin1String("auditlog") ? 1 : 0);
        if (!auditLogs.isEmpty()) {
            // The log travels percent-encoded in the link's query: "gpg%3A%20Good%20signature" has
            // to arrive as "gpg: Good signature".
            QCOMPARE(auditLogs.constFirst(), QStringLiteral("gpg: Good signature"));
        }
        if (act && effect == QLatin1String("certhold")) {
            const QStringList args = certhold.arguments();
            // The four arguments are the window option, the window's id, the query option and the
            // key. The id differs from run to run, so the argument at index 1 is not compared. The
            // key comes without the "key:" scheme and without the page's secret.
            QCOMPARE(args.size(), 4);
            QCOMPARE(args.at(0), QStringLiteral("--parent-windowid"));
            QCOMPARE(args.at(2), QStringLiteral("--query"));
            QCOMPARE(args.at(3), QStringLiteral("0123ABCD"));
        } else {
            // A program started by mistake would run on its own, so it gets a moment to write its
            // file before the check.
            QTest::qWait(100);
            QVERIFY(!certhold.ran());
        }
        // Taken either way: neither the host nor the desktop sees a command link.
        QTest::qWait(0);
        QCOMPARE(shown.clicks.count(), 0);
        QVERIFY(launches.urls.isEmpty());

        Sigvard::AuditLogViewer::setTestHook({});
        // The environment belongs to the whole process; later tests must not look for programs in
        // a folder that has been removed.
        qputenv("PATH", oldPath);
    }

    // On the real page: the viewer's own note links carry the page's secret, the links of the
    // message's HTML do not, and clicking either does only what the viewer wrote.
    void renderedPageMarksOnlyTheViewersLinks()
    {
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("hostile-links.eml"))));
        const QString token = shown.d->mLinks->commandToken();
        QVERIFY(!token.isEmpty());

        // The first link is read from the page as rendered, from the note the viewer adds above
        // the message. Its secret is the same that the link controller holds for this page,
        // written as the fragment of the command.
        const QString viewerLink = shown.attribute(QStringLiteral(".inlineMessageError a"));
        QCOMPARE(viewerLink, QStringLiteral("pelorin:loadExternal#") + token);
        const QStringList messageLinks = { QStringLiteral("#m-load"), QStringLiteral("#m-decrypt"),
            QStringLiteral("#m-online"), QStringLiteral("#m-guess"), QStringLiteral("#m-audit"),
            QStringLiteral("#m-key") };
        QSignalSpy online(&shown.viewer, &Viewer::makeResourceOnline);
        // The links are read back from the rendered page, so this covers what the viewer made of
        // the message's HTML and not just what the message said. None may have gained the secret
        // on the way, and opening them must leave all states below as they were.
        for (const QString &id : messageLinks) {
            const QString href = shown.attribute(id);
            QVERIFY2(!href.contains(token), qPrintable(href));
            shown.d->mLinks->slotUrlOpen(QUrl(href));
        }
        QVERIFY(!shown.d->mHtmlLoadExtOverride);
        QVERIFY(!shown.d->mDecryptMessageOverwrite);
        QCOMPARE(online.count(), 0);
        QCOMPARE(shown.d->mDisplayFormatMessageOverwrite, Viewer::UseGlobalSetting);

        // The viewer's link loads the external references and renders a page with a new secret.
        shown.d->mLinks->slotUrlOpen(QUrl(viewerLink));
        // The override is set within the call, while the new page is still to come. The wait is
        // needed before the secret is read again, because it changes with the page.
        QVERIFY(shown.d->mHtmlLoadExtOverride);
        QVERIFY(shown.waitForLoad());
        QVERIFY(shown.d->mLinks->commandToken() != token);
        // The flag is still set from the click above. Cleared by hand, it can show whether the
        // next click on the old link sets it once more.
        shown.d->mHtmlLoadExtOverride = false;
        // An old page's secret is worth nothing on the new page.
        shown.d->mLinks->slotUrlOpen(QUrl(viewerLink));
        QVERIFY(!shown.d->mHtmlLoadExtOverride);
    }

    // Real mouse clicks on the page go the same way: the message's command link does nothing,
    // its web link goes to the desktop, the viewer's own link acts.
    void realClicksOnThePage()
    {
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("hostile-links.eml"))));
        QSignalSpy online(&shown.viewer, &Viewer::makeResourceOnline);
        DesktopLaunches launches({ QStringLiteral("https"), QStringLiteral("pelorin") });
        // The web engine's view does not take mouse and key events itself; the widget that does is
        // its focus proxy, so events sent to the view would not reach the page.
        QWidget *target = shown.view()->focusProxy();
        QVERIFY(target);
        // Clicks in the middle of an element. The page gives the box relative to its visible part,
        // and that is used as the widget's position, which fits as long as the page is not zoomed.
        // A box at left 10, top 20, 80 wide and 16 high is clicked at (50, 28). Without such an
        // element the script fails, the list is empty and the click reports false.
        const auto click = [&](const QString &selector) {
            const QVariantList rect = runInPage<QVariantList>(shown.view(),
                QStringLiteral(
                    "(function(){var r=document.querySelector(\"%1\")"
                    ".getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")
                    .arg(selector));
            if (rect.size() != 2) {
                return false;
            }
            const QPoint point(qRound(rect.at(0).toDouble()), qRound(rect.at(1).toDouble()));
            QTest::mouseClick(target, Qt::LeftButton, {}, point);
            return true;
        };
        // The command link is clicked before the web link, and the engine handles clicks in order.
        // Once the web link has reached the desktop, the earlier click has been dealt with too, so
        // the checks below that nothing else happened mean something without a further wait.
        QVERIFY(click(QStringLiteral("#m-online")));
        QVERIFY(click(QStringLiteral("#m-web")));
        QTRY_COMPARE_WITH_TIMEOUT(launches.urls.size(), 1, 10000);
        QCOMPARE(launches.urls.constFirst(), QUrl(QStringLiteral("https://www.example.com/offer")));
        QCOMPARE(online.count(), 0);
        QVERIFY(!shown.d->mHtmlLoadExtOverride);
        // A right click ends in the view's hit test and gives the controller the link.
        const QVariantList rect = runInPage<QVariantList>(shown.view(),
            QStringLiteral("(function(){var r=document.querySelector(\"#m-web\")"
                           ".getBoundingClientRect();return [r.left+2,r.top+2];})()"));
        QCOMPARE(rect.size(), 2);
        // The spy stores the signal's argument in a QVariant, which needs the type to be known to
        // Qt's meta-object system.
        qRegisterMetaType<Prismar::WebHitTestResult>();
        QSignalSpy hits(shown.view(), &MailWebEngineView::popupMenu);
        QTest::mouseClick(target, Qt::RightButton, {},
            QPoint(qRound(rect.at(0).toDouble()), qRound(rect.at(1).toDouble())));
        // The hit test asks the page and answers later, so the link is known to the controller
        // when the signal has come, not right after the click.
        QVERIFY(hits.wait(10000));
        QCOMPARE(
            shown.d->mLinks->clickedUrl(), QUrl(QStringLiteral("https://www.example.com/offer")));

        // This click comes last because it renders the page anew, after which the positions and
        // the state checked above no longer hold.
        QVERIFY(click(QStringLiteral(".inlineMessageError a")));
        QTRY_VERIFY_WITH_TIMEOUT(shown.d->mHtmlLoadExtOverride, 10000);
        QCOMPARE(shown.clicks.count(), 0);
    }

    // Quote markers of a plain-text message carry the secret as well, and keep their level.
    void quoteMarkersCarryTheSecret()
    {
        // The setting has to be on before the message is rendered, as the markers are part of the
        // page. init() does not reset it, so the end of the test turns it off again.
        VistrelSettings::setShowExpandQuotesMark(true);
        ShownViewer shown;
        QVERIFY(shown.show(
            ViewerTestUtil::parsed("From: a@example.org\nSubject: q\nContent-Type: text/plain\n\n"
                                   "> quoted\n> more\nanswer\n")));
        const QString href = shown.attribute(QStringLiteral(".quotelevelmark a"));
        // The link has the form "pelorin:levelquote?0#" followed by the secret: the level is the
        // query and the secret the fragment, so neither gets in the way of the other when the link
        // is read.
        QVERIFY2(href.startsWith(QLatin1String("pelorin:levelquote?")), qPrintable(href));
        QVERIFY2(
            href.endsWith(QLatin1Char('#') + shown.d->mLinks->commandToken()), qPrintable(href));
        // The level shown first comes from the settings; the marker collapses to level 0.
        QVERIFY(shown.d->mLevelQuote != 0);
        shown.d->mLinks->slotUrlOpen(QUrl(href));
        QCOMPARE(shown.d->mLevelQuote, 0);
        VistrelSettings::setShowExpandQuotesMark(false);
    }

    // Who takes a click that is not a command: attachments, anchors, mail addresses, web links.
    void clicksReachTheirHandler_data()
    {
        // The two flags cover three outcomes: the host is told, the desktop opens the link, or,
        // with both false, the viewer has dealt with it itself. An attachment or command that
        // nobody knows is passed on to the host and not dropped. "{secret}" stands for the page's
        // secret, which exists only once the message is shown, so the test fills it in.
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("hostGetsIt");
        QTest::addColumn<bool>("desktopGetsIt");
        QTest::newRow("mailto") << QStringLiteral("mailto:ada@example.org") << true << false;
        QTest::newRow("web") << QStringLiteral("https://www.example.com/a?b=c") << false << true;
        QTest::newRow("anchor") << QStringLiteral("#section") << false << false;
        QTest::newRow("anchor of another page")
            << QStringLiteral("http://other.example/#section") << false << true;
        // The two attachment rows differ in whether the message has the part. Part 2 exists and
        // the viewer takes the click; part 9 does not, so no handler takes it and the host hears
        // of it.
        QTest::newRow("attachment") << QStringLiteral("attachment:2?place=body") << false << false;
        QTest::newRow("unknown attachment") << QStringLiteral("attachment:9") << true << false;
        QTest::newRow("unknown command") << QStringLiteral("pelorin:selfDestruct") << true << false;
        QTest::newRow("bodypart without node")
            << QStringLiteral("x-pelorin:/bodypart/1/attachment:9/x#{secret}") << true << false;
        // A body-part link the message wrote itself reaches neither a plug-in nor the host.
        QTest::newRow("bodypart written by the message")
            << QStringLiteral("x-pelorin:/bodypart/1/attachment:2/x") << false << false;
        // A wrong secret counts the same as none: the link is taken and ends there. That differs
        // from the row with the right secret and a missing part, where the link passes the check,
        // finds no part and goes to the host.
        QTest::newRow("bodypart with a guessed secret")
            << QStringLiteral("x-pelorin:/bodypart/1/attachment:2/x#0123456789abcdef") << false
            << false;
    }

    void clicksReachTheirHandler()
    {
        QFETCH(QString, link);
        QFETCH(bool, hostGetsIt);
        QFETCH(bool, desktopGetsIt);
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("attachments.eml"))));
        // Besides the web schemes the list names those that the desktop should not get in this
        // test, so that a link passed on by mistake is counted and not lost.
        DesktopLaunches launches({ QStringLiteral("http"), QStringLiteral("https"),
            QStringLiteral("mailto"), QStringLiteral("attachment") });
        link.replace(QStringLiteral("{secret}"), shown.d->mLinks->commandToken());
        shown.d->mLinks->slotUrlOpen(QUrl(link));
        QCOMPARE(shown.clicks.count(), hostGetsIt ? 1 : 0);
        if (hostGetsIt) {
            // The host gets the link unchanged, with its fragment.
            QCOMPARE(shown.clicks.constFirst().at(1).toUrl(), QUrl(link));
        }
        QCOMPARE(launches.urls.size(), desktopGetsIt ? 1 : 0);
        if (desktopGetsIt) {
            QCOMPARE(launches.urls.constFirst(), QUrl(link));
        }
    }

    // A message's link to something on this computer opens only after a question naming it, and
    // through the project's opener: the desktop's own opener is never handed a local file.
    // Programs, scripts and desktop entries are never run, whatever the answer: "Show as Text"
    // gives them to the text editor. The editor is a real program that logs what it was given;
    // the script and the desktop entry would leave a mark if they ran.
    void localLinksAskFirst_data()
    {
        // "button" is the label expected on the first button of the question. It depends on the
        // kind of file: "Open" for a text file or a folder, "Show as Text" for what could be run.
        // The file "installer" has no suffix, so its name gives no hint; just its content and its
        // executable bit do.
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QString>("button");
        QTest::newRow("text file, opened")
            << QStringLiteral("notes.txt") << true << QStringLiteral("Open");
        QTest::newRow("text file, refused")
            << QStringLiteral("notes.txt") << false << QStringLiteral("Open");
        QTest::newRow("directory, opened")
            << QStringLiteral("folder") << true << QStringLiteral("Open");
        QTest::newRow("directory, refused")
            << QStringLiteral("folder") << false << QStringLiteral("Open");
        QTest::newRow("script, shown as text")
            << QStringLiteral("run.sh") << true << QStringLiteral("Show as Text");
        QTest::newRow("script, refused")
            << QStringLiteral("run.sh") << false << QStringLiteral("Show as Text");
        QTest::newRow("desktop entry, shown as text")
            << QStringLiteral("run.desktop") << true << QStringLiteral("Show as Text");
        QTest::newRow("desktop entry, refused")
            << QStringLiteral("run.desktop") << false << QStringLiteral("Show as Text");
        QTest::newRow("script without suffix, shown as text")
            << QStringLiteral("installer") << true << QStringLiteral("Show as Text");
    }

    void localLinksAskFirst()
    {
        QFETCH(QString, target);
        QFETCH(bool, agree);
        QFETCH(QString, button);
        QTemporaryDir dir;
        const QString mark = dir.filePath(QStringLiteral("ran"));
        const QString log = dir.filePath(QStringLiteral("editor.log"));
        // A failed QVERIFY returns from the function it stands in, here the lambda, so the lambda
        // must not return a value, and a failed write marks the test as failed without ending it
        // at once.
        auto write = [](const QString &path, const QByteArray &data, bool executable) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(data);
            file.close();
            if (executable) {
                file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        };
        // Each thing that could be run does the same when it runs: it creates the file "ran" in
        // the test's folder. One check at the end therefore covers the two scripts and the desktop
        // entry.
        const QByteArray script = "#!/bin/sh\ntouch '" + mark.toUtf8() + "'\n";
        write(dir.filePath(QStringLiteral("notes.txt")), "Shopping list\n", false);
        write(dir.filePath(QStringLiteral("control.txt")), "control\n", false);
        write(dir.filePath(QStringLiteral("run.sh")), script, true);
        write(dir.filePath(QStringLiteral("installer")), script, true);
        write(dir.filePath(QStringLiteral("run.desktop")),
            "[Desktop Entry]\nType=Application\nName=Run\nExec=touch " + mark.toUtf8() + "\n",
            true);
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        // The desktop's text editor: logs every file it is given.
        const QString editor = dir.filePath(QStringLiteral("editor"));
        // The editor appends to its log, one line for each argument, because it is started once
        // for the link under test and once more for the control file, and both have to be found
        // afterwards.
        write(editor, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + log.toUtf8() + "'\n", true);
        const QString apps
            = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/");
        QDir().mkpath(apps);
        // The desktop entry makes the script known as an application. "%f" hands it one local
        // path, so a log line can be compared with the path of the file. It also claims folders,
        // so that an opened folder ends in the same log.
        write(apps + QStringLiteral("logeditor.desktop"),
            "[Desktop Entry]\nType=Application\nName=Log Editor\nExec=" + editor.toUtf8()
                + " %f\nMimeType=text/plain;inode/directory;\n",
            false);
        const QString mimeapps
            = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list");
        // The entry alone makes the script one of several possible applications; this list makes
        // it the default for text files and folders, so that no editor or file manager installed
        // on the machine is picked.
        write(mimeapps,
            "[Default "
            "Applications]\ntext/plain=logeditor.desktop\ninode/directory=logeditor.desktop\n",
            false);
        // Later tests must not find this editor or the real launcher.
        const auto cleanup = qScopeGuard([&]() {
            // Runs also when a check fails and the function returns early. The two files lie in
            // the data and configuration folders shared by all tests of this program, not in the
            // temporary folder that removes itself.
            QFile::remove(mimeapps);
            QFile::remove(apps + QStringLiteral("logeditor.desktop"));
            ZuvoIO::Testing::reset();
        });
        // The log does not exist until the editor has run for the first time. It then reads as an
        // empty list, so the wait below can poll it from the start.
        auto logged = [&log]() {
            QFile file(log);
            return file.open(QIODevice::ReadOnly)
                ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                : QStringList();
        };

        // Programs really start here, so a script that was run would leave its mark.
        ZuvoIO::Testing::reset();
        // The launcher is set after the reset, since a reset also takes the launcher away, as the
        // clean-up above relies on. A detached start does not wait for the program, which is why
        // the test waits for the log. An empty program name counts as a failed start.
        ZuvoIO::Testing::setLauncher(
            [](const QString &program, const QStringList &arguments, const QList<QUrl> &) {
                return !program.isEmpty() && QProcess::startDetached(program, arguments);
            });
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("plain.eml"))));
        DesktopLaunches launches({ QStringLiteral("file") });
        const QString path = dir.filePath(target);
        // The answer is queued before the click because the question is asked and answered inside
        // the call. The primary action is the button checked below; the secondary one refuses.
        ZuvoMessageBox::Testing::pushAnswer(
            agree ? ZuvoMessageBox::PrimaryAction : ZuvoMessageBox::SecondaryAction);
        shown.d->mLinks->slotUrlOpen(QUrl::fromLocalFile(path));
        const auto questions = ZuvoMessageBox::Testing::questions();
        QCOMPARE(questions.size(), 1);
        QVERIFY2(
            questions.constFirst().text.contains(path), qPrintable(questions.constFirst().text));
        // The first button is the one that acts. Its label proves which of the two ways the file
        // was sorted into, and "Execute" must not be among the choices at all.
        QCOMPARE(questions.constFirst().buttons.constFirst(), button);
        QVERIFY(!questions.constFirst().buttons.contains(QStringLiteral("Execute")));

        // A later link the user agrees to: once the editor has it, whatever the first click
        // started has run too.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::PrimaryAction);
        const QString control = dir.filePath(QStringLiteral("control.txt"));
        shown.d->mLinks->slotUrlOpen(QUrl::fromLocalFile(control));
        QTRY_VERIFY_WITH_TIMEOUT(logged().contains(control), 10000);
        // The log holds the file exactly when the user agreed. For a script this also shows that
        // agreeing gave it to the editor as text, while the missing mark shows that it did not
        // run.
        QCOMPARE(logged().contains(path), agree);
        QVERIFY2(!QFile::exists(mark), "a program linked from the message was run");
        // Agreed rows have two starts, refused rows just the one for the control file. In each of
        // them the program has to be the editor itself, so not even a start that failed to leave a
        // mark goes unnoticed.
        const auto starts = ZuvoIO::Testing::launchRequests();
        for (const auto &start : starts) {
            QCOMPARE(start.program, editor);
        }
        QVERIFY(launches.urls.isEmpty());
        QCOMPARE(shown.clicks.count(), 0);
    }

    // Schemes that start some program of the desktop ask too; links to servers do not.
    void nonNetworkSchemesAskFirst_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("asks");
        QTest::newRow("telephone") << QStringLiteral("tel:+441234567") << true;
        QTest::newRow("help") << QStringLiteral("help:/pelorin/index.html") << true;
        QTest::newRow("map") << QStringLiteral("geo:51.5,-0.12") << true;
        QTest::newRow("share without server") << QStringLiteral("smb:/etc/passwd") << true;
        QTest::newRow("about page") << QStringLiteral("about:blank") << true;
        QTest::newRow("about settings") << QStringLiteral("about:settings") << true;
        QTest::newRow("web") << QStringLiteral("https://www.example.com/") << false;
        QTest::newRow("share") << QStringLiteral("smb://fileserver/public") << false;
    }

    void nonNetworkSchemesAskFirst()
    {
        QFETCH(QString, link);
        QFETCH(bool, asks);
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("plain.eml"))));
        const QUrl url(link);
        DesktopLaunches launches({ url.scheme() });
        // The first answer refuses. In the rows that do not ask it stays in the queue unused, and
        // init() clears it before the next row.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::SecondaryAction);
        shown.d->mLinks->slotUrlOpen(url);
        const auto questions = ZuvoMessageBox::Testing::questions();
        QCOMPARE(questions.size(), asks ? 1 : 0);
        if (asks) {
            // The question is shown as rich text, so the link in it is HTML-escaped, and the
            // expected text has to be escaped in the same way.
            QVERIFY2(questions.constFirst().text.contains(url.toDisplayString().toHtmlEscaped()),
                qPrintable(questions.constFirst().text));
            QVERIFY(launches.urls.isEmpty());
            // Agreed to, the link reaches the desktop.
            ZuvoMessageBox::Testing::reset();
            ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::PrimaryAction);
            shown.d->mLinks->slotUrlOpen(url);
        }
        // One launch in every row: in the asking rows it comes from the second click, in the
        // others from the first. A launch after the refusal would make it two.
        QCOMPARE(launches.urls, QList<QUrl>({ url }));
    }

    // A phone number in a message is a link to dial; the date and time of a quote line are not.
    void datesAreNotPhoneNumbers()
    {
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::parsed(
            "From: a@example.org\nSubject: Re: call\nContent-Type: text/plain\n\n"
            "On Sat, 21 Dec 2024 18:59:55 +0000, Alice wrote:\n"
            "> Sent 2024-12-21, call me on +44 20 7946 0958\n\nThanks\n")));
        // The message holds three runs of digits that look alike: a date with time and zone, a
        // date in short form, and the number. The query collects every "tel:" link of the page, so
        // a date turned into a link would make the list longer. The number's spaces are gone from
        // its link.
        const QStringList links = runInPage<QStringList>(shown.view(),
            QStringLiteral("Array.from(document.querySelectorAll('a[href^=\"tel:\"]'))"
                           ".map(function(a){return a.getAttribute('href');})"));
        QCOMPARE(links, QStringList { QStringLiteral("tel:+442079460958") });
    }

    // A click on an "about:" link on the page asks like the other schemes and leaves the
    // message where it is.
    void aboutLinksLeaveTheMessage()
    {
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::parsed(
            "From: a@example.org\nSubject: about\nContent-Type: text/html\n\n"
            "<p>Before the link</p><p><a id=\"blank\" href=\"about:blank\">Empty page</a> "
            "<a id=\"other\" href=\"about:version\">Version</a></p>")));
        DesktopLaunches launches({ QStringLiteral("about") });
        QWidget *target = shown.view()->focusProxy();
        QVERIFY(target);
        for (const QString &id : { QStringLiteral("blank"), QStringLiteral("other") }) {
            // The reset in every round keeps the expected number of questions at one, and the
            // refusal is queued anew since each click uses it up.
            ZuvoMessageBox::Testing::reset();
            ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::SecondaryAction);
            const QVariantList rect = runInPage<QVariantList>(shown.view(),
                QStringLiteral(
                    "(function(){var r=document.getElementById('%1')"
                    ".getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")
                    .arg(id));
            QCOMPARE(rect.size(), 2);
            const QPoint point(qRound(rect.at(0).toDouble()), qRound(rect.at(1).toDouble()));
            // As a user's mouse does: over the link first, then the click.
            QTest::mouseMove(target, point);
            // The click waits until the view has reported the link under the pointer. Without the
            // wait the click could come before the hover report has crossed from the engine's
            // process.
            QTRY_COMPARE_WITH_TIMEOUT(
                shown.view()->linkHovered().scheme(), QStringLiteral("about"), 10000);
            QTest::mouseClick(target, Qt::LeftButton, {}, point);
            QTRY_COMPARE_WITH_TIMEOUT(ZuvoMessageBox::Testing::questions().size(), 1, 10000);
            QVERIFY2(ZuvoMessageBox::Testing::questions().constFirst().text.contains(
                         QStringLiteral("about:")),
                qPrintable(ZuvoMessageBox::Testing::questions().constFirst().text));
            // A navigation to the empty page would come after the question, so the page gets time
            // to change before its text is checked.
            QTest::qWait(300);
            QVERIFY(
                ViewerTestUtil::pageText(shown.view()).contains(QStringLiteral("Before the link")));
        }
        QVERIFY(launches.urls.isEmpty());
        // Taken by the keyboard, the engine follows such a link before anyone is asked: the
        // message comes back, and the question is asked.
        ZuvoMessageBox::Testing::reset();
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::SecondaryAction);
        // The trailing "1" gives the script a result to compare. When it arrives, the link has the
        // focus and the key press below will follow it.
        QCOMPARE(runInPage<int>(
                     shown.view(), QStringLiteral("document.getElementById('blank').focus(); 1")),
            1);
        QTest::keyClick(target, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(ZuvoMessageBox::Testing::questions().size(), 1, 10000);
        QVERIFY(ZuvoMessageBox::Testing::questions().constFirst().text.contains(
            QStringLiteral("about:blank")));
        // Here the check has to poll: the message is rendered again after the engine has left it,
        // so for a while the page does not show its text.
        QTRY_VERIFY_WITH_TIMEOUT(
            ViewerTestUtil::pageText(shown.view()).contains(QStringLiteral("Before the link")),
            10000);
        QVERIFY(launches.urls.isEmpty());
    }

    // Every form of an "about:" link gets the one question, by mouse or by key, and the message
    // stays.
    void aboutLinksAskInEveryForm_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("byKey");
        // Two ways to follow the link times four spellings make eight rows. The spellings cover a
        // fragment, a page other than the empty one, capitals, and mixed capitals with a query, so
        // that a plain comparison with "about:blank" would not be enough to pass.
        for (const bool byKey : { false, true }) {
            const char *how = byKey ? "Enter" : "click";
            for (const char *href :
                { "about:blank#top", "about:config", "ABOUT:BLANK", "About:Blank?x=1" }) {
                QTest::addRow("%s, %s", href, how) << QString::fromLatin1(href) << byKey;
            }
        }
    }

    void aboutLinksAskInEveryForm()
    {
        QFETCH(QString, href);
        QFETCH(bool, byKey);
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::parsed(
            "From: a@example.org\nSubject: about\nContent-Type: text/html\n\n"
            "<p>Before the link</p><p><a id=\"l\" href=\""
            + href.toUtf8() + "\">Somewhere</a></p>")));
        DesktopLaunches launches({ QStringLiteral("about") });
        QWidget *target = shown.view()->focusProxy();
        QVERIFY(target);
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::SecondaryAction);
        if (byKey) {
            QCOMPARE(runInPage<int>(
                         shown.view(), QStringLiteral("document.getElementById('l').focus(); 1")),
                1);
            QTest::keyClick(target, Qt::Key_Return);
        } else {
            const QVariantList rect = runInPage<QVariantList>(shown.view(),
                QStringLiteral("(function(){var r=document.getElementById('l')"
                               ".getBoundingClientRect();return [r.left+r.width/2,"
                               "r.top+r.height/2];})()"));
            QCOMPARE(rect.size(), 2);
            const QPoint point(qRound(rect.at(0).toDouble()), qRound(rect.at(1).toDouble()));
            // From outside the link onto it, as a user's mouse comes.
            QTest::mouseMove(target, QPoint(2, 2));
            QTest::mouseMove(target, point);
            // QUrl keeps schemes in lower case, so "ABOUT:BLANK" is reported with the scheme
            // "about" as well and one comparison serves all rows.
            QTRY_COMPARE_WITH_TIMEOUT(
                shown.view()->linkHovered().scheme(), QStringLiteral("about"), 10000);
            QTest::mouseClick(target, Qt::LeftButton, {}, point);
        }
        QTRY_COMPARE_WITH_TIMEOUT(ZuvoMessageBox::Testing::questions().size(), 1, 10000);
        const QString text = ZuvoMessageBox::Testing::questions().constFirst().text;
        QVERIFY2(text.contains(QStringLiteral("about:"), Qt::CaseInsensitive), qPrintable(text));
        // The question could be asked twice, once for the click and once for the navigation the
        // engine starts. The wait gives a second one time to appear before the count is checked
        // again.
        QTest::qWait(500);
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            ViewerTestUtil::pageText(shown.view()).contains(QStringLiteral("Before the link")),
            10000);
        QVERIFY(launches.urls.isEmpty());
    }

    // A link with "download" that the message carries goes through the question a click on it
    // would get when it names a local file or data of its own; the dialog then says what is
    // saved and where it comes from, and only what the user agreed to is written.
    void downloadsAskLikeClicks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("agree");
        QTest::newRow("local file, refused") << QStringLiteral("file") << false;
        QTest::newRow("local file, saved") << QStringLiteral("file") << true;
        QTest::newRow("data, refused") << QStringLiteral("data") << false;
        QTest::newRow("data, saved") << QStringLiteral("data") << true;
    }

    void downloadsAskLikeClicks()
    {
        QFETCH(QString, kind);
        QFETCH(bool, agree);
        QTemporaryDir dir;
        const QString secret = dir.filePath(QStringLiteral("secret.txt"));
        QFile file(secret);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own secret\n");
        file.close();
        QString href;
        QByteArray expected;
        if (kind == QLatin1String("data")) {
            // The data is a small script, encoded in the link. Decoded it is
            // "<script>alert(1)</script>", 8 + 8 + 9 = 25 bytes, the size the question has to
            // name.
            href = QStringLiteral("data:text/html,%3Cscript%3Ealert(1)%3C/script%3E");
            expected = "<script>alert(1)</script>";
        } else {
            href = QStringLiteral("file://") + secret;
            expected = "the user's own secret\n";
        }
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::parsed(
            "From: a@example.org\nSubject: save\nContent-Type: text/html\n\n<p><a id=\"d\" href=\""
            + href.toUtf8() + "\" download=\"invoice.pdf\">Your invoice</a></p>")));
        const QString target = dir.filePath(QStringLiteral("saved.pdf"));
        // Two answers are queued in the order they are needed: first the one to the question, then
        // the path for the file dialog. After a refusal no dialog opens and the second answer
        // stays unused.
        ZuvoMessageBox::Testing::pushAnswer(
            agree ? ZuvoMessageBox::PrimaryAction : ZuvoMessageBox::SecondaryAction);
        ZuvoMessageBox::Answer saveAs(ZuvoMessageBox::Ok);
        saveAs.text = target;
        ZuvoMessageBox::Testing::pushAnswer(saveAs);

        QWidget *view = shown.view()->focusProxy();
        const QVariantList rect = runInPage<QVariantList>(shown.view(),
            QStringLiteral(
                "(function(){var r=document.getElementById('d')"
                ".getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()"));
        QCOMPARE(rect.size(), 2);
        const QPoint point(qRound(rect.at(0).toDouble()), qRound(rect.at(1).toDouble()));
        QTest::mouseClick(view, Qt::LeftButton, {}, point);
        QTRY_VERIFY_WITH_TIMEOUT(!ZuvoMessageBox::Testing::questions().isEmpty(), 10000);
        const auto question = ZuvoMessageBox::Testing::questions().constFirst();
        if (kind == QLatin1String("data")) {
            // The user is told what the data is and how much of it, not its encoded text.
            QVERIFY2(question.text.contains(QStringLiteral("text/html, 25 B")),
                qPrintable(question.text));
            // The word would appear if the link itself were shown, since its encoded text contains
            // it.
            QVERIFY2(!question.text.contains(QStringLiteral("script")), qPrintable(question.text));
        } else {
            QVERIFY2(question.text.contains(QStringLiteral("<filename>") + secret),
                qPrintable(question.text));
        }
        QCOMPARE(question.buttons.constFirst(), QStringLiteral("Save"));
        if (!agree) {
            // After a refusal nothing is left to wait for, so a fixed time passes in which neither
            // a dialog nor a file may appear.
            QTest::qWait(500);
            QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
            QVERIFY(!QFile::exists(target));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(ZuvoMessageBox::Testing::questions().size(), 2, 10000);
        const auto dialog = ZuvoMessageBox::Testing::questions().at(1);
        QCOMPARE(dialog.type, ZuvoMessageBox::QuestionType::SaveFileName);
        const QString from
            = kind == QLatin1String("data") ? QStringLiteral("this message") : secret;
        // The title joins the name suggested by the link's "download" attribute with the real
        // origin. The user so sees that "invoice.pdf" is in truth the local file at the path
        // shown, or data carried by the message.
        QCOMPARE(dialog.title, QStringLiteral("Save invoice.pdf From %1").arg(from));
        // The file may exist before all of it is written, so the wait is for the full size, 25
        // bytes for the data and 22 for the local file. A missing file has size 0, and a new
        // QFileInfo is made in each round because it caches what it has read.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(target).size() == expected.size(), 10000);
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), expected);
    }

    // Downloads that the message starts by itself (frames onto data or files the engine does not
    // show) are dropped without a question, however many there are; a link the user clicks
    // still asks, once.
    void downloadsNobodyClickedAreDropped_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("frames");
        QTest::newRow("data, octet-stream") << QStringLiteral("octet") << 1;
        QTest::newRow("data, shell script") << QStringLiteral("shell") << 1;
        QTest::newRow("file in an allowed folder") << QStringLiteral("file") << 1;
        QTest::newRow("200 frames") << QStringLiteral("octet") << 200;
    }

    void downloadsNobodyClickedAreDropped()
    {
        QFETCH(QString, kind);
        QFETCH(int, frames);
        QTemporaryDir dir;
        const QString payload = dir.filePath(QStringLiteral("payload.bin"));
        QFile file(payload);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64, '\x7f'));
        file.close();
        // With the folder allowed, the request for the file gets through to the engine, which then
        // turns it into a download because it cannot show the content. The permission is valid for
        // the whole process and is withdrawn when the test ends, also after a failed check.
        Prismar::LocalFileAccess::addAllowedDirectory(dir.path());
        const auto forget = qScopeGuard(
            [&dir]() { Prismar::LocalFileAccess::removeAllowedDirectory(dir.path()); });
        QByteArray src;
        if (kind == QLatin1String("octet")) {
            src = "data:application/octet-stream;base64,f0VMRgIBAQAAAAAAAAAAAA==";
        } else if (kind == QLatin1String("shell")) {
            src = "data:application/x-sh,echo%20owned";
        } else {
            src = QUrl::fromLocalFile(payload).toEncoded();
        }
        QByteArray body = "<p>Before the frames</p>";
        for (int i = 0; i < frames; ++i) {
            // The running number as fragment gives every frame an address of its own, "#0" to
            // "#199" in the largest row, while the content stays the same.
            body += "<iframe width=\"4\" height=\"4\" src=\"" + src + "#" + QByteArray::number(i)
                + "\"></iframe>";
        }
        body += "<p><a id=\"d\" href=\"data:text/plain,hello\" download=\"hello.txt\">Save</a></p>";
        ShownViewer shown;
        // The spy is connected before the message is shown, because the frames start their
        // downloads while the page loads.
        QSignalSpy downloads(
            shown.view()->page()->profile(), &QWebEngineProfile::downloadRequested);
        QVERIFY(shown.show(ViewerTestUtil::parsed(
            "From: a@example.org\nSubject: frames\nContent-Type: text/html\n\n" + body)));
        // Every frame has to have asked for its download before the absence of questions means
        // anything. The long limit is for the row with 200 frames.
        QTRY_COMPARE_WITH_TIMEOUT(downloads.count(), frames, 30000);
        QTest::qWait(300);
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 0);
        for (const QList<QVariant> &request : std::as_const(downloads)) {
            // Having no question is not enough: the downloads have to be cancelled, not left
            // waiting for a decision.
            QCOMPARE(request.at(0).value<QWebEngineDownloadRequest *>()->state(),
                QWebEngineDownloadRequest::DownloadCancelled);
        }

        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::SecondaryAction);
        // The frames stand before the link, and with 200 of them it can lie below the visible part
        // of the page. It is scrolled into view first and its position read afterwards, since a
        // click outside the visible part would miss it.
        const QVariantList rect = runInPage<QVariantList>(shown.view(),
            QStringLiteral(
                "(function(){var e=document.getElementById('d');e.scrollIntoView();"
                "var r=e.getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()"));
        QCOMPARE(rect.size(), 2);
        QTest::mouseClick(shown.view()->focusProxy(), Qt::LeftButton, {},
            QPoint(qRound(rect.at(0).toDouble()), qRound(rect.at(1).toDouble())));
        // The profile reports the clicked download through the same signal as the frames' own, so
        // the count goes up by one. The viewer has to tell the two kinds apart, and just this one
        // leads to a question: "hello" is 5 bytes of text/plain.
        QTRY_COMPARE_WITH_TIMEOUT(downloads.count(), frames + 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(ZuvoMessageBox::Testing::questions().size(), 1, 10000);
        QVERIFY2(ZuvoMessageBox::Testing::questions().constFirst().text.contains(
                     QStringLiteral("text/plain, 5 B")),
            qPrintable(ZuvoMessageBox::Testing::questions().constFirst().text));
    }

    // "file://localhost/…" is this computer's file: the question names its path, and the file
    // is found.
    void localhostIsThisComputer_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("localhost") << QStringLiteral("localhost");
        QTest::newRow("capitals") << QStringLiteral("LocalHost");
    }

    void localhostIsThisComputer()
    {
        QFETCH(QString, host);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Shopping list\n");
        file.close();
        ZuvoIO::Testing::reset();
        const auto cleanup = qScopeGuard([]() { ZuvoIO::Testing::reset(); });
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("plain.eml"))));
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::PrimaryAction);
        shown.d->mLinks->slotUrlOpen(QUrl(QStringLiteral("file://") + host + path));
        const auto questions = ZuvoMessageBox::Testing::questions();
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.constFirst().text.contains(
                     QStringLiteral("<filename>") + path + QStringLiteral("</filename>")),
            qPrintable(questions.constFirst().text));
        // Neither the scheme nor the host may be left in the question: what is shown has to be the
        // plain path of the file.
        QVERIFY(!questions.constFirst().text.contains(QStringLiteral("//"), Qt::CaseInsensitive));
        // The opener gets the file itself.
        QTRY_VERIFY_WITH_TIMEOUT(!ZuvoIO::Testing::launchRequests().isEmpty()
                || ZuvoMessageBox::Testing::questions().size() > 1,
            10000);
        // The wait above ends on a start or on a further question, whichever comes first. A second
        // question would be the complaint about a missing file, which is what a path still
        // carrying the host would lead to.
        for (const auto &question : ZuvoMessageBox::Testing::questions()) {
            QVERIFY2(!question.text.contains(QStringLiteral("does not exist")),
                qPrintable(question.text));
        }
    }

    // A contact link opens the stored contact in the desktop's address book; a contact that is
    // not stored is said to be missing.
    void contactLinksOpenTheContact()
    {
        Olvenda::Testing::Store::reset();
        Olvenda::Collection book;
        book.setName(QStringLiteral("Address Book"));
        book.setParentCollection(Olvenda::Collection::root());
        book.setContentMimeTypes({ ZuvoContacts::Addressee::mimeType() });
        // The store returns the collection as it was created, and that one is used from here on:
        // the item has to be put into the stored collection, not into the local description of it.
        book = Olvenda::Testing::Store::createCollection(book);
        ZuvoContacts::Addressee ada;
        ada.setUid(QStringLiteral("u-ada"));
        ada.setNameFromString(QStringLiteral("Ada Lovelace"));
        ada.insertEmail(QStringLiteral("ada@example.org"));
        Olvenda::Item item(ZuvoContacts::Addressee::mimeType());
        item.setPayload(ada);
        QVERIFY(Olvenda::Testing::Store::createItem(item, book).isValid());
        ZuvoIO::Testing::reset();

        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("plain.eml"))));
        QCOMPARE(URLHandlerDispatcher::instance()->statusBarMessage(
                     QUrl(QStringLiteral("uid:u-ada")), shown.d->urlHandlerHost()),
            QStringLiteral("Lookup the contact in Marnio"));
        shown.d->mLinks->slotUrlOpen(QUrl(QStringLiteral("uid:u-ada")));
        // The contact is looked up in the background, so the start comes some time after the
        // click. The address book gets no address of the contact but a local file with its card,
        // which is opened and searched for the contact's id.
        QTRY_COMPARE(ZuvoIO::Testing::launchRequests().size(), 1);
        const QList<QUrl> urls = ZuvoIO::Testing::launchRequests().constFirst().urls;
        QCOMPARE(urls.size(), 1);
        QFile card(urls.constFirst().toLocalFile());
        QVERIFY(card.open(QIODevice::ReadOnly));
        QVERIFY(card.readAll().contains("UID:u-ada"));
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());

        shown.d->mLinks->slotUrlOpen(QUrl(QStringLiteral("uid:u-nobody")));
        QTRY_COMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        const auto error = ZuvoMessageBox::Testing::questions().constFirst();
        QCOMPARE(error.type, ZuvoMessageBox::QuestionType::Error);
        QVERIFY2(error.text.contains(QLatin1String("u-nobody")), qPrintable(error.text));
        // Still the one start from the first link: the missing contact led to the error message
        // and to no further program.
        QCOMPARE(ZuvoIO::Testing::launchRequests().size(), 1);
        QCOMPARE(shown.clicks.count(), 0);
        ZuvoIO::Testing::reset();
    }

    // Hovering: status texts, the link itself when no handler has one, drop acceptance.
    void hoverStatus_data()
    {
        // The last column is whether the view accepts drops while the link is hovered. In this
        // table it is false for the viewer's commands, for attachments and for no link, and true
        // for web links, mail addresses and keys.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("acceptDrops");
        QTest::newRow("command")
            << QStringLiteral("pelorin:loadExternal")
            << QStringLiteral("Load external references from the Internet for this message.")
            << false;
        QTest::newRow("expand") << QStringLiteral("pelorin:levelquote?-1")
                                << QStringLiteral("Expand all quoted text.") << false;
        QTest::newRow("collapse") << QStringLiteral("pelorin:levelquote?1")
                                  << QStringLiteral("Collapse quoted text.") << false;
        QTest::newRow("mailto") << QStringLiteral("mailto:ada%40example.org")
                                << QStringLiteral("ada@example.org") << true;
        QTest::newRow("attachment") << QStringLiteral("attachment:2?place=body")
                                    << QStringLiteral("Attachment: minutes.txt") << false;
        QTest::newRow("key") << QStringLiteral("key:ABCD")
                             << QStringLiteral("Show certificate 0xABCD") << true;
        QTest::newRow("web, untrimmed") << QStringLiteral(" https://www.example.com/ ")
                                        << QStringLiteral(" https://www.example.com/ ") << true;
        QTest::newRow("audit") << QStringLiteral("pelorin:showAuditLog?log=x")
                               << QStringLiteral("Show GnuPG Audit Log for this operation")
                               << false;
        QTest::newRow("nothing") << QString() << QString() << false;
    }

    void hoverStatus()
    {
        QFETCH(QString, link);
        QFETCH(QString, status);
        QFETCH(bool, acceptDrops);
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("attachments.eml"))));
        // A text is put into the status bar first, so that the empty one expected after leaving a
        // link can only come from the hover and not from a bar that was empty all along.
        Commora::BroadcastStatus::instance()->setStatusMsg(QStringLiteral("busy"));
        QSignalSpy messages(&shown.viewer, &Viewer::showStatusBarMessage);
        shown.d->mLinks->slotUrlOn(link);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.constFirst().at(0).toString(), status);
        QCOMPARE(shown.view()->acceptDrops(), acceptDrops);
        if (link.isEmpty()) {
            QVERIFY(Commora::BroadcastStatus::instance()->statusMsg().isEmpty());
        }
    }

    // Right clicks: the copy action's text, the host's menu signals, the copied text, nothing at
    // all while a status page is shown.
    void rightClicksAndCopies()
    {
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("plain.eml"))));
        QSignalSpy popups(&shown.viewer, &Viewer::popupMenu);
        QSignalSpy hitPopups(&shown.viewer, &Viewer::displayPopupMenu);

        // The map takes the place of the answer that the page's hit test would give. It is used
        // again further down; inserting under the same key replaces the link.
        QVariantMap hit;
        hit.insert(QStringLiteral("linkUrl"), QStringLiteral("mailto:ada%40example.org"));
        shown.d->mLinks->slotUrlPopup(Prismar::WebHitTestResult(QPoint(5, 5), QUrl(), hit));
        // Without an action collection the host builds no menu.
        QCOMPARE(popups.count(), 0);
        // The link is remembered even though no menu was built. The copy and open actions work on
        // this remembered link and take no argument.
        QCOMPARE(shown.d->mLinks->clickedUrl(), QUrl(QStringLiteral("mailto:ada%40example.org")));
        shown.d->mLinks->slotUrlCopy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ada@example.org"));
        QCOMPARE(Commora::BroadcastStatus::instance()->statusMsg(),
            QStringLiteral("Address copied to clipboard."));

        // The space shows which form is copied: a web address goes to the clipboard encoded, with
        // "%20", while a mail address is decoded.
        shown.d->mLinks->setClickedUrl(QUrl(QStringLiteral("https://www.example.com/a b")));
        shown.d->mLinks->slotUrlCopy();
        QCOMPARE(
            QApplication::clipboard()->text(), QStringLiteral("https://www.example.com/a%20b"));
        QCOMPARE(Commora::BroadcastStatus::instance()->statusMsg(),
            QStringLiteral("URL copied to clipboard."));

        // slotOpenUrl opens what was right-clicked last.
        DesktopLaunches launches({ QStringLiteral("https") });
        hit.insert(QStringLiteral("linkUrl"), QStringLiteral("https://www.example.com/menu"));
        shown.d->mLinks->slotUrlPopup(Prismar::WebHitTestResult(QPoint(5, 5), QUrl(), hit));
        shown.d->mLinks->slotOpenUrl();
        QCOMPARE(
            launches.urls, QList<QUrl>({ QUrl(QStringLiteral("https://www.example.com/menu")) }));

        // A "pelorin" link gets no menu; a status page gets nothing.
        hit.insert(QStringLiteral("linkUrl"), QStringLiteral("pelorin:showHTML"));
        shown.d->mLinks->slotUrlPopup(Prismar::WebHitTestResult(QPoint(5, 5), QUrl(), hit));
        shown.d->showStatusPage(QStringLiteral("Loading"));
        hit.insert(QStringLiteral("linkUrl"), QStringLiteral("https://www.example.com/late"));
        shown.d->mLinks->slotUrlPopup(Prismar::WebHitTestResult(QPoint(5, 5), QUrl(), hit));
        // The link clicked while the status page was shown was not even remembered: the controller
        // still has the command link from the right click before it.
        QCOMPARE(shown.d->mLinks->clickedUrl(), QUrl(QStringLiteral("pelorin:showHTML")));
        QCOMPARE(hitPopups.count(), 0);
    }

    void copyActionFollowsTheLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("text");
        QTest::newRow("address") << QStringLiteral("mailto:ada%40example.org")
                                 << QStringLiteral("Copy Email Address");
        QTest::newRow("web") << QStringLiteral("https://www.example.com/")
                             << QStringLiteral("Copy Link Address");
    }

    // With an action collection a right click names what Copy Link Address will copy, and the
    // host gets the link for its menu.
    void copyActionFollowsTheLink()
    {
        QFETCH(QString, link);
        QFETCH(QString, text);
        // The base type is used directly because its argument asks for an action collection, which
        // the derived helper does not offer. The click log of the derived helper is not needed
        // here.
        ViewerTestUtil::ShownViewer shown(true);
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("plain.eml"))));
        QAction *copyUrl = shown.viewer.copyURLAction();
        QVERIFY(copyUrl);
        QCOMPARE(copyUrl, shown.actions->action(QStringLiteral("copy_url")));
        QSignalSpy popups(&shown.viewer, &Viewer::popupMenu);

        QVariantMap hit;
        hit.insert(QStringLiteral("linkUrl"), link);
        // The action's text is changed during the right click, before the host shows its menu, so
        // the menu names what this particular link will give.
        shown.d->mLinks->slotUrlPopup(Prismar::WebHitTestResult(QPoint(5, 5), QUrl(), hit));
        QCOMPARE(copyUrl->text(), text);
        QCOMPARE(popups.count(), 1);
        QCOMPARE(popups.constFirst().at(1).toUrl(), QUrl(link));
    }

    // Body-part links reach the plug-in handlers of the part's type first, then the generic
    // ones; the part path keeps its query.
    void bodyPartLinks()
    {
        auto *dispatcher = URLHandlerDispatcher::instance();
        // The handlers live on this function's stack while the dispatcher outlives it, so they are
        // unregistered again before the function ends. "vcard" is registered for its type before
        // "declining" and is asked first.
        RecordingBodyPartHandler declining(QStringLiteral("declining"), false);
        RecordingBodyPartHandler vcard(QStringLiteral("vcard"), true);
        RecordingBodyPartHandler generic(QStringLiteral("generic"), true);
        // An empty type makes a handler generic: it is asked for any part, after the handlers of
        // the part's own type.
        dispatcher->registerHandler(&generic, QString());
        dispatcher->registerHandler(&vcard, QStringLiteral("text/calendar"));
        // Registering again moves the handler to its new type.
        dispatcher->registerHandler(&vcard, QStringLiteral("text/vcard"));
        dispatcher->registerHandler(&declining, QStringLiteral("text/vcard"));
        QVERIFY(dispatcher->bodyPartURLHandlers(QStringLiteral("text/calendar")).isEmpty());

        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("vcard.eml"))));
        RecordingBodyPartHandler::calls.clear();
        // The plug-ins' links carry the page's secret, as the node helper makes them.
        QCOMPARE(shown.d->mNodeHelper->linkSecret(), shown.d->mLinks->commandToken());
        // The link's path has three pieces after "/bodypart/": a number, the part, and the path
        // for the plug-in. The plug-in gets the last one decoded and with its query, so
        // "show%20card?full=1" arrives as "show card?full=1".
        const QString bare
            = QStringLiteral("x-pelorin:/bodypart/7/attachment:2/show%20card?full=1");
        // The same link without the secret, written by the message, reaches no plug-in.
        QVERIFY(dispatcher->statusBarMessage(QUrl(bare), shown.d->urlHandlerHost()).isEmpty());
        shown.d->mLinks->slotUrlOpen(QUrl(bare));
        QVERIFY(RecordingBodyPartHandler::calls.isEmpty());
        QCOMPARE(shown.clicks.count(), 0);
        const QUrl link(bare + QLatin1Char('#') + shown.d->mLinks->commandToken());
        QCOMPARE(dispatcher->statusBarMessage(link, shown.d->urlHandlerHost()),
            QStringLiteral("vcard show card?full=1"));
        shown.d->mLinks->slotUrlOpen(link);
        // One entry: the first handler took the link, so neither the declining one nor the generic
        // one was asked.
        QCOMPARE(RecordingBodyPartHandler::calls,
            QStringList({ QStringLiteral("vcard:show card?full=1") }));
        // The part calls itself text/x-vcard while the handlers are registered for text/vcard. The
        // dispatcher has to match them as the same type and must not compare the header's text.
        QCOMPARE(RecordingBodyPartHandler::lastType, QStringLiteral("text/x-vcard"));
        QCOMPARE(shown.clicks.count(), 0);

        // With the type's handlers gone, the generic one answers.
        dispatcher->unregisterHandler(&vcard);
        RecordingBodyPartHandler::calls.clear();
        shown.d->mLinks->slotUrlOpen(link);
        // The order is the point: the type's remaining handler is asked first and declines, then
        // the generic one takes the link.
        QCOMPARE(RecordingBodyPartHandler::calls,
            QStringList({ QStringLiteral("declining:show card?full=1"),
                QStringLiteral("generic:show card?full=1") }));

        // Anything but three pieces after "/bodypart/" is nobody's.
        RecordingBodyPartHandler::calls.clear();
        // "a/b" makes four pieces. The secret is right, so the link is not held back as one the
        // message wrote; no plug-in matches it, and it goes on to the host, which counts one
        // click.
        shown.d->mLinks->slotUrlOpen(QUrl(QStringLiteral("x-pelorin:/bodypart/7/attachment:2/a/b#")
            + shown.d->mLinks->commandToken()));
        QVERIFY(RecordingBodyPartHandler::calls.isEmpty());
        QCOMPARE(shown.clicks.count(), 1);

        dispatcher->unregisterHandler(&declining);
        dispatcher->unregisterHandler(&generic);
    }

    // Shift-click saves an attachment where the user says; a removed attachment is not taken.
    void shiftClickSavesAttachments()
    {
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("attachments.eml"))));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("saved.txt"));
        ZuvoMessageBox::Answer answer(ZuvoMessageBox::Ok);
        answer.text = target;
        ZuvoMessageBox::Testing::pushAnswer(answer);
        // The result tells whether the click was taken, not whether a file was saved. That is why
        // the cancelled dialog below gives true as well, and why the saved file is checked on its
        // own.
        QVERIFY(URLHandlerDispatcher::instance()->handleShiftClick(
            QUrl(QStringLiteral("attachment:2")), shown.d->urlHandlerHost()));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(!saved.readAll().isEmpty());

        // Cancelled: still taken, nothing written.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Cancel);
        QVERIFY(URLHandlerDispatcher::instance()->handleShiftClick(
            QUrl(QStringLiteral("attachment:2")), shown.d->urlHandlerHost()));

        // The second part is the placeholder a removed attachment leaves behind. It has the number
        // 2 like the attachment before, but there is nothing to save, so the click is not taken
        // and no dialog answer is queued.
        QVERIFY(shown.show(
            ViewerTestUtil::parsed("From: a@example.org\nSubject: gone\nMIME-Version: 1.0\n"
                                   "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
                                   "Content-Type: text/plain\n\nbody\n--b\n"
                                   "Content-Type: text/x-moz-deleted; name=\"Deleted: a.pdf\"\n\n"
                                   "removed\n--b--\n")));
        QVERIFY(!URLHandlerDispatcher::instance()->handleShiftClick(
            QUrl(QStringLiteral("attachment:2")), shown.d->urlHandlerHost()));
    }

    // Drags: attachments are taken, "cid" and internal pictures are withheld and end at the
    // audit-log handler without dragging anything.
    void dragAcceptance_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("accepts");
        QTest::newRow("attachment") << QStringLiteral("attachment:2") << true;
        QTest::newRow("cid") << QStringLiteral("cid:dot@example.org") << true;
        QTest::newRow("data image") << QStringLiteral("data:image/png;base64,AAAA") << true;
        QTest::newRow("web") << QStringLiteral("https://www.example.com/") << false;
    }

    void dragAcceptance()
    {
        QFETCH(QString, link);
        QFETCH(bool, accepts);
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("attachments.eml"))));
        QCOMPARE(
            URLHandlerDispatcher::instance()->acceptsDrag(QUrl(link), shown.d->urlHandlerHost()),
            accepts);
        // Whether a drag is accepted and whether it is handled are two questions. The web link is
        // not accepted, yet handing it in is still reported as taken, as it is for the two
        // pictures. The attachment is checked for acceptance alone.
        if (!link.startsWith(QLatin1String("attachment"))) {
            QVERIFY(URLHandlerDispatcher::instance()->handleDrag(
                QUrl(link), shown.d->urlHandlerHost()));
        }
    }

    // Open-URL-with rules: only their own host, only links that leave the viewer, the first
    // enabled rule, user rules before installed ones.
    void openWithRulesMatch_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("command");
        // A rule goes by the host: the rule written with "https" also matches the "ftp" link to
        // the same host. The rows without a command are links the viewer handles itself or that
        // have no rule for their host.
        QTest::newRow("own host") << QStringLiteral("https://video.example/watch?v=1")
                                  << QStringLiteral("player");
        QTest::newRow("other scheme, same host")
            << QStringLiteral("ftp://video.example/x") << QStringLiteral("player");
        QTest::newRow("disabled user rule, installed rule")
            << QStringLiteral("https://maps.example/") << QStringLiteral("shipped-maps");
        QTest::newRow("user before installed")
            << QStringLiteral("https://docs.example/") << QStringLiteral("user-docs");
        QTest::newRow("no rule") << QStringLiteral("https://else.example/") << QString();
        QTest::newRow("mailto") << QStringLiteral("mailto:ada@example.org") << QString();
        QTest::newRow("attachment") << QStringLiteral("attachment:2") << QString();
        QTest::newRow("cid") << QStringLiteral("cid:dot@example.org") << QString();
        QTest::newRow("command") << QStringLiteral("pelorin:loadExternal") << QString();
        QTest::newRow("bodypart") << QStringLiteral("x-pelorin:/bodypart/1/attachment:2/x")
                                  << QString();
    }

    void openWithRulesMatch()
    {
        QFETCH(QString, link);
        QFETCH(QString, command);
        ZuvoConfigGroup group
            = ZuvoSharedConfig::openConfig()->group(QStringLiteral("OpenUrlWith"));
        // The host-less rule "bare" would have caught every host-less link.
        group.writeEntry("Urls",
            QStringList(
                { QStringLiteral("https://video.example"), QStringLiteral("https://maps.example"),
                    QStringLiteral("https://docs.example"), QStringLiteral("bare") }));
        // The lists in the group belong together by index, so entry 1 is the maps rule with the
        // command "user-maps".
        group.writeEntry("Commands",
            QStringList({ QStringLiteral("player"), QStringLiteral("user-maps"),
                QStringLiteral("user-docs"), QStringLiteral("catch-all") }));
        // The last two lists are shorter than the first. Rule 0 has a command line and is enabled,
        // rule 1 is disabled, and rules 2 and 3 have no entry at all; a missing entry has to count
        // as enabled, since the docs rule is expected to match.
        group.writeEntry("CommandLines", QStringList({ QStringLiteral("%u") }));
        group.writeEntry("EnabledCommandLines", QVariant(QVariantList({ true, false })));
        const QString shipped
            = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/vistrel/openurlwith");
        QDir().mkpath(shipped);
        {
            // The block makes the three settings objects go out of scope, which writes their
            // files, before the manager below reads the folder.
            QSettings maps(shipped + QStringLiteral("/b-maps.openurl"), QSettings::IniFormat);
            maps.setValue(QStringLiteral("Url"), QStringLiteral("https://maps.example"));
            maps.setValue(QStringLiteral("Command"), QStringLiteral("shipped-maps"));
            QSettings docs(shipped + QStringLiteral("/a-docs.openurl"), QSettings::IniFormat);
            docs.setValue(QStringLiteral("Url"), QStringLiteral("https://docs.example"));
            docs.setValue(QStringLiteral("Command"), QStringLiteral("shipped-docs"));
            // This file has an address but no command. The manager must leave it out, so its host
            // is missing from the list checked below.
            QSettings broken(shipped + QStringLiteral("/c-broken.openurl"), QSettings::IniFormat);
            broken.setValue(QStringLiteral("Url"), QStringLiteral("https://broken.example"));
        }
        OpenUrlWithManager manager;
        // The four user rules come first in the order of the configuration, then the installed
        // ones in the order of their file names, "a-docs" before "b-maps". The order decides: docs
        // is found among the user rules first, while maps falls through to the installed rule
        // because the user's own is disabled.
        QCOMPARE(manager.hosts(),
            QStringList({ QStringLiteral("https://video.example"),
                QStringLiteral("https://maps.example"), QStringLiteral("https://docs.example"),
                QStringLiteral("bare"), QStringLiteral("https://docs.example"),
                QStringLiteral("https://maps.example") }));
        const OpenWithUrlInfo info = manager.openWith(QUrl(link));
        QCOMPARE(info.command(), command);
        QCOMPARE(info.isValid(), !command.isEmpty());
        QCOMPARE(manager.alwaysRuleForHost(QUrl(link)), !command.isEmpty());
        // The installed rules lie in the data folder shared by the tests and would otherwise be
        // found by every manager made later.
        QDir(shipped).removeRecursively();
    }

    // User rules go back to the configuration file; installed rules never do.
    void openWithRulesRoundTrip()
    {
        OpenUrlWithManager manager;
        manager.clear();
        OpenWithUrlInfo user;
        user.setUrl(QStringLiteral("https://video.example"));
        user.setCommand(QStringLiteral("player"));
        user.setCommandLine(QStringLiteral("--new %u"));
        user.setEnabled(false);
        OpenWithUrlInfo installed;
        installed.setUrl(QStringLiteral("https://maps.example"));
        installed.setCommand(QStringLiteral("maps"));
        // This flag is the difference between the two kinds of rules. The installed rule stands
        // between two user rules, so saving has to skip it without losing the one after it.
        installed.setIsLocalOpenWithInfo(false);
        OpenWithUrlInfo second;
        second.setUrl(QStringLiteral("https://docs.example"));
        second.setCommand(QStringLiteral("docs"));
        manager.setOpenWithUrlInfo({ user, installed, second });
        manager.saveRules();

        // Drops the configuration held in memory. The second manager then has to read the file, so
        // the comparison shows what was written and not what was cached.
        ZuvoSharedConfig::dropAll();
        OpenUrlWithManager reread;
        QCOMPARE(reread.openWithUrlInfo(), QList<OpenWithUrlInfo>({ user, second }));
        QVERIFY(configText().contains(QLatin1String("maps")) == false);
    }

    // The program of a rule gets the link as exactly one argument, whatever the link holds; no
    // shell takes part.
    void openWithProgramArguments_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("expected");
        // The link holds a space, both kinds of quotes, a semicolon, a command in "$()" and one in
        // backquotes. If a shell or a word split after the replacement took part, the argument
        // would fall apart or a command would run.
        const QString nasty
            = QStringLiteral("https://video.example/a b?x='1'&y=\"2\";$(touch pwned)`id`");
        const QString encoded = QUrl(nasty).toString();
        QTest::newRow("hostile link") << QStringLiteral("%u") << nasty << QStringList({ encoded });
        // Quotes in the command line itself do count: they group words and are removed. '%u' stays
        // one argument, and "x y" arrives as one argument with its space.
        QTest::newRow("fixed arguments around")
            << QStringLiteral("--new-window '%u' \"x y\"") << nasty
            << QStringList({ QStringLiteral("--new-window"), encoded, QStringLiteral("x y") });
        // Without "%u" the link is not passed at all: an empty command line starts the program
        // with no arguments, and "--private" with just that one.
        QTest::newRow("empty command line") << QString() << nasty << QStringList();
        QTest::newRow("no %u") << QStringLiteral("--private") << nasty
                               << QStringList({ QStringLiteral("--private") });
        // A doubled percent sign stands for one, so "100%%" is passed as "100%" and is not taken
        // for a placeholder.
        QTest::newRow("percent") << QStringLiteral("100%% %u")
                                 << QStringLiteral("https://video.example/")
                                 << QStringList({ QStringLiteral("100%"),
                                        QStringLiteral("https://video.example/") });
    }

    void openWithProgramArguments()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, link);
        QFETCH(QStringList, expected);
        RecordingProgram program(QStringLiteral("player"));
        OpenWithUrlInfo info;
        info.setUrl(QStringLiteral("https://video.example"));
        info.setCommand(program.path);
        info.setCommandLine(commandLine);
        OpenUrlWithManager::self()->setOpenWithUrlInfo({ info });

        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("plain.eml"))));
        DesktopLaunches launches({ QStringLiteral("https") });
        shown.d->mLinks->slotUrlOpen(QUrl(link));
        // arguments() waits for the program to finish. For the row with the empty command line the
        // expected list is empty, which still proves the start, since a program that did not run
        // gives "<not run>".
        QCOMPARE(program.arguments(), expected);
        // The command inside the link would create this file in the current folder if it were ever
        // carried out.
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
        // The rule wins: no handler and no desktop saw the link.
        QVERIFY(launches.urls.isEmpty());
        QCOMPARE(shown.clicks.count(), 0);
    }

    // A program that cannot be started is reported; the link goes nowhere else.
    void openWithMissingProgram()
    {
        OpenWithUrlInfo info;
        info.setUrl(QStringLiteral("https://video.example"));
        info.setCommand(QStringLiteral("/nonexistent/player"));
        info.setCommandLine(QStringLiteral("%u"));
        OpenUrlWithManager::self()->setOpenWithUrlInfo({ info });
        ShownViewer shown;
        DesktopLaunches launches({ QStringLiteral("https") });
        // Has to be announced before the click. It keeps the warning out of the results and also
        // demands it: the test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Could not start")));
        shown.d->mLinks->slotUrlOpen(QUrl(QStringLiteral("https://video.example/watch")));
        const auto questions = ZuvoMessageBox::Testing::questions();
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.constFirst().text.contains(QLatin1String("/nonexistent/player")));
        QVERIFY(launches.urls.isEmpty());
        QCOMPARE(shown.clicks.count(), 0);
    }

    void openWithJobNeedsRuleAndUrl()
    {
        // The job deletes itself, even if it could not start, so the test keeps a guarded pointer
        // that turns null when the job is gone. Deletion comes later, from the event loop, which
        // is why it is waited for.
        QPointer<OpenUrlWithJob> job = new OpenUrlWithJob(nullptr);
        QVERIFY(!job->canStart());
        QTest::ignoreMessage(QtWarningMsg, " Impossible to start OpenUrlWithJob");
        job->start();
        QTRY_VERIFY(!job);
    }

    // The Safe Browsing answer: only malware with Cancel stops a link; a link that could not be
    // checked opens and the user is told.
    void safeBrowsingVerdicts_data()
    {
        // In the "answer" column 0 means that no answer is queued, as the row asks nothing or
        // shows a notice with nothing to decide. Only the malware rows offer a choice.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("opens");
        QTest::newRow("ok") << int(Prismar::CheckPhishingUrlUtil::Ok) << 0 << QString() << true;
        QTest::newRow("malware, continue")
            << int(Prismar::CheckPhishingUrlUtil::MalWare) << int(ZuvoMessageBox::PrimaryAction)
            << QStringLiteral("This web site is a malware") << true;
        QTest::newRow("malware, cancel")
            << int(Prismar::CheckPhishingUrlUtil::MalWare) << int(ZuvoMessageBox::SecondaryAction)
            << QStringLiteral("This web site is a malware") << false;
        QTest::newRow("broken network") << int(Prismar::CheckPhishingUrlUtil::BrokenNetwork) << 0
                                        << QStringLiteral("The network is broken.") << true;
        QTest::newRow("invalid") << int(Prismar::CheckPhishingUrlUtil::InvalidUrl) << 0
                                 << QStringLiteral("is not valid") << true;
        QTest::newRow("unknown") << int(Prismar::CheckPhishingUrlUtil::Unknown) << 0
                                 << QStringLiteral("could not be checked") << true;
    }

    void safeBrowsingVerdicts()
    {
        QFETCH(int, status);
        QFETCH(int, answer);
        QFETCH(QString, notice);
        QFETCH(bool, opens);
        ShownViewer shown;
        DesktopLaunches launches({ QStringLiteral("https") });
        if (answer) {
            ZuvoMessageBox::Testing::pushAnswer(answer);
        }
        const QUrl url(QStringLiteral("https://www.example.com/x"));
        // The verdict is handed in directly, as the look-up would report it. The rows so cover
        // what follows a verdict without a network or a service.
        shown.d->mLinks->externalLinks()->checkedUrlFinished(url, status);
        const auto questions = ZuvoMessageBox::Testing::questions();
        QCOMPARE(questions.size(), notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty()) {
            QVERIFY2(questions.constFirst().text.contains(notice),
                qPrintable(questions.constFirst().text));
        }
        QCOMPARE(launches.urls.size(), opens ? 1 : 0);
    }

    // End to end with the Safe Browsing service on loopback: a listed site asks and opens only
    // on Continue, a site the service does not list opens, a failed look-up opens with a notice.
    // Each row checks a host of its own, so that no verdict comes from the client's cache.
    void safeBrowsingWithTheService_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("opens");
        QTest::newRow("listed, cancel")
            << QStringLiteral("r0.example.com") << 200 << true
            << int(ZuvoMessageBox::SecondaryAction) << QStringLiteral("malware") << false;
        QTest::newRow("listed, continue")
            << QStringLiteral("r1.example.com") << 200 << true << int(ZuvoMessageBox::PrimaryAction)
            << QStringLiteral("malware") << true;
        QTest::newRow("not listed")
            << QStringLiteral("r2.example.com") << 200 << false << 0 << QString() << true;
        QTest::newRow("service error") << QStringLiteral("r3.example.com") << 500 << false << 0
                                       << QStringLiteral("could not be checked") << true;
    }

    void safeBrowsingWithTheService()
    {
        QFETCH(QString, host);
        QFETCH(int, httpStatus);
        QFETCH(bool, listed);
        QFETCH(int, answer);
        QFETCH(QString, notice);
        QFETCH(bool, opens);
        // The service lists hashes, not addresses: the SHA-256 of host and path, here of
        // "r0.example.com/" for the first row.
        const auto hash = [](const QString &host) {
            return QCryptographicHash::hash(
                (host + QLatin1Char('/')).toLatin1(), QCryptographicHash::Sha256);
        };
        // The service and the flag are members of the test class because the database is
        // downloaded once and used by all rows. A service made anew for each row would leave the
        // client talking to one that is gone.
        SafeBrowsingFakeService &service = mSafeBrowsing;
        bool &started = mSafeBrowsingStarted;
        service.clear();
        if (!started) {
            QVERIFY(service.start());
            QList<QByteArray> prefixes = { QByteArray::fromHex("00000001") };
            for (int i = 0; i < 4; ++i) {
                // The first four bytes of all four hosts' hashes go into the database, also for
                // the hosts that are not listed. The local look-up so finds a possible match in
                // every row and has to ask the service for the full hash; that second answer is
                // what the rows differ in.
                prefixes.append(hash(QStringLiteral("r%1.example.com").arg(i)).left(4));
            }
            prefixes.append(QByteArray::fromHex("fffffff0"));
            // The protocol works on the sorted list of prefixes, so they are sorted before the
            // answer is made from them.
            std::sort(prefixes.begin(), prefixes.end());
            service.enqueue(SafeBrowsingFakeService::updateMethod,
                SafeBrowsingFakeService::updateAnswer(QStringLiteral("FULL_UPDATE"), prefixes, {},
                    QStringLiteral("s1"), prefixes, QStringLiteral("1800s")));
        }
        // A listed host gets its full hash back. An empty object means that the prefix matched by
        // chance and the site is not listed; in the row with status 500 the body plays no part in
        // the expected result.
        const QByteArray body = listed
            ? QJsonDocument(SafeBrowsingFakeService::fullHashAnswer({ hash(host) })).toJson()
            : QByteArray("{}");
        service.enqueue(SafeBrowsingFakeService::fullHashMethod,
            SafeBrowsingFakeService::Reply { httpStatus, body, false });
        VistrelSettings::setCheckPhishingUrl(true);
        // The check is switched on and the spy connected before the viewer is made, so that a
        // download that starts with the viewer is not missed.
        QSignalSpy downloaded(Prismar::LocalDataBaseManagerPrivate::instance(),
            &Prismar::LocalDataBaseManagerPrivate::downloadFinished);
        ShownViewer shown;
        // The first row run waits for the database to arrive; later rows find it in place and
        // would wait in vain for another download.
        if (!started) {
            started = true;
            QVERIFY(downloaded.wait(15000));
            QCOMPARE(downloaded.constFirst().at(0).toBool(), true);
        }
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("plain.eml"))));
        DesktopLaunches launches({ QStringLiteral("http") });
        if (answer) {
            ZuvoMessageBox::Testing::pushAnswer(answer);
        }
        QSignalSpy verdicts(shown.d->mLinks->externalLinks()->phishingDatabase(),
            &Prismar::LocalDataBaseManager::checkUrlFinished);
        const QUrl url(QStringLiteral("http://%1/").arg(host));
        shown.d->mLinks->slotUrlOpen(url);
        // The verdict may already be there when the click returns. Waiting for a further signal
        // would then run into the time limit, so the count is looked at first.
        QVERIFY(verdicts.count() == 1 || verdicts.wait(10000));
        // The notice and the launch follow the verdict, so they get a moment before they are
        // counted.
        QTest::qWait(50);
        const auto questions = ZuvoMessageBox::Testing::questions();
        QCOMPARE(questions.size(), notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty()) {
            QVERIFY2(questions.constFirst().text.contains(notice),
                qPrintable(questions.constFirst().text));
        }
        QCOMPARE(launches.urls, opens ? QList<QUrl>({ url }) : QList<QUrl>());
        VistrelSettings::setCheckPhishingUrl(false);
    }

    // With the check on, a web link waits for the verdict; a mail address never does.
    void safeBrowsingGate()
    {
        VistrelSettings::setCheckPhishingUrl(true);
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("plain.eml"))));
        DesktopLaunches launches({ QStringLiteral("https"), QStringLiteral("mailto") });
        QSignalSpy verdicts(shown.d->mLinks->externalLinks()->phishingDatabase(),
            &Prismar::LocalDataBaseManager::checkUrlFinished);
        // The launch is counted right after the call, without any wait: the mail address was
        // passed on at once and not after a look-up.
        shown.d->mLinks->checkPhishingUrl(QUrl(QStringLiteral("mailto:ada@example.org")));
        QCOMPARE(launches.urls.size(), 1);
        // No service is configured here: the check ends without a verdict of Ok, and the link
        // still opens, with a notice.
        shown.d->mLinks->slotUrlOpen(QUrl(QStringLiteral("https://www.example.com/checked")));
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.count(), 1, 10000);
        QCOMPARE(verdicts.constFirst().at(0).toUrl(),
            QUrl(QStringLiteral("https://www.example.com/checked")));
        // The second launch is the web link's. It comes after the verdict, whatever delay that
        // had.
        QTRY_COMPARE(launches.urls.size(), 2);
        VistrelSettings::setCheckPhishingUrl(false);
    }

    // Remote-content look-ups: by host or by the exact text, first rule wins, case matters.
    void remoteContentLookups_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("authorized");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<bool>("contains");
        QTest::newRow("host rule")
            << QStringLiteral("https://img.example/a.png") << true << false << true;
        QTest::newRow("first of two")
            << QStringLiteral("http://twice.example") << false << true << true;
        QTest::newRow("text rule")
            << QStringLiteral("http://user@text.example") << true << false << true;
        QTest::newRow("text rule, other scheme")
            << QStringLiteral("https://user@text.example") << false << false << false;
        QTest::newRow("case") << QStringLiteral("http://upper.example") << false << false << false;
        QTest::newRow("none") << QStringLiteral("http://none.example") << false << false << false;
    }

    void remoteContentLookups()
    {
        QFETCH(QString, url);
        QFETCH(bool, authorized);
        QFETCH(bool, blocked);
        QFETCH(bool, contains);
        RemoteContentManager manager;
        // The order of the list matters for "twice.example": the Blocked rule stands first and
        // wins over the later Authorized one. QUrl puts hosts into lower case, so the rule for
        // "UPPER.example" does not match a link to that host.
        manager.setRemoteContentInfo({ rule(QStringLiteral("img.example"), Authorized),
            rule(QStringLiteral("twice.example"), Blocked),
            rule(QStringLiteral("twice.example"), Authorized),
            rule(QStringLiteral("http://user@text.example"), Authorized),
            rule(QStringLiteral("UPPER.example"), Authorized) });
        // Set to true before each call, so that a false in the rows without a rule must have been
        // written by the call.
        bool found = true;
        QCOMPARE(manager.isAuthorized(QUrl(url), found), authorized);
        QCOMPARE(found, contains);
        found = true;
        QCOMPARE(manager.isBlocked(QUrl(url), found), blocked);
        QCOMPARE(found, contains);
    }

    // Every change reaches the configuration file at once; Unknown rules are never written; an
    // address in both lists reads back as blocked.
    void remoteContentSavedOnChange()
    {
        auto *manager = RemoteContentManager::self();
        manager->addRemoteContent(rule(QStringLiteral("img.example"), Authorized));
        // The same address is added with both statuses. The file keeps one list for each status,
        // and the blocked list is read first, so the Blocked rule comes out ahead although it was
        // added later.
        manager->addRemoteContent(rule(QStringLiteral("both.example"), Authorized));
        manager->addRemoteContent(rule(QStringLiteral("both.example"), Blocked));
        manager->addRemoteContent(rule(QStringLiteral("unknown.example"),
            RemoteContentInfo::RemoteContentInfoStatus::Unknown));
        // No destructor has run: the file already holds the rules.
        const QString text = configText();
        QVERIFY2(text.contains(QLatin1String("[RemoteContent]")), qPrintable(text));
        QVERIFY(!text.contains(QLatin1String("unknown.example")));

        ZuvoSharedConfig::dropAll();
        RemoteContentManager reread;
        // The order read back is the blocked rules first, then the authorized ones in the order
        // they were added. As the first rule wins, "both.example" is blocked from now on.
        QCOMPARE(reread.remoteContentInfo(),
            QList<RemoteContentInfo>({ rule(QStringLiteral("both.example"), Blocked),
                rule(QStringLiteral("img.example"), Authorized),
                rule(QStringLiteral("both.example"), Authorized) }));
        bool contains = false;
        QVERIFY(reread.isBlocked(QUrl(QStringLiteral("http://both.example/x")), contains));
    }

    // The interceptor's decisions: rules by host with port, path and query ignored, a report for
    // an image without rule while external content is off, local and data requests untouched.
    void interceptorDecisions_data()
    {
        QTest::addColumn<bool>("external");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("blocks");
        QTest::addColumn<QString>("reported");
        const int image = QWebEngineUrlRequestInfo::ResourceTypeImage;
        const int style = QWebEngineUrlRequestInfo::ResourceTypeStylesheet;
        // With external content off, a rule can let an image through, but not a style sheet, even
        // from an authorized host. A blocked image is reported only if no rule decided about it,
        // so that the menu offers hosts that are still open. With external content on, a Blocked
        // rule still holds, and an image without rule loads.
        QTest::newRow("off, authorized host")
            << false << QStringLiteral("http://ok.example:8080/a.png?x=1") << image << false
            << QString();
        QTest::newRow("off, blocked host")
            << false << QStringLiteral("http://bad.example/a.png") << image << true << QString();
        // The report carries the whole address with port, path and query, although the rules look
        // at the host alone.
        QTest::newRow("off, no rule")
            << false << QStringLiteral("http://new.example:81/p/a.png?s=2") << image << true
            << QStringLiteral("http://new.example:81/p/a.png?s=2");
        QTest::newRow("off, style sheet")
            << false << QStringLiteral("http://ok.example/s.css") << style << true << QString();
        QTest::newRow("on, blocked host")
            << true << QStringLiteral("http://bad.example/a.png") << image << true << QString();
        QTest::newRow("on, no rule")
            << true << QStringLiteral("http://new.example/a.png") << image << false << QString();
        QTest::newRow("data") << false << QStringLiteral("data:image/png;base64,AAAA") << image
                              << false << QString();
        QTest::newRow("cid") << false << QStringLiteral("cid:dot@example.org") << image << false
                             << QString();
    }

    void interceptorDecisions()
    {
        QFETCH(bool, external);
        QFETCH(QString, url);
        QFETCH(int, type);
        QFETCH(bool, blocks);
        QFETCH(QString, reported);
        RemoteContentManager::self()->setRemoteContentInfo(
            { rule(QStringLiteral("ok.example"), Authorized),
                rule(QStringLiteral("bad.example"), Blocked) });
        // The interceptor is asked directly with an address and a type, without a page; true means
        // that the request is blocked. The type is kept as a plain number in the table and is cast
        // back for the call.
        LoadExternalReferencesUrlInterceptor interceptor;
        interceptor.setAllowExternalContent(external);
        QSignalSpy blocked(&interceptor, &LoadExternalReferencesUrlInterceptor::urlBlocked);
        QCOMPARE(interceptor.interceptRequest(
                     QUrl(url), static_cast<QWebEngineUrlRequestInfo::ResourceType>(type)),
            blocks);
        QCOMPARE(blocked.count(), reported.isEmpty() ? 0 : 1);
        if (!reported.isEmpty()) {
            QCOMPARE(blocked.constFirst().at(0).toUrl(), QUrl(reported));
        }
    }

    // On the real page: remote images load or stay away by rule, and the ones without rule end
    // up in the remote-content menu, which authorizes them.
    void remoteImagesOnThePage()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        const QString host = server.url(QString()).toString(QUrl::RemovePort | QUrl::RemovePath);
        const QByteArray html = "<html><body><img src=\""
            + server.url(QStringLiteral("/a.png?x=1")).toEncoded() + "\"></body></html>";
        const auto msg = ViewerTestUtil::parsed(
            "From: a@example.org\nSubject: pics\nContent-Type: text/html\n\n" + html);

        ShownViewer shown;
        QVERIFY(shown.show(msg));
        // The page has loaded, but a request sent by mistake could still be on its way to the
        // server.
        QTest::qWait(300);
        QVERIFY(server.requestedPaths().isEmpty());
        QTRY_COMPARE(shown.d->mLinks->remoteContentMenu()->urls(), QStringList({ host }));

        // A Blocked rule for the host: authorizing from the menu must replace it, not queue
        // behind it.
        RemoteContentManager::self()->addRemoteContent(
            rule(QStringLiteral("other.example"), Blocked));
        // The same host gets two Blocked rules, one by its bare name and one by the text with the
        // scheme. Both match the picture, so authorizing has to remove both; the unrelated rule
        // has to stay.
        RemoteContentManager::self()->addRemoteContent(rule(QStringLiteral("127.0.0.1"), Blocked));
        RemoteContentManager::self()->addRemoteContent(rule(host, Blocked));
        RemoteContentMenu *menu = shown.d->mLinks->remoteContentMenu();
        // The menu is built when asked, from the addresses collected so far. With one address it
        // has five entries: the address, a separator, "Authorize all Urls", another separator, and
        // the configure action.
        menu->updateMenu();
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 5);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Authorize %1").arg(host));
        QVERIFY(actions.at(1)->isSeparator());
        QCOMPARE(actions.at(2)->text(), QStringLiteral("Authorize all Urls"));
        QVERIFY(actions.at(3)->isSeparator());
        QCOMPARE(actions.at(4), menu->configureAction());
        // Authorizing also renders the message again, this time with the picture, so the test
        // waits for that page before it looks at the server.
        actions.at(0)->trigger();
        QVERIFY(shown.waitForLoad());
        QTRY_COMPARE(server.requestedPaths(), QStringList({ QStringLiteral("/a.png?x=1") }));
        QCOMPARE(RemoteContentManager::self()->remoteContentInfo(),
            QList<RemoteContentInfo>(
                { rule(QStringLiteral("other.example"), Blocked), rule(host, Authorized) }));
        bool contains = false;
        QVERIFY(RemoteContentManager::self()->isAuthorized(QUrl(host), contains));
        // The authorized address has left the menu's list, and only the configure action remains.
        menu->updateMenu();
        QCOMPARE(menu->actions().size(), 1);
    }

    // With remote content on, a tracker's pixel stays away however its address is spelled; the
    // message's other pictures load.
    void trackersBlockedOnThePage()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        VistrelSettings::setHtmlLoadExternal(true);
        VistrelSettings::setMailTrackingUrlEnabled(true);
        const auto restore = qScopeGuard([]() { VistrelSettings::setHtmlLoadExternal(false); });
        // The first seven paths are one tracker address in different spellings: doubled slashes,
        // dot segments, a letter or the slash escaped, and the deciding parameter in second place.
        // The eighth is an ordinary picture that has to load.
        const QStringList paths = { QStringLiteral("/wf/open?upn=plain"),
            QStringLiteral("/wf//open?upn=doubled"), QStringLiteral("//wf/open?upn=leading"),
            QStringLiteral("/wf/./x/../open?upn=dots"), QStringLiteral("/w%66/open?upn=escaped"),
            QStringLiteral("/wf%2Fopen?upn=slash"), QStringLiteral("/wf/open?x=1&upn=later"),
            QStringLiteral("/logo.png") };
        QByteArray html = "<html><body>";
        // The paths are added as text, not through QUrl, so that each spelling reaches the page as
        // it stands here.
        for (const QString &path : paths) {
            html += "<img src=\"" + server.url(QString()).toEncoded() + path.toUtf8() + "\">";
        }
        html += "</body></html>";
        const auto msg = ViewerTestUtil::parsed(
            "From: a@example.org\nSubject: pics\nContent-Type: text/html\n\n" + html);
        ShownViewer shown;
        QSignalSpy found(shown.view(), &Prismar::WebEngineView::mailTrackingFound);
        QVERIFY(shown.show(msg));
        // The one picture reaching the server proves that external content is really on; without
        // that, the absent tracker requests would say nothing.
        QTRY_COMPARE(server.requestedPaths(), QStringList({ QStringLiteral("/logo.png") }));
        QTRY_COMPARE(found.count(), 7);
        // The seven reports do not rule out a late request, so the server's list is checked once
        // more after a pause.
        QTest::qWait(300);
        QCOMPARE(server.requestedPaths(), QStringList({ QStringLiteral("/logo.png") }));
    }

    void remoteContentMenu()
    {
        RemoteContentMenu menu;
        menu.updateMenu();
        QCOMPARE(menu.actions(), QList<QAction *>({ menu.configureAction() }));
        QCOMPARE(menu.title(), QStringLiteral("Remote Content"));
        menu.appendUrl(QStringLiteral("http://a.example"));
        menu.appendUrl(QStringLiteral("http://b.example"));
        menu.appendUrl(QStringLiteral("http://a.example"));
        // The repeated address is not added a second time.
        QCOMPARE(menu.urls().size(), 2);
        QSignalSpy updates(&menu, &RemoteContentMenu::updateEmail);
        menu.updateMenu();
        // Two addresses, a separator, "Authorize all Urls", a separator and the configure action
        // make six, so index 3 is the entry for all of them.
        QCOMPARE(menu.actions().size(), 6);
        menu.actions().at(3)->trigger();
        // The signal comes once for each address authorized, not once for the whole action.
        QCOMPARE(updates.count(), 2);
        menu.updateMenu();
        QCOMPARE(menu.actions(), QList<QAction *>({ menu.configureAction() }));
        QCOMPARE(RemoteContentManager::self()->remoteContentInfo(),
            QList<RemoteContentInfo>({ rule(QStringLiteral("http://a.example"), Authorized),
                rule(QStringLiteral("http://b.example"), Authorized) }));
    }

    // The configure widget: adding refuses exact duplicates; an edit decides at once; Ok keeps
    // the table; Cancel puts the rules back as they were.
    void configureDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }

    void configureDialog()
    {
        QFETCH(bool, accept);
        const QList<RemoteContentInfo> before = { rule(QStringLiteral("a.example"), Blocked),
            rule(QStringLiteral("b.example"), Authorized) };
        RemoteContentManager::self()->setRemoteContentInfo(before);
        RemoteContentConfigureDialog dialog;
        auto *widget = dialog.findChild<RemoteContentConfigureWidget *>();
        QVERIFY(widget);
        QTreeWidget *tree = widget->treeWidget();
        QCOMPARE(tree->topLevelItemCount(), 2);

        // The address counts as a duplicate even though the new rule has another status.
        // "A.example" below differs in one capital and is accepted, since rules are told apart by
        // case.
        widget->addRule(rule(QStringLiteral("a.example"), Authorized));
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QCOMPARE(ZuvoMessageBox::Testing::questions().constFirst().text,
            QStringLiteral("An entry already defines this url. Please modify it."));
        widget->addRule(rule(QStringLiteral("A.example"), Authorized));
        QCOMPARE(tree->topLevelItemCount(), 3);

        // The exact match respects case, so this finds "a.example" and not the "A.example" added
        // just before.
        auto *item = static_cast<RemoteContentWidgetItem *>(
            tree->findItems(QStringLiteral("a.example"), Qt::MatchExactly).constFirst());
        // The edit is in force before the dialog is closed, unlike the added and the deleted
        // entries, which count from Ok on. Cancel therefore has something to undo.
        widget->modifyRule(item, rule(QStringLiteral("a.example"), Authorized));
        bool contains = false;
        QVERIFY(RemoteContentManager::self()->isAuthorized(
            QUrl(QStringLiteral("http://a.example")), contains));
        // Deleting an item takes it out of its tree, as the dialog's own removal would leave it.
        delete tree->findItems(QStringLiteral("b.example"), Qt::MatchExactly).constFirst();

        auto *box = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        if (accept) {
            QCOMPARE(RemoteContentManager::self()->remoteContentInfo(),
                QList<RemoteContentInfo>({ rule(QStringLiteral("A.example"), Authorized),
                    rule(QStringLiteral("a.example"), Authorized) }));
        } else {
            QCOMPARE(RemoteContentManager::self()->remoteContentInfo(), before);
        }
    }

    void ruleEditor()
    {
        RemoteContentDialog dialog;
        QPushButton *ok = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                              ->button(QDialogButtonBox::Ok);
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("mLineEdit"));
        QVERIFY(!ok->isEnabled());
        // Blanks alone count as no address. Around a real address they do not disable Ok, and
        // info() returns the text with them, untrimmed.
        edit->setText(QStringLiteral("   "));
        QVERIFY(!ok->isEnabled());
        edit->setText(QStringLiteral(" pics.example "));
        QVERIFY(ok->isEnabled());
        // The status was not touched, so this also shows that a new rule starts as Authorized.
        QCOMPARE(dialog.info(), rule(QStringLiteral(" pics.example "), Authorized));
        dialog.setInfo(rule(QStringLiteral("x.example"), Blocked));
        QCOMPARE(dialog.info(), rule(QStringLiteral("x.example"), Blocked));
        // Unknown has no entry: the status stays.
        dialog.setInfo(
            rule(QStringLiteral("x.example"), RemoteContentInfo::RemoteContentInfoStatus::Unknown));
        QCOMPARE(dialog.info().status(), Blocked);
    }

    // "cid" images of a related part are redirected to the part; unknown ids fail.
    void cidImages()
    {
        ShownViewer shown;
        QVERIFY(shown.show(ViewerTestUtil::message(QStringLiteral("related-cid.eml"))));
        // The probe tells four cases apart: -2 for no such element, -1 while the picture is
        // loading, 0 for one that failed, and its width once it has loaded. A failed picture is
        // complete too, but has no width.
        const QString probe = QStringLiteral("(function(){var i=document.getElementById(\"%1\");"
                                             "return i?(i.complete?i.naturalWidth:-1):-2;})()");
        QTRY_COMPARE_WITH_TIMEOUT(
            runInPage<int>(shown.view(), probe.arg(QStringLiteral("known"))), 6, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(
            runInPage<int>(shown.view(), probe.arg(QStringLiteral("unknown"))), 0, 10000);
        // Copying the location of the picture gives the part's file.
        QVariantMap hit;
        hit.insert(QStringLiteral("imageUrl"), QStringLiteral("cid:dot@example.org"));
        shown.d->mLinks->slotUrlPopup(Prismar::WebHitTestResult(QPoint(1, 1), QUrl(), hit));
        // The "cid" address means nothing outside the message, so the controller turns it into the
        // address of the part's file when the menu is asked for.
        QCOMPARE(shown.d->mLinks->imageUrl().scheme(), QStringLiteral("file"));
        shown.d->mLinks->slotCopyImageLocation();
        QCOMPARE(QApplication::clipboard()->text(), shown.d->mLinks->imageUrl().url());
    }

    void cidImagesShareOneFolder()
    {
        // The picture of the related fixture, under many content ids.
        const QByteArray fixture = ViewerTestUtil::fixture(QStringLiteral("related-cid.eml"));
        // Cuts the encoded picture out of the fixture: it starts after the blank line that ends
        // the part's headers and stops before the closing boundary. With the blank line at 500 and
        // the boundary at 900, that is 398 bytes from position 502. The last line break stays in,
        // so the next boundary starts on a line of its own.
        const qsizetype bodyStart = fixture.indexOf("\n\n", fixture.indexOf("Content-ID: <dot@"));
        const QByteArray picture
            = fixture.mid(bodyStart + 2, fixture.indexOf("--rel--") - bodyStart - 2);
        // Stops the test early if the fixture's layout changes and the cut lands elsewhere.
        QVERIFY(picture.startsWith("iVBOR"));
        constexpr int pictures = 120;
        QByteArray html = "<html><body>";
        QByteArray parts;
        for (int i = 0; i < pictures; ++i) {
            html += "<img src=\"cid:p" + QByteArray::number(i) + "@example.org\">";
            parts += "--rel\nContent-Type: image/png; name=\"p" + QByteArray::number(i)
                + ".png\"\nContent-Transfer-Encoding: base64\nContent-ID: <p"
                + QByteArray::number(i) + "@example.org>\nContent-Disposition: inline\n\n"
                + picture;
        }
        html += "</body></html>";
        const QByteArray mail
            = "From: grace@example.org\nTo: alan@example.net\nSubject: Many\n"
              "MIME-Version: 1.0\nContent-Type: multipart/related; boundary=\"rel\"\n\n"
              "--rel\nContent-Type: text/html; charset=utf-8\n\n"
            + html + "\n" + parts + "--rel--\n";

        // Lists the viewer's folders in the temporary folder by name. Folders of other running
        // programs may be there too, so the test works with the difference to an earlier list.
        const auto folders = [] {
            const QStringList names = QDir(QDir::tempPath())
                                          .entryList({ QStringLiteral("pelorin_vistrel_*") },
                                              QDir::Dirs | QDir::NoDotAndDotDot);
            return QSet<QString>(names.cbegin(), names.cend());
        };
        // Held by pointer, because the last part of the test has to destroy the viewer and look at
        // the disk afterwards.
        auto shown = std::make_unique<ShownViewer>();
        const QSet<QString> before = folders();
        QVERIFY(shown->show(ViewerTestUtil::parsed(mail)));
        // Counts the pictures that have loaded with the fixture's width of 6, so one that failed
        // or is still loading keeps the count below 120.
        QTRY_COMPARE_WITH_TIMEOUT(
            runInPage<int>(shown->view(),
                QStringLiteral("Array.from(document.images).filter(function(i)"
                               "{return i.complete&&i.naturalWidth==6;}).length")),
            pictures, 20000);

        // Every picture's file lies in the one private folder of this message.
        const QSet<QString> added = folders() - before;
        QCOMPARE(added.size(), 1);
        const QString messageDir = QDir::tempPath() + QLatin1Char('/') + *added.cbegin();
        // The folder holds parts of a private message, so no bit for the group or for others may
        // be set.
        QCOMPARE(QFileInfo(messageDir).permissions()
                & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                    | QFile::WriteOther | QFile::ExeOther),
            QFileDevice::Permissions());
        // The pictures lie in subfolders, at least one for each of them, while the message as a
        // whole has a single folder to remove.
        QVERIFY(QDir(messageDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() >= pictures);
        QVariantMap hit;
        hit.insert(QStringLiteral("imageUrl"), QStringLiteral("cid:p7@example.org"));
        shown->d->mLinks->slotUrlPopup(Prismar::WebHitTestResult(QPoint(1, 1), QUrl(), hit));
        const QString copied = shown->d->mLinks->imageUrl().toLocalFile();
        QVERIFY2(copied.startsWith(messageDir + QLatin1Char('/')), qPrintable(copied));
        QVERIFY(QFileInfo(copied).isFile());

        // The next message takes the folder with it once the old page's files may go.
        QVERIFY(shown->show(ViewerTestUtil::message(QStringLiteral("related-cid.eml"))));
        // The old folder stays while the old page may still read from it, so its removal is waited
        // for and not expected at once.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(messageDir), 20000);
        const QSet<QString> current = folders() - before;
        // The one folder left belongs to the new message, which has a picture of its own.
        QCOMPARE(current.size(), 1);
        // So does the viewer when it goes.
        shown.reset();
        // Objects deleted through the event loop get their turn here, before the folders are
        // counted for the last time.
        QCoreApplication::processEvents();
        QCOMPARE(folders() - before, QSet<QString>());
    }

private:
    SafeBrowsingFakeService mSafeBrowsing;
    bool mSafeBrowsingStarted = false;
};

// Written out instead of using QTEST_MAIN because two steps have to come before the application
// object: the test environment, which the first look at paths and settings already depends on, and
// the scheme for embedded parts.
int main(int argc, char *argv[])
{
    ZuvoTest::initTestEnvironment();
    // The host registers the scheme of embedded parts before the engine starts.
    MailWebEngineView::initializeCustomScheme();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    ViewerLinksTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_viewerlinks.moc"
