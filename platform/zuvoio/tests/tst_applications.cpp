// Applications for MIME types, their command lines, opening URLs and launching, the open-with
// dialog and writing whole files: on real desktop entries and mimeapps.list files in the test's
// own XDG folders, with every start caught by the launch hook.
#include "zuvoio/applicationlauncherjob.h"
#include "zuvoio/desktopexecparser.h"
#include "zuvoio/global.h"
#include "zuvoio/jobuidelegatefactory.h"
#include "zuvoio/openurljob.h"
#include "zuvoio/storedtransferjob.h"
#include "zuvoio/zuvoapplicationtrader.h"
#include "zuvoio/zuvoiotesting.h"
#include "zuvoio/zuvoopenwithdialog.h"

#include "testsupport/testenvironment.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using ZuvoIO::Testing::LaunchRequest;

// The tests share two members and the process environment. initTestCase() sets the environment
// once, and init() empties the folders before each test and each data row, so no test can build on
// another's desktop entries.
class ApplicationsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first lookup: the variables must be in place by the time the trader or
    // QMimeDatabase reads them.
    void initTestCase()
    {
        mSystem = ZuvoTest::testRoot() + QStringLiteral("/usr/share");
        // The system folder of the test holds no applications of the machine, but the machine's
        // MIME database, which QMimeDatabase finds through the same variable.
        QVERIFY(QDir().mkpath(mSystem));
        // QFile::link() fails when the name is taken, so the test root must start out without this
        // link.
        QVERIFY(QFile::link(QStringLiteral("/usr/share/mime"), mSystem + QStringLiteral("/mime")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(mSystem));
        // Desktop-specific association lists are chosen by this variable. Without it the results
        // do not depend on the desktop the test runs under.
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    // Qt Test calls this before every test function and, for the table-driven ones, before every
    // row.
    void init()
    {
        ZuvoIO::Testing::reset();
        ZuvoMessageBox::Testing::reset();
        // Emptying the configuration folder also drops the mimeapps.list of an earlier test. The
        // link to the MIME database lies beside the system applications folder, not in it, and so
        // survives.
        for (const QString &dir :
            { userApps(), mSystem + QStringLiteral("/applications"), configHome() }) {
            QDir(dir).removeRecursively();
            QVERIFY(QDir().mkpath(dir));
        }
        // Assigning the new folder destroys the previous QTemporaryDir, which removes that test's
        // files. XXXXXX is replaced with random characters, so the two never share a path.
        mDir = std::make_unique<QTemporaryDir>(
            ZuvoTest::testRoot() + QStringLiteral("/files-XXXXXX"));
        QVERIFY(mDir->isValid());
    }

    // An empty `expected` list stands for a command line that must be refused; execParser() then
    // also demands an error message.
    void execParser_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");

        // A space and shell characters in the names show that a file stays one argument, however
        // it is spelled. two.mid(0, 1) is a list of just the first.
        const QStringList two { QStringLiteral("/tmp/a b.txt"),
            QStringLiteral("/tmp/x;rm -rf ~.txt") };
        QTest::newRow("single file")
            << "edit %f" << two.mid(0, 1) << QStringList { "edit", "/tmp/a b.txt" };
        QTest::newRow("file list")
            << "edit --new %F" << two
            << QStringList { "edit", "--new", "/tmp/a b.txt", "/tmp/x;rm -rf ~.txt" };
        QTest::newRow("url list, local as paths")
            << "view %U" << two << QStringList { "view", "/tmp/a b.txt", "/tmp/x;rm -rf ~.txt" };
        // An Exec line without a field code still gets the files, as separate arguments after its
        // own words.
        QTest::newRow("no code appends the files")
            << "edit -w" << two
            << QStringList { "edit", "-w", "/tmp/a b.txt", "/tmp/x;rm -rf ~.txt" };
        // The path is inserted into the word around the code, and its space does not split that
        // word in two.
        QTest::newRow("code inside a word")
            << "edit --file=%f" << two.mid(0, 1) << QStringList { "edit", "--file=/tmp/a b.txt" };
        // Beneath the C++ escapes the second word reads "--title=a \"b\" \$HOME" in the entry.
        // Unquoting removes the backslashes and leaves a literal $HOME, because no shell expands
        // it.
        QTest::newRow("quoted words")
            << "\"/opt/My App/run\" \"--title=a \\\"b\\\" \\$HOME\" %f" << two.mid(0, 1)
            << QStringList { "/opt/My App/run", "--title=a \"b\" $HOME", "/tmp/a b.txt" };
        // %i becomes two arguments, --icon and the icon's name, %c becomes the application's name,
        // and %% a single percent sign. Both values come from the service that execParser()
        // builds.
        QTest::newRow("icon, name, percent")
            << "run %i --caption %c 100%%" << QStringList()
            << QStringList { "run", "--icon", "ed-icon", "--caption", "Ed", "100%" };
        // These codes vanish without an error, and so does %f when there is no file, which leaves
        // the program alone.
        QTest::newRow("obsolete codes dropped")
            << "run %d %D %n %N %v %m %f" << QStringList() << QStringList { "run" };
        // The quote before --x is never closed, so there is no telling where the word ends and
        // nothing may be started.
        QTest::newRow("unbalanced quote") << "run \"--x %f" << two.mid(0, 1) << QStringList();
        // With no files %f expands to nothing, so no word is left to serve as the program.
        QTest::newRow("no program") << "%f" << QStringList() << QStringList();
    }

    void execParser()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        const ZuvoService service(QStringLiteral("Ed"), exec, QStringLiteral("ed-icon"));
        QList<QUrl> urls;
        for (const QString &f : files) {
            urls.append(QUrl::fromLocalFile(f));
        }
        ZuvoIO::DesktopExecParser parser(service, urls);
        // Marking the files as temporary must not change the arguments; deleting them is the
        // launcher's concern.
        parser.setUrlsAreTempFiles(true);
        QCOMPARE(parser.resultingArguments(), expected);
        // The two outcomes exclude each other: a refused line has a message, and a parsed one has
        // none.
        QCOMPARE(parser.errorMessage().isEmpty(), !expected.isEmpty());
    }

    // %f promises the program a local file, so a remote URL is refused there, while %u passes it
    // on. The space in the query comes out encoded, "c d" as "c%20d", which keeps the URL valid as
    // a single argument.
    void execParserRemoteUrls()
    {
        const QList<QUrl> urls { QUrl(QStringLiteral("https://example.org/a?b=c d")) };
        ZuvoIO::DesktopExecParser files(
            ZuvoService(QStringLiteral("Ed"), QStringLiteral("ed %f"), {}), urls);
        QVERIFY(files.resultingArguments().isEmpty());
        QVERIFY(!files.errorMessage().isEmpty());
        ZuvoIO::DesktopExecParser browser(
            ZuvoService(QStringLiteral("Br"), QStringLiteral("br %u"), {}), urls);
        QCOMPARE(
            browser.resultingArguments(), (QStringList { "br", "https://example.org/a?b=c%20d" }));
    }

    void desktopEntry()
    {
        // In the file the Exec line holds \s, the desktop entry escape for a space, so
        // "editor\s--new %F" must be read as "editor --new %F". The semicolon that ends MimeType
        // must not add an empty third type, and Name[de] must not replace Name.
        writeApp(userApps() + QStringLiteral("/org.test.Editor.desktop"),
            "Name=Editor\nName[de]=Bearbeiter\nIcon=accessories-text-editor\nExec=editor\\s--new "
            "%F\n"
            "MimeType=text/plain;text/x-vcard;\nTerminal=false\n");
        // The ID is given without its suffix here; storageId() still returns it with ".desktop",
        // and desktopEntryName() without.
        const ZuvoService::Ptr s
            = ZuvoApplicationTrader::serviceByStorageId(QStringLiteral("org.test.Editor"));
        QVERIFY(s);
        QCOMPARE(s->name(), QStringLiteral("Editor"));
        QCOMPARE(s->icon(), QStringLiteral("accessories-text-editor"));
        QCOMPARE(s->exec(), QStringLiteral("editor --new %F"));
        QCOMPARE(s->storageId(), QStringLiteral("org.test.Editor.desktop"));
        QCOMPARE(s->desktopEntryName(), QStringLiteral("org.test.Editor"));
        QCOMPARE(s->mimeTypes(), (QStringList { "text/plain", "text/x-vcard" }));

        // Not applications: a link, a hidden entry, one without Exec.
        writeApp(userApps() + QStringLiteral("/link.desktop"), "Type=Link\nName=L\nURL=https://x\n",
            false);
        writeApp(userApps() + QStringLiteral("/hidden.desktop"), "Name=H\nExec=h\nHidden=true\n");
        writeApp(userApps() + QStringLiteral("/noexec.desktop"), "Name=N\n");
        // "missing" has no file at all. The ID is passed as the message, so a failure names the
        // entry that was wrongly accepted.
        for (const char *id : { "link", "hidden", "noexec", "missing" }) {
            QVERIFY2(!ZuvoApplicationTrader::serviceByStorageId(QLatin1String(id)), id);
        }
    }

    // Covers which applications a type gets and in what order. The first half works from desktop
    // entries alone; the second adds mimeapps.list files and expects the same lookups to change,
    // so the steps cannot be swapped.
    void trader()
    {
        const QString sys = mSystem + QStringLiteral("/applications");
        writeApp(sys + QStringLiteral("/sysedit.desktop"),
            "Name=SysEdit\nExec=sysedit %f\nMimeType=text/plain;\n");
        writeApp(sys + QStringLiteral("/pdfview.desktop"),
            "Name=PdfView\nExec=pdfview %f\nMimeType=application/pdf;\n");
        writeApp(sys + QStringLiteral("/kde/okular.desktop"),
            "Name=Sub\nExec=sub %f\nMimeType=application/pdf;\n");
        // The same ID exists in both folders. The user's entry takes precedence and is hidden, so
        // the application must vanish altogether instead of falling back to the system's entry.
        writeApp(sys + QStringLiteral("/shadowed.desktop"),
            "Name=Shadowed\nExec=s %f\nMimeType=text/plain;\n");
        writeApp(userApps() + QStringLiteral("/shadowed.desktop"),
            "Name=Shadowed\nExec=s %f\nHidden=true\n");
        writeApp(userApps() + QStringLiteral("/useredit.desktop"),
            "Name=UserEdit\nExec=useredit %f\nMimeType=text/plain;\n");
        // The shared MIME database makes text/x-csrc a subclass of text/plain, which is why the
        // test needs the linked database.
        writeApp(userApps() + QStringLiteral("/csrc.desktop"),
            "Name=CEdit\nExec=cedit %f\nMimeType=text/x-csrc;\n");

        // Applications from the user's folder come before the system's, and Shadowed is absent.
        QCOMPARE(names(QStringLiteral("text/plain")), (QStringList { "UserEdit", "SysEdit" }));
        // An inherited type falls back to the parent's applications, after its own.
        QCOMPARE(
            names(QStringLiteral("text/x-csrc")), (QStringList { "CEdit", "UserEdit", "SysEdit" }));
        // Subfolders give IDs joined with "-".
        QVERIFY(ZuvoApplicationTrader::serviceByStorageId(QStringLiteral("kde-okular.desktop")));
        // No entry names image/png, so the result is a null pointer, which callers must check for.
        QVERIFY(!ZuvoApplicationTrader::preferredService(QStringLiteral("image/png")));

        // mimeapps.list: the user's default wins, a removal hides an application for the type.
        writeFile(configHome() + QStringLiteral("/mimeapps.list"),
            "[Default Applications]\ntext/plain=sysedit.desktop;gone.desktop;\n"
            "[Removed Associations]\napplication/pdf=pdfview.desktop\n");
        writeFile(sys + QStringLiteral("/mimeapps.list"),
            "[Added Associations]\napplication/pdf=pdfview.desktop;useredit.desktop;\n");
        // Without the list UserEdit came first. The default now puts SysEdit ahead of it, and
        // gone.desktop, which has no file, does no harm.
        QCOMPARE(ZuvoApplicationTrader::preferredService(QStringLiteral("text/plain"))->name(),
            QStringLiteral("SysEdit"));
        // The user's removal of PdfView outweighs both its own MimeType line and the system list
        // that adds it. UserEdit appears although its entry names only text/plain, because that
        // list adds it, and it comes before Sub, which declares the type itself.
        QCOMPARE(names(QStringLiteral("application/pdf")), (QStringList { "UserEdit", "Sub" }));
    }

    // The steps build on one target file: it is created, a second write is refused, and then the
    // same write succeeds with Overwrite. The remaining cases each stop at a different check in
    // the job.
    void storedPut()
    {
        const QUrl target = QUrl::fromLocalFile(mDir->filePath(QStringLiteral("out.bin")));
        auto *job = ZuvoIO::storedPut(QByteArray("first"), target, 0600);
        QVERIFY(job->exec());
        QCOMPARE(readFile(target.toLocalFile()), QByteArray("first"));
        // Qt keeps one hexadecimal digit each for owner, user, group and other, so 0x7777 covers
        // all their read, write and execute bits. Mode 0600 must give exactly 0x6600: no bit for
        // group or other.
        QCOMPARE(QFile::permissions(target.toLocalFile()) & 0x7777,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                | QFileDevice::WriteUser);

        job = ZuvoIO::storedPut(QByteArray("second"), target);
        // With auto-deletion off the test owns the job, so it can still read the data and URL
        // after the failure, and has to delete it itself.
        job->setAutoDelete(false);
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), int(ZuvoIO::ERR_FILE_ALREADY_EXIST));
        QCOMPARE(job->data(), QByteArray("second"));
        QCOMPARE(job->url(), target);
        // A refused write must leave the earlier contents in place.
        QCOMPARE(readFile(target.toLocalFile()), QByteArray("first"));
        delete job;

        job = ZuvoIO::storedPut(QByteArray("second"), target, -1, ZuvoIO::Overwrite);
        QVERIFY(job->exec());
        QCOMPARE(readFile(target.toLocalFile()), QByteArray("second"));

        // Overwrite is given on purpose: it permits replacing a file, never a folder.
        job = ZuvoIO::storedPut(
            QByteArray("x"), QUrl::fromLocalFile(mDir->path()), -1, ZuvoIO::Overwrite);
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), int(ZuvoIO::ERR_IS_DIRECTORY));
        // Parent folders are not created, so the failure comes from opening the file and not from
        // an earlier check.
        job = ZuvoIO::storedPut(
            QByteArray("x"), QUrl::fromLocalFile(mDir->filePath(QStringLiteral("no/such/dir/f"))));
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), int(ZuvoIO::ERR_CANNOT_OPEN_FOR_WRITING));
        // This scheme has no backing file here, so the job ends before it touches the disk.
        job = ZuvoIO::storedPut(QByteArray("x"), QUrl(QStringLiteral("webdav://host/f")));
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), int(ZuvoIO::ERR_UNSUPPORTED_PROTOCOL));
    }

    // `error` is the expected job error, 0 for success. `withFile` tells whether the file is
    // handed over as a document; it is false where the file itself is what gets run.
    void openUrl_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("declaredType");
        QTest::addColumn<bool>("runExecutables");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("program"); // "" = handed to the desktop, "-" = nothing started
        QTest::addColumn<bool>("withFile");

        const QByteArray pdf("%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n");
        const QByteArray script("#!/bin/sh\necho hi\n");
        const QByteArray desktop("[Desktop Entry]\nType=Application\nName=Evil\nExec=true\n");
        // A real program of the machine, so that detection works on genuine executable data rather
        // than an imitation.
        QByteArray elf = readFile(QStringLiteral("/bin/true"));

        // The type comes from the data: a sender's label cannot pick the application.
        QTest::newRow("pdf labelled text") << pdf << "att"
                                           << "text/plain" << false << 0 << "pdfview" << true;
        // The PDF signature at the start of the data outweighs the .txt name.
        QTest::newRow("pdf named .txt") << pdf << "att.txt"
                                        << "" << false << 0 << "pdfview" << true;
        // The reverse of the row above: plain text is a generic result, so here the name decides.
        QTest::newRow("text named .pdf") << QByteArray("plain words\n") << "a.pdf"
                                         << "" << false << 0 << "pdfview" << true;
        // Neither the bytes nor the name say anything, and the declared PDF type must not fill the
        // gap. With no application found, the request goes out with an empty program.
        QTest::newRow("unknown type goes to the desktop")
            << QByteArray("\x01\x02\x03\xff", 4) << "blob"
            << "application/pdf" << false << 0 << "" << true;
        // Programs never run unless allowed; scripts and desktop entries are shown as text.
        QTest::newRow("script as text") << script << "run.sh"
                                        << "image/png" << false << 0 << "textedit" << true;
        QTest::newRow("desktop entry as text") << desktop << "x.desktop"
                                               << "" << false << 0 << "textedit" << true;
        // Name and label both claim an image, but the data is a program. Unlike a script it has no
        // useful text form, so it is refused.
        QTest::newRow("binary refused")
            << elf << "photo.jpg"
            << "image/jpeg" << false << int(ZuvoIO::ERR_CANNOT_LAUNCH_PROCESS) << "-" << true;
        // "@self" stands for the path of the test file, which is known only once openUrl() has
        // built it.
        QTest::newRow("script run when allowed") << script << "run.sh"
                                                 << "" << true << 0 << "@self" << false;
        // The program is the one in the entry's own Exec line, so "true" is expected and not the
        // path of x.desktop.
        QTest::newRow("desktop entry run when allowed") << desktop << "x.desktop"
                                                        << "" << true << 0 << "true" << false;
    }

    void openUrl()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fileName);
        QFETCH(QString, declaredType);
        QFETCH(bool, runExecutables);
        QFETCH(int, error);
        QFETCH(QString, program);
        QFETCH(bool, withFile);
        // These include a handler for scripts and programs. If the job looked up the executable
        // type itself, the request would name "sh" instead of "textedit".
        installStandardApps();

        const QString path = mDir->filePath(fileName);
        writeFile(path, content);
        // Every row's file is made executable, so the rows that must not run prove that the
        // permission bit alone does not start anything.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        auto *job = new ZuvoIO::OpenUrlJob(QUrl::fromLocalFile(path), declaredType);
        job->setRunExecutables(runExecutables);
        job->setDeleteTemporaryFile(true);
        QCOMPARE(job->exec(), error == 0);
        QCOMPARE(job->error(), error);

        const QList<LaunchRequest> requests = ZuvoIO::Testing::launchRequests();
        // A refusal must leave no request behind, and its message has to name the file so the user
        // knows what was refused.
        if (program == QLatin1String("-")) {
            QVERIFY(requests.isEmpty());
            QVERIFY(job->errorString().contains(fileName));
            return;
        }
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().program, program == QLatin1String("@self") ? path : program);
        if (withFile) {
            QCOMPARE(requests.first().urls, QList<QUrl> { QUrl::fromLocalFile(path) });
            // The wish to delete the file has to travel with the request, since only the launcher
            // learns when the application exits.
            QVERIFY(requests.first().deleteTemporaryFiles);
            // With an empty program the desktop receives the URL itself, so there is no argument
            // list to check.
            if (!program.isEmpty()) {
                QCOMPARE(requests.first().arguments.constLast(), path);
            }
        } else {
            // A program that is run gets no arguments, in particular not its own file as a
            // document.
            QVERIFY(requests.first().arguments.isEmpty());
        }
    }

    // The three successful jobs are checked together from the recorded requests, in the order they
    // ran. The failing ones follow, and each must map to its own error code.
    void openRemoteAndErrors()
    {
        installStandardApps();
        // %u lets this application take a remote URL, and it is registered both for the type
        // text/html and for the https scheme.
        writeApp(userApps() + QStringLiteral("/browser.desktop"),
            "Name=Browser\nExec=browser %u\nMimeType=x-scheme-handler/https;text/html;\n");
        const QUrl link(QStringLiteral("https://example.org/page"));

        auto *job = new ZuvoIO::OpenUrlJob(link, QStringLiteral("text/html"));
        QVERIFY(job->exec());
        // A files-only viewer for the announced type cannot take the link: the desktop gets it.
        job = new ZuvoIO::OpenUrlJob(link, QStringLiteral("application/pdf"));
        QVERIFY(job->exec());
        // An announced program is never started; the scheme's handler shows the link.
        job = new ZuvoIO::OpenUrlJob(link, QStringLiteral("application/x-executable"));
        QVERIFY(job->exec());
        const QList<LaunchRequest> r = ZuvoIO::Testing::launchRequests();
        QCOMPARE(r.size(), 3);
        QCOMPARE(r.at(0).program, QStringLiteral("browser"));
        QCOMPARE(r.at(0).arguments, QStringList { link.toString() });
        // PdfView declares the announced type, but its %f accepts only local files. The empty
        // program shows that the link went to the desktop instead.
        QCOMPARE(r.at(1).program, QString());
        QCOMPARE(r.at(1).urls, QList<QUrl> { link });
        // The browser was picked through x-scheme-handler/https here, not through the announced
        // type.
        QCOMPARE(r.at(2).program, QStringLiteral("browser"));

        job = new ZuvoIO::OpenUrlJob(
            QUrl::fromLocalFile(mDir->filePath(QStringLiteral("missing"))));
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), int(ZuvoIO::ERR_DOES_NOT_EXIST));
        job = new ZuvoIO::OpenUrlJob(QUrl());
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), int(ZuvoIO::ERR_MALFORMED_URL));

        // A start that fails is reported as a failure.
        ZuvoIO::Testing::setLauncher(
            [](const QString &, const QStringList &, const QList<QUrl> &) { return false; });
        // PdfView is found and its command line is valid, so only the launcher's false can make
        // this job fail. The message must name the program.
        const QString pdfPath = mDir->filePath(QStringLiteral("a.pdf"));
        writeFile(pdfPath, "%PDF-1.4\n");
        job = new ZuvoIO::OpenUrlJob(QUrl::fromLocalFile(pdfPath));
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), int(ZuvoIO::ERR_CANNOT_LAUNCH_PROCESS));
        QVERIFY(job->errorString().contains(QStringLiteral("pdfview")));

        // An application whose program is not installed.
        ZuvoIO::Testing::setLauncher(nullptr);
        writeApp(userApps() + QStringLiteral("/gone.desktop"),
            "Name=Gone\nExec=/no/such/program %f\nMimeType=application/pdf;\n");
        // Both gone.desktop and PdfView declare the type. Making the first one the default ensures
        // that the missing program is tried.
        writeFile(configHome() + QStringLiteral("/mimeapps.list"),
            "[Default Applications]\napplication/pdf=gone.desktop\n");
        job = new ZuvoIO::OpenUrlJob(QUrl::fromLocalFile(pdfPath));
        QVERIFY(!job->exec());
        QVERIFY(job->errorString().contains(QStringLiteral("/no/such/program")));
    }

    void applicationLauncher()
    {
        installStandardApps();
        // Neither file is created: the launches are recorded instead of run, so the paths alone
        // matter. The semicolon checks that a name is not split.
        const QList<QUrl> urls { QUrl::fromLocalFile(mDir->filePath(QStringLiteral("a.txt"))),
            QUrl::fromLocalFile(mDir->filePath(QStringLiteral("b;c.txt"))) };

        // One file at a time: started once per file.
        auto *job = new ZuvoIO::ApplicationLauncherJob(
            ZuvoApplicationTrader::serviceByStorageId(QStringLiteral("pdfview")));
        job->setUrls(urls);
        job->setRunFlags(ZuvoIO::ApplicationLauncherJob::DeleteTemporaryFiles);
        QVERIFY(job->exec());
        QList<LaunchRequest> r = ZuvoIO::Testing::launchRequests();
        // PdfView takes %f, a single file, so two files mean two requests, each with its own path
        // and the deletion flag.
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.at(1).arguments, QStringList { urls.at(1).toLocalFile() });
        QVERIFY(r.at(1).deleteTemporaryFiles);

        // Without an application the dialog asks; its choice is started once for all files.
        ZuvoIO::Testing::reset();
        // The answer is queued before the job runs, because the dialog takes it at once instead of
        // waiting for a user. A choice from the list is given as the application's storage ID.
        ZuvoMessageBox::Answer choose(ZuvoMessageBox::Ok);
        choose.values = QStringList { QStringLiteral("textedit.desktop") };
        ZuvoMessageBox::Testing::pushAnswer(choose);
        job = new ZuvoIO::ApplicationLauncherJob();
        job->setUrls(urls);
        QVERIFY(job->exec());
        r = ZuvoIO::Testing::launchRequests();
        QCOMPARE(r.size(), 1);
        // TextEdit takes %F, a list, so both files go into a single start.
        QCOMPARE(r.first().arguments,
            (QStringList { "--multi", urls.at(0).toLocalFile(), urls.at(1).toLocalFile() }));
        const ZuvoMessageBox::Question asked = ZuvoMessageBox::Testing::questions().constLast();
        QCOMPARE(asked.text, QStringLiteral("Open with:"));
        QVERIFY(asked.details.contains(QStringLiteral("textedit.desktop")));

        // A typed command is split into words, never given to a shell.
        ZuvoIO::Testing::reset();
        ZuvoMessageBox::Answer typed(ZuvoMessageBox::Ok);
        // The quotes are removed and $(reboot) stays literal text, giving the words cat, -n and
        // $(reboot). The command has no field code, so the file is appended.
        typed.text = QStringLiteral("cat -n \"$(reboot)\"");
        ZuvoMessageBox::Testing::pushAnswer(typed);
        job = new ZuvoIO::ApplicationLauncherJob();
        job->setUrls(urls.mid(1));
        QVERIFY(job->exec());
        r = ZuvoIO::Testing::launchRequests();
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().program, QStringLiteral("cat"));
        QCOMPARE(
            r.first().arguments, (QStringList { "-n", "$(reboot)", urls.at(1).toLocalFile() }));

        // Cancelling, or accepting with nothing, is a silent cancel.
        for (const ZuvoMessageBox::Answer &answer :
            { ZuvoMessageBox::Answer(ZuvoMessageBox::Cancel),
                ZuvoMessageBox::Answer(ZuvoMessageBox::Ok) }) {
            ZuvoMessageBox::Testing::pushAnswer(answer);
            job = new ZuvoIO::ApplicationLauncherJob();
            job->setUrls(urls);
            QVERIFY(!job->exec());
            QCOMPARE(job->error(), int(ZuvoJob::KilledJobError));
        }
        // The one request is the cat command from before; neither cancelled job added another.
        QCOMPARE(ZuvoIO::Testing::launchRequests().size(), 1);

        auto *command = new ZuvoIO::CommandLauncherJob(QStringLiteral("/no/such/tool"), {});
        QVERIFY(!command->exec());
        QCOMPARE(command->error(), int(ZuvoIO::ERR_CANNOT_LAUNCH_PROCESS));
        // The argument with a space must arrive as one word, since program and arguments are
        // passed separately.
        command = new ZuvoIO::CommandLauncherJob(QStringLiteral("true"), { QStringLiteral("a b") });
        QVERIFY(command->exec());
        QCOMPARE(ZuvoIO::Testing::launchRequests().constLast().arguments, QStringList { "a b" });
    }

    // Outside test mode the program really starts, detached, and a temporary file it was given
    // is removed once it has exited. The program is a script of the test's own.
    void realLaunchRemovesTemporaryFile()
    {
        const QString script = mDir->filePath(QStringLiteral("viewer.sh"));
        const QString marker = mDir->filePath(QStringLiteral("ran"));
        // The script copies its input to the marker and then stays alive for 0.3 seconds. This
        // separates the moment the file is read from the exit after which it may be removed.
        writeFile(
            script, "#!/bin/sh\ncat \"$1\" > \"" + QFile::encodeName(marker) + "\"\nsleep 0.3\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        // A real process receives this name, so the space and the semicolon check that it arrives
        // whole.
        const QString temp = mDir->filePath(QStringLiteral("attachment with spaces;.txt"));
        writeFile(temp, "shown once");

        // The launch hook works only in test mode. It is switched off around this one start, so no
        // other launch may be placed in between.
        QStandardPaths::setTestModeEnabled(false);
        auto *job = new ZuvoIO::ApplicationLauncherJob(ZuvoService::Ptr::create(
            QStringLiteral("Viewer"), script + QStringLiteral(" %f"), QString()));
        job->setUrls({ QUrl::fromLocalFile(temp) });
        job->setRunFlags(ZuvoIO::ApplicationLauncherJob::DeleteTemporaryFiles);
        const bool started = job->exec();
        // Restored before the result is checked: a failing QVERIFY returns at once and would leave
        // the later tests starting real programs.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(started);
        // The program runs detached, so its effects are polled for. readFile() gives an empty
        // array until the marker exists. The marker is checked first, as it proves that the file
        // was still there when the program read it.
        QTRY_COMPARE_WITH_TIMEOUT(readFile(marker), QByteArray("shown once"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(temp), 5000);
    }

    // The file is named .txt but holds PDF data, so the dialog must offer applications for what
    // the file is and not for its name.
    void openWithDialog()
    {
        installStandardApps();
        const QString pdfPath = mDir->filePath(QStringLiteral("labelled.txt"));
        writeFile(pdfPath, "%PDF-1.4\n");
        ZuvoOpenWithDialog dialog(
            { QUrl::fromLocalFile(pdfPath) }, QStringLiteral("Edit with:"), QString(), nullptr);
        QCOMPARE(dialog.mimeType(), QStringLiteral("application/pdf"));
        ZuvoMessageBox::Answer choose(ZuvoMessageBox::Ok);
        choose.values = QStringList { QStringLiteral("pdfview.desktop") };
        ZuvoMessageBox::Testing::pushAnswer(choose);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // A choice from the list sets the service and leaves the typed command empty, so a caller
        // can tell the two kinds of answer apart.
        QVERIFY(dialog.service());
        QCOMPARE(dialog.service()->name(), QStringLiteral("PdfView"));
        QVERIFY(dialog.text().isEmpty());
        // The applications for the type come first, then the others.
        const QStringList offered = ZuvoMessageBox::Testing::questions().constLast().details;
        QCOMPARE(offered.value(0), QStringLiteral("pdfview.desktop"));
        QVERIFY(offered.contains(QStringLiteral("textedit.desktop")));

        // The same dialog is run again, this time cancelled; the earlier choice must not turn the
        // result into an acceptance.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Cancel));
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    void errorDelegate()
    {
        // An unsupported scheme is a simple way to get an error without preparing any file.
        auto *job = ZuvoIO::storedPut(QByteArray("x"), QUrl(QStringLiteral("webdav://host/f")));
        job->setUiDelegate(
            ZuvoIO::createDefaultJobUiDelegate(ZuvoJobUiDelegate::AutoHandlingEnabled, nullptr));
        // The error box needs an answer too, so one is queued before the job runs. Exactly one
        // question of type Error proves that the delegate showed the failure once.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Ok));
        QVERIFY(!job->exec());
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QCOMPARE(
            ZuvoMessageBox::Testing::questions().first().type, ZuvoMessageBox::QuestionType::Error);
        QVERIFY(
            ZuvoMessageBox::Testing::questions().first().text.contains(QStringLiteral("webdav")));
    }

private:
    // The folder is read from the environment on each call, and init() deletes it with all its
    // contents. XDG_DATA_HOME must therefore already point into the test's own folders, as must
    // XDG_CONFIG_HOME below.
    QString userApps() const
    {
        return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    }

    QString configHome() const { return qEnvironmentVariable("XDG_CONFIG_HOME"); }

    // Sets up a PDF viewer for single files, a text editor for file lists and a handler for
    // executable types. Tests rely on these command lines, so a change to %f, %F or --multi alters
    // the number of requests and arguments they expect.
    void installStandardApps()
    {
        writeApp(userApps() + QStringLiteral("/pdfview.desktop"),
            "Name=PdfView\nExec=pdfview %f\nMimeType=application/pdf;\n");
        writeApp(userApps() + QStringLiteral("/textedit.desktop"),
            "Name=TextEdit\nExec=textedit --multi %F\nMimeType=text/plain;\n");
        // A handler for scripts must not be what opens them when executables may not run.
        writeApp(userApps() + QStringLiteral("/runner.desktop"),
            "Name=Runner\nExec=sh "
            "%f\nMimeType=application/x-shellscript;application/x-desktop;application/"
            "x-executable;\n");
        // Test programs: findable on PATH (pdfview and friends are placed in a folder on PATH).
        const QString bin = ZuvoTest::testRoot() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        // The stubs do nothing if they are ever run; they exist so that the programs can be found.
        // The "sh" stub does not affect viewer.sh, which names /bin/sh by its full path.
        for (const char *name : { "pdfview", "textedit", "browser", "sh" }) {
            const QString path = bin + QLatin1Char('/') + QLatin1String(name);
            writeFile(path, "#!/bin/true\n");
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        }
        const QByteArray pathVar = qgetenv("PATH");
        // The helper runs again for every row of a table. The check keeps PATH from growing each
        // time, and putting the folder first lets the stubs win over installed programs of the
        // same name.
        if (!pathVar.startsWith(QFile::encodeName(bin))) {
            qputenv("PATH", QFile::encodeName(bin) + ':' + pathVar);
        }
    }

    static void writeFile(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // QVERIFY returns from this helper only: the test is marked as failed, but its caller
        // carries on.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // Adds the group header and, by default, the application type. Pass false when the body brings
    // its own Type line, as the link entry does.
    static void writeApp(const QString &path, const QByteArray &body, bool application = true)
    {
        writeFile(path,
            "[Desktop Entry]\n" + (application ? QByteArray("Type=Application\n") : QByteArray())
                + body);
    }

    // A file that cannot be opened reads as empty, which lets the polling in the real launch test
    // start before the file exists.
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Keeps the trader's order, so comparing with a list checks the ranking as well as the
    // selection.
    static QStringList names(const QString &type)
    {
        QStringList result;
        for (const ZuvoService::Ptr &s : ZuvoApplicationTrader::queryByMimeType(type)) {
            result.append(s->name());
        }
        return result;
    }

    // Set once in initTestCase() and the same for all tests, unlike mDir, which init() replaces.
    QString mSystem;
    std::unique_ptr<QTemporaryDir> mDir;
};

ZUVO_TEST_GUI_MAIN(ApplicationsTest)
#include "tst_applications.moc"
