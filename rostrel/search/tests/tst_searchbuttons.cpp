// The state buttons, the search-against buttons and the command panel of the quick search.
#include "rostrel/search/searchlinecommandbuttonswidget.h"
#include "rostrel/search/searchlinecommandwidget.h"
#include "rostrel/search/searchmessagebybuttons.h"
#include "rostrel/search/searchstatusbuttons.h"
#include "testsupport/testenvironment.h"

#include "adlet/adletflowlayout.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Rostrel::Core;
using Olvenda::MessageStatus;
using Option = SearchMessageByButtons::SearchOption;
using Options = SearchMessageByButtons::SearchOptions;

namespace
{
// The tests index this list by place in the row, so the buttons have to be created in the order
// they are shown. Tool buttons nested deeper are left out.
QList<QToolButton *> toolButtons(QWidget *w)
{
    return w->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
}

// Turns statuses into plain numbers, which QCOMPARE can compare and print as a list.
QList<qint32> values(const QList<MessageStatus> &statuses)
{
    QList<qint32> out;
    for (const MessageStatus &s : statuses) {
        out << s.toQInt32();
    }
    return out;
}

// The status list is the first argument of the signal's emission number i. There is no range check
// of its own, so tests compare spy.size() first where the count is in doubt.
QList<qint32> emitted(const QSignalSpy &spy, int i)
{
    return values(spy.at(i).at(0).value<QList<MessageStatus>>());
}

const qint32 unread = MessageStatus::statusUnread().toQInt32();
const qint32 important = MessageStatus::statusImportant().toQInt32();
const qint32 ham = MessageStatus::statusHam().toQInt32();
}

class SearchButtonsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusRowLayout()
    {
        SearchStatusButtons buttons;
        const QList<QToolButton *> all = toolButtons(&buttons);
        QCOMPARE(all.size(), 11);
        // This list, the states below and the buttons run in parallel: index 3 is Important in all
        // three. A new button has to be added at the same place in both lists.
        const QStringList tips = { QStringLiteral("Unread"), QStringLiteral("Replied"),
            QStringLiteral("Forwarded"), QStringLiteral("Important"), QStringLiteral("Action Item"),
            QStringLiteral("Watched"), QStringLiteral("Ignored"), QStringLiteral("Has Attachment"),
            QStringLiteral("Has Invitation"), QStringLiteral("Spam"), QStringLiteral("Ham") };
        const QList<MessageStatus> states = { MessageStatus::statusUnread(),
            MessageStatus::statusReplied(), MessageStatus::statusForwarded(),
            MessageStatus::statusImportant(), MessageStatus::statusToAct(),
            MessageStatus::statusWatched(), MessageStatus::statusIgnored(),
            MessageStatus::statusHasAttachment(), MessageStatus::statusHasInvitation(),
            MessageStatus::statusSpam(), MessageStatus::statusHam() };
        auto group = buttons.findChild<QButtonGroup *>(QStringLiteral("mButtonGroup"));
        QVERIFY(group);
        // Not exclusive, since several states can be asked for at the same time.
        QVERIFY(!group->exclusive());
        for (int i = 0; i < all.size(); ++i) {
            QCOMPARE(all.at(i)->toolTip(), tips.at(i));
            QVERIFY(all.at(i)->isCheckable());
            QVERIFY(!all.at(i)->isChecked());
            // A button's group id is the number of its status, not its place in the row.
            QCOMPARE(group->id(all.at(i)), states.at(i).toQInt32());
        }
    }

    void clicksReportCheckedStatesInRowOrder()
    {
        SearchStatusButtons buttons;
        QSignalSpy spy(&buttons, &SearchStatusButtons::filterStatusChanged);
        const QList<QToolButton *> all = toolButtons(&buttons);

        all.at(3)->click(); // Important first ...
        all.at(0)->click(); // ... then Unread: the list still follows the row.
        QCOMPARE(spy.size(), 2);
        QCOMPARE(emitted(spy, 0), QList<qint32> { important });
        QCOMPARE(emitted(spy, 1), (QList<qint32> { unread, important }));

        // A second click unchecks. Taking Important off leaves Unread, and taking Unread off sends
        // an empty list: the signal comes even when no state is left.
        all.at(3)->click();
        all.at(0)->click();
        QCOMPARE(spy.size(), 4);
        QCOMPARE(emitted(spy, 2), QList<qint32> { unread });
        QVERIFY(emitted(spy, 3).isEmpty());
    }

    void settingStatesChecksWithoutSignal()
    {
        SearchStatusButtons buttons;
        QSignalSpy spy(&buttons, &SearchStatusButtons::filterStatusChanged);
        const QList<QToolButton *> all = toolButtons(&buttons);
        buttons.setFilterMessageStatus({ MessageStatus::statusUnread() });

        // A sent state has no button: logged and skipped, the rest still applied.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("status not found.*%1")
                                   .arg(MessageStatus::statusSent().toQInt32())));
        // Setting adds to what is checked already: Unread from the first call stays on beside Ham.
        // To replace a selection, clearFilter() has to be called first.
        buttons.setFilterMessageStatus({ MessageStatus::statusSent(), MessageStatus::statusHam() });
        QVERIFY(all.at(0)->isChecked());
        QVERIFY(all.at(10)->isChecked());
        QVERIFY(!all.at(3)->isChecked());

        buttons.clearFilter();
        for (QToolButton *b : all) {
            QVERIFY(!b->isChecked());
        }
        // Covers both set calls and clearFilter(): none of them reports a change, so a caller can
        // restore a state without starting a search.
        QCOMPARE(spy.size(), 0);

        // After a programmatic check, a click reports both.
        buttons.setFilterMessageStatus({ MessageStatus::statusHam() });
        // The spy is still empty here, so this click is emission 0. Ham was checked first, yet
        // Unread comes first in the report, as in the row.
        all.at(0)->click();
        QCOMPARE(emitted(spy, 0), (QList<qint32> { unread, ham }));
    }

    void searchAgainstStartsWithFullMessage()
    {
        SearchMessageByButtons buttons;
        // With nothing set, the choice is the full message, the first button of the row.
        QCOMPARE(buttons.searchOptions(), Options(SearchMessageByButtons::SearchEveryWhere));
        QVERIFY(!buttons.containsOutboundMessages());
        const QList<QToolButton *> all = toolButtons(&buttons);
        QCOMPARE(all.size(), 6);
        QStringList texts;
        for (QToolButton *b : all) {
            texts << b->text();
        }
        QCOMPARE(texts,
            (QStringList { QStringLiteral("Full Message"), QStringLiteral("Body"),
                QStringLiteral("Subject"), QStringLiteral("From"), QStringLiteral("BCC"),
                QStringLiteral("CC") }));
        auto group = buttons.findChild<QButtonGroup *>(QStringLiteral("mButtonGroup"));
        // Exclusive, unlike the status row: one button is checked at a time, so searchOptions()
        // gives a single option.
        QVERIFY(group->exclusive());
        // The button reads "From" here, yet its id is SearchAgainstTo. The id alone does not tell
        // which of the two is meant; that depends on containsOutboundMessages().
        QCOMPARE(group->id(all.at(3)), int(SearchMessageByButtons::SearchAgainstTo));
    }

    // The numbers are option flags, as the row names read them: 4 is subject, 8 from, 16 BCC, 32
    // to and 64 CC. Each row sets "start", then "set", and expects "result" to be the one option
    // left.
    void settingOptions_data()
    {
        QTest::addColumn<bool>("outbound");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("result");

        // Several flags still check one button, and the later one in the row wins: body and
        // subject, 2 | 4, give 4.
        QTest::newRow("body and subject: subject wins") << false << 1 << (2 | 4) << 4;
        // An empty set of flags does not reset the choice; clearFilter() does that.
        QTest::newRow("no flag keeps the checked one") << false << 2 << 0 << 2;
        QTest::newRow("bcc") << false << 1 << 16 << 16;
        QTest::newRow("cc after bcc in the row") << false << 1 << (16 | 64) << 64;
        QTest::newRow("from in an inbox") << false << 1 << 8 << 8;
        // In an inbox the shared button stands for From, so flag 32 matches no button and the
        // earlier choice, 2, stays.
        QTest::newRow("to in an inbox checks nothing new") << false << 2 << 32 << 2;
        QTest::newRow("to in a sent folder") << true << 1 << 32 << 32;
        // The mirror case: in a sent folder the shared button stands for To, and flag 8 finds no
        // button.
        QTest::newRow("from in a sent folder checks nothing new") << true << 2 << 8 << 2;
        // From comes before CC in the row but is still chosen: 1 | 8 | 64 gives 8. The shared
        // button does not follow the rule that the later one wins.
        QTest::newRow("from/to wins over everything") << false << 1 << (1 | 8 | 64) << 8;
    }
    void settingOptions()
    {
        QFETCH(bool, outbound);
        QFETCH(int, start);
        QFETCH(int, set);
        QFETCH(int, result);

        SearchMessageByButtons buttons;
        // Has to come before the options, because the kind of folder decides whether 8 or 32 is
        // the flag that counts.
        buttons.setContainsOutboundMessages(outbound);
        // Puts a known button in the checked state, which is what the rows that change nothing
        // fall back to.
        buttons.setSearchOptions(Options(start));
        QSignalSpy spy(&buttons, &SearchMessageByButtons::searchOptionChanged);
        buttons.setSearchOptions(Options(set));
        QCOMPARE(int(buttons.searchOptions()), result);
        QCOMPARE(spy.size(), 0);
    }

    void fromOrToFollowsTheFolder()
    {
        SearchMessageByButtons buttons;
        QToolButton *fromTo = toolButtons(&buttons).at(3);
        QSignalSpy spy(&buttons, &SearchMessageByButtons::searchOptionChanged);
        fromTo->click();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(buttons.searchOptions(), Options(SearchMessageByButtons::SearchAgainstFrom));

        // The checked button stays the same, but its label and its option turn from From to To. No
        // signal tells of it, so whoever switches the folder has to read searchOptions() again.
        buttons.setContainsOutboundMessages(true);
        QCOMPARE(fromTo->text(), QStringLiteral("To"));
        QCOMPARE(buttons.searchOptions(), Options(SearchMessageByButtons::SearchAgainstTo));
        QCOMPARE(spy.size(), 1);

        // The same value again does not relabel.
        fromTo->setText(QStringLiteral("marker"));
        // A relabelling would replace the marker with "To", so its survival shows that an
        // unchanged value is ignored.
        buttons.setContainsOutboundMessages(true);
        QCOMPARE(fromTo->text(), QStringLiteral("marker"));
        buttons.setContainsOutboundMessages(false);
        QCOMPARE(fromTo->text(), QStringLiteral("From"));

        // Goes back to the full message without a signal: the count stays at the one click above.
        buttons.clearFilter();
        QCOMPARE(buttons.searchOptions(), Options(SearchMessageByButtons::SearchEveryWhere));
        QCOMPARE(spy.size(), 1);
    }

    void commandButtons()
    {
        SearchLineCommandButtonsWidget widget;
        const QList<QPushButton *> all = widget.findChildren<QPushButton *>();
        QCOMPARE(all.size(), 23);
        QCOMPARE(all.first()->text(), QStringLiteral("Subject"));
        QCOMPARE(all.first()->toolTip(), QStringLiteral("subject:"));
        QCOMPARE(all.at(4)->text(), QStringLiteral("Cc"));
        QCOMPARE(all.at(5)->text(), QStringLiteral("Bcc"));
        QCOMPARE(all.at(8)->text(), QStringLiteral("Read"));
        // The trailing blank is part of the command: "is:read " is complete as it stands, while
        // "subject:" is left open for a value.
        QCOMPARE(all.at(8)->toolTip(), QStringLiteral("is:read "));
        // The object name equals the inserted text, blank included, and
        // panelInsertsAndShowsTheReading() finds its buttons by it.
        QCOMPARE(all.at(8)->objectName(), QStringLiteral("is:read "));
        QCOMPARE(all.last()->text(), QStringLiteral("Category"));
        QCOMPARE(all.last()->toolTip(), QStringLiteral("category:"));
        for (QPushButton *b : all) {
            // Size commands must not appear among the buttons; the message names the one that
            // does.
            QVERIFY2(!b->toolTip().startsWith(QLatin1String("size"))
                    && !b->toolTip().startsWith(QLatin1String("larger")),
                qPrintable(b->toolTip()));
        }
        QVERIFY(widget.findChild<Adlet::AdletFlowLayout *>(QStringLiteral("flowLayout")));
    }

    void panelInsertsAndShowsTheReading()
    {
        SearchLineCommandWidget panel;
        QSignalSpy spy(&panel, &SearchLineCommandWidget::insertCommand);
        auto buttons = panel.findChild<SearchLineCommandButtonsWidget *>(
            QStringLiteral("mSearchLineCommandButtonsWidget"));
        QVERIFY(buttons);
        // The lookup needs the exact name with its trailing blank, as the result is used without a
        // null check.
        buttons->findChild<QPushButton *>(QStringLiteral("is:unread "))->click();
        buttons->findChild<QPushButton *>(QStringLiteral("from:"))->click();
        QCOMPARE(spy.size(), 2);
        // The panel passes the command on unchanged, so the blank must still be there at the end.
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("is:unread "));
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("from:"));

        auto label = panel.findChild<QLabel *>(QStringLiteral("mLabel"));
        QVERIFY(label->wordWrap());
        panel.setLabel(QStringLiteral("Subject contains x"));
        QCOMPARE(label->text(), QStringLiteral("Subject contains x"));
        panel.setLabel(QString());
        QVERIFY(label->text().isEmpty());
    }

    void narrowingWrapsWithoutGaps()
    {
        SearchLineCommandButtonsWidget widget;
        // Starts wide so that the narrow size has something to wrap; the test compares the two row
        // counts and fixes neither number.
        widget.resize(2000, 100);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        const QList<QPushButton *> all = widget.findChildren<QPushButton *>();
        // Counts the distinct y positions, one per row, and reads them anew on each call, so it
        // can be polled while the layout changes.
        const auto rows = [&all]() {
            QSet<int> ys;
            for (QPushButton *b : all) {
                ys.insert(b->y());
            }
            return ys.size();
        };
        const int wideRows = rows();
        widget.resize(250, 600);
        // The new layout may come only after events are handled, so this waits for it. The
        // geometry checks below need the finished layout.
        QTRY_VERIFY(rows() > wideRows);
        for (int i = 1; i < all.size(); ++i) {
            const QRect prev = all.at(i - 1)->geometry();
            const QRect cur = all.at(i)->geometry();
            if (cur.y() == prev.y()) {
                // QRect::right() is x + width - 1, so a button at x 0 that is 80 wide ends at 79
                // and its neighbour has to start at 80: no gap and no overlap.
                QCOMPARE(cur.x(), prev.right() + 1);
            } else {
                // A wrapped button starts at the very left edge, so the layout has no margin
                // there.
                QCOMPARE(cur.x(), 0);
                // Measured from the last button of the row above, which works as long as the
                // buttons of a row are equally high.
                QCOMPARE(cur.y(), prev.bottom() + 1);
            }
        }
    }
};

ZUVO_TEST_GUI_MAIN(SearchButtonsTest)
#include "tst_searchbuttons.moc"
