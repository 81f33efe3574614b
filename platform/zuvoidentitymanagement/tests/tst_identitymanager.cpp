/*
 * Tests the identity manager through its public methods: ids and the default flag as identities
 * are added, chosen and removed, look-ups by address, the process-wide instance and changes in
 * place. The tests that need a manager build their own, so nothing carries over between them
 * except the instance behind self(), which selfCanBeReplaced() resets at its end. Look-ups that
 * find nothing are checked with isNull() on the returned reference. values() tests Identity alone,
 * with no manager.
 */
#include "testsupport/testenvironment.h"
#include "zuvoidentitymanagement/identitymanager.h"

#include <QSignalSpy>
#include <QTest>

using ZuvoIdentityManagementCore::Identity;
using ZuvoIdentityManagementCore::IdentityManager;

class IdentityManagerTest : public QObject
{
    Q_OBJECT
private:
    // Work gives the full name Work Person, so a test needs to state only the name and the
    // address.
    static Identity makeIdentity(
        const QString &name, const QString &address, const QStringList &aliases = {})
    {
        Identity identity(name, name + QStringLiteral(" Person"), address);
        identity.setEmailAliases(aliases);
        return identity;
    }

private Q_SLOTS:
    void nullIdentity()
    {
        const Identity identity;
        QVERIFY(identity.isNull());
        QCOMPARE(identity.uoid(), 0u);
        QVERIFY(!Identity(QStringLiteral("Work")).isNull());
        IdentityManager manager;
        QVERIFY(manager.defaultIdentity().isNull());
        // No id matches and the list is empty, so the fallback to the default also ends at the
        // null identity.
        QVERIFY(manager.identityForUoidOrDefault(5).isNull());
        QCOMPARE(manager.count(), 0);
    }

    void uoidsAndDefault()
    {
        IdentityManager manager;
        QSignalSpy changed(&manager, &IdentityManager::changed);
        const uint work = manager
                              .addIdentity(makeIdentity(
                                  QStringLiteral("Work"), QStringLiteral("ann@work.example")))
                              .uoid();
        const uint home = manager
                              .addIdentity(makeIdentity(
                                  QStringLiteral("Home"), QStringLiteral("ann@home.example")))
                              .uoid();
        QCOMPARE(changed.count(), 2);
        QVERIFY(work != 0 && home != 0 && work != home);
        QCOMPARE(manager.count(), 2);
        QCOMPARE(
            manager.identities(), (QStringList { QStringLiteral("Work"), QStringLiteral("Home") }));

        // The first identity is the default until another one is chosen.
        QCOMPARE(manager.defaultIdentity().uoid(), work);
        // Neither 0 nor 999 is a stored id, so both fall back to the default.
        QCOMPARE(manager.identityForUoidOrDefault(0).uoid(), work);
        QCOMPARE(manager.identityForUoidOrDefault(999).uoid(), work);
        QCOMPARE(manager.identityForUoidOrDefault(home).uoid(), home);
        QVERIFY(manager.identityForUoid(999).isNull());
        QVERIFY(manager.setAsDefault(home));
        QCOMPARE(manager.defaultIdentity().uoid(), home);
        QVERIFY(!manager.identityForUoid(work).isDefault());
        // Refused without moving the default flag, which Home still carries; the removal below
        // depends on that.
        QVERIFY(!manager.setAsDefault(999));

        // Removing the default makes the first remaining one the default.
        QVERIFY(manager.removeIdentity(home));
        QCOMPARE(manager.defaultIdentity().uoid(), work);
        QVERIFY(!manager.removeIdentity(home));
    }

