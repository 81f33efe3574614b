/*
 * Drives the list view with fake mail and checks what a user would meet: current message,
 * selection, clicks, drags, touch, tool tips and column widths. A test starts with a new
 * RecordingWidget from init(), then calls fill(), which hands over storage, aggregation, theme and
 * sort order and waits until the model has loaded. After that it finds messages by subject and
 * works on the view directly or through input events. The widget notes what the view tells its
 * owner, so a test can compare those calls with the state of the view. Aggregation, theme and sort
 * order are lent as plain pointers, so they have to outlive the widget.
 */
#include "rostrel/model/aggregation.h"
#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/sortorder.h"
#include "rostrel/model/tests/fakestorage.h"
#include "rostrel/model/theme.h"
#include "rostrel/view/delegate.h"
#include "rostrel/view/view.h"
#include "rostrel/view/widget.h"
#include "testsupport/testenvironment.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <memory>

using namespace Rostrel::Core;
using CI = Theme::ContentItem;

namespace
{
// Plays the owner of the view. The overrides only note their calls and do not pass them on to
// Widget, so a change seen in a message after a click was made by the view itself. The lists grow
// during a whole test; a test that cares only about later calls clears them first.
class RecordingWidget : public Widget
{
public:
    using Widget::Widget;
    // Can hold null: that is how the view reports that no message is current any more.
    QList<MessageItem *> selected;
    int selectionChanges = 0;
    QList<MessageItem *> activated;
    struct StatusRequest
    {
        MessageItem *item;
        // Flag masks kept as plain integers, so that a test can check one bit with & and ignore
        // the others.
        qint32 set;
        qint32 clear;
    };
    QList<StatusRequest> statusRequests;
    QList<QList<MessageItem *>> popups;
    int dragRequests = 0;

    void viewMessageSelected(MessageItem *msg) override { selected.append(msg); }
    void viewSelectionChanged() override { ++selectionChanges; }
    void viewMessageActivated(MessageItem *msg) override { activated.append(msg); }
    void viewMessageStatusChangeRequest(
        MessageItem *msg, Olvenda::MessageStatus set, Olvenda::MessageStatus clear) override
    {
        statusRequests.append({ msg, set.toQInt32(), clear.toQInt32() });
    }
    void viewRostrelContextPopupRequest(const QList<MessageItem *> &items, const QPoint &) override
    {
        popups.append(items);
    }
    void viewStartDragRequest() override { ++dragRequests; }
};

// The read flag as an integer, used both to build the status of a fake mail and to test the masks
// of a StatusRequest.
const qint32 kRead = Olvenda::MessageStatus::statusRead().toQInt32();

// The select and focus functions of the view, for one table of moves.
enum Move
{
    SelectNext,
    SelectNextExpanding,
    SelectPreviousExpanding,
    FocusNext,
    FocusPrevious,
    SelectFirst,
    SelectLast
};

// Five mails in three threads. By ascending date the top level reads Alpha, Beta, Gamma, with one
// reply under Alpha and one under Gamma. Unread are Re: Alpha, Beta and Re: Gamma. The navigation
// tables are worked out from exactly this order and these flags, so a new mail or another date
// here changes their expected targets.
QList<FakeMail> threadedMails()
{
    QList<FakeMail> mails;
    auto mail = [&](const QString &subject, qint64 date, const QString &id, const QString &parent,
                    bool read) {
        FakeMail m;
        m.subject = subject;
        m.date = date;
        m.messageId = id;
        m.inReplyTo = parent;
        // A status of 0 has no flag set: the mail is unread, and neither spam nor ham, which is
        // where spamHamIconCycles() begins.
        m.status = read ? kRead : 0;
        mails << m;
    };
    mail(QStringLiteral("Alpha"), 1000, QStringLiteral("<a@x>"), QString(), true);
    mail(QStringLiteral("Re: Alpha"), 2000, QStringLiteral("<a1@x>"), QStringLiteral("<a@x>"),
        false);
    mail(QStringLiteral("Beta"), 3000, QStringLiteral("<b@x>"), QString(), false);
    mail(QStringLiteral("Gamma"), 4000, QStringLiteral("<c@x>"), QString(), true);
    mail(QStringLiteral("Re: Gamma"), 5000, QStringLiteral("<c1@x>"), QStringLiteral("<c@x>"),
        false);
    return mails;
}

// Message rows: read icon and spam/ham icon on the right, the subject on the left.
std::unique_ptr<Theme> iconTheme(int columns = 1)
{
    auto theme = std::make_unique<Theme>(QStringLiteral("test"), QString());
    for (int c = 0; c < columns; ++c) {
        auto *column = new Theme::Column();
        column->setLabel(QStringLiteral("Column %1").arg(c));
        auto *row = new Theme::Row();
        if (c == 0) {
            // The order counts: the first right item sits at the outer edge and the next one to
            // its left. readIconPos() and spamIconPos() rely on it.
            row->addRightItem(new CI(CI::UnreadReadIcon));
            row->addRightItem(new CI(CI::SpamHamIcon));
            row->addLeftItem(new CI(CI::Subject));
        } else {
            // Further columns carry no icons, so the icon positions are looked up in column 0
            // alone.
            row->addLeftItem(new CI(CI::Date));
        }
        column->addMessageRow(row);
        auto *group = new Theme::Row();
        group->addLeftItem(new CI(CI::GroupHeaderLabel));
        column->addGroupHeaderRow(group);
        theme->addColumn(column);
    }
    return theme;
}

// Searches depth first below parent; parent itself is not compared. Messages match by subject and
// group headers by label, and the first hit in tree order wins. An item without children may
// return a null list, which ends that branch. The result is null when nothing matches.
Item *findItem(Item *parent, const QString &subject)
{
    const QList<Item *> *children = parent->childItems();
    if (!children) {
        return nullptr;
    }
    for (Item *child : *children) {
        if ((child->type() == Item::Message && child->subject() == subject)
            || (child->type() == Item::GroupHeader
                && static_cast<GroupHeaderItem *>(child)->label() == subject)) {
            return child;
        }
        if (Item *found = findItem(child, subject)) {
            return found;
        }
    }
    return nullptr;
}
}

