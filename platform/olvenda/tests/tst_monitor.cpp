// Change notifications: what monitors hear about, when, and how the items in them are filled in.
#include "testsupport/testenvironment.h"

#include "olvenda/collectionmodifyjob.h"
#include "olvenda/errorattribute.h"
#include "olvenda/itemcreatejob.h"
#include "olvenda/itemdeletejob.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/itemmovejob.h"
#include "olvenda/messageflags.h"
#include "olvenda/monitor.h"
#include "olvenda/session.h"
#include "olvenda/tagattribute.h"
#include "olvenda/testing/store.h"

#include <QSignalSpy>
#include <QTest>

using namespace Olvenda;

namespace
{
// A minimal payload, so that these tests need no mail parser. It is kept in items as a shared
// pointer and has to be asked for by exactly that type.
struct Note
{
    QString text;
};

// Makes an unsaved item with the given text. Its type is that of a mail although the payload is
// only a Note; the MIME type filter and the payload's part name in the tests go by this type.
Item noteItem(const QString &text)
{
    Item item(QStringLiteral("message/rfc822"));
    item.setPayload(std::make_shared<Note>(Note { text }));
    return item;
}

// Reads the set of changed parts from a recorded signal. It is the second argument of itemChanged
// and collectionChanged alike, and the index picks the emission; the spy must already hold that
// many.
QSet<QByteArray> parts(const QSignalSpy &spy, int index = 0)
{
    return spy.at(index).at(1).value<QSet<QByteArray>>();
}
}

