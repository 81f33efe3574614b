/*
 * Checks that handles bound to rows keep pointing at the right row while storage inserts, removes
 * and resets rows. Script owns one mapper and a set of named handles, replays a textual history on
 * them and compares each query with the text after its equals sign. Each row of histories() gets a
 * new Script, while the timer test runs two scripts on one object, before and after the event loop
 * has run. The burst test drives the mapper directly and compares it with a plain list of expected
 * rows.
 */
#include "rostrel/model/modelinvariantindex.h"
#include "rostrel/model/modelinvariantrowmapper.h"
#include "rostrel/model/modelinvariantrowmapper_p.h"
#include "testsupport/testenvironment.h"

#include <QMap>
#include <QTest>

#include <memory>

using namespace Rostrel::Core;

namespace
{
// Runs a history of storage changes, written one step per ";":
//   bind A-B [P]   bind new handles to rows A..B, named P<row> (P defaults to nothing)
//   ins F C        rows inserted      rem F C = L,L   rows removed, handles that come back
//   row L = R      the handle's current row         at R = L    the handle at a row ("-": none)
//   range F C = L,L                                  reset
//   seq = N  hist = N  dropped = N                   the mapper's counters
//   kill L         destroy a handle                  valid L = 0|1
class Script
{
public:
    // Steps that only change something end in "continue"; queries fill "got" and fall through to
    // one comparison at the bottom. The first mismatch stops the run. Handles and mapper outlive
    // the call, so a second script continues from the state the first one left.
    bool run(const QString &script, QString *failure)
    {
        for (const QString &rawStep : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString step = rawStep.trimmed();
            const QString lhs = step.section(QLatin1Char('='), 0, 0).trimmed();
            const QString rhs = step.section(QLatin1Char('='), 1).trimmed();
            const QStringList w = lhs.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString op = w.value(0);
            QString got;
            if (op == QLatin1String("bind")) {
                const int a = w.value(1).section(QLatin1Char('-'), 0, 0).toInt();
                const int b = w.value(1).section(QLatin1Char('-'), 1, 1).toInt();
                for (int r = a; r <= b; ++r) {
                    // Without a third word w.value(2) is an empty string, so "bind 0-9" names the
                    // handles 0 to 9, while "bind 4-4 n" gives n4. A handle keeps its name when
                    // its row changes.
                    const QString name = w.value(2) + QString::number(r);
                    handles[name] = std::make_unique<ModelInvariantIndex>();
                    mapper.createModelInvariantIndex(r, handles[name].get());
                }
                continue;
            } else if (op == QLatin1String("ins")) {
                mapper.storageRowsInserted(w.value(1).toInt(), w.value(2).toInt());
                continue;
            } else if (op == QLatin1String("rem")) {
                // The caller owns the returned list, hence the unique_ptr. It may be null, which
                // names() shows as "-".
                std::unique_ptr<QList<ModelInvariantIndex *>> list(
                    mapper.storageRowsRemoved(w.value(1).toInt(), w.value(2).toInt()));
                got = names(list.get());
            } else if (op == QLatin1String("range")) {
                std::unique_ptr<QList<ModelInvariantIndex *>> list(
                    mapper.invariantsInStorageRows(w.value(1).toInt(), w.value(2).toInt()));
                got = names(list.get());
            } else if (op == QLatin1String("row")) {
                // at() throws std::out_of_range for a name that was never bound or was killed,
                // unlike an unknown step, which is reported through *failure.
                got = QString::number(mapper.storageRowOf(handles.at(w.value(1)).get()));
            } else if (op == QLatin1String("at")) {
                got = name(mapper.invariantAtStorageRow(w.value(1).toInt()));
            } else if (op == QLatin1String("valid")) {
                got = QString::number(handles.at(w.value(1))->isValid());
            } else if (op == QLatin1String("kill")) {
                handles.erase(w.value(1));
                continue;
            } else if (op == QLatin1String("reset")) {
                mapper.storageReset();
                continue;
            } else if (op == QLatin1String("seq")) {
                got = QString::number(priv()->currentSequence);
            } else if (op == QLatin1String("hist")) {
                // The history object exists only while records are pending, so null counts as 0.
                got = QString::number(priv()->shiftHistory ? priv()->shiftHistory->count() : 0);
            } else if (op == QLatin1String("dropped")) {
                got = QString::number(priv()->droppedRecordCount);
            } else {
                *failure = QStringLiteral("unknown step ") + step;
                return false;
            }
            // The comparison is textual, so the order of handles in a list counts and the expected
            // list must have no spaces after its commas.
            if (got != rhs) {
                *failure = QStringLiteral("%1: got %2").arg(step, got);
                return false;
            }
        }
        return true;
    }