// Qt Test runs init() before and cleanup() after each test function, and once per table row where
// a function has a _data partner. So no row sees the selection or the recorded calls of the row
// before.
class ViewTest : public QObject
{
    Q_OBJECT

    RecordingWidget *mWidget = nullptr;
    FakeStorageModel *mStorage = nullptr;
    // Both are lent to the view by fill() as plain pointers. A test that wants another theme
    // replaces mTheme before it calls fill(), while the view does not point to the old one yet.
    std::unique_ptr<Aggregation> mAggregation;
    std::unique_ptr<Theme> mTheme;
    SortOrder mSortOrder;

    View *view() const { return mWidget->view(); }
    // Walks the model again on each call, so the answer also fits after a reload. Null means that
    // no item has this subject or that the first match was a group header.
    MessageItem *item(const QString &subject) const
    {
        Item *it = findItem(view()->model()->rootItem(), subject);
        return it && it->type() == Item::Message ? static_cast<MessageItem *>(it) : nullptr;
    }
    QModelIndex indexOf(Item *it) const { return view()->model()->indexForItem(it, 0); }

    // Gives the view its mails and its look and returns when loading has ended. Without further
    // arguments the list is ungrouped, threaded and sorted with the oldest message first. All the
    // settings are made before reload(), so the list is built with them from the start.
    void fill(const QList<FakeMail> &mails,
        Aggregation::Grouping grouping = Aggregation::NoGrouping,
        Aggregation::Threading threading = Aggregation::PerfectReferencesAndSubject,
        SortOrder::SortDirection direction = SortOrder::Ascending)
    {
        // NeverExpandThreads leaves replies hidden until a test or a search opens their thread.
        // The cases about collapsed threads need this; with open threads the next message after
        // Alpha would be its reply and not Beta.
        mAggregation = std::make_unique<Aggregation>(QStringLiteral("test"), QString(), grouping,
            Aggregation::AlwaysExpandGroups, threading, Aggregation::TopmostMessage,
            Aggregation::NeverExpandThreads, Aggregation::FavorSpeed, false);
        mSortOrder.setMessageSorting(SortOrder::SortMessagesByDateTime);
        mSortOrder.setMessageSortDirection(direction);
        mStorage = new FakeStorageModel();
        mStorage->setMails(mails);
        mWidget->setStorageModel(mStorage);
        view()->setAggregation(mAggregation.get());
        view()->setTheme(mTheme.get());
        view()->setSortOrder(&mSortOrder);
        view()->reload();
        // Loading may go on in the event loop. QTRY_VERIFY keeps that loop running until the model
        // is done, so items looked up afterwards are there.
        QTRY_VERIFY(!view()->model()->isLoading());
        view()->applyThemeColumns();
    }

    // Takes viewport coordinates, the same that visualRect() returns. The events go to the
    // viewport because that is the widget of an item view that receives mouse input.
    void clickAt(const QPoint &pos, bool doubleClick = false)
    {
        if (doubleClick) {
            QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, pos);
        } else {
            QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, pos);
        }
    }
    // The centre of the read icon (rightmost) and of the spam/ham icon next to it.
    QPoint readIconPos(Item *it) const
    {
        // The row has to be laid out: for a reply inside a closed thread visualRect() is empty and
        // the point would mean nothing.
        const QRect r = view()->visualRect(indexOf(it));
        // For a row whose right edge is 599 and whose top is 40 this gives (589, 50). The point is
        // measured from the top and not from the middle, so a taller row does not move it off the
        // icon.
        return { r.right() - 2 - 8, r.top() + 2 + 8 };
    }
    QPoint spamIconPos(Item *it) const
    {
        const QRect r = view()->visualRect(indexOf(it));
        // The same height as the read icon but 18 pixels further left: a right edge of 599 gives x
        // = 571.
        return { r.right() - 2 - 18 - 8, r.top() + 2 + 8 };
    }

