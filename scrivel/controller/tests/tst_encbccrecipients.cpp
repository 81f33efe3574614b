// The envelope recipients of an encrypted copy survive a '%' in a local part, and copies left in
// an outbox by earlier versions, joined with '%', still reach every recipient.
#include "scrivel/controller/encbccrecipients_p.h"

#include "testsupport/testenvironment.h"

#include <QTest>

using namespace Scrivel;

class EncBccRecipientsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The left list holds recipients as typed, the right one what comes back after encode() and
    // decode(): bare addresses in the same order, with display names dropped.
    void roundTrip_data()
    {
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("one") << QStringList { QStringLiteral("a@example.org") }
                             << QStringList { QStringLiteral("a@example.org") };
        QTest::newRow("percent in a local part")
            << QStringList { QStringLiteral("user%relay@example.org"),
                   QStringLiteral("b@example.org") }
            << QStringList { QStringLiteral("user%relay@example.org"),
                   QStringLiteral("b@example.org") };
        // The comma inside the quoted name must not split the recipient: two entries go in and two
        // addresses come out.
        QTest::newRow("names with commas") << QStringList {
            QStringLiteral("\"Doe, Jane\" <jane@example.org>"), QStringLiteral("b@example.org")
        } << QStringList { QStringLiteral("jane@example.org"), QStringLiteral("b@example.org") };
    }
    void roundTrip()
    {
        QFETCH(QStringList, recipients);
        QTEST(EncBccRecipients::decode(EncBccRecipients::encode(recipients)), "addresses");
    }

    // These values are passed straight to decode(), without encode(), because they stand for
    // strings already stored in the old form.
    void oldForm_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("two") << QStringLiteral("a@example.org%b@example.org")
                             << QStringList { QStringLiteral("a@example.org"),
                                    QStringLiteral("b@example.org") };
        QTest::newRow("empty piece kept") << QStringLiteral("a@example.org%%b@example.org")
                                          << QStringList { QStringLiteral("a@example.org"),
                                                 QString(), QStringLiteral("b@example.org") };
    }
    void oldForm()
    {
        QFETCH(QString, value);
        QTEST(EncBccRecipients::decode(value), "addresses");
    }
};

ZUVO_TEST_CORE_MAIN(EncBccRecipientsTest)
#include "tst_encbccrecipients.moc"
