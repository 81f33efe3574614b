/*
 * Checks the saved form of an aggregation against an independent Python script and the option
 * lists against fixed tables. The script turns a JSON description into hex for the loader to read,
 * and turns hex from saveToString() back into JSON, so a mistake shared by the saving and loading
 * code does not go unnoticed. Data-driven tests get their rows from the matching _data() slot. The
 * rest cover identifiers, the name of an enum value and the labels shown to the user.
 */
#include "rostrel/model/aggregation.h"
#include "testsupport/testenvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QProcess>
#include <QTest>

using namespace Rostrel::Core;

namespace
{
// Runs the script with the given arguments and returns its output without the final line break. A
// script that does not start, takes over 30 seconds or exits with an error gives an empty array,
// and its error text goes to the log.
QByteArray python(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList { ZUVO_TEST_DATA("optionset.py") } + args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return p.readAllStandardOutput().trimmed();
}

// The hex form of a stored aggregation that an independent writer made from the description.
QString encoded(const QByteArray &json)
{
    return QString::fromLatin1(python({ QStringLiteral("encode"), QString::fromUtf8(json) }));
}

QJsonObject decoded(const QString &hex)
{
    // Output that is empty or not JSON becomes an empty object, so a failed script shows up as
    // wrong values in the comparisons that follow.
    return QJsonDocument::fromJson(python({ QStringLiteral("decode"), hex })).object();
}

using Options = QList<QPair<QString, int>>;

// Keeps the numbers and their order and drops the labels, so that a list of options can be
// compared with a plain list.
QList<int> values(const Options &options)
{
    QList<int> ret;
    for (const auto &o : options) {
        ret << o.second;
    }
    return ret;
}
}

class AggregationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void savedLayout()
    {
        // Almost every setting here differs from zero, so a field written to the wrong place
        // changes the list of numbers below.
        Aggregation a(QStringLiteral("Standard"), QStringLiteral("Threads by date"),
            Aggregation::GroupByDateRange, Aggregation::ExpandRecentGroups,
            Aggregation::PerfectReferencesAndSubject, Aggregation::MostRecentMessage,
            Aggregation::AlwaysExpandThreads, Aggregation::FavorSpeed, true);
        const QString hex = a.saveToString();
        // The form opens with two 32-bit numbers, highest byte first: the magic 0xCAFE and the
        // version 0x1002.
        QVERIFY(hex.startsWith(QStringLiteral("0000cafe00001002")));
        const QJsonObject o = decoded(hex);
        QCOMPARE(o.value(QStringLiteral("id")).toString(), a.id());
        QCOMPARE(o.value(QStringLiteral("name")).toString(), QStringLiteral("Standard"));
        QCOMPARE(
            o.value(QStringLiteral("description")).toString(), QStringLiteral("Threads by date"));
        QCOMPARE(o.value(QStringLiteral("readOnly")).toBool(), true);
        QCOMPARE(o.value(QStringLiteral("payloadVersion")).toInt(), 0x1009);
        // Ten numbers are stored: grouping at position 0, group expansion at 3, threading at 4,
        // thread leader at 5, thread expansion at 6 and fill strategy at 9. Positions 1, 2, 7 and
        // 8 are reserved and written as 0.
        QCOMPARE(o.value(QStringLiteral("fields")).toVariant().toList(),
            (QVariantList { 2, 0, 0, 1, 3, 1, 3, 0, 0, 1 }));
        QCOMPARE(o.value(QStringLiteral("end")).toInt(), 0xBABE);
        QCOMPARE(o.value(QStringLiteral("trailing")).toInt(), 0);

        // The same text also has to come back through the class's own loader, identifier and
        // read-only mark included.
        Aggregation copy;
        QVERIFY(copy.loadFromString(hex));
        QCOMPARE(copy.id(), a.id());
        QCOMPARE(copy.name(), a.name());
        QCOMPARE(copy.description(), a.description());
        QVERIFY(copy.readOnly());
        QCOMPARE(copy.grouping(), Aggregation::GroupByDateRange);
        QCOMPARE(copy.groupExpandPolicy(), Aggregation::ExpandRecentGroups);
        QCOMPARE(copy.threading(), Aggregation::PerfectReferencesAndSubject);
        QCOMPARE(copy.threadLeader(), Aggregation::MostRecentMessage);
        QCOMPARE(copy.threadExpandPolicy(), Aggregation::AlwaysExpandThreads);
        QCOMPARE(copy.fillViewStrategy(), Aggregation::FavorSpeed);
    }

    void defaultPayload()
    {
        Aggregation a;
        a.setName(QStringLiteral("x"));
        // A default aggregation has the value 0 in every setting, so all ten numbers are 0.
        QCOMPARE(decoded(a.saveToString()).value(QStringLiteral("fields")).toVariant().toList(),
            (QVariantList { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    }

    void load_data()
    {
        // Each description names just what differs from the script's defaults; "{}" is a complete,
        // loadable aggregation. The numbers are decimal: 4097 is 0x1001, 4098 would be the current
        // version 0x1002, and 4099 is 0x1003.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("loads");
        QTest::newRow("valid") << QByteArray("{}") << true;
        // The description asks for read-only, but this version has no byte to hold it, so load()
        // expects the flag to be false afterwards.
        QTest::newRow("older version, no read-only byte")
            << QByteArray(R"({"version": 4097, "readOnly": true})") << true;
        QTest::newRow("much older version") << QByteArray(R"({"version": 1})") << true;
        QTest::newRow("newer version") << QByteArray(R"({"version": 4099})") << false;
        // 51967 is 0xCAFF, one above the expected magic.
        QTest::newRow("wrong magic") << QByteArray(R"({"magic": 51967})") << false;
        QTest::newRow("empty id") << QByteArray(R"({"id": ""})") << false;
        QTest::newRow("empty name") << QByteArray(R"({"name": ""})") << false;
        QTest::newRow("null name") << QByteArray(R"({"name": null})") << false;
        // Unlike the identifier and the name, the description may be empty.
        QTest::newRow("empty description") << QByteArray(R"({"description": ""})") << true;
        // 47807 is 0xBABF, one above the end marker, so the loader has to read and check the
        // marker after the fields.
        QTest::newRow("end marker changed") << QByteArray(R"({"end": 47807})") << false;
        // The payload version has to be exactly 0x1009: both neighbours are refused, while the
        // outer version may be older.
        QTest::newRow("payload version 0x1008")
            << QByteArray(R"({"payloadVersion": 4104})") << false;
        QTest::newRow("payload version 0x100A")
            << QByteArray(R"({"payloadVersion": 4106})") << false;
        // The range checks are tried at their edges: grouping 5 is the last value that loads, and
        // 6 and -1 fall outside on either side.
        QTest::newRow("grouping 5") << QByteArray(R"({"fields": [5,0,0,0,0,0,0,0,0,0]})") << true;
        QTest::newRow("grouping 6") << QByteArray(R"({"fields": [6,0,0,0,0,0,0,0,0,0]})") << false;
        QTest::newRow("grouping -1")
            << QByteArray(R"({"fields": [-1,0,0,0,0,0,0,0,0,0]})") << false;
        QTest::newRow("group expand 3")
            << QByteArray(R"({"fields": [0,0,0,3,0,0,0,0,0,0]})") << false;
        QTest::newRow("threading 4") << QByteArray(R"({"fields": [0,0,0,0,4,0,0,0,0,0]})") << false;
        QTest::newRow("thread leader 2")
            << QByteArray(R"({"fields": [0,0,0,0,0,2,0,0,0,0]})") << false;
        // Value 1 still loads although the option list no longer offers it, so old saved layouts
        // stay readable.
        QTest::newRow("thread expand 1 (old value)")
            << QByteArray(R"({"fields": [0,0,0,0,0,0,1,0,0,0]})") << true;
        QTest::newRow("thread expand 5")
            << QByteArray(R"({"fields": [0,0,0,0,0,0,5,0,0,0]})") << false;
        QTest::newRow("fill strategy 3")
            << QByteArray(R"({"fields": [0,0,0,0,0,0,0,0,0,3]})") << false;
        // The loader checks each number on its own. A combination that the option lists would not
        // offer is still accepted.
        QTest::newRow("leader not offered for grouping")
            << QByteArray(R"({"fields": [4,0,0,0,1,1,0,0,0,0]})") << true;
    }
    void load()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, loads);
        const QString hex = encoded(json);
        // An empty text is refused by the loader as well, so without this check a failing script
        // would make the rows that expect a refusal pass.
        QVERIFY(!hex.isEmpty());
        Aggregation a;
        QCOMPARE(a.loadFromString(hex), loads);
        // Matches just the row with version 4097, the one that asks for read-only in a form that
        // cannot store it.
        if (loads && json.contains("4097")) {
            QVERIFY(!a.readOnly());
        }
    }

    void newerVersionReadsNothing()
    {
        Aggregation a(QStringLiteral("Mine"), QString(), Aggregation::NoGrouping,
            Aggregation::NeverExpandGroups, Aggregation::NoThreading, Aggregation::TopmostMessage,
            Aggregation::NeverExpandThreads, Aggregation::FavorInteractivity, false);
        // The refusal has to come before any member is changed: the text holds the name "Other",
        // and the object keeps "Mine".
        QVERIFY(!a.loadFromString(encoded(R"({"version": 4099, "name": "Other"})")));
        QCOMPARE(a.name(), QStringLiteral("Mine"));
    }

    void reservedValuesAreDropped()
    {
        Aggregation a;
        // The reserved positions hold 7, 8, 9 and 10. Loading ignores them, and saving again
        // writes zeros there while grouping 1 and threading 1 survive.
        QVERIFY(a.loadFromString(encoded(R"({"fields": [1,7,8,0,1,0,0,9,10,0]})")));
        QCOMPARE(a.grouping(), Aggregation::GroupByDate);
        QCOMPARE(decoded(a.saveToString()).value(QStringLiteral("fields")).toVariant().toList(),
            (QVariantList { 1, 0, 0, 0, 1, 0, 0, 0, 0, 0 }));
    }

    void tolerantHex()
    {
        const QString hex = encoded(R"({"name": "Spaced"})");
        QString spaced;
        for (int i = 0; i < hex.size(); i += 2) {
            // A line break follows the byte pair when i is a multiple of 16 (0, 16, 32), and a
            // space follows the others. Together with the upper-case digits this covers text that
            // was wrapped or edited by hand.
            spaced += hex.mid(i, 2) + (i % 16 ? QStringLiteral(" ") : QStringLiteral("\n"));
        }
        Aggregation a;
        QVERIFY(a.loadFromString(spaced.toUpper()));
        QCOMPARE(a.name(), QStringLiteral("Spaced"));
        QVERIFY(!a.loadFromString(QString()));
    }

    void identifiers()
    {
        Aggregation a;
        Aggregation b;
        // Both objects are made within the same moment, so the time in the identifier cannot be
        // all that tells them apart.
        QVERIFY(a.id() != b.id());
        QVERIFY(a.id().contains(QLatin1Char('-')));
        // A copy shares the identifier of its source until generateUniqueId() is called on it.
        Aggregation copy(a);
        QCOMPARE(copy.id(), a.id());
        copy.generateUniqueId();
        QVERIFY(copy.id() != a.id());
        // The part before the first hyphen is the time of creation in seconds since the epoch; 100
        // seconds leave room for a slow run.
        const qint64 seconds = a.id().section(QLatin1Char('-'), 0, 0).toLongLong();
        QVERIFY(qAbs(seconds - QDateTime::currentSecsSinceEpoch()) < 100);
    }

    void threadingIsNamed()
    {
        const QMetaEnum e = QMetaEnum::fromType<Aggregation::Threading>();
        // valueToKey() returns null for a value the meta-object does not know, which would compare
        // as an empty string and fail here.
        QCOMPARE(QString::fromLatin1(e.valueToKey(Aggregation::PerfectAndReferences)),
            QStringLiteral("PerfectAndReferences"));
    }

    void optionRules_data()
    {
        // Enum values travel as plain numbers, and an argument that the chosen list does not use
        // is 0.
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("grouping");
        QTest::addColumn<int>("threading");
        QTest::addColumn<QList<int>>("expected");
        // list: 0 grouping, 1 group expand, 2 threading, 3 thread leader, 4 thread expand, 5 fill
        QTest::newRow("groupings") << 0 << 0 << 0 << QList<int> { 0, 1, 2, 3, 4, 5 };
        // Without grouping there is nothing to expand, so the list is empty, not a list with one
        // "never" entry.
        QTest::newRow("group expand, none")
            << 1 << int(Aggregation::NoGrouping) << 0 << QList<int> {};
        QTest::newRow("group expand, by date")
            << 1 << int(Aggregation::GroupByDate) << 0 << QList<int> { 0, 1, 2 };
        QTest::newRow("group expand, date range")
            << 1 << int(Aggregation::GroupByDateRange) << 0 << QList<int> { 0, 1, 2 };
        // Value 1, ExpandRecentGroups, is offered for the date groupings above but not for groups
        // by sender.
        QTest::newRow("group expand, by sender")
            << 1 << int(Aggregation::GroupBySender) << 0 << QList<int> { 0, 2 };
        QTest::newRow("threadings") << 2 << 0 << 0 << QList<int> { 0, 1, 2, 3 };
        QTest::newRow("leader, date range") << 3 << int(Aggregation::GroupByDateRange)
                                            << int(Aggregation::PerfectOnly) << QList<int> { 0, 1 };
        // MostRecentMessage, value 1, drops out for this grouping, which leaves the topmost
        // message as leader.
        QTest::newRow("leader, sender or receiver")
            << 3 << int(Aggregation::GroupBySenderOrReceiver) << int(Aggregation::PerfectOnly)
            << QList<int> { 0 };
        QTest::newRow("leader, no threading")
            << 3 << int(Aggregation::GroupByDate) << int(Aggregation::NoThreading) << QList<int> {};
        // The order is the one shown to the user, not the numeric one: 4 comes before 3. Value 1
        // is absent, though a stored 1 still loads.
        QTest::newRow("thread expand")
            << 4 << 0 << int(Aggregation::PerfectOnly) << QList<int> { 0, 2, 4, 3 };
        QTest::newRow("thread expand, no threading")
            << 4 << 0 << int(Aggregation::NoThreading) << QList<int> {};
        QTest::newRow("fill strategies") << 5 << 0 << 0 << QList<int> { 0, 1, 2 };
    }
    void optionRules()
    {
        QFETCH(int, list);
        QFETCH(int, grouping);
        QFETCH(int, threading);
        QFETCH(QList<int>, expected);
        const auto g = Aggregation::Grouping(grouping);
        const auto t = Aggregation::Threading(threading);
        Options options;
        switch (list) {
        case 0:
            options = Aggregation::enumerateGroupingOptions();
            break;
        case 1:
            options = Aggregation::enumerateGroupExpandPolicyOptions(g);
            break;
        case 2:
            options = Aggregation::enumerateThreadingOptions();
            break;
        case 3:
            options = Aggregation::enumerateThreadLeaderOptions(g, t);
            break;
        case 4:
            options = Aggregation::enumerateThreadExpandPolicyOptions(t);
            break;
        default:
            options = Aggregation::enumerateFillViewStrategyOptions();
            break;
        }
        // Compares order as well as content, since the position in the list is what a user sees.
        QCOMPARE(values(options), expected);
        for (const auto &o : options) {
            QVERIFY(!o.first.isEmpty());
        }
    }

    void labels()
    {
        QCOMPARE(Aggregation::enumerateGroupingOptions().first().first, QStringLiteral("None"));
        // Position 2 holds value 4, following the order 0, 2, 4, 3 that optionRules() expects.
        QCOMPARE(
            Aggregation::enumerateThreadExpandPolicyOptions(Aggregation::PerfectOnly).at(2).first,
            QStringLiteral("Expand Threads With Unread or Important Messages"));
        QCOMPARE(Aggregation::enumerateFillViewStrategyOptions().last().first,
            QStringLiteral("Batch Job (No Interactivity)"));
    }
};

// The test class is declared in a source file, so its moc output has to be included here, after
// the class definition.
ZUVO_TEST_CORE_MAIN(AggregationTest)
#include "tst_aggregation.moc"
