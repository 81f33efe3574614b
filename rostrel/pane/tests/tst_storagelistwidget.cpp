/*
 * Drives the message list widget over a real store: folders selected in an entity tree feed a
 * storage model, which the widget's view shows as threads. Each test starts from a new store with
 * four messages in the inbox, built by init() and torn down by cleanup(). Most tests call show()
 * first, then call the widget's view hooks directly or send input, and compare signals,
 * selections, menus, settings or the store's contents with what they expect. Messages are named by
 * subject: message() finds them in the list and stored() in the store.
 */
#include "rostrel/model/aggregation.h"
#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/storagemodel.h"
#include "rostrel/model/tagmanager.h"
#include "rostrel/pane/widget.h"
#include "rostrel/search/quicksearchline.h"
#include "testsupport/testenvironment.h"

#include <olvenda/entitytreemodel.h>
#include <olvenda/itemfetchscope.h>
#include <olvenda/job.h>
#include <olvenda/monitor.h>
#include <olvenda/tagattribute.h>
#include <olvenda/tagfetchjob.h>
#include <olvenda/testing/store.h>
#include <zuvoconfig/zuvoconfig.h>
#include <zuvoconfig/zuvoconfiggroup.h>
#include <zuvowidgetsaddons/zuvomessageboxtesting.h>
#include <zuvoxmlgui/zuvoxmlguiclient.h>
#include <zuvoxmlgui/zuvoxmlguifactory.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <functional>
#include <memory>

using namespace Rostrel::Core;

// The data tables keep these flag types in QVariant columns, which needs them declared as
// metatypes at global scope, ahead of their first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)
Q_DECLARE_METATYPE(Qt::DropActions)

namespace
{
const QString kMailType = QStringLiteral("message/rfc822");

// The settings group in which the tag filter tests write "TagSelected" and from which they read
// back what the widget left there.
ZuvoConfigGroup viewGroup()
{
    return ZuvoConfigGroup(
        Rostrel::RostrelSettings::self()->config(), QStringLiteral("RostrelView"));
}

// Runs `action` on the next popup menu that opens, from the event loop.
void onNextPopup(const std::function<void(QMenu *)> &action)
{
    // A menu run with its own event loop blocks the caller until it closes, so the action has to
    // be armed before the menu is requested. The timer polls every 10 ms until a popup is active.
    // Callers capture locals by reference, so the menu must open before they return.
    auto *timer = new QTimer();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            // Stopped before the action runs, because the action may close the menu or process
            // events, and a second tick would run it again.
            timer->stop();
            // deleteLater and not delete: this lambda belongs to the timer's connection and still
            // needs its captured action on the next line.
            timer->deleteLater();
            action(menu);
        }
    });
    timer->start();
}

// Clicks the entry at its place in the menu instead of triggering the action, so the menu closes
// as it does for a user. The text must match in full, including the mnemonic mark, as in "&Move
// Here".
void clickMenuEntry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no menu entry ") + text));
}

// A one-colour 16 x 16 icon per name in an icon theme below `dir`.
bool installIconTheme(const QTemporaryDir &dir, const QHash<QString, QColor> &icons)
{
    // The directory below the search path must have the same name as the theme set at the end,
    // since icon themes are looked up by directory name.
    const QString base = dir.filePath(QStringLiteral("rostreltest"));
    if (!QDir().mkpath(base + QStringLiteral("/16x16/actions"))) {
        return false;
    }
    QFile index(base + QStringLiteral("/index.theme"));
    if (!index.open(QIODevice::WriteOnly)) {
        return false;
    }
    // A minimal theme description: one directory of fixed 16-pixel icons. The images written below
    // go into exactly that directory.
    index.write("[Icon "
                "Theme]\nName=rostreltest\nDirectories=16x16/actions\n\n[16x16/"
                "actions]\nSize=16\nType=Fixed\n");
    index.close();
    for (auto it = icons.cbegin(); it != icons.cend(); ++it) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(it.value());
        if (!image.save(
                base + QStringLiteral("/16x16/actions/") + it.key() + QStringLiteral(".png"))) {
            return false;
        }
    }
    // Process-wide settings: cleanup() puts both back. The directory must outlive every icon
    // lookup made with the theme, so the caller holds the QTemporaryDir.
    QIcon::setThemeSearchPaths({ dir.path() });
    QIcon::setThemeName(QStringLiteral("rostreltest"));
    return true;
}

// Builds the kind of URL a dragged message carries: item 4711 with the default type gives
// olvenda:?item=4711&type=message/rfc822. An empty type leaves the key out altogether, which the
// "no type" row of dragAcceptance relies on.
QUrl itemUrl(const Olvenda::Item &item, const QString &type = kMailType)
{
    QUrl url(QStringLiteral("olvenda:"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("item"), QString::number(item.id()));
    if (!type.isEmpty()) {
        query.addQueryItem(QStringLiteral("type"), type);
    }
    url.setQuery(query);
    return url;
}

// The caller owns the result. An empty list gives plain text without any URL, which stands for a
// drag that holds no messages.
QMimeData *urlData(const QList<QUrl> &urls)
{
    auto *data = new QMimeData();
    if (!urls.isEmpty()) {
        data->setUrls(urls);
    } else {
        data->setText(QStringLiteral("not a message"));
    }
    return data;
}
}

// The fixture. Its members are rebuilt for every test and every data row by init(), so tests may
// remove messages, change rights or swap folders without affecting each other.
class StorageListWidgetTest : public QObject
{
    Q_OBJECT

    Olvenda::Collection mLocal;
    // Holds the four imported messages. stored() and idsOf() search only this folder, which is why
    // startDrag() swaps it when the messages move elsewhere.
    Olvenda::Collection mInbox;
    Olvenda::Collection mArchive;
    // The tree is built on this monitor, the selection model on the tree, and the storage model on
    // both of those. They are created in that order and released in reverse.
    std::unique_ptr<Olvenda::Monitor> mMonitor;
    std::unique_ptr<Olvenda::EntityTreeModel> mTree;
    std::unique_ptr<QItemSelectionModel> mFolders;
    // Owned here because the view is given a bare pointer. cleanup() therefore deletes the widget
    // before releasing it.
    std::unique_ptr<Aggregation> mAggregation;
    Rostrel::Widget *mWidget = nullptr;
    // Counts up over the whole run, so that each init() opens a file of its own: store-1.sqlite,
    // store-2.sqlite and so on.
    int mStoreNumber = 0;

