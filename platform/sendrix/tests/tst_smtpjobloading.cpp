// libcurl is opened by the first delivery, not at start: a process that makes transports and jobs
// but sends nothing never maps it (nor OpenSSL, GnuTLS and Kerberos with it). A libcurl that
// cannot be opened, or one without its functions, fails the delivery with a message that names
// the library, and nothing reaches the server.
//
// Its own executable: the checks need a process that has not sent before, and the broken libcurl
// needs a process of its own (testsupport/libraryfixture.h).
#include "sendrix/smtpjob.h"
#include "sendrix/transportmanager.h"

#include "testsupport/libraryfixture.h"
#include "testsupport/loadedlibraries.h"
#include "testsupport/requirements.h"
#include "testsupport/smtpserverfixture.h"
#include "testsupport/testenvironment.h"

#include <QSignalSpy>
#include <QTest>

#include <cstdio>

using namespace Sendrix;

namespace
{
const QString curl = QStringLiteral(ZUVO_CURL_SONAME);

Transport loopback(int port)
{
    Transport transport(1, QStringLiteral("loopback"));
    transport.setHost(QStringLiteral("127.0.0.1"));
    transport.setPort(port);
    return transport;
}

std::unique_ptr<SmtpJob> deliveryTo(const Transport &transport, const QStringList &recipients)
{
    auto job = std::make_unique<SmtpJob>(transport);
    job->setAutoDelete(false);
    job->setSender(QStringLiteral("alice@example.org"));
    job->setRecipients(recipients);
    job->setData("Subject: x\n\nx\n");
    return job;
}

// The child of runWithBrokenLibrary(): one delivery to the port in ZUVO_TEST_SMTP_PORT, its error
// code and text on standard output.
int deliverOnce(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    auto job = deliveryTo(loopback(qEnvironmentVariableIntValue("ZUVO_TEST_SMTP_PORT")),
        { QStringLiteral("bob@example.org") });
    QSignalSpy result(job.get(), &ZuvoJob::result);
    job->start();
    if (!result.wait(60000)) {
        return 2;
    }
    std::printf("%d\n%s\n", job->error(), qPrintable(job->errorText()));
    return 0;
}
}

class SmtpJobLoadingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs first, in a process that has sent nothing.
    void libcurlIsOpenedByTheFirstDelivery()
    {
        ZUVO_REQUIRE(ZuvoTest::SmtpServerFixture::toolsAvailable(),
            "python3-aiosmtpd or openssl is not installed");
        QVERIFY2(ZuvoTest::mappedLibrary(curl).isEmpty(),
            "libcurl is mapped before anything was sent: a library of this process links it");

        ZuvoTest::SmtpServerFixture server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        TransportManager::self();
        // A job refused before it says a word to the server needs no libcurl either.
        auto refused = deliveryTo(loopback(server.port()), {});
        QSignalSpy refusedResult(refused.get(), &ZuvoJob::result);
        refused->start();
        QVERIFY(refusedResult.wait(10000));
        QCOMPARE(refused->error(), int(SmtpJob::InvalidRequest));
        QVERIFY(ZuvoTest::mappedLibrary(curl).isEmpty());

        auto job = deliveryTo(loopback(server.port()), { QStringLiteral("bob@example.org") });
        QSignalSpy result(job.get(), &ZuvoJob::result);
        job->start();
        QVERIFY(result.wait(20000));
        QVERIFY2(!job->error(), qPrintable(job->errorText()));
        QCOMPARE(server.messages().size(), 1);
        QVERIFY(!ZuvoTest::mappedLibrary(curl).isEmpty());
    }

    void brokenLibcurlFailsTheDelivery_data()
    {
        QTest::addColumn<ZuvoTest::BrokenLibrary>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a library")
            << ZuvoTest::BrokenLibrary::NotALibrary << QStringLiteral("file too short");
        QTest::newRow("without its functions") << ZuvoTest::BrokenLibrary::WithoutItsFunctions
                                               << QStringLiteral("has no function curl_");
    }

    void brokenLibcurlFailsTheDelivery()
    {
        QFETCH(ZuvoTest::BrokenLibrary, kind);
        QFETCH(QString, reason);
        ZUVO_REQUIRE(ZuvoTest::SmtpServerFixture::toolsAvailable(),
            "python3-aiosmtpd or openssl is not installed");
        ZuvoTest::SmtpServerFixture server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));

        const ZuvoTest::ChildRun run = ZuvoTest::runWithBrokenLibrary(
            curl, kind, { QStringLiteral("ZUVO_TEST_SMTP_PORT=%1").arg(server.port()) });
        QVERIFY2(run.finished, run.errors.constData());
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        const QStringList lines = QString::fromUtf8(run.output).split(u'\n');
        QVERIFY2(lines.size() >= 2, run.output.constData());
        QCOMPARE(lines.at(0).toInt(), int(SmtpJob::LibraryMissing));
        const QString text = lines.at(1);
        QVERIFY2(text.contains(curl) && text.contains(reason), qPrintable(text));
        QTest::qWait(200);
        QVERIFY(server.messages().isEmpty());
    }
};

int main(int argc, char *argv[])
{
    ZuvoTest::initTestEnvironment();
    if (ZuvoTest::isBrokenLibraryRun()) {
        return deliverOnce(argc, argv);
    }
    QCoreApplication app(argc, argv);
    SmtpJobLoadingTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_smtpjobloading.moc"
