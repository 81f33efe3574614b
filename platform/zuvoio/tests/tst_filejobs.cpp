// Stat and copy on local files and on a mapped "remote" scheme, the parent URL, job windows and
// the start folders of file dialogs with their recent directories.
#include "zuvoio/filecopyjob.h"
#include "zuvoio/global.h"
#include "zuvoio/statjob.h"
#include "zuvoio/zuvofilewidget.h"
#include "zuvoio/zuvoiotesting.h"
#include "zuvoio/zuvojobwidgets.h"

#include "testsupport/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <sys/stat.h>

// Each test works in its own temporary folder: the helpers at the end turn short names into paths
// or URLs inside it, and the remote tests map the sftp scheme onto it, so no server is needed.
class FileJobsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init() before each test function and before each data row, so every copy() row
    // starts with an empty folder. Assigning mDir destroys the previous QTemporaryDir, which
    // removes its folder from disk.
    void init()
    {
        mDir = std::make_unique<QTemporaryDir>(ZuvoTest::testRoot() + QStringLiteral("/io-XXXXXX"));
        QVERIFY(mDir->isValid());
        ZuvoIO::Testing::reset();
    }

    void statLocalAndRemote()
    {
        write(QStringLiteral("a.txt"), "hello");
        QVERIFY(QDir(mDir->path()).mkdir(QStringLiteral("sub")));
        ZuvoIO::Testing::setRemoteRoot(QStringLiteral("sftp"), mDir->path());

        ZuvoIO::StatJob *job = ZuvoIO::stat(local(QStringLiteral("a.txt")));
        QVERIFY(job->exec());
        // Five bytes, because "hello" is written without its terminating null.
        QCOMPARE(job->size(), 5);
        QVERIFY(!job->isDir());

        job = ZuvoIO::stat(QUrl(QStringLiteral("sftp://host/sub")));
        QVERIFY(job->exec());
        QVERIFY(job->isDir());

        job = ZuvoIO::stat(local(QStringLiteral("missing")));
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), int(ZuvoIO::ERR_DOES_NOT_EXIST));

        // ".." cannot climb out of the mapped folder.
        job = ZuvoIO::stat(QUrl(QStringLiteral("sftp://host/../a.txt")));
        QVERIFY(job->exec());

        // Only sftp was mapped, so webdav is refused for its scheme, even though the same path
        // would resolve under sftp. The error must differ from that of a missing file.
        job = ZuvoIO::stat(QUrl(QStringLiteral("webdav://host/a.txt")));
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), int(ZuvoIO::ERR_UNSUPPORTED_PROTOCOL));
    }

    // An error of 0 stands for success. destAfter is what dst must hold once the job has ended,
    // whether it succeeded or not.
    void copy_data()
    {
        QTest::addColumn<bool>("destExists");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("destAfter");
        QTest::newRow("new file") << false << false << 0 << QByteArray("new");
        QTest::newRow("existing, no overwrite")
            << true << false << int(ZuvoIO::ERR_FILE_ALREADY_EXIST) << QByteArray("old");
        QTest::newRow("existing, overwrite") << true << true << 0 << QByteArray("new");
    }

    void copy()
    {
        QFETCH(bool, destExists);
        QFETCH(bool, overwrite);
        QFETCH(int, error);
        QFETCH(QByteArray, destAfter);
        write(QStringLiteral("src"), "new");
        // The "old" content makes it visible which side won: dst reads "new" only if the copy
        // really replaced it.
        if (destExists) {
            write(QStringLiteral("dst"), "old");
        }
        ZuvoIO::FileCopyJob *job
            = ZuvoIO::file_copy(local(QStringLiteral("src")), local(QStringLiteral("dst")), -1,
                overwrite ? ZuvoIO::JobFlags(ZuvoIO::Overwrite) : ZuvoIO::DefaultFlags);
        // exec() and error() have to agree: true goes with 0, false with the expected code.
        QCOMPARE(job->exec(), error == 0);
        QCOMPARE(job->error(), error);
        // In the "existing, no overwrite" row dst must still read "old", so a refused copy may not
        // touch the destination. With src and dst in place, the count below is 2 in all three
        // rows.
        QCOMPARE(read(QStringLiteral("dst")), destAfter);
        // No stray temporary file next to the destination.
        QCOMPARE(QDir(mDir->path()).entryList(QDir::Files).size(), 2);
    }

    void copyToRemoteWithPermissions()
    {
        write(QStringLiteral("src"), "payload");
        QVERIFY(QDir(mDir->path()).mkdir(QStringLiteral("remote")));
        // The remote root is a subfolder, so the copied x.bin is found under remote/ and cannot be
        // confused with src beside it.
        ZuvoIO::Testing::setRemoteRoot(
            QStringLiteral("sftp"), mDir->filePath(QStringLiteral("remote")));
        ZuvoIO::FileCopyJob *job = ZuvoIO::file_copy(
            local(QStringLiteral("src")), QUrl(QStringLiteral("sftp://host/x.bin")), 0600);
        QVERIFY2(job->exec(), qPrintable(job->errorString()));
        QCOMPARE(read(QStringLiteral("remote/x.bin")), QByteArray("payload"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(mDir->filePath(QStringLiteral("remote/x.bin"))), &st), 0);
        // st_mode also carries the file type, so the mask keeps just the nine permission bits:
        // 0100600 & 0777 gives 0600.
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void copyFailures()
    {
        ZuvoIO::FileCopyJob *job
            = ZuvoIO::file_copy(local(QStringLiteral("missing")), local(QStringLiteral("d")));
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), int(ZuvoIO::ERR_DOES_NOT_EXIST));
        // A copy that fails on its source must not leave an empty destination behind.
        QVERIFY(!QFile::exists(mDir->filePath(QStringLiteral("d"))));

        write(QStringLiteral("s"), "x");
        // The source exists but the folder "nodir" was never created, so the failure has to come
        // from the destination side and carry the write error.
        job = ZuvoIO::file_copy(local(QStringLiteral("s")), local(QStringLiteral("nodir/d")));
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), int(ZuvoIO::ERR_CANNOT_OPEN_FOR_WRITING));
        QVERIFY(!job->errorString().isEmpty());

        // Copying a file onto itself has to fail even with Overwrite. Truncating the destination
        // first would empty the source, hence the check that "s" still holds its one byte.
        job = ZuvoIO::file_copy(
            local(QStringLiteral("s")), local(QStringLiteral("s")), -1, ZuvoIO::Overwrite);
        QVERIFY(!job->exec());
        QCOMPARE(read(QStringLiteral("s")), QByteArray("x"));
    }

    void upUrl_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("file") << QUrl(QStringLiteral("file:///a/b/c.txt"))
                              << QUrl(QStringLiteral("file:///a/b/"));
        QTest::newRow("folder") << QUrl(QStringLiteral("file:///a/b/"))
                                << QUrl(QStringLiteral("file:///a/"));
        QTest::newRow("root") << QUrl(QStringLiteral("file:///"))
                              << QUrl(QStringLiteral("file:///"));
        QTest::newRow("top file") << QUrl(QStringLiteral("file:///c.txt"))
                                  << QUrl(QStringLiteral("file:///"));
        QTest::newRow("remote") << QUrl(QStringLiteral("sftp://h/x/y"))
                                << QUrl(QStringLiteral("sftp://h/x/"));
        QTest::newRow("query") << QUrl(QStringLiteral("http://h/x?y=1"))
                               << QUrl(QStringLiteral("http://h/x"));
        QTest::newRow("relative") << QUrl(QStringLiteral("x/y")) << QUrl();
    }

    void upUrl()
    {
        QFETCH(QUrl, url);
        QFETCH(QUrl, expected);
        QCOMPARE(ZuvoIO::upUrl(url), expected);
    }

    // The link from a job to its window must not outlive the widget: once the widget is destroyed,
    // window() has to return null instead of a dangling pointer.
    void jobWindow()
    {
        auto widget = std::make_unique<QWidget>();
        ZuvoIO::StatJob *job = ZuvoIO::stat(local(QStringLiteral("x")));
        // The job is never executed here. The test keeps ownership and deletes it at the end,
        // after the last window() call.
        job->setAutoDelete(false);
        QVERIFY(!ZuvoJobWidgets::window(job));
        ZuvoJobWidgets::setWindow(job, widget.get());
        QCOMPARE(ZuvoJobWidgets::window(job), widget.get());
        widget.reset();
        QVERIFY(!ZuvoJobWidgets::window(job));
        delete job;
    }

    void startUrlAndRecentDirs()
    {
        // Filled beforehand so that the check below proves getStartUrl() clears the class for an
        // ordinary URL, which must come back unchanged.
        QString recentClass = QStringLiteral("stale");
        const QUrl plain = QUrl::fromLocalFile(QStringLiteral("/somewhere"));
        QCOMPARE(ZuvoFileWidget::getStartUrl(plain, recentClass), plain);
        QVERIFY(recentClass.isEmpty());

        // The keyword in the path becomes the recent class with a colon in front: /attachmentDir
        // gives ":attachmentDir". With no folder remembered yet, the start must still be an
        // existing local one.
        const QUrl keyword(QStringLiteral("zuvofiledialog:///attachmentDir"));
        QUrl start = ZuvoFileWidget::getStartUrl(keyword, recentClass);
        QCOMPARE(recentClass, QStringLiteral(":attachmentDir"));
        QVERIFY(start.isLocalFile());
        QVERIFY(QDir(start.toLocalFile()).exists());

        // recentClass now holds ":attachmentDir", so the folder is stored under the key that the
        // next lookup of the same keyword uses.
        ZuvoRecentDirs::add(recentClass, mDir->path());
        QCOMPARE(ZuvoFileWidget::getStartUrl(keyword, recentClass).toLocalFile(), mDir->path());
        // Other keywords keep their own folders.
        QVERIFY(ZuvoFileWidget::getStartUrl(
                    QUrl(QStringLiteral("zuvofiledialog:///savemessage")), recentClass)
                    .toLocalFile()
            != mDir->path());
        QCOMPARE(recentClass, QStringLiteral(":savemessage"));

        // The newest folder comes first, a repeated one moves up instead of appearing twice, and a
        // trailing slash is dropped. The list grows from [/one] to [/two, /one] and ends as [/one,
        // /two].
        ZuvoRecentDirs::add(QStringLiteral(":x"), QStringLiteral("/one"));
        ZuvoRecentDirs::add(QStringLiteral(":x"), QStringLiteral("/two/"));
        ZuvoRecentDirs::add(QStringLiteral(":x"), QStringLiteral("/one"));
        QCOMPARE(ZuvoRecentDirs::list(QStringLiteral(":x")),
            QStringList({ QStringLiteral("/one"), QStringLiteral("/two") }));

        // A remembered folder that is gone is not offered.
        const QString gone = mDir->filePath(QStringLiteral("gone"));
        // The class is spelled out because recentClass was changed to ":savemessage" above. The
        // folder "gone" is never created, so it is remembered but does not exist.
        ZuvoRecentDirs::add(QStringLiteral(":attachmentDir"), gone);
        QVERIFY(ZuvoFileWidget::getStartUrl(keyword, recentClass).toLocalFile() != gone);
    }

private:
    QUrl local(const QString &name) const { return QUrl::fromLocalFile(mDir->filePath(name)); }
    // The file is flushed and closed when f goes out of scope, so a job started afterwards sees
    // the whole content.
    void write(const QString &name, const QByteArray &data)
    {
        QFile f(mDir->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // The marker text keeps an absent file apart from an empty one, so a comparison with the
    // expected bytes fails visibly if the file was never created.
    QByteArray read(const QString &name) const
    {
        QFile f(mDir->filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    std::unique_ptr<QTemporaryDir> mDir;
};

// jobWindow() creates a QWidget, which needs a QApplication, hence the GUI variant of the main
// macro.
ZUVO_TEST_GUI_MAIN(FileJobsTest)
#include "tst_filejobs.moc"
