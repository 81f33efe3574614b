// Request interception: the dispatcher's order, the tracker table, the external-content gates and
// the local-file rule, as tables and on real pages served from a loopback server.
#include "loopbackhttpserver.h"
#include "testsupport/testenvironment.h"
#include "webenginetestutil.h"

#include "prismar/blockexternalresourcesurlinterceptor.h"
#include "prismar/blocktrackingurlinterceptor.h"
#include "prismar/interceptormanager.h"
#include "prismar/loadexternalreferencesurlinterceptor.h"
#include "prismar/localfileaccess.h"
#include "prismar/submittedformwarningwidget.h"
#include "prismar/trackingwarningwidget.h"
#include "prismar/webenginepage.h"
#include "prismar/webengineview.h"
#include "prismar/webhittestresult.h"

#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>

#include <memory>

using RequestInfo = QWebEngineUrlRequestInfo;

namespace
{
using WebEngineTestUtil::loadHtml;
using WebEngineTestUtil::runScript;

// Records what it is asked and blocks paths that contain its word.
class RecordingInterceptor : public Prismar::NetworkPluginUrlInterceptorInterface
{
public:
    // The word is matched anywhere in the request path, so "first" blocks /first.png and lets
    // /plain.png and /second.png pass. An empty word would match each http path.
    explicit RecordingInterceptor(const QString &blockWord, QObject *parent = nullptr)
        : Prismar::NetworkPluginUrlInterceptorInterface(parent)
        , mBlockWord(blockWord)
    { }
    // Returns true to block and false to let the request go on to the next interceptor. Only plain
    // http can be blocked: the path of a data: URL is its whole content, so a page handed over in
    // that form could otherwise match the word by its own markup.
    bool interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // Noted before the verdict, so blocked requests are in the list as well; dispatchOrder()
        // counts on finding /first.png here although this interceptor stops it. Only the path is
        // kept, without host or query.
        mSeen.append(info.requestUrl().path());
        return info.requestUrl().scheme() == QLatin1String("http")
            && info.requestUrl().path().contains(mBlockWord);
    }
    QList<QAction *> interceptorUrlActions(const Prismar::WebHitTestResult &) const override
    {
        // Deliberately not empty: dispatchOrder() expects an empty list from the manager, which
        // proves something only if the added interceptors do have an action to offer.
        return { mAction };
    }
    QString mBlockWord;
    QStringList mSeen;
    // Child of the interceptor and so deleted with it; callers of interceptorUrlActions() get a
    // pointer they do not own.
    QAction *mAction = new QAction(this);
};

// The viewer's remote-content rules, reduced to a list of authorised and of blocked hosts.
class RulesGate : public Prismar::LoadExternalReferencesUrlInterceptor
{
public:
    using Prismar::LoadExternalReferencesUrlInterceptor::LoadExternalReferencesUrlInterceptor;
    // The result runs against the name: true means the path is not in the list. The gate test
    // relies on that sense: with external content off, /ok.png is listed, gives false here and is
    // let through, while /ruled.png is not listed, gives true and is blocked.
    bool urlIsAuthorized(const QUrl &url) override { return !mAuthorized.contains(url.path()); }
    // Here true does mean that the path is listed. The "on: blocked remote image" row expects such
    // a path to be stopped even while external content is allowed.
    bool urlIsBlocked(const QUrl &url) override { return mBlocked.contains(url.path()); }
    // Both lists hold paths as QUrl::path() gives them, with the leading slash and without host or
    // query, so the same entry fits whatever port the loopback server has.
    QStringList mAuthorized;
    QStringList mBlocked;
};

// The viewer's page lets its local document reach remote and local content; the gates decide.
Prismar::WebEnginePage *viewerPage(QObject *parent)
{
    // The parent owns the page. The settings are changed before anything is loaded; if the engine
    // itself refused remote or file content, a test that finds a request missing would pass
    // without any interceptor having done its work.
    auto page = new Prismar::WebEnginePage(parent);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    return page;
}

// Writes a real image of 3 by 3 pixels. The size matters: gatesOnAPage() reads naturalWidth and
// takes 3 as "was loaded" and 0 as "was refused".
void writePng(const QString &path)
{
    // QImage leaves its pixels uninitialised after this constructor, so they are filled before
    // saving.
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(path, "PNG");
}
}

