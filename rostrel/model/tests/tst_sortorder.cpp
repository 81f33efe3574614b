/*
 * Checks which sort orders fit an aggregation, how an unfit one is corrected, which choices are
 * offered with which labels, and how an order is kept in configuration. Enumerators go through the
 * test tables as plain ints, and small helpers turn them into objects and back, so a row can also
 * carry a number that is no enumerator. The two table-driven tests take their rows from the slot
 * of the same name with _data at its end. The configuration test is one sequence on a single
 * group, where later reads see what earlier writes left behind.
 */
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/sortorder.h"
#include "testsupport/testenvironment.h"

#include <zuvoconfig/zuvoconfiggroup.h>

#include <QTest>

using namespace Rostrel::Core;

namespace
{
// Sets just the grouping and threading; the remaining settings stay as the constructor leaves
// them.
Aggregation aggregation(Aggregation::Grouping g, Aggregation::Threading t)
{
    Aggregation a;
    a.setGrouping(g);
    a.setThreading(t);
    return a;
}

// The casts check nothing, so numbers outside the enums reach the sort order as they are. That is
// how rows such as { 6, 7, 0, 0 } test the handling of bad values.
SortOrder order(int ms, int md, int gs, int gd)
{
    SortOrder o;
    o.setMessageSorting(SortOrder::MessageSorting(ms));
    o.setMessageSortDirection(SortOrder::SortDirection(md));
    o.setGroupSorting(SortOrder::GroupSorting(gs));
    o.setGroupSortDirection(SortOrder::SortDirection(gd));
    return o;
}

// Drops the labels but keeps the order, so a comparison also covers the sequence in which the
// options are offered.
QList<int> values(const QList<QPair<QString, int>> &options)
{
    QList<int> ret;
    for (const auto &o : options) {
        ret << o.second;
    }
    return ret;
}

// Same field order as the parameters of order(), so one list of four ints can describe both the
// input and the expected result.
QList<int> fields(const SortOrder &o)
{
    return { int(o.messageSorting()), int(o.messageSortDirection()), int(o.groupSorting()),
        int(o.groupSortDirection()) };
}
}

class SortOrderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this after each test function and after each data row, so settings changed by
    // one do not reach the next through a singleton.
    void cleanup() { ZuvoTest::resetSingletons(); }

    void defaults()
    {
        const SortOrder o;
        QCOMPARE(fields(o), (QList<int> { 1, 1, 0, 0 }));
        // The lookup goes by the full scoped name and finds nothing unless the enum is registered
        // with the meta type system.
        QVERIFY(QMetaType::fromName("Rostrel::Core::SortOrder::MessageSorting").isValid());
        QVERIFY(SortOrder::isValidMessageSorting(SortOrder::SortMessagesByAttachmentStatus));
        // The message sortings run from 0 to 11, as the "threaded" row of options_data() lists
        // them, so 12 and -1 lie just outside either end.
        QVERIFY(!SortOrder::isValidMessageSorting(SortOrder::MessageSorting(12)));
        QVERIFY(!SortOrder::isValidMessageSorting(SortOrder::MessageSorting(-1)));
    }

    // grouping, threading, the sort order (four fields), whether it is valid, and its correction
    void rules_data()
    {
        // "valid" describes the order as given, "corrected" what comes out of the correction. The
        // two are independent: a valid order can still be changed.
        QTest::addColumn<int>("grouping");
        QTest::addColumn<int>("threading");
        QTest::addColumn<QList<int>>("sortOrder");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<int>>("corrected");
        QTest::newRow("default, no grouping, threaded")
            << 0 << 3 << QList<int> { 1, 1, 0, 0 } << true << QList<int> { 1, 1, 0, 0 };
        QTest::newRow("default, flat")
            << 0 << 0 << QList<int> { 1, 1, 0, 0 } << true << QList<int> { 1, 1, 0, 0 };
        // Group sorting 0 does not fit grouping by date range, so the correction sets both group
        // fields to 1 and leaves the message fields alone.
        QTest::newRow("default, date range")
            << 2 << 3 << QList<int> { 1, 1, 0, 0 } << false << QList<int> { 1, 1, 1, 1 };
        QTest::newRow("default, by date")
            << 1 << 0 << QList<int> { 1, 1, 0, 0 } << false << QList<int> { 1, 1, 1, 1 };
        QTest::newRow("sender, no group sorting, ascending")
            << 4 << 0 << QList<int> { 1, 1, 0, 0 } << false << QList<int> { 1, 1, 4, 1 };
        // Differs from the row above only in the group direction, 1 instead of 0, and that alone
        // makes it valid. The correction still replaces group sorting 0 with 4.
        QTest::newRow("sender, no group sorting, descending")
            << 4 << 0 << QList<int> { 1, 1, 0, 1 } << true << QList<int> { 1, 1, 4, 1 };
        QTest::newRow("sender grouping, sender-or-receiver sorting")
            << 4 << 1 << QList<int> { 1, 1, 3, 1 } << false << QList<int> { 1, 1, 4, 1 };
        // Message sorting 2 needs threads. With threading 0 it falls back to 1 with direction 1,
        // while the next row, with threading 1, keeps it.
        QTest::newRow("most recent, unthreaded")
            << 0 << 0 << QList<int> { 2, 0, 0, 0 } << false << QList<int> { 1, 1, 0, 0 };
        QTest::newRow("most recent, threaded")
            << 0 << 1 << QList<int> { 2, 0, 0, 0 } << true << QList<int> { 2, 0, 0, 0 };
        // Valid as it stands, yet the group direction comes out as 1, not 0.
        QTest::newRow("subject ascending")
            << 3 << 2 << QList<int> { 6, 0, 3, 0 } << true << QList<int> { 6, 0, 3, 1 };
        // Only the bad direction is replaced: sorting 6 is kept and 7 becomes 1.
        QTest::newRow("subject, direction 7")
            << 0 << 0 << QList<int> { 6, 7, 0, 0 } << false << QList<int> { 6, 1, 0, 0 };
        // Storage order accepts direction 1 only, so a 0 is corrected while the sorting stays 0.
        QTest::newRow("storage order, ascending")
            << 0 << 0 << QList<int> { 0, 0, 0, 0 } << false << QList<int> { 0, 1, 0, 0 };
        QTest::newRow("storage order, descending")
            << 0 << 0 << QList<int> { 0, 1, 0, 0 } << true << QList<int> { 0, 1, 0, 0 };
        QTest::newRow("unknown sorting")
            << 0 << 0 << QList<int> { -1, 1, 0, 0 } << false << QList<int> { 1, 1, 0, 0 };
        // 255 is how an unreadable group field comes back from the configuration, see
        // configuration().
        QTest::newRow("unknown group fields")
            << 5 << 0 << QList<int> { 1, 1, 255, 255 } << false << QList<int> { 1, 1, 5, 1 };
    }
    void rules()
    {
        QFETCH(int, grouping);
        QFETCH(int, threading);
        QFETCH(QList<int>, sortOrder);
        QFETCH(bool, valid);
        QFETCH(QList<int>, corrected);
        const Aggregation a
            = aggregation(Aggregation::Grouping(grouping), Aggregation::Threading(threading));
        const SortOrder o = order(sortOrder[0], sortOrder[1], sortOrder[2], sortOrder[3]);
        QCOMPARE(o.validForAggregation(&a), valid);
        const SortOrder fixed = SortOrder::defaultForAggregation(&a, o);
        QCOMPARE(fields(fixed), corrected);
        // Whatever the input was, the corrected order must pass the same check that may have
        // refused the original.
        QVERIFY(fixed.validForAggregation(&a));
    }

    void options_data()
    {
        // The argument columns are ints because their enum depends on "list". The second one
        // counts for list 3 only and is 0 elsewhere.
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("argument2");
        QTest::addColumn<QList<int>>("expected");
        // list: 0 message sortings (threading), 1 message directions (sorting),
        // 2 group sortings (grouping), 3 group directions (grouping, group sorting)
        QTest::newRow("threaded") << 0 << 1 << 0
                                  << QList<int> { 0, 1, 2, 4, 5, 3, 6, 7, 8, 9, 10, 11 };
        // Without threading, value 2 drops out, in line with rules(), where it is invalid for a
        // flat list. In both lists 3 comes after 5: the order is that of the choices, not of the
        // numbers.
        QTest::newRow("unthreaded")
            << 0 << 0 << 0 << QList<int> { 0, 1, 4, 5, 3, 6, 7, 8, 9, 10, 11 };
        QTest::newRow("no message sorting") << 1 << 0 << 0 << QList<int> {};
        QTest::newRow("by date") << 1 << 1 << 0 << QList<int> { 0, 1 };
        // Only sorting 0 leaves no direction to choose; a number that is no enumerator still gets
        // both.
        QTest::newRow("negative sorting") << 1 << -3 << 0 << QList<int> { 0, 1 };
        QTest::newRow("no grouping") << 2 << 0 << 0 << QList<int> {};
        // Group sorting 0 is not offered here, which agrees with the date range row in
        // rules_data().
        QTest::newRow("date range") << 2 << 2 << 0 << QList<int> { 1 };
        QTest::newRow("smart sender") << 2 << 3 << 0 << QList<int> { 0, 2, 3 };
        QTest::newRow("receiver") << 2 << 5 << 0 << QList<int> { 0, 2, 5 };
        // An unknown grouping gets 0 and 2, the choices the sender and receiver rows share,
        // without one of its own.
        QTest::newRow("unknown grouping") << 2 << 9 << 0 << QList<int> { 0, 2 };
        QTest::newRow("group direction, no grouping") << 3 << 0 << 1 << QList<int> {};
        QTest::newRow("group direction, no group sorting") << 3 << 1 << 0 << QList<int> {};
        QTest::newRow("group direction, by date") << 3 << 1 << 1 << QList<int> { 0, 1 };
    }
    void options()
    {
        QFETCH(int, list);
        QFETCH(int, argument);
        QFETCH(int, argument2);
        QFETCH(QList<int>, expected);
        QList<QPair<QString, int>> got;
        switch (list) {
        case 0:
            got = SortOrder::enumerateMessageSortingOptions(Aggregation::Threading(argument));
            break;
        case 1:
            got = SortOrder::enumerateMessageSortDirectionOptions(
                SortOrder::MessageSorting(argument));
            break;
        case 2:
            got = SortOrder::enumerateGroupSortingOptions(Aggregation::Grouping(argument));
            break;
        default:
            got = SortOrder::enumerateGroupSortDirectionOptions(
                Aggregation::Grouping(argument), SortOrder::GroupSorting(argument2));
            break;
        }
        QCOMPARE(values(got), expected);
    }

    void labels()
    {
        // The labels depend on the group sorting: the same two directions are worded differently
        // for a date group and for the most recent message.
        const auto byDate = SortOrder::enumerateGroupSortDirectionOptions(
            Aggregation::GroupByDate, SortOrder::SortGroupsByDateTime);
        QCOMPARE(byDate.first().first, QStringLiteral("Ascending"));
        const auto mostRecent = SortOrder::enumerateGroupSortDirectionOptions(
            Aggregation::GroupBySender, SortOrder::SortGroupsByDateTimeOfMostRecent);
        QCOMPARE(mostRecent.first().first, QStringLiteral("Least Recent on Top"));
        QCOMPARE(mostRecent.last().first, QStringLiteral("Most Recent on Top"));
        QCOMPARE(SortOrder::enumerateGroupSortingOptions(Aggregation::GroupByDate).first().first,
            QStringLiteral("by Date/Time"));
        QCOMPARE(SortOrder::enumerateMessageSortingOptions(Aggregation::NoThreading).first().first,
            QStringLiteral("None (Storage Order)"));
    }

    void configuration()
    {
        ZuvoConfigGroup group(Rostrel::RostrelSettings::self()->config(),
            QStringLiteral("RostrelView::StorageModelSortOrder"));
        // The flag and the order start out different from what is expected, so the checks fail if
        // reading from an empty group leaves them untouched.
        bool isPrivate = true;
        SortOrder read = order(6, 0, 3, 0);
        read.readConfig(group, QStringLiteral("A"), &isPrivate);
        QCOMPARE(fields(read), fields(SortOrder()));
        QVERIFY(!isPrivate);

        // The last argument makes the order private to "A". Values are stored by enumerator name,
        // so the entry holds a word and not the number 6.
        order(6, 0, 0, 0).writeConfig(group, QStringLiteral("A"), true);
        QCOMPARE(
            group.readEntry("AMessageSorting", QString()), QStringLiteral("SortMessagesBySubject"));
        QCOMPARE(group.readEntry("AMessageSortDirection", QString()), QStringLiteral("Ascending"));
        QCOMPARE(group.readEntry("AGroupSorting", QString()), QStringLiteral("NoGroupSorting"));
        read.readConfig(group, QStringLiteral("A"), &isPrivate);
        QVERIFY(isPrivate);
        QCOMPARE(fields(read), (QList<int> { 6, 0, 0, 0 }));

        // Made global: A's own entries go, and B (without its own) reads the value too.
        order(7, 1, 0, 0).writeConfig(group, QStringLiteral("A"), false);
        QVERIFY(!group.hasKey(QStringLiteral("AMessageSorting")));
        QCOMPARE(group.readEntry("GlobalSortOrderMessageSorting", QString()),
            QStringLiteral("SortMessagesBySize"));
        // "B" has no entries of its own, so the global ones are read and the flag turns false.
        read.readConfig(group, QStringLiteral("B"), &isPrivate);
        QVERIFY(!isPrivate);
        QCOMPARE(fields(read), (QList<int> { 7, 1, 0, 0 }));

        // An unknown name or a missing entry reads as invalid; the private flag still holds.
        group.writeEntry("CMessageSorting", "SortMessagesByMood");
        // One entry of its own is enough to make "C" private. The unknown name reads as -1; the
        // absent group sorting reads as 255, which is -1 in an unsigned 8-bit value.
        read.readConfig(group, QStringLiteral("C"), &isPrivate);
        QVERIFY(isPrivate);
        QCOMPARE(int(read.messageSorting()), -1);
        QCOMPARE(int(read.groupSorting()), 255);
        const Aggregation flat = aggregation(Aggregation::NoGrouping, Aggregation::NoThreading);
        QVERIFY(!read.validForAggregation(&flat));
        QVERIFY(!SortOrder::isValidMessageSorting(read.messageSorting()));

        // A value that is no enumerator is written as an empty string.
        order(42, 1, 0, 0).writeConfig(group, QStringLiteral("D"), true);
        // The default "x" tells an entry that is present but empty from one that was not written.
        QCOMPARE(group.readEntry("DMessageSorting", QStringLiteral("x")), QString());
    }
};

ZUVO_TEST_CORE_MAIN(SortOrderTest)
#include "tst_sortorder.moc"