    void addressLookUp_data()
    {
        QTest::addColumn<QString>("addresses");
        QTest::addColumn<QString>("identity");
        QTest::newRow("bare primary") << "ann@work.example"
                                      << "Work";
        QTest::newRow("case ignored") << "ANN@Work.Example"
                                      << "Work";
        // The comma inside the quoted name belongs to the name and must not split the address.
        QTest::newRow("with name") << "\"Ann, at home\" <ann@home.example>"
                                   << "Home";
        // The first address belongs to nobody; the second is an alias of Home, so the search has
        // to go on past a miss.
        QTest::newRow("alias") << "bob@example.org, Ann <ann.alias@home.example>"
                               << "Home";
        // Home comes first in the list of addresses, but Work was added first and the manager goes
        // through its identities in order.
        QTest::newRow("first identity wins") << "ann@home.example, ann@work.example"
                                             << "Work";
        QTest::newRow("none") << "bob@example.org"
                              << "";
        QTest::newRow("empty list") << ", "
                                    << "";
        QTest::newRow("part of an address is no match") << "xann@work.example"
                                                        << "";
    }
    void addressLookUp()
    {
        QFETCH(QString, addresses);
        QFETCH(QString, identity);
        IdentityManager manager;
        manager.addIdentity(
            makeIdentity(QStringLiteral("Work"), QStringLiteral("ann@work.example")));
        manager.addIdentity(makeIdentity(QStringLiteral("Home"), QStringLiteral("ann@home.example"),
            { QStringLiteral("ann.alias@home.example") }));
        const Identity &found = manager.identityForAddress(addresses);
        QCOMPARE(found.identityName(), identity);
        // The null identity has an empty name, so an empty expected name stands for no match in
        // all three checks.
        QCOMPARE(found.isNull(), identity.isEmpty());
        QCOMPARE(manager.thatIsMe(addresses), !identity.isEmpty());
    }

    void selfCanBeReplaced()
    {
        // Relies on no manager being installed at this point, since self() would return that one
        // instead.
        IdentityManager *builtin = IdentityManager::self();
        QVERIFY(builtin);
        QCOMPARE(IdentityManager::self(), builtin);
        {
            // The inner block ends this manager's life while it is still installed; the QPointer
            // in the manager code then turns null, and self() goes back to the built-in one.
            IdentityManager mine;
            IdentityManager::setSelf(&mine);
            QCOMPARE(IdentityManager::self(), &mine);
        }
        // A destroyed manager is never handed out.
        QCOMPARE(IdentityManager::self(), builtin);
        IdentityManager::setSelf(nullptr);
        QCOMPARE(IdentityManager::self(), builtin);
    }

    void modifyInPlace()
    {
        IdentityManager manager;
        const uint uoid = manager
                              .addIdentity(makeIdentity(
                                  QStringLiteral("Work"), QStringLiteral("ann@work.example")))
                              .uoid();
        // The returned reference leads into the manager's list, so the setter changes the stored
        // identity itself.
        manager.modifyIdentityForUoid(uoid).setFcc(QStringLiteral("42"));
        QCOMPARE(manager.identityForUoid(uoid).fcc(), QStringLiteral("42"));
        manager.modifyIdentityForName(QStringLiteral("Work")).setTransport(QStringLiteral("7"));
        QCOMPARE(manager.identityForUoid(uoid).transport(), QStringLiteral("7"));
        // Unknown identities give a scratch copy; changing it changes nothing stored.
        manager.modifyIdentityForUoid(999).setFcc(QStringLiteral("1"));
        QCOMPARE(manager.count(), 1);
        QVERIFY(manager.identityForUoid(999).isNull());
    }

    void values()
    {
        Identity identity(
            QStringLiteral("Work"), QStringLiteral("Doe, Ann"), QStringLiteral("ann@work.example"));
        // The comma in the name forces quotes, without which it would read as two addresses.
        QCOMPARE(identity.fullEmailAddr(), QStringLiteral("\"Doe, Ann\" <ann@work.example>"));
        identity.setFullName(QString());
        QCOMPARE(identity.fullEmailAddr(), QStringLiteral("ann@work.example"));
        identity.setPGPSigningKey("ABCDEF");
        identity.setAutocryptEnabled(true);
        QCOMPARE(identity.pgpSigningKey(), QByteArray("ABCDEF"));
        QVERIFY(identity.autocryptEnabled());
        QVERIFY(!identity.warnNotSign());
        identity.setProperty(QStringLiteral("Custom"), 3);
        QCOMPARE(identity.property(QStringLiteral("Custom")).toInt(), 3);
        // The copy has values of its own: the new cc makes the two differ and leaves the first
        // one's cc empty.
        Identity copy = identity;
        QVERIFY(copy == identity);
        copy.setCc(QStringLiteral("x@example.org"));
        QVERIFY(copy != identity);
        QVERIFY(identity.cc().isEmpty());
    }
};

ZUVO_TEST_CORE_MAIN(IdentityManagerTest)
#include "tst_identitymanager.moc"
