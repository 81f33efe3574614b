// The store kept on disk: what one process stored is there for the next, even after a crash;
// files the store cannot use are refused with a reason and left as they were; a write that fails
// (full disk) changes nothing.
#include "storetestutil.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "olvenda/collectionfetchjob.h"
#include "olvenda/errorattribute.h"
#include "olvenda/indexeditems.h"
#include "olvenda/itemcopyjob.h"
#include "olvenda/itemcreatejob.h"
#include "olvenda/itemdeletejob.h"
#include "olvenda/itemfetchjob.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/itemmovejob.h"
#include "olvenda/mailfolderroles.h"
#include "olvenda/mailimportjob.h"
#include "olvenda/messageflags.h"
#include "olvenda/messageparts.h"
#include "olvenda/monitor.h"
#include "olvenda/storebackend_p.h"
#include "olvenda/storedatabase_p.h"
#include "olvenda/tagattribute.h"
#include "olvenda/testing/store.h"

#include "zuvocontacts/addressee.h"
#include "zuvocontacts/contactgroup.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>

#include <unistd.h>

using namespace Olvenda;

namespace
{
using MessagePtr = std::shared_ptr<ZuvoMime::Message>;
using StoreTest::messageItem;
using StoreTest::treeHashOf;

// A payload no serializer knows: the store keeps the object itself.
struct Note
{
    QString text;
};
using NotePtr = std::shared_ptr<Note>;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray hashOf(const QString &path)
{
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256);
}

// The head column of a stored message, as the store reads it.
QByteArray storedHeadOf(Item::Id id)
{
    QByteArray head;
    return StoreBackend::self()->database()->head(id, &head) ? head : QByteArray("(unreadable)");
}

// An mbox of `count` messages, each the template with %1 its number.
bool writeMbox(const QString &path, int count, const QString &message)
{
    QFile mbox(path);
    if (!mbox.open(QIODevice::WriteOnly)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (mbox.write(message.arg(i).toUtf8()) < 0) {
            return false;
        }
    }
    return true;
}

// What a monitor of everything hears of items, as "removed ID" and "added ID", in the order heard.
void recordItemChanges(Monitor *monitor, QStringList *events)
{
    monitor->setAllMonitored(true);
    QObject::connect(monitor, &Monitor::itemRemoved, monitor,
        [events](const Item &item) { *events << QStringLiteral("removed %1").arg(item.id()); });
    QObject::connect(monitor, &Monitor::itemAdded, monitor,
        [events](const Item &item) { *events << QStringLiteral("added %1").arg(item.id()); });
}

// Another program working on the database: this test binary again, in a child process, with a
// connection of its own. Statements are separated by ";"; the result is the first column of
// each row of the last statement, or "Error: " and the database's text.
QString sqlite(const QString &path, const QString &sql)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OLVENDA_TEST_SQL"), path);
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), { sql });
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The leaf page of the messages' table nearest to that share of the file (1 is the first page),
// and the file's page size; 0 when the file tells neither.
qint64 messagesPageNear(const QString &path, double at, int *pageSize)
{
    *pageSize = sqlite(path, QStringLiteral("PRAGMA page_size")).toInt();
    if (*pageSize <= 0) {
        return 0;
    }
    const qint64 pages = QFileInfo(path).size() / *pageSize;
    return sqlite(path,
        QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'items' AND pagetype = 'leaf' "
                       "ORDER BY abs(pageno - %1) LIMIT 1")
            .arg(qint64(double(pages) * at)))
        .toLongLong();
}

int runSql(const QString &path, const QString &sql)
{
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=200"));
    if (!db.open()) {
        std::printf("Error: %s\n", qPrintable(db.lastError().databaseText()));
        return 1;
    }
    QSqlQuery query(db);
    QStringList rows;
    for (const QString &statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (statement.trimmed().isEmpty()) {
            continue;
        }
        if (!query.exec(statement)) {
            std::printf("Error: %s\n", qPrintable(query.lastError().databaseText()));
            return 1;
        }
        rows.clear();
        while (query.next()) {
            rows.append(query.value(0).toString());
        }
    }
    std::printf("%s\n", qPrintable(rows.join(QLatin1Char('\n'))));
    return 0;
}

// Holds the database's write lock until its standard input closes.
int holdLock(const QString &path)
{
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    db.setDatabaseName(path);
    QSqlQuery query(db);
    if (!db.open() || !query.exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    QFile input;
    (void)input.open(stdin, QIODevice::ReadOnly);
    (void)input.readAll();
    query.exec(QStringLiteral("ROLLBACK"));
    return 0;
}

// The child process: stores through jobs, as the application would, and dies without shutting
// anything down as soon as the last job reported success.
int writeAndCrash(const QString &path)
{
    if (!Testing::Store::open(path)) {
        return 2;
    }
    Collection folder;
    folder.setName(QStringLiteral("archive"));
    folder.setParentCollection(Collection::root());
    folder.setContentMimeTypes({ QStringLiteral("message/rfc822") });
    folder.attribute<ErrorAttribute>(Collection::AddIfMissing)->setMessage(QStringLiteral("kept"));
    folder = Testing::Store::createCollection(folder);
    SpecialMailCollections::self()->registerCollection(SpecialMailCollections::Inbox, folder);
    Tag tag(QStringLiteral("important"));
    tag.attribute<TagAttribute>(Tag::AddIfMissing)->setIconName(QStringLiteral("flag"));
    tag = Testing::Store::createTag(tag);

    Item first = messageItem(readFile(ZUVO_TEST_DATA("messages/a-first.eml")));
    first.setFlag(MessageFlags::Seen);
    first.setTags({ tag });
    first.attribute<ErrorAttribute>(Item::AddIfMissing)->setMessage(QStringLiteral("no route"));
    auto *create = new ItemCreateJob(first, folder);
    if (!create->exec()) {
        return 3;
    }
    Item second = messageItem(readFile(ZUVO_TEST_DATA("messages/b-second.eml")));
    auto *createSecond = new ItemCreateJob(second, folder);
    if (!createSecond->exec()) {
        return 4;
    }
    second = createSecond->item();
    second.setFlag(MessageFlags::Flagged);
    auto *modify = new ItemModifyJob(second);
    if (!modify->exec()) {
        return 5;
    }
    ::_exit(0);
}
}

// The child process: a second program that asks for the store the first one has open. Prints
// why it was refused.
int openInUse(const QString &path)
{
    QString error;
    if (Testing::Store::open(path, &error)) {
        return 1;
    }
    std::printf("%s\n", qPrintable(error));
    return 0;
}

// The child process: ten messages in a folder "kept", and an import of the mbox in batches of ten
// into a folder "imported". Once the first batch is stored, five of the kept messages are
// removed, and the program ends as a program ends (the event loop left, the application object
// destroyed) right after the removal's job queued its write, while the import reads its next
// batch.
int quitWhileWriting(QCoreApplication &app, const QString &path, const QString &mbox)
{
    if (!Testing::Store::open(path)) {
        return 2;
    }
    const Collection kept = Testing::Store::createCollection(QStringLiteral("kept"));
    Item::List items;
    for (int i = 0; i < 10; ++i) {
        items.append(Testing::Store::createItem(
            messageItem("Subject: kept " + QByteArray::number(i) + "\n\nx\n"), kept));
    }
    const Collection imported = Testing::Store::createCollection(QStringLiteral("imported"));
    // Jobs that never report are gone with the application.
    auto *import = new MailImportJob(mbox, imported, &app);
    import->setBatchSize(10);
    QObject::connect(import, &MailImportJob::progress, &app, [&](MailImportJob *, qint64 stored) {
        if (stored == 10) {
            (void)new ItemDeleteJob(items.mid(0, 5), &app);
            // Posted after the job's first turn, in which it queues its write.
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        }
    });
    return app.exec();
}

// The child process: imports an mbox into the store, as the host does, and then either dies
// at once (SIGKILL) or ends as a program ends, returning from main() without closing anything
// itself.
int importAndLeave(const QString &path, const QString &mbox, const QString &how)
{
    if (!Testing::Store::open(path)) {
        return 2;
    }
    MailImportJob *import = importMail(mbox);
    if (!import->exec()) {
        return 3;
    }
    if (how == QLatin1String("killed")) {
        ::kill(::getpid(), SIGKILL);
    }
    return 0;
}