// Each test sets up its own monitor and spies, makes a change through a job or directly in the
// store, and lets the event loop run before it looks at what was told.
class MonitorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QSignalSpy can record only arguments whose type is known to the meta-type system, so this
    // has to come before the first spy is made.
    void initTestCase() { qRegisterMetaType<QSet<QByteArray>>(); }
    void init()
    {
        Testing::Store::reset();
        mInbox = Testing::Store::createCollection(QStringLiteral("inbox"));
        mArchive = Testing::Store::createCollection(QStringLiteral("archive"));
        mItem = Testing::Store::createItem(noteItem(QStringLiteral("one")), mInbox);
        QVERIFY(mItem.isValid());
        // The set-up's own notifications are not part of any test.
        QCoreApplication::processEvents();
    }

    // The notification of a job's change comes after the job's result, never inside it.
    void changeAfterResult()
    {
        Monitor monitor;
        monitor.setItemMonitored(mItem);
        QStringList order;
        connect(&monitor, &Monitor::itemChanged, this,
            [&order] { order << QStringLiteral("changed"); });

        Item item = mItem;
        item.setFlag(MessageFlags::Seen);
        // The job is not executed here; it runs by itself once the event loop does. Both handlers
        // are connected first, so neither signal can slip by.
        auto *job = new ItemModifyJob(item);
        connect(job, &ItemModifyJob::result, this, [&order] {
            order << QStringLiteral("result");
            QCoreApplication::processEvents(); // even a nested loop inside the handler sees it only
                                               // later
        });
        // Waits until both entries are there and only then compares the order, so a late second
        // signal is not mistaken for a wrong order.
        QTRY_COMPARE(order.size(), 2);
        QCOMPARE(order, QStringList({ QStringLiteral("result"), QStringLiteral("changed") }));
    }

    void changedParts_data()
    {
        // The number picks the edits: 0 sets a flag, 1 adds an attribute, 2 replaces the payload,
        // and 3 does both payload and flag.
        QTest::addColumn<int>("change");
        QTest::addColumn<QSet<QByteArray>>("expected");
        QTest::newRow("flags") << 0 << QSet<QByteArray> { "FLAGS" };
        QTest::newRow("attribute") << 1 << QSet<QByteArray> { "ATR:ErrorAttribute" };
        QTest::newRow("payload") << 2 << QSet<QByteArray> { "PLD:RFC822" };
        QTest::newRow("payload and flags") << 3 << QSet<QByteArray> { "PLD:RFC822", "FLAGS" };
    }
    void changedParts()
    {
        QFETCH(int, change);
        QFETCH(QSet<QByteArray>, expected);
        Monitor monitor;
        monitor.setItemMonitored(mItem);
        // The scope asks for both the payload and the attribute, because the checks at the end
        // read them from the item in the notification, not from the store.
        monitor.itemFetchScope().fetchFullPayload();
        monitor.itemFetchScope().fetchAttribute<ErrorAttribute>();
        QSignalSpy changed(&monitor, &Monitor::itemChanged);

        Item item = mItem;
        if (change == 0 || change == 3) {
            item.setFlag(MessageFlags::Seen);
        }
        if (change == 1) {
            item.addAttribute(new ErrorAttribute(QStringLiteral("broken")));
        }
        // Holds for 2 and 3. With 3 the flag was set above as well, and both edits go out in a
        // single job.
        if (change >= 2) {
            item.setPayload(std::make_shared<Note>(Note { QStringLiteral("two") }));
        }
        QVERIFY((new ItemModifyJob(item))->exec());
        // One write gives one notification, however many parts it touched: "payload and flags" has
        // two parts in the set but still a count of 1.
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(parts(changed), expected);

        // The item comes filled in by the monitor's fetch scope.
        const Item notified = changed.at(0).at(0).value<Item>();
        QCOMPARE(notified.id(), mItem.id());
        // The item was new at revision 0 and the job wrote once, so the notification already
        // carries the revision after the change.
        QCOMPARE(notified.revision(), 1);
        QVERIFY(notified.hasPayload<std::shared_ptr<Note>>());
        // The payload is there even if only a flag was changed. It then holds the old text, "one",
        // so receivers need not fetch the item again.
        QCOMPARE(notified.payload<std::shared_ptr<Note>>()->text,
            change >= 2 ? QStringLiteral("two") : QStringLiteral("one"));
        QCOMPARE(notified.hasAttribute<ErrorAttribute>(), change == 1);
    }

    // Nothing can be waited for when silence is expected, so a real change follows the empty one
    // and serves as a marker. Had the first write been told, its notification would come first and
    // the parts would not be just FLAGS.
    void unchangedWriteIsSilent()
    {
        Monitor monitor;
        monitor.setItemMonitored(mItem);
        QSignalSpy changed(&monitor, &Monitor::itemChanged);
        // Writes the item back just as the store holds it, so there is nothing to report.
        QVERIFY((new ItemModifyJob(Testing::Store::item(mItem.id())))->exec());
        // Starts from the set-up's copy again. It still fits, as the write before it changed
        // nothing.
        Item flagged = mItem;
        flagged.setFlag(MessageFlags::Flagged);
        QVERIFY((new ItemModifyJob(flagged))->exec());
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(parts(changed), QSet<QByteArray> { "FLAGS" });
    }

    void moveAndRemove()
    {
        Monitor monitor;
        monitor.setItemMonitored(mItem);
        QSignalSpy moved(&monitor, &Monitor::itemMoved);
        QSignalSpy removed(&monitor, &Monitor::itemRemoved);

        QVERIFY((new ItemMoveJob(mItem, mArchive))->exec());
        // The job is finished at this point, yet the notification is still on its way. It takes
        // another turn of the event loop, which the next line provides.
        QCOMPARE(moved.count(), 0);
        QTRY_COMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).value<Item>().id(), mItem.id());
        const Collection from = moved.at(0).at(1).value<Collection>();
        const Collection to = moved.at(0).at(2).value<Collection>();
        QCOMPARE(from, mInbox);
        // The folder comes with its name filled in, not only with its id, so a receiver can show
        // where the item came from.
        QCOMPARE(from.name(), QStringLiteral("inbox"));
        QCOMPARE(to, mArchive);
        // The item in the notification already lies in the target folder. The old folder can be
        // had only from the signal's second argument.
        QCOMPARE(moved.at(0).at(0).value<Item>().parentCollection(), mArchive);

        // Only the item is watched, so the monitor has to keep following it after it has changed
        // folders. mItem itself was read before the move and knows nothing of it.
        QVERIFY((new ItemDeleteJob(mItem))->exec());
        QTRY_COMPARE(removed.count(), 1);
        const Item gone = removed.at(0).at(0).value<Item>();
        QCOMPARE(gone.id(), mItem.id());
        // A removed item can no longer be looked up, so the notification has to bring along its
        // last folder and its type.
        QCOMPARE(gone.parentCollection(), mArchive);
        QCOMPARE(gone.mimeType(), QStringLiteral("message/rfc822"));
    }

    void added()
    {
        Monitor monitor;
        // Watching the folder is enough to hear of items whose id nobody knew beforehand.
        monitor.setCollectionMonitored(mArchive);
        QSignalSpy added(&monitor, &Monitor::itemAdded);
        auto *create = new ItemCreateJob(noteItem(QStringLiteral("new")), mArchive);
        QVERIFY(create->exec());
        // The id is copied out before the event loop runs again, and the job is not used after
        // that.
        const Item::Id id = create->item().id();
        QTRY_COMPARE(added.count(), 1);
        QCOMPARE(added.at(0).at(0).value<Item>().id(), id);
        QCOMPARE(added.at(0).at(1).value<Collection>().name(), QStringLiteral("archive"));
    }

    // Changes made by every session reach the monitor, its own included.
    void otherSessions()
    {
        Session viewerSession(QByteArrayLiteral("Vistrel-1"));
        Session listSession(QByteArrayLiteral("Rostrel-1"));
        Monitor monitor;
        // Giving the monitor a session must not make it deaf to that session's changes, which the
        // second half of the test checks.
        monitor.setSession(&viewerSession);
        QCOMPARE(monitor.session(), &viewerSession);
        monitor.setItemMonitored(mItem);
        QSignalSpy changed(&monitor, &Monitor::itemChanged);

        Item fromList = mItem;
        fromList.setFlag(MessageFlags::Seen);
        auto *listJob = new ItemModifyJob(fromList, &listSession);
        // The job has not started yet, as it waits for the event loop, so it can still be
        // configured after it was made.
        listJob->disableRevisionCheck();
        QTRY_COMPARE(changed.count(), 1);

        Item fromViewer = mItem;
        fromViewer.addAttribute(new ErrorAttribute(QStringLiteral("x")));
        auto *viewerJob = new ItemModifyJob(fromViewer, &viewerSession);
        // fromViewer is also a copy of the set-up's item. After the first write the store is at
        // revision 1 while this copy is still at 0, so the write has to go through without the
        // comparison.
        viewerJob->disableRevisionCheck();
        QTRY_COMPARE(changed.count(), 2);
    }

    // Direct store changes are told later too, never from inside the call.
    void fixtureChangesAreAsynchronous()
    {
        Monitor monitor;
        // Both folders are watched, because the item is moved from one to the other before it is
        // removed.
        monitor.setCollectionMonitored(mInbox);
        monitor.setCollectionMonitored(mArchive);
        QSignalSpy added(&monitor, &Monitor::itemAdded);
        QSignalSpy changed(&monitor, &Monitor::itemChanged);
        QSignalSpy moved(&monitor, &Monitor::itemMoved);
        QSignalSpy removed(&monitor, &Monitor::itemRemoved);

        const Item created = Testing::Store::createItem(noteItem(QStringLiteral("x")), mInbox);
        QCOMPARE(added.count(), 0);
        QTRY_COMPARE(added.count(), 1);

        Item edited = created;
        edited.setPayload(std::make_shared<Note>(Note { QStringLiteral("y") }));
        // The store returns the new revision at once, while the notification below is still to
        // come. The caller sees the change earlier than the monitors do.
        QCOMPARE(Testing::Store::modifyItem(edited).revision(), 1);
        QCOMPARE(changed.count(), 0);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(parts(changed), QSet<QByteArray> { "PLD:RFC822" });

        // Move and removal follow each other with no event loop between them, so both
        // notifications are waiting at the same time.
        QVERIFY(Testing::Store::moveItem(created, mArchive));
        QVERIFY(Testing::Store::removeItem(created));
        QCOMPARE(moved.count(), 0);
        QTRY_COMPARE(removed.count(), 1);
        // Only the removal was waited for. The move must have been told by then, since
        // notifications keep the order of the changes and are not merged into the last one.
        QCOMPARE(moved.count(), 1);
    }

    void filters_data()
    {
        // The filter number selects a case in the switch of the test. The expected number is how
        // often a flag change of mItem is heard, 1 or 0.
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("expected");
        QTest::newRow("nothing watched") << 0 << 0;
        QTest::newRow("the item") << 1 << 1;
        QTest::newRow("another item") << 2 << 0;
        QTest::newRow("its folder") << 3 << 1;
        QTest::newRow("another folder") << 4 << 0;
        QTest::newRow("its MIME type") << 5 << 1;
        QTest::newRow("all") << 6 << 1;
        // The root holds no items itself; watching it covers what lies in the folders below it.
        QTest::newRow("the root") << 7 << 1;
        QTest::newRow("items type") << 8 << 1;
        QTest::newRow("tags type") << 9 << 0;
    }
    void filters()
    {
        QFETCH(int, filter);
        QFETCH(int, expected);
        Monitor monitor;
        // Number 0 matches no case and leaves the monitor as it was made: without anything to
        // watch it stays silent.
        switch (filter) {
        case 1:
            monitor.setItemMonitored(mItem);
            break;
        case 2:
            // The store holds a single item after the set-up, so this id belongs to no stored
            // item.
            monitor.setItemMonitored(Item(mItem.id() + 100));
            break;
        case 3:
            monitor.setCollectionMonitored(mInbox);
            break;
        case 4:
            monitor.setCollectionMonitored(mArchive);
            break;
        case 5:
            monitor.setMimeTypeMonitored(QStringLiteral("message/rfc822"));
            break;
        case 6:
            monitor.setAllMonitored();
            break;
        case 7:
            monitor.setCollectionMonitored(Collection::root());
            break;
        case 8:
            monitor.setTypeMonitored(Monitor::Items);
            break;
        case 9:
            monitor.setTypeMonitored(Monitor::Tags);
            break;
        }
        QSignalSpy changed(&monitor, &Monitor::itemChanged);
        Item item = mItem;
        item.setFlag(MessageFlags::Seen);
        QVERIFY((new ItemModifyJob(item))->exec());
        // Half of the rows expect silence, and a QTRY_COMPARE with 0 would succeed before anything
        // could arrive. The event loop is therefore run first and the count is taken once
        // afterwards.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), expected);
    }

    void stopWatching()
    {
        Monitor monitor;
        monitor.setItemMonitored(mItem);
        // The list of watched ids is checked in both directions, so a monitor that still lists the
        // item after the call with false is caught apart from the missing signal.
        QCOMPARE(monitor.itemsMonitoredEx(), QList<Item::Id>({ mItem.id() }));
        monitor.setItemMonitored(mItem, false);
        QVERIFY(monitor.itemsMonitoredEx().isEmpty());
        QSignalSpy changed(&monitor, &Monitor::itemChanged);
        Item item = mItem;
        item.setFlag(MessageFlags::Seen);
        QVERIFY((new ItemModifyJob(item))->exec());
        // The change is in the store by now, so this gives a notification the chance to arrive
        // before the count is taken.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
    }

    // The change is made while both monitors exist and one is deleted before the event loop runs.
    // Delivery has to skip the deleted one without touching it and still reach the witness.
    void monitorGoneBeforeDelivery()
    {
        auto *monitor = new Monitor;
        monitor->setAllMonitored();
        Monitor witness;
        witness.setAllMonitored();
        QSignalSpy added(&witness, &Monitor::itemAdded);
        const Item item = Testing::Store::createItem(noteItem(QStringLiteral("x")), mInbox);
        delete monitor;
        // The notice still goes out, to the monitor that is left only.
        QTRY_COMPARE(added.count(), 1);
        QCOMPARE(added.at(0).at(0).value<Item>().id(), item.id());
    }

    void collections()
    {
        Monitor monitor;
        monitor.setTypeMonitored(Monitor::Collections);
        QSignalSpy added(&monitor, &Monitor::collectionAdded);
        QSignalSpy changed(&monitor, &Monitor::collectionChanged);
        QSignalSpy removed(&monitor, &Monitor::collectionRemoved);

        const Collection lists = Testing::Store::createCollection(QStringLiteral("lists"), mInbox);
        QTRY_COMPARE(added.count(), 1);
        QCOMPARE(added.at(0).at(0).value<Collection>().name(), QStringLiteral("lists"));
        // The second argument is the folder the new one was created in.
        QCOMPARE(added.at(0).at(1).value<Collection>(), mInbox);

        Collection renamed = lists;
        renamed.setName(QStringLiteral("mailing lists"));
        QVERIFY((new CollectionModifyJob(renamed))->exec());
        QTRY_COMPARE(changed.count(), 1);
        // A rename is told as the part NAME alone, with the new name already in the folder that
        // comes along.
        QCOMPARE(parts(changed), QSet<QByteArray> { "NAME" });
        QCOMPARE(changed.at(0).at(0).value<Collection>().name(), QStringLiteral("mailing lists"));

        QVERIFY(Testing::Store::removeCollection(lists));
        QTRY_COMPARE(removed.count(), 1);
        // lists is the copy from before the rename, yet it compares equal to the removed folder.
        QCOMPARE(removed.at(0).at(0).value<Collection>(), lists);
    }

    // Removing a folder tells about the items that went with it.
    void folderRemovalRemovesItems()
    {
        Monitor monitor;
        // The folder itself is not watched, so the signal must come from the item's own removal
        // and not from that of the folder.
        monitor.setItemMonitored(mItem);
        QSignalSpy removed(&monitor, &Monitor::itemRemoved);
        QVERIFY(Testing::Store::removeCollection(mInbox));
        QTRY_COMPARE(removed.count(), 1);
        QVERIFY(!Testing::Store::item(mItem.id()).isValid());
    }

    void tags()
    {
        Monitor monitor;
        monitor.setObjectName(QStringLiteral("RostrelTagCacheMonitor"));
        monitor.setTypeMonitored(Monitor::Tags);
        // The tag's icon is kept in an attribute, so the scope has to ask for it if the notified
        // tag is to have it.
        monitor.tagFetchScope().fetchAttribute<TagAttribute>();
        QSignalSpy added(&monitor, &Monitor::tagAdded);
        QSignalSpy changed(&monitor, &Monitor::tagChanged);
        QSignalSpy removed(&monitor, &Monitor::tagRemoved);

        Tag tag(QStringLiteral("work"));
        // A new tag has no attributes yet; AddIfMissing creates this one in place, so the returned
        // pointer can be used directly.
        tag.attribute<TagAttribute>(Tag::AddIfMissing)->setIconName(QStringLiteral("flag-red"));
        Tag stored = Testing::Store::createTag(tag);
        QTRY_COMPARE(added.count(), 1);
        const Tag notified = added.at(0).at(0).value<Tag>();
        QCOMPARE(notified, stored);
        QCOMPARE(notified.attribute<TagAttribute>()->iconName(), QStringLiteral("flag-red"));

        // The changes go on from the tag the store returned, since the local one was made before
        // it was stored.
        stored.setName(QStringLiteral("Work"));
        QVERIFY(Testing::Store::modifyTag(stored).isValid());
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<Tag>().name(), QStringLiteral("Work"));

        QVERIFY(Testing::Store::removeTag(stored));
        QTRY_COMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).value<Tag>(), stored);
    }

private:
    // The set-up's handles, made anew before each test. Tests edit copies, so mItem stays at the
    // revision it was created with.
    Collection mInbox;
    Collection mArchive;
    Item mItem;
};

ZUVO_TEST_CORE_MAIN(MonitorTest)
#include "tst_monitor.moc"
