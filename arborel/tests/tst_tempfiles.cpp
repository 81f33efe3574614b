// Temporary files of attachments: naming, modes, reuse, delayed removal, links that lead back to
// nodes, and file names from mail that try to leave their directory.
#include "testsupport/testenvironment.h"
#include "testutil.h"

#include "arborel/attachmenttemporaryfilesdirs.h"
#include "arborel/messagepart.h"
#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"

#include "zuvomime/content.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>

#include <sys/resource.h>

using namespace Arborel;

namespace
{
// A file that cannot be opened reads as an empty array, so a check against non-empty content fails
// on a missing file too.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything a helper may create lands below the test's own temporary directory.
QStringList pelorinDirs()
{
    // Only names are returned, and the temporary path is looked up on each call, so the result
    // follows TMPDIR once initTestCase() has set it. Tests take one list before they start and
    // compare later lists with it.
    return QDir(QDir::tempPath())
        .entryList({ QStringLiteral("pelorin_vistrel_*") }, QDir::Dirs | QDir::NoDotAndDotDot);
}
}

// The slots share one temporary directory and one parsed message, both made in initTestCase(),
// which Qt Test runs first. Helpers are local to each slot, so no slot sees the files another has
// registered. Children are counted from zero in contents() but from one in folder names and links:
// contents().at(1) is index 2.
class TempFilesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A temporary directory of our own, so stray files would be seen and nothing else is
        // touched.
        mTmp.reset(new QTemporaryDir(ZuvoTest::testRoot() + QStringLiteral("/tmp-XXXXXX")));
        QVERIFY(mTmp->isValid());
        // This has to happen before any helper writes a file. QDir::tempPath() reads TMPDIR on
        // Unix, and the comparison below proves that the change took effect, so that a stray file
        // cannot end up in the system's directory.
        qputenv("TMPDIR", QFile::encodeName(mTmp->path()));
        QCOMPARE(QDir::tempPath(), mTmp->path());
        mMessage = ArborelTest::readMessage(ZUVO_TEST_DATA("mixed.eml"));
        QVERIFY(mMessage);
    }

    // A null content column tells writeNaming() to expect the node's decoded body unchanged. The
    // text row spells out its content because the file is expected to differ from the body in its
    // line ends.
    void writeNaming_data()
    {
        QTest::addColumn<int>("child");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text: CRLF becomes LF")
            << 1 << QStringLiteral("notes.txt") << QByteArray("line one\nline two\n");
        QTest::newRow("path in the name is cut")
            << 2 << QStringLiteral("report.pdf") << QByteArray();
        QTest::newRow("no name") << 4 << QStringLiteral("unnamed") << QByteArray();
    }

    // Checks one written file from the inside out: its name, the node's folder, the render's
    // folder, then content and permissions. For child 1 the folder name has to match a number
    // followed by ".index.2".
    void writeNaming()
    {
        QFETCH(int, child);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        NodeHelper helper;
        const ZuvoMime::Content *node = mMessage->contents().at(child);
        const QString path = helper.writeNodeToTempFile(node);
        QVERIFY(!path.isEmpty());
        const QFileInfo info(path);
        QCOMPARE(info.fileName(), fileName);
        // The node's folder carries its index and lies in the render's own folder.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.index\\.%1$").arg(child + 1))
                     .match(info.dir().dirName())
                     .hasMatch(),
            qPrintable(info.dir().dirName()));
        // The path ends in "/..", so canonicalFilePath() resolves to the render's folder and
        // canonicalPath() to the directory above it, which has to be the test's own.
        const QFileInfo messageDirInfo(info.absolutePath() + QStringLiteral("/.."));
        QVERIFY2(QRegularExpression(QStringLiteral("^pelorin_vistrel_[A-Za-z0-9]{6}$"))
                     .match(QDir(messageDirInfo.canonicalFilePath()).dirName())
                     .hasMatch(),
            qPrintable(messageDirInfo.canonicalFilePath()));
        QCOMPARE(messageDirInfo.canonicalPath(), QFileInfo(mTmp->path()).canonicalFilePath());
        // The mask leaves only the group and other bits, and none of them may be set: other users
        // can neither list nor enter the folder.
        QCOMPARE(messageDirInfo.permissions()
                & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                    | QFile::WriteOther | QFile::ExeOther),
            QFileDevice::Permissions());
        const QByteArray written = readFile(path);
        // isNull() and not isEmpty() decides here: a null array means "same as the body", while an
        // empty but non-null one would demand an empty file.
        QCOMPARE(written, content.isNull() ? node->decodedBody() : content);
        // The file has to be readable by its owner and nothing else, so a program that opens it
        // cannot save over it by accident. The User flags, which Qt reports for the current user,
        // are left out of the mask.
        QCOMPARE(info.permissions()
                & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                    | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                    | QFile::ExeOther),
            QFile::ReadOwner);
        const QFileInfo dirInfo(info.absolutePath());
        QCOMPARE(dirInfo.permissions()
                & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                    | QFile::WriteOther | QFile::ExeOther),
            QFileDevice::Permissions());
        // The folder keeps all owner rights, unlike the file in it: without write and execute
        // permission its entries could be neither created nor removed.
        QVERIFY(dirInfo.permissions().testFlags(
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // Separates two effects of removeTempFiles(): the helper forgets the node's file at once,
    // while the file on disk stays until the delayed removal runs.
    void sameNodeWrittenOnce()
    {
        NodeHelper helper;
        const ZuvoMime::Content *node = mMessage->contents().at(2);
        const QString first = helper.writeNodeToTempFile(node);
        // The second call has to return the remembered path instead of writing a second copy.
        QCOMPARE(helper.writeNodeToTempFile(node), first);
        QCOMPARE(helper.tempFileUrlFromNode(node), QUrl::fromLocalFile(first));
        helper.removeTempFiles();
        // A fresh holder knows nothing of the old file.
        QVERIFY(helper.tempFileUrlFromNode(node).isEmpty());
        const QString second = helper.writeNodeToTempFile(node);
        QVERIFY(!second.isEmpty());
        // The old file still exists at this point, so the new one needs another path; otherwise
        // the pending removal would take the new file with it.
        QVERIFY(second != first);
        QVERIFY(QFile::exists(first)); // removal of the old files is delayed
    }

    // Leaves files in both states when the helper goes: some already handed to the delayed
    // removal, some still current. No event loop runs before the last comparison, so the
    // destructor itself has to clear both.
    void helperRemovesEverything()
    {
        const QStringList before = pelorinDirs();
        {
            NodeHelper helper;
            for (ZuvoMime::Content *child : mMessage->contents()) {
                QVERIFY(!helper.writeNodeToTempFile(child).isEmpty());
            }
            helper.removeTempFiles();
            QVERIFY(!helper.writeNodeToTempFile(mMessage->contents().at(0)).isEmpty());
            QVERIFY(
                !helper.writeFileToTempFile(mMessage->contents().at(1), QStringLiteral("empty.txt"))
                     .isEmpty());
            // Without this check the final comparison would also pass if the helper had not
            // written anything.
            QVERIFY(pelorinDirs().size() > before.size());
        }
        QCOMPARE(pelorinDirs(), before);
    }

    // Pins down the layout of a render, one folder below the temporary path with one folder per
    // node in it, and then removes that folder twice to see that the helper recovers.
    void oneFolderPerRender()
    {
        const QStringList before = pelorinDirs();
        {
            NodeHelper helper;
            QSet<QString> nodeDirs;
            QString messageDir;
            for (ZuvoMime::Content *child : mMessage->contents()) {
                const QString path = helper.writeNodeToTempFile(child);
                QVERIFY(!path.isEmpty());
                const QFileInfo info(path);
                nodeDirs.insert(info.absolutePath());
                const QString parent = QFileInfo(info.absolutePath()).absolutePath();
                // On the first pass messageDir is still empty and any parent is accepted; from
                // then on each node has to land below the same parent.
                QVERIFY(messageDir.isEmpty() || parent == messageDir);
                messageDir = parent;
                // The path still leads back to its node.
                QCOMPARE(helper.fromHREF(mMessage, QUrl::fromLocalFile(path)), child);
            }
            // A set drops duplicates, so equal sizes mean that no two nodes share a folder. Two
            // attachments of the same name therefore cannot overwrite each other.
            QCOMPARE(nodeDirs.size(), mMessage->contents().size());
            QCOMPARE(pelorinDirs().size(), before.size() + 1);

            // A cleaner that takes the folder away under us: the next file gets a new one.
            QVERIFY(QDir(messageDir).removeRecursively());
            helper.removeTempFiles();
            const QString again = helper.writeNodeToTempFile(mMessage->contents().at(1));
            QVERIFY(QFile::exists(again));
            // The slash makes this a test for being inside the old folder, not for a name that
            // merely begins the same way.
            QVERIFY(!again.startsWith(messageDir + QLatin1Char('/')));
            const QString sameRender = helper.writeNodeToTempFile(mMessage->contents().at(2));
            QCOMPARE(QFileInfo(QFileInfo(sameRender).absolutePath()).absolutePath(),
                QFileInfo(QFileInfo(again).absolutePath()).absolutePath());
            // This time the folder vanishes in the middle of a render, with no removeTempFiles()
            // to announce it. The helper has to notice on the next write that its folder is gone.
            QVERIFY(QDir(QFileInfo(QFileInfo(again).absolutePath()).absolutePath())
                        .removeRecursively());
            const QString afterCleaner = helper.writeNodeToTempFile(mMessage->contents().at(3));
            QVERIFY(QFile::exists(afterCleaner));
            // Two of the three folders made here were deleted by the test, so just the last one is
            // left to count.
            QCOMPARE(pelorinDirs().size(), before.size() + 1);
        }
        QCOMPARE(pelorinDirs(), before);
    }

    // Unlike removeTempFiles(), the forced clean deletes before it returns, which is why the path
    // is checked without running the event loop.
    void forceCleanThenWriteAgain()
    {
        const QStringList before = pelorinDirs();
        {
            NodeHelper helper;
            const QString path = helper.writeNodeToTempFile(mMessage->contents().at(1));
            helper.forceCleanTempFiles();
            QVERIFY(!QFile::exists(path));
            // Without a current holder a fresh one collects the next files.
            const QString again = helper.writeNodeToTempFile(mMessage->contents().at(1));
            QVERIFY(QFile::exists(again));
        }
        QCOMPARE(pelorinDirs(), before);
    }

    void writeFileToTempFile()
    {
        NodeHelper helper;
        const ZuvoMime::Content *node = mMessage->contents().at(3);
        // Creates an empty file under the given name for the caller to fill; the node's body is
        // not written, as the size of 0 shows.
        const QString path = helper.writeFileToTempFile(node, QStringLiteral("picture.png"));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("picture.png"));
        QCOMPARE(QFileInfo(path).size(), 0);
        // That file now counts as the node's written file.
        QCOMPARE(helper.writeNodeToTempFile(node), path);
        // Directory parts of the requested name are dropped, so "../../outside.png" becomes
        // "outside.png".
        QCOMPARE(QFileInfo(helper.writeFileToTempFile(node, QStringLiteral("../../outside.png")))
                     .fileName(),
            QStringLiteral("outside.png"));
    }

    // Drives a holder without a NodeHelper through its whole life: register, schedule, remove,
    // delete itself.
    void delayedRemoval()
    {
        // A plain pointer, because the holder deletes itself after the removal; an owner here
        // would delete it a second time. The guard turns null when that happens.
        AttachmentTemporaryFilesDirs *holder = new AttachmentTemporaryFilesDirs;
        QPointer<AttachmentTemporaryFilesDirs> guard(holder);
        const QString dir = mTmp->path() + QStringLiteral("/delayed");
        QVERIFY(QDir().mkdir(dir));
        const QString file = dir + QStringLiteral("/f.txt");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        holder->addTempFile(file);
        // Registered twice on purpose: the list below has to hold the path once.
        holder->addTempFile(file);
        holder->addTempDir(dir);
        QCOMPARE(holder->temporaryFiles(), QStringList { file });
        // A negative delay has to act like no delay, so that one pass of the event loop is enough
        // for the removal.
        holder->setDelayRemoveAllInMs(-5);
        holder->removeTempFiles();
        // Even without a delay the removal waits for the event loop and does not happen inside the
        // call.
        QVERIFY(QFile::exists(file));
        QCoreApplication::processEvents();
        // processEvents() leaves deferred deletions alone, so the holder's own is delivered
        // explicitly before the guard is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFileInfo::exists(dir));
        QVERIFY(!guard);
    }

    void holderDeletedBeforeTimerRemovesNothing()
    {
        auto *holder = new AttachmentTemporaryFilesDirs;
        const QString file = mTmp->path() + QStringLiteral("/kept.txt");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        holder->addTempFile(file);
        holder->setDelayRemoveAllInMs(0);
        holder->removeTempFiles();
        // Deleting the holder has to cancel the scheduled removal, and its destructor must not
        // remove the files either.
        delete holder;
        QCoreApplication::processEvents();
        QVERIFY(QFile::exists(file));
        // Nothing tracks the file any more, so the test removes it itself.
        QFile::remove(file);
    }

    void links()
    {
        NodeHelper helper;
        const ZuvoMime::Content *node = mMessage->contents().at(1);
        QCOMPARE(
            helper.asHREF(node, QStringLiteral("body")), QStringLiteral("attachment:2?place=body"));
        QCOMPARE(helper.asHREF(node), QStringLiteral("attachment:2"));
        QCOMPARE(helper.fromHREF(mMessage, QUrl(QStringLiteral("attachment:2?place=body"))), node);
        QCOMPARE(helper.fromHREF(mMessage, QUrl(QStringLiteral("attachment:2"))), node);
        // An empty URL stands for the message itself, whereas an index that no node has, as in the
        // next check, gives null.
        QCOMPARE(helper.fromHREF(mMessage, QUrl()), mMessage.get());
        QCOMPARE(helper.fromHREF(mMessage, QUrl(QStringLiteral("attachment:7"))), nullptr);
        QCOMPARE(
            helper.fromHREF(mMessage, QUrl::fromLocalFile(helper.writeNodeToTempFile(node))), node);
        QCOMPARE(helper.fromHREF(
                     mMessage, QUrl::fromLocalFile(helper.writeNodeToTempFile(mMessage.get()))),
            mMessage.get());
        // The index is what stands between ".index." and the next slash, colons included. A path
        // without that marker, as below, gives an empty string.
        QCOMPARE(helper.extractAttachmentIndex(
                     QStringLiteral("/tmp/pelorin_vistrel_abc123.index.2.1:e0:1/a.txt")),
            QStringLiteral("2.1:e0:1"));
        QVERIFY(helper.extractAttachmentIndex(QStringLiteral("/home/user/a.txt")).isEmpty());
    }

    // The messages of a digest are files when asked for, each named as the mail names it, and
    // not before: parsing writes nothing, so thousands of parts cost no folder each.
    void attachedMessagesWrittenWhenAsked()
    {
        const auto digest = ArborelTest::readMessage(ZUVO_TEST_DATA("mime-digest.eml"));
        QVERIFY(digest);
        const QStringList before = pelorinDirs();
        SimpleObjectTreeSource source;
        NodeHelper helper;
        ObjectTreeParser otp(&source, &helper);
        otp.parseObjectTree(digest.get());
        QCOMPARE(pelorinDirs(), before);

        const QList<ZuvoMime::Content *> parts = digest->contents();
        QCOMPARE(parts.size(), 3);
        // The raw pointer outlives the shared pointer returned here, so the test relies on the
        // part keeping its message alive for as long as digest exists.
        const ZuvoMime::Content *named = parts.at(1)->bodyAsMessage().get();
        QVERIFY(named);
        // Nobody has called writeNodeToTempFile() for this node: parsing only promised the file,
        // and asking for its URL is what writes it.
        const QString path = helper.tempFileUrlFromNode(named).toLocalFile();
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(QFileInfo(path).fileName(),
            NodeHelper::fileName(named).isEmpty() ? QStringLiteral("unnamed")
                                                  : NodeHelper::fileName(named));
        QVERIFY(readFile(path).contains("Thanks, they are gone."));
        QCOMPARE(pelorinDirs().size(), before.size() + 1);
        // One folder a written node, inside the render's folder.
        const QDir messageDir(QFileInfo(QFileInfo(path).absolutePath()).absolutePath());
        const auto nodeDirs = [&messageDir] {
            return messageDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        };
        QCOMPARE(nodeDirs(), 1);
        // Asked again, the same file; the other messages still have none.
        QCOMPARE(helper.tempFileUrlFromNode(named).toLocalFile(), path);
        QCOMPARE(nodeDirs(), 1);
        const ZuvoMime::Content *other = parts.at(2)->bodyAsMessage().get();
        QVERIFY(QFile::exists(helper.tempFileUrlFromNode(other).toLocalFile()));
        // The second message adds one folder next to the first, while the render's own folder,
        // counted below, stays the same.
        QCOMPARE(nodeDirs(), 2);
        QCOMPARE(pelorinDirs().size(), before.size() + 1);
        // A part that was not promised has no file until one is written for it.
        QVERIFY(helper.tempFileUrlFromNode(parts.at(0)).isEmpty());
        // The promises go with the message's files.
        helper.removeTempFiles();
        // This message was promised but not asked for so far. An empty URL therefore shows that
        // the promise is gone, not merely that a written file was forgotten.
        QVERIFY(helper.tempFileUrlFromNode(parts.at(0)->bodyAsMessage().get()).isEmpty());
    }

    void bodyPartLinkSerials()
    {
        SimpleObjectTreeSource source;
        NodeHelper helper;
        ObjectTreeParser otp(&source, &helper);
        otp.parseObjectTree(mMessage.get());
        // The first sub-part holds the parts of the message, and its second entry is node 2, hence
        // "attachment:2" in the links below.
        const auto part = otp.parsedPart()->subParts().at(0)->subParts().at(1);
        QVERIFY(part->makeLink(QString()).isEmpty());
        const QString first = part->makeLink(QStringLiteral("dir/a b.txt"));
        const QString second = part->makeLink(QStringLiteral("x"));
        const QStringList firstPieces = first.split(QLatin1Char('/'));
        QVERIFY(first.startsWith(QStringLiteral("x-pelorin:/bodypart/")));
        QVERIFY(first.endsWith(QStringLiteral("/attachment:2/dir/a%20b.txt")));
        // Split at slashes, "x-pelorin:/bodypart/7/attachment:2/x" gives "x-pelorin:", "bodypart",
        // "7" and so on, so the serial is piece 2. Its start value is not assumed; later links are
        // checked relative to it.
        const int serial = firstPieces.at(2).toInt();
        QCOMPARE(second, QStringLiteral("x-pelorin:/bodypart/%1/attachment:2/x").arg(serial + 1));
        // The path travels as Latin-1.
        QVERIFY(part->makeLink(QStringLiteral("caf\u00e9")).endsWith(QStringLiteral("/caf%E9")));
        // With the page's secret set, every link carries it as its fragment.
        helper.setLinkSecret(QStringLiteral("s3cr3t"));
        const QUrl secretLink(part->makeLink(QStringLiteral("x")));
        QCOMPARE(secretLink.fragment(), QStringLiteral("s3cr3t"));
        // Three links were made since the first: "x", the accented name and this one, hence serial
        // + 3.
        QCOMPARE(secretLink.path(), QStringLiteral("/bodypart/%1/attachment:2/x").arg(serial + 3));
    }

    void hostileNamesStayInside()
    {
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("hostile-names.eml"));
        QVERIFY(message);
        // Lists plain files directly in the temporary directory. A name that climbed out of its
        // two folders would add an entry here.
        const QStringList outsideBefore = QDir(mTmp->path()).entryList(QDir::Files);
        NodeHelper helper;
        const auto children = message->contents();
        QCOMPARE(children.size(), 5);
        const QStringList expected { QStringLiteral("escape.txt"), QStringLiteral("unnamed"),
            QStringLiteral("absolute.txt") };
        // Starts at 1, so child 0 is not written, and child i belongs to expected.at(i - 1).
        // Children 1 to 3 have exact names, and child 4 takes the else branch.
        for (int i = 1; i < children.size(); ++i) {
            const QString path = helper.writeNodeToTempFile(children.at(i));
            QVERIFY2(!path.isEmpty(), qPrintable(QString::number(i)));
            const QFileInfo info(path);
            QVERIFY(
                info.absolutePath().startsWith(mTmp->path() + QStringLiteral("/pelorin_vistrel_")));
            // The render's folder, then the node's: no name reaches a level further.
            QCOMPARE(info.absolutePath().mid(mTmp->path().size() + 1).count(QLatin1Char('/')), 1);
            if (i <= expected.size()) {
                QCOMPARE(info.fileName(), expected.at(i - 1));
            } else {
                QVERIFY(info.fileName().endsWith(QStringLiteral(".bin")));
                // File systems commonly limit a name to 255 bytes, not characters, so the encoded
                // form is measured. The check above makes sure that shortening keeps the
                // extension.
                QVERIFY(QFile::encodeName(info.fileName()).size() <= 255);
            }
        }
        QCOMPARE(QDir(mTmp->path()).entryList(QDir::Files), outsideBefore);
        QVERIFY(!QFile::exists(QStringLiteral("/etc/absolute.txt")));
    }

    void failedDirectoryIsNoPath()
    {
        // A directory name the file system refuses, whatever the rights of the user.
        NodeHelper helper;
        // Has to be announced before the call. It also works as a check, because Qt Test fails the
        // slot if the warning does not appear.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Cannot create temporary directory")));
        // 300 characters exceed the usual limit of 255 bytes for one name, so creating the
        // directory fails even for root.
        QVERIFY(helper.createTempDir(QString(300, QLatin1Char('1'))).isEmpty());
        QVERIFY(helper.tempFileUrlFromNode(mMessage->contents().at(1)).isEmpty());
    }

    void shortWriteIsNoPath()
    {
        // A file size limit makes the write come up short, as a full disk would.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged
        // process may raise the soft one again afterwards.
        rlimit limited = previous;
        limited.rlim_cur = 10;
        // SIGXFSZ is ignored above because by default it ends the process; once ignored, a write
        // past 10 bytes fails with an error the helper can handle.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);

        NodeHelper helper;
        const ZuvoMime::Content *node = mMessage->contents().at(2);
        // The body has to be longer than the limit, or the write would succeed and the test would
        // prove nothing.
        QVERIFY(node->decodedBody().size() > 10);
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Failed to write note to file:")));
        const QString path = helper.writeNodeToTempFile(node);
        const QUrl url = helper.tempFileUrlFromNode(node);

        // Restored before the results are checked: a failing QVERIFY returns at once and would
        // leave the limit in force for the whole process.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &previous), 0);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(path.isEmpty());
        QVERIFY(url.isEmpty());
        // No truncated file is left behind a link; the next attempt writes the whole body.
        const QString again = helper.writeNodeToTempFile(node);
        QVERIFY(!again.isEmpty());
        QCOMPARE(readFile(again), node->decodedBody());
    }

    void createTempDirRefusesSeparators()
    {
        NodeHelper helper;
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Refusing temporary directory name")));
        // A name with separators is refused outright rather than cut to its last part, unlike the
        // file names above.
        QVERIFY(helper.createTempDir(QStringLiteral("../../x")).isEmpty());
        const QString dir = helper.createTempDir(QStringLiteral("3.1"));
        QVERIFY(dir.startsWith(mTmp->path() + QStringLiteral("/pelorin_vistrel_")));
        QVERIFY(dir.endsWith(QStringLiteral(".index.3.1")));
    }

private:
    // Deletes the directory and what is left in it when the test object is destroyed.
    std::unique_ptr<QTemporaryDir> mTmp;
    // Owns the nodes that the slots handle as raw pointers.
    std::shared_ptr<ZuvoMime::Message> mMessage;
};

ZUVO_TEST_CORE_MAIN(TempFilesTest)
#include "tst_tempfiles.moc"
