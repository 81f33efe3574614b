// Item jobs: each reports exactly once, later through the event loop, with what it did or an error.
#include "testsupport/testenvironment.h"

#include "olvenda/errorattribute.h"
#include "olvenda/itemcopyjob.h"
#include "olvenda/itemcreatejob.h"
#include "olvenda/itemdeletejob.h"
#include "olvenda/itemfetchjob.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/itemmovejob.h"
#include "olvenda/messageflags.h"
#include "olvenda/session.h"
#include "olvenda/storebackend_p.h"
#include "olvenda/testing/store.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Olvenda;

// Declared before the _data table that first uses it, as addColumn() and QFETCH need it.
Q_DECLARE_METATYPE(
    std::function<Olvenda::Job *(const Olvenda::Item &, const Olvenda::Collection &)>)

namespace
{
// Payload for the test items, always stored as a std::shared_ptr<Note>. Reading it back takes the
// same pointer type in payload<>(), and the text tells which version of an item the store holds.
struct Note
{
    QString text;
};

// Builds an item with a MIME type, a payload and the Queued flag but no id, so to the store it is
// new. The flag is there from the start so that tests can tell a write that adds a flag from one
// that replaces the whole set, as staleRevision() does.
Item newMessageItem(const QString &note)
{
    Item item(QStringLiteral("message/rfc822"));
    item.setPayload(std::make_shared<Note>(Note { note }));
    item.setFlag(MessageFlags::Queued);
    return item;
}

// Runs the job from the event loop and says how often and when it reported.
struct Outcome
{
    // Counters rather than booleans, so that a job reporting twice shows as 2 and one that never
    // reports as 0.
    int results = 0;
    int finished = 0;
    // Set when result has already arrived by the time start() returns. Jobs are expected to report
    // only once the event loop runs.
    bool reportedInsideConstruction = false;
    int error = 0;
    QString errorText;
    bool deleted = false;
};

// Takes a heap-allocated job that nobody else deletes and waits up to 5000 ms for its result, then
// up to 5000 ms more for its deletion. The pointer must not be used once this returns. Callers
// that want the job's items connect their own slot to result beforehand and copy them there.
Outcome run(Job *job)
{
    Outcome outcome;
    // Becomes null when the job is destroyed, which is the only way to notice the deletion without
    // touching a dangling pointer.
    QPointer<Job> guard(job);
    QObject::connect(job, &ZuvoJob::finished, job, [&outcome] { ++outcome.finished; });
    // Error and text are copied inside the slot because the job is gone by the time the caller
    // looks at the outcome.
    QObject::connect(job, &ZuvoJob::result, job, [&outcome](ZuvoJob *j) {
        ++outcome.results;
        outcome.error = j->error();
        outcome.errorText = j->errorText();
    });
    job->start();
    // Read before any wait spins the event loop, so a count above 0 here can only come from a
    // report made inside start().
    outcome.reportedInsideConstruction = outcome.results > 0;
    // The caller checks the count; a job that never reports shows up there.
    (void)QTest::qWaitFor([&outcome] { return outcome.results > 0; }, 5000);
    // Jobs delete themselves once they have reported.
    outcome.deleted = QTest::qWaitFor([&guard] { return guard.isNull(); }, 5000);
    return outcome;
}
}

