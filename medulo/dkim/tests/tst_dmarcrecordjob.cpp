// The "_dmarc." TXT look-up against a DNS responder on a loopback address: what arrives for
// records, for a name without record, and for the failures that say nothing about a record.
#include "dnsresponder.h"

#include "medulo/dkim/dkimdnslookup_p.h"
#include "medulo/dkim/dmarcrecordjob.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Medulo;

// The responder is set up once and emptied before every row. Tests then start a job, wait for
// success or error, and finally check that the job has deleted itself.
class DMARCRecordJobTest : public QObject
{
    Q_OBJECT
private:
    // These two mark cases that have no response code of their own. They are negative so that they
    // cannot coincide with a real code in the same column.
    static constexpr int timeOut = -1;
    static constexpr int noTxtRecord = -2;
    DnsResponder mDns;

private Q_SLOTS:
    void initTestCase()
    {
        // One try of one second: the unanswered case must not hold the test up for long.
        qputenv("RES_OPTIONS", "timeout:1 attempts:1");
        // The responder must be running on this address before the jobs are pointed at it; if it
        // cannot start, all tests are skipped.
        if (!mDns.start(QHostAddress(QStringLiteral("127.0.0.60")))) {
            ZUVO_SKIP_MISSING(
                "no loopback address with a free port 53: the DNS responder cannot run");
        }
        DKIMDnsLookup::setNameserver(mDns.address());
    }

    // Runs before each data row, so neither the names served nor the queries logged carry over.
    void init()
    {
        mDns.clear();
        mDns.clearQueries();
    }

    void shouldAskUnderscoreDmarc()
    {
        // A job on the stack is fine here because it is never started and so never schedules its
        // own deletion.
        DMARCRecordJob job;
        job.setDomainName(QStringLiteral("example.com"));
        QVERIFY(job.canStart());
        QCOMPARE(job.resolvDnsValue(), QStringLiteral("_dmarc.example.com"));
    }

    // A start without a domain name returns false, emits neither signal and sends no query, yet
    // the job still deletes itself.
    void shouldNotStartWithoutDomain()
    {
        QPointer<DMARCRecordJob> job = new DMARCRecordJob;
        QSignalSpy success(job.data(), &DMARCRecordJob::success);
        QSignalSpy error(job.data(), &DMARCRecordJob::error);
        QVERIFY(!job->canStart());
        // Announced before start(), which prints the warning at once; the test also fails if the
        // warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "Impossible to start download dmarc key.");
        QVERIFY(!job->start());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(job.isNull());
        QCOMPARE(success.count(), 0);
        QCOMPARE(error.count(), 0);
        QVERIFY(mDns.queries().isEmpty());
    }

    // The same answer is expected in two forms: values holds every string in one flat list, while
    // textRecords holds one joined entry per record.
    void shouldReportAnswer_data()
    {
        QTest::addColumn<QList<QList<QByteArray>>>("records");
        QTest::addColumn<QList<QByteArray>>("values");
        QTest::addColumn<QList<QByteArray>>("textRecords");

        const QByteArray record = "v=DMARC1; p=reject";
        QTest::newRow("one record") << QList<QList<QByteArray>> { { record } }
                                    << QList<QByteArray> { record } << QList<QByteArray> { record };
        // Two strings of one record give two values but a single text record, "v=DMARC1;
        // p=quarantine".
        QTest::newRow("one record of two strings")
            << QList<QList<QByteArray>> { { "v=DMARC1; p=", "quarantine" } }
            << QList<QByteArray> { "v=DMARC1; p=", "quarantine" }
            << QList<QByteArray> { "v=DMARC1; p=quarantine" };
        // The values alone cannot tell this case from one record of two strings; only the text
        // records keep the border between records.
        QTest::newRow("two records") << QList<QList<QByteArray>> { { "site-check=1" }, { record } }
                                     << QList<QByteArray> { "site-check=1", record }
                                     << QList<QByteArray> { "site-check=1", record };
    }

