// One thread nested as deep as the folder is large, written by Python's mailbox, imported into a
// real store and shown by the tabbed pane as a client shows it: listed whole, opened, searched and
// closed without a call for each level on the way.
#include "rostrel/model/item_p.h"
#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/model/storagemodel.h"
#include "rostrel/pane/pane.h"
#include "rostrel/pane/widget.h"
#include "rostrel/search/quicksearchline.h"
#include "rostrel/view/view.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include <olvenda/entitytreemodel.h>
#include <olvenda/itemfetchscope.h>
#include <olvenda/messageparts.h>
#include <olvenda/monitor.h>
#include <olvenda/testing/store.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace Rostrel;

namespace
{
constexpr int ThreadLength = 12000;
// The stack the test runs with, a quarter of the usual 8 MiB: a walk of the thread with a call for
// each level overflows it here as one of a 30,000-deep thread would overflow the whole.
constexpr rlim_t StackBytes = 2 << 20;

// The message items below `root` and the depth of the deepest, walked without recursion.
QPair<int, int> messagesAndDepth(const Core::Item *root)
{
    int messages = 0;
    int deepest = 0;
    std::vector<QPair<const Core::Item *, int>> pending { { root, 0 } };
    while (!pending.empty()) {
        const auto [item, depth] = pending.back();
        pending.pop_back();
        if (const QList<Core::Item *> *children = item->childItems()) {
            for (const Core::Item *child : *children) {
                if (child->type() == Core::Item::Message) {
                    ++messages;
                    deepest = qMax(deepest, depth + 1);
                }
                pending.push_back({ child, depth + 1 });
            }
        }
    }
    return { messages, deepest };
}

// The first message of the list, then its first reply, and so on: the thread from its start.
std::vector<Core::Item *> firstThread(Core::Item *root)
{
    std::vector<Core::Item *> path;
    Core::Item *item = root;
    while (item && item->hasChildren()) {
        item = item->childItem(0);
        if (item->type() == Core::Item::Message) {
            path.push_back(item);
        }
    }
    return path;
}
}

class DeepThreadsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    QHash<QString, Olvenda::Collection> mFolders;

private Q_SLOTS:
    void initTestCase()
    {
        ZUVO_REQUIRE_TOOL("python3");
        rlimit stack {};
        QCOMPARE(getrlimit(RLIMIT_STACK, &stack), 0);
        stack.rlim_cur = qMin(stack.rlim_cur, StackBytes);
        QCOMPARE(setrlimit(RLIMIT_STACK, &stack), 0);
        Olvenda::Testing::Store::reset();
        for (const QString &form : { QStringLiteral("chain"), QStringLiteral("cycle") }) {
            const QString path = mDir.filePath(form + QStringLiteral(".mbox"));
            QProcess python;
            python.start(QStringLiteral("/usr/bin/python3"),
                { ZUVO_TEST_DATA("deepthread.py"), QString::number(ThreadLength), path, form });
            QVERIFY(python.waitForFinished(300000));
            QCOMPARE(python.exitCode(), 0);
            // Python's mailbox reads the file back as that many messages.
            QCOMPARE(python.readAllStandardOutput().trimmed().toInt(), ThreadLength);
            const Olvenda::Collection folder = Olvenda::Testing::Store::createCollection(form);
            QCOMPARE(Olvenda::Testing::Store::importMbox(path, folder), ThreadLength);
            mFolders.insert(form, folder);
        }
    }

    void listsTheWholeThread_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("a reply chain") << QStringLiteral("chain");
        QTest::newRow("a reference cycle") << QStringLiteral("cycle");
    }

    // Every message under its parent, one thread as deep as the folder; the list opens it down to
    // the depth it opens by itself, whatever asks it to (the expand policy, "expand all", the "*"
    // key, a search that matches every message); a full layout of the view, and the tab closed.
    void listsTheWholeThread()
    {
        QFETCH(QString, form);
        Olvenda::Monitor monitor;
        monitor.setAllMonitored(true);
        monitor.itemFetchScope().fetchPayloadPart(Olvenda::MessagePart::Header);
        Olvenda::EntityTreeModel tree(&monitor);
        QTRY_VERIFY_WITH_TIMEOUT(tree.isFullyPopulated(), 60000);
        QItemSelectionModel hostSelection(&tree);
        auto pane = std::make_unique<Pane>(false, &tree, &hostSelection);
        pane->resize(900, 600);
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
        const QModelIndex folderIndex
            = Olvenda::EntityTreeModel::modelIndexForCollection(&tree, mFolders.value(form));
        QVERIFY(folderIndex.isValid());
        pane->setCurrentFolder(mFolders.value(form), folderIndex);
        auto *tab = qobject_cast<Widget *>(pane->currentWidget());
        QVERIFY(tab);
        Core::View *view = tab->view();
        Core::Model *model = view->model();
        QTRY_VERIFY_WITH_TIMEOUT(
            !model->isLoading() && messagesAndDepth(model->rootItem()).first == ThreadLength,
            600000);
        const std::vector<Core::Item *> thread = firstThread(model->rootItem());
        QCOMPARE(int(thread.size()), ThreadLength);
        // Levels the list opens by itself below the thread's start (a group may stand above it).
        int start = 0;
        for (const Core::Item *up = thread.front(); up->parent(); up = up->parent()) {
            ++start;
        }
        QCOMPARE(messagesAndDepth(model->rootItem()).second, start - 1 + ThreadLength);
        const int openLevels = Core::MaxOpenedDepth - start;
        const auto opened = [&] {
            int depth = 0;
            while (depth < int(thread.size())
                && view->isExpanded(model->indexForItem(thread[depth], 0))) {
                ++depth;
            }
            return depth;
        };
        const auto deepestOpen = [&] {
            int deepest = 0;
            for (int depth = 0; depth < int(thread.size()); ++depth) {
                if (view->isExpanded(model->indexForItem(thread[depth], 0))) {
                    deepest = depth + 1;
                }
            }
            return deepest;
        };

        pane->setAllThreadsExpanded(true);
        QCoreApplication::processEvents();
        QCOMPARE(opened(), openLevels);
        QCOMPARE(deepestOpen(), openLevels);

        pane->setAllThreadsExpanded(false);
        QCOMPARE(deepestOpen(), 0);
        view->setCurrentIndex(model->indexForItem(thread.front(), 0));
        // The closed thread, taken whole as a client takes it to move or delete it.
        QCOMPARE(pane->selectionAsMessageItemListId(true).size(), qsizetype(ThreadLength));
        QCOMPARE(pane->currentThreadAsRostrel().size(), qsizetype(ThreadLength));
        QTest::keyClick(view, Qt::Key_Asterisk);
        QCOMPARE(deepestOpen(), openLevels);

        // A search that every message matches opens the way to each match.
        pane->setAllThreadsExpanded(false);
        auto *edit = qobject_cast<QLineEdit *>(tab->quickSearchLine()->searchEdit());
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("long thread"));
        QTRY_COMPARE_WITH_TIMEOUT(deepestOpen(), openLevels, 120000);
        const QModelIndex last = model->indexForItem(thread.back(), 0);
        QVERIFY(!view->isRowHidden(last.row(), last.parent()));

        // Below that depth a level opens when the user opens it.
        view->expand(model->indexForItem(thread[openLevels], 0));
        QCOMPARE(opened(), openLevels + 1);
        view->doItemsLayout();
        QCoreApplication::processEvents();

        pane.reset();
    }
};

ZUVO_TEST_GUI_MAIN(DeepThreadsTest)

#include "tst_deepthreads.moc"
