// What SmtpJob refuses before it says a word to the server: an envelope that would let an address
// add SMTP commands of its own, no recipient, no server. The deliveries themselves are tested
// through the mail dispatcher (Olvenda's tests) against a real server.
#include "sendrix/smtpjob.h"

#include "testsupport/requirements.h"
#include "testsupport/smtpserverfixture.h"
#include "testsupport/testenvironment.h"

#include <QSignalSpy>
#include <QTest>

using namespace Sendrix;

class SmtpJobTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesAnEnvelopeItCannotWrite_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<bool>("withHost");

        const QStringList bob { QStringLiteral("bob@example.org") };
        QTest::newRow("command in a recipient")
            << "alice@example.org"
            << QStringList { QStringLiteral("bob@example.org>\r\nRCPT TO:<eve@example.net") }
            << true;
        QTest::newRow("line feed in the sender") << "alice@example.org\nRSET" << bob << true;
        QTest::newRow("angle bracket")
            << "alice@example.org" << QStringList { QStringLiteral("<bob@example.org>") } << true;
        QTest::newRow("space") << "alice@example.org"
                               << QStringList { QStringLiteral("bob@example.org NOTIFY=NEVER") }
                               << true;
        QTest::newRow("empty recipient")
            << "alice@example.org" << QStringList { QString() } << true;
        QTest::newRow("no recipient") << "alice@example.org" << QStringList() << true;
        QTest::newRow("no server") << "alice@example.org" << bob << false;
    }

    void refusesAnEnvelopeItCannotWrite()
    {
        QFETCH(QString, sender);
        QFETCH(QStringList, recipients);
        QFETCH(bool, withHost);
        ZUVO_REQUIRE(ZuvoTest::SmtpServerFixture::toolsAvailable(),
            "python3-aiosmtpd or openssl is not installed");
        ZuvoTest::SmtpServerFixture server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        Transport transport(1, QStringLiteral("loopback"));
        if (withHost) {
            transport.setHost(QStringLiteral("127.0.0.1"));
            transport.setPort(server.port());
        }
        auto job = std::make_unique<SmtpJob>(transport);
        job->setAutoDelete(false);
        job->setSender(sender);
        job->setRecipients(recipients);
        job->setData("Subject: x\n\nx\n");
        QSignalSpy result(job.get(), &ZuvoJob::result);
        job->start();
        QVERIFY(result.wait(10000));
        QCOMPARE(job->error(), int(SmtpJob::InvalidRequest));
        QVERIFY(!job->errorText().isEmpty());
        QVERIFY(server.messages().isEmpty());
    }
};

ZUVO_TEST_CORE_MAIN(SmtpJobTest)
#include "tst_smtpjob.moc"
