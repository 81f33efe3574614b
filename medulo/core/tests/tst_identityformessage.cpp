/*
 * Exercises Medulo::Util::identityForMessage on small parsed messages and compares the name of the
 * identity it picks. The rows show the order of choice: an identity whose address stands in To or
 * Cc wins, then the one whose uoid equals the fallback number, then the default. Every row builds
 * its own manager with the same two identities, so uoids 1 and 2 mean Work and Home throughout.
 */
#include "medulo/core/util.h"
#include "testsupport/testenvironment.h"

#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvomime/message.h"

#include <QTest>

using ZuvoIdentityManagementCore::Identity;
using ZuvoIdentityManagementCore::IdentityManager;

class IdentityForMessageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void identityForMessage_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<uint>("fallback");
        QTest::addColumn<QString>("expected");
        QTest::newRow("to") << QByteArray("To: Ann <ann@work.example>") << 0u << "Work";
        // Only the second Cc address is known, so the search must look past the first recipient
        // and past To. Fallback 0 matches neither uoid.
        QTest::newRow("cc") << QByteArray(
            "To: bob@example.org\nCc: x@example.org, ann@home.example")
                            << 0u << "Home";
        QTest::newRow("unknown, fallback") << QByteArray("To: bob@example.org") << 2u << "Home";
        QTest::newRow("unknown, bad fallback gives default")
            << QByteArray("To: bob@example.org") << 99u << "Work";
        QTest::newRow("no recipients at all") << QByteArray() << 2u << "Home";
    }
    void identityForMessage()
    {
        QFETCH(QByteArray, headers);
        QFETCH(uint, fallback);
        QFETCH(QString, expected);
        IdentityManager manager;
        // The uoids are checked because the rows pass them as plain numbers: fallback 2 must mean
        // Home.
        QCOMPARE(manager
                     .addIdentity(Identity(QStringLiteral("Work"), QStringLiteral("Ann"),
                         QStringLiteral("ann@work.example")))
                     .uoid(),
            1u);
        QCOMPARE(manager
                     .addIdentity(Identity(QStringLiteral("Home"), QStringLiteral("Ann"),
                         QStringLiteral("ann@home.example")))
                     .uoid(),
            2u);

        ZuvoMime::Message message;
        message.setContent("From: someone@example.org\n"
            + (headers.isEmpty() ? QByteArray() : headers + '\n') + "\nbody\n");
        message.parse();
        QCOMPARE(Medulo::Util::identityForMessage(&message, &manager, fallback).identityName(),
            expected);
        // Asking with false creates no header, so a null result in the row without recipients also
        // shows that the lookup added no To field to the message.
        QVERIFY(!message.to(false) == !headers.contains("To:"));
    }
};

ZUVO_TEST_CORE_MAIN(IdentityForMessageTest)
#include "tst_identityformessage.moc"
