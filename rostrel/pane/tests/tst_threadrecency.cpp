// Threads whose newest message lies deep inside them, in a real store, shown by the tabbed pane as
// a client shows them: each thread carries the date of its newest message (grouped and sorted by
// it), and the list opens the threads with unread messages, on the first fill and as replies
// arrive. Python's mailbox writes the mail and is the judge of what the threads are.
#include "rostrel/model/item.h"
#include "rostrel/model/item_p.h"
#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/pane/pane.h"
#include "rostrel/pane/widget.h"
#include "rostrel/view/view.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include <olvenda/entitytreemodel.h>
#include <olvenda/itemfetchscope.h>
#include <olvenda/messageparts.h>
#include <olvenda/monitor.h>
#include <olvenda/testing/store.h>

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Rostrel;

namespace
{
// One item of the list with what its subtree holds, walked without recursion (a thread here is
// as deep as a thousand and more).
struct Node
{
    Core::Item *item;
    int parent;
    int depth;
    qint64 newest = 0;
    bool unreadBelow = false;
};

std::vector<Node> walk(Core::Item *root)
{
    std::vector<Node> nodes { { root, -1, 0 } };
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (const QList<Core::Item *> *children = nodes[i].item->childItems()) {
            for (Core::Item *child : *children) {
                nodes.push_back({ child, int(i), nodes[i].depth + 1 });
            }
        }
    }
    // Children come after their parent: from the end, each one is done before its parent.
    for (size_t i = nodes.size(); i-- > 1;) {
        Node &node = nodes[i];
        if (node.item->type() == Core::Item::Message) {
            node.newest = qMax(node.newest, node.item->date());
        }
        Node &up = nodes[node.parent];
        up.newest = qMax(up.newest, node.newest);
        up.unreadBelow = up.unreadBelow || node.unreadBelow
            || (node.item->type() == Core::Item::Message && !node.item->status().isRead());
    }
    return nodes;
}

// The lines of the judge's answer, split into numbers.
QList<QList<qint64>> judge(const QStringList &arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        return {};
    }
    QList<QList<qint64>> lines;
    for (const QByteArray &line : python.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty()) {
            QList<qint64> numbers;
            for (const QByteArray &field : line.trimmed().split(' ')) {
                numbers << field.toLongLong();
            }
            lines << numbers;
        }
    }
    return lines;
}

// The dates of an mbox's messages as Python's mailbox reads them, in file order.
QList<qint64> datesOf(const QString &mbox)
{
    QList<qint64> dates;
    const auto lines = judge({ QStringLiteral("-c"),
        QStringLiteral("import email.utils, mailbox, sys\n"
                       "for m in mailbox.mbox(sys.argv[1]):\n"
                       "    print(int(email.utils.parsedate_to_datetime(m['Date']).timestamp()))"),
        mbox });
    for (const auto &line : lines) {
        dates << line.value(0);
    }
    return dates;
}

// Every row above the item is open in the view: the item can be seen.
bool shown(Core::View *view, Core::Model *model, Core::Item *item)
{
    for (Core::Item *up = item->parent(); up && up != model->rootItem(); up = up->parent()) {
        if (!view->isExpanded(model->indexForItem(up, 0))) {
            return false;
        }
    }
    return true;
}

// The message sorting chosen in the tab's sort menu, as a user chooses it.
bool chooseSorting(Widget *tab, const QString &text)
{
    QMenu menu;
    tab->sortOrderMenuAboutToShow(&menu);
    for (QAction *action : menu.actions()) {
        if (action->text() == text && action->actionGroup()) {
            action->trigger();
            return true;
        }
    }
    return false;
}
}

class ThreadRecencyTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    Olvenda::Collection mFolder;
    // By date (no two messages share one): the thread, its newest date, unread.
    QHash<qint64, QList<qint64>> mJudged;
    std::unique_ptr<Olvenda::Monitor> mMonitor;
    std::unique_ptr<Olvenda::EntityTreeModel> mTree;
    std::unique_ptr<QItemSelectionModel> mHostSelection;
    std::unique_ptr<Pane> mPane;

    // The pane over the store, its tab showing the folder once every message is placed.
    Widget *show(const Olvenda::Collection &folder, int count)
    {
        mMonitor = std::make_unique<Olvenda::Monitor>();
        mMonitor->setAllMonitored(true);
        mMonitor->itemFetchScope().fetchPayloadPart(Olvenda::MessagePart::Header);
        mTree = std::make_unique<Olvenda::EntityTreeModel>(mMonitor.get());
        if (!QTest::qWaitFor([&] { return mTree->isFullyPopulated(); }, 60000)) {
            return nullptr;
        }
        mHostSelection = std::make_unique<QItemSelectionModel>(mTree.get());
        mPane = std::make_unique<Pane>(false, mTree.get(), mHostSelection.get());
        mPane->resize(900, 600);
        mPane->show();
        if (!QTest::qWaitForWindowExposed(mPane.get())) {
            return nullptr;
        }
        mPane->setCurrentFolder(
            folder, Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), folder));
        auto *tab = qobject_cast<Widget *>(mPane->currentWidget());
        return tab && placed(tab, count) ? tab : nullptr;
    }

    static bool placed(Widget *tab, int count)
    {
        Core::Model *model = tab->view()->model();
        return QTest::qWaitFor(
            [&] {
                if (model->isLoading()) {
                    return false;
                }
                const std::vector<Node> nodes = walk(model->rootItem());
                return std::count_if(nodes.begin(), nodes.end(), [](const Node &n) {
                    return n.item->type() == Core::Item::Message;
                }) == count;
            },
            300000);
    }

    static Core::Item *itemDated(Core::Model *model, qint64 date)
    {
        for (const Node &node : walk(model->rootItem())) {
            if (node.item->type() == Core::Item::Message && node.item->date() == date) {
                return node.item;
            }
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUVO_REQUIRE_TOOL("python3");
        Olvenda::Testing::Store::reset();
        const QString mbox = mDir.filePath(QStringLiteral("recent.mbox"));
        const QString answer = mDir.filePath(QStringLiteral("recent.judge"));
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
            { ZUVO_TEST_DATA("recentthreads.py"), mbox, answer });
        QVERIFY(python.waitForFinished(120000));
        QCOMPARE(python.exitCode(), 0);
        const int count = python.readAllStandardOutput().trimmed().toInt();
        QFile file(answer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 4) {
                mJudged.insert(
                    f[0].toLongLong(), { f[1].toLongLong(), f[2].toLongLong(), f[3].toLongLong() });
            }
        }
        QCOMPARE(int(mJudged.size()), count);
        mFolder = Olvenda::Testing::Store::createCollection(QStringLiteral("recent"));
        QCOMPARE(Olvenda::Testing::Store::importMbox(mbox, mFolder), count);
    }

    void cleanup()
    {
        mPane.reset();
        mHostSelection.reset();
        mTree.reset();
        mMonitor.reset();
    }

    void threadsFollowTheirNewestMessage_data()
    {
        QTest::addColumn<QString>("sorting");
        QTest::addColumn<bool>("byNewest");
        QTest::newRow("by date") << QStringLiteral("By Date/Time") << false;
        QTest::newRow("by the most recent in the thread")
            << QStringLiteral("By Date/Time of Most Recent in Subtree") << true;
    }

    // Each thread, whole, under one row; every row carries the date of the newest message below
    // it; a thread sits in the group of its newest date's month; every list is in order; and a
    // row is open when an unread message lies below it (down to the depth the list opens by
    // itself).
    void threadsFollowTheirNewestMessage()
    {
        QFETCH(QString, sorting);
        QFETCH(bool, byNewest);
        Widget *tab = show(mFolder, int(mJudged.size()));
        QVERIFY(tab);
        QVERIFY(chooseSorting(tab, sorting));
        QVERIFY(placed(tab, int(mJudged.size())));
        Core::View *view = tab->view();
        Core::Model *model = view->model();
        const std::vector<Node> nodes = walk(model->rootItem());

        QHash<qint64, int> rowsOfThread;
        QList<qint64> threadsInOrder;
        QStringList wrong;
        for (size_t i = 1; i < nodes.size(); ++i) {
            const Node &node = nodes[i];
            Core::Item *item = node.item;
            // A group header also keeps the date it was made with.
            if (item->type() == Core::Item::Message && item->maxDate() != node.newest) {
                wrong << QStringLiteral("row dated %1 carries %2, its newest is %3")
                             .arg(item->date())
                             .arg(item->maxDate())
                             .arg(node.newest);
            }
            // Open down to the depth the list opens by itself when an unread message lies below;
            // closed below that depth, and when no unread message lies anywhere in its thread.
            const bool open = view->isExpanded(model->indexForItem(item, 0));
            const Node *top = &node;
            while (top->parent > 0 && nodes[top->parent].item->type() == Core::Item::Message) {
                top = &nodes[top->parent];
            }
            const bool unreadInThread = top->unreadBelow
                || (top->item->type() == Core::Item::Message && !top->item->status().isRead());
            if ((node.unreadBelow && node.depth < Core::MaxOpenedDepth && !open)
                || (open && (!unreadInThread || node.depth >= Core::MaxOpenedDepth))) {
                wrong << QStringLiteral("row dated %1 at depth %2 is %3")
                             .arg(item->date())
                             .arg(node.depth)
                             .arg(open ? QStringLiteral("open") : QStringLiteral("closed"));
            }
            if (item->type() != Core::Item::Message) {
                continue;
            }
            const QList<qint64> judged = mJudged.value(item->date());
            QCOMPARE(judged.size(), 3);
            QCOMPARE(item->status().isRead(), judged[2] == 0);
            const Node &parent = nodes[node.parent];
            if (parent.item->type() == Core::Item::Message) {
                // In the thread of its parent.
                if (mJudged.value(parent.item->date()).value(0) != judged[0]) {
                    wrong << QStringLiteral("%1 under another thread").arg(item->date());
                }
                continue;
            }
            // A thread's first row: the judge's newest date of that thread, in its month's group.
            QCOMPARE(item->maxDate(), judged[1]);
            QVERIFY2(!rowsOfThread.contains(judged[0]), "a thread split in two");
            rowsOfThread.insert(judged[0], int(i));
            threadsInOrder << judged[1];
            const QDate newest = QDateTime::fromSecsSinceEpoch(judged[1]).date();
            const QDate groupStart = QDateTime::fromSecsSinceEpoch(parent.item->date()).date();
            QCOMPARE(parent.item->type(), Core::Item::GroupHeader);
            QCOMPARE(
                QPair(newest.year(), newest.month()), QPair(groupStart.year(), groupStart.month()));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 10).join(QLatin1String("; "))));
        QSet<qint64> threads;
        for (const QList<qint64> &judged : std::as_const(mJudged)) {
            threads.insert(judged[0]);
        }
        QCOMPARE(rowsOfThread.size(), threads.size());

        // Groups newest first, threads in each by the chosen date newest first, replies oldest
        // first.
        const auto key
            = [byNewest](const Core::Item *i) { return byNewest ? i->maxDate() : i->date(); };
        for (const Node &node : nodes) {
            const QList<Core::Item *> *children = node.item->childItems();
            if (!children) {
                continue;
            }
            const bool replies = node.item->type() == Core::Item::Message;
            for (qsizetype r = 1; r < children->size(); ++r) {
                const Core::Item *a = children->at(r - 1);
                const Core::Item *b = children->at(r);
                if (node.item == model->rootItem()) {
                    QVERIFY(a->date() > b->date());
                } else if (replies) {
                    QVERIFY2(key(a) < key(b), qPrintable(QString::number(a->date())));
                } else {
                    QVERIFY2(key(a) > key(b), qPrintable(QString::number(a->date())));
                }
            }
        }
        if (byNewest) {
            // The whole list, thread after thread, is the judge's threads by their newest date.
            QVERIFY(std::is_sorted(threadsInOrder.crbegin(), threadsInOrder.crend()));
        }
    }

    void arrivalsOpenTheirThreads_data()
    {
        QTest::addColumn<QStringList>("batches");
        QTest::addColumn<bool>("closeFirst");
        QTest::addColumn<bool>("opens");
        // The reply comes first and waits for its parent under the thread's top; the parent
        // then comes with an answer to the reply, in one batch: the parent takes the waiting
        // reply along under the open top.
        QTest::newRow("a parent after its reply, with an unread answer")
            << QStringList { QStringLiteral("arrive-early-reply.mbox"),
                   QStringLiteral("arrive-parent-and-reply.mbox") }
            << false << true;
        QTest::newRow("an unread reply in a thread the user closed")
            << QStringList { QStringLiteral("arrive-unread-reply.mbox") } << true << true;
        QTest::newRow("a read reply in a thread the user closed")
            << QStringList { QStringLiteral("arrive-read-reply.mbox") } << true << false;
    }

    // A thread shown open (it holds an unread reply) gets replies: an unread one is shown, its
    // thread opened to it, also when the user had closed the thread; a read one leaves a closed
    // thread closed.
    void arrivalsOpenTheirThreads()
    {
        QFETCH(QStringList, batches);
        QFETCH(bool, closeFirst);
        QFETCH(bool, opens);
        const Olvenda::Collection folder = Olvenda::Testing::Store::createCollection(
            QStringLiteral("arrivals %1").arg(QTest::currentDataTag()));
        const QList<qint64> thread = datesOf(ZUVO_TEST_DATA("arrive-thread.mbox"));
        QCOMPARE(thread.size(), 2);
        QCOMPARE(
            Olvenda::Testing::Store::importMbox(ZUVO_TEST_DATA("arrive-thread.mbox"), folder), 2);
        Widget *tab = show(folder, 2);
        QVERIFY(tab);
        Core::View *view = tab->view();
        Core::Model *model = view->model();
        Core::Item *top = itemDated(model, thread[0]);
        QVERIFY(top);
        Core::Item *reply = itemDated(model, thread[1]);
        QVERIFY(reply);
        QCOMPARE(reply->parent(), top);
        QVERIFY(shown(view, model, reply));
        if (closeFirst) {
            view->collapse(model->indexForItem(top, 0));
            QVERIFY(!shown(view, model, reply));
        }
        int count = 2;
        QList<qint64> arrived;
        for (const QString &batch : std::as_const(batches)) {
            const QString path = ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, batch);
            const QList<qint64> dates = datesOf(path);
            QVERIFY(!dates.isEmpty());
            QCOMPARE(Olvenda::Testing::Store::importMbox(path, folder), int(dates.size()));
            count += int(dates.size());
            arrived = dates;
            QVERIFY(placed(tab, count));
        }
        // The last message of the last batch, under the thread's top and in view or not.
        Core::Item *last = itemDated(model, arrived.constLast());
        QVERIFY(last);
        QVERIFY(last->hasAncestor(top));
        QCOMPARE(shown(view, model, last), opens);
        QCOMPARE(view->isExpanded(model->indexForItem(top, 0)), opens || !closeFirst);
    }
};

ZUVO_TEST_GUI_MAIN(ThreadRecencyTest)

#include "tst_threadrecency.moc"