// Makes a folder read-only media for the test: a read-only bind mount of it (which needs root),
// or the folder and its files without write permission (which do not bind root). Put back as it
// was when it goes.
class ReadOnlyMedia
{
public:
    explicit ReadOnlyMedia(const QString &folder)
        : mFolder(folder)
    { }
    ~ReadOnlyMedia()
    {
        if (!mMountPoint.isEmpty()) {
            QProcess::execute(QStringLiteral("umount"), { mMountPoint });
        }
        for (const QString &file : std::as_const(mFiles)) {
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        }
        QFile::setPermissions(mFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    Q_DISABLE_COPY(ReadOnlyMedia)

    // The folder as read-only media, at `mountPoint` when mounting; empty when that cannot be
    // done here.
    QString make(bool mount, const QString &mountPoint)
    {
        if (mount) {
            if (!QDir().mkpath(mountPoint)
                || QProcess::execute(
                       QStringLiteral("mount"), { QStringLiteral("--bind"), mFolder, mountPoint })
                    != 0) {
                return QString();
            }
            mMountPoint = mountPoint;
            if (QProcess::execute(QStringLiteral("mount"),
                    { QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), mountPoint })
                != 0) {
                return QString();
            }
            return mountPoint;
        }
        const QDir folder(mFolder);
        for (const QString &name : folder.entryList(QDir::Files)) {
            mFiles.append(folder.filePath(name));
            QFile::setPermissions(mFiles.constLast(), QFile::ReadOwner);
        }
        QFile::setPermissions(mFolder, QFile::ReadOwner | QFile::ExeOwner);
        return mFolder;
    }

private:
    QString mFolder;
    QString mMountPoint;
    QStringList mFiles;
};

class StorageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QVERIFY(mDir.isValid());
        mPath = mDir.filePath(QStringLiteral("store-%1.sqlite").arg(++mCounter));
    }
    void cleanup() { Testing::Store::reset(); }

    void theNextProcessReadsWhatACrashedOneStored()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OLVENDA_TEST_WRITE_AND_CRASH"), mPath);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        // Write-ahead logging: the last changes are still in the log, not yet in the file.
        QVERIFY(QFile::exists(mPath + QStringLiteral("-wal")));

        QString error;
        QVERIFY2(Testing::Store::open(mPath, &error), qPrintable(error));
        const Collection inbox
            = SpecialMailCollections::self()->defaultCollection(SpecialMailCollections::Inbox);
        QVERIFY(inbox.isValid());
        QCOMPARE(inbox.name(), QStringLiteral("archive"));
        QVERIFY(inbox.hasAttribute<ErrorAttribute>());
        QCOMPARE(inbox.attribute<ErrorAttribute>()->message(), QStringLiteral("kept"));
        QCOMPARE(Testing::Store::tags().size(), 1);
        const Tag tag = Testing::Store::tags().constFirst();
        QCOMPARE(tag.name(), QStringLiteral("important"));

        auto *fetch = new ItemFetchJob(inbox);
        fetch->fetchScope().fetchFullPayload();
        fetch->fetchScope().fetchAllAttributes();
        QVERIFY(fetch->exec());
        const Item::List items = fetch->items();
        QCOMPARE(items.size(), 2);
        const Item first = items.at(0);
        QVERIFY(first.hasFlag(MessageFlags::Seen));
        QCOMPARE(first.tags().size(), 1);
        QCOMPARE(first.tags().constFirst().id(), tag.id());
        QCOMPARE(first.attribute<ErrorAttribute>()->message(), QStringLiteral("no route"));
        QVERIFY(first.hasPayload<MessagePtr>());
        QCOMPARE(first.payload<MessagePtr>()->encodedContent(),
            messageItem(readFile(ZUVO_TEST_DATA("messages/a-first.eml")))
                .payload<MessagePtr>()
                ->encodedContent());
        const Item second = items.at(1);
        QVERIFY(second.hasFlag(MessageFlags::Flagged));
        QCOMPARE(second.revision(), 1);
        QCOMPARE(second.payload<MessagePtr>()->subject()->asUnicodeString(),
            messageItem(readFile(ZUVO_TEST_DATA("messages/b-second.eml")))
                .payload<MessagePtr>()
                ->subject()
                ->asUnicodeString());

        // New ids never repeat those of the earlier process.
        auto *create = new ItemCreateJob(messageItem("Subject: third\n\nbody\n"), inbox);
        QVERIFY(create->exec());
        QVERIFY(create->item().id() > second.id());
    }

    // Address-book items are stored like messages: the crypto preferences and groups a user
    // saved are there after a restart.
    void contactsAndGroupsSurviveReopening()
    {
        QVERIFY(Testing::Store::open(mPath));
        const Collection book = Testing::Store::createCollection(QStringLiteral("book"));
        ZuvoContacts::Addressee ann;
        ann.setUid(QStringLiteral("uid-ann"));
        ann.setNameFromString(QStringLiteral("Ann Äsk"));
        ann.insertEmail(QStringLiteral("ann@example.org"), true);
        ann.insertEmail(QStringLiteral("ann@work.example"));
        ann.insertCustom(QStringLiteral("KADDRESSBOOK"), QStringLiteral("CRYPTOENCRYPTPREF"),
            QStringLiteral("always"));
        Item contact(ZuvoContacts::Addressee::mimeType());
        contact.setPayload<ZuvoContacts::Addressee>(ann);
        Testing::Store::createItem(contact, book);

        ZuvoContacts::ContactGroup team(QStringLiteral("Team, \"core\""));
        team.setId(QStringLiteral("group-1"));
        team.append(ZuvoContacts::ContactGroup::Data(
            QStringLiteral("Bob"), QStringLiteral("bob@example.org")));
        ZuvoContacts::ContactGroup::ContactReference reference(QStringLiteral("uid-ann"));
        reference.setPreferredEmail(QStringLiteral("ann@work.example"));
        team.append(reference);
        Item group(ZuvoContacts::ContactGroup::mimeType());
        group.setPayload<ZuvoContacts::ContactGroup>(team);
        Testing::Store::createItem(group, book);

        QVERIFY(Testing::Store::open(StoreDatabasePathForMemory()));
        QVERIFY(Testing::Store::open(mPath));
        const Collection reopened = Testing::Store::collections().constFirst();
        auto *fetch = new ItemFetchJob(reopened);
        fetch->fetchScope().fetchFullPayload();
        QVERIFY(fetch->exec());
        const Item::List items = fetch->items();
        QCOMPARE(items.size(), 2);
        QVERIFY(items.at(0).hasPayload<ZuvoContacts::Addressee>());
        const auto readAnn = items.at(0).payload<ZuvoContacts::Addressee>();
        QCOMPARE(readAnn.uid(), ann.uid());
        QCOMPARE(readAnn.realName(), ann.realName());
        QCOMPARE(readAnn.emails(), ann.emails());
        QCOMPARE(readAnn.customs(), ann.customs());
        QVERIFY(items.at(1).hasPayload<ZuvoContacts::ContactGroup>());
        QVERIFY(items.at(1).payload<ZuvoContacts::ContactGroup>() == team);
    }

    void changesSurviveReopening()
    {
        QVERIFY(Testing::Store::open(mPath));
        const Collection a = Testing::Store::createCollection(QStringLiteral("a"));
        const Collection b = Testing::Store::createCollection(QStringLiteral("b"));
        const Collection child = Testing::Store::createCollection(QStringLiteral("child"), a);
        Item kept = Testing::Store::createItem(messageItem("Subject: kept\n\nx\n"), a);
        const Item moved = Testing::Store::createItem(messageItem("Subject: moved\n\nx\n"), a);
        const Item gone = Testing::Store::createItem(messageItem("Subject: gone\n\nx\n"), child);
        Tag tag = Testing::Store::createTag(Tag(QStringLiteral("t")));
        kept.setFlags({ MessageFlags::Answered });
        kept.setTags({ tag });
        QVERIFY(Testing::Store::modifyItem(kept).isValid());
        QVERIFY(Testing::Store::moveItem(moved, b));
        QVERIFY((new ItemDeleteJob(gone))->exec());
        tag.setName(QStringLiteral("renamed"));
        QVERIFY(Testing::Store::modifyTag(tag).isValid());
        QVERIFY(Testing::Store::removeCollection(child));

        QVERIFY(Testing::Store::open(StoreDatabasePathForMemory()));
        QVERIFY(Testing::Store::collections().isEmpty());
        QVERIFY(Testing::Store::open(mPath));

        QStringList names;
        for (const Collection &c : Testing::Store::collections()) {
            names.append(c.name());
        }
        QCOMPARE(names, QStringList({ QStringLiteral("a"), QStringLiteral("b") }));
        const Item::List inA = Testing::Store::items(a);
        QCOMPARE(inA.size(), 1);
        QCOMPARE(inA.constFirst().flags(), Item::Flags({ MessageFlags::Answered }));
        QCOMPARE(inA.constFirst().tags().constFirst().name(), QStringLiteral("renamed"));
        QCOMPARE(inA.constFirst().revision(), 1);
        QCOMPARE(Testing::Store::items(b).size(), 1);
        QCOMPARE(Testing::Store::items(b).constFirst().id(), moved.id());
        QVERIFY(!Testing::Store::item(gone.id()).isValid());
        QCOMPARE(Testing::Store::collection(a.id()).statistics().count(), 1);

        // Removing a tag takes it off the items on disk too.
        QVERIFY(Testing::Store::removeTag(tag));
        QVERIFY(Testing::Store::open(mPath));
        QVERIFY(Testing::Store::item(kept.id()).tags().isEmpty());
        Testing::Store::reset();
        QCOMPARE(sqlite(mPath, QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
        QCOMPARE(sqlite(mPath, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    }

    // Items read from the file with the same flags and MIME type share what they hold alike: a
    // change to one of them leaves the others as they were, in memory and in the file.
    void itemsReadWithEqualFlagsChangeAlone()
    {
        QVERIFY(Testing::Store::open(mPath));
        const Collection a = Testing::Store::createCollection(QStringLiteral("a"));
        const Tag tag = Testing::Store::createTag(Tag(QStringLiteral("t")));
        Item::List stored;
        for (int i = 0; i < 3; ++i) {
            Item item = Testing::Store::createItem(messageItem("Subject: same\n\nx\n"), a);
            item.setFlags({ MessageFlags::Seen });
            item.setTags({ tag });
            stored.append(Testing::Store::modifyItem(item));
            QVERIFY(stored.constLast().isValid());
        }
        QVERIFY(Testing::Store::open(mPath));

        Item changed = Testing::Store::item(stored.at(1).id());
        changed.setFlag(MessageFlags::Flagged);
        changed.clearTag(tag);
        QVERIFY(Testing::Store::modifyItem(changed).isValid());
        for (int pass = 0; pass < 2; ++pass) {
            for (const Item &item : std::as_const(stored)) {
                const Item now = Testing::Store::item(item.id());
                const bool isChanged = item.id() == changed.id();
                QCOMPARE(now.flags(),
                    isChanged ? Item::Flags({ MessageFlags::Seen, MessageFlags::Flagged })
                              : Item::Flags({ MessageFlags::Seen }));
                QCOMPARE(now.tags().size(), isChanged ? 0 : 1);
                QCOMPARE(now.mimeType(), QStringLiteral("message/rfc822"));
            }
            QVERIFY(Testing::Store::open(mPath));
        }
    }

    void copiesAndTheirSourcesKeepTheirOwnPayloads_data()
    {
        QTest::addColumn<bool>("inFile");
        QTest::newRow("store in memory") << false;
        QTest::newRow("store in a file") << true;
    }

    // Three kinds of payload, each copied and then changed on one side only: a message (bytes,
    // in the file when the store has one), a contact (another MIME type and serializer) and an
    // object no serializer knows, tagged. Each side keeps what it was given, for full and
    // header-only fetches and, in a file, after a reopen; the tag leaves the payloads alone.
    void copiesAndTheirSourcesKeepTheirOwnPayloads()
    {
        QFETCH(bool, inFile);
        QVERIFY(Testing::Store::open(inFile ? mPath : StoreDatabasePathForMemory()));
        const Collection a = Testing::Store::createCollection(QStringLiteral("a"));
        const Collection b = Testing::Store::createCollection(QStringLiteral("b"));
        const Item message = Testing::Store::createItem(
            messageItem("From: ann@example.org\nSubject: first\n\nfirst body\n"), a);
        ZuvoContacts::Addressee ann;
        ann.setUid(QStringLiteral("uid-ann"));
        ann.setNameFromString(QStringLiteral("Ann Ask"));
        Item contactValue(ZuvoContacts::Addressee::mimeType());
        contactValue.setPayload<ZuvoContacts::Addressee>(ann);
        const Item contact = Testing::Store::createItem(contactValue, a);
        const Tag tag = Testing::Store::createTag(Tag(QStringLiteral("t")));
        Item noteValue(QStringLiteral("application/x-vnd.test-note"));
        noteValue.setPayload(std::make_shared<Note>(Note { QStringLiteral("first") }));
        noteValue.setTags({ tag });
        const Item note = Testing::Store::createItem(noteValue, a);
        QVERIFY(message.isValid() && contact.isValid() && note.isValid());

        auto *copy = new ItemCopyJob(Item::List { message, contact, note }, b);
        QVERIFY(copy->exec());
        const Item::List copies = copy->items();
        QCOMPARE(copies.size(), 3);

        // The sources' message and contact change, the copy's note does.
        Item changed = Testing::Store::item(message.id());
        changed.setPayload<MessagePtr>(
            messageItem("From: ann@example.org\nSubject: second\n\nsecond body\n")
                .payload<MessagePtr>());
        QVERIFY(Testing::Store::modifyItem(changed).isValid());
        changed = Testing::Store::item(contact.id());
        ZuvoContacts::Addressee bea = ann;
        bea.setNameFromString(QStringLiteral("Bea Ask"));
        changed.setPayload<ZuvoContacts::Addressee>(bea);
        QVERIFY(Testing::Store::modifyItem(changed).isValid());
        changed = Testing::Store::item(copies.at(2).id());
        QCOMPARE(changed.tags().size(), 1);
        changed.setPayload(std::make_shared<Note>(Note { QStringLiteral("copied") }));
        changed.clearTags();
        QVERIFY(Testing::Store::modifyItem(changed).isValid());
        QCOMPARE(Testing::Store::item(note.id()).tags().size(), 1);
        QVERIFY(Testing::Store::item(copies.at(2).id()).tags().isEmpty());
        // The tag goes, the payloads of the items it was on stay.
        QVERIFY(Testing::Store::removeTag(tag));

        const auto check = [&](bool withNotes) {
            const Item sourceMessage = Testing::Store::item(message.id());
            const Item copiedMessage = Testing::Store::item(copies.at(0).id());
            QCOMPARE(sourceMessage.mimeType(), QStringLiteral("message/rfc822"));
            QCOMPARE(copiedMessage.mimeType(), QStringLiteral("message/rfc822"));
            QCOMPARE(sourceMessage.payload<MessagePtr>()->subject()->asUnicodeString(),
                QStringLiteral("second"));
            QCOMPARE(sourceMessage.payload<MessagePtr>()->body(), QByteArray("second body\n"));
            QCOMPARE(copiedMessage.payload<MessagePtr>()->subject()->asUnicodeString(),
                QStringLiteral("first"));
            QCOMPARE(copiedMessage.payload<MessagePtr>()->body(), QByteArray("first body\n"));
            QByteArray stored;
            QVERIFY(StoreBackend::self()->storedPayloadBytes(copies.at(0).id(), &stored).ok());
            QVERIFY(stored.contains("first body"));

            auto *heads = new ItemFetchJob(b);
            heads->fetchScope().fetchPayloadPart(MessagePart::Header);
            QVERIFY(heads->exec());
            QCOMPARE(heads->items().size(), withNotes ? 3 : 2);
            QCOMPARE(heads->items().at(0).payload<MessagePtr>()->subject()->asUnicodeString(),
                QStringLiteral("first"));

            const Item sourceContact = Testing::Store::item(contact.id());
            const Item copiedContact = Testing::Store::item(copies.at(1).id());
            QCOMPARE(sourceContact.mimeType(), ZuvoContacts::Addressee::mimeType());
            QCOMPARE(copiedContact.mimeType(), ZuvoContacts::Addressee::mimeType());
            QCOMPARE(sourceContact.payload<ZuvoContacts::Addressee>().realName(), bea.realName());
            QCOMPARE(copiedContact.payload<ZuvoContacts::Addressee>().realName(), ann.realName());

            if (withNotes) {
                const Item sourceNote = Testing::Store::item(note.id());
                const Item copiedNote = Testing::Store::item(copies.at(2).id());
                QCOMPARE(copiedNote.mimeType(), QStringLiteral("application/x-vnd.test-note"));
                QVERIFY(sourceNote.tags().isEmpty());
                QCOMPARE(sourceNote.payload<NotePtr>()->text, QStringLiteral("first"));
                QCOMPARE(copiedNote.payload<NotePtr>()->text, QStringLiteral("copied"));
                QVERIFY(sourceNote.payload<NotePtr>() != copiedNote.payload<NotePtr>());
            }
        };
        check(true);
        if (inFile) {
            // An object no serializer knows is not written; the rest is read back from the file.
            QVERIFY(Testing::Store::open(StoreDatabasePathForMemory()));
            QVERIFY(Testing::Store::open(mPath));
            for (const Item &n : { note, copies.at(2) }) {
                QVERIFY((new ItemDeleteJob(n))->exec());
            }
            check(false);
        }
    }

    // What a client does off the GUI thread, on a store on disk: a removal and an import started
    // together. Each job reports before monitors hear of what it changed, the changes come in the
    // order they were made, and the records in memory are what the file holds, for another
    // program and after a reopen.
    void removalsAndArrivalsReportThenNotifyAndAgreeWithTheFile()
    {
        QVERIFY(Testing::Store::open(mPath));
        const Collection folder = Testing::Store::createCollection(QStringLiteral("inbox"));
        Item::List doomed;
        for (int i = 0; i < 30; ++i) {
            const Item item = Testing::Store::createItem(
                messageItem("Subject: old " + QByteArray::number(i) + "\n\nx\n"), folder);
            if (i % 3 == 0) {
                doomed.append(item);
            }
        }
        const QString mboxPath = mDir.filePath(QStringLiteral("arrivals-%1.mbox").arg(mCounter));
        QVERIFY(writeMbox(mboxPath, 25,
            QStringLiteral("From sender@example.org Thu Oct 23 13:20:43 2025\n"
                           "Subject: new %1\nMessage-ID: <%1@new.example>\n\nBody %1.\n\n")));
        // Monitors made now hear only of what follows.
        QCoreApplication::processEvents();

        Monitor monitor;
        QStringList events;
        recordItemChanges(&monitor, &events);
        auto *remove = new ItemDeleteJob(doomed);
        Item::List deleted;
        connect(remove, &ItemDeleteJob::result, this, [&events, &deleted, remove] {
            QCOMPARE(remove->error(), 0);
            deleted = remove->deletedItems();
            events << QStringLiteral("removal reported");
        });
        auto *import = new MailImportJob(mboxPath, folder);
        import->setBatchSize(10);
        connect(import, &MailImportJob::progress, this, [&events](MailImportJob *, qint64 stored) {
            events << QStringLiteral("stored %1").arg(stored);
        });
        bool imported = false;
        connect(import, &MailImportJob::result, this, [&imported, import] {
            QCOMPARE(import->error(), 0);
            imported = true;
        });
        QTRY_VERIFY(imported && events.filter(QStringLiteral("added ")).size() == 25);
        QCoreApplication::processEvents();

        // The removals, in the order asked for, after their job reported and before the
        // arrivals; each arrival after the progress of its batch, in the order stored.
        QCOMPARE(deleted, doomed);
        QStringList removals;
        for (const Item &item : doomed) {
            removals << QStringLiteral("removed %1").arg(item.id());
        }
        QCOMPARE(events.filter(QStringLiteral("removed ")), removals);
        const qsizetype reported = events.indexOf(QStringLiteral("removal reported"));
        QVERIFY(reported >= 0 && reported < events.indexOf(removals.constFirst()));
        const QStringList added = events.filter(QStringLiteral("added "));
        QVERIFY(events.indexOf(removals.constLast()) < events.indexOf(added.constFirst()));
        const Item::List stored = Testing::Store::items(folder);
        QCOMPARE(stored.size(), 20 + 25);
        for (int i = 0; i < 25; ++i) {
            const Item &item = stored.at(20 + i);
            QCOMPARE(item.payload<MessagePtr>()->subject()->asUnicodeString(),
                QStringLiteral("new %1").arg(i));
            const qsizetype shown = events.indexOf(QStringLiteral("added %1").arg(item.id()));
            QCOMPARE(added.indexOf(events.at(shown)), i);
            QVERIFY(shown
                > events.indexOf(QStringLiteral("stored %1").arg(qMin(25, i / 10 * 10 + 10))));
        }

        QStringList inMemory;
        for (const Item &item : stored) {
            inMemory << QStringLiteral("%1 %2").arg(item.id()).arg(
                item.payload<MessagePtr>()->subject()->asUnicodeString());
        }
        // Closed, the file alone holds it all: another program reads the same.
        Testing::Store::reset();
        QStringList ids;
        for (const QString &line : inMemory) {
            ids << line.section(QLatin1Char(' '), 0, 0);
        }
        QCOMPARE(sqlite(mPath, QStringLiteral("SELECT id FROM items ORDER BY id")),
            ids.join(QLatin1Char('\n')));
        QVERIFY(Testing::Store::open(mPath));
        QStringList reopened;
        for (const Item &item : Testing::Store::items(folder)) {
            reopened << QStringLiteral("%1 %2").arg(item.id()).arg(
                item.payload<MessagePtr>()->subject()->asUnicodeString());
        }
        QCOMPARE(reopened, inMemory);
    }

    // A write made while another runs waits for it: the one asked for first is in the records
    // in memory by the time the later one returns, and monitors hear of them in that order,
    // after the first one's job.
    void aWriteMadeWhileAnotherRunsComesAfterIt()
    {
        QVERIFY(Testing::Store::open(mPath));
        const Collection folder = Testing::Store::createCollection(QStringLiteral("inbox"));
        const Item a = Testing::Store::createItem(messageItem("Subject: a\n\nx\n"), folder);
        const Item b = Testing::Store::createItem(messageItem("Subject: b\n\nx\n"), folder);
        const Item c = Testing::Store::createItem(messageItem("Subject: c\n\nx\n"), folder);
        QCoreApplication::processEvents();
        Monitor monitor;
        QStringList events;
        recordItemChanges(&monitor, &events);

        // As ItemDeleteJob queues it, and a write that waits for its turn right after.
        QVERIFY(StoreBackend::self()
                    ->deleteItemsLater({ a, b },
                        [&events](const StoreResult &result, const Item::List &deleted) {
                            QVERIFY(result.ok());
                            QCOMPARE(deleted.size(), 2);
                            events << QStringLiteral("removal reported");
                        })
                    .ok());
        // A removal queued counts for the checks made after it.
        QCOMPARE(StoreBackend::self()->moveItems({ a }, folder, nullptr).error,
            int(StoreError::NotFound));
        const Item d = Testing::Store::createItem(messageItem("Subject: d\n\nx\n"), folder);
        QVERIFY(d.isValid());
        QVERIFY(!Testing::Store::item(a.id()).isValid());
        QVERIFY(!Testing::Store::item(b.id()).isValid());
        QVERIFY(events.isEmpty());

        QTRY_COMPARE(events.size(), 4);
        QCOMPARE(events,
            QStringList({ QStringLiteral("removal reported"),
                QStringLiteral("removed %1").arg(a.id()), QStringLiteral("removed %1").arg(b.id()),
                QStringLiteral("added %1").arg(d.id()) }));
        QVERIFY(Testing::Store::open(mPath));
        QCOMPARE(Testing::Store::items(folder), Item::List({ c, d }));
    }

    // A second program that asks for the store this one has open is refused at once, with the
    // reason, and this one goes on writing.
    void aSecondProgramIsRefusedTheStore()
    {
        QVERIFY(Testing::Store::open(mPath));
        const Collection folder = Testing::Store::createCollection(QStringLiteral("mine"));
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OLVENDA_TEST_OPEN_IN_USE"), mPath);
        other.setProcessEnvironment(env);
        other.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitCode(), 0);
        const QString error = QString::fromUtf8(other.readAllStandardOutput());
        QVERIFY2(error.contains(QStringLiteral("in use by another program")), qPrintable(error));
        QVERIFY(Testing::Store::createItem(messageItem("Subject: mine\n\nx\n"), folder).isValid());
        QVERIFY(Testing::Store::open(mPath));
        QCOMPARE(Testing::Store::items(folder).size(), 1);
    }

    // The program ends while a removal's write is queued or running and an import is between two
    // batches: the removal is finished, the import keeps what it stored with its note, and the
    // store is closed with the file holding every change.
    void writesInFlightAtTheEndAreFinished()
    {
        const QString mboxPath = mDir.filePath(QStringLiteral("ending-%1.mbox").arg(mCounter));
        QVERIFY(writeMbox(mboxPath, 40,
            QStringLiteral("From sender@example.org Thu Oct 23 13:20:43 2025\n"
                           "Subject: message %1\nMessage-ID: <%1@end.example>\n\nBody %1.\n\n")));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OLVENDA_TEST_QUIT_WHILE_WRITING"), mPath);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), { mboxPath });
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(!QFile::exists(mPath + QStringLiteral("-wal")));

        QVERIFY(Testing::Store::open(mPath));
        Collection kept;
        Collection imported;
        for (const Collection &c : Testing::Store::collections()) {
            (c.name() == QLatin1String("kept") ? kept : imported) = c;
        }
        QStringList subjects;
        for (const Item &item : Testing::Store::items(kept)) {
            subjects << item.payload<MessagePtr>()->subject()->asUnicodeString();
        }
        QCOMPARE(subjects,
            QStringList({ QStringLiteral("kept 5"), QStringLiteral("kept 6"),
                QStringLiteral("kept 7"), QStringLiteral("kept 8"), QStringLiteral("kept 9") }));
        // The batches handed to the store before the end are all there, whole: the first one,
        // and any the import had read meanwhile (how many depends on how the threads ran).
        const qsizetype stored = Testing::Store::items(imported).size();
        QVERIFY2(stored >= 10 && stored % 10 == 0, qPrintable(QString::number(stored)));
        if (stored < 40) {
            auto *job = new MailImportJob(mboxPath, imported);
            QVERIFY2(job->exec(), qPrintable(job->errorText()));
            QCOMPARE(job->resumedCount(), stored);
        }
        QCOMPARE(Testing::Store::items(imported).size(), 40);
    }

    void unusableFilesAreRefusedAndLeftAlone_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QByteArray>("garbage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged") << QString() << QByteArray(8192, 'x') << QStringLiteral("damaged");
        QTest::newRow("another program's database") << QStringLiteral(
            "CREATE TABLE notes (id INTEGER, text TEXT); INSERT INTO notes "
            "VALUES (1, 'mine');") << QByteArray() << QStringLiteral("not a mail store");
        QTest::newRow("newer schema")
            << QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value); INSERT INTO meta "
                              "VALUES ('format', 'olvenda-store'); PRAGMA user_version = 7;")
            << QByteArray() << QStringLiteral("newer version");
    }

    void unusableFilesAreRefusedAndLeftAlone()
    {
        QFETCH(QString, setup);
        QFETCH(QByteArray, garbage);
        QFETCH(QString, reason);
        if (!setup.isEmpty()) {
            QCOMPARE(sqlite(mPath, setup), QString());
        } else {
            QFile file(mPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        const QByteArray before = hashOf(mPath);

        QString error;
        QVERIFY(!Testing::Store::open(mPath, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(hashOf(mPath), before);

        // Every job says why, instead of working on an empty store.
        auto *fetch = new CollectionFetchJob(Collection::root(), CollectionFetchJob::Recursive);
        QVERIFY(!fetch->exec());
        QCOMPARE(fetch->error(), int(Job::StoreFailed));
        QVERIFY(fetch->errorText().contains(reason));
        auto *create = new ItemCreateJob(messageItem("Subject: x\n\ny\n"), Collection(1));
        QVERIFY(!create->exec());
        QCOMPARE(create->error(), int(Job::StoreFailed));
        QCOMPARE(hashOf(mPath), before);
    }

    // One damaged page of a closed store, in the table of its messages: the store is refused as
    // damaged rather than read in part (a part would show fewer messages with no word, and the
    // search index would be built again from it), and neither the file nor its index is changed.
    void aDamagedPageRefusesTheStoreAndKeepsItsIndex_data()
    {
        QTest::addColumn<double>("at");
        QTest::newRow("a quarter in") << 0.25;
        QTest::newRow("half way") << 0.5;
        QTest::newRow("three quarters in") << 0.75;
    }

    void aDamagedPageRefusesTheStoreAndKeepsItsIndex()
    {
        QFETCH(double, at);
        QVERIFY(Testing::Store::open(mPath));
        const Collection folder = Testing::Store::createCollection(QStringLiteral("inbox"));
        const QString mbox = mDir.filePath(QStringLiteral("damaged-%1.mbox").arg(mCounter));
        const int count = 1000;
        QVERIFY(writeMbox(mbox, count,
            QStringLiteral("From a@example.org Sat Jan  2 10:00:00 2027\nSubject: message %1\n"
                           "Message-ID: <%1@example.org>\n\nThe body of %1, with a needle.\n\n")));
        QCOMPARE(Testing::Store::importMbox(mbox, folder), count);
        QTRY_VERIFY(!Search::Vexa::IndexedItems().isBehind());
        QCOMPARE(Search::Vexa::IndexedItems().indexedItems(folder.id()), count);
        // Closing folds the log into the file.
        Testing::Store::reset();
        QVERIFY(!QFile::exists(mPath + QStringLiteral("-wal")));

        int pageSize = 0;
        const qint64 page = messagesPageNear(mPath, at, &pageSize);
        QVERIFY(pageSize > 0);
        QVERIFY2(page > 1, "no page of the messages' table found");
        {
            QFile file(mPath);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek((page - 1) * pageSize));
            QCOMPARE(file.write(QByteArray(pageSize, '\x5a')), qint64(pageSize));
        }
        const QString indexPath = mPath + QStringLiteral(".search");
        const QByteArray before = hashOf(mPath);
        const QByteArray indexBefore = treeHashOf(indexPath);

        QString error;
        QVERIFY(!Testing::Store::open(mPath, &error));
        QVERIFY2(error.contains(QStringLiteral("is damaged")), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("not a mail store")), qPrintable(error));
        // The client's jobs say so too, instead of listing a part.
        auto *fetch = new ItemFetchJob(folder);
        QVERIFY(!fetch->exec());
        QCOMPARE(fetch->error(), int(Job::StoreFailed));
        QVERIFY2(fetch->errorText().contains(QStringLiteral("is damaged")),
            qPrintable(fetch->errorText()));
        Testing::Store::reset();
        QCOMPARE(hashOf(mPath), before);
        QCOMPARE(treeHashOf(indexPath), indexBefore);
    }

    // A page of the messages' table damaged while the store is open (a bad disk): reading the
    // messages on it fails and says so, as a whole message, a single header and a folder's
    // headers alike; none reads as an empty message or as missing.
    void aDamagedPageReadWhileOpenIsAnError()
    {
        QVERIFY(Testing::Store::open(mPath));
        const Collection folder = Testing::Store::createCollection(QStringLiteral("inbox"));
        const QString mbox = mDir.filePath(QStringLiteral("damaged-later-%1.mbox").arg(mCounter));
        const int count = 3000;
        const QString filler(400, QLatin1Char('w'));
        QVERIFY(writeMbox(mbox, count,
            QStringLiteral("From a@example.org Sat Jan  2 10:00:00 2027\nSubject: message %1\n"
                           "Message-ID: <%1@example.org>\n\nThe body of %1, ")
                + filler + QStringLiteral("\n\n")));
        QCOMPARE(Testing::Store::importMbox(mbox, folder), count);
        Testing::Store::reset();

        // A page a quarter in: the store reads it when it opens, and has let it go by the end.
        int pageSize = 0;
        const qint64 page = messagesPageNear(mPath, 0.25, &pageSize);
        QVERIFY(pageSize > 0);
        QVERIFY2(page > 1, "no page of the messages' table found");
        QString error;
        QVERIFY2(Testing::Store::open(mPath, &error), qPrintable(error));
        {
            QFile file(mPath);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek((page - 1) * pageSize));
            QCOMPARE(file.write(QByteArray(pageSize, '\x5a')), qint64(pageSize));
        }

        // What the store holds in memory is listed whole.
        auto *list = new ItemFetchJob(folder);
        QVERIFY(list->exec());
        const Item::List items = list->items();
        QCOMPARE(items.size(), count);
        int unreadable = 0;
        for (const Item &item : items) {
            for (const bool header : { false, true }) {
                auto *fetch = new ItemFetchJob(Item(item.id()));
                if (header) {
                    fetch->fetchScope().fetchPayloadPart(MessagePart::Header);
                } else {
                    fetch->fetchScope().fetchFullPayload();
                }
                if (!fetch->exec()) {
                    QCOMPARE(fetch->error(), int(Job::StoreFailed));
                    QVERIFY2(fetch->errorText().contains(QStringLiteral("is damaged")),
                        qPrintable(fetch->errorText()));
                    unreadable += header ? 0 : 1;
                    continue;
                }
                const MessagePtr message = fetch->items().value(0).payload<MessagePtr>();
                QVERIFY(message);
                const QString number = message->subject()->asUnicodeString().mid(8);
                QVERIFY2(!number.isEmpty(), "a message read as empty");
                if (!header) {
                    QCOMPARE(message->body(),
                        QStringLiteral("The body of %1, %2\n").arg(number, filler).toUtf8());
                }
            }
        }
        QVERIFY(unreadable > 0);
        QVERIFY(unreadable < count);

        for (const bool header : { false, true }) {
            auto *fetch = new ItemFetchJob(folder);
            if (header) {
                fetch->fetchScope().fetchPayloadPart(MessagePart::Header);
            } else {
                fetch->fetchScope().fetchFullPayload();
            }
            QVERIFY(!fetch->exec());
            QCOMPARE(fetch->error(), int(Job::StoreFailed));
            QVERIFY2(fetch->errorText().contains(QStringLiteral("is damaged")),
                qPrintable(fetch->errorText()));
        }

        // A copy would hold empty messages: it is refused, and nothing is copied.
        const Collection other = Testing::Store::createCollection(QStringLiteral("other"));
        auto *copy = new ItemCopyJob(items, other);
        QVERIFY(!copy->exec());
        QVERIFY2(copy->errorText().contains(QStringLiteral("is damaged")),
            qPrintable(copy->errorText()));
        QVERIFY(Testing::Store::items(other).isEmpty());
    }

    void aStoreInUseElsewhereIsRefused()
    {
        QVERIFY(Testing::Store::open(mPath));
        Testing::Store::createCollection(QStringLiteral("mine"));
        Testing::Store::reset();

        // Another program holds the file's write lock.
        QProcess holder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OLVENDA_TEST_HOLD_LOCK"), mPath);
        holder.setProcessEnvironment(env);
        holder.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(holder.waitForStarted());
        QVERIFY(QTest::qWaitFor(
            [&holder] {
                holder.waitForReadyRead(100);
                return holder.readAllStandardOutput().contains("locked");
            },
            10000));

        QString error;
        QVERIFY(!Testing::Store::open(mPath, &error));
        QVERIFY2(error.contains(QStringLiteral("in use by another program")), qPrintable(error));

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY2(Testing::Store::open(mPath, &error), qPrintable(error));
        QCOMPARE(Testing::Store::collections().size(), 1);

        // And while this process has it open, nobody else writes to it.
        QCOMPARE(sqlite(mPath, QStringLiteral("SELECT count(*) FROM collections")),
            QStringLiteral("Error: database is locked"));
    }

    // A message of some hundred kilobytes, and one large enough to be written after its row.
    void aFullDiskLosesNothing_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("200 KiB") << 200 * 1024;
        QTest::newRow("2 MiB") << 2 * 1024 * 1024;
    }
    void aFullDiskLosesNothing()
    {
        QFETCH(int, size);
        QVERIFY(Testing::Store::open(mPath));
        const Collection folder = Testing::Store::createCollection(QStringLiteral("inbox"));
        const Item first
            = Testing::Store::createItem(messageItem("Subject: first\n\nsmall\n"), folder);
        QVERIFY(first.isValid());
        // A dozen pages hold the tables and the first message, not a second one.
        QVERIFY(Testing::Store::limitDatabaseSize(12));

        const QByteArray big = "Subject: big\n\n" + QByteArray(size, 'b') + '\n';
        auto *create = new ItemCreateJob(messageItem(big), folder);
        QVERIFY(!create->exec());
        QCOMPARE(create->error(), int(Job::StoreFailed));
        QVERIFY2(create->errorText().contains(QStringLiteral("disk is full")),
            qPrintable(create->errorText()));

        // A change that fails leaves the stored copy as it was.
        Item changed = first;
        changed.setPayload<MessagePtr>(messageItem(big).payload<MessagePtr>());
        changed.setFlag(MessageFlags::Seen);
        auto *modify = new ItemModifyJob(changed);
        QVERIFY(!modify->exec());
        QCOMPARE(modify->error(), int(Job::StoreFailed));

        const auto check = [&] {
            const Item::List items = Testing::Store::items(folder);
            QCOMPARE(items.size(), 1);
            QCOMPARE(items.constFirst().id(), first.id());
            QVERIFY(!items.constFirst().hasFlag(MessageFlags::Seen));
            QCOMPARE(items.constFirst().payload<MessagePtr>()->subject()->asUnicodeString(),
                QStringLiteral("first"));
        };
        check();
        QVERIFY(Testing::Store::open(mPath));
        check();
    }

    // A store on read-only media (a read-only mount, or a folder and file without write
    // permission) opens for reading; every change is refused with a text that says why.
    void aStoreOnReadOnlyMediaOpensForReading_data()
    {
        QTest::addColumn<bool>("mount");
        QTest::newRow("read-only mount") << true;
        QTest::newRow("read-only folder") << false;
    }

    void aStoreOnReadOnlyMediaOpensForReading()
    {
        QFETCH(bool, mount);
        // Permissions do not bind root; a mount needs it.
        const bool root = ::geteuid() == 0;
        if (mount && !root) {
            ZUVO_SKIP_MISSING("mounting needs root");
        }
        if (!mount && root) {
            QSKIP("permissions do not bind root");
        }
        const QString source = mDir.filePath(QStringLiteral("media-%1").arg(mCounter));
        QVERIFY(QDir().mkpath(source));
        const QString path = source + QStringLiteral("/store.sqlite");
        QVERIFY(Testing::Store::open(path));
        const Collection folder = Testing::Store::createCollection(QStringLiteral("inbox"));
        const Item kept
            = Testing::Store::createItem(messageItem("Subject: kept\n\nbody\n"), folder);
        QVERIFY(kept.isValid());
        Testing::Store::reset();

        ReadOnlyMedia media(source);
        const auto restore = qScopeGuard([] { Testing::Store::reset(); });
        const QString mounted
            = media.make(mount, mDir.filePath(QStringLiteral("mounted-%1").arg(mCounter)));
        if (mounted.isEmpty()) {
            ZUVO_SKIP_MISSING("a read-only bind mount cannot be made here");
        }
        const QString readOnlyPath = mounted + QStringLiteral("/store.sqlite");

        QString error;
        QVERIFY2(Testing::Store::open(readOnlyPath, &error), qPrintable(error));
        const Item::List items = Testing::Store::items(folder);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.constFirst().payload<MessagePtr>()->subject()->asUnicodeString(),
            QStringLiteral("kept"));
        // The index beside it cannot be written either; searching works from one in memory.
        Search::Vexa::IndexedItems indexed;
        QCOMPARE(indexed.indexedItems(folder.id()), 1);
        QVERIFY(!indexed.isBehind());

        auto *create = new ItemCreateJob(messageItem("Subject: new\n\nx\n"), folder);
        QVERIFY(!create->exec());
        QCOMPARE(create->error(), int(Job::StoreFailed));
        QVERIFY2(create->errorText().contains(QLatin1String("read-only media")),
            qPrintable(create->errorText()));
        Item changed = items.constFirst();
        changed.setFlag(MessageFlags::Seen);
        auto *modify = new ItemModifyJob(changed);
        QVERIFY(!modify->exec());
        QVERIFY(modify->errorText().contains(QLatin1String("read-only media")));
        // Nothing was written beside the file either.
        QCOMPARE(
            QDir(source).entryList(QDir::Files), QStringList({ QStringLiteral("store.sqlite") }));
    }

    // A store that a program wrote and never closed (killed, or ended without closing it), then
    // found on read-only media: every message it stored is there. The store that was closed as
    // its program ended has its log folded into the file. A log that cannot be read is not
    // passed over: the store is refused, with the reason.
    void aStoreLeftByItsProgramShowsEveryMessageOnReadOnlyMedia_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("unreadableLog");
        QTest::newRow("killed") << QStringLiteral("killed") << false;
        QTest::newRow("ended") << QStringLiteral("ended") << false;
        QTest::newRow("killed, its log unreadable") << QStringLiteral("killed") << true;
    }

    void aStoreLeftByItsProgramShowsEveryMessageOnReadOnlyMedia()
    {
        QFETCH(QString, how);
        QFETCH(bool, unreadableLog);
        const QString source = mDir.filePath(QStringLiteral("left-%1").arg(mCounter));
        QVERIFY(QDir().mkpath(source));
        const QString path = source + QStringLiteral("/store.sqlite");
        const QString mboxPath = mDir.filePath(QStringLiteral("left.mbox"));
        QVERIFY(writeMbox(mboxPath, 20,
            QStringLiteral("From sender@example.org Thu Oct 23 13:20:43 2025\n"
                           "Subject: message %1\nMessage-ID: <%1@left.example>\n\nBody %1.\n\n")));
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OLVENDA_TEST_IMPORT_AND_LEAVE"), path);
        writer.setProcessEnvironment(env);
        writer.start(QCoreApplication::applicationFilePath(), { mboxPath, how });
        QVERIFY(writer.waitForFinished(60000));
        const bool killed = how == QLatin1String("killed");
        QCOMPARE(writer.exitStatus(), killed ? QProcess::CrashExit : QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), killed ? SIGKILL : 0);
        // Killed, the newest changes are in the log only; closed, the file holds them all.
        const QString log = path + QStringLiteral("-wal");
        QCOMPARE(QFile::exists(log), killed);
        if (unreadableLog) {
            QVERIFY(QFile::rename(log, path + QStringLiteral("-lost")));
            QVERIFY(QDir().mkdir(log));
        }
        const QStringList files = QDir(source).entryList(QDir::Files);

        ReadOnlyMedia media(source);
        const auto restore = qScopeGuard([] { Testing::Store::reset(); });
        const bool root = ::geteuid() == 0;
        const QString mounted
            = media.make(root, mDir.filePath(QStringLiteral("left-mounted-%1").arg(mCounter)));
        if (mounted.isEmpty()) {
            ZUVO_SKIP_MISSING("a read-only bind mount cannot be made here");
        }
        QString error;
        const bool opened = Testing::Store::open(mounted + QStringLiteral("/store.sqlite"), &error);
        if (unreadableLog) {
            QVERIFY(!opened);
            QVERIFY2(error.contains(QLatin1String("was not closed cleanly")), qPrintable(error));
            QVERIFY(Testing::Store::collections().isEmpty());
            QCOMPARE(QDir(source).entryList(QDir::Files), files);
            return;
        }
        QVERIFY2(opened, qPrintable(error));
        QVERIFY(StoreBackend::self()->isReadOnly());
        const Collection::List folders = Testing::Store::collections();
        QCOMPARE(folders.size(), 1);
        QCOMPARE(folders.constFirst().name(), QStringLiteral("left.mbox"));
        QStringList subjects;
        for (const Item &item : Testing::Store::items(folders.constFirst())) {
            subjects.append(item.payload<MessagePtr>()->subject()->asUnicodeString());
        }
        QStringList expected;
        for (int i = 0; i < 20; ++i) {
            expected.append(QStringLiteral("message %1").arg(i));
        }
        QCOMPARE(subjects, expected);
        // Read as it lies: nothing was written beside it.
        QCOMPARE(QDir(source).entryList(QDir::Files), files);
    }

    // Mail that came over the wire ends its lines with CRLF; it is stored with LF line ends and
    // its head stops at the empty line all the same.
    void theHeaderAloneIsReadAndNeverWrittenBack_data()
    {
        QTest::addColumn<bool>("crlf");
        QTest::newRow("LF") << false;
        QTest::newRow("CRLF") << true;
    }
    void theHeaderAloneIsReadAndNeverWrittenBack()
    {
        QFETCH(bool, crlf);
        QVERIFY(Testing::Store::open(mPath));
        const Collection folder = Testing::Store::createCollection(QStringLiteral("inbox"));
        QByteArray bytes = readFile(ZUVO_TEST_DATA("messages/b-second.eml"));
        if (crlf) {
            bytes.replace("\n", "\r\n");
        }
        const Item stored = Testing::Store::createItem(messageItem(bytes), folder);
        QVERIFY(Testing::Store::open(mPath));

        auto *fetch = new ItemFetchJob(folder);
        fetch->fetchScope().fetchPayloadPart(MessagePart::Header);
        QVERIFY(fetch->exec());
        Item head = fetch->items().value(0);
        QCOMPARE(head.loadedPayloadParts(), QSet<QByteArray>({ QByteArray(MessagePart::Header) }));
        QCOMPARE(head.payload<MessagePtr>()->subject()->asUnicodeString(),
            QStringLiteral("Second file"));
        QVERIFY(head.payload<MessagePtr>()->body().isEmpty());
        // What a list reads is the header, not the message.
        const QByteArray storedHead = storedHeadOf(stored.id());
        QVERIFY(storedHead.contains("Subject: Second file\n"));
        QVERIFY(!storedHead.contains("Second.\n"));

        // A status change made on the header copy keeps the stored body.
        head.setFlag(MessageFlags::Seen);
        auto *modify = new ItemModifyJob(head);
        QVERIFY(modify->exec());
        const Item full = Testing::Store::item(stored.id());
        QVERIFY(full.hasFlag(MessageFlags::Seen));
        QCOMPARE(full.payload<MessagePtr>()->body(), QByteArray("Second.\n"));
        QCOMPARE(full.loadedPayloadParts(), QSet<QByteArray>({ QByteArray(MessagePart::Body) }));
    }

    // A message with a line that ends in a CR is stored in the CRLF form, which alone keeps that
    // CR; its head column stops at the blank line of that form as well, and the message reads
    // back with every byte.
    void aCarriageReturnBeforeALineEndIsStoredAndTheHeadFound()
    {
        QVERIFY(Testing::Store::open(mPath));
        const Collection folder = Testing::Store::createCollection(QStringLiteral("inbox"));
        const QByteArray bytes = "From: a@example.org\r\nSubject: cr test\r\r\n\r\n"
                                 "line one\r\r\nline two\r\n";
        const Item stored = Testing::Store::createItem(messageItem(bytes), folder);
        QVERIFY(Testing::Store::open(mPath));

        const QByteArray storedHead = storedHeadOf(stored.id());
        QCOMPARE(storedHead, QByteArray("From: a@example.org\r\nSubject: cr test\r\r\n"));
        const Item full = Testing::Store::item(stored.id());
        QCOMPARE(full.payload<MessagePtr>()->encodedContent(ZuvoMime::NewlineType::CRLF), bytes);

        auto *fetch = new ItemFetchJob(folder);
        fetch->fetchScope().fetchPayloadPart(MessagePart::Header);
        QVERIFY(fetch->exec());
        const MessagePtr head = fetch->items().value(0).payload<MessagePtr>();
        QVERIFY(head);
        QCOMPARE(head->from()->asUnicodeString(), QStringLiteral("a@example.org"));
        QVERIFY(head->body().isEmpty());
    }

    // A large folder's heads are read in one fetch, many at a time: each item still gets the
    // head of its own message, the same one a fetch of that message alone gives.
    void eachHeadOfALargeFolderIsItsItemsOwn()
    {
        QVERIFY(Testing::Store::open(mPath));
        const Collection folder = Testing::Store::createCollection(QStringLiteral("big"));
        const QString mboxPath = mDir.filePath(QStringLiteral("big.mbox"));
        QVERIFY(writeMbox(mboxPath, 5000,
            QStringLiteral("From sender%1@example.org Thu Oct 23 13:20:43 2025\n"
                           "From: Sender %1 <sender%1@example.org>\n"
                           "Subject: message %1\n"
                           "Message-ID: <%1@example.org>\n\n"
                           "Body %1.\n\n")));
        auto *import = new MailImportJob(mboxPath, folder);
        QVERIFY(import->exec());
        QVERIFY(Testing::Store::open(mPath));

        auto *headFetch = new ItemFetchJob(folder);
        headFetch->fetchScope().fetchPayloadPart(MessagePart::Header);
        QVERIFY(headFetch->exec());
        // A finished job is deleted once the event loop runs again.
        const Item::List heads = headFetch->items();
        auto *full = new ItemFetchJob(folder);
        full->fetchScope().fetchFullPayload();
        QVERIFY(full->exec());
        QHash<Item::Id, QString> subjectOf;
        const Item::List items = full->items();
        for (const Item &item : items) {
            subjectOf.insert(item.id(), item.payload<MessagePtr>()->subject()->asUnicodeString());
        }
        QCOMPARE(heads.size(), 5000);
        QSet<QString> seen;
        for (const Item &head : heads) {
            QCOMPARE(
                head.loadedPayloadParts(), QSet<QByteArray>({ QByteArray(MessagePart::Header) }));
            const MessagePtr message = head.payload<MessagePtr>();
            QVERIFY(message->body().isEmpty());
            const QString subject = message->subject()->asUnicodeString();
            QCOMPARE(subject, subjectOf.value(head.id()));
            QCOMPARE(message->messageID()->identifier(),
                subject.mid(8).toLatin1() + QByteArray("@example.org"));
            seen.insert(subject);
        }
        QCOMPARE(seen.size(), 5000);
    }

    // A message of some megabytes, stored new, imported or as a change of a small one: the
    // store's file holds its bytes whole (as Python's sqlite3 and email read them), its head
    // and the item's attributes beside them, and it reads back byte for byte after a restart.
    void aLargeMessageIsStoredWholeAndReadBack_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("crlf");
        for (const char *road : { "created", "imported", "changed" }) {
            QTest::newRow(QByteArray(road).append(", LF").constData()) << road << false;
            QTest::newRow(QByteArray(road).append(", CRLF").constData()) << road << true;
        }
    }
    void aLargeMessageIsStoredWholeAndReadBack()
    {
        ZUVO_REQUIRE(QFile::exists(QStringLiteral("/usr/bin/python3")), "python3 is not installed");
        QFETCH(QString, road);
        QFETCH(bool, crlf);
        QVERIFY(Testing::Store::open(mPath));
        const Collection folder = Testing::Store::createCollection(QStringLiteral("inbox"));
        QByteArray bytes = "From: a@example.org\nSubject: large\nMessage-ID: <large@example.org>\n"
                           "Content-Type: text/plain; charset=utf-8\n\n";
        const int lines = 80000;
        for (int i = 0; i < lines; ++i) {
            bytes += "line " + QByteArray::number(i) + " of the large message, and more words\n";
        }
        QVERIFY(bytes.size() > 3 * 1024 * 1024);
        if (crlf) {
            bytes.replace("\n", "\r\n");
        }
        // What the store keeps: the LF form.
        const QByteArray stored = QByteArray(bytes).replace("\r\n", "\n");
        Item::Id id = -1;
        if (road == QLatin1String("imported")) {
            const QString mbox = mDir.filePath(QStringLiteral("large-%1.mbox").arg(mCounter));
            QFile file(mbox);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("From a@example.org Sat Jan  2 10:00:00 2027\n" + bytes + "\n");
            file.close();
            QCOMPARE(Testing::Store::importMbox(mbox, folder), 1);
            id = Testing::Store::items(folder).value(0).id();
        } else {
            Item item
                = messageItem(road == QLatin1String("created") ? bytes : "Subject: small\n\nx\n");
            item.attribute<ErrorAttribute>(Item::AddIfMissing)->setMessage(QStringLiteral("kept"));
            item = Testing::Store::createItem(item, folder);
            QVERIFY(item.isValid());
            if (road == QLatin1String("changed")) {
                item.setPayload<MessagePtr>(messageItem(bytes).payload<MessagePtr>());
                auto *modify = new ItemModifyJob(item);
                QVERIFY2(modify->exec(), qPrintable(modify->errorText()));
            }
            id = item.id();
        }
        QVERIFY(id > 0);
        QVERIFY(Testing::Store::open(mPath));
        auto *fetch = new ItemFetchJob(Item(id));
        fetch->fetchScope().fetchFullPayload();
        fetch->fetchScope().fetchAllAttributes();
        QVERIFY(fetch->exec());
        const Item read = fetch->items().value(0);
        QVERIFY(read.hasPayload<MessagePtr>());
        QCOMPARE(ZuvoMime::losslessContent(*read.payload<MessagePtr>()), stored);
        QCOMPARE(read.size(), qint64(stored.size()));
        if (road != QLatin1String("imported")) {
            QCOMPARE(read.attribute<ErrorAttribute>()->message(), QStringLiteral("kept"));
        }
        const QByteArray head = storedHeadOf(id);
        QCOMPARE(head, stored.left(stored.indexOf("\n\n") + 1));
        Testing::Store::reset();

        // Read from the file by others: the row's payload, head and size.
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral("-c"),
                QStringLiteral(
                    "import sqlite3, sys, email, email.policy\n"
                    "db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                    "payload, head, size = db.execute('SELECT payload, head, size FROM items "
                    "WHERE id = ?', (int(sys.argv[2]),)).fetchone()\n"
                    "m = email.message_from_bytes(payload, policy=email.policy.default)\n"
                    "body = m.get_content().splitlines()\n"
                    "print(len(payload), size, payload.startswith(head) and payload[len(head):"
                    "len(head) + 1] == b'\\n', m['Subject'], len(body), body[-1])\n"),
                mPath, QString::number(id) });
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
            QStringLiteral("%1 %1 True large %2 line %3 of the large message, and more words")
                .arg(stored.size())
                .arg(lines)
                .arg(lines - 1));
    }

