// What SmtpJob refuses before it says a word to the server: an envelope that would let an address
// add SMTP commands of its own, no recipient, no server; what it sends and says against a real
// server on loopback where the conversation itself decides: a quoted local part, a login asked
// for that the server does not offer, a server silent after the final dot. The everyday
// deliveries are tested through the mail dispatcher (Olvenda's tests).
#include "sendrix/smtpjob.h"

#include "testsupport/requirements.h"
#include "testsupport/smtpserverfixture.h"
#include "testsupport/testenvironment.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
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
        QTest::newRow("unclosed quote")
            << "alice@example.org" << QStringList { QStringLiteral("\"john doe@example.com") }
            << true;
        QTest::newRow("text after the quotes")
            << "alice@example.org" << QStringList { QStringLiteral("\"john\" doe@example.com") }
            << true;
        QTest::newRow("line feed in quotes")
            << "alice@example.org" << QStringList { QStringLiteral("\"a\r\nRSET\"@example.com") }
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

    // RFC 5321 writes a local part with a blank in quotes; so it goes out and arrives.
    void quotedLocalPartIsDelivered()
    {
        ZUVO_REQUIRE(ZuvoTest::SmtpServerFixture::toolsAvailable(),
            "python3-aiosmtpd or openssl is not installed");
        ZuvoTest::SmtpServerFixture server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        auto job = std::make_unique<SmtpJob>(loopback(server));
        job->setAutoDelete(false);
        job->setSender(QStringLiteral("alice@example.org"));
        job->setRecipients({ QStringLiteral("\"john doe\"@example.com"),
            QStringLiteral("\"a\\\"b\"@example.com") });
        job->setData("Subject: x\n\nx\n");
        QSignalSpy result(job.get(), &ZuvoJob::result);
        job->start();
        QVERIFY(result.wait(20000));
        QVERIFY2(!job->error(), qPrintable(job->errorText()));
        const auto messages = server.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.constFirst().recipients,
            (QStringList { QStringLiteral("\"john doe\"@example.com"),
                QStringLiteral("\"a\\\"b\"@example.com") }));
    }

    // A transport set up to log in never sends without the login: a server that offers none
    // gets no message, and the error says why.
    void loginAskedForIsNeverSkipped()
    {
        ZUVO_REQUIRE(ZuvoTest::SmtpServerFixture::toolsAvailable(),
            "python3-aiosmtpd or openssl is not installed");
        ZuvoTest::SmtpServerFixture server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        Transport transport = loopback(server);
        transport.setRequiresAuthentication(true);
        transport.setUserName(QStringLiteral("alice"));
        transport.setPassword(QStringLiteral("s3cret"));
        auto job = std::make_unique<SmtpJob>(transport);
        job->setAutoDelete(false);
        job->setSender(QStringLiteral("alice@example.org"));
        job->setRecipients({ QStringLiteral("bob@example.org") });
        job->setData("Subject: x\n\nx\n");
        QSignalSpy result(job.get(), &ZuvoJob::result);
        job->start();
        QVERIFY(result.wait(20000));
        QCOMPARE(job->error(), int(SmtpJob::AuthenticationFailed));
        QVERIFY2(job->errorText().contains(QStringLiteral("offers no login")),
            qPrintable(job->errorText()));
        QVERIFY(!job->errorText().contains(QStringLiteral("s3cret")));
        QTest::qWait(200);
        QVERIFY(server.messages().isEmpty());
    }

    // A server that takes the whole message and never answers the final dot is given up after
    // the silence limit (not a timeout of its own), and the error says what is known: the
    // message may have been delivered.
    void silenceAfterTheFinalDot()
    {
        ZUVO_REQUIRE(ZuvoTest::SmtpServerFixture::toolsAvailable(),
            "python3-aiosmtpd or openssl is not installed");
        ZuvoTest::SmtpServerFixture server;
        ZuvoTest::SmtpServerFixture::Options options;
        options.holdData = true;
        QVERIFY2(server.start(options), qPrintable(server.errorString()));
        auto job = std::make_unique<SmtpJob>(loopback(server));
        job->setAutoDelete(false);
        job->setSilenceLimit(2);
        job->setSender(QStringLiteral("alice@example.org"));
        job->setRecipients({ QStringLiteral("bob@example.org") });
        job->setData("Subject: x\n\nx\n");
        QSignalSpy result(job.get(), &ZuvoJob::result);
        job->start();
        // Far less than the minutes libcurl would wait by itself for an answer.
        QVERIFY(result.wait(30000));
        QVERIFY(server.isHolding());
        QVERIFY2(job->error() == SmtpJob::Unconfirmed, qPrintable(job->errorText()));
        QVERIFY2(job->errorText().contains(QStringLiteral("took the message"))
                && job->errorText().contains(QStringLiteral("may have been delivered")),
            qPrintable(job->errorText()));
        server.release();
    }

    // 421 is the server closing the session, whatever command it answers: the message was not
    // sent and stays queued, and the error says so rather than blaming the recipient.
    void closingServerIsNoRefusal()
    {
        ZUVO_REQUIRE(ZuvoTest::SmtpServerFixture::toolsAvailable(),
            "python3-aiosmtpd or openssl is not installed");
        ZuvoTest::SmtpServerFixture server;
        ZuvoTest::SmtpServerFixture::Options options;
        options.closingRecipients = QStringList { QStringLiteral("carol@example.org") };
        QVERIFY2(server.start(options), qPrintable(server.errorString()));
        auto job = std::make_unique<SmtpJob>(loopback(server));
        job->setAutoDelete(false);
        job->setSender(QStringLiteral("alice@example.org"));
        job->setRecipients(
            { QStringLiteral("bob@example.org"), QStringLiteral("carol@example.org") });
        job->setData("Subject: x\n\nx\n");
        QSignalSpy result(job.get(), &ZuvoJob::result);
        job->start();
        QVERIFY(result.wait(20000));
        QVERIFY2(job->error() == SmtpJob::ConnectionLost, qPrintable(job->errorText()));
        QVERIFY2(job->errorText().contains(QStringLiteral("closing the session"))
                && job->errorText().contains(QStringLiteral("stays queued"))
                && !job->errorText().contains(QStringLiteral("refused")),
            qPrintable(job->errorText()));
        QVERIFY(server.messages().isEmpty());
    }

    // A server that takes the connection and never greets is given up after the silence limit,
    // not before, and the error names that limit. The limit is set above libcurl's usual
    // connect limit of 30 s, so that one of its own cannot end the wait unseen (this test waits
    // half a minute).
    void serverThatNeverGreets()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> taken;
        connect(&silent, &QTcpServer::newConnection, this,
            [&] { taken.append(silent.nextPendingConnection()); });
        Transport transport(1, QStringLiteral("loopback"));
        transport.setHost(QStringLiteral("127.0.0.1"));
        transport.setPort(silent.serverPort());
        auto job = std::make_unique<SmtpJob>(transport);
        job->setAutoDelete(false);
        job->setSilenceLimit(32);
        job->setSender(QStringLiteral("alice@example.org"));
        job->setRecipients({ QStringLiteral("bob@example.org") });
        job->setData("Subject: x\n\nx\n");
        QSignalSpy result(job.get(), &ZuvoJob::result);
        QElapsedTimer clock;
        clock.start();
        job->start();
        QVERIFY(result.wait(60000));
        QVERIFY2(clock.elapsed() >= 31000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(taken.size(), 1);
        QVERIFY2(job->error() == SmtpJob::ConnectionFailed, qPrintable(job->errorText()));
        QVERIFY2(job->errorText().contains(QStringLiteral("within 32 seconds")),
            qPrintable(job->errorText()));
    }

private:
    static Transport loopback(const ZuvoTest::SmtpServerFixture &server)
    {
        Transport transport(1, QStringLiteral("loopback"));
        transport.setHost(QStringLiteral("127.0.0.1"));
        transport.setPort(server.port());
        return transport;
    }
};

ZUVO_TEST_CORE_MAIN(SmtpJobTest)
#include "tst_smtpjob.moc"
