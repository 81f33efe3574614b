// The transport look-up the sender relies on (unknown ids fall back to the default, nothing at
// all gives null) and the combo box that follows the manager's list.
#include "sendrix/transportcombobox.h"
#include "sendrix/transportmanager.h"

#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QTest>

using namespace Sendrix;

// Checks the manager and the combo box against the one process-wide TransportManager. Each test
// fills that shared list itself and relies on cleanup() to leave it empty for the next one.
class TransportManagerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after every test function and every data row. Without it, the transports
    // and default of one row would still be there in the next, and checks such as the empty
    // manager's would depend on the test order.
    void cleanup() { TransportManager::self()->clear(); }

    void lookupWithDefault_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("def");
        QTest::addColumn<int>("expected"); // -1: null

        // The rows run against transports 3 (the default) and 7. An id that exists gives the same
        // answer whatever `def` says; the flag matters just for ids that are not found.
        QTest::newRow("known") << 7 << true << 7;
        QTest::newRow("known without default") << 7 << false << 7;
        QTest::newRow("unknown gives default") << 42 << true << 3;
        QTest::newRow("minus one gives default") << -1 << true << 3;
        QTest::newRow("unknown without default") << 42 << false << -1;
    }
    void lookupWithDefault()
    {
        QFETCH(int, id);
        QFETCH(bool, def);
        QFETCH(int, expected);
        auto manager = TransportManager::self();
        manager->addTransport(Transport(3, QStringLiteral("smtp main")));
        manager->addTransport(Transport(
            7, QStringLiteral("smtp other"), true, QStringLiteral("Relay <relay@example.org>")));
        // Nothing sets a default here: 3 has it because it was added first, and adding 7 must not
        // take it over.
        QCOMPARE(manager->defaultTransportId(), 3);
        const Transport *t = manager->transportById(id, def);
        QCOMPARE(t ? t->id() : -1, expected);
    }

    void emptyManagerHasNone()
    {
        auto manager = TransportManager::self();
        QVERIFY(manager->transportById(-1, true) == nullptr);
        QCOMPARE(manager->defaultTransportId(), -1);
        // Removing the last transport must also reset the default, or the look-up of 5 with `def`
        // true would go looking for an id that is gone.
        manager->addTransport(Transport(5, QStringLiteral("only")));
        manager->removeTransport(5);
        QVERIFY(manager->transportById(5, true) == nullptr);
    }

    void senderOverride()
    {
        auto manager = TransportManager::self();
        manager->addTransport(Transport(1, QStringLiteral("a")));
        // The same id again replaces the stored transport, so the list stays at one entry and the
        // returned pointer shows the new override.
        Transport *t = manager->addTransport(
            Transport(1, QStringLiteral("a"), true, QStringLiteral("x@example.org")));
        QCOMPARE(manager->transports().size(), 1);
        QVERIFY(t->specifySenderOverwriteAddress());
        QCOMPARE(
            manager->transportById(1)->senderOverwriteAddress(), QStringLiteral("x@example.org"));
    }

    void comboBox()
    {
        auto manager = TransportManager::self();
        manager->addTransport(Transport(3, QStringLiteral("main")));
        TransportComboBox combo;
        QCOMPARE(combo.currentTransportId(), 3);
        // The box already exists, so its second entry can come only through transportsChanged,
        // which arrives directly within addTransport().
        manager->addTransport(Transport(9, QStringLiteral("second")));
        QCOMPARE(combo.count(), 2);
        QVERIFY(combo.setCurrentTransport(9));
        QCOMPARE(combo.currentText(), QStringLiteral("second"));
        // A refused id must leave the selection where it was, at 9.
        QVERIFY(!combo.setCurrentTransport(4));
        QCOMPARE(combo.currentTransportId(), 9);
        // The selected transport disappears, so the refill cannot restore 9 and falls back to the
        // default, 3.
        manager->removeTransport(9);
        QCOMPARE(combo.currentTransportId(), 3);
        manager->clear();
        QCOMPARE(combo.currentTransportId(), -1);
    }
};

ZUVO_TEST_GUI_MAIN(TransportManagerTest)
#include "tst_transportmanager.moc"