private:
    static QString StoreDatabasePathForMemory() { return QStringLiteral(":memory:"); }

    QTemporaryDir mDir;
    QString mPath;
    int mCounter = 0;
};

int main(int argc, char *argv[])
{
    ZuvoTest::initTestEnvironment();
    if (const QString path = qEnvironmentVariable("OLVENDA_TEST_SQL"); !path.isEmpty()) {
        QCoreApplication app(argc, argv);
        return runSql(path, app.arguments().value(1));
    }
    if (const QString path = qEnvironmentVariable("OLVENDA_TEST_OPEN_IN_USE"); !path.isEmpty()) {
        QCoreApplication app(argc, argv);
        return openInUse(path);
    }
    if (const QString path = qEnvironmentVariable("OLVENDA_TEST_QUIT_WHILE_WRITING");
        !path.isEmpty()) {
        QCoreApplication app(argc, argv);
        return quitWhileWriting(app, path, app.arguments().value(1));
    }
    if (const QString path = qEnvironmentVariable("OLVENDA_TEST_HOLD_LOCK"); !path.isEmpty()) {
        QCoreApplication app(argc, argv);
        return holdLock(path);
    }
    if (const QString path = qEnvironmentVariable("OLVENDA_TEST_IMPORT_AND_LEAVE");
        !path.isEmpty()) {
        QCoreApplication app(argc, argv);
        return importAndLeave(path, app.arguments().value(1), app.arguments().value(2));
    }
    const QString writer = qEnvironmentVariable("OLVENDA_TEST_WRITE_AND_CRASH");
    if (!writer.isEmpty()) {
        QCoreApplication app(argc, argv);
        return writeAndCrash(writer);
    }
    QCoreApplication app(argc, argv);
    StorageTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_storage.moc"
