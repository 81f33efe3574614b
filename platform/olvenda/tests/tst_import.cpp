// Importing mbox files and Maildir trees from real files: folders, flags, progress, and sources
// that are refused as a whole before anything is stored.
#include "storetestutil.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "olvenda/itemcreatejob.h"
#include "olvenda/mailimportjob.h"
#include "olvenda/messageflags.h"
#include "olvenda/storebackend_p.h"
#include "olvenda/testing/store.h"

#include "zuvomime/message.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <cstdio>

using namespace Olvenda;
using MessagePtr = std::shared_ptr<ZuvoMime::Message>;
using StoreTest::messageItem;

namespace
{
QByteArray fixture(const QString &name)
{
    QFile file(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The Message-IDs of an mbox file's messages, in file order, as Python's mailbox reads them.
QStringList pythonMessageIds(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import mailbox, sys\n"
                           "for m in mailbox.mbox(sys.argv[1], create=False):\n"
                           "    print(m['Message-ID'])\n"),
            path });
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        return { QStringLiteral("python failed: ")
            + QString::fromUtf8(python.readAllStandardError()) };
    }
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QString subject(const Item &item)
{
    return item.payload<MessagePtr>()->subject()->asUnicodeString();
}

Collection child(const Collection &parent, const QString &name)
{
    for (const Collection &c : Testing::Store::collections()) {
        if (c.parentCollection().id() == parent.id() && c.name() == name) {
            return c;
        }
    }
    return Collection();
}

// A Maildir tree: the top folder, a nested folder, Maildir++ and ".directory" sub-folders and an
// empty one.
void makeMaildir(const QString &root)
{
    const QByteArray first = fixture(QStringLiteral("messages/a-first.eml"));
    const QByteArray second = fixture(QStringLiteral("messages/b-second.eml"));
    const QByteArray lunch = fixture(QStringLiteral("search/lunch-alternative.eml"));
    QVERIFY(writeFile(root + QStringLiteral("/cur/1700000000.1.host:2,S"), second));
    QVERIFY(writeFile(root + QStringLiteral("/cur/1700000001.2.host:2,FR"), lunch));
    QVERIFY(writeFile(root + QStringLiteral("/new/1700000002.3.host"), first));
    QDir().mkpath(root + QStringLiteral("/tmp"));
    QVERIFY(writeFile(root + QStringLiteral("/Work/cur/1700000003.4.host:2,PS"), lunch));
    QDir().mkpath(root + QStringLiteral("/Work/new"));
    QVERIFY(
        writeFile(root + QStringLiteral("/.Work.directory/Reports/new/1700000004.5.host"), second));
    QVERIFY(writeFile(root + QStringLiteral("/.Lists.Qt/cur/1700000005.6.host:2,T"), second));
    QDir().mkpath(root + QStringLiteral("/Empty/cur"));
}
}

class ImportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Testing::Store::reset();
        mTarget = Testing::Store::createCollection(QStringLiteral("imported"));
        QVERIFY(mDir.isValid());
    }

    void importsAnMboxWithFlagsAndProgress()
    {
        auto *job = new MailImportJob(ZUVO_TEST_DATA("three.mbox"), mTarget);
        job->setBatchSize(2);
        QSignalSpy progress(job, &MailImportJob::progress);
        QVERIFY2(job->exec(), qPrintable(job->errorText()));
        QCOMPARE(job->importedCount(), 3);
        QCOMPARE(progress.size(), 2);
        QCOMPARE(progress.at(0).at(1).toLongLong(), 2);
        QCOMPARE(progress.at(1).at(1).toLongLong(), 3);
        QCOMPARE(progress.at(1).at(2).toLongLong(), 3);

        const Item::List items = Testing::Store::items(mTarget);
        QCOMPARE(items.size(), 3);
        QCOMPARE(subject(items.at(0)), QStringLiteral("First, already read"));
        QVERIFY(items.at(0).hasFlag(MessageFlags::Seen));
        // The quoted body line reads as written again.
        QVERIFY(items.at(0).payload<MessagePtr>()->body().contains("\nFrom the quoted line."));
        QCOMPARE(
            items.at(1).flags(), Item::Flags({ MessageFlags::Answered, MessageFlags::Flagged }));
        QVERIFY(items.at(2).hasFlag(MessageFlags::Signed));
        QVERIFY(items.at(2).hasFlag(MessageFlags::HasAttachment));
        QVERIFY(!items.at(2).hasFlag(MessageFlags::Seen));
    }

    // Other programs write no blank line before a separator: the file is split where Python's
    // mailbox splits it, and the import says how many separators it read.
    void anMboxWithoutBlankLinesSplitsAsPythonSplitsIt()
    {
        ZUVO_REQUIRE(QFile::exists(QStringLiteral("/usr/bin/python3")), "python3 is not installed");
        const QString path = ZUVO_TEST_DATA("no-blank-lines.mbox");
        const QStringList expected = pythonMessageIds(path);
        QVERIFY(expected.size() > 1);

        MailImportJob *job = importMail(path);
        QVERIFY2(job->exec(), qPrintable(job->errorText()));
        QCOMPARE(job->importedCount(), expected.size());
        QCOMPARE(job->separatorCount(), expected.size());
        const Collection folder = child(Collection::root(), QStringLiteral("no-blank-lines.mbox"));
        QStringList ids;
        for (const Item &item : Testing::Store::items(folder)) {
            const MessagePtr message = item.payload<MessagePtr>();
            ids.append(QString::fromLatin1(message->messageID()->as7BitString(false)));
            // No message took in the next one's separator.
            QVERIFY(!message->body().contains("\nMessage-ID: "));
        }
        QCOMPARE(ids, expected);
        // A quoted body line is still read as text, not as a separator.
        QVERIFY(Testing::Store::items(folder).constFirst().payload<MessagePtr>()->body().endsWith(
            "\nFrom the chair: next meeting on Monday.\n"));
    }

    // Separators as other programs spell them, and a "From " body line that was not quoted: each
    // file is split where Python's mailbox splits it, except that a "From " line without a date
    // stays in the message before it, as NeoMutt reads it. The import's count is the judge's.
    void anMboxSplitsAsOtherReadersSplitIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bodyLine");
        QTest::newRow("zone name, no seconds, a tab, no header fields") << QStringLiteral(
            "other-separators.mbox") << QByteArray("A message without header fields.\n");
        QTest::newRow("an undated From line after a blank line") << QStringLiteral(
            "undated-from-line.mbox") << QByteArray("\nFrom now on, please write to the list.\n");
    }

    void anMboxSplitsAsOtherReadersSplitIt()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bodyLine);
        ZUVO_REQUIRE(QFile::exists(QStringLiteral("/usr/bin/python3")), "python3 is not installed");
        const QString path = mDir.filePath(name);
        QVERIFY(QFile::copy(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, name), path));
        // Each message's Message-ID (empty without one), and "+" for a piece read as its body.
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral("-c"),
                QStringLiteral("import mailbox, re, sys\n"
                               "dated = re.compile(r'\\S+[ \\t]+.*\\d:\\d\\d.*\\d{4}')\n"
                               "for m in mailbox.mbox(sys.argv[1], create=False):\n"
                               "    print((m['Message-ID'] or '') if dated.match(m.get_from()) "
                               "else '+')\n"),
                path });
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);
        QStringList expected = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
        expected.removeLast();
        QVERIFY(expected.removeAll(QStringLiteral("+")) <= 1);
        QVERIFY(expected.size() > 1);

        MailImportJob *job = importMail(path);
        QVERIFY2(job->exec(), qPrintable(job->errorText()));
        QCOMPARE(job->importedCount(), expected.size());
        QCOMPARE(job->separatorCount(), expected.size());
        const Collection folder = child(Collection::root(), name);
        QStringList ids;
        bool lineFound = false;
        for (const Item &item : Testing::Store::items(folder)) {
            const MessagePtr message = item.payload<MessagePtr>();
            ids.append(QString::fromLatin1(message->messageID()->as7BitString(false)));
            QVERIFY(!message->body().contains("\nMessage-ID: "));
            lineFound = lineFound || message->body().contains(bodyLine);
        }
        QCOMPARE(ids, expected);
        QVERIFY(lineFound);
    }

    void refusesABrokenMbox_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a message, not an mbox")
            << fixture(QStringLiteral("messages/b-second.eml"))
            << QStringLiteral("does not begin with a \"From \" line");
        QTest::newRow("a separator without a date")
            << QByteArray("From alice@example.org\nSubject: x\n\nbody\n")
            << QStringLiteral("not a message separator");
    }

    void refusesABrokenMbox()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString path = mDir.filePath(QStringLiteral("broken.mbox"));
        QVERIFY(writeFile(path, content));
        Testing::Store::createItem(
            [] {
                Item item(QStringLiteral("message/rfc822"));
                auto m = std::make_shared<ZuvoMime::Message>();
                m->setContent("Subject: already here\n\nx\n");
                m->parse();
                item.setPayload<MessagePtr>(m);
                return item;
            }(),
            mTarget);

        auto *job = new MailImportJob(path, mTarget);
        QVERIFY(!job->exec());
        QVERIFY2(job->errorText().contains(reason), qPrintable(job->errorText()));
        QCOMPARE(job->importedCount(), 0);
        const Item::List items = Testing::Store::items(mTarget);
        QCOMPARE(items.size(), 1);
        QCOMPARE(subject(items.constFirst()), QStringLiteral("already here"));
    }

    void refusesAMissingSource()
    {
        auto *job = new MailImportJob(mDir.filePath(QStringLiteral("nothing.mbox")), mTarget);
        QVERIFY(!job->exec());
        QVERIFY(job->errorText().contains(QStringLiteral("Cannot read")));
        QVERIFY(!QFile::exists(mDir.filePath(QStringLiteral("nothing.mbox"))));
    }

    void importsAMaildirTree()
    {
        const QString root = mDir.filePath(QStringLiteral("Mail"));
        makeMaildir(root);
        auto *job = new MailImportJob(root, mTarget);
        QVERIFY2(job->exec(), qPrintable(job->errorText()));
        QCOMPARE(job->importedCount(), 6);

        const Item::List top = Testing::Store::items(mTarget);
        QCOMPARE(top.size(), 3);
        QHash<QString, Item::Flags> flags;
        for (const Item &item : top) {
            flags.insert(subject(item), item.flags());
        }
        QCOMPARE(flags.value(QStringLiteral("Second file")), Item::Flags({ MessageFlags::Seen }));
        QCOMPARE(flags.value(QStringLiteral("Lunch on Friday")),
            Item::Flags({ MessageFlags::Flagged, MessageFlags::Answered }));
        // In new/ the file name tells nothing; the message's own "Status: R" still does.
        QVERIFY(flags.contains(QStringLiteral("First file")));
        QVERIFY(flags.value(QStringLiteral("First file")).contains(MessageFlags::Seen));
        QVERIFY(flags.value(QStringLiteral("First file")).contains(MessageFlags::Encrypted));

        const Collection work = child(mTarget, QStringLiteral("Work"));
        QVERIFY(work.isValid());
        QCOMPARE(Testing::Store::items(work).size(), 1);
        QCOMPARE(Testing::Store::items(work).constFirst().flags(),
            Item::Flags({ MessageFlags::Forwarded, MessageFlags::Seen }));
        const Collection reports = child(work, QStringLiteral("Reports"));
        QCOMPARE(Testing::Store::items(reports).size(), 1);
        QVERIFY(Testing::Store::items(reports).constFirst().flags().isEmpty());
        const Collection qt = child(child(mTarget, QStringLiteral("Lists")), QStringLiteral("Qt"));
        QCOMPARE(Testing::Store::items(qt).size(), 1);
        QCOMPARE(
            Testing::Store::items(qt).constFirst().flags(), Item::Flags({ MessageFlags::Deleted }));
        QVERIFY(child(mTarget, QStringLiteral("Empty")).isValid());
        QCOMPARE(job->createdCollections().size(), 5);
    }

    // A dangling link is found by the scan; a file whose reading fails half-way (here one the
    // kernel answers with an I/O error) only once it is read: neither is stored as an empty or a
    // shortened message.
    void refusesAMaildirWithAnUnreadableFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a dangling link") << QStringLiteral("gone");
        QTest::newRow("a read error") << QStringLiteral("/proc/self/mem");
    }

    void refusesAMaildirWithAnUnreadableFile()
    {
        QFETCH(QString, target);
        const QString root
            = mDir.filePath(QStringLiteral("Broken %1").arg(QTest::currentDataTag()));
        makeMaildir(root);
        QVERIFY(QFile::link(
            target.startsWith(QLatin1Char('/')) ? target : root + QLatin1Char('/') + target,
            root + QStringLiteral("/Work/cur/1700000009.9.host:2,S")));
        const int before = Testing::Store::collections().size();

        auto *job = new MailImportJob(root, mTarget);
        QVERIFY(!job->exec());
        QVERIFY2(job->errorText().contains(QStringLiteral("1700000009.9.host")),
            qPrintable(job->errorText()));
        if (!target.startsWith(QLatin1Char('/'))) {
            // Found before anything is stored.
            QVERIFY(Testing::Store::items(mTarget).isEmpty());
            QCOMPARE(Testing::Store::collections().size(), before);
            return;
        }
        // Found on reading: the import stops there and keeps what it stored before, as a full
        // disk does, and every message it stored is one of the readable ones, whole.
        for (const Collection &folder : Testing::Store::collections()) {
            for (const Item &item : Testing::Store::items(folder)) {
                const Item full = Testing::Store::item(item.id());
                QVERIFY(full.hasPayload<MessagePtr>());
                QVERIFY(!full.payload<MessagePtr>()->subject()->asUnicodeString().isEmpty());
            }
        }
    }

    void aFullDiskStopsTheImportAndKeepsWhatWasStored()
    {
        const QString store = mDir.filePath(QStringLiteral("full.sqlite"));
        QVERIFY(Testing::Store::open(store));
        const Collection target = Testing::Store::createCollection(QStringLiteral("imported"));
        QByteArray mbox;
        for (int i = 0; i < 40; ++i) {
            mbox += "From sender@example.org Mon Dec 28 10:00:00 2026\nSubject: message "
                + QByteArray::number(i) + "\n\n" + QByteArray(8000, char('a' + i % 26)) + "\n\n";
        }
        const QString path = mDir.filePath(QStringLiteral("large.mbox"));
        QVERIFY(writeFile(path, mbox));
        QVERIFY(Testing::Store::limitDatabaseSize(40));

        auto *job = new MailImportJob(path, target);
        job->setBatchSize(5);
        QVERIFY(!job->exec());
        QVERIFY2(job->errorText().contains(QStringLiteral("disk is full")),
            qPrintable(job->errorText()));
        const qint64 imported = job->importedCount();
        QVERIFY(imported > 0 && imported < 40);
        QCOMPARE(imported % 5, 0);
        // The batch that failed left the records in memory as they were: they are what the file
        // holds.
        const Item::List inMemory = Testing::Store::items(target);
        QCOMPARE(inMemory.size(), imported);

        QVERIFY(Testing::Store::open(store));
        const Item::List items = Testing::Store::items(target);
        QCOMPARE(items, inMemory);
        QCOMPARE(subject(items.constLast()), QStringLiteral("message %1").arg(imported - 1));
    }

    // On one core the thread pool has a single thread. A batch is read and parsed on it, its
    // messages side by side: the thread gives its place up while it waits for them, so the
    // import still ends.
    void importsWithAThreadPoolOfOne()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        const auto restore = qScopeGuard([pool, threads] { pool->setMaxThreadCount(threads); });
        QByteArray mbox;
        for (int i = 0; i < 300; ++i) {
            mbox += "From sender@example.org Mon Dec 28 10:00:00 2026\nSubject: message "
                + QByteArray::number(i) + "\n\nBody " + QByteArray::number(i) + ".\n\n";
        }
        const QString path = mDir.filePath(QStringLiteral("one-thread.mbox"));
        QVERIFY(writeFile(path, mbox));

        auto *job = new MailImportJob(path, mTarget);
        job->setBatchSize(200);
        QSignalSpy result(job, &MailImportJob::result);
        QVERIFY(result.wait(60000));
        QCOMPARE(job->error(), 0);
        QCOMPARE(job->importedCount(), 300);
        const Item::List items = Testing::Store::items(mTarget);
        QCOMPARE(items.size(), 300);
        QCOMPARE(subject(items.constLast()), QStringLiteral("message 299"));
    }

    // Large messages make smaller batches: a batch is held in memory several times over, and
    // stops short of 64 MiB (a message larger than that goes alone).
    void largeMessagesMakeSmallerBatches()
    {
        const auto message = [](int number, qsizetype size) {
            const QByteArray line = QByteArray(76, 'A') + '\n';
            return "From sender@example.org Mon Dec 28 10:00:00 2026\nSubject: message "
                + QByteArray::number(number)
                + "\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n\n"
                + line.repeated(size / line.size()) + '\n';
        };
        const qsizetype mib = 1024 * 1024;
        const QString path = mDir.filePath(QStringLiteral("large.mbox"));
        QVERIFY(writeFile(path, message(0, 40 * mib) + message(1, 30 * mib) + message(2, 1024)));

        auto *job = new MailImportJob(path, mTarget);
        QSignalSpy progress(job, &MailImportJob::progress);
        QVERIFY2(job->exec(), qPrintable(job->errorText()));
        QCOMPARE(progress.size(), 2);
        QCOMPARE(progress.at(0).at(1).toLongLong(), 1);
        QCOMPARE(progress.at(1).at(1).toLongLong(), 3);
        QCOMPARE(Testing::Store::items(mTarget).size(), 3);
    }

    // A message the store cannot hold, between two it can: it is left out and named with its
    // place and size, the others are stored. Too big to be read at all, or found too big once
    // read (a message that is all header is kept twice in its row). The store's limit is
    // lowered so that a small message meets it.
    void aMessageTooBigForTheStoreIsLeftOutAndTheOthersStored_data()
    {
        QTest::addColumn<bool>("maildir");
        QTest::addColumn<bool>("allHead");
        QTest::addColumn<qint64>("row");
        QTest::newRow("mbox, too big to read") << false << false << qint64(256 * 1024);
        QTest::newRow("mbox, too big once read") << false << true << qint64(256 * 1024);
        QTest::newRow("Maildir, too big to read") << true << false << qint64(256 * 1024);
        QTest::newRow("Maildir, too big once read") << true << true << qint64(256 * 1024);
        // Megabytes, which the store writes after the row.
        QTest::newRow("mbox, too big to read, large") << false << false << qint64(2 << 20);
        QTest::newRow("Maildir, too big once read, large") << true << true << qint64(2 << 20);
    }

    void aMessageTooBigForTheStoreIsLeftOutAndTheOthersStored()
    {
        QFETCH(bool, maildir);
        QFETCH(bool, allHead);
        QFETCH(qint64, row);
        QVERIFY(StoreBackend::self()->setMaxRowSize(row));
        const QByteArray small = "Subject: small\n\nA message the store takes.\n";
        QByteArray big = "Subject: big\n";
        if (allHead) {
            // Fits in a row once, not twice.
            big += QByteArray("X-Filler: ") + QByteArray(row * 130 / 256, 'h') + '\n';
        } else {
            big += '\n' + (QByteArray(76, 'b') + '\n').repeated(row * 4000 / (256 * 1024));
        }
        // The store itself refuses it.
        auto *create = new ItemCreateJob(messageItem(big), mTarget);
        QVERIFY(!create->exec());
        QVERIFY2(create->errorText().contains(QStringLiteral("too big")),
            qPrintable(create->errorText()));

        const QByteArray after = QByteArray(small).replace("small", "after");
        const QList<QByteArray> messages = { small, big, after };
        const QString source
            = mDir.filePath(QStringLiteral("too-big-%1-%2-%3").arg(maildir).arg(allHead).arg(row)
                + (maildir ? "" : ".mbox"));
        QString position;
        if (maildir) {
            for (int i = 0; i < messages.size(); ++i) {
                const QString file = QStringLiteral("cur/%1.host:2,S").arg(1700000000 + i);
                QVERIFY(writeFile(source + QLatin1Char('/') + file, messages.at(i)));
                if (i == 1) {
                    position = QStringLiteral("\"%1\"").arg(file);
                }
            }
        } else {
            QByteArray mbox;
            for (int i = 0; i < messages.size(); ++i) {
                if (i == 1) {
                    position = QStringLiteral("byte %1").arg(mbox.size());
                }
                mbox
                    += "From sender@example.org Mon Dec 28 10:00:00 2026\n" + messages.at(i) + '\n';
            }
            QVERIFY(writeFile(source, mbox));
        }

        auto *job = new MailImportJob(source, mTarget);
        QVERIFY(!job->exec());
        const QString text = job->errorText();
        QVERIFY2(text.contains(position), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("(%1 bytes)").arg(big.size())), qPrintable(text));
        QVERIFY2(
            text.contains(QStringLiteral("the other 2 messages are stored")), qPrintable(text));
        QCOMPARE(job->importedCount(), 2);
        QStringList subjects;
        for (const Item &item : Testing::Store::items(mTarget)) {
            subjects.append(subject(item));
        }
        subjects.sort();
        QCOMPARE(subjects, QStringList({ QStringLiteral("after"), QStringLiteral("small") }));
    }

    void theHostImportsIntoANewFolder()
    {
        MailImportJob *job = importMail(ZUVO_TEST_DATA("three.mbox"));
        QVERIFY(job->exec());
        const Collection folder = child(Collection::root(), QStringLiteral("three.mbox"));
        QVERIFY(folder.isValid());
        QCOMPARE(Testing::Store::items(folder).size(), 3);
    }

    // The host's folder is made only for a source that passed its check: a refused import leaves
    // nothing behind, and the retry with the mended file works.
    void aRefusedHostImportLeavesNoFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("broken");
        // The first separator carries no date: the file is no mbox.
        QByteArray undated = fixture(QStringLiteral("three.mbox"));
        undated.replace(
            "From alice@example.org Mon Dec 28 10:00:00 2026", "From alice@example.org");
        QTest::newRow("mbox") << QStringLiteral("retry.mbox") << undated;
        QTest::newRow("Maildir named with a trailing slash")
            << QStringLiteral("RetryMaildir/") << QByteArray();
    }

    void aRefusedHostImportLeavesNoFolder()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, broken);
        const QString path = mDir.filePath(name);
        const QString folderName = QFileInfo(QDir::cleanPath(path)).fileName();
        const bool maildir = broken.isEmpty();
        if (maildir) {
            makeMaildir(path);
            QVERIFY(QFile::link(
                mDir.filePath(QStringLiteral("gone")), path + QStringLiteral("/cur/dangling")));
        } else {
            QVERIFY(writeFile(QDir::cleanPath(path), broken));
        }
        const int before = Testing::Store::collections().size();
        MailImportJob *job = importMail(path);
        QVERIFY(!job->exec());
        QVERIFY(!job->errorText().contains(QLatin1String("does not exist")));
        QCOMPARE(Testing::Store::collections().size(), before);
        QVERIFY(!child(Collection::root(), folderName).isValid());

        if (maildir) {
            QVERIFY(QFile::remove(path + QStringLiteral("/cur/dangling")));
        } else {
            QVERIFY(writeFile(QDir::cleanPath(path), fixture(QStringLiteral("three.mbox"))));
        }
        job = importMail(path);
        QVERIFY2(job->exec(), qPrintable(job->errorText()));
        const Collection folder = child(Collection::root(), folderName);
        QVERIFY(folder.isValid());
        QCOMPARE(job->importedCount(), maildir ? 6 : 3);
        QCOMPARE(Testing::Store::items(folder).size(), 3);
    }

    // An import that stopped half-way (here: the disk filled up) leaves its folder with the
    // batches it stored; the next attempt takes that folder and stores only the rest, unless
    // the file changed meanwhile.
    void aRetryAfterAFullDiskStoresOnlyTheRest_data()
    {
        QTest::addColumn<bool>("sameFile");
        QTest::newRow("the same file") << true;
        QTest::newRow("another file of that name") << false;
    }

    void aRetryAfterAFullDiskStoresOnlyTheRest()
    {
        QFETCH(bool, sameFile);
        const QString store = mDir.filePath(QStringLiteral("interrupted-%1.sqlite").arg(sameFile));
        QVERIFY(Testing::Store::open(store));
        const auto mboxOf = [](const QByteArray &name, int bodySize) {
            QByteArray mbox;
            for (int i = 0; i < 40; ++i) {
                mbox += "From sender@example.org Mon Dec 28 10:00:00 2026\nSubject: " + name + ' '
                    + QByteArray::number(i) + "\n\n" + QByteArray(bodySize, char('a' + i % 26))
                    + "\n\n";
            }
            return mbox;
        };
        const QString path = mDir.filePath(QStringLiteral("interrupted.mbox"));
        QVERIFY(writeFile(path, mboxOf("message", 8000)));
        QVERIFY(Testing::Store::limitDatabaseSize(40));
        MailImportJob *job = importMail(path);
        job->setBatchSize(5);
        QVERIFY(!job->exec());
        const qint64 stored = job->importedCount();
        QVERIFY(stored > 0 && stored < 40);
        // The text says what a retry does; it does not ask for one that stores messages twice.
        QVERIFY2(job->errorText().contains(QStringLiteral("adds only the others")),
            qPrintable(job->errorText()));

        if (!sameFile) {
            QVERIFY(writeFile(path, mboxOf("other", 7000)));
        }
        // Opened again with room to spare, as after a restart.
        QVERIFY(Testing::Store::open(store));
        const int before = Testing::Store::collections().size();
        job = importMail(path);
        QVERIFY2(job->exec(), qPrintable(job->errorText()));
        QCOMPARE(job->importedCount(), 40);
        QCOMPARE(job->resumedCount(), sameFile ? stored : 0);
        QCOMPARE(Testing::Store::collections().size(), before);
        const Collection folder = child(Collection::root(), QStringLiteral("interrupted.mbox"));
        QMap<QString, int> subjects;
        for (const Item &item : Testing::Store::items(folder)) {
            ++subjects[subject(item)];
        }
        QCOMPARE(subjects.size(), sameFile ? 40 : stored + 40);
        for (auto it = subjects.cbegin(); it != subjects.cend(); ++it) {
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
        }

        // Done once: importing the file again is a new import of all of it.
        job = importMail(path);
        QVERIFY(job->exec());
        QCOMPARE(job->resumedCount(), 0);
    }

    // The program killed in the middle of an import (SIGKILL, in a child process that imports as
    // the host does), then the import started again, after the source changed or not: each
    // message is in the store once, those of the source as it is now and those stored before.
    void aRetryAfterAKilledImportStoresEachMessageOnce_data()
    {
        QTest::addColumn<bool>("maildir");
        QTest::addColumn<int>("killAfter"); // batches of 20 stored
        // What happens to the source before the retry: a stored message taken out, a new one
        // put first.
        QTest::addColumn<bool>("takeOut");
        QTest::addColumn<bool>("putFirst");
        QTest::newRow("mbox") << false << 3 << false << false;
        QTest::newRow("Maildir, in its first folder") << true << 3 << false << false;
        QTest::newRow("Maildir, in its sub-folder") << true << 60 << false << false;
        QTest::newRow("mbox, a stored message taken out") << false << 3 << true << false;
        QTest::newRow("mbox, a new message put first") << false << 3 << false << true;
        QTest::newRow("Maildir, a message filed first") << true << 3 << false << true;
        QTest::newRow("Maildir, a stored message taken out and a new one filed")
            << true << 3 << true << true;
    }

    void aRetryAfterAKilledImportStoresEachMessageOnce()
    {
        QFETCH(bool, maildir);
        QFETCH(int, killAfter);
        QFETCH(bool, takeOut);
        QFETCH(bool, putFirst);
        const int total = 2000;
        const QString name = QStringLiteral("killed-%1-%2")
                                 .arg(killAfter)
                                 .arg(QTest::currentDataTag())
                                 .replace(QLatin1Char(' '), QLatin1Char('_'))
                                 .remove(QLatin1Char(','));
        const QString store = mDir.filePath(name + QStringLiteral(".sqlite"));
        const QString source = mDir.filePath(
            maildir ? name + QStringLiteral("-Maildir") : name + QStringLiteral(".mbox"));
        const auto messageOf = [](const QByteArray &n) {
            return "From: Sender <sender@example.org>\nSubject: message " + n + "\nMessage-ID: <"
                + n + "@killed.example.org>\n\n" + QByteArray(200, char('a' + uchar(n.back()) % 26))
                + "\n";
        };
        QList<QByteArray> names;
        for (int i = 0; i < total; ++i) {
            names.append(QByteArray::number(i));
        }
        // The source as `names` has it; the Maildir puts the second half into a sub-folder.
        const auto writeSource = [&] {
            if (maildir) {
                QDir(source).removeRecursively();
                for (qsizetype i = 0; i < names.size(); ++i) {
                    const QString folder = i < total / 2 ? QString() : QStringLiteral("/Work");
                    if (!writeFile(source + folder
                                + QStringLiteral("/cur/%1.%2.host:2,S")
                                      .arg(1700000000 + i)
                                      .arg(QString::fromLatin1(names.at(i))),
                            messageOf(names.at(i)))) {
                        return false;
                    }
                }
                return true;
            }
            QByteArray mbox;
            for (const QByteArray &n : std::as_const(names)) {
                mbox += "From sender@example.org Mon Dec 28 10:00:00 2026\n" + messageOf(n) + "\n";
            }
            return writeFile(source, mbox);
        };
        QVERIFY(writeSource());

        QProcess importer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OLVENDA_TEST_IMPORT_INTO"), store);
        importer.setProcessEnvironment(env);
        importer.start(QCoreApplication::applicationFilePath(), { source });
        QVERIFY(importer.waitForStarted());
        int batches = 0;
        while (batches < killAfter && importer.waitForReadyRead(30000)) {
            while (importer.canReadLine()) {
                batches += importer.readLine().startsWith("stored ") ? 1 : 0;
            }
        }
        QCOMPARE(batches, killAfter);
        importer.kill();
        QVERIFY(importer.waitForFinished(30000));
        QCOMPARE(importer.exitStatus(), QProcess::CrashExit);

        QVERIFY(Testing::Store::open(store));
        const QString folderName = QFileInfo(source).fileName();
        const auto storedIds = [&] {
            QStringList ids;
            const Collection top = child(Collection::root(), folderName);
            for (const Collection &folder : { top, child(top, QStringLiteral("Work")) }) {
                if (!folder.isValid()) {
                    continue;
                }
                for (const Item &item : Testing::Store::items(folder)) {
                    ids.append(QString::fromLatin1(
                        item.payload<MessagePtr>()->messageID()->as7BitString(false)));
                }
            }
            return ids;
        };
        const QStringList before = storedIds();
        const qsizetype kept = before.size();
        QVERIFY2(kept >= killAfter * 20 && kept < total, qPrintable(QString::number(kept)));

        // Message 10 is one of those stored.
        if (takeOut) {
            names.removeAll("10");
        }
        if (putFirst) {
            names.prepend("new");
        }
        if (takeOut || putFirst) {
            QVERIFY(writeSource());
        }
        QSet<QString> inSource;
        for (const QByteArray &n : std::as_const(names)) {
            inSource.insert(QStringLiteral("<%1@killed.example.org>").arg(QString::fromLatin1(n)));
        }
        const QSet<QString> storedBefore(before.cbegin(), before.cend());

        MailImportJob *job = importMail(source);
        job->setBatchSize(20);
        QVERIFY2(job->exec(), qPrintable(job->errorText()));
        QCOMPARE(job->resumedCount(), QSet<QString>(storedBefore).intersect(inSource).size());
        QCOMPARE(job->importedCount(), names.size());
        const QStringList ids = storedIds();
        const QSet<QString> expected = QSet<QString>(storedBefore).unite(inSource);
        QCOMPARE(ids.size(), expected.size());
        QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()), expected);
    }

private:
    QTemporaryDir mDir;
    Collection mTarget;
};

// The child process of the kill test: imports as the host does, in small batches, and says when
// each batch is stored; it is killed before it is done.
int importUntilKilled(const QString &store, const QString &source)
{
    if (!Testing::Store::open(store)) {
        return 2;
    }
    MailImportJob *job = importMail(source);
    job->setBatchSize(20);
    QObject::connect(job, &MailImportJob::progress, [](MailImportJob *, qint64 imported, qint64) {
        std::printf("stored %lld\n", static_cast<long long>(imported));
        std::fflush(stdout);
    });
    return job->exec() ? 0 : 3;
}

int main(int argc, char *argv[])
{
    ZuvoTest::initTestEnvironment();
    QCoreApplication app(argc, argv);
    if (const QString store = qEnvironmentVariable("OLVENDA_TEST_IMPORT_INTO"); !store.isEmpty()) {
        return importUntilKilled(store, app.arguments().value(1));
    }
    ImportTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_import.moc"