// Table tests come as pairs: Qt Test calls the function ending in _data first and then runs its
// partner once for each row. Rules are checked on single interceptors first, and then the
// manager's chain is checked on loaded pages. The list of allowed folders sits behind static
// functions, so what one test allows is still there for the tests after it.
class InterceptionTest : public QObject
{
    Q_OBJECT
private:
    // Shared by the page tests. Each clears it before a load, so that requestedPaths() afterwards
    // speaks of that load alone.
    LoopbackHttpServer mServer;
    // The folder whose files may be shown. It must live as long as the tests run, since it is
    // registered once and used by nearly all the local-file checks.
    QTemporaryDir mAllowedDir;
    // Never registered as allowed. Its file exists and is a valid image, so a refusal cannot be
    // put down to a missing or broken file.
    QTemporaryDir mOtherDir;

private Q_SLOTS:
    // Qt Test runs this once, before any table is built. The tables use paths made here, and a
    // failed check here keeps the other tests from running.
    void initTestCase()
    {
        QVERIFY(mServer.start());
        QVERIFY(mAllowedDir.isValid());
        QVERIFY(mOtherDir.isValid());
        // Registered before any other folder: iconFoldersOnlyByHandedOutFile() expects to find
        // this one first in allowedDirectories().
        Prismar::LocalFileAccess::addAllowedDirectory(mAllowedDir.path());
        writePng(mAllowedDir.filePath(QStringLiteral("inside.png")));
        writePng(mOtherDir.filePath(QStringLiteral("outside.png")));
        // Links right in an allowed folder: the one to a file elsewhere must not open it, the
        // one to the folder's own file names nothing else.
        QVERIFY(QFile::link(mOtherDir.filePath(QStringLiteral("outside.png")),
            mAllowedDir.filePath(QStringLiteral("link-out.png"))));
        // The link has an image's name but leads to a text file, so the rule must judge by where
        // the link ends and not by the name in the URL.
        QVERIFY(QFile::link(QStringLiteral("/etc/passwd"),
            mAllowedDir.filePath(QStringLiteral("link-passwd.png"))));
        QVERIFY(QFile::link(mAllowedDir.filePath(QStringLiteral("inside.png")),
            mAllowedDir.filePath(QStringLiteral("link-in.png"))));
        QVERIFY(QDir(mAllowedDir.path()).mkdir(QStringLiteral("sub")));
        writePng(mAllowedDir.filePath(QStringLiteral("sub/deeper.png")));
        // QSignalSpy keeps signal arguments as QVariants, which needs the type known to Qt's
        // meta-type system. trackers() and gatesOnAPage() take the entry out again with value<>().
        qRegisterMetaType<Prismar::BlockTrackingUrlInterceptor::TrackerBlackList>();
    }

