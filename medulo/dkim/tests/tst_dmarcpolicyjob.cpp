// The DMARC policy of a sender, looked up for real through QDnsLookup against a DNS responder on a
// loopback address: the sender's domain first, then its organisational domain, and what the job
// says when a look-up failed without telling whether there is a record.
#include "dnsresponder.h"

#include "medulo/dkim/dkimdnslookup_p.h"
#include "medulo/dkim/dmarcpolicyjob.h"
#include "medulo/dkim/dmarcpublicsuffix_p.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Medulo;
using Result = DMARCPolicyJob::DMARCResult;

// Name and what it serves: records separated by "\n", the strings of a record by "|", or one of
// SERVFAIL, REFUSED, TIMEOUT (no answer) and NODATA (the name exists without TXT records). Names
// not listed do not exist.
using Zone = QMap<QString, QString>;

namespace
{
// Builds an expected result in one expression. The default percentage of -1 equals that of a
// default-constructed Result, so rows whose record has no usable pct= leave it out, while "pct=0"
// has to be passed as 0 to stay distinct from it.
Result result(const QString &adkim, const QString &policy, const QString &domain,
    const QString &source, int percentage = -1)
{
    Result r;
    r.adkim = adkim;
    r.policy = policy;
    r.domain = domain;
    r.source = source;
    r.percentage = percentage;
    return r;
}

// What run() saw of one job. A count of 0 means that the job did not start or gave no result in
// time, 1 is the wanted case, and -1 means that the job was still alive after its result.
struct Outcome
{
    int count = 0;
    Result value;
    QString address;
    bool lookupFailed = false;
};
}

// A data row passes through serve(), which turns its zone into answers, and run(), which drives
// one job to its result; the test then compares the result and the queries that arrived. The
// responder is shared by all tests, so each test that looks something up calls serve() first.
class DMARCPolicyJobTest : public QObject
{
    Q_OBJECT
private:
    DnsResponder mDns;

    // Replaces everything the responder knows. The query log is emptied as well, because tests
    // compare it as a whole and queries of an earlier row would make the next one fail.
    void serve(const Zone &zone)
    {
        mDns.clear();
        mDns.clearQueries();
        for (auto it = zone.cbegin(); it != zone.cend(); ++it) {
            const QString &name = it.key();
            const QString &data = it.value();
            // The keywords are compared with the whole value, so a record that merely contains
            // such a word is still served as text.
            if (data == QLatin1String("SERVFAIL")) {
                mDns.setResponseCode(name, DnsResponder::ServerFailure);
            } else if (data == QLatin1String("REFUSED")) {
                mDns.setResponseCode(name, DnsResponder::Refused);
            } else if (data == QLatin1String("TIMEOUT")) {
                mDns.setUnanswered(name);
            } else if (data == QLatin1String("NODATA")) {
                // An empty record list makes the name exist without TXT data. That differs from
                // leaving the name out of the zone, which makes it not exist at all.
                mDns.setTxtRecords(name, {});
            } else {
                QList<QList<QByteArray>> records;
                // "v=DMARC1; p=|quarantine; pct=50" becomes one record of the strings "v=DMARC1;
                // p=" and "quarantine; pct=50", whereas "a\nb" becomes two records of one string
                // each.
                const QStringList texts = data.split(QLatin1Char('\n'));
                for (const QString &text : texts) {
                    QList<QByteArray> strings;
                    const QStringList parts = text.split(QLatin1Char('|'));
                    for (const QString &part : parts) {
                        strings.append(part.toLatin1());
                    }
                    records.append(strings);
                }
                mDns.setTxtRecords(name, records);
            }
        }
    }

    // Runs one job to its end in a local event loop and returns what it reported. The caller has
    // to check the count first, since the other members keep their defaults when no result came.
    Outcome run(const QString &address)
    {
        Outcome outcome;
        // The job deletes itself, so it is held by a QPointer, which turns null when the object is
        // destroyed and lets the end of this method tell whether that happened.
        QPointer<DMARCPolicyJob> job = new DMARCPolicyJob(this);
        job->setEmailAddress(address);
        // lookupFailed() is read inside the handler, while the job that emits the signal still
        // exists; after the wait it may already be deleted.
        connect(job.data(), &DMARCPolicyJob::result, this,
            [&outcome, job](const Result &value, const QString &emailAddress) {
                ++outcome.count;
                outcome.value = value;
                outcome.address = emailAddress;
                outcome.lookupFailed = job->lookupFailed();
            });
        if (!job->start()) {
            return outcome;
        }
        // Two look-ups that time out take a few seconds.
        if (!QTest::qWaitFor([&outcome] { return outcome.count > 0; }, 15000)) {
            return outcome;
        }
        // Delivers the pending deleteLater() requests now, for all objects, instead of waiting for
        // control to return to an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!job.isNull()) {
            // No caller expects -1, so a job that outlives its result fails the comparison of the
            // count even if the result itself was right.
            outcome.count = -1;
        }
        return outcome;
    }