private Q_SLOTS:
    void init()
    {
        mTheme = iconTheme();
        mWidget = new RecordingWidget(nullptr);
        // The fixed size has to leave empty space below the three threads, since
        // dragStartsOnlyFromAMessageRow() presses the mouse there.
        mWidget->resize(600, 400);
        mWidget->show();
        // The tests ask for row rectangles and send mouse events, so the window must be on screen
        // before they begin.
        QVERIFY(QTest::qWaitForWindowExposed(mWidget));
    }
    void cleanup()
    {
        // The widget goes first because its view still points to the aggregation and the theme.
        // The singletons are reset last, when no widget is left that could use them.
        delete mWidget;
        mWidget = nullptr;
        mAggregation.reset();
        mTheme.reset();
        ZuvoTest::resetSingletons();
    }

    // The model tester is attached before the first fill, so it follows the model through the
    // initial load and through the reload with date groups. It reports a broken row count, parent
    // or signal order as a failure of this test.
    void modelStaysConsistentWhileFilledThroughTheView()
    {
        QAbstractItemModelTester tester(
            view()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        fill(threadedMails());
        // Counts the top level only: of the five mails, two are replies and sit below their
        // parents.
        QCOMPARE(view()->model()->rowCount(), 3);
        QVERIFY(item(QStringLiteral("Re: Gamma")));
        // Re-filling with another look keeps the model sound.
        mAggregation->setGrouping(Aggregation::GroupByDate);
        view()->setAggregation(mAggregation.get());
        view()->reload();
        QTRY_VERIFY(!view()->model()->isLoading());
    }

    // Each row names a start, a direction, a filter, whether the search wraps, and the message it
    // should reach. Only the thread of the start message is opened beforehand; the others stay
    // closed.
    void navigation_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<QString>("expected"); // empty: no target, current unchanged

        // Re: Alpha is hidden in its closed thread, and a search for any message steps over hidden
        // replies, so Beta comes next.
        QTest::newRow("next skips a collapsed thread")
            << "Alpha" << true << int(AnyMessage) << false << "Beta";
        // A search for unread messages does look into closed threads, so the hidden reply is found
        // before Beta.
        QTest::newRow("next unread enters a collapsed thread")
            << "Alpha" << true << int(UnreadMessagesOnly) << false << "Re: Alpha";
        QTest::newRow("next unread at the end")
            << "Re: Gamma" << true << int(UnreadMessagesOnly) << false << "";
        // Re: Gamma is the last message. The search goes on from the top, passes Alpha because it
        // is read, and stops at its reply.
        QTest::newRow("next unread wraps")
            << "Re: Gamma" << true << int(UnreadMessagesOnly) << true << "Re: Alpha";
        QTest::newRow("previous over a collapsed thread")
            << "Beta" << false << int(AnyMessage) << false << "Alpha";
        QTest::newRow("previous at the top") << "Alpha" << false << int(AnyMessage) << false << "";
        // Above Re: Alpha there is only Alpha, which is read. The search goes on from the bottom
        // and meets Re: Gamma at once.
        QTest::newRow("previous unread wraps")
            << "Re: Alpha" << false << int(UnreadMessagesOnly) << true << "Re: Gamma";
    }
    void navigation()
    {
        QFETCH(QString, start);
        QFETCH(bool, forward);
        QFETCH(int, filter);
        QFETCH(bool, loop);
        QFETCH(QString, expected);
        fill(threadedMails());
        MessageItem *startItem = item(start);
        QVERIFY(startItem);
        // A start such as Re: Gamma lies in a closed thread. Its ancestors are opened first so
        // that it is a displayed row when it becomes current.
        view()->expandAncestorsOf(startItem);
        view()->setCurrentMessageItem(startItem);
        const auto f = MessageTypeFilter(filter);
        const bool moved = forward
            ? view()->selectNextMessageItem(f, ClearExistingSelection, false, loop)
            : view()->selectPreviousMessageItem(f, ClearExistingSelection, false, loop);
        // The return value has to agree with the table: true for a found target, false where
        // expected is empty.
        QCOMPARE(moved, !expected.isEmpty());
        MessageItem *current = view()->currentMessageItem(false);
        QVERIFY(current);
        QCOMPARE(current->subject(), expected.isEmpty() ? start : expected);
        // A found message is on screen and announced to the owner.
        QVERIFY(view()->isDisplayed(current));
        // Holds for a failed search as well: setting the start message was announced too, so the
        // list is not empty and its last entry is still the current message.
        QCOMPARE(mWidget->selected.last(), current);
    }

    // Each select and focus function moves to the same target the searches find; they differ in
    // where they start and in what they do to the selection on the way.
    void movesTreatTheSelectionTheirOwnWay_data()
    {
        // Enum values go through the table as int and are cast back in the test function.
        QTest::addColumn<int>("move");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("current");
        // Listed in alphabetical order, because the test sorts the subjects it reads from the view
        // before comparing.
        QTest::addColumn<QStringList>("selected");

        const auto any = int(AnyMessage);
        const auto unread = int(UnreadMessagesOnly);
        QTest::newRow("select next replaces the selection")
            << int(SelectNext) << "Beta" << any << true << "Gamma"
            << QStringList { QStringLiteral("Gamma") };
        // Gamma is read, so the search passes it and takes the reply below. Its thread has to be
        // opened for this, or the new current message would not be displayed.
        QTest::newRow("select next unread opens the thread")
            << int(SelectNext) << "Beta" << unread << true << "Re: Gamma"
            << QStringList { QStringLiteral("Re: Gamma") };
        QTest::newRow("select next expanding adds the target")
            << int(SelectNextExpanding) << "Beta" << any << true << "Gamma"
            << QStringList { QStringLiteral("Beta"), QStringLiteral("Gamma") };
        QTest::newRow("select previous expanding adds the target")
            << int(SelectPreviousExpanding) << "Beta" << any << true << "Alpha"
            << QStringList { QStringLiteral("Alpha"), QStringLiteral("Beta") };
        QTest::newRow("focus next leaves the selection")
            << int(FocusNext) << "Beta" << any << true << "Gamma"
            << QStringList { QStringLiteral("Beta") };
        // Focus and selection part here: the current message becomes Re: Gamma while Beta stays
        // the only selected row.
        QTest::newRow("focus next unread opens the thread, leaves the selection")
            << int(FocusNext) << "Beta" << unread << true << "Re: Gamma"
            << QStringList { QStringLiteral("Beta") };
        QTest::newRow("focus previous unread leaves the selection")
            << int(FocusPrevious) << "Gamma" << unread << true << "Beta"
            << QStringList { QStringLiteral("Gamma") };
        // Re: Gamma is the last row once its thread is open. Without wrapping there is no target,
        // so the call returns false and both the current message and the selection stay as they
        // are.
        QTest::newRow("focus next at the end stays")
            << int(FocusNext) << "Re: Gamma" << any << false << "Re: Gamma"
            << QStringList { QStringLiteral("Re: Gamma") };
        // The start message has no say: the search begins at the top of the list, passes Alpha
        // because it is read, and enters its thread.
        QTest::newRow("select first unread starts at the top")
            << int(SelectFirst) << "Gamma" << unread << true << "Re: Alpha"
            << QStringList { QStringLiteral("Re: Alpha") };
        // Re: Gamma is the last message of the tree but not displayed, so for any message the last
        // displayed row counts. The next case shows that the unread filter does reach the reply.
        QTest::newRow("select last skips a collapsed reply")
            << int(SelectLast) << "Alpha" << any << true << "Gamma"
            << QStringList { QStringLiteral("Gamma") };
        QTest::newRow("select last unread enters the collapsed thread")
            << int(SelectLast) << "Alpha" << unread << true << "Re: Gamma"
            << QStringList { QStringLiteral("Re: Gamma") };
    }
    void movesTreatTheSelectionTheirOwnWay()
    {
        QFETCH(int, move);
        QFETCH(QString, start);
        QFETCH(int, filter);
        QFETCH(bool, moved);
        QFETCH(QString, current);
        QFETCH(QStringList, selected);
        fill(threadedMails());
        MessageItem *startItem = item(start);
        QVERIFY(startItem);
        view()->expandAncestorsOf(startItem);
        view()->setCurrentMessageItem(startItem);
        const auto f = MessageTypeFilter(filter);
        bool result = false;
        switch (Move(move)) {
        case SelectNext:
            // The last argument is the wrap switch. It is off here, since navigation() covers
            // wrapping.
            result = view()->selectNextMessageItem(f, ClearExistingSelection, false, false);
            break;
        case SelectNextExpanding:
            result = view()->selectNextMessageItem(f, ExpandExistingSelection, false, false);
            break;
        case SelectPreviousExpanding:
            result = view()->selectPreviousMessageItem(f, ExpandExistingSelection, false, false);
            break;
        case FocusNext:
            result = view()->focusNextMessageItem(f, false, false);
            break;
        case FocusPrevious:
            result = view()->focusPreviousMessageItem(f, false, false);
            break;
        case SelectFirst:
            result = view()->selectFirstMessageItem(f, false);
            break;
        case SelectLast:
            result = view()->selectLastMessageItem(f, false);
            break;
        }
        QCOMPARE(result, moved);
        MessageItem *now = view()->currentMessageItem(false);
        QVERIFY(now);
        QCOMPARE(now->subject(), current);
        QVERIFY(view()->isDisplayed(now));
        QStringList subjects;
        // With false, only rows that are selected themselves are returned. With true, a closed and
        // selected Gamma would bring its hidden reply along and the comparison with the table
        // would fail.
        const QList<MessageItem *> rows = view()->selectionAsMessageItemList(false);
        for (MessageItem *mi : rows) {
            subjects << mi->subject();
        }
        subjects.sort();
        QCOMPARE(subjects, selected);
    }

    // Beta is both the start and the only unread message, and wrapping is on. A search that goes
    // round the whole list comes back to Beta and must return false there, not report the start as
    // a find.
    void onlyUnreadMessageIsNeverItsOwnTarget()
    {
        QList<FakeMail> mails = threadedMails();
        for (FakeMail &m : mails) {
            m.status = m.subject == QLatin1String("Beta") ? 0 : kRead;
        }
        fill(mails);
        view()->setCurrentMessageItem(item(QStringLiteral("Beta")));
        QVERIFY(!view()->selectNextMessageItem(
            UnreadMessagesOnly, ClearExistingSelection, false, true));
        QVERIFY(!view()->selectPreviousMessageItem(
            UnreadMessagesOnly, ClearExistingSelection, false, true));
    }

    // Alpha is current, so marking Beta does not move anything yet. The search that follows has to
    // step over Beta, although it is still in the list, and reach Gamma.
    void messageMarkedForRemovalIsSkipped()
    {
        fill(threadedMails());
        view()->setCurrentMessageItem(item(QStringLiteral("Alpha")));
        view()->markMessageItemsAsAboutToBeRemoved({ item(QStringLiteral("Beta")) }, true);
        QVERIFY(view()->selectNextMessageItem(AnyMessage, ClearExistingSelection, false, false));
        QCOMPARE(view()->currentMessageItem(false)->subject(), QStringLiteral("Gamma"));
    }

    // Marking the current message moves on without a further call. In the second half Beta is
    // still marked from the first, so the way up from Gamma passes it and ends at Alpha.
    void markingTheSelectionMovesToTheNextMessage()
    {
        fill(threadedMails());
        view()->setCurrentMessageItem(item(QStringLiteral("Beta")));
        view()->markMessageItemsAsAboutToBeRemoved({ item(QStringLiteral("Beta")) }, true);
        QCOMPARE(view()->currentMessageItem(false)->subject(), QStringLiteral("Gamma"));
        // Nothing follows the last message: the one above becomes current.
        view()->setCurrentMessageItem(item(QStringLiteral("Gamma")));
        view()->markMessageItemsAsAboutToBeRemoved({ item(QStringLiteral("Gamma")) }, true);
        QCOMPARE(view()->currentMessageItem(false)->subject(), QStringLiteral("Alpha"));
    }

    void growAndShrinkSelection()
    {
        QList<FakeMail> mails;
        for (int i = 0; i < 5; ++i) {
            FakeMail m;
            m.subject = QStringLiteral("M%1").arg(i);
            // Rising dates fix the order of the rows as M0 to M4, because fill() sorts by date
            // with the oldest first.
            m.date = 1000 + i;
            m.messageId = QStringLiteral("<m%1@x>").arg(i);
            mails << m;
        }
        fill(mails);
        // M1 is the fixed end of the selection. Two steps down select M1, M2 and M3; one step back
        // up gives M3 away and leaves M1 and M2.
        view()->setCurrentMessageItem(item(QStringLiteral("M1")));
        QVERIFY(
            view()->selectNextMessageItem(AnyMessage, GrowOrShrinkExistingSelection, false, false));
        QVERIFY(
            view()->selectNextMessageItem(AnyMessage, GrowOrShrinkExistingSelection, false, false));
        QCOMPARE(view()->selectionAsMessageItemList().count(), 3);
        // Moving back up shrinks from the bottom.
        QVERIFY(view()->selectPreviousMessageItem(
            AnyMessage, GrowOrShrinkExistingSelection, false, false));
        const QList<MessageItem *> sel = view()->selectionAsMessageItemList();
        QCOMPARE(sel.count(), 2);
        QVERIFY(!sel.contains(item(QStringLiteral("M3"))));
    }

    // Two fingers tapped on a row add it to the selection, as a Control-click does.
    void twoFingerTapAddsToTheSelection()
    {
        QList<FakeMail> mails;
        for (int i = 0; i < 4; ++i) {
            FakeMail m;
            m.subject = QStringLiteral("T%1").arg(i);
            m.date = 1000 + i;
            m.messageId = QStringLiteral("<t%1@x>").arg(i);
            mails << m;
        }
        fill(mails);
        // One row is selected beforehand, so the count tells the cases apart: 2 if the tap adds
        // its row, 1 if it replaces the selection.
        view()->setCurrentMessageItem(item(QStringLiteral("T0")));
        QCOMPARE(view()->selectionAsMessageItemList().count(), 1);
        std::unique_ptr<QPointingDevice> screen(
            QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
        const QRect row = view()->visualRect(indexOf(item(QStringLiteral("T2"))));
        // Both fingers stay on the row of T2, 60 pixels apart, and lift where they came down.
        const QPoint a(row.center().x() - 30, row.center().y());
        const QPoint b(row.center().x() + 30, row.center().y());
        QWidget *viewport = view()->viewport();
        // Each touchEvent() chain is sent as one event at the end of its statement. These three
        // are therefore: first finger down, second finger joins, both lift. stationary(0) carries
        // the first finger along in the second event, since it is still on the screen.
        QTest::touchEvent(viewport, screen.get()).press(0, a, viewport);
        QTest::touchEvent(viewport, screen.get()).stationary(0).press(1, b, viewport);
        QTest::touchEvent(viewport, screen.get()).release(0, a, viewport).release(1, b, viewport);
        QTRY_COMPARE(view()->selectionAsMessageItemList().count(), 2);
        QVERIFY(view()->selectionAsMessageItemList().contains(item(QStringLiteral("T2"))));

        // Fingers that move apart are not a tap.
        const QRect other = view()->visualRect(indexOf(item(QStringLiteral("T3"))));
        QTest::touchEvent(viewport, screen.get()).press(0, other.center(), viewport);
        QTest::touchEvent(viewport, screen.get())
            .stationary(0)
            .press(1, other.center() + QPoint(20, 0), viewport);
        // The fingers began 20 pixels apart, at the centre and at +20. They end at -80 and +100,
        // which is 180 apart.
        QTest::touchEvent(viewport, screen.get())
            .move(0, other.center() - QPoint(80, 0), viewport)
            .move(1, other.center() + QPoint(100, 0), viewport);
        QTest::touchEvent(viewport, screen.get())
            .release(0, other.center() - QPoint(80, 0), viewport)
            .release(1, other.center() + QPoint(100, 0), viewport);
        // The check below is for something that must not happen, so there is nothing to wait for.
        // Pending events are run first to give a wrong selection the chance to show.
        QCoreApplication::processEvents();
        QVERIFY(!view()->selectionAsMessageItemList().contains(item(QStringLiteral("T3"))));

        // One finger still picks one row.
        const QPoint one = view()->visualRect(indexOf(item(QStringLiteral("T1")))).center();
        QTest::touchEvent(viewport, screen.get()).press(0, one, viewport);
        QTest::touchEvent(viewport, screen.get()).release(0, one, viewport);
        // Compares the whole list: the tap with one finger also drops T0 and T2, which were
        // selected before.
        QTRY_COMPARE(view()->selectionAsMessageItemList(),
            QList<MessageItem *> { item(QStringLiteral("T1")) });
    }

    // Gamma is selected while its thread is closed. Asked with true, the view adds the hidden
    // reply after the leader, so an action on the selection can cover the whole thread; asked with
    // false it returns the leader alone. The current thread has both messages in either case.
    void collapsedSelectedThreadIsReportedWhole()
    {
        fill(threadedMails());
        view()->setCurrentMessageItem(item(QStringLiteral("Gamma")));
        const QList<MessageItem *> all = view()->selectionAsMessageItemList(true);
        QCOMPARE(all.count(), 2);
        QCOMPARE(all.at(1)->subject(), QStringLiteral("Re: Gamma"));
        QCOMPARE(view()->selectionAsMessageItemList(false).count(), 1);
        QCOMPARE(view()->currentThreadAsMessageItemList().count(), 2);
    }

    void expandingALeaderOpensTheWholeThread()
    {
        QList<FakeMail> mails = threadedMails();
        FakeMail deep;
        deep.subject = QStringLiteral("Re: Re: Alpha");
        deep.date = 2500;
        deep.messageId = QStringLiteral("<a2@x>");
        // Answers the first reply and not Alpha, which gives the thread a third level: Alpha, Re:
        // Alpha, Re: Re: Alpha.
        deep.inReplyTo = QStringLiteral("<a1@x>");
        mails << deep;
        fill(mails);
        // Only the leader is expanded by hand. That the reply below it is expanded too is what the
        // test is about.
        view()->expand(indexOf(item(QStringLiteral("Alpha"))));
        QVERIFY(view()->isExpanded(indexOf(item(QStringLiteral("Re: Alpha")))));
        QVERIFY(view()->isDisplayed(item(QStringLiteral("Re: Re: Alpha"))));
        // The last reply has nothing to open: it costs the view no expanded index.
        QVERIFY(!view()->isExpanded(indexOf(item(QStringLiteral("Re: Re: Alpha")))));
    }

    // Passing null as the current message has to do two things: tell the owner with a null message
    // and leave nothing selected. The list is grouped by date so that Beta has a group header
    // above it to look at.
    void clearingTheCurrentMessageIsAnnounced()
    {
        fill(threadedMails(), Aggregation::GroupByDate);
        view()->setCurrentMessageItem(item(QStringLiteral("Beta")));
        QCOMPARE(mWidget->selected.last(), item(QStringLiteral("Beta")));
        // Group headers cannot be selected, so they are never announced.
        Item *group = item(QStringLiteral("Beta"))->parent();
        QCOMPARE(group->type(), Item::GroupHeader);
        QVERIFY(!(view()->model()->flags(indexOf(group)) & Qt::ItemIsSelectable));
        view()->setCurrentMessageItem(nullptr);
        QCOMPARE(mWidget->selected.last(), nullptr);
        QVERIFY(view()->selectionEmpty());
    }

    // Beta is unread, so a click on its icon asks for the read flag to be set. The click must not
    // count as a click on the row as well: Alpha stays current and is the only selected message.
    void clickOnReadIconTogglesWithoutSelecting()
    {
        fill(threadedMails());
        view()->setCurrentMessageItem(item(QStringLiteral("Alpha")));
        MessageItem *beta = item(QStringLiteral("Beta"));
        clickAt(readIconPos(beta));
        QCOMPARE(mWidget->statusRequests.count(), 1);
        QCOMPARE(mWidget->statusRequests[0].item, beta);
        QVERIFY(mWidget->statusRequests[0].set & kRead);
        QVERIFY(!(mWidget->statusRequests[0].clear & kRead));
        QCOMPARE(view()->currentMessageItem(false)->subject(), QStringLiteral("Alpha"));
        QCOMPARE(view()->selectionAsMessageItemList(false).count(), 1);
    }

    // Beta begins with neither flag, and the clicks lead from there to ham, to spam and back to
    // neither. The recording widget ignores the requests, so the flags read from beta were set by
    // the view. The owner is still told each time, which makes three requests.
    void spamHamIconCycles()
    {
        fill(threadedMails());
        MessageItem *beta = item(QStringLiteral("Beta"));
        clickAt(spamIconPos(beta));
        QVERIFY(beta->status().isHam());
        // Two clicks on the same spot within this interval could be taken for a double click, so
        // the test waits a little longer than that.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        clickAt(spamIconPos(beta));
        QVERIFY(beta->status().isSpam());
        QVERIFY(!beta->status().isHam());
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        clickAt(spamIconPos(beta));
        QVERIFY(!beta->status().isSpam());
        QVERIFY(!beta->status().isHam());
        QCOMPARE(mWidget->statusRequests.count(), 3);
    }

    void doubleClickActivatesExceptOnIcons()
    {
        fill(threadedMails());
        MessageItem *beta = item(QStringLiteral("Beta"));
        const QRect r = view()->visualRect(indexOf(beta));
        // 20 pixels from the left edge lies on the subject, well away from the icons on the right.
        clickAt(QPoint(r.left() + 20, r.center().y()), true);
        QCOMPARE(mWidget->activated, QList<MessageItem *> { beta });
        mWidget->activated.clear();
        clickAt(readIconPos(beta), true);
        QVERIFY(mWidget->activated.isEmpty());
    }

    // A drag begins with a press on a message row and a move with the button held. The same
    // gesture in the empty space below the rows must not ask the owner for a drag.
    void dragStartsOnlyFromAMessageRow()
    {
        fill(threadedMails());
        const QRect r = view()->visualRect(indexOf(item(QStringLiteral("Beta"))));
        const QPoint from(r.left() + 20, r.center().y());
        QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, from);
        // Written out by hand so that it says which button is held. A move has no button of its
        // own, hence NoButton, but the left one is down. The 40 pixels make it clearly more than
        // an unsteady click.
        QMouseEvent move(QEvent::MouseMove, from + QPoint(40, 0),
            view()->viewport()->mapToGlobal(from + QPoint(40, 0)), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &move);
        QCOMPARE(mWidget->dragRequests, 1);
        // Ends the first gesture before the second press.
        QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, from + QPoint(40, 0));
        // Empty space below the last row.
        const QPoint empty(20, view()->viewport()->height() - 5);
        QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, empty);
        QMouseEvent move2(QEvent::MouseMove, empty + QPoint(40, 0),
            view()->viewport()->mapToGlobal(empty + QPoint(40, 0)), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &move2);
        // Still the one request from the message row.
        QCOMPARE(mWidget->dragRequests, 1);
    }

    // Text from a mail reaches the tool tip in two ways: through the message itself, and through
    // the header of a group named after the sender.
    void toolTipEscapesMailText_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::newRow("message") << false;
        QTest::newRow("sender group header") << true;
    }
    // Tool tips can show rich text, so the tags in a subject or a sender name have to arrive as
    // plain characters. From "<img src=x>" the tip must contain "&lt;img src=x&gt;" and no real
    // tag.
    void toolTipEscapesMailText()
    {
        QFETCH(bool, grouped);
        Rostrel::RostrelSettings::self()->setMessageToolTipEnabled(true);
        FakeMail m;
        m.subject = QStringLiteral("<img src=x>Offer & more");
        m.from = QStringLiteral("\"<b>Boss</b>\" <boss@example.org>");
        m.messageId = QStringLiteral("<e@x>");
        m.date = 1000;
        // Without threading the single mail lies directly below its group, so its parent is the
        // header the second case needs.
        fill({ m }, grouped ? Aggregation::GroupBySender : Aggregation::NoGrouping,
            Aggregation::NoThreading);
        Item *target = item(m.subject);
        QVERIFY(target);
        if (grouped) {
            target = target->parent();
            QCOMPARE(target->type(), Item::GroupHeader);
        }
        const QRect r = view()->visualRect(indexOf(target));
        // visualRect() counts from the viewport, but the event is sent to the view, whose header
        // can push the viewport down. The point is mapped to the view first, or it would hit the
        // wrong place.
        const QPoint inView = view()->viewport()->mapTo(view(), r.center());
        QHelpEvent help(QEvent::ToolTip, inView, view()->mapToGlobal(inView));
        QApplication::sendEvent(view(), &help);
        QTRY_VERIFY(!QToolTip::text().isEmpty());
        const QString tip = QToolTip::text();
        QVERIFY2(!tip.contains(QLatin1String("<img")), qPrintable(tip));
        QVERIFY2(!tip.contains(QLatin1String("<b>Boss")), qPrintable(tip));
        QVERIFY(tip.contains(grouped ? QLatin1String("&lt;b&gt;Boss")
                                     : QLatin1String("&lt;img src=x&gt;Offer &amp; more")));
        QToolTip::hideText();
        // With tool tips switched off nothing is shown.
        Rostrel::RostrelSettings::self()->setMessageToolTipEnabled(false);
        // The old tip may stay for a moment after hideText(). It has to be gone before the second
        // event, or the last check would see the old text.
        QTRY_VERIFY(QToolTip::text().isEmpty());
        QApplication::sendEvent(view(), &help);
        QVERIFY(QToolTip::text().isEmpty());
    }

    // With one column there is nobody to share with, so it takes the full width of the viewport. A
    // changed header policy is brought into the view by applyThemeColumns(), which is why it is
    // called again.
    void singleColumnFillsTheViewport()
    {
        fill(threadedMails());
        QCOMPARE(view()->header()->sectionSize(0), view()->viewport()->width());
        QVERIFY(view()->header()->isVisible());
        mTheme->setViewHeaderPolicy(Theme::NeverShowHeader);
        view()->applyThemeColumns();
        QVERIFY(view()->header()->isHidden());
    }

    void savedWidthsAboveTheViewportShrinkFromTheRight()
    {
        // Columns 1 and 2 hold only an icon, so their saved widths are not rescaled.
        mTheme = iconTheme(1);
        for (int c = 1; c < 3; ++c) {
            auto *column = new Theme::Column();
            auto *row = new Theme::Row();
            row->addLeftItem(new CI(CI::ImportantIcon));
            column->addMessageRow(row);
            mTheme->addColumn(column);
        }
        fill(threadedMails());
        const int w = view()->viewport()->width();
        // Taken from the delegate and not written as a number, because the width depends on how
        // the column is drawn.
        const int ideal2
            = view()->delegate()->sizeHintForItemTypeAndColumn(Item::Message, 2).width();
        mTheme->column(0)->setCurrentWidth(-1);
        // Columns 1 and 2 each ask for the full viewport width w, so at least 2w has to be fitted
        // into w.
        mTheme->column(1)->setCurrentWidth(w);
        mTheme->column(2)->setCurrentWidth(w);
        view()->applyThemeColumns();
        // The last column gives up everything above its ideal width first, the middle one the rest.
        QCOMPARE(view()->header()->sectionSize(2), ideal2);
        QVERIFY(view()->header()->sectionSize(1) < w);
        const int total = view()->header()->sectionSize(0) + view()->header()->sectionSize(1)
            + view()->header()->sectionSize(2);
        // One pixel of difference is allowed, which leaves room for rounding.
        QVERIFY2(qAbs(total - w) <= 1, qPrintable(QString::number(total)));
    }

    // The slot is a toggle: the first call for column 1 hides it, notes that in the theme and
    // gives its width to column 0, and the last call shows it again. Column 0 refuses to be
    // hidden, so some column is left in view.
    void showHideColumnKeepsColumnZero()
    {
        mTheme = iconTheme(2);
        fill(threadedMails());
        QVERIFY(!view()->header()->isSectionHidden(1));
        // Called by name, which works whatever access the slot has.
        QMetaObject::invokeMethod(view(), "slotShowHideColumn", Q_ARG(int, 1));
        QVERIFY(view()->header()->isSectionHidden(1));
        QVERIFY(!mTheme->column(1)->currentlyVisible());
        QCOMPARE(view()->header()->sectionSize(0), view()->viewport()->width());
        QMetaObject::invokeMethod(view(), "slotShowHideColumn", Q_ARG(int, 0));
        QVERIFY(!view()->header()->isSectionHidden(0));
        // The theme has two columns, so there is no column 7. The call after it shows that column
        // 1 can still be switched.
        QMetaObject::invokeMethod(view(), "slotShowHideColumn", Q_ARG(int, 7));
        QMetaObject::invokeMethod(view(), "slotShowHideColumn", Q_ARG(int, 1));
        QVERIFY(!view()->header()->isSectionHidden(1));
    }

    // Resizing a header section has to change the width kept in the theme, or the next
    // applyThemeColumns() would not know of it. The theme stores a floating-point number, hence
    // 123.0. Saving may happen a moment later, so the test waits for it.
    void userResizeIsSavedIntoTheTheme()
    {
        mTheme = iconTheme(3);
        fill(threadedMails());
        view()->header()->resizeSection(1, 123);
        QTRY_COMPARE(mTheme->column(1)->currentWidth(), 123.0);
    }

    // Sorted descending by date, the newest message is at the top, and the edge is -1. Sorted
    // ascending it is at the bottom, and the edge is 1.
    void newestItemsScrollEdgeOfAnEmptyList_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("edge");
        QTest::newRow("descending") << int(SortOrder::Descending) << -1;
        QTest::newRow("ascending") << int(SortOrder::Ascending) << 1;
    }
    // There are no rows to look at, so the answer can only come from the sort order.
    void newestItemsScrollEdgeOfAnEmptyList()
    {
        QFETCH(int, direction);
        QFETCH(int, edge);
        fill({}, Aggregation::NoGrouping, Aggregation::PerfectReferencesAndSubject,
            SortOrder::SortDirection(direction));
        QCOMPARE(view()->newestItemsScrollEdge(), edge);
    }

    void resetTellsTheOwnerNothingIsSelected()
    {
        fill(threadedMails());
        view()->setCurrentMessageItem(item(QStringLiteral("Beta")));
        // Drops the announcement of Beta. What is left to compare is what reset() sends: one call
        // with null, no more.
        mWidget->selected.clear();
        QMetaObject::invokeMethod(view(), "reset");
        QCOMPARE(mWidget->selected, QList<MessageItem *> { nullptr });
    }
};

ZUVO_TEST_GUI_MAIN(ViewTest)
#include "tst_view.moc"