    ModelInvariantRowMapperPrivate *priv() { return ModelInvariantRowMapperPrivate::get(&mapper); }

    // Finds the name by pointer. "?" marks a handle that the script does not own, "-" a null
    // result.
    QString name(ModelInvariantIndex *index) const
    {
        for (const auto &[n, h] : handles) {
            if (h.get() == index) {
                return n;
            }
        }
        return index ? QStringLiteral("?") : QStringLiteral("-");
    }
    // A null list gives "-" but an empty one gives an empty string, so a script can tell them
    // apart.
    QString names(const QList<ModelInvariantIndex *> *list) const
    {
        if (!list) {
            return QStringLiteral("-");
        }
        QStringList ret;
        for (ModelInvariantIndex *i : *list) {
            ret << name(i);
        }
        return ret.join(QLatin1Char(','));
    }

    // Declared before the mapper and therefore destroyed after it: at the end of a script the
    // handles outlive their mapper. The mapper is given raw pointers, and unique_ptr keeps those
    // addresses fixed.
    std::map<QString, std::unique_ptr<ModelInvariantIndex>> handles;
    ModelInvariantRowMapper mapper;
};
}

class RowMapperTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void histories_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("no history: rows as bound")
            << QStringLiteral("bind 0-4; row 3 = 3; at 4 = 4; at 7 = -; seq = 0");
        QTest::newRow("insertion shifts later rows") << QStringLiteral(
            "bind 0-9; ins 3 5; row 2 = 2; row 3 = 8; at 8 = 3; at 14 = 9; seq = 1");
        // A row inside the inserted range has no handle until it is bound: it is not old row 4.
        QTest::newRow("inserted rows have no handle")
            << QStringLiteral("bind 0-9; ins 3 5; at 3 = -; at 4 = -; at 7 = -; range 2 7 = 2,3; "
                              "bind 4-4 n; at 4 = n4");
        // The new rows are 3 to 7, so removing 4 and 5 hits no handle. Old row 3 goes 3 + 5 - 2 =
        // 6 and old row 4 goes to 7.
        QTest::newRow("inserted rows are not removed as old ones")
            << QStringLiteral("bind 0-9; ins 3 5; rem 4 2 = -; at 6 = 3; row 4 = 7; valid 4 = 1");
        QTest::newRow("removal returns handles in order") << QStringLiteral(
            "bind 0-9; rem 2 3 = 2,3,4; valid 3 = 0; row 3 = -1; row 5 = 2; row 1 = 1; at 2 = 5");
        // The second insertion starts at 5 = 3 + 2, right where the first one ends, and no handle
        // was bound in between, so one record of 6 rows covers both: 3 + 6 = 9.
        QTest::newRow("extend insertion without new bindings")
            << QStringLiteral("bind 0-9; ins 3 2; ins 5 4; seq = 1; hist = 1; row 3 = 9; at 9 = 3");
        QTest::newRow("insertion elsewhere adds a record") << QStringLiteral(
            "bind 0-9; ins 3 2; ins 0 1; seq = 2; hist = 2; row 3 = 6; row 0 = 1");
        QTest::newRow("removal is never merged")
            << QStringLiteral("bind 0-9; rem 0 1 = 0; rem 0 1 = 1; seq = 2; row 2 = 0");
        QTest::newRow("no handle, no history: nothing recorded")
            << QStringLiteral("rem 0 3 = -; ins 0 2; seq = 0; hist = 0");
        // Handle 9 passes through all four changes: 9 + 2 = 11, 10, 11, 10. Handle b8 is bound
        // after the third change, so only the last removal moves it, from 8 to 7.
        QTest::newRow("bursts of insertions and removals") << QStringLiteral(
            "bind 0-9; ins 0 2; bind 0-1 a; rem 5 1 = 3; ins 8 1; bind 8-8 b; rem 0 1 = a0;"
            "row 0 = 1; row 2 = 3; row 4 = 4; row 6 = 6; row 9 = 10; row a1 = 0; row b8 = 7; at 7 "
            "= b8");
        // Only the insertion at row 0 moves the ten handles; the others lie behind them but still
        // count as records.
        QTest::newRow("the 8th record runs the update at once")
            << QStringLiteral("bind 0-9; ins 0 1; ins 20 1; ins 30 1; ins 40 1; ins 50 1; ins 60 "
                              "1; ins 70 1; hist = 7;"
                              "ins 80 1; hist = 0; seq = 8; dropped = 8; at 1 = 0; at 10 = 9");
        // Asking for a row brings that one handle up to date. The record must stay while handle 1
        // still needs it, and goes once handle 1 has been asked too.
        QTest::newRow("lazy rebinding drops the oldest record")
            << QStringLiteral("bind 0-1; ins 0 1; hist = 1; row 0 = 1; hist = 1; row 1 = 2; hist = "
                              "0; dropped = 1; seq = 1");
        // x5 is bound after the first record and needs only the second. Handle 0 alone holds the
        // first one, so destroying it frees that record.
        QTest::newRow("destroying the last out-of-date handle")
            << QStringLiteral("bind 0-0; ins 0 1; bind 5-5 x; ins 2 1; hist = 2; kill 0; hist = 1; "
                              "dropped = 1; row x5 = 6");
        QTest::newRow("reset unbinds everything")
            << QStringLiteral("bind 0-3; ins 1 1; bind 9-9 y; reset; valid 0 = 0; valid y9 = 0; "
                              "row 2 = -1; seq = 0; dropped = 0; hist = 0; at 0 = -");
        // The range covers all four handles left, so the query itself brings them up to date and
        // empties the history.
        QTest::newRow("range rebinding")
            << QStringLiteral("bind 0-5; rem 0 2 = 0,1; range 0 10 = 2,3,4,5; hist = 0");
    }
    void histories()
    {
        QFETCH(QString, script);
        Script s;
        QString failure;
        QVERIFY2(s.run(script, &failure), qPrintable(failure));
    }

    void lazyUpdateRunsFromTheTimer()
    {
        Script s;
        QString failure;
        // Handle r first moves to r + 10, so rows 50 to 54 hold handles 40 to 44. Handles from 45
        // on end at r + 5, the ones before 40 at r + 10.
        QVERIFY(s.run(
            QStringLiteral("bind 0-99; ins 0 10; rem 50 5 = 40,41,42,43,44; hist = 2"), &failure));
        QVERIFY(s.priv()->updateTimer->isActive());
        // QTRY_COMPARE runs the event loop, without which the timer could not fire.
        QTRY_COMPARE(s.priv()->shiftHistory, nullptr);
        QVERIFY2(s.run(QStringLiteral("seq = 2; dropped = 2; at 10 = 0; at 49 = 39; at 50 = 45; at "
                                      "94 = 89; at 104 = 99"),
                     &failure),
            qPrintable(failure));
    }

    // Many single-row removals in a large folder, alone or between arrivals: every handle keeps
    // its row through the piled-up records, through updates that run out of time, and after the
    // last update.
    void burstOfRemovalsDuringAnUnfinishedUpdate_data()
    {
        QTest::addColumn<bool>("arrivals");
        QTest::newRow("removals") << false;
        QTest::newRow("removals and arrivals") << true;
    }
    void burstOfRemovalsDuringAnUnfinishedUpdate()
    {
        QFETCH(bool, arrivals);
        ModelInvariantRowMapper mapper;
        auto *priv = ModelInvariantRowMapperPrivate::get(&mapper);
        constexpr int rows = 20000;
        std::vector<std::unique_ptr<ModelInvariantIndex>> handles;
        QList<int> rowOf;
        for (int r = 0; r < rows; ++r) {
            handles.push_back(std::make_unique<ModelInvariantIndex>());
            mapper.createModelInvariantIndex(r, handles.back().get());
            rowOf << r;
        }
        // The rowOf entry of a removed handle goes stale, so the checks below skip handles that
        // are not alive.
        QList<bool> alive(rows, true);
        int removed = 0;
        for (int victim = 0; victim < rows && removed < 700; victim += 7) {
            const int row = rowOf.at(victim);
            std::unique_ptr<QList<ModelInvariantIndex *>> gone(mapper.storageRowsRemoved(row, 1));
            QVERIFY(gone);
            QCOMPARE(gone->size(), 1);
            QCOMPARE(gone->first(), handles.at(victim).get());
            alive[victim] = false;
            // Handles never change their relative order, so exactly those after the victim move up
            // by one.
            for (int i = victim + 1; i < rows; ++i) {
                --rowOf[i];
            }
            ++removed;
            // Example: the third victim is handle 14. Handle 17 is then at 17 - 3 = 14, so two
            // rows go in there and it moves to 16, while 15 and 16 stay at 12 and 13. Victims are
            // 7 apart, so the handle three further on is still alive.
            if (arrivals && removed % 3 == 0) {
                // Two new rows before the handle three further on: no handle is bound to them.
                const int at = rowOf.at(qMin(victim + 3, rows - 1));
                mapper.storageRowsInserted(at, 2);
                for (int i = 0; i < rows; ++i) {
                    if (rowOf.at(i) >= at) {
                        rowOf[i] += 2;
                    }
                }
            }
        }
        // Looking up a handle also rebinds it, so only a sample is asked here and the bulk is left
        // for the update.
        for (int i = 0; i < rows; i += 97) {
            if (alive.at(i)) {
                QCOMPARE(mapper.storageRowOf(handles.at(i).get()), rowOf.at(i));
            }
        }
        QTRY_COMPARE(priv->shiftHistory, nullptr);
        for (int i = 0; i < rows; ++i) {
            if (alive.at(i)) {
                QCOMPARE(mapper.storageRowOf(handles.at(i).get()), rowOf.at(i));
                QCOMPARE(mapper.invariantAtStorageRow(rowOf.at(i)), handles.at(i).get());
            }
        }
    }

    // A handle answers only through the mapper it was bound to; for another mapper, or while
    // unbound, the row is -1.
    void otherMapper()
    {
        ModelInvariantRowMapper one;
        ModelInvariantRowMapper other;
        ModelInvariantIndex handle;
        QCOMPARE(handle.currentModelIndexRow(), -1);
        one.createModelInvariantIndex(4, &handle);
        QCOMPARE(other.storageRowOf(&handle), -1);
        QCOMPARE(handle.currentModelIndexRow(), 4);
    }

    // The mapper goes away with an insertion still pending for the handle, which must become
    // invalid and not keep a pointer to the dead mapper.
    void mapperDiesFirst()
    {
        ModelInvariantIndex handle;
        {
            ModelInvariantRowMapper mapper;
            mapper.createModelInvariantIndex(0, &handle);
            mapper.storageRowsInserted(0, 3);
        }
        QVERIFY(!handle.isValid());
    }
};

ZUVO_TEST_CORE_MAIN(RowMapperTest)
#include "tst_rowmapper.moc"