// Runs the item jobs against the test store and checks both what they report and what the store
// holds afterwards. Two ways of running a job alternate: run() where the number of reports, the
// error text or the deletion matters, and exec() where the result is enough and is read directly
// after it. The store's own helpers set up and inspect the data, so a job under test is not judged
// by another job. Each test relies on the two empty folders from init().
class ItemJobsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts with two empty folders. A _data function runs before the init() of its rows, so
    // nothing it puts in the store would survive the reset.
    void init()
    {
        Testing::Store::reset();
        mInbox = Testing::Store::createCollection(QStringLiteral("inbox"));
        mArchive = Testing::Store::createCollection(QStringLiteral("archive"));
        QVERIFY(mInbox.isValid() && mArchive.isValid());
    }

    void createAndFetchRoundTrip()
    {
        Item item = newMessageItem(QStringLiteral("hello"));
        item.setRemoteId(QStringLiteral("r-1"));
        item.addAttribute(new ErrorAttribute(QStringLiteral("partial")));
        // The options and connections made after construction still count, because the job does
        // its work only when the event loop gets to it.
        auto *create = new ItemCreateJob(item, mInbox);
        Item created;
        // This slot was connected before the ones in run(), and Qt calls slots in connection
        // order. The created item is copied out while the job still exists.
        connect(
            create, &ItemCreateJob::result, this, [&created, create] { created = create->item(); });
        const Outcome outcome = run(create);
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.finished, 1);
        QVERIFY(!outcome.reportedInsideConstruction);
        QVERIFY(outcome.deleted);
        QCOMPARE(outcome.error, 0);
        QVERIFY(created.isValid());
        // A stored item starts at revision 0; the modify tests below count up from there.
        QCOMPARE(created.revision(), 0);
        QCOMPARE(created.parentCollection(), mInbox);
        QCOMPARE(created.storageCollectionId(), mInbox.id());

        auto *fetch = new ItemFetchJob(created);
        // Payload, attribute and parent folder each have to be asked for.
        // fetchScopeLimitsWhatComesBack() shows the same fetch without these three lines.
        fetch->fetchScope().fetchFullPayload();
        fetch->fetchScope().fetchAttribute<ErrorAttribute>();
        // Brings the parent folder with its properties, which is what lets the name "inbox" be
        // checked below; without it only the folder's id comes back.
        fetch->fetchScope().setAncestorRetrieval(ItemFetchScope::Parent);
        Item::List fetched;
        connect(
            fetch, &ItemFetchJob::result, this, [&fetched, fetch] { fetched = fetch->items(); });
        QCOMPARE(run(fetch).error, 0);
        QCOMPARE(fetched.size(), 1);
        const Item read = fetched.constFirst();
        QCOMPARE(read.id(), created.id());
        QCOMPARE(read.remoteId(), QStringLiteral("r-1"));
        QCOMPARE(read.mimeType(), QStringLiteral("message/rfc822"));
        QCOMPARE(read.flags(), Item::Flags({ MessageFlags::Queued }));
        // Compares the text and not the pointer, since the test is about the content that comes
        // back and not about which object holds it.
        QCOMPARE(read.payload<std::shared_ptr<Note>>()->text, QStringLiteral("hello"));
        QCOMPARE(read.attribute<ErrorAttribute>()->message(), QStringLiteral("partial"));
        QCOMPARE(read.parentCollection().name(), QStringLiteral("inbox"));
        QVERIFY(read.loadedPayloadParts().contains(Item::FullPayload));
    }

    void fetchScopeLimitsWhatComesBack()
    {
        Item item = newMessageItem(QStringLiteral("x"));
        item.addAttribute(new ErrorAttribute(QStringLiteral("e")));
        const Item stored = Testing::Store::createItem(item, mInbox);

        // Only the id goes in, so whatever the fetched item carries came from the store and not
        // from the item handed to the job.
        auto *fetch = new ItemFetchJob(Item(stored.id()));
        QVERIFY(fetch->exec());
        // value(0) gives an empty Item when the list is empty, where constFirst() would assert.
        // The flag comparison below would then fail in the ordinary way.
        const Item bare = fetch->items().value(0);
        QVERIFY(!bare.hasPayload());
        QVERIFY(bare.loadedPayloadParts().isEmpty());
        QVERIFY(!bare.hasAttribute<ErrorAttribute>());
        // Ids and flags always come back; the folder as its id only.
        QCOMPARE(bare.flags(), stored.flags());
        QCOMPARE(bare.parentCollection().id(), mInbox.id());
        QVERIFY(bare.parentCollection().name().isEmpty());
    }

    void fetchByCollection()
    {
        const Item a = Testing::Store::createItem(newMessageItem(QStringLiteral("a")), mInbox);
        const Item b = Testing::Store::createItem(newMessageItem(QStringLiteral("b")), mInbox);
        Testing::Store::createItem(newMessageItem(QStringLiteral("c")), mArchive);
        auto *fetch = new ItemFetchJob(mInbox);
        QVERIFY(fetch->exec());
        // The item in the archive must not turn up, and the two from the inbox come in the order
        // they were created.
        QCOMPARE(fetch->items(), Item::List({ a, b }));
    }

    // A large folder comes a page at a time, in the order it was stored; what changes between
    // two pages is read as it is then, and items() holds everything at the end.
    void fetchOfALargeFolderArrivesInPages()
    {
        Item::List inbox;
        for (int i = 0; i < 9000; ++i) {
            Item::List stored;
            // Every 90th item goes to the archive: i = 0, 90, up to 8910, which makes 100 there
            // and 8900 in the inbox. The inbox items are therefore not consecutive in the store,
            // and a page must not count or return the archive's.
            const Collection folder = i % 90 == 0 ? mArchive : mInbox;
            QVERIFY(StoreBackend::self()
                        ->createItems({ newMessageItem(QString::number(i)) }, folder, &stored)
                        .ok());
            if (folder == mInbox) {
                inbox << stored;
            }
        }
        QTest::qWait(0);
        auto *fetch = new ItemFetchJob(mInbox);
        QList<Item::List> pages;
        Item added;
        // Taken off the expected list now but removed from the store only when the first page
        // arrives. The last one is 8999, since 8999 % 90 is 89, so it lies far behind that first
        // page.
        const Item removed = inbox.takeLast();
        connect(fetch, &ItemFetchJob::itemsReceived, this, [&](const Item::List &page) {
            // The store changes between the first page and the next. The removed item must no
            // longer appear in a later page, and the new one, stored last, must come at the very
            // end.
            if (pages.isEmpty()) {
                QVERIFY(Testing::Store::removeItem(removed));
                added = Testing::Store::createItem(newMessageItem(QStringLiteral("new")), mInbox);
            }
            pages << page;
        });
        Item::List atResult;
        // items() is read in the result slot because run() returns only after the job has deleted
        // itself.
        connect(fetch, &ItemFetchJob::result, this, [&] { atResult = fetch->items(); });
        const Outcome outcome = run(fetch);
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.error, 0);
        // With a single page the change made in the slot would come too late to be seen, so the
        // test insists on several.
        QVERIFY(pages.size() >= 3);
        inbox << added;
        Item::List all;
        for (const Item::List &page : std::as_const(pages)) {
            all << page;
        }
        QCOMPARE(atResult, all);
        // 8900 items, less the removed one, plus the new one, is 8900 again. The size alone proves
        // little, so the loop compares id by id, which also checks the order.
        QCOMPARE(all.size(), inbox.size());
        for (int i = 0; i < all.size(); ++i) {
            QCOMPARE(all.at(i).id(), inbox.at(i).id());
            QCOMPARE(all.at(i).parentCollection().id(), mInbox.id());
        }
    }

    void modifyWritesFlagsAndAttributes()
    {
        Item stored = Testing::Store::createItem(newMessageItem(QStringLiteral("a")), mInbox);
        stored.setFlag(MessageFlags::Seen);
        stored.addAttribute(new ErrorAttribute(QStringLiteral("now broken")));
        auto *modify = new ItemModifyJob(stored);
        Item written;
        connect(
            modify, &ItemModifyJob::result, this, [&written, modify] { written = modify->item(); });
        const Outcome outcome = run(modify);
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.error, 0);
        // The job's own item already carries the new revision, so a caller can go on modifying it
        // without fetching it again.
        QCOMPARE(written.revision(), 1);

        // Read from the store and not from the job, to show that the change was really written.
        const Item again = Testing::Store::item(stored.id());
        QCOMPARE(again.revision(), 1);
        QCOMPARE(again.flags(), Item::Flags({ MessageFlags::Queued, MessageFlags::Seen }));
        QCOMPARE(again.attribute<ErrorAttribute>()->message(), QStringLiteral("now broken"));
        QCOMPARE(again.payload<std::shared_ptr<Note>>()->text, QStringLiteral("a"));
    }

    // A bare copy that only carries one attribute must not wipe what it did not touch.
    void modifyLeavesUntouchedFieldsAlone()
    {
        const Item stored
            = Testing::Store::createItem(newMessageItem(QStringLiteral("keep")), mInbox);
        // Made from the id alone: it has neither flags nor payload, yet the job must not take that
        // as a wish to clear them.
        Item bare(stored.id());
        bare.addAttribute(new ErrorAttribute(QStringLiteral("e")));
        auto *modify = new ItemModifyJob(bare);
        // The bare item was not read from the store, so it has no revision worth comparing.
        modify->disableRevisionCheck();
        QVERIFY(modify->exec());
        const Item again = Testing::Store::item(stored.id());
        QCOMPARE(again.flags(), Item::Flags({ MessageFlags::Queued }));
        QCOMPARE(again.payload<std::shared_ptr<Note>>()->text, QStringLiteral("keep"));
        QVERIFY(again.hasAttribute<ErrorAttribute>());
    }

    void modifyPayloadOrIgnoreIt_data()
    {
        QTest::addColumn<bool>("ignorePayload");
        QTest::addColumn<QString>("expected");
        QTest::newRow("written") << false << QStringLiteral("new");
        QTest::newRow("ignored") << true << QStringLiteral("old");
    }
    void modifyPayloadOrIgnoreIt()
    {
        QFETCH(bool, ignorePayload);
        QFETCH(QString, expected);
        Item stored = Testing::Store::createItem(newMessageItem(QStringLiteral("old")), mInbox);
        stored.setPayload(std::make_shared<Note>(Note { QStringLiteral("new") }));
        // The flag changes in both rows, so the "ignored" row shows that only the payload is left
        // out and the rest of the write still happens.
        stored.setFlag(MessageFlags::Seen);
        auto *modify = new ItemModifyJob(stored);
        modify->setIgnorePayload(ignorePayload);
        QVERIFY(modify->exec());
        const Item again = Testing::Store::item(stored.id());
        QCOMPARE(again.payload<std::shared_ptr<Note>>()->text, expected);
        QVERIFY(again.hasFlag(MessageFlags::Seen));
    }

    void modifyWritesTags()
    {
        const Tag work = Testing::Store::createTag(Tag(QStringLiteral("work")));
        Item stored = Testing::Store::createItem(newMessageItem(QStringLiteral("a")), mInbox);
        stored.setTag(work);
        QVERIFY((new ItemModifyJob(stored))->exec());
        QCOMPARE(Testing::Store::item(stored.id()).tags(), Tag::List({ work }));

        // A tag the store does not know fails the write, and nothing of it is stored.
        Item unknown = Testing::Store::item(stored.id());
        // No tag with this id was created since the reset. The flag set along with it is valid, so
        // if it were stored, the write would have been applied in part.
        unknown.setTag(Tag(4711));
        unknown.setFlag(MessageFlags::Seen);
        auto *job = new ItemModifyJob(unknown);
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), int(Job::NotFound));
        const Item again = Testing::Store::item(stored.id());
        QCOMPARE(again.tags(), Tag::List({ work }));
        QVERIFY(!again.hasFlag(MessageFlags::Seen));
    }

    void staleRevision()
    {
        const Item stored = Testing::Store::createItem(newMessageItem(QStringLiteral("a")), mInbox);
        // Two copies of the same state, both at revision 0. Writing the first takes the store to
        // 1, so the second, still at 0, no longer matches.
        Item first = stored;
        Item second = stored;
        first.setFlag(MessageFlags::Seen);
        QVERIFY((new ItemModifyJob(first))->exec());

        // The second copy was read before the first write: with the check on it fails honestly.
        second.setFlag(MessageFlags::Flagged);
        const Outcome outcome = run(new ItemModifyJob(second));
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.error, int(Job::RevisionConflict));
        QVERIFY(!outcome.errorText.isEmpty());
        QVERIFY(!Testing::Store::item(stored.id()).hasFlag(MessageFlags::Flagged));

        // With the check off the stale copy overwrites.
        auto *forced = new ItemModifyJob(second);
        forced->disableRevisionCheck();
        QVERIFY(forced->exec());
        const Item again = Testing::Store::item(stored.id());
        // Seen, set by the first write, is gone: the changed flags are written as the whole set
        // the stale copy holds, Queued and Flagged, and not merged with what is stored.
        QCOMPARE(again.flags(), Item::Flags({ MessageFlags::Queued, MessageFlags::Flagged }));
        // The refused write did not count: revision 0 at creation, 1 after the first write, 2
        // after the forced one.
        QCOMPARE(again.revision(), 2);
    }

    void modifyWithoutChangeKeepsRevision()
    {
        const Item stored = Testing::Store::createItem(newMessageItem(QStringLiteral("a")), mInbox);
        // Reads the item fresh and writes it back untouched. Since that leaves the revision at 0,
        // it does not turn other copies stale.
        auto *modify = new ItemModifyJob(Testing::Store::item(stored.id()));
        QVERIFY(modify->exec());
        QCOMPARE(Testing::Store::item(stored.id()).revision(), 0);
    }

    void moveAndCopy()
    {
        const Item a = Testing::Store::createItem(newMessageItem(QStringLiteral("a")), mInbox);
        const Item b = Testing::Store::createItem(newMessageItem(QStringLiteral("b")), mInbox);

        const Outcome moved = run(new ItemMoveJob(Item::List { a }, mArchive));
        QCOMPARE(moved.results, 1);
        QCOMPARE(moved.error, 0);
        // A move keeps the id, so the item is found under its old id in the new folder. The copy
        // further down gets an id of its own.
        QCOMPARE(Testing::Store::item(a.id()).parentCollection(), mArchive);
        QCOMPARE(Testing::Store::items(mInbox), Item::List({ b }));

        auto *copy = new ItemCopyJob(b, mArchive);
        Item::List copies;
        connect(copy, &ItemCopyJob::result, this, [&copies, copy] { copies = copy->items(); });
        QCOMPARE(run(copy).error, 0);
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies.constFirst().id() != b.id());
        const Item copied = Testing::Store::item(copies.constFirst().id());
        QCOMPARE(copied.parentCollection(), mArchive);
        QCOMPARE(copied.payload<std::shared_ptr<Note>>()->text, QStringLiteral("b"));
        QCOMPARE(copied.flags(), b.flags());
        // The original stays where it was, which is what tells a copy from a move.
        QCOMPARE(Testing::Store::items(mInbox), Item::List({ b }));
    }

    void deleteItems()
    {
        const Item a = Testing::Store::createItem(newMessageItem(QStringLiteral("a")), mInbox);
        auto *remove = new ItemDeleteJob(a);
        // Filled from the result slot, as the job no longer exists once run() has returned.
        Item::List deleted;
        connect(remove, &ItemDeleteJob::result, this,
            [&deleted, remove] { deleted = remove->deletedItems(); });
        QCOMPARE(run(remove).error, 0);
        QCOMPARE(deleted, Item::List({ a }));
        QVERIFY(!Testing::Store::item(a.id()).isValid());
        QVERIFY(Testing::Store::items(mInbox).isEmpty());
    }

    // Every job names a missing item or folder as an error, and changes nothing.
    void errors_data()
    {
        // Each row stores a function that builds the job, not the job itself. The folders and the
        // existing item come into being only in init() and errors(), after this table is filled,
        // so they are handed in as arguments.
        QTest::addColumn<std::function<Job *(const Item &, const Collection &)>>("make");
        // The column is an int, so each row casts its enum value; Qt Test matches the type of
        // every value against its column.
        QTest::addColumn<int>("error");
        using Make = std::function<Job *(const Item &, const Collection &)>;
        // The rows count on 9999 not being the id of anything in the store. The lambdas capture
        // both objects by value, because these locals are gone when errors() calls them.
        const Item missing(9999);
        const Collection nowhere(9999);
        QTest::newRow("fetch missing item")
            << Make([=](const Item &, const Collection &) { return new ItemFetchJob(missing); })
            << int(Job::NotFound);
        // An item without an id is a wrong argument, while an id the store does not know is
        // NotFound. The other pairs of rows below draw the same line.
        QTest::newRow("fetch unstored item")
            << Make([](const Item &, const Collection &) { return new ItemFetchJob(Item()); })
            << int(Job::InvalidArgument);
        QTest::newRow("fetch missing folder")
            << Make([=](const Item &, const Collection &) { return new ItemFetchJob(nowhere); })
            << int(Job::NotFound);
        QTest::newRow("modify missing item") << Make([=](const Item &, const Collection &) {
            auto *job = new ItemModifyJob(missing);
            // Rules out a revision conflict, so that the absent item is the only thing left to
            // fail on.
            job->disableRevisionCheck();
            return job;
        }) << int(Job::NotFound);
        QTest::newRow("modify unstored item") << Make([](const Item &, const Collection &) {
            return new ItemModifyJob(newMessageItem(QStringLiteral("x")));
        }) << int(Job::InvalidArgument);
        QTest::newRow("create in missing folder") << Make([=](const Item &, const Collection &) {
            return new ItemCreateJob(newMessageItem(QStringLiteral("x")), nowhere);
        }) << int(Job::NotFound);
        QTest::newRow("create without folder") << Make([](const Item &, const Collection &) {
            return new ItemCreateJob(newMessageItem(QStringLiteral("x")), Collection());
        }) << int(Job::InvalidArgument);
        // The folder is valid here, so the lacking MIME type alone must cause the error.
        QTest::newRow("create without MIME type") << Make(
            [](const Item &, const Collection &folder) {
                return new ItemCreateJob(Item(), folder);
            }) << int(Job::InvalidArgument);
        // The folder is created inside the lambda because init() resets the store after this table
        // is built and before the row runs.
        QTest::newRow("create in read-only folder") << Make([](const Item &, const Collection &) {
            Collection readOnly;
            readOnly.setName(QStringLiteral("read-only"));
            readOnly.setRights(Collection::ReadOnly);
            return new ItemCreateJob(
                newMessageItem(QStringLiteral("x")), Testing::Store::createCollection(readOnly));
        }) << int(Job::AccessDenied);
        // One good item beside a bad one: errors() then finds the good one still in the inbox, so
        // the deletion is all or nothing. The move row checks the same.
        QTest::newRow("delete missing item") << Make([=](const Item &existing, const Collection &) {
            return new ItemDeleteJob(Item::List { existing, missing });
        }) << int(Job::NotFound);
        QTest::newRow("move missing item") << Make(
            [=](const Item &existing, const Collection &folder) {
                return new ItemMoveJob(Item::List { existing, missing }, folder);
            }) << int(Job::NotFound);
        QTest::newRow("move to missing folder") << Make(
            [=](const Item &existing, const Collection &) {
                return new ItemMoveJob(existing, nowhere);
            }) << int(Job::NotFound);
        QTest::newRow("copy to missing folder") << Make(
            [=](const Item &existing, const Collection &) {
                return new ItemCopyJob(existing, nowhere);
            }) << int(Job::NotFound);
    }
    void errors()
    {
        QFETCH(std::function<Job *(const Item &, const Collection &)>, make);
        QFETCH(int, error);
        const Item existing
            = Testing::Store::createItem(newMessageItem(QStringLiteral("a")), mInbox);
        // The archive is passed as the target folder. It must stay empty in every row, which the
        // last check relies on.
        const Outcome outcome = run(make(existing, mArchive));
        QCOMPARE(outcome.results, 1);
        QVERIFY(outcome.deleted);
        QCOMPARE(outcome.error, error);
        QVERIFY(!outcome.errorText.isEmpty());
        // Nothing moved, copied or removed.
        QCOMPARE(Testing::Store::items(mInbox), Item::List({ existing }));
        QVERIFY(Testing::Store::items(mArchive).isEmpty());
    }

    void fetchReportsWhatExistsWithTheError()
    {
        const Item a = Testing::Store::createItem(newMessageItem(QStringLiteral("a")), mInbox);
        // Unlike delete and move, a fetch of several ids is not all or nothing: it fails, names
        // the id it did not find, and still hands over the item it did.
        auto *fetch = new ItemFetchJob(QList<Item::Id> { a.id(), 9999 });
        QVERIFY(!fetch->exec());
        QCOMPARE(fetch->error(), int(Job::NotFound));
        QVERIFY(fetch->errorText().contains(QStringLiteral("9999")));
        QCOMPARE(fetch->items(), Item::List({ a }));
    }

    void sessionFromParent()
    {
        Session session(QByteArrayLiteral("Vistrel-1234"));
        auto *fetch = new ItemFetchJob(Item(1), &session);
        QCOMPARE(fetch->session(), &session);
        // The parent is a job and not a session, so the session has to be taken over from that
        // job.
        auto *child = new ItemFetchJob(Item(1), fetch);
        QCOMPARE(child->session(), &session);
        // A plain QObject leads to no session, which leaves the default one.
        QObject plain;
        auto *other = new ItemFetchJob(Item(1), &plain);
        QCOMPARE(other->session(), Session::defaultSession());
        QCOMPARE(session.sessionId(), QByteArray("Vistrel-1234"));
        QVERIFY(!Session().sessionId().isEmpty());
        // Both temporaries live until the end of the statement, so two sessions that exist at the
        // same time are compared.
        QVERIFY(Session().sessionId() != Session().sessionId());
    }

    // Jobs whose parent goes away before they ran never report.
    void parentDestroyedBeforeStart()
    {
        // Declared outside the inner block so that it outlives the parent; the slot would
        // otherwise write to a variable that is gone.
        int results = 0;
        {
            QObject parent;
            auto *fetch = new ItemFetchJob(Item(1), &parent);
            connect(fetch, &ItemFetchJob::result, this, [&results] { ++results; });
        }
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(results, 0);
    }

    void killedQuietlyNeverRuns()
    {
        const Item a = Testing::Store::createItem(newMessageItem(QStringLiteral("a")), mInbox);
        auto *remove = new ItemDeleteJob(a);
        int results = 0;
        connect(remove, &ItemDeleteJob::result, this, [&results] { ++results; });
        // After this the job pointer is not used again; the test looks only at the counter and the
        // store.
        QVERIFY(remove->kill());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(results, 0);
        QVERIFY(Testing::Store::item(a.id()).isValid());
    }

    void scriptedFailure()
    {
        const Item a = Testing::Store::createItem(newMessageItem(QStringLiteral("a")), mInbox);
        // The failure is tied to the class name with its namespace and has to be set before the
        // job runs. The fetch in between must not use it up.
        Testing::Store::failNextJob(
            "Olvenda::ItemDeleteJob", Job::AccessDenied, QStringLiteral("not today"));
        // A job of another class is not affected.
        QVERIFY((new ItemFetchJob(a))->exec());
        const Outcome failed = run(new ItemDeleteJob(a));
        QCOMPARE(failed.error, int(Job::AccessDenied));
        QCOMPARE(failed.errorText, QStringLiteral("not today"));
        QVERIFY(Testing::Store::item(a.id()).isValid());
        // Only the next one fails.
        QCOMPARE(run(new ItemDeleteJob(a)).error, 0);
    }

    void delayedJobReportsAfterLaterOne()
    {
        const Item a = Testing::Store::createItem(newMessageItem(QStringLiteral("a")), mInbox);
        // Set before either job exists, so it falls on the first one. Neither job is started by
        // hand: both run when QTRY_COMPARE spins the event loop.
        Testing::Store::delayNextJob("Olvenda::ItemFetchJob", 3);
        QStringList order;
        auto *slow = new ItemFetchJob(a);
        auto *fast = new ItemFetchJob(a);
        connect(slow, &ItemFetchJob::result, this, [&order] { order << QStringLiteral("slow"); });
        connect(fast, &ItemFetchJob::result, this, [&order] { order << QStringLiteral("fast"); });
        QTRY_COMPARE(order.size(), 2);
        QCOMPARE(order, QStringList({ QStringLiteral("fast"), QStringLiteral("slow") }));
    }

    void execReturnsAfterReport()
    {
        const Item a = Testing::Store::createItem(newMessageItem(QStringLiteral("a")), mInbox);
        auto *fetch = new ItemFetchJob(a);
        // Counts the reports seen by the time exec() returns. The job is still there at that
        // point, which lets the next lines read its items.
        QSignalSpy spy(fetch, &ZuvoJob::result);
        QVERIFY(fetch->exec());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(fetch->items().size(), 1);
    }

private:
    // Created anew by init(), so the ids belong to the current test only.
    Collection mInbox;
    Collection mArchive;
};

ZUVO_TEST_CORE_MAIN(ItemJobsTest)
#include "tst_itemjobs.moc"
