// The recipient record: emptiness, clearing, labels and the type numbers.
#include "scrivel/recipients/recipient.h"

#include "testsupport/testenvironment.h"

#include <QTest>

using Scrivel::Recipient;

// Needs no init() or cleanup(), since each test builds its own records on the stack.
class RecipientTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newRecord()
    {
        const Recipient empty(QString(), Recipient::CC);
        QVERIFY(empty.isEmpty());
        QCOMPARE(empty.type(), Recipient::CC);
        // Until someone sets an action, encryption counts as impossible and there is no key.
        QCOMPARE(empty.encryptionAction(), Sigvard::Impossible);
        QVERIFY(empty.key().isNull());
        QVERIFY(empty.name().isEmpty());
        // Blanks are text.
        QVERIFY(!Recipient(QStringLiteral(" "), Recipient::To).isEmpty());
    }

    void clearKeepsNameAndCrypto()
    {
        // Starts as BCC so that the return to To can be seen. clear() resets only the text and the
        // type.
        Recipient r(QStringLiteral("Ann <ann@example.org>"), Recipient::BCC);
        r.setName(QStringLiteral("Ann"));
        r.setEncryptionAction(Sigvard::Perform);
        r.clear();
        QVERIFY(r.isEmpty());
        QVERIFY(r.email().isNull());
        QCOMPARE(r.type(), Recipient::To);
        QCOMPARE(r.name(), QStringLiteral("Ann"));
        QCOMPARE(r.encryptionAction(), Sigvard::Perform);
    }

    void typeNumbers_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("type");
        QTest::newRow("to") << 0 << int(Recipient::To);
        QTest::newRow("cc") << 1 << int(Recipient::CC);
        QTest::newRow("bcc") << 2 << int(Recipient::BCC);
        QTest::newRow("reply-to") << 3 << int(Recipient::ReplyTo);
        QTest::newRow("undefined") << 4 << int(Recipient::Undefined);
        // 259 is 0x103, and its low byte 3 is Reply-To.
        QTest::newRow("low byte only") << 259 << int(Recipient::ReplyTo);
        // The low byte of -254 is 0x02, which gives 2, the number of BCC.
        QTest::newRow("negative") << -254 << 2;
    }

    void typeNumbers()
    {
        QFETCH(int, id);
        QFETCH(int, type);
        QCOMPARE(int(Recipient::idToType(id)), type);
        // Only 0 to 4 can make the round trip: 259 becomes Reply-To, which goes back to 3.
        if (id >= 0 && id < 5) {
            QCOMPARE(Recipient::typeToId(Recipient::Type(type)), id);
        }
    }

    void labels()
    {
        const QStringList all = Recipient::allTypeLabels();
        QCOMPARE(all,
            QStringList({ QStringLiteral("To"), QStringLiteral("CC"), QStringLiteral("BCC"),
                QStringLiteral("Reply-To") }));
        const QString undefined = Recipient::typeLabel(Recipient::Undefined);
        QVERIFY2(
            undefined.contains(QLatin1String("Undefined Recipient Type")), qPrintable(undefined));
        // Undefined has a label of its own, but it is not in the list of types.
        QVERIFY(!all.contains(undefined));
        // 200 is no known type number and ends up with the undefined label.
        QCOMPARE(Recipient::typeLabel(Recipient::idToType(200)), undefined);
        const Recipient r(QStringLiteral("x@example.org"), Recipient::BCC);
        QCOMPARE(r.typeLabel(), QStringLiteral("BCC"));
    }
};

// The record needs no widgets, so the core main is enough here.
ZUVO_TEST_CORE_MAIN(RecipientTest)
#include "tst_recipient.moc"