private Q_SLOTS:
    // The resolver options are put into the environment before the first look-up, because the
    // resolver reads them when it is initialised.
    void initTestCase()
    {
        // One try of one second for the unanswered names.
        qputenv("RES_OPTIONS", "timeout:1 attempts:1");
        // The test of the record job uses another loopback address, so both responders can hold
        // their port at the same time when the tests run in parallel.
        if (!mDns.start(QHostAddress(QStringLiteral("127.0.0.62")))) {
            ZUVO_SKIP_MISSING(
                "no loopback address with a free port 53: the DNS responder cannot run");
        }
        DKIMDnsLookup::setNameserver(mDns.address());
        // A list of our own, so that the organisational domains do not depend on the machine.
        DMARCPublicSuffix::setListFileName(ZUVO_TEST_DATA("dmarc-public-suffixes.dat"));
    }

    // The list name is static state that outlives this object, so the choice made in
    // initTestCase() is undone here.
    void cleanupTestCase() { DMARCPublicSuffix::setListFileName(QString()); }

    // The queries column holds the complete list of names asked, in order. It therefore also pins
    // down when the job must not ask a second time. lookupFailed is true where an empty result
    // does not prove that there is no policy.
    void shouldFindPolicy_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<Zone>("zone");
        QTest::addColumn<Result>("expected");
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<bool>("lookupFailed");

        const QString com = QStringLiteral("_dmarc.example.com");
        const QString mailCom = QStringLiteral("_dmarc.mail.example.com");
        const QString sender = QStringLiteral("someone@example.com");
        const QString mailSender = QStringLiteral("someone@mail.example.com");
        const QString example = QStringLiteral("example.com");
        const QString mail = QStringLiteral("mail.example.com");
        const QString r = QStringLiteral("r");

        // Without an adkim tag the result carries "r", and without pct the percentage stays -1.
        QTest::newRow("record at the domain")
            << sender << Zone { { com, QStringLiteral("v=DMARC1; p=reject") } }
            << result(r, QStringLiteral("reject"), example, example) << QStringList { com }
            << false;
        // "p=none" is a policy that was found, not an absent one, and pct=0 must arrive as 0
        // rather than as the -1 for a missing value.
        QTest::newRow("policy none counts")
            << sender << Zone { { com, QStringLiteral("v=DMARC1; p=none; adkim=s; pct=0") } }
            << result(QStringLiteral("s"), QStringLiteral("none"), example, example, 0)
            << QStringList { com } << false;
        // The record sits at the sender's own domain, so p=quarantine applies and sp=reject is
        // passed over, although that domain is a sub-domain of example.com. Having found it, the
        // job does not ask example.com.
        QTest::newRow("sub-domain policy is not used at the domain itself")
            << mailSender
            << Zone { { mailCom, QStringLiteral("v=DMARC1; p=quarantine; sp=reject; pct=100") } }
            << result(r, QStringLiteral("quarantine"), mail, mail, 100) << QStringList { mailCom }
            << false;
        // The strings are joined without anything in between. With the first string alone, the
        // policy would be empty.
        QTest::newRow("record of two strings")
            << sender << Zone { { com, QStringLiteral("v=DMARC1; p=|quarantine; pct=50") } }
            << result(r, QStringLiteral("quarantine"), example, example, 50) << QStringList { com }
            << false;
        QTest::newRow("DMARC record beside another TXT record")
            << sender
            << Zone { { com, QStringLiteral("site-verification=abc\nv=DMARC1; p=reject") } }
            << result(r, QStringLiteral("reject"), example, example) << QStringList { com }
            << false;
        // The job must not pick the first or the stricter of the two. lookupFailed stays false
        // because the server did answer.
        QTest::newRow("two DMARC records: none applies")
            << sender << Zone { { com, QStringLiteral("v=DMARC1; p=none\nv=DMARC1; p=reject") } }
            << Result() << QStringList { com } << false;
        // The zone has no entry for mail.example.com, so the second look-up supplies the record.
        // There sp=reject takes precedence over p=none; the result names the sender's domain as
        // domain and example.com as source.
        QTest::newRow("organisational domain with sub-domain policy")
            << mailSender << Zone { { com, QStringLiteral("v=DMARC1; p=none; sp=reject") } }
            << result(r, QStringLiteral("reject"), mail, example) << QStringList { mailCom, com }
            << false;
        // The job goes straight from x.y.mail.example.com to example.com without asking the levels
        // in between. As the record has no sp tag, its p value applies to the sub-domain too.
        QTest::newRow("organisational domain without sub-domain policy")
            << QStringLiteral("a@x.y.mail.example.com")
            << Zone { { com, QStringLiteral("v=DMARC1; p=quarantine; pct=10") } }
            << result(r, QStringLiteral("quarantine"), QStringLiteral("x.y.mail.example.com"),
                   example, 10)
            << QStringList { QStringLiteral("_dmarc.x.y.mail.example.com"), com } << false;
        // An invalid pct= is ignored; the record applies.
        QTest::newRow("invalid percentage ignored")
            << mailSender
            << Zone { { mailCom, QStringLiteral("v=DMARC1; p=reject; pct=150") },
                   { com, QStringLiteral("v=DMARC1; p=none") } }
            << result(r, QStringLiteral("reject"), mail, mail) << QStringList { mailCom } << false;
        // A value that is not a number is treated like one out of range: the percentage stays -1
        // and the policy still applies.
        QTest::newRow("percentage no number ignored")
            << sender << Zone { { com, QStringLiteral("v=DMARC1; p=quarantine; pct=all") } }
            << result(r, QStringLiteral("quarantine"), example, example) << QStringList { com }
            << false;
        // Two records at the sender's domain: no DMARC, and the organisational domain's record
        // does not stand in.
        QTest::newRow("two DMARC records at a subdomain: none applies")
            << mailSender
            << Zone { { mailCom, QStringLiteral("v=DMARC1; p=none\nv=DMARC1; p=reject") },
                   { com, QStringLiteral("v=DMARC1; p=reject") } }
            << Result() << QStringList { mailCom } << false;
        // The second record counts in spite of the blanks in "v = DMARC1 ;", so there are two and
        // neither applies. A check for the literal text "v=DMARC1" would see just one and return
        // "none".
        QTest::newRow("two DMARC records at the organisational domain")
            << mailSender
            << Zone { { com, QStringLiteral("v=DMARC1; p=none\nv = DMARC1 ; p=reject") } }
            << Result() << QStringList { mailCom, com } << false;
        // A record that does not start with v=DMARC1 is no DMARC record.
        QTest::newRow("version not the first tag")
            << mailSender
            << Zone { { mailCom, QStringLiteral("p=reject; v=DMARC1") },
                   { com, QStringLiteral("v=DMARC1; p=none") } }
            << result(r, QStringLiteral("none"), mail, example) << QStringList { mailCom, com }
            << false;
        // The version has to match as a whole value; a mere prefix test would accept DMARC10.
        QTest::newRow("DMARC1 only as the start of a word")
            << sender << Zone { { com, QStringLiteral("v=DMARC10; p=reject") } } << Result()
            << QStringList { com } << false;
        QTest::newRow("blanks around the version's =")
            << sender << Zone { { com, QStringLiteral(" v = DMARC1;p=reject") } }
            << result(r, QStringLiteral("reject"), example, example) << QStringList { com }
            << false;
        // If the text with "note" in front counted as a DMARC record, there would be two of them
        // and the valid one would be dropped.
        QTest::newRow("one DMARC record, one that only mentions it")
            << sender << Zone { { com, QStringLiteral("note v=DMARC1\nv=DMARC1; p=quarantine") } }
            << result(r, QStringLiteral("quarantine"), example, example) << QStringList { com }
            << false;
        // The p tag is required: sp cannot take its place, and the result stays empty.
        QTest::newRow("sub-domain policy without policy is unusable")
            << sender << Zone { { com, QStringLiteral("v=DMARC1; sp=reject") } } << Result()
            << QStringList { com } << false;
        // The record at mail.example.com is not a DMARC record, so the job goes on to example.com
        // as if nothing were there. Both servers' answers arrived, hence no failure.
        QTest::newRow("other version is unusable")
            << mailSender
            << Zone { { mailCom, QStringLiteral("v=DMARC2; p=reject") },
                   { com, QStringLiteral("v=DMARC2; p=reject") } }
            << Result() << QStringList { mailCom, com } << false;
        // Taking the last two labels would ask "_dmarc.co.uk". With co.uk as a suffix, the
        // organisational domain has three labels.
        QTest::newRow("second-level suffix")
            << QStringLiteral("someone@a.b.example.co.uk")
            << Zone { { QStringLiteral("_dmarc.example.co.uk"),
                   QStringLiteral("v=DMARC1; p=reject") } }
            << result(r, QStringLiteral("reject"), QStringLiteral("a.b.example.co.uk"),
                   QStringLiteral("example.co.uk"))
            << QStringList { QStringLiteral("_dmarc.a.b.example.co.uk"),
                   QStringLiteral("_dmarc.example.co.uk") }
            << false;
        // A guess from the labels would ask "_dmarc.kawasaki.jp".
        QTest::newRow("organisational domain from the list")
            << QStringLiteral("someone@www.city.kawasaki.jp")
            << Zone { { QStringLiteral("_dmarc.city.kawasaki.jp"),
                   QStringLiteral("v=DMARC1; p=quarantine") } }
            << result(r, QStringLiteral("quarantine"), QStringLiteral("www.city.kawasaki.jp"),
                   QStringLiteral("city.kawasaki.jp"))
            << QStringList { QStringLiteral("_dmarc.www.city.kawasaki.jp"),
                   QStringLiteral("_dmarc.city.kawasaki.jp") }
            << false;
        // example.com is its own organisational domain, so a second look-up would only repeat the
        // first. A name that does not exist is a clear answer and no failure.
        QTest::newRow("two labels without record: asked once")
            << sender << Zone {} << Result() << QStringList { com } << false;
        // The organisational domain comes back in lower case and so differs from "Example.COM" as
        // text, which leads to a second look-up. The responder lists both queries in lower case.
        QTest::newRow("capitals are asked again in lower case")
            << QStringLiteral("someone@Example.COM") << Zone {} << Result()
            << QStringList { com, com } << false;
        // The whole text is taken as the domain when there is no at sign.
        QTest::newRow("address without at sign")
            << QStringLiteral("example.com")
            << Zone { { com, QStringLiteral("v=DMARC1; p=reject") } }
            << result(r, QStringLiteral("reject"), example, example) << QStringList { com }
            << false;

        // Failures that say nothing about a record.
        QTest::newRow("server failure") << sender << Zone { { com, QStringLiteral("SERVFAIL") } }
                                        << Result() << QStringList { com } << true;
        QTest::newRow("refused") << sender << Zone { { com, QStringLiteral("REFUSED") } }
                                 << Result() << QStringList { com } << true;
        // With the resolver options set in initTestCase(), this row waits about a second rather
        // than the resolver's longer default.
        QTest::newRow("time-out") << sender << Zone { { com, QStringLiteral("TIMEOUT") } }
                                  << Result() << QStringList { com } << true;
        // The server does answer here, but the look-up reports the same error as for silence, so
        // the job cannot conclude that there is no record.
        QTest::newRow("answer without TXT record reads like a time-out")
            << sender << Zone { { com, QStringLiteral("NODATA") } } << Result()
            << QStringList { com } << true;
        // The failure of the first look-up must not be forgotten when the second finds nothing:
        // the sender's domain may still have a record that could not be read.
        QTest::newRow("server failure at the domain, none at the organisational domain")
            << mailSender << Zone { { mailCom, QStringLiteral("SERVFAIL") } } << Result()
            << QStringList { mailCom, com } << true;
        QTest::newRow("none at the domain, time-out at the organisational domain")
            << mailSender << Zone { { com, QStringLiteral("TIMEOUT") } } << Result()
            << QStringList { mailCom, com } << true;
        // A record found at the organisational domain settles the matter, so the earlier failure
        // is no longer reported.
        QTest::newRow("server failure at the domain, record at the organisational domain")
            << mailSender
            << Zone { { mailCom, QStringLiteral("SERVFAIL") },
                   { com, QStringLiteral("v=DMARC1; p=reject") } }
            << result(r, QStringLiteral("reject"), mail, example) << QStringList { mailCom, com }
            << false;
    }

    // The zone has to be in place before the job starts, and the queries are compared only after
    // it has finished.
    void shouldFindPolicy()
    {
        QFETCH(QString, address);
        QFETCH(Zone, zone);
        QFETCH(Result, expected);
        QFETCH(QStringList, queries);
        QFETCH(bool, lookupFailed);
        serve(zone);

        const Outcome outcome = run(address);
        // Checked before the values, because a count of 0 or -1 explains a mismatch better than an
        // empty policy would.
        QCOMPARE(outcome.count, 1);
        QCOMPARE(outcome.value, expected);
        QCOMPARE(outcome.address, address);
        QCOMPARE(mDns.queries(), queries);
        QCOMPARE(outcome.lookupFailed, lookupFailed);
    }

    // The policy is complete only when both strings are joined, and the job warns about the split
    // as well.
    void shouldWarnAboutSeveralStrings()
    {
        serve({ { QStringLiteral("_dmarc.example.org"), QStringLiteral("v=DMARC1; |p=reject") } });
        // Has to be registered before the job runs. QTest also fails the test if the message never
        // comes, so the pattern must follow the wording of the warning.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("DMARCPolicyJob Key result has more that 1 element")));
        const Outcome outcome = run(QStringLiteral("a@example.org"));
        QCOMPARE(outcome.count, 1);
        QCOMPARE(outcome.value.policy, QStringLiteral("reject"));
    }

    // canStart() and start() disagree in the second row: the address is not empty, so canStart()
    // is true, but no domain can be taken from it and start() refuses.
    void shouldNotStartWithoutDomain_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("canStart");
        QTest::newRow("no address") << QString() << false;
        QTest::newRow("nothing after the at sign") << QStringLiteral("someone@") << true;
    }

    void shouldNotStartWithoutDomain()
    {
        QFETCH(QString, address);
        QFETCH(bool, canStart);
        serve({});
        // The job has no parent here, so it can only disappear by deleting itself after the
        // refused start.
        QPointer<DMARCPolicyJob> job = new DMARCPolicyJob;
        job->setEmailAddress(address);
        QSignalSpy spy(job.data(), &DMARCPolicyJob::result);
        QCOMPARE(job->canStart(), canStart);
        QVERIFY(!job->start());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(job.isNull());
        // A refused start is reported by the return value alone; a caller waiting for the signal
        // would wait in vain.
        QCOMPARE(spy.count(), 0);
        QVERIFY(mDns.queries().isEmpty());
    }

    // The other tests rely on this comparison: if it skipped a member, wrong values there would
    // pass unnoticed.
    void shouldCompareResults()
    {
        const Result a = result(QStringLiteral("r"), QStringLiteral("none"),
            QStringLiteral("example.com"), QStringLiteral("example.com"), 5);
        QCOMPARE(a, a);
        QVERIFY(!(Result() == a));
        Result b = a;
        b.percentage = 6;
        QVERIFY(!(a == b));
        // Starts again from an equal copy so that the source is the one difference. It differs
        // only in a capital letter, so the comparison is case-sensitive.
        b = a;
        b.source = QStringLiteral("Example.com");
        QVERIFY(!(a == b));
        // The default that the result() helper counts on.
        QCOMPARE(Result().percentage, -1);
    }

    // A queued connection copies the arguments into an event and delivers them later, which
    // requires Result to be a type the meta-object system can copy.
    void shouldTravelThroughQueuedSignals()
    {
        serve({ { QStringLiteral("_dmarc.example.com"), QStringLiteral("v=DMARC1; p=reject") } });
        auto job = new DMARCPolicyJob(this);
        job->setEmailAddress(QStringLiteral("a@example.com"));
        Result received;
        // The handler uses nothing but the value it is given, since the job may be gone by the
        // time the event is delivered.
        connect(
            job, &DMARCPolicyJob::result, this,
            [&received](const Result &value) { received = value; }, Qt::QueuedConnection);
        QVERIFY(job->start());
        QTRY_COMPARE_WITH_TIMEOUT(received.policy, QStringLiteral("reject"), 5000);
    }
};

ZUVO_TEST_CORE_MAIN(DMARCPolicyJobTest)

#include "tst_dmarcpolicyjob.moc"