    void shouldReportAnswer()
    {
        QFETCH(QList<QList<QByteArray>>, records);
        QFETCH(QList<QByteArray>, values);
        QFETCH(QList<QByteArray>, textRecords);
        mDns.setTxtRecords(QStringLiteral("_dmarc.example.com"), records);

        QPointer<DMARCRecordJob> job = new DMARCRecordJob;
        job->setDomainName(QStringLiteral("example.com"));
        QList<QByteArray> recordsSeen;
        // The text records are fetched while the signal is being handled, since the job may be
        // deleted before the wait below returns.
        connect(job.data(), &DMARCRecordJob::success, this,
            [&recordsSeen, job] { recordsSeen = job->textRecords(); });
        QSignalSpy success(job.data(), &DMARCRecordJob::success);
        QSignalSpy error(job.data(), &DMARCRecordJob::error);
        QVERIFY(job->start());
        QVERIFY(success.wait(5000));
        QCOMPARE(error.count(), 0);
        // The signal carries the flat list first and then the domain as it was set, without the
        // "_dmarc." prefix.
        QCOMPARE(success.at(0).at(0).value<QList<QByteArray>>(), values);
        QCOMPARE(success.at(0).at(1).toString(), QStringLiteral("example.com"));
        QCOMPARE(recordsSeen, textRecords);
        // One look-up leads to one query; a repeated or additional one would show up here.
        QCOMPARE(mDns.queries(), QStringList { QStringLiteral("_dmarc.example.com") });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(job.isNull());
    }

    // Only a name error says that there is no record; everything else leaves it open. The DNS
    // look-up reports an answer without records like a server that never answered (as an invalid
    // reply), so that answer cannot count as one either.
    void shouldReportFailure_data()
    {
        // Holds either a response code of the responder or one of the two negative markers, which
        // is why it is a plain int.
        QTest::addColumn<int>("code");
        QTest::addColumn<QDnsLookup::Error>("error");
        QTest::addColumn<bool>("noRecord");
        QTest::newRow("NXDOMAIN") << int(DnsResponder::NameError) << QDnsLookup::NotFoundError
                                  << true;
        QTest::newRow("SERVFAIL") << int(DnsResponder::ServerFailure)
                                  << QDnsLookup::ServerFailureError << false;
        QTest::newRow("REFUSED") << int(DnsResponder::Refused) << QDnsLookup::ServerRefusedError
                                 << false;
        // This row and the next expect the same error from different causes: silence here, an
        // answer without records there.
        QTest::newRow("time-out") << timeOut << QDnsLookup::InvalidReplyError << false;
        QTest::newRow("no TXT record at an existing name")
            << noTxtRecord << QDnsLookup::InvalidReplyError << false;
    }

    void shouldReportFailure()
    {
        QFETCH(int, code);
        QFETCH(QDnsLookup::Error, error);
        QFETCH(bool, noRecord);
        const QString name = QStringLiteral("_dmarc.example.net");
        // The markers are handled before the cast below, because they are not values of
        // ResponseCode.
        if (code == timeOut) {
            mDns.setUnanswered(name);
        } else if (code == noTxtRecord) {
            mDns.setTxtRecords(name, {});
        } else {
            mDns.setResponseCode(name, DnsResponder::ResponseCode(code));
        }
        QPointer<DMARCRecordJob> job = new DMARCRecordJob;
        job->setDomainName(QStringLiteral("example.net"));
        // No row expects NoError, so a handler that never ran cannot pass for a match.
        QDnsLookup::Error seen = QDnsLookup::NoError;
        // Starts as the opposite of the expected value. If true is expected it begins as false, so
        // the comparison succeeds only when the handler has really stored the job's answer.
        bool noRecordSeen = !noRecord;
        // As with success, the job's state is read during the signal, before it can be deleted.
        connect(job.data(), &DMARCRecordJob::error, this, [&seen, &noRecordSeen, job] {
            seen = job->lookupError();
            noRecordSeen = job->answeredNoRecord();
        });
        QSignalSpy success(job.data(), &DMARCRecordJob::success);
        QSignalSpy errorSpy(job.data(), &DMARCRecordJob::error);
        QVERIFY(job->start());
        QVERIFY(errorSpy.wait(10000));
        QCOMPARE(success.count(), 0);
        QCOMPARE(errorSpy.at(0).at(1).toString(), QStringLiteral("example.net"));
        // The error text only has to be there; its wording is left open.
        QVERIFY(!errorSpy.at(0).at(0).toString().isEmpty());
        QCOMPARE(seen, error);
        QCOMPARE(noRecordSeen, noRecord);
        // A failed look-up must end the job's life just as a successful one does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(job.isNull());
    }
};

ZUVO_TEST_CORE_MAIN(DMARCRecordJobTest)

#include "tst_dmarcrecordjob.moc"
