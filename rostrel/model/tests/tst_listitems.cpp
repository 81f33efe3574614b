/*
 * Checks trees of Item objects, some on their own and some below a TreeModel that logs its row
 * changes. Trees are mostly put together with attach(), which stays silent when no model is given.
 * Tests with a model mark the root viewable, make a change and compare model.log with the exact
 * row ranges expected, while a QAbstractItemModelTester watches the same model. Other tests cover
 * what single items report, such as dates and status text. The tests share no items.
 */
#include "rostrel/model/item.h"
#include "testsupport/testenvironment.h"
#include "treemodel.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Rostrel::Core;

namespace
{
// The subject also names the item in model.log, so a thread with subject "t" shows up there as
// "insert t 0-0". The item comes back without a parent.
Item *message(const QString &subject)
{
    auto *item = new Item(Item::Message);
    item->setSubject(subject);
    return item;
}

// Sets the parent pointer before appending, so the link upwards is in place when the append
// announces rows to the model. Returning the child lets a test use it as the parent of the next
// level.
Item *attach(Item *parent, Item *child, QAbstractItemModel *model = nullptr)
{
    child->setParent(parent);
    parent->appendChildItem(model, child);
    return child;
}
}

class ListItemsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newItemHasNoChildList()
    {
        Item item(Item::Message);
        // The child list of a fresh item is a null pointer, not an empty list, so the look-ups
        // below must cope without one: null for row 0, and -1 as the index of "other".
        QCOMPARE(item.childItems(), nullptr);
        QCOMPARE(item.childItemCount(), 0);
        QVERIFY(!item.hasChildren());
        QCOMPARE(item.childItem(0), nullptr);
        QCOMPARE(item.firstChildItem(), nullptr);
        Item other(Item::Message);
        QCOMPARE(item.indexOfChildItem(&other), -1);
        QCOMPARE(item.deepestItem(), &item);
        QCOMPARE(item.itemAboveChild(&other), &item);
        QCOMPARE(item.expandState(), Item::ExpandNotNeeded);
        QVERIFY(!item.isViewable());
        QVERIFY(!item.useReceiver());
        QCOMPARE(item.type(), Item::Message);
    }

    void indexGuess_data()
    {
        QTest::addColumn<int>("moveFrom");
        QTest::addColumn<int>("moveTo");
        QTest::addColumn<int>("guess");
        QTest::newRow("fresh guess") << 4 << 4 << 4;
        QTest::newRow("stale, two rows forward") << 3 << 5 << 3;
        QTest::newRow("stale, three rows back") << 6 << 3 << 6;
        QTest::newRow("guess zero, child elsewhere") << 0 << 7 << 0;
        // 42 lies beyond the ten rows, so the look-up has to check a guess against the list size
        // before using it as an index.
        QTest::newRow("guess past the end") << 2 << 1 << 42;
    }
    void indexGuess()
    {
        QFETCH(int, moveFrom);
        QFETCH(int, moveTo);
        QFETCH(int, guess);
        Item root(Item::InvisibleRoot);
        for (int i = 0; i < 10; ++i) {
            attach(&root, message(QString::number(i)));
        }
        Item *child = root.childItem(moveFrom);
        // Reorder behind the item's back, as sorted insertions do.
        root.childItems()->move(moveFrom, moveTo);
        // The guess is set after the move, which bypasses the item. For "stale, two rows forward"
        // the child sits at row 5 while its guess says 3, and the look-up must still return 5.
        child->setIndexGuess(guess);
        QCOMPARE(root.indexOfChildItem(child), moveTo);
        // The found row is the new guess: the next look-up is a direct hit even after another move.
        root.childItems()->move(moveTo, 9 - moveTo == moveTo ? 0 : 9 - moveTo);
        QCOMPARE(root.indexOfChildItem(child), int(root.childItems()->indexOf(child)));
        Item stranger(Item::Message);
        // Row 5 exists, but another item occupies it, so the look-up must compare the item found
        // there instead of relying on the number.
        stranger.setIndexGuess(5);
        QCOMPARE(root.indexOfChildItem(&stranger), -1);
    }

    void navigation()
    {
        // root: a(a1(a11, a12), a2), b
        Item root(Item::InvisibleRoot);
        Item *a = attach(&root, message(QStringLiteral("a")));
        Item *a1 = attach(a, message(QStringLiteral("a1")));
        Item *a11 = attach(a1, message(QStringLiteral("a11")));
        Item *a12 = attach(a1, message(QStringLiteral("a12")));
        Item *a2 = attach(a, message(QStringLiteral("a2")));
        Item *b = attach(&root, message(QStringLiteral("b")));

        QList<Item *> order;
        // itemBelow() goes to the first child, else to the next sibling, else to the next sibling
        // of an ancestor: after a12, the last child of a1, comes a2. The null after b ends the
        // loop.
        for (Item *it = root.itemBelow(); it; it = it->itemBelow()) {
            order << it;
        }
        QCOMPARE(order, (QList<Item *> { a, a1, a11, a12, a2, b }));
        QCOMPARE(b->itemBelow(), nullptr);

        QCOMPARE(a1->itemAbove(), a); // first child of a message: the message
        QCOMPARE(a2->itemAbove(), a12); // sibling before has a subtree: its deepest descendant
        QCOMPARE(b->itemAbove(), a2);
        QCOMPARE(a12->itemAbove(), a11);
        // deepestItem() follows the last child at each level and does not seek the greatest depth:
        // b is the root's last child and has no children, so it wins over a12, two levels lower.
        QCOMPARE(root.deepestItem(), b);
        QCOMPARE(a->deepestItem(), a2);
        QCOMPARE(a12->topmostNonRoot(), a);
        QCOMPARE(a->topmostNonRoot(), a);
        QVERIFY(a12->hasAncestor(&root));
        QVERIFY(a12->hasAncestor(a));
        QVERIFY(!a12->hasAncestor(a12));
        QVERIFY(!a->hasAncestor(b));
    }

    void appendAnnouncesRows()
    {
        // Destruction runs in reverse order of declaration, so the tester and then the model are
        // gone before the root they work on.
        Item root(Item::InvisibleRoot);
        TreeModel model(&root);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        root.setViewable(&model, true);

        // A detached thread grows silently, then appears level by level when it is attached.
        Item *thread = message(QStringLiteral("t"));
        Item *child = attach(thread, message(QStringLiteral("c")));
        attach(child, message(QStringLiteral("g1")));
        attach(child, message(QStringLiteral("g2")));
        QVERIFY(model.log.isEmpty());
        QVERIFY(!child->isViewable());

        // A parent row is announced before its contents: t under the root, then c under t, then
        // both grandchildren as the single range 0-1. Views thus learn of an item before its rows.
        attach(&root, thread, &model);
        QCOMPARE(model.log,
            (QStringList { QStringLiteral("insert root 0-0"), QStringLiteral("insert t 0-0"),
                QStringLiteral("insert c 0-1") }));
        QVERIFY(child->childItem(1)->isViewable());
        QCOMPARE(model.rowCount(model.index(0, 0, {})), 1);
    }

    void vanishingSubtreeGoesBottomUp()
    {
        Item root(Item::InvisibleRoot);
        TreeModel model(&root);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        root.setViewable(&model, true);
        Item *thread = attach(&root, message(QStringLiteral("t")), &model);
        Item *child = attach(thread, message(QStringLiteral("c")), &model);
        attach(child, message(QStringLiteral("g")), &model);
        attach(&root, message(QStringLiteral("other")), &model);
        model.log.clear();

        // Removal runs opposite to insertion: g leaves c, c leaves t, and t leaves the root last,
        // so an item has no announced rows left when its own row goes.
        root.takeChildItem(&model, thread);
        QCOMPARE(model.log,
            (QStringList { QStringLiteral("remove c 0-0"), QStringLiteral("remove t 0-0"),
                QStringLiteral("remove root 0-0") }));
        // Taking a child unlinks it without deleting it, so the test now owns the thread and has
        // to delete it at the end.
        QCOMPARE(thread->parent(), nullptr);
        QVERIFY(!thread->isViewable());
        QVERIFY(!child->isViewable());
        QCOMPARE(root.childItemCount(), 1);

        // Not a child: nothing happens and nothing is announced.
        model.log.clear();
        root.takeChildItem(&model, thread);
        QVERIFY(model.log.isEmpty());
        delete thread;
    }

    void sortedInsertion()
    {
        Item root(Item::InvisibleRoot);
        TreeModel model(&root);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        root.setViewable(&model, true);
        attach(&root, message(QStringLiteral("a")), &model);
        attach(&root, message(QStringLiteral("c")), &model);
        Item *b = message(QStringLiteral("b"));
        b->setParent(&root);
        model.log.clear();
        root.insertChildItem(&model, b, 1);
        QCOMPARE(model.log, QStringList { QStringLiteral("insert root 1-1") });
        QCOMPARE(root.indexOfChildItem(b), 1);
        QVERIFY(b->isViewable());
        // The guess of "c" is stale now; the look-up still finds it.
        QCOMPARE(root.indexOfChildItem(root.childItem(2)), 2);
    }

    void deleteLeavesParentList()
    {
        Item root(Item::InvisibleRoot);
        Item *a = attach(&root, message(QStringLiteral("a")));
        attach(a, message(QStringLiteral("a1")));
        Item *b = attach(&root, message(QStringLiteral("b")));
        delete a;
        QCOMPARE(root.childItemCount(), 1);
        QCOMPARE(root.childItem(0), b);
        root.killAllChildItems();
        QCOMPARE(root.childItems(), nullptr);
    }

    // Preview trees are built without parent pointers; deleting them must still end.
    void deletePreviewTree()
    {
        auto *root = new Item(Item::InvisibleRoot);
        auto *child = new Item(Item::Message);
        root->appendChildItemWithoutModel(child);
        // appendChildItemWithoutModel() leaves the parent null, so these children cannot take
        // themselves out of a parent's list when deleted. A teardown loop that waited for them to
        // do so would never see the list become empty.
        child->appendChildItemWithoutModel(new Item(Item::Message));
        QCOMPARE(root->childItemCount(), 1);
        QCOMPARE(child->parent(), nullptr);
        delete root;
    }

    void subtreeStatsAndMaxDate()
    {
        Item root(Item::Message);
        root.status().setRead(true);
        Item *c1 = attach(&root, message(QStringLiteral("c1")));
        c1->status().setRead(true);
        Item *c2 = attach(&root, message(QStringLiteral("c2"))); // unread
        Q_UNUSED(c2)
        Item *g = attach(c1, message(QStringLiteral("g")));
        g->status().setRead(true);
        Item::SubtreeStats stats;
        root.subtreeStats(stats);
        // c1, c2 and g are counted, the root is not. New items start unread, so c2, whose status
        // is left alone, is the one unread descendant.
        QCOMPARE(stats.descendants, 3);
        QCOMPARE(stats.unreadDescendants, 1);

        g->initialSetup(100, 1, QString(), QString(), false);
        // The result tells whether the maximum changed. initialSetup() already gives g its own
        // date, 100, as maximum, so nothing changes. c1 starts at 50 and is raised to 100 by g,
        // which therefore has to be set up first.
        QVERIFY(!g->recomputeMaxDate());
        c1->initialSetup(50, 1, QString(), QString(), false);
        QVERIFY(c1->recomputeMaxDate());
        QCOMPARE(c1->maxDate(), 100);
    }

    void senderOrReceiver()
    {
        Item item(Item::Message);
        item.initialSetup(7, 1024, QStringLiteral("Ann"), QStringLiteral("Bob"), false);
        QCOMPARE(item.senderOrReceiver(), QStringLiteral("Ann"));
        QCOMPARE(item.date(), 7);
        QCOMPARE(item.maxDate(), 7);
        item.initialSetup(7, 1024, QStringLiteral("Ann"), QStringLiteral("Bob"), true);
        QCOMPARE(item.displaySenderOrReceiver(), QStringLiteral("Bob"));
        QCOMPARE(item.formattedSize(), QStringLiteral("1.0 KiB"));
    }

    void statusDescription_data()
    {
        // A case number that statusDescription() tests for equality, not a bit mask: 1 sets three
        // states and 2 sets seven others.
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0 << QStringLiteral("Unread");
        QTest::newRow("read, replied, important")
            << 1 << QStringLiteral("Read, Replied, Important");
        QTest::newRow("all the rest")
            << 2
            << QStringLiteral(
                   "Unread, Has Attachment, Action Item, Forwarded, Sent, Spam, Watched, Queued");
    }
    void statusDescription()
    {
        QFETCH(int, flags);
        QFETCH(QString, text);
        Item item(Item::Message);
        Olvenda::MessageStatus s;
        if (flags == 1) {
            s.setRead(true);
            s.setReplied(true);
            s.setImportant(true);
        } else if (flags == 2) {
            s.setHasAttachment(true);
            s.setToAct(true);
            s.setForwarded(true);
            s.setSent(true);
            s.setSpam(true);
            s.setWatched(true);
            s.setQueued(true);
        }
        item.setStatus(s);
        QCOMPARE(item.statusDescription(), text);
    }

    // Accessible texts and theme previews format dates while no list widget exists.
    void formattedDateWithoutManager()
    {
        Item item(Item::Message);
        item.setDate(UnknownDate);
        // Setting bit 32 on top of UnknownDate must not turn it into an ordinary date.
        item.setMaxDate(UnknownDate | (qint64(1) << 32));
        QCOMPARE(item.formattedDate(), QStringLiteral("Unknown"));
        QCOMPARE(item.formattedMaxDate(), QStringLiteral("Unknown"));
        // Zero is a real date, not a marker for a missing one, so it has to produce text other
        // than "Unknown".
        item.setDate(0);
        QVERIFY(!item.formattedDate().isEmpty());
        QVERIFY(item.formattedDate() != QStringLiteral("Unknown"));
    }

    void groupHeader()
    {
        GroupHeaderItem header(QStringLiteral("Today"));
        QCOMPARE(header.type(), Item::GroupHeader);
        QCOMPARE(header.label(), QStringLiteral("Today"));
        header.setLabel(QStringLiteral("Yesterday"));
        QCOMPARE(header.label(), QStringLiteral("Yesterday"));
    }
};

ZUVO_TEST_CORE_MAIN(ListItemsTest)
#include "tst_listitems.moc"