    // An unchecked cast, valid once a Rostrel::StorageModel has been set on the widget, as show()
    // does.
    Rostrel::StorageModel *storage() const
    {
        return static_cast<Rostrel::StorageModel *>(mWidget->storageModel());
    }
    View *view() const { return mWidget->view(); }
    // Creates a folder below mLocal, which must exist by then. The folder takes mail and
    // subfolders but no other type, so a calendar item dropped on it has to be refused.
    Olvenda::Collection folder(
        const QString &name, Olvenda::Collection::Rights rights = Olvenda::Collection::AllRights)
    {
        Olvenda::Collection c;
        c.setName(name);
        c.setParentCollection(mLocal);
        c.setRights(rights);
        c.setContentMimeTypes({ kMailType, Olvenda::Collection::mimeType() });
        return Olvenda::Testing::Store::createCollection(c);
    }
    // Replaces the folder selection from which the storage model takes its messages. A folder
    // created a moment ago reaches the tree through the event loop, so the index is looked up
    // again on each retry until it is valid.
    void select(const QList<Olvenda::Collection> &folders)
    {
        QItemSelection selection;
        for (const Olvenda::Collection &c : folders) {
            QModelIndex index;
            QTRY_VERIFY((index = Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), c))
                            .isValid());
            selection.select(index, index);
        }
        mFolders->select(
            selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Shows the folders threaded, every thread open, oldest first.
    void show(const QList<Olvenda::Collection> &folders, int expectedMessages)
    {
        // The order matters: the folders are selected before the storage model is built on that
        // selection, and its rows are awaited before the view is reloaded, so that the threads are
        // built from all messages.
        select(folders);
        mWidget->setStorageModel(new Rostrel::StorageModel(mTree.get(), mFolders.get()));
        QTRY_COMPARE(storage()->rowCount(), expectedMessages);
        // No grouping puts the thread roots at the top level, and threads that always expand make
        // replies visible from the start. Tests that collapse a thread or count visible messages
        // depend on both.
        mAggregation = std::make_unique<Aggregation>(QStringLiteral("test"), QString(),
            Aggregation::NoGrouping, Aggregation::AlwaysExpandGroups,
            Aggregation::PerfectReferencesAndSubject, Aggregation::TopmostMessage,
            Aggregation::AlwaysExpandThreads, Aggregation::FavorSpeed, false);
        view()->setAggregation(mAggregation.get());
        view()->reload();
        QTRY_VERIFY(!view()->model()->isLoading());
    }
    // Searches the view's item tree depth first and returns the first message with exactly this
    // subject, so "Budget" does not find "Re: Budget". The result is null when the list has no
    // such message. The item belongs to the model, so look it up again after a reload.
    MessageItem *message(const QString &subject) const
    {
        std::function<MessageItem *(Item *)> find = [&](Item *parent) -> MessageItem * {
            const QList<Item *> *children = parent->childItems();
            // An item without children may have no list at all, not just an empty one.
            if (!children) {
                return nullptr;
            }
            for (Item *child : *children) {
                if (child->type() == Item::Message && child->subject() == subject) {
                    return static_cast<MessageItem *>(child);
                }
                // Descends into group headers as well as messages, so the lookup also works when
                // the list is grouped.
                if (MessageItem *found = find(child)) {
                    return found;
                }
            }
            return nullptr;
        };
        return find(view()->model()->rootItem());
    }
    // The message must be in the list, because the result of the lookup is passed on without a
    // check.
    QModelIndex indexOf(const QString &subject) const
    {
        return view()->model()->indexForItem(message(subject), 0);
    }
    // Reads from the store and not from the list, so it gives an independent expected value for
    // what the widget reports. An unknown subject gives a default-constructed item.
    Olvenda::Item stored(const QString &subject) const
    {
        for (const Olvenda::Item &item : Olvenda::Testing::Store::items(mInbox)) {
            if (item.payload<ZuvoMime::Message::Ptr>()->subject()->asUnicodeString() == subject) {
                return item;
            }
        }
        return {};
    }
    // Selects rows without making any of them current. Tests that need a current message call
    // setCurrentMessageItem() instead.
    void selectSubjects(const QStringList &subjects)
    {
        view()->selectionModel()->clearSelection();
        for (const QString &subject : subjects) {
            view()->selectionModel()->select(
                indexOf(subject), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Sorted, because the widget, the store and the test may list the same messages in different
    // orders.
    static QList<qint64> ids(const QList<Olvenda::Item> &items)
    {
        QList<qint64> result;
        for (const Olvenda::Item &item : items) {
            result.append(item.id());
        }
        std::sort(result.begin(), result.end());
        return result;
    }
    QList<qint64> idsOf(const QStringList &subjects) const
    {
        QList<Olvenda::Item> items;
        for (const QString &subject : subjects) {
            items.append(stored(subject));
        }
        return ids(items);
    }
    // Hands the drag to the widget as its view would, and says whether it was taken.
    bool dragEnter(QMimeData *data, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        const QPoint pos = view()->viewport()->rect().center();
        QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
        mWidget->viewDragEnterEvent(&enter);
        const bool entered = enter.isAccepted();
        QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
        mWidget->viewDragMoveEvent(&move);
        // A drag that is taken on entering must also be taken while moving, and the other way
        // round. If the two hooks differ, this warns and reports the drag as not taken.
        if (move.isAccepted() != entered) {
            qWarning("drag enter and drag move disagree");
            return false;
        }
        return entered;
    }
    // Hands a drop to the widget's hook and says whether it was accepted. The actions are what the
    // drag source offers and the modifiers are the keys held; without a key the widget may open a
    // menu, and this call then lasts until the menu closes.
    bool drop(QMimeData *data, Qt::DropActions actions, Qt::KeyboardModifiers modifiers)
    {
        QDropEvent event(
            QPointF(view()->viewport()->rect().center()), actions, data, Qt::LeftButton, modifiers);
        // Start from "not accepted", so that a true result can only come from the widget accepting
        // the event.
        event.ignore();
        view()->viewport()->setFocus();
        mWidget->viewDropEvent(&event);
        return event.isAccepted();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(Olvenda::Testing::Store::open(
            QDir(ZuvoTest::testRoot())
                .filePath(QStringLiteral("store-%1.sqlite").arg(++mStoreNumber))));
        // The parent of all other folders here; folder() reads it, so it is created first.
        mLocal = Olvenda::Testing::Store::createCollection(QStringLiteral("Local"));
        mInbox = folder(QStringLiteral("inbox"));
        mArchive = folder(QStringLiteral("archive"));
        // Imported before the monitor and the tree exist, so the four messages are part of the
        // tree's first load and not changes that arrive later.
        QCOMPARE(Olvenda::Testing::Store::importMbox(ZUVO_TEST_DATA("threads.mbox"), mInbox), 4);
        mMonitor = std::make_unique<Olvenda::Monitor>();
        mMonitor->setAllMonitored(true);
        // The list needs more than ids: subjects, threading and the messages handed out by the
        // widget come from the payload.
        mMonitor->itemFetchScope().fetchFullPayload();
        mTree = std::make_unique<Olvenda::EntityTreeModel>(mMonitor.get());
        QTRY_VERIFY(mTree->isFullyPopulated());
        mFolders = std::make_unique<QItemSelectionModel>(mTree.get());
        // Has no parent, so cleanup() has to delete it.
        mWidget = new Rostrel::Widget(nullptr);
        mWidget->resize(700, 400);
        mWidget->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWidget));
        // Forget the boxes and prepared answers of earlier tests, since the tests below count the
        // questions from zero.
        ZuvoMessageBox::Testing::reset();
    }
    void cleanup()
    {
        // The widget goes first because its view and storage model use the aggregation, the folder
        // selection and the tree, which are released after it.
        delete mWidget;
        mWidget = nullptr;
        mAggregation.reset();
        mFolders.reset();
        mTree.reset();
        mMonitor.reset();
        ZuvoMessageBox::Testing::reset();
        // Undoes installIconTheme(), whose temporary directory is gone by now.
        QIcon::setThemeName(QString());
        QIcon::setThemeSearchPaths({});
        // Singletons such as the tag manager outlive a test and would carry its tags and settings
        // into the next one, which opens another store. They are reset after the widget that uses
        // them is gone.
        ZuvoTest::resetSingletons();
    }

    void modelsStayConsistent()
    {
        select({ mInbox });
        // Does not use show(), because the testers must be attached before the widget gets the
        // model. That way they also watch the first fill.
        auto *model = new Rostrel::StorageModel(mTree.get(), mFolders.get());
        QAbstractItemModelTester storageTester(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester listTester(
            view()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        mWidget->setStorageModel(model);
        QTRY_COMPARE(model->rowCount(), 4);
        QTRY_VERIFY(!view()->model()->isLoading());
        QVERIFY(view()->model()->rowCount() > 0);
        // A message arriving and one leaving keep both models sound.
        Olvenda::Testing::Store::removeItem(stored(QStringLiteral("Offsite")));
        // The removal travels from the store through the monitor and the tree to the storage
        // model, so the count drops from 4 to 3 only after events have run.
        QTRY_COMPARE(model->rowCount(), 3);
        QTRY_VERIFY(!view()->model()->isLoading());
    }

    // A folder is reported only when exactly one is shown: invalid before any model is set, the
    // inbox when it is alone, and invalid again with two. The archive is empty, so the count stays
    // 4.
    void displayedFolder()
    {
        QVERIFY(!mWidget->displayedFolder().isValid());
        show({ mInbox }, 4);
        QCOMPARE(mWidget->displayedFolder().id(), mInbox.id());
        show({ mInbox, mArchive }, 4);
        QVERIFY(!mWidget->displayedFolder().isValid());
    }

    void selectingAndActivating()
    {
        show({ mInbox }, 4);
        QSignalSpy selected(mWidget, &Rostrel::Widget::messageSelected);
        QSignalSpy activated(mWidget, &Rostrel::Widget::messageActivated);

        // Goes through the view, so the signal arrives by the normal path from the selection to
        // the widget. The hooks below are called directly instead.
        view()->setCurrentMessageItem(message(QStringLiteral("Budget")));
        QTRY_VERIFY(!selected.isEmpty());
        QCOMPARE(selected.last().at(0).value<Olvenda::Item>().id(),
            stored(QStringLiteral("Budget")).id());
        QCOMPARE(mWidget->currentItem().id(), stored(QStringLiteral("Budget")).id());
        QCOMPARE(mWidget->currentMessage()->subject()->asUnicodeString(), QStringLiteral("Budget"));

        // Only the message last reported as selected can be activated.
        mWidget->viewMessageActivated(message(QStringLiteral("Offsite")));
        // "Offsite" exists in the list, but "Budget" was the last message reported as selected, so
        // the activation is dropped.
        QVERIFY(activated.isEmpty());
        mWidget->viewMessageActivated(nullptr);
        QVERIFY(activated.isEmpty());
        mWidget->viewMessageActivated(message(QStringLiteral("Budget")));
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().at(0).value<Olvenda::Item>().id(),
            stored(QStringLiteral("Budget")).id());

        // No message means an invalid item, and nothing is activated afterwards.
        selected.clear();
        // Reporting no message also makes the widget forget "Budget". Activating it again below
        // leaves the count at 1, although the same call succeeded before.
        mWidget->viewMessageSelected(nullptr);
        QCOMPARE(selected.size(), 1);
        QVERIFY(!selected.first().at(0).value<Olvenda::Item>().isValid());
        mWidget->viewMessageActivated(message(QStringLiteral("Budget")));
        QCOMPARE(activated.size(), 1);
    }

    void selectionChangeWithoutCurrentMessage()
    {
        show({ mInbox }, 4);
        QSignalSpy changed(mWidget, &Rostrel::Widget::selectionChanged);
        QSignalSpy selected(mWidget, &Rostrel::Widget::messageSelected);
        // clear() drops the current index along with the selection. The signals this causes are
        // discarded below, so the counts cover only the direct call of the hook.
        view()->selectionModel()->clear();
        selected.clear();
        changed.clear();
        mWidget->viewSelectionChanged();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(selected.size(), 1);
        QVERIFY(!selected.first().at(0).value<Olvenda::Item>().isValid());

        // A current message that lost its selection is selected again, and nothing invalid is sent.
        view()->selectionModel()->setCurrentIndex(
            indexOf(QStringLiteral("Offsite")), QItemSelectionModel::NoUpdate);
        // Unlike clear(), this keeps the current index. "Offsite" is then current but not
        // selected, and NoUpdate above made sure that setting it did not select it.
        view()->selectionModel()->clearSelection();
        selected.clear();
        mWidget->viewSelectionChanged();
        QVERIFY(view()->selectionModel()->isSelected(indexOf(QStringLiteral("Offsite"))));
        // Holds with no signal at all too. What must not appear is an invalid item, which would
        // tell the host that nothing is selected.
        for (const QList<QVariant> &args : std::as_const(selected)) {
            QVERIFY(args.at(0).value<Olvenda::Item>().isValid());
        }
    }

    // Each hook is called once with a message and once with null. The counts of 1 afterwards show
    // both that the message was forwarded and that null was dropped without a signal.
    void forwardedHooks()
    {
        show({ mInbox }, 4);
        const qint64 budget = stored(QStringLiteral("Budget")).id();
        QSignalSpy expanded(mWidget, &Rostrel::Widget::messageExpanded);
        QSignalSpy collapsed(mWidget, &Rostrel::Widget::messageCollapsed);
        QSignalSpy status(mWidget, &Rostrel::Widget::messageStatusChangeRequest);
        mWidget->viewMessageExpanded(message(QStringLiteral("Budget")));
        mWidget->viewMessageCollapsed(message(QStringLiteral("Budget")));
        // Two different statuses, so that mixing up the second and third argument on the way to
        // the signal would show.
        mWidget->viewMessageStatusChangeRequest(message(QStringLiteral("Budget")),
            Olvenda::MessageStatus::statusImportant(), Olvenda::MessageStatus::statusRead());
        mWidget->viewMessageExpanded(nullptr);
        mWidget->viewMessageCollapsed(nullptr);
        mWidget->viewMessageStatusChangeRequest(
            nullptr, Olvenda::MessageStatus::statusImportant(), {});
        QCOMPARE(expanded.size(), 1);
        QCOMPARE(expanded.first().at(0).value<Olvenda::Item>().id(), budget);
        QCOMPARE(collapsed.size(), 1);
        QCOMPARE(collapsed.first().at(0).value<Olvenda::Item>().id(), budget);
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.first().at(0).value<Olvenda::Item>().id(), budget);
        QCOMPARE(status.first().at(1).value<Olvenda::MessageStatus>().toQInt32(),
            Olvenda::MessageStatus::statusImportant().toQInt32());
        QCOMPARE(status.first().at(2).value<Olvenda::MessageStatus>().toQInt32(),
            Olvenda::MessageStatus::statusRead().toQInt32());
    }

    void selectionConversions()
    {
        show({ mInbox }, 4);
        selectSubjects({ QStringLiteral("Budget"), QStringLiteral("Re: Offsite") });
        const QList<qint64> expected
            = idsOf({ QStringLiteral("Budget"), QStringLiteral("Re: Offsite") });
        QCOMPARE(ids(mWidget->selectionAsMessageItemList()), expected);
        // Sorted only for the comparison with the expected ids. The next check compares the two id
        // getters unsorted, so they must also agree on the order.
        QList<qint64> listIds = mWidget->selectionAsListMessageId();
        std::sort(listIds.begin(), listIds.end());
        QCOMPARE(listIds, expected);
        QCOMPARE(mWidget->selectionAsMessageItemListId(), mWidget->selectionAsListMessageId());
        QStringList subjects;
        for (const ZuvoMime::Message::Ptr &m : mWidget->selectionAsRostrel()) {
            subjects.append(m->subject()->asUnicodeString());
        }
        subjects.sort();
        QCOMPARE(
            subjects, QStringList({ QStringLiteral("Budget"), QStringLiteral("Re: Offsite") }));

        // The thread is taken from the current message, not from the rows selected above. Starting
        // from the reply must still give the whole thread with its root.
        view()->setCurrentMessageItem(message(QStringLiteral("Re: Budget")));
        QCOMPARE(ids(mWidget->currentThreadAsRostrel()),
            idsOf({ QStringLiteral("Budget"), QStringLiteral("Re: Budget") }));

        mWidget->selectAll();
        QCOMPARE(mWidget->selectionAsMessageItemList().size(), 4);
    }

    void selectionStats_data()
    {
        QTest::addColumn<QStringList>("subjects");
        QTest::addColumn<bool>("sameThread");
        // An empty selection counts as one thread: there are no two messages that could differ.
        QTest::newRow("nothing") << QStringList() << true;
        QTest::newRow("one thread")
            << QStringList { QStringLiteral("Budget"), QStringLiteral("Re: Budget") } << true;
        QTest::newRow("two threads")
            << QStringList { QStringLiteral("Re: Budget"), QStringLiteral("Offsite") } << false;
    }
    void selectionStats()
    {
        QFETCH(QStringList, subjects);
        QFETCH(bool, sameThread);
        // Both lists start with a foreign item. The failing call must leave the selected one as it
        // was, and the comparisons after the successful call show that old entries are replaced
        // and not added to.
        QList<Olvenda::Item> selected { Olvenda::Item(1) };
        QList<Olvenda::Item> visible { Olvenda::Item(1) };
        bool flag = false;
        // No storage model has been set yet, so there is nothing to collect from and the call has
        // to report failure.
        QVERIFY(!mWidget->getSelectionStats(selected, visible, &flag));
        QCOMPARE(selected.size(), 1);

        show({ mInbox }, 4);
        selectSubjects(subjects);
        QVERIFY(mWidget->getSelectionStats(selected, visible, &flag));
        QCOMPARE(flag, sameThread);
        QCOMPARE(ids(selected), idsOf(subjects));
        QCOMPARE(ids(visible), idsOf(subjects));

        // A message inside a collapsed thread is selected but not visible.
        if (subjects.contains(QStringLiteral("Re: Budget"))) {
            // Runs for the two rows that select "Re: Budget". Collapsing its parent hides the
            // reply without removing it from the selection, so it must stay in one list and leave
            // the other.
            view()->collapse(indexOf(QStringLiteral("Budget")));
            QVERIFY(mWidget->getSelectionStats(selected, visible, &flag, true));
            QVERIFY(ids(selected).contains(stored(QStringLiteral("Re: Budget")).id()));
            QVERIFY(!ids(visible).contains(stored(QStringLiteral("Re: Budget")).id()));
        }
    }

    void persistentSets()
    {
        show({ mInbox }, 4);
        view()->selectionModel()->clear();
        // An empty selection creates no set and gives -1, which is why the later references are
        // compared with -1 before they are used.
        QCOMPARE(mWidget->selectionAsPersistentSet(), MessageItemSetReference(-1));

        selectSubjects({ QStringLiteral("Budget"), QStringLiteral("Offsite") });
        const MessageItemSetReference ref = mWidget->selectionAsPersistentSet();
        QVERIFY(ref != -1);
        QCOMPARE(ids(mWidget->itemListFromPersistentSet(ref)),
            idsOf({ QStringLiteral("Budget"), QStringLiteral("Offsite") }));
        // Marks every message of the set through the reference alone. The second call with false
        // has to undo it, as is needed when a removal does not go ahead.
        mWidget->markMessageItemsAsAboutToBeRemoved(ref, true);
        QVERIFY(message(QStringLiteral("Budget"))->aboutToBeRemoved());
        mWidget->markMessageItemsAsAboutToBeRemoved(ref, false);
        QVERIFY(!message(QStringLiteral("Budget"))->aboutToBeRemoved());

        // The set follows the store: a removed message leaves it.
        const qint64 budget = stored(QStringLiteral("Budget")).id();
        QVERIFY(Olvenda::Testing::Store::removeItem(stored(QStringLiteral("Offsite"))));
        // The set holds two messages, and the store removes one of them. Once the removal has
        // reached the list, only the id of "Budget" is left, under the same reference.
        QTRY_COMPARE(ids(mWidget->itemListFromPersistentSet(ref)), QList<qint64> { budget });
        mWidget->deletePersistentSet(ref);
        // A deleted reference gives an empty list.
        QVERIFY(mWidget->itemListFromPersistentSet(ref).isEmpty());

        view()->setCurrentMessageItem(message(QStringLiteral("Re: Budget")));
        // Made from the current message, a reply, and still holds the whole thread: "Budget" and
        // "Re: Budget".
        const MessageItemSetReference thread = mWidget->currentThreadAsPersistentSet();
        QVERIFY(thread != -1);
        QCOMPARE(mWidget->itemListFromPersistentSet(thread).size(), 2);
        mWidget->deletePersistentSet(thread);
    }

    void dragAcceptance_data()
    {
        QTest::addColumn<QString>("folders");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("accepted");
        // No message with this id is created here. The rows judge the URL and the folder shown, so
        // the item does not have to exist.
        const Olvenda::Item someItem(4711);
        QTest::newRow("stored message") << "archive" << QList<QUrl> { itemUrl(someItem) } << true;
        // The drag itself is accepted because no URL speaks against it. dropOfOtherDataIsIgnored()
        // covers the drop of such data, which is refused.
        QTest::newRow("no urls") << "archive" << QList<QUrl> {} << true;
        // With two folders shown there is no single target for the messages.
        QTest::newRow("two folders shown")
            << "inbox+archive" << QList<QUrl> { itemUrl(someItem) } << false;
        QTest::newRow("folder without create right")
            << "readonly" << QList<QUrl> { itemUrl(someItem) } << false;
        QTest::newRow("type the folder does not take")
            << "archive" << QList<QUrl> { itemUrl(someItem, QStringLiteral("text/calendar")) }
            << false;
        QTest::newRow("no type") << "archive" << QList<QUrl> { itemUrl(someItem, QString()) }
                                 << false;
        // The scheme and the type are right, but the URL names a folder and not a message. The
        // type alone must not be enough.
        QTest::newRow("a folder") << "archive"
                                  << QList<QUrl> { QUrl(QStringLiteral(
                                         "olvenda:?collection=2&type=message/rfc822")) }
                                  << false;
        // The mirror case: item id and type look right, but the scheme is not the store's. The web
        // page below differs in the same way.
        QTest::newRow("file of another program")
            << "archive"
            << QList<QUrl> { QUrl(
                   QStringLiteral("file:///tmp/mail.eml?item=3&type=message/rfc822")) }
            << false;
        QTest::newRow("web page") << "archive"
                                  << QList<QUrl> { QUrl(QStringLiteral(
                                         "https://example.org/?item=3&type=message/rfc822")) }
                                  << false;
        QTest::newRow("a tag") << "archive"
                               << QList<QUrl> { QUrl(
                                      QStringLiteral("olvenda:?tag=1&type=message/rfc822")) }
                               << false;
        // The good URL comes first, so a check that stops at the first match would accept this.
        // One bad URL must refuse the whole drag.
        QTest::newRow("one bad among good")
            << "archive"
            << QList<QUrl> { itemUrl(someItem),
                   QUrl(QStringLiteral("file:///etc/passwd?type=message/rfc822")) }
            << false;
    }
    void dragAcceptance()
    {
        QFETCH(QString, folders);
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, accepted);
        // Turns the row's folder names into collections. Only the inbox holds messages, so the
        // expected count is 4 with it and 0 without.
        QList<Olvenda::Collection> shown;
        int count = 0;
        if (folders.contains(QLatin1String("inbox"))) {
            shown.append(mInbox);
            count = 4;
        }
        if (folders.contains(QLatin1String("archive"))) {
            shown.append(mArchive);
        }
        if (folders == QLatin1String("readonly")) {
            // Created only for this row, with rights to change and delete but not to create items,
            // so nothing can be dropped into it.
            shown.append(folder(QStringLiteral("readonly"),
                Olvenda::Collection::CanChangeItem | Olvenda::Collection::CanDeleteItem));
        }
        show(shown, count);
        std::unique_ptr<QMimeData> data(urlData(urls));
        QCOMPARE(dragEnter(data.get()), accepted);
        // A refused drag must be refused as a drop as well, since the drop hook can be reached on
        // its own. With Ctrl held no menu is needed, so the call cannot wait for a click.
        if (!accepted) {
            QVERIFY(!drop(data.get(), Qt::CopyAction | Qt::MoveAction, Qt::ControlModifier));
        }
    }

    void drop_data()
    {
        QTest::addColumn<Qt::DropActions>("actions");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("menuEntry");
        // Message counts after two of the inbox's four messages were dropped on the empty archive:
        // a copy gives 4 and 2, a move 2 and 2, a cancelled drop 4 and 0.
        QTest::addColumn<int>("inInbox");
        QTest::addColumn<int>("inArchive");
        const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction;
        QTest::newRow("ctrl copies")
            << both << Qt::KeyboardModifiers(Qt::ControlModifier) << QString() << 4 << 2;
        QTest::newRow("shift moves")
            << both << Qt::KeyboardModifiers(Qt::ShiftModifier) << QString() << 2 << 2;
        // Shift asks for a move, but the source offers only a copy, so the messages are copied and
        // the inbox keeps all four.
        QTest::newRow("copy only offered")
            << Qt::DropActions(Qt::CopyAction) << Qt::KeyboardModifiers(Qt::ShiftModifier)
            << QString() << 4 << 2;
        QTest::newRow("menu: move")
            << both << Qt::KeyboardModifiers() << QStringLiteral("&Move Here") << 2 << 2;
        QTest::newRow("menu: copy")
            << both << Qt::KeyboardModifiers() << QStringLiteral("&Copy Here") << 4 << 2;
        QTest::newRow("menu: cancel")
            << both << Qt::KeyboardModifiers() << QStringLiteral("C&ancel") << 4 << 0;
    }
    void drop()
    {
        QFETCH(Qt::DropActions, actions);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, menuEntry);
        QFETCH(int, inInbox);
        QFETCH(int, inArchive);
        show({ mArchive }, 0);
        std::unique_ptr<QMimeData> data(urlData({ itemUrl(stored(QStringLiteral("Budget"))),
            itemUrl(stored(QStringLiteral("Offsite"))) }));
        bool menuShown = false;
        if (!menuEntry.isEmpty()) {
            // Armed before drop(), which does not return while the menu is open.
            onNextPopup([&](QMenu *menu) {
                menuShown = true;
                QStringList entries;
                for (QAction *a : menu->actions()) {
                    // Separators have no text of their own to compare, so a dash marks their place
                    // in the list.
                    entries.append(a->isSeparator() ? QStringLiteral("-") : a->text());
                }
                QCOMPARE(entries,
                    QStringList({ QStringLiteral("&Move Here"), QStringLiteral("&Copy Here"),
                        QStringLiteral("-"), QStringLiteral("C&ancel") }));
                clickMenuEntry(menu, menuEntry);
            });
        }
        // The drop counts as accepted even if the user cancels the menu. The counts below show
        // that nothing was transferred in that case.
        QVERIFY(drop(data.get(), actions, modifiers));
        // With Ctrl or Shift held, or when only a copy is offered, the choice is already made and
        // no menu may appear.
        QCOMPARE(menuShown, !menuEntry.isEmpty());
        // Copy and move jobs finish from the event loop. The archive is awaited first, then the
        // inbox, then the list that shows the archive.
        QTRY_COMPARE(Olvenda::Testing::Store::items(mArchive).size(), inArchive);
        QTRY_COMPARE(Olvenda::Testing::Store::items(mInbox).size(), inInbox);
        QTRY_COMPARE(storage()->rowCount(), inArchive);
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
        // For a cancelled drop the counts were right before anything could have happened, so the
        // waits above prove nothing on their own.
        if (inArchive == 0) {
            // Nothing was started that could still arrive.
            QTest::qWait(50);
            QCOMPARE(Olvenda::Testing::Store::items(mArchive).size(), 0);
        }
    }

    void failedTransferIsShown_data()
    {
        // The class name picks the job that fails, so each row also shows which job the modifier
        // leads to: Ctrl a copy, Shift a move.
        QTest::addColumn<QByteArray>("jobClass");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("copy") << QByteArray("Olvenda::ItemCopyJob")
                              << Qt::KeyboardModifiers(Qt::ControlModifier)
                              << QStringLiteral("Could not copy the messages: disk full");
        QTest::newRow("move") << QByteArray("Olvenda::ItemMoveJob")
                              << Qt::KeyboardModifiers(Qt::ShiftModifier)
                              << QStringLiteral("Could not move the messages: disk full");
    }
    void failedTransferIsShown()
    {
        QFETCH(QByteArray, jobClass);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        show({ mArchive }, 0);
        // Has to be set before the drop starts the job. The text given here must come back at the
        // end of the message shown to the user.
        Olvenda::Testing::Store::failNextJob(
            jobClass, Olvenda::Job::StoreFailed, QStringLiteral("disk full"));
        // Answers the error box in advance, since no user is there to close it.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        std::unique_ptr<QMimeData> data(urlData({ itemUrl(stored(QStringLiteral("Budget"))) }));
        QVERIFY(drop(data.get(), Qt::CopyAction | Qt::MoveAction, modifiers));
        QTRY_COMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        const ZuvoMessageBox::Question question = ZuvoMessageBox::Testing::questions().constFirst();
        QCOMPARE(question.type, ZuvoMessageBox::QuestionType::Error);
        QCOMPARE(question.text, text);
        // The box must belong to the widget in which the drop was made.
        QCOMPARE(question.parent.data(), mWidget);
        // A failed transfer changes neither folder: the message is not lost from the inbox and not
        // half-arrived in the archive.
        QCOMPARE(Olvenda::Testing::Store::items(mInbox).size(), 4);
        QCOMPARE(Olvenda::Testing::Store::items(mArchive).size(), 0);
    }

    void dropOfOtherDataIsIgnored()
    {
        show({ mArchive }, 0);
        std::unique_ptr<QMimeData> data(urlData({}));
        // Must come before the call that warns. QTest also fails the test if the expected warning
        // does not appear, so this checks the message too.
        QTest::ignoreMessage(QtWarningMsg, "Could not decode drag data!");
        QVERIFY(!drop(data.get(), Qt::CopyAction | Qt::MoveAction, Qt::ControlModifier));
        // Gives a transfer started by mistake time to arrive before the archive is checked.
        QTest::qWait(50);
        QVERIFY(Olvenda::Testing::Store::items(mArchive).isEmpty());
    }

    void startDrag_data()
    {
        QTest::addColumn<QStringList>("subjects");
        QTest::addColumn<bool>("deleteRight");
        // The icon expected on the drag pixmap: one for a single message, another for several.
        QTest::addColumn<QString>("icon");
        QTest::addColumn<Qt::DropActions>("actions");
        QTest::newRow("one message") << QStringList { QStringLiteral("Budget") } << true
                                     << "mail-message" << (Qt::CopyAction | Qt::MoveAction);
        QTest::newRow("two messages")
            << QStringList { QStringLiteral("Budget"), QStringLiteral("Offsite") } << true
            << "document-multiple" << (Qt::CopyAction | Qt::MoveAction);
        // A move would have to delete the message from its folder, so without that right only a
        // copy may be offered.
        QTest::newRow("folder without delete right")
            << QStringList { QStringLiteral("Offsite") } << false << "mail-message"
            << Qt::DropActions(Qt::CopyAction);
    }
    void startDrag()
    {
        QFETCH(QStringList, subjects);
        QFETCH(bool, deleteRight);
        QFETCH(QString, icon);
        QFETCH(Qt::DropActions, actions);
        // Declared first, so that the icon files exist as long as the test draws from them.
        QTemporaryDir iconDir;
        // Plain colours make the chosen icon recognizable by a single pixel, whatever size the
        // pixmap is drawn in.
        const QHash<QString, QColor> colours { { QStringLiteral("mail-message"), Qt::red },
            { QStringLiteral("document-multiple"), Qt::blue } };
        QVERIFY(installIconTheme(iconDir, colours));
        Olvenda::Collection source = mInbox;
        if (!deleteRight) {
            // Lacks the right to delete items. All four messages are moved here, so the count
            // passed to show() below holds for either folder.
            source = folder(QStringLiteral("keep"),
                Olvenda::Collection::CanCreateItem | Olvenda::Collection::CanChangeItem);
            for (const Olvenda::Item &item : Olvenda::Testing::Store::items(mInbox)) {
                QVERIFY(Olvenda::Testing::Store::moveItem(item, source));
            }
            // From here on mInbox names the folder that really holds the messages. show() and the
            // check of the "parent" key then work the same for every row.
            std::swap(source, mInbox);
        }
        show({ mInbox }, 4);
        selectSubjects(subjects);

        // The offscreen platform ends a drag at once; the drag object lives until the event loop
        // runs again.
        mWidget->viewStartDragRequest();
        QDrag *seen = view()->viewport()->findChild<QDrag *>();
        QVERIFY(seen);
        // Everything needed is copied out of the drag right away, because the object is deleted
        // once the event loop runs again.
        const QList<QUrl> urls = seen->mimeData()->urls();
        const Qt::DropActions offered = seen->supportedActions();
        const QImage pixmap = seen->pixmap().toImage();
        const QPoint hotSpot = seen->hotSpot();
        QCOMPARE(offered, actions);
        // The centre pixel tells which icon was used: red for one message, blue for several.
        QCOMPARE(pixmap.pixelColor(pixmap.width() / 2, pixmap.height() / 2), colours.value(icon));
        // The hot spot is the middle of the pixmap, so the icon is centred on the pointer.
        QCOMPARE(hotSpot, QPoint(pixmap.width() / 2, pixmap.height() / 2));
        QList<qint64> dragged;
        for (const QUrl &url : std::as_const(urls)) {
            // Besides the item id, each URL carries the type, which a receiving list checks, and
            // the folder the message comes from.
            const QUrlQuery query(url);
            QCOMPARE(query.queryItemValue(QStringLiteral("type")), kMailType);
            QCOMPARE(query.queryItemValue(QStringLiteral("parent")), QString::number(mInbox.id()));
            dragged.append(Olvenda::Item::fromUrl(url).id());
        }
        std::sort(dragged.begin(), dragged.end());
        QList<qint64> expected;
        for (const QString &subject : std::as_const(subjects)) {
            // Takes the id by way of the list: the item's row in the storage model leads to the
            // stored item. This ties the dragged URLs to the rows the user sees.
            expected.append(storage()->itemForRow(message(subject)->currentModelIndexRow()).id());
        }
        std::sort(expected.begin(), expected.end());
        QCOMPARE(dragged, expected);
    }

    void noDragWithoutSelection()
    {
        show({ mInbox }, 4);
        view()->selectionModel()->clear();
        bool dragged = false;
        bool looked = false;
        // Looks from inside the event loop. If the request started a drag that runs a loop of its
        // own, the timer would fire during it and find the object; otherwise it fires in the wait
        // below.
        QTimer::singleShot(0, this, [&] {
            dragged = view()->viewport()->findChild<QDrag *>() != nullptr;
            looked = true;
        });
        mWidget->viewStartDragRequest();
        // Until the timer has fired, "dragged" is false merely because nobody has looked. This
        // wait gives the next check its meaning.
        QTRY_VERIFY(looked);
        QVERIFY(!dragged);
        QVERIFY(!view()->viewport()->findChild<QDrag *>());
    }

    void messageContextMenu()
    {
        show({ mInbox }, 4);
        // Without a client nothing opens.
        mWidget->viewRostrelContextPopupRequest(
            { message(QStringLiteral("Budget")) }, QPoint(10, 10));
        QVERIFY(!QApplication::activePopupWidget());

        ZuvoXMLGUIFactory factory;
        ZuvoXMLGUIClient client;
        // The widget reaches the menu through the client's factory, where it is registered under
        // the container name below. All of these objects live on the stack of this test.
        client.setFactory(&factory);
        QMenu hostMenu;
        hostMenu.addAction(QStringLiteral("Reply"));
        factory.setContainer(QStringLiteral("olvenda_rostrel_contextmenu"), &hostMenu);
        mWidget->setXmlGuiClient(&client);
        QMenu *shown = nullptr;
        onNextPopup([&](QMenu *menu) {
            shown = menu;
            // Closing the menu without a choice lets the blocked request return.
            menu->close();
        });
        mWidget->viewRostrelContextPopupRequest(
            { message(QStringLiteral("Budget")) }, QPoint(10, 10));
        // The host's own menu must open, not a copy of it, so that the host's actions stay in its
        // control.
        QCOMPARE(shown, &hostMenu);
        // The client is local and the widget lives until cleanup(), so the widget must let go of
        // it before this function ends.
        mWidget->setXmlGuiClient(nullptr);
    }

    void groupHeaderMenu()
    {
        show({ mInbox }, 4);
        // Changes the aggregation in place. It takes effect only after it has been set again and
        // the view reloaded.
        mAggregation->setGrouping(Aggregation::GroupBySender);
        view()->setAggregation(mAggregation.get());
        view()->reload();
        QTRY_VERIFY(!view()->model()->isLoading());
        const QModelIndex group = view()->model()->index(0, 0);
        QVERIFY(group.isValid());
        // The model stores an Item pointer as void. It has to be cast back to Item first and only
        // then down to the header type; the check of type() below confirms that step.
        auto *header = static_cast<GroupHeaderItem *>(static_cast<Item *>(group.internalPointer()));
        QCOMPARE(header->type(), Item::GroupHeader);
        QVERIFY(view()->isExpanded(group));

        QStringList entries;
        onNextPopup([&](QMenu *menu) {
            for (QAction *a : menu->actions()) {
                entries.append(a->isSeparator() ? QStringLiteral("-") : a->text());
            }
            clickMenuEntry(menu, QStringLiteral("Collapse Group"));
        });
        mWidget->viewGroupHeaderContextPopupRequest(header, QPoint(10, 10));
        // The first entry depends on the group's state: "Collapse Group" while it is open, "Expand
        // Group" once it is closed, as the second menu below relies on. The other entries act on
        // the whole list.
        QCOMPARE(entries,
            QStringList({ QStringLiteral("Collapse Group"), QStringLiteral("-"),
                QStringLiteral("Expand All Groups"), QStringLiteral("Collapse All Groups"),
                QStringLiteral("-"), QStringLiteral("Expand All Threads"),
                QStringLiteral("Collapse All Threads") }));
        // Checked right after the request returns, so the chosen entry must have been carried out
        // by then.
        QVERIFY(!view()->isExpanded(group));

        onNextPopup([&](QMenu *menu) { clickMenuEntry(menu, QStringLiteral("Expand Group")); });
        mWidget->viewGroupHeaderContextPopupRequest(header, QPoint(10, 10));
        QVERIFY(view()->isExpanded(group));

        // selectAll opens collapsed groups first, so their messages are selected too.
        view()->collapse(group);
        mWidget->selectAll();
        QVERIFY(view()->isExpanded(group));
        QCOMPARE(mWidget->selectionAsMessageItemList().size(), 4);
    }

    void quickSearchPlaceholder()
    {
        mWidget->setQuickSearchClickMessage(QStringLiteral("Search in Inbox"));
        // The widget hands out its search field as a plain widget. The cast also requires it to be
        // a line edit.
        QCOMPARE(qobject_cast<QLineEdit *>(mWidget->quickSearch())->placeholderText(),
            QStringLiteral("Search in Inbox"));
        mWidget->setFolderIcon(QIcon::fromTheme(QStringLiteral("folder")));
        QCOMPARE(mWidget->folderIcon().name(), QIcon::fromTheme(QStringLiteral("folder")).name());
    }

    void tagFilter_data()
    {
        QTest::addColumn<QString>("setting"); // "work", "gone" and "private" name tags
        QTest::addColumn<QString>("delivery"); // "all" fetches, "partial" leaves "private" out
        QTest::addColumn<bool>("failCheck");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("written");
        QTest::newRow("nothing chosen") << ""
                                        << "all" << false << QStringList() << "";
        // A chosen tag appears under its name after a first entry, "All", which stands for no
        // filter. With nothing chosen the box stays empty, without even "All".
        QTest::newRow("chosen tags exist")
            << "work,private"
            << "all" << false << QStringList { "All", "Work", "Private" } << "work,private";
        // Deleted tags leave the setting only when the store was asked and confirmed that they are
        // gone.
        QTest::newRow("deleted tag is dropped")
            << "work,gone"
            << "all" << false << QStringList { "All", "Work" } << "work";
        // "Private" is missing from the delivered list but still exists in the store. It cannot be
        // offered now, yet the user's choice must survive.
        QTest::newRow("partial list keeps the setting")
            << "work,private"
            << "partial" << false << QStringList { "All", "Work" } << "work,private";
        // Even the deleted tag stays here: as long as a chosen tag is merely absent from the
        // delivery, the setting is kept whole and in its order.
        QTest::newRow("partial list and a deleted tag")
            << "gone,private,work"
            << "partial" << false << QStringList { "All", "Work" } << "gone,private,work";
        QTest::newRow("failed check keeps the setting")
            << "work,gone"
            << "all" << true << QStringList { "All", "Work" } << "work,gone";
        // "none" matches no branch in tagFilter(), so an empty list is delivered. That must not be
        // taken as proof that all tags were deleted.
        QTest::newRow("empty list keeps the setting")
            << "work"
            << "none" << false << QStringList { "All" } << "work";
    }
    void tagFilter()
    {
        QFETCH(QString, setting);
        QFETCH(QString, delivery);
        QFETCH(bool, failCheck);
        QFETCH(QStringList, entries);
        QFETCH(QString, written);

        Olvenda::Tag work(QStringLiteral("Work"));
        work.attribute<Olvenda::TagAttribute>(Olvenda::Tag::AddIfMissing)
            ->setIconName(QStringLiteral("folder-work"));
        // The stored tag is taken back, because the setting holds tag URLs and those need the id
        // given by the store.
        work = Olvenda::Testing::Store::createTag(work);
        const Olvenda::Tag priv
            = Olvenda::Testing::Store::createTag(Olvenda::Tag(QStringLiteral("Private")));
        const Olvenda::Tag gone
            = Olvenda::Testing::Store::createTag(Olvenda::Tag(QStringLiteral("Gone")));
        QVERIFY(work.isValid() && priv.isValid() && gone.isValid());
        // Created and removed again, so that the setting can hold a well-formed URL of a tag that
        // no longer exists.
        QVERIFY(Olvenda::Testing::Store::removeTag(gone));
        const QHash<QString, QString> urlOf { { QStringLiteral("work"), work.url().toString() },
            { QStringLiteral("private"), priv.url().toString() },
            { QStringLiteral("gone"), gone.url().toString() } };
        // Turns the short names of the data table into the format of the setting: "work,gone"
        // becomes the two tag URLs joined by a comma. An empty string stays empty.
        auto urls = [&](const QString &names) {
            QStringList result;
            for (const QString &name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                result.append(urlOf.value(name));
            }
            return result.join(QLatin1Char(','));
        };
        // Let the fetches that the tag changes above started run out first.
        QTest::qWait(50);
        // Two tags are left, "Work" and "Private". After that no fetch may be pending, or it could
        // use up the failure armed below or deliver a list other than the one under test.
        QTRY_COMPARE(TagManager::self()->tagMap().size(), 2);
        QTRY_VERIFY(TagManager::self()->findChildren<Olvenda::TagFetchJob *>().isEmpty());
        QTRY_VERIFY(mWidget->findChildren<Olvenda::TagFetchJob *>().isEmpty());
        // The setting has to be in place before the tags are delivered, since the widget then
        // fills its filter from both.
        viewGroup().writeEntry("TagSelected", urls(setting));
        viewGroup().sync();
        if (failCheck) {
            // Meant for the fetch with which the widget checks for missing tags. The test emits
            // the signal itself, so the tag manager starts no fetch of its own that could take the
            // failure instead.
            Olvenda::Testing::Store::failNextJob(
                "Olvenda::TagFetchJob", Olvenda::Job::StoreFailed, QStringLiteral("store busy"));
        }
        Olvenda::Tag::List delivered;
        if (delivery == QLatin1String("all")) {
            delivered = Olvenda::Testing::Store::tags();
        } else if (delivery == QLatin1String("partial")) {
            delivered = { work };
        }
        // Emitting the signal by hand allows deliveries that leave out existing tags, as the
        // "partial" and "none" rows need.
        Q_EMIT TagManager::self()->tagsFetched(delivered);
        QTRY_VERIFY(mWidget->findChildren<Olvenda::TagFetchJob *>().isEmpty());
        QTest::qWait(20);

        QComboBox *combo = mWidget->quickSearchLine()->tagFilterComboBox();
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i) {
            shown.append(combo->itemText(i));
        }
        QCOMPARE(shown, entries);
        if (!entries.isEmpty()) {
            // The "All" entry carries no data, and that tells it apart from real tags, which carry
            // their URL.
            QVERIFY(!combo->itemData(0).isValid());
        }
        if (entries.size() > 1) {
            QCOMPARE(combo->itemData(1).toString(), work.url().toString());
        }
        // Compares what is left in the settings, not only what is shown: a tag may be missing from
        // the box and still has to be kept here.
        QCOMPARE(viewGroup().readEntry("TagSelected", QString()), urls(written));
    }

    // The tags the store really delivers fill the filter, and picking one filters the list.
    void tagFilterFromTheStore()
    {
        Olvenda::Tag work
            = Olvenda::Testing::Store::createTag(Olvenda::Tag(QStringLiteral("Work")));
        Olvenda::Item budget = stored(QStringLiteral("Budget"));
        // Only "Budget" gets the tag, so the filter has one message to keep and others to hide.
        budget.setTag(work);
        Olvenda::Testing::Store::modifyItem(budget);
        viewGroup().writeEntry("TagSelected", work.url().toString());
        viewGroup().sync();
        show({ mInbox }, 4);

        // Watches before the reload is asked for, so the delivery cannot be missed.
        QSignalSpy fetched(TagManager::self(), &TagManager::tagsFetched);
        TagManager::self()->reloadTags();
        QTRY_VERIFY(!fetched.isEmpty());
        QComboBox *combo = mWidget->quickSearchLine()->tagFilterComboBox();
        // "All" and "Work". Entry 1, chosen below, is therefore the tag.
        QTRY_COMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(1), QStringLiteral("Work"));
        combo->setCurrentIndex(1);
        QTRY_VERIFY(!view()->model()->isLoading());
        QVERIFY(message(QStringLiteral("Budget")));
        // Being in the model is not enough: the filter hides rows and does not remove them, so
        // "Offsite" can still be looked up and must be found hidden.
        QVERIFY(!view()->isRowHidden(
            indexOf(QStringLiteral("Budget")).row(), indexOf(QStringLiteral("Budget")).parent()));
        QVERIFY(view()->isRowHidden(
            indexOf(QStringLiteral("Offsite")).row(), indexOf(QStringLiteral("Offsite")).parent()));
        // Picking a filter entry must not change which tags the user chose to have in the box.
        QCOMPARE(viewGroup().readEntry("TagSelected", QString()), work.url().toString());
    }

    // Tags change in the store while the user searches: the filled-in tag filter must not
    // throw the search away.
    void quickSearchSurvivesATagChange()
    {
        const Olvenda::Tag work
            = Olvenda::Testing::Store::createTag(Olvenda::Tag(QStringLiteral("Work")));
        viewGroup().writeEntry("TagSelected", work.url().toString());
        viewGroup().sync();
        show({ mInbox }, 4);
        // Lets the fetch caused by the new tag run out, so that the only delivery during the
        // search is the one triggered below.
        QTest::qWait(50);
        QTRY_VERIFY(TagManager::self()->findChildren<Olvenda::TagFetchJob *>().isEmpty());

        auto *line = qobject_cast<QLineEdit *>(mWidget->quickSearch());
        QTest::keyClicks(line, QStringLiteral("Offsite"));
        // Runs the search at once instead of waiting for the typing pause. The slot is called by
        // name through the meta-object system, so it must keep this name and stay a slot or be
        // invokable.
        QVERIFY(QMetaObject::invokeMethod(mWidget, "searchTimerFired"));
        const QModelIndex budget = indexOf(QStringLiteral("Budget"));
        // "Budget" hidden shows that the search is in force before the tags change; without this
        // the checks at the end would mean little.
        QTRY_VERIFY(view()->isRowHidden(budget.row(), budget.parent()));

        QSignalSpy fetched(TagManager::self(), &TagManager::tagsFetched);
        // A real change in the store, so the delivery takes the whole path from the store through
        // the tag manager to the widget.
        QVERIFY(Olvenda::Testing::Store::createTag(Olvenda::Tag(QStringLiteral("Home"))).isValid());
        QTRY_VERIFY(!fetched.isEmpty());
        // Still "All" and "Work": the new tag is not among the chosen ones and is not offered.
        QTRY_COMPARE(mWidget->quickSearchLine()->tagFilterComboBox()->count(), 2);
        // The search must survive in all its parts: the text in the line, the filter string of the
        // widget, and the rows, with "Budget" still hidden and "Offsite" shown.
        QCOMPARE(line->text(), QStringLiteral("Offsite"));
        QVERIFY(!mWidget->currentFilterSearchString().isEmpty());
        QVERIFY(view()->isRowHidden(budget.row(), budget.parent()));
        const QModelIndex offsite = indexOf(QStringLiteral("Offsite"));
        QVERIFY(!view()->isRowHidden(offsite.row(), offsite.parent()));
    }
};

ZUVO_TEST_GUI_MAIN(StorageListWidgetTest)
#include "tst_storagelistwidget.moc"
