/*
 * Checks the list widget over a real mail store: which messages stay visible for a typed text, a
 * state button or both, and how the list takes in new mail and a new date format. init() opens a
 * new store, imports four mails and builds a chain in which each part needs the one before:
 * monitor, entity tree, folder selection, storage model, widget. The search tests type into the
 * search line, start the search by hand and compare visibleSubjects() with the expected subjects.
 * Results may come later through the event loop, so the tests wait for them with the QTRY macros.
 */
#include "rostrel/model/aggregation.h"
#include "rostrel/model/item.h"
#include "rostrel/model/model.h"
#include "rostrel/model/storagemodel.h"
#include "rostrel/search/quicksearchline.h"
#include "rostrel/view/view.h"
#include "rostrel/view/widget.h"
#include "testsupport/testenvironment.h"

#include <medulo/core/dateformatter.h>
#include <medulo/core/medulosettings.h>
#include <olvenda/entitytreemodel.h>
#include <olvenda/itemfetchscope.h>
#include <olvenda/monitor.h>
#include <olvenda/testing/store.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Rostrel::Core;

// The quick search of the list widget over a real store: what the search line and the state
// buttons together leave visible.
class WidgetSearchTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Olvenda::Monitor> mMonitor;
    // Reads from mMonitor, and mFolders in turn selects in this tree. cleanup() therefore releases
    // them in the opposite order.
    std::unique_ptr<Olvenda::EntityTreeModel> mTree;
    std::unique_ptr<QItemSelectionModel> mFolders;
    std::unique_ptr<Aggregation> mAggregation;
    Widget *mWidget = nullptr;
    // Counts up with each init(), so every test gets a database file of its own and finds no mail
    // of an earlier one.
    int mStoreNumber = 0;
    // Kept so that a test can import more mail into the folder the list is already showing.
    Olvenda::Collection mInbox;

    QLineEdit *searchLine() const { return qobject_cast<QLineEdit *>(mWidget->quickSearch()); }
    // Finds the button by its tool tip, compared literally, so the texts have to be the
    // untranslated ones. The button must be checkable, since another button could have the same
    // tip. A click toggles: the second one switches the state off again. The test fails if there
    // is no such button.
    void clickState(const QString &toolTip)
    {
        for (QToolButton *button : mWidget->quickSearchLine()->findChildren<QToolButton *>()) {
            if (button->toolTip() == toolTip && button->isCheckable()) {
                button->click();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no state button ") + toolTip));
    }
    // Reads the top-level rows only, which is the whole list under the flat aggregation from
    // init(). A filtered message keeps its row in the model and is hidden in the view, so the view
    // is asked about each row. The subjects are sorted, and expected lists must be in alphabetical
    // order.
    QStringList visibleSubjects() const
    {
        QStringList subjects;
        View *view = mWidget->view();
        const QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (!view->isRowHidden(row, QModelIndex())) {
                subjects.append(static_cast<Item *>(index.internalPointer())->subject());
            }
        }
        subjects.sort();
        return subjects;
    }
    // Searches depth first and returns messages only; group headers are passed through to their
    // children. Null means not there yet, so callers wait for new mail by repeating the search.
    static const Item *findBySubject(const Item *item, const QString &subject)
    {
        if (const QList<Item *> *children = item->childItems()) {
            for (const Item *child : *children) {
                if (child->type() == Item::Message && child->subject() == subject) {
                    return child;
                }
                if (const Item *found = findBySubject(child, subject)) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    // Types the text and runs the search the pause in typing would start.
    void type(const QString &text)
    {
        // keyClicks() types into the text that is there, so the line is emptied first.
        searchLine()->clear();
        QTest::keyClicks(searchLine(), text);
        QVERIFY(QMetaObject::invokeMethod(mWidget, "searchTimerFired"));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(Olvenda::Testing::Store::open(
            QDir(ZuvoTest::testRoot())
                .filePath(QStringLiteral("search-%1.sqlite").arg(++mStoreNumber))));
        const Olvenda::Collection inbox
            = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
        mInbox = inbox;
        // The tables below name all four: Budget, Budget draft, Lunch and Offsite.
        QCOMPARE(Olvenda::Testing::Store::importMbox(ZUVO_TEST_DATA("search.mbox"), inbox), 4);
        mMonitor = std::make_unique<Olvenda::Monitor>();
        mMonitor->setAllMonitored(true);
        mMonitor->itemFetchScope().fetchFullPayload();
        mTree = std::make_unique<Olvenda::EntityTreeModel>(mMonitor.get());
        QTRY_VERIFY(mTree->isFullyPopulated());
        mFolders = std::make_unique<QItemSelectionModel>(mTree.get());
        QModelIndex index;
        // The assignment inside the check is intended: the lookup is repeated until the folder has
        // a valid index, and the last result stays in index for the selection below.
        QTRY_VERIFY((index = Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), inbox))
                        .isValid());
        mFolders->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

        mWidget = new Widget(nullptr);
        mWidget->resize(700, 400);
        mWidget->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWidget));
        auto *storage = new Rostrel::StorageModel(mTree.get(), mFolders.get());
        mWidget->setStorageModel(storage);
        // The mails have to be in the storage model before the list is built from it.
        QTRY_COMPARE(storage->rowCount(), 4);
        mAggregation = std::make_unique<Aggregation>(QStringLiteral("flat"), QString(),
            Aggregation::NoGrouping, Aggregation::AlwaysExpandGroups, Aggregation::NoThreading,
            Aggregation::TopmostMessage, Aggregation::NeverExpandThreads, Aggregation::FavorSpeed,
            false);
        mWidget->view()->setAggregation(mAggregation.get());
        mWidget->view()->reload();
        QTRY_VERIFY(!mWidget->view()->model()->isLoading());
        // The common starting point: nothing is filtered and all four messages are visible.
        QCOMPARE(visibleSubjects().size(), 4);
    }
    void cleanup()
    {
        // Takes the chain down from its end: the widget uses the aggregation and the storage, the
        // selection uses the tree, and the tree uses the monitor.
        delete mWidget;
        mWidget = nullptr;
        mAggregation.reset();
        mFolders.reset();
        mTree.reset();
        mMonitor.reset();
        ZuvoTest::resetSingletons();
    }

    void searchWithStates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unread");
        QTest::addColumn<QStringList>("visible");
        // The two unread mails, and so the expected result wherever the text adds no condition of
        // its own.
        const QStringList unread { QStringLiteral("Budget draft"), QStringLiteral("Offsite") };
        QTest::newRow("text") << "Budget" << false
                              << QStringList { QStringLiteral("Budget"),
                                     QStringLiteral("Budget draft") };
        QTest::newRow("text and unread")
            << "Budget" << true << QStringList { QStringLiteral("Budget draft") };
        QTest::newRow("unread, then text")
            << "Offsite" << true << QStringList { QStringLiteral("Offsite") };
        // Two letters are too few for a text search, so the state alone decides. The two rows
        // after this one reach a greater length with quotes or blanks, and these must not make the
        // text searchable.
        QTest::newRow("too short, unread") << "Bu" << true << unread;
        QTest::newRow("short quoted, unread") << "\"Bu\"" << true << unread;
        QTest::newRow("blanks, unread") << "     " << true << unread;
        QTest::newRow("too short alone")
            << "Bu" << false
            << QStringList { QStringLiteral("Budget"), QStringLiteral("Budget draft"),
                   QStringLiteral("Lunch"), QStringLiteral("Offsite") };
    }
    void searchWithStates()
    {
        QFETCH(QString, text);
        QFETCH(bool, unread);
        QFETCH(QStringList, visible);
        QAbstractItemModelTester tester(
            mWidget->view()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        if (unread) {
            clickState(QStringLiteral("Unread"));
            // Waits until the state alone has cut the list to two, so the text search starts from
            // a list that is already filtered.
            QTRY_COMPARE(visibleSubjects().size(), 2);
        }
        type(text);
        QTRY_COMPARE(visibleSubjects(), visible);
        if (unread) {
            // The text search must not push out the state; the widget still reports it as its only
            // status filter.
            QCOMPARE(mWidget->currentFilterStatus(),
                QList<Olvenda::MessageStatus> { Olvenda::MessageStatus::statusUnread() });
        }
    }

    // A new date format reaches every list through the manager: the list is filled again.
    // New mail in a threaded, grouped list: a reply known to its thread only by References comes
    // after a reply to it. It takes that reply under it and still goes under the message its
    // References name, not under the latest message of the same subject.
    void aLateReplyFollowsItsReferences()
    {
        // Grouping and threading are needed here, so a local aggregation takes the place of the
        // flat one from init().
        Aggregation threaded(QStringLiteral("threaded"), QString(), Aggregation::GroupByDate,
            Aggregation::AlwaysExpandGroups, Aggregation::PerfectReferencesAndSubject,
            Aggregation::TopmostMessage, Aggregation::AlwaysExpandThreads,
            Aggregation::FavorInteractivity, false);
        mWidget->view()->setAggregation(&threaded);
        mWidget->view()->reload();
        Model *model = mWidget->view()->model();
        QTRY_VERIFY(!model->isLoading());
        QCOMPARE(
            Olvenda::Testing::Store::importMbox(ZUVO_TEST_DATA("late-reply-thread.mbox"), mInbox),
            3);
        // The first three mails must be in the list before the next import, or the reply would not
        // be a late one.
        QTRY_VERIFY(findBySubject(model->rootItem(), QStringLiteral("Re: Re: Budget figures")));
        QTRY_VERIFY(!model->isLoading());
        QCOMPARE(Olvenda::Testing::Store::importMbox(ZUVO_TEST_DATA("late-reply.mbox"), mInbox), 1);
        // Differs from "Re: Budget figures" only in its capital letters. The comparison is case
        // sensitive, so the lookups keep the two apart.
        const QString reply = QStringLiteral("RE: Budget figures");
        QTRY_VERIFY(findBySubject(model->rootItem(), reply));
        const Item *root = findBySubject(model->rootItem(), QStringLiteral("Budget figures"));
        // The wait allows for a reply that appears in one place first and is moved under the root
        // afterwards.
        QTRY_COMPARE(findBySubject(model->rootItem(), reply)->parent(), root);
        // In the end "Budget figures" has two children, "Re: Budget figures" and "RE: Budget
        // figures", and "Re: Re: Budget figures" lies below the second.
        QCOMPARE(
            findBySubject(model->rootItem(), QStringLiteral("Re: Re: Budget figures"))->parent(),
            findBySubject(model->rootItem(), reply));
        QCOMPARE(
            findBySubject(model->rootItem(), QStringLiteral("Re: Budget figures"))->parent(), root);
        // The view holds a pointer to the local aggregation, so it gets the lasting one back
        // before the function returns.
        mWidget->view()->setAggregation(mAggregation.get());
    }

    // Saving another date format has to reset and reload the model without any call to the list.
    // The four messages must come back, and the first must show its date in the new format, here
    // the year alone.
    void dateFormatReloadsTheList()
    {
        Model *model = mWidget->view()->model();
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        // The settings are shared by the whole process, so the old format is kept and put back at
        // the end.
        const auto format = Medulo::MeduloSettingsBase::dateFormat();
        Medulo::MeduloSettingsBase::setDateFormat(Medulo::DateFormatter::CustomFormat);
        Medulo::MeduloSettingsBase::setCustomDateFormat(QStringLiteral("yyyy"));
        Medulo::MeduloSettings::self()->save();
        QTRY_VERIFY(!resets.isEmpty());
        QTRY_VERIFY(!model->isLoading());
        QCOMPARE(visibleSubjects().size(), 4);
        const QModelIndex first = model->index(0, 0);
        QCOMPARE(
            static_cast<Item *>(first.internalPointer())->formattedDate(), QStringLiteral("2026"));
        Medulo::MeduloSettingsBase::setDateFormat(format);
        Medulo::MeduloSettingsBase::setCustomDateFormat(QString());
        Medulo::MeduloSettings::self()->save();
    }

    // What the typed command language leaves visible, with the store's index behind it.
    void typedCommands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<bool>("refused");
        const QStringList all { QStringLiteral("Budget"), QStringLiteral("Budget draft"),
            QStringLiteral("Lunch"), QStringLiteral("Offsite") };
        QTest::newRow("subject and from")
            << "subject:budget from:bob" << QStringList { QStringLiteral("Budget draft") } << false;
        QTest::newRow("start of a word")
            << "bud" << QStringList { QStringLiteral("Budget"), QStringLiteral("Budget draft") }
            << false;
        // Words are matched from their beginning: "bud" finds Budget, "udget" finds nothing.
        QTest::newRow("not inside a word") << "udget" << QStringList {} << false;
        QTest::newRow("phrase") << "\"early draft\""
                                << QStringList { QStringLiteral("Budget draft") } << false;
        QTest::newRow("phrase, other order") << "\"draft early\"" << QStringList {} << false;
        // Short words do count when the text as a whole is longer. Compare "Bu" in
        // searchWithStates_data(), which searches nothing.
        QTest::newRow("short words")
            << "of si" << QStringList { QStringLiteral("Offsite") } << false;
        QTest::newRow("larger") << "larger:1K" << QStringList {} << false;
        QTest::newRow("smaller") << "smaller:1M" << all << false;
        // A value that cannot be read as a size does not filter at all: everything stays visible,
        // and the widget says that it refused the command.
        QTest::newRow("not a size") << "larger:big" << all << true;
    }
    void typedCommands()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, visible);
        QFETCH(bool, refused);
        type(text);
        QTRY_COMPARE(visibleSubjects(), visible);
        auto *message = mWidget->findChild<QWidget *>(QStringLiteral("refusedcommand"));
        QVERIFY(message);
        QCOMPARE(message->isVisibleTo(mWidget), refused);
        // Emptying the line has to bring back all the messages and take the notice about a refused
        // command away.
        type(QString());
        QTRY_COMPARE(visibleSubjects().size(), 4);
        QVERIFY(!message->isVisibleTo(mWidget));
    }

    // Shortening a search below the searchable length drops the text part only.
    void shorteningTheTextKeepsTheStates()
    {
        clickState(QStringLiteral("Unread"));
        type(QStringLiteral("Offsite"));
        QTRY_COMPARE(visibleSubjects(), QStringList { QStringLiteral("Offsite") });
        // Backspace deletes to the left of the cursor, so it goes to the end first. Seven letters
        // of "Offsite" less five leave "Of", which is too short to search for.
        QTest::keyClick(searchLine(), Qt::Key_End);
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(searchLine(), Qt::Key_Backspace);
        }
        QCOMPARE(searchLine()->text(), QStringLiteral("Of"));
        QVERIFY(QMetaObject::invokeMethod(mWidget, "searchTimerFired"));
        QTRY_COMPARE(visibleSubjects(),
            QStringList({ QStringLiteral("Budget draft"), QStringLiteral("Offsite") }));
        // The short text is not kept as a filter, although it still stands in the search line.
        QVERIFY(mWidget->currentFilterSearchString().isEmpty());

        // Without a state either, nothing is filtered any more.
        clickState(QStringLiteral("Unread"));
        QTRY_COMPARE(visibleSubjects().size(), 4);
    }
};

ZUVO_TEST_GUI_MAIN(WidgetSearchTest)
#include "tst_widget.moc"