    // Each row gives a URL and whether it may be read. The refused rows come close to an allowed
    // path by a link, a dot step, a common prefix or a host, so that a comparison of mere text
    // would get some of them wrong.
    void localFiles_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("allowed");
        const QString inside = mAllowedDir.filePath(QStringLiteral("inside.png"));
        const QString outside = mOtherDir.filePath(QStringLiteral("outside.png"));
        QTest::newRow("render file") << QUrl::fromLocalFile(inside) << true;
        QTest::newRow("render dir itself is no file below it")
            << QUrl::fromLocalFile(mAllowedDir.path()) << false;
        QTest::newRow("elsewhere") << QUrl::fromLocalFile(outside) << false;
        QTest::newRow("link in the render dir to a file elsewhere")
            << QUrl::fromLocalFile(mAllowedDir.filePath(QStringLiteral("link-out.png"))) << false;
        QTest::newRow("link in the render dir to a system file")
            << QUrl::fromLocalFile(mAllowedDir.filePath(QStringLiteral("link-passwd.png")))
            << false;
        QTest::newRow("link in the render dir to its own file")
            << QUrl::fromLocalFile(mAllowedDir.filePath(QStringLiteral("link-in.png"))) << true;
        QTest::newRow("below a folder of the render dir")
            << QUrl::fromLocalFile(mAllowedDir.filePath(QStringLiteral("sub/deeper.png"))) << true;
        // The step into "sub" and back out cancels, and "." adds nothing, so this is inside.png
        // again. Dot steps as such are no ground for refusal; what counts is the file they lead
        // to.
        QTest::newRow("render file, spelled with dot steps") << QUrl(
            QUrl::fromLocalFile(mAllowedDir.path()).toString()
            + QStringLiteral("/sub/.././inside.png")) << true;
        QTest::newRow("home") << QUrl::fromLocalFile(
            QDir::homePath() + QStringLiteral("/.ssh/id_rsa"))
                              << false;
        // Starts with the text of the allowed folder yet leaves it: from /tmp/abc, the two steps
        // up reach the root and the path ends at /etc/passwd. A check by prefix before resolving
        // the steps would let it through.
        QTest::newRow("climbing out") << QUrl(QUrl::fromLocalFile(mAllowedDir.path()).toString()
            + QStringLiteral("/../../etc/passwd"))
                                      << false;
        // For a folder /tmp/abc this is /tmp/abcx/a.png. It begins with the folder's name but lies
        // in a sibling, so the comparison has to include the separator after the name.
        QTest::newRow("prefix twin")
            << QUrl::fromLocalFile(mAllowedDir.path() + QStringLiteral("x/a.png")) << false;
        // The local path begins with a slash, so the text before it becomes the URL's host. The
        // path itself is the allowed one; the host alone must lead to the refusal.
        QTest::newRow("other host") << QUrl(QStringLiteral("file://fileserver") + inside) << false;
        // A file URL with any host names no local file, "localhost" with or without its dot too.
        QTest::newRow("other host, trailing dot")
            << QUrl(QStringLiteral("file://fileserver.") + inside) << false;
        QTest::newRow("localhost") << QUrl(QStringLiteral("file://localhost") + inside) << false;
        QTest::newRow("localhost, trailing dot")
            << QUrl(QStringLiteral("file://LocalHost.") + inside) << false;
        QTest::newRow("not a file") << QUrl(QStringLiteral("https://example.org/a.png")) << false;
    }
    void localFiles()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, allowed);
        QCOMPARE(Prismar::LocalFileAccess::isAllowed(url), allowed);
        // Both gates follow the same rule, whatever the resource.
        Prismar::LoadExternalReferencesUrlInterceptor gateA;
        // Both gates are used just as constructed: external content off in the first, blocking on
        // in the second.
        Prismar::BlockExternalResourcesUrlInterceptor gateB;
        // The https row is left out, as for remote URLs the gates follow their own rules and not
        // this one. The image type and link navigation are a telling choice: the resources gate
        // lets an https image by link pass, so a refusal here must come from the file rule. The
        // gates return "block", hence the negation.
        if (url.scheme() == QLatin1String("file")) {
            QCOMPARE(gateA.interceptRequest(url, RequestInfo::ResourceTypeImage), !allowed);
            QCOMPARE(gateB.interceptRequest(
                         url, RequestInfo::ResourceTypeImage, RequestInfo::NavigationTypeLink),
                !allowed);
        }
    }

    // The icon folders are open only as far as the viewer hands out their files: the very file
    // it put in its page, not its neighbours, a folder below or a listing of one.
    void iconFoldersOnlyByHandedOutFile()
    {
        // The folder is made below the user's own data location and added to the icon theme search
        // paths, so it is a real theme folder when the checks run.
        const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/icons");
        const QString folder = root + QStringLiteral("/hicolor/16x16/apps");
        QVERIFY(QDir().mkpath(folder));
        const QStringList searchPaths = QIcon::themeSearchPaths();
        QIcon::setThemeSearchPaths(searchPaths + QStringList { root });
        // A failed QVERIFY returns from the function at once. The guard puts the search paths back
        // on that way out too, so later tests do not inherit the extra folder.
        const auto restore
            = qScopeGuard([searchPaths]() { QIcon::setThemeSearchPaths(searchPaths); });
        const QString icon = folder + QStringLiteral("/handed-out.png");
        const QString other = folder + QStringLiteral("/planted.png");
        writePng(icon);
        // The neighbour really exists, so its refusal below shows that handing out one file does
        // not open the folder around it.
        writePng(other);
        // Being in a theme search path is not enough. This check has to come before
        // addAllowedFile(), since afterwards the same URL is accepted.
        QVERIFY(!Prismar::LocalFileAccess::isAllowed(QUrl::fromLocalFile(icon)));
        Prismar::LocalFileAccess::addAllowedFile(icon);
        QVERIFY(Prismar::LocalFileAccess::isAllowed(QUrl::fromLocalFile(icon)));
        // Only the very form the viewer writes, as for the render's own files.
        QVERIFY(
            !Prismar::LocalFileAccess::isAllowed(QUrl(QStringLiteral("file://localhost") + icon)));
        QVERIFY(!Prismar::LocalFileAccess::isAllowed(QUrl::fromLocalFile(other)));
        QVERIFY(!Prismar::LocalFileAccess::isAllowed(QUrl::fromLocalFile(folder)));
        // The same folder spelled with a closing slash; neither form may yield a listing of what
        // lies in it.
        QVERIFY(!Prismar::LocalFileAccess::isAllowed(QUrl::fromLocalFile(folder + u'/')));
        QVERIFY(!Prismar::LocalFileAccess::isAllowed(QUrl::fromLocalFile(root)));
        // A folder is never a file the viewer hands out.
        Prismar::LocalFileAccess::addAllowedFile(folder);
        QVERIFY(!Prismar::LocalFileAccess::isAllowed(QUrl::fromLocalFile(folder)));

        // The list holds canonical paths, so the expected value is made canonical too; the
        // temporary location may itself be reached through a link.
        const QStringList dirs = Prismar::LocalFileAccess::allowedDirectories();
        QCOMPARE(dirs.constFirst(), QFileInfo(mAllowedDir.path()).canonicalFilePath());
        for (const QString &dir : dirs) {
            // Icon search paths can name Qt resources such as ":/icons", which are no folders on
            // disk and have no place in this list.
            QVERIFY(!dir.startsWith(QLatin1Char(':')));
            // Each file lies below the root folder, so with "/" in the list nothing would be
            // refused.
            QVERIFY(dir != QLatin1String("/"));
            // Checked in both directions: an entry above the icon root would open the icons along
            // with the rest, and an entry below it would open a part of them. For a root of
            // /home/u/share/icons, /home/u/share fails the first half and
            // /home/u/share/icons/hicolor the second.
            QVERIFY2(!root.startsWith(dir) && !dir.startsWith(root), qPrintable(dir));
        }
    }

    // A folder allowed for one message and removed with it is no longer allowed, even when a
    // folder of the same name is made again.
    void removedDirectoriesAreForgotten()
    {
        auto dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        const QString path = dir->path();
        // Taken while the folder exists, because canonicalFilePath() gives an empty string for a
        // path that is missing.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        const QUrl file = QUrl::fromLocalFile(path + QStringLiteral("/a.png"));
        // The folder is allowed before its image is written: files that appear later count as
        // well.
        Prismar::LocalFileAccess::addAllowedDirectory(path);
        writePng(path + QStringLiteral("/a.png"));
        QVERIFY(Prismar::LocalFileAccess::isAllowed(file));
        QVERIFY(Prismar::LocalFileAccess::allowedDirectories().contains(canonical));

        QVERIFY(dir->remove());
        // Asked while the folder is gone and before it is made again. isAllowed() is not called in
        // between, so the order covers a folder that vanishes and returns with just this one look
        // at the list.
        QVERIFY(!Prismar::LocalFileAccess::allowedDirectories().contains(canonical));
        QVERIFY(QDir().mkpath(path));
        writePng(path + QStringLiteral("/a.png"));
        // The file is there again under the very same path, so only the forgotten permission can
        // explain the refusal.
        QVERIFY(!Prismar::LocalFileAccess::isAllowed(file));
        QVERIFY(QDir(path).removeRecursively());
        // What was allowed before stays allowed.
        QVERIFY(Prismar::LocalFileAccess::isAllowed(
            QUrl::fromLocalFile(mAllowedDir.filePath(QStringLiteral("inside.png")))));
    }

    // Resource and navigation are plain integers, cast back to the Qt enums in the test; that lets
    // a loop run over many types. The row names tell what the numbers mean, for instance
    // navigation 1 for typed, 2 for a form, 3 for back/forward and 4 for reload. formSignal says
    // whether formSubmittedForbidden must be emitted.
    void externalResourcesGate_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<int>("resource");
        QTest::addColumn<int>("navigation");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<bool>("formSignal");
        const QUrl https(QStringLiteral("https://example.org/x"));
        const QUrl qrc(QStringLiteral("qrc:/x.js"));
        const QUrl data(QStringLiteral("data:text/plain,x"));
        const QUrl cid(QStringLiteral("cid:part1@example.org"));
        const QUrl file = QUrl::fromLocalFile(mAllowedDir.filePath(QStringLiteral("inside.png")));
        const int link = RequestInfo::NavigationTypeLink;
        // Of the https main-frame rows only the one by link passes. The five after it, up to the
        // redirect, change the way of navigation and are all blocked.
        QTest::newRow("https main frame by link") << https << 0 << link << false << false;
        QTest::newRow("https main frame typed") << https << 0 << 1 << true << false;
        // The one row that expects the signal. It takes both a main frame and a form navigation:
        // "script with form navigation" is blocked too, but silently.
        QTest::newRow("https main frame form") << https << 0 << 2 << true << true;
        QTest::newRow("https back/forward") << https << 0 << 3 << true << false;
        QTest::newRow("https reload") << https << 0 << 4 << true << false;
        QTest::newRow("https other") << https << 1 << 5 << true << false;
        QTest::newRow("https redirect") << https << 4 << 6 << true << false;
        // Same URL and resource type as the redirect row above, which is blocked; here the
        // navigation alone turns the verdict.
        QTest::newRow("https image by link") << https << 4 << link << false << false;
        QTest::newRow("https stylesheet by link") << https << 2 << link << false << false;
        QTest::newRow("https script") << https << 3 << link << true << false;
        QTest::newRow("script with form navigation") << https << 3 << 2 << true << false;
        // Twelve rows, types 6 to 17. Each is blocked even with the link navigation that lets
        // images and style sheets through.
        for (int type = 6; type <= 17; ++type) {
            QTest::addRow("https resource %d", type) << https << type << link << true << false;
        }
        QTest::newRow("https unknown") << https << 255 << link << true << false;
        QTest::newRow("qrc script") << qrc << 3 << link << true << false;
        QTest::newRow("cid image") << cid << 4 << link << false << false;
        // A cid: URL gets no general pass. As an image it is let through, but with this resource
        // type it is blocked like a remote one.
        QTest::newRow("cid xhr") << cid << 13 << link << true << false;
        // This and the next row combine a script with typed navigation, either of which blocks an
        // https URL. They pass because data: URLs and files in an allowed folder are accepted
        // whatever the type.
        QTest::newRow("data script") << data << 3 << 1 << false << false;
        QTest::newRow("render file script") << file << 3 << 1 << false << false;
    }
    void externalResourcesGate()
    {
        QFETCH(QUrl, url);
        QFETCH(int, resource);
        QFETCH(int, navigation);
        QFETCH(bool, blocked);
        QFETCH(bool, formSignal);
        Prismar::BlockExternalResourcesUrlInterceptor gate;
        // Connected before the request is made; a spy made afterwards would miss the signal.
        QSignalSpy spy(
            &gate, &Prismar::BlockExternalResourcesUrlInterceptor::formSubmittedForbidden);
        QCOMPARE(gate.interceptRequest(url, RequestInfo::ResourceType(resource),
                     RequestInfo::NavigationType(navigation)),
            blocked);
        QCOMPARE(spy.count(), formSignal ? 1 : 0);

        // Switched off, the gate lets each row through and stays silent. The spy goes on counting,
        // so an unchanged number proves that the second call emitted nothing: the form row stays
        // at 1 and does not go to 2.
        gate.setEnabled(false);
        QVERIFY(!gate.interceptRequest(
            url, RequestInfo::ResourceType(resource), RequestInfo::NavigationType(navigation)));
        QCOMPARE(spy.count(), formSignal ? 1 : 0);
    }

    // Each row has two verdicts for the same request: baseBlocks for the plain gate, and
    // rulesBlock for RulesGate with its two lists. Where they differ, the overridden functions
    // made the difference.
    void externalReferencesGate_data()
    {
        QTest::addColumn<bool>("allowExternal");
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<int>("resource");
        QTest::addColumn<bool>("baseBlocks");
        QTest::addColumn<bool>("rulesBlock");
        const QUrl remote(QStringLiteral("https://example.org/ok.png"));
        const QUrl ruled(QStringLiteral("https://example.org/ruled.png"));
        const QUrl cid(QStringLiteral("cid:part1@example.org"));
        const QUrl qrc(QStringLiteral("qrc:/style.css"));
        const QUrl data(QStringLiteral("data:image/png;base64,AAAA"));
        const int image = RequestInfo::ResourceTypeImage;
        // The rules authorise ok.png and block ruled.png.
        QTest::newRow("off: remote image") << false << remote << image << true << false;
        QTest::newRow("off: unknown remote image") << false << ruled << image << true << true;
        // Uses the authorised path on purpose and is still blocked by the rules: an authorisation
        // counts for images, not for style sheets or, in the next row, fonts.
        QTest::newRow("off: stylesheet") << false << remote << 2 << true << true;
        QTest::newRow("off: font") << false << remote << 5 << true << true;
        // Passes here because scripts are the business of BlockExternalResourcesUrlInterceptor,
        // whose table blocks an https script. Remote content is fully covered only when both gates
        // are installed.
        QTest::newRow("off: script left to the other gate")
            << false << remote << 3 << false << false;
        QTest::newRow("off: sub frame") << false << remote << 1 << false << false;
        QTest::newRow("off: cid image") << false << cid << image << false << false;
        QTest::newRow("off: qrc stylesheet") << false << qrc << 2 << false << false;
        QTest::newRow("off: data image") << false << data << image << false << false;
        QTest::newRow("on: remote image") << true << remote << image << false << false;
        // Allowing external content opens the plain gate, but the list of blocked paths still
        // holds.
        QTest::newRow("on: blocked remote image") << true << ruled << image << false << true;
        QTest::newRow("on: stylesheet") << true << remote << 2 << false << false;
        QTest::newRow("on: font") << true << remote << 5 << false << false;
        QTest::newRow("on: cid image") << true << cid << image << false << false;
    }
    void externalReferencesGate()
    {
        QFETCH(bool, allowExternal);
        QFETCH(QUrl, url);
        QFETCH(int, resource);
        QFETCH(bool, baseBlocks);
        QFETCH(bool, rulesBlock);
        Prismar::LoadExternalReferencesUrlInterceptor base;
        // A new gate starts with external content off, the stricter state; gatesOnAPage() relies
        // on this for its first load.
        QVERIFY(!base.allowExternalContent());
        base.setAllowExternalContent(allowExternal);
        QCOMPARE(base.interceptRequest(url, RequestInfo::ResourceType(resource)), baseBlocks);

        RulesGate rules;
        rules.setAllowExternalContent(allowExternal);
        rules.mAuthorized = { QStringLiteral("/ok.png") };
        rules.mBlocked = { QStringLiteral("/ruled.png") };
        QCOMPARE(rules.interceptRequest(url, RequestInfo::ResourceType(resource)), rulesBlock);
    }

    // The order of the table is part of its behaviour, because the earliest matching row names the
    // tracker. A row added, removed or moved changes the size or the positions pinned here, and
    // these must then be updated knowingly.
    void trackerTable()
    {
        Prismar::BlockTrackingUrlInterceptor interceptor;
        const QList<Prismar::BlockTrackingUrlInterceptor::TrackerBlackList> rows
            = interceptor.trackerBlackList();
        QCOMPARE(rows.size(), 63);
        QCOMPARE(rows.at(0).mCompanyName, QStringLiteral("ActiveCampaign"));
        QCOMPARE(rows.at(25).mCompanyName, QStringLiteral("MailChimp"));
        QCOMPARE(rows.at(26).mCompanyName, QStringLiteral("Mailgun"));
        QCOMPARE(rows.at(48).mCompanyName, QStringLiteral("Segment"));
        QCOMPARE(rows.at(62).mCompanyName, QStringLiteral("Yesware"));
        QCOMPARE(rows.at(40).mCompanyUrl, rows.at(44).mCompanyUrl); // RelateIQ, Salesforce
        QCOMPARE(rows.at(31).mCompanyUrl, rows.at(58).mCompanyUrl); // Marketo, ToutApp
        for (const auto &row : rows) {
            // An invalid QRegularExpression matches nothing, so a mistyped pattern would merely
            // stop finding its tracker without any other sign.
            QVERIFY2(row.mPattern.isValid(), qPrintable(row.mCompanyName));
            // An exact comparison: case-insensitive and no further option. The upper-case rows in
            // trackers_data() need it, as their paths are in capitals too.
            QVERIFY(row.mPattern.patternOptions() == QRegularExpression::CaseInsensitiveOption);
            QVERIFY(!row.mCompanyUrl.isEmpty());
        }
    }

    // Each row gives an address and the company that must be reported; a null QString means that
    // the address is no tracker and must pass.
    void trackers_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("company");
        QTest::newRow("mailchimp") << "https://acme.us1.list-manage.com/track/open.php?u=1&id=2"
                                   << "MailChimp";
        QTest::newRow("mailchimp upper case")
            << "HTTPS://ACME.US1.LIST-MANAGE.COM/TRACK/OPEN.PHP?U=1"
            << "MailChimp";
        QTest::newRow("mailgun") << "http://email.mg.example.com/o/eJwFwMEKgCAM"
                                 << "Mailgun";
        // The path is the same as in the row before, and that row's company stands earlier in the
        // table, at 26 against 48. Its pattern must therefore leave this host out, or it would
        // win.
        QTest::newRow("segment, not mailgun") << "https://api.segment.io/o/eJwFwMEKgCAM"
                                              << "Segment";
        QTest::newRow("sendgrid") << "https://u123.ct.sendgrid.net/wf/open?upn=abc"
                                  << "SendGrid";
        QTest::newRow("hubspot") << "https://t.sidekickopen06.com/e1t/o/5/abc"
                                 << "HubSpot";
        QTest::newRow("postmark") << "https://ea.pstmrk.it/open?m=abc"
                                  << "Postmark";
        QTest::newRow("own domain name") << "https://mailtrack.io/trace/mail/abc.png"
                                         << "Mailtrack.io";
        QTest::newRow("yesware") << "https://t.yesware.com/t/abc/open.gif"
                                 << "Yesware";
        // The query carries a piece that fits a second company's pattern. Only the earlier row may
        // be reported, and trackers() checks that there is just one signal.
        QTest::newRow("two rows, earlier wins")
            << "https://x.list-manage.com/track/open.php?next=/wf/open?upn=1"
            << "MailChimp";
        // The tracker's address stands inside the content of a data: URL, which has no host to
        // look at, so the match has to cover the whole text.
        QTest::newRow("data url is checked")
            << "data:text/html,https://x.list-manage.com/track/open.php"
            << "MailChimp";
        // DNS takes "host." for "host"; the table must too.
        QTest::newRow("mailchimp, host with a trailing dot")
            << "http://acme.us1.list-manage.com./track/open.php"
            << "MailChimp";
        QTest::newRow("mailchimp, trailing dot, capitals")
            << "http://ACME.us1.List-Manage.COM./track/open.php?u=1"
            << "MailChimp";
        QTest::newRow("yesware, trailing dot and port")
            << "https://t.yesware.com.:443/t/abc/open.gif"
            << "Yesware";
        // Other spellings of the same address that a server reads the same way.
        QTest::newRow("mailchimp, doubled slash")
            << "http://acme.us1.list-manage.com/track//open.php?u=1"
            << "MailChimp";
        QTest::newRow("mailchimp, leading doubled slash")
            << "http://acme.us1.list-manage.com//track/open.php"
            << "MailChimp";
        // "./" adds nothing and "x/../" cancels out, which leaves /track/open.php.
        QTest::newRow("mailchimp, dot segments")
            << "http://acme.us1.list-manage.com/track/./x/../open.php"
            << "MailChimp";
        // %61 is "a" and %2E is ".", so the path reads /track/open.php once decoded.
        QTest::newRow("mailchimp, escaped letters")
            << "http://acme.us1.list-manage.com/tr%61ck/open%2Ephp?u=1"
            << "MailChimp";
        QTest::newRow("mailchimp, default port")
            << "http://acme.us1.list-manage.com:80/track/open.php"
            << "MailChimp";
        // %75 is "u", which makes the parameter's name "upn".
        QTest::newRow("sendgrid, escaped query") << "https://u1.ct.sendgrid.net/wf/open?%75pn=abc"
                                                 << "SendGrid";
        QTest::newRow("mailchimp, escaped slash")
            << "http://acme.us1.list-manage.com/track%2Fopen.php"
            << "MailChimp";
        QTest::newRow("mailchimp, escaped slash in small letters")
            << "http://acme.us1.list-manage.com/track%2fopen.php?u=1"
            << "MailChimp";
        // "host.." leaves QUrl without a host; the host is still the tracker's.
        QTest::newRow("mailchimp, two trailing dots")
            << "http://acme.us1.list-manage.com../track/open.php?u=1"
            << "MailChimp";
        // The host has a user name before it and a port behind it, so it must be picked out from
        // between the two even when QUrl offers none.
        QTest::newRow("mailchimp, two trailing dots, user and port")
            << "https://me@ACME.us1.list-manage.com..:8080/track/open.php"
            << "MailChimp";
        QTest::newRow("mailchimp, other port")
            << "http://acme.us1.list-manage.com:8080/track/open.php?u=1"
            << "MailChimp";
        QTest::newRow("sendgrid, not the first parameter")
            << "https://u1.ct.sendgrid.net/wf/open?x=1&upn=abc"
            << "SendGrid";
        QTest::newRow("phplist, parameters swapped")
            << "https://lists.example.org/ut.php?m=7&x=1&u=abc"
            << "phpList";
        QTest::newRow("marketo, parameters swapped") << "https://go.example.org/trk?mid=1&t=123"
                                                     << "Marketo";
        // "xupn" ends in the wanted name but is another parameter. Accepting the name at any
        // position must not turn into accepting it as the tail of a longer one.
        QTest::newRow("sendgrid, lookalike parameter")
            << "https://u1.ct.sendgrid.net/wf/open?xupn=abc" << QString();
        // This and the next row make sure that odd dots after the host are no reason to block by
        // themselves.
        QTest::newRow("plain image, two trailing dots")
            << "https://example.org../logo.png" << QString();
        QTest::newRow("plain image, trailing dot") << "https://example.org./logo.png" << QString();
        QTest::newRow("plain image") << "https://example.org/logo.png" << QString();
        QTest::newRow("lookalike") << "https://example.org/track/open.html" << QString();
    }
    void trackers()
    {
        QFETCH(QString, url);
        QFETCH(QString, company);
        Prismar::BlockTrackingUrlInterceptor interceptor;
        QSignalSpy spy(&interceptor, &Prismar::BlockTrackingUrlInterceptor::trackingFound);
        // Tracker blocking is off until it is switched on. While it is off, even a tracker's
        // address passes and nothing is reported.
        QVERIFY(!interceptor.enabledMailTrackingInterceptor());
        QVERIFY(!interceptor.interceptRequest(QUrl(url)));
        QCOMPARE(spy.count(), 0);

        interceptor.setEnabledMailTrackingInterceptor(true);
        QCOMPARE(interceptor.interceptRequest(QUrl(url)), !company.isEmpty());
        // One signal for each blocked request, never one for each row that matches, and none for a
        // request that passes.
        QCOMPARE(spy.count(), company.isEmpty() ? 0 : 1);
        if (!company.isEmpty()) {
            QCOMPARE(spy.at(0)
                         .at(0)
                         .value<Prismar::BlockTrackingUrlInterceptor::TrackerBlackList>()
                         .mCompanyName,
                company);
        }
    }

    void trackingWarning()
    {
        Prismar::TrackingWarningWidget bar;
        QVERIFY(!bar.isVisible());
        QCOMPARE(bar.messageType(), ZuvoMessageWidget::Warning);
        QVERIFY(bar.text().contains(QLatin1String("<a href=\"mailtrackingdetails\">")));
        // The third argument is the pattern. The bar shows only the company's name and URL, so any
        // text will do here.
        const Prismar::BlockTrackingUrlInterceptor::TrackerBlackList chimp(
            QStringLiteral("MailChimp"), QStringLiteral("https://mailchimp.com"),
            QStringLiteral("x"));
        const Prismar::BlockTrackingUrlInterceptor::TrackerBlackList drip(
            QStringLiteral("Drip"), QStringLiteral("https://www.drip.com"), QStringLiteral("y"));
        // The first tracker is what makes the bar appear; nothing in the test calls show().
        bar.addTracker(chimp);
        QVERIFY(bar.isVisible());
        bar.addTracker(drip);
        bar.addTracker(chimp);
        bar.addTracker(chimp);
        // The first company was added once before and twice after the other, which makes 3 against
        // 1. The list is sorted by company and not by arrival, and the word is plural only above
        // one.
        QCOMPARE(bar.detailsHtml(),
            QStringLiteral(
                "<b>Details:</b><ul><li>1 tracker from the company Drip (https://www.drip.com)"
                "<li>3 trackers from the company MailChimp (https://mailchimp.com)</ul>"));

        // Links are told apart by their href, and an unknown one must not open anything.
        Q_EMIT bar.linkActivated(QStringLiteral("somewhereelse"));
        QVERIFY(bar.findChildren<QDialog *>().isEmpty());
        Q_EMIT bar.linkActivated(QStringLiteral("mailtrackingdetails"));
        // Activated a second time, the link must reuse the dialog that is already open;
        // findChildren() below finds one and not two.
        Q_EMIT bar.linkActivated(QStringLiteral("mailtrackingdetails"));
        const QList<QDialog *> dialogs = bar.findChildren<QDialog *>();
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(dialogs.constFirst()->isVisible());
        QVERIFY(!dialogs.constFirst()->isModal());
        dialogs.constFirst()->reject();

        bar.hideAndClear();
        QVERIFY(!bar.isVisible());
        // Shows that the old counts are gone: this company stands at 1 again, not 2, and the other
        // is no longer listed.
        bar.addTracker(drip);
        QVERIFY(bar.isVisible());
        QCOMPARE(bar.detailsHtml(),
            QStringLiteral("<b>Details:</b><ul><li>1 tracker from the company Drip "
                           "(https://www.drip.com)</ul>"));
    }

    void submittedFormWarning()
    {
        Prismar::SubmittedFormWarningWidget bar;
        QVERIFY(!bar.isVisible());
        QCOMPARE(bar.text(),
            QStringLiteral("Submit form is not allowed in mailer. Please open url in a browser."));
        bar.showWarning();
        QVERIFY(bar.isVisible());
    }

    void dispatchOrder()
    {
        Prismar::WebEngineView view;
        auto page = viewerPage(&view);
        view.setPage(page);
        ZuvoActionCollection ac;
        Prismar::InterceptorManager manager(&view, &ac);
        RecordingInterceptor first(QStringLiteral("first"));
        RecordingInterceptor second(QStringLiteral("second"));
        manager.addInterceptor(&first);
        manager.addInterceptor(&second);
        // Added a second time on purpose. Were it kept twice, it would be asked twice for each
        // request, and the counts of 1 below would fail.
        manager.addInterceptor(&first);
        mServer.clear();

        const QString html = QStringLiteral("<img src=\"%1\"><img src=\"%2\"><img src=\"%3\">")
                                 .arg(mServer.url(QStringLiteral("/plain.png")).toString(),
                                     mServer.url(QStringLiteral("/first.png")).toString(),
                                     mServer.url(QStringLiteral("/second.png")).toString());
        QVERIFY(loadHtml(page, html));
        QCOMPARE(first.mSeen.count(QStringLiteral("/plain.png")), 1);
        QCOMPARE(first.mSeen.count(QStringLiteral("/first.png")), 1);
        // The first interceptor does not block this path, so it has to see it and pass it on to
        // the second.
        QCOMPARE(first.mSeen.count(QStringLiteral("/second.png")), 1);
        // The first that blocks ends the chain.
        QVERIFY(!second.mSeen.contains(QStringLiteral("/first.png")));
        QCOMPARE(second.mSeen.count(QStringLiteral("/second.png")), 1);
        // The server gets its requests through the event loop, so the test has to wait for this
        // one. Once the harmless image has arrived, the missing of the two others means more than
        // that nothing has come yet.
        QTRY_VERIFY(mServer.requestedPaths().contains(QStringLiteral("/plain.png")));
        QVERIFY(!mServer.requestedPaths().contains(QStringLiteral("/first.png")));
        QVERIFY(!mServer.requestedPaths().contains(QStringLiteral("/second.png")));

        // Added interceptors offer no context-menu actions: only plug-ins do.
        QVERIFY(manager.interceptorUrlActions(Prismar::WebHitTestResult()).isEmpty());

        // One removal must be enough although the interceptor was added twice.
        manager.removeInterceptor(&first);
        // Both records are emptied so that the checks after the next load see its requests only.
        // The new path contains neither block word, so the remaining interceptor lets it through.
        first.mSeen.clear();
        second.mSeen.clear();
        QVERIFY(loadHtml(page,
            QStringLiteral("<img src=\"%1\">")
                .arg(mServer.url(QStringLiteral("/again.png")).toString())));
        QVERIFY(first.mSeen.isEmpty());
        QCOMPARE(second.mSeen.count(QStringLiteral("/again.png")), 1);
    }

    void gatesOnAPage()
    {
        Prismar::WebEngineView view;
        auto page = viewerPage(&view);
        view.setPage(page);
        // No action collection this time: the manager has to work without one.
        Prismar::InterceptorManager manager(&view, nullptr);
        RulesGate references;
        references.mAuthorized = { QStringLiteral("/authorised.png") };
        Prismar::BlockExternalResourcesUrlInterceptor resources;
        Prismar::BlockTrackingUrlInterceptor tracking;
        tracking.setEnabledMailTrackingInterceptor(true);
        QSignalSpy trackingSpy(&tracking, &Prismar::BlockTrackingUrlInterceptor::trackingFound);
        QSignalSpy formSpy(
            &resources, &Prismar::BlockExternalResourcesUrlInterceptor::formSubmittedForbidden);
        // The order matters for what gets reported. The first interceptor that blocks ends the
        // chain, so the tracking one is asked only for requests that both gates have let through.
        manager.addInterceptor(&references);
        manager.addInterceptor(&resources);
        manager.addInterceptor(&tracking);

        // One page holds a case for each rule: a style sheet, an authorised, an unknown and a
        // tracking image, a file in the allowed folder and one outside it, and a form. It is
        // loaded twice unchanged, so differences between the loads come from the switch alone.
        const QString html = QStringLiteral(
            "<link rel=\"stylesheet\" href=\"%1\"><img src=\"%2\"><img src=\"%3\"><img src=\"%4\">"
            "<img id=\"inside\" src=\"%5\"><img id=\"outside\" src=\"%6\">"
            "<form action=\"%7\" method=\"get\"><input name=\"q\" value=\"1\"></form>")
                                 .arg(mServer.url(QStringLiteral("/style.css")).toString(),
                                     mServer.url(QStringLiteral("/authorised.png")).toString(),
                                     mServer.url(QStringLiteral("/unknown.png")).toString(),
                                     mServer.url(QStringLiteral("/wf/open?upn=abc.png")).toString(),
                                     QUrl::fromLocalFile(
                                         mAllowedDir.filePath(QStringLiteral("inside.png")))
                                         .toString(),
                                     QUrl::fromLocalFile(
                                         mOtherDir.filePath(QStringLiteral("outside.png")))
                                         .toString(),
                                     mServer.url(QStringLiteral("/submit")).toString());

        // External content not allowed: only the authorised image comes, trackers never.
        mServer.clear();
        QVERIFY(loadHtml(page, html));
        // Waiting for the image that may come gives the refused ones time to show up, so the
        // checks after it are not passed merely by being early.
        QTRY_VERIFY(mServer.requestedPaths().contains(QStringLiteral("/authorised.png")));
        QVERIFY(!mServer.requestedPaths().contains(QStringLiteral("/unknown.png")));
        QVERIFY(!mServer.requestedPaths().contains(QStringLiteral("/style.css")));
        QCOMPARE(runScript(page, QStringLiteral("document.getElementById('inside').naturalWidth"))
                     .toInt(),
            3);
        // An image that could not be loaded has a naturalWidth of 0, although the file on disk is
        // 3 pixels wide.
        QCOMPARE(runScript(page, QStringLiteral("document.getElementById('outside').naturalWidth"))
                     .toInt(),
            0);

        // Allowed: style sheets and remote images come; the tracker is blocked and reported.
        references.setAllowExternalContent(true);
        mServer.clear();
        // The first load may not count towards the single report expected below.
        trackingSpy.clear();
        QVERIFY(loadHtml(page, html));
        // Both were refused in the first load, so the server has to be asked for them now; no
        // earlier copy can stand in for the request.
        QTRY_VERIFY(mServer.requestedPaths().contains(QStringLiteral("/unknown.png")));
        QTRY_VERIFY(mServer.requestedPaths().contains(QStringLiteral("/style.css")));
        // Recorded paths include the query, so the full text is compared, here as well as for the
        // form below.
        QVERIFY(!mServer.requestedPaths().contains(QStringLiteral("/wf/open?upn=abc.png")));
        QCOMPARE(trackingSpy.count(), 1);
        QCOMPARE(trackingSpy.at(0)
                     .at(0)
                     .value<Prismar::BlockTrackingUrlInterceptor::TrackerBlackList>()
                     .mCompanyName,
            QStringLiteral("SendGrid"));
        // Allowing external content opens remote sources only; a local file outside the allowed
        // folder stays shut.
        QCOMPARE(runScript(page, QStringLiteral("document.getElementById('outside').naturalWidth"))
                     .toInt(),
            0);

        // A form the message submits never leaves.
        QCOMPARE(formSpy.count(), 0);
        // submit() returns nothing, so the script ends in "true" to have a value to hand back.
        runScript(page, QStringLiteral("document.forms[0].submit(); true"));
        // The form's navigation reaches the gate some time after the script has run, so the test
        // waits up to 20 seconds for the signal; wait() returns false when the time runs out.
        QVERIFY(formSpy.wait(20000));
        QCOMPARE(formSpy.count(), 1);
        // A GET form puts its fields in the query, so the field q with the value 1 would have
        // asked for /submit?q=1.
        QVERIFY(!mServer.requestedPaths().contains(QStringLiteral("/submit?q=1")));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated meta-object code has to
// be included here, after the class.
ZUVO_TEST_GUI_MAIN(InterceptionTest)
#include "tst_interception.moc"
