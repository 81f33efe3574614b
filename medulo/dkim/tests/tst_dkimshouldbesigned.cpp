// Whether an unsigned message should have been signed: by the DMARC record of the sender's domain
// (served by a DNS responder on a loopback address) or by the user's rules.
#include "dkimtestutil.h"
#include "dnsresponder.h"

#include "medulo/dkim/dkimcheckpolicy.h"
#include "medulo/dkim/dkimcheckpolicyjob.h"
#include "medulo/dkim/dkimdnslookup_p.h"
#include "medulo/dkim/dkimmanagerrules.h"
#include "medulo/dkim/dkimnodmarcaddresslist_p.h"
#include "medulo/dkim/dkimrule.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Medulo;
using namespace DKIMTest;
using Status = DKIMCheckSignatureJob::DKIMStatus;
using Result = DKIMCheckSignatureJob::CheckSignatureResult;
using RuleType = DKIMRule::RuleType;

// Runs the policy job on hand-made results and checks the status and signer it hands back. A test
// first prepares the sources it needs, TXT records in the loopback DNS responder or rules in the
// rule manager, then builds a policy that switches DMARC and rules on or off. judge() runs one job
// from start to deletion and returns what was seen. The queries recorded by the responder show
// whether a lookup took place. The responder and the rule manager are shared between tests, so
// init() does its clearing before each of them.
Q_DECLARE_METATYPE(QList<Medulo::DKIMRule>)

namespace
{
// The trailing underscore is needed because unsigned is a C++ keyword. Fields other than status
// and sender keep their defaults, so comparing a whole result with its input shows whether the job
// changed anything.
Result unsigned_(const QString &from)
{
    Result result;
    result.status = Status::EmailNotSigned;
    result.fromEmail = from;
    return result;
}

// The check as a whole is switched on in every policy built here; only the two sources vary.
// policy(false, false) thus gives a job that runs but has nothing to ask.
DKIMCheckPolicy policy(bool dmarc, bool rules)
{
    DKIMCheckPolicy p;
    p.setCheckIfEmailShouldBeSigned(true);
    p.setUseDMarc(dmarc);
    p.setUseDefaultRules(rules);
    return p;
}

// The domain is example.org in every rule, even in one for a sender at example.net. Rules in these
// tests differ only by sender, type, signing domains and the enabled flag.
DKIMRule rule(
    const QString &from, RuleType type, const QList<QString> &sdids = {}, bool enabled = true)
{
    DKIMRule r;
    r.setFrom(from);
    r.setDomain(QStringLiteral("example.org"));
    r.setRuleType(type);
    r.setSignedDomainIdentifier(sdids);
    r.setEnabled(enabled);
    return r;
}

// The defaults describe a job that refused to start. Results are counted, not just flagged, so
// that a job reporting twice fails the comparison with 1.
struct Outcome
{
    bool started = false;
    int results = 0;
    Result result;
    bool deleted = false;
};

Outcome judge(const Result &result, const DKIMCheckPolicy &policy, const QString &address)
{
    Outcome outcome;
    // The job has no parent and is not deleted here: it has to delete itself. The QPointer turns
    // null when that happens, which is how the deletion is noticed below.
    QPointer<DKIMCheckPolicyJob> job = new DKIMCheckPolicyJob;
    // Connected before start(), so that a result emitted from within start() is counted too.
    QObject::connect(job, &DKIMCheckPolicyJob::result, [&outcome](const Result &judged) {
        ++outcome.results;
        outcome.result = judged;
    });
    job->setCheckResult(result);
    job->setPolicy(policy);
    job->setEmailAddress(address);
    outcome.started = job->start();
    // A job that refused to start gives no result, and waiting for one would cost the full 20
    // seconds. The return value is dropped because a timeout shows up as results == 0 in the
    // caller's comparison.
    if (outcome.started) {
        (void)QTest::qWaitFor([&outcome] { return outcome.results > 0; }, 20000);
    }
    // Waiting runs the event loop, which a deletion posted with deleteLater() needs. It is done
    // for refused jobs as well, since they must not be left behind either.
    outcome.deleted = QTest::qWaitFor([&job] { return job.isNull(); }, 5000);
    return outcome;
}
}

// QTest runs the private slots as tests, except for initTestCase(), init() and the slots ending in
// _data, which fill the table for the slot of the same name.
class DKIMShouldBeSignedTest : public QObject
{
    Q_OBJECT
private:
    DnsResponder mDns;

private Q_SLOTS:
    // Runs once, before the first test. The nameserver is set through a static call and so holds
    // for the lookups of all jobs that follow; it is set after the responder has started, when its
    // address is known.
    void initTestCase()
    {
        if (!mDns.start(QHostAddress(QStringLiteral("127.0.0.70")))) {
            ZUVO_SKIP_MISSING(
                "no loopback address with a free port 53: the DNS responder cannot run");
        }
        DKIMDnsLookup::setNameserver(mDns.address());
    }

    // QTest calls this before every test function and again before every row of a table, so the
    // queries seen in a row are those of that row alone.
    void init()
    {
        mDns.clear();
        mDns.clearQueries();
        removeSettings();
    }

    // With both sources off the job still starts and reports exactly once. The result equals the
    // input in full, and no DNS query is sent.
    void shouldReturnUnchangedWithoutSources()
    {
        DKIMManagerRules::self()->addRule(rule(QStringLiteral("*"), RuleType::MustBeSigned));
        const Result input = unsigned_(QStringLiteral("alice@example.org"));
        const Outcome outcome = judge(input, policy(false, false), input.fromEmail);
        QVERIFY(outcome.started);
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.result, input);
        QVERIFY(outcome.deleted);
        QVERIFY(mDns.queries().isEmpty());
    }

    void shouldNotStartWithoutAddress()
    {
        // The message has to be announced before the job runs. QTest also fails the test if the
        // warning does not appear, so this line checks the text as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, "Impossible to start DKIMCheckPolicyJob \"\"");
        const Outcome outcome = judge(unsigned_(QString()), policy(true, true), QString());
        QVERIFY(!outcome.started);
        QCOMPARE(outcome.results, 0);
        QVERIFY(outcome.deleted);
    }

    void shouldFollowDmarc_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("recordName");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<Status>("inputStatus");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("signedBy");
        QTest::newRow("policy none still demands a signature")
            << QStringLiteral("alice@example.org") << QStringLiteral("_dmarc.example.org")
            << QByteArray("v=DMARC1; p=none") << Status::EmailNotSigned << Status::NeedToBeSigned
            << QStringLiteral("example.org");
        // pct=0 asks receivers to apply the policy to none of the mail. The expected status is the
        // same as without the tag: the record is taken as a demand for a signature whatever its
        // percentage.
        QTest::newRow("percentage is not applied")
            << QStringLiteral("alice@example.org") << QStringLiteral("_dmarc.example.org")
            << QByteArray("v=DMARC1; p=reject; pct=0") << Status::EmailNotSigned
            << Status::NeedToBeSigned << QStringLiteral("example.org");
        // No record is served for news.shop.example.co.uk, so the answer can only come from the
        // organisational domain. As co.uk counts as a suffix, that is example.co.uk, and signedBy
        // names it instead of the sender's full domain.
        QTest::newRow("organisational domain answers")
            << QStringLiteral("bob@news.shop.example.co.uk")
            << QStringLiteral("_dmarc.example.co.uk") << QByteArray("v=DMARC1; p=quarantine")
            << Status::EmailNotSigned << Status::NeedToBeSigned << QStringLiteral("example.co.uk");
        // The lookup is still expected here, since the test demands the query for every row. Only
        // the outcome differs: Invalid stays and no signer is filled in.
        QTest::newRow("status other than not signed stays")
            << QStringLiteral("alice@example.org") << QStringLiteral("_dmarc.example.org")
            << QByteArray("v=DMARC1; p=reject") << Status::Invalid << Status::Invalid << QString();
    }

    void shouldFollowDmarc()
    {
        QFETCH(QString, address);
        QFETCH(QString, recordName);
        QFETCH(QByteArray, record);
        QFETCH(Status, inputStatus);
        QFETCH(Status, status);
        QFETCH(QString, signedBy);
        mDns.setTxtRecord(recordName, record);
        Result input = unsigned_(address);
        input.status = inputStatus;
        const Outcome outcome = judge(input, policy(true, false), address);
        QVERIFY(outcome.started);
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.result.status, status);
        QCOMPARE(outcome.result.signedBy, signedBy);
        QCOMPARE(outcome.result.fromEmail, address);
        QVERIFY(outcome.deleted);
        // Checked with contains() because other names may be asked before the one that answers, as
        // for the organisational domain.
        QVERIFY(mDns.queries().contains(recordName));
        // A record was found in every row, so no sender may end up on the list of those without
        // DMARC.
        QVERIFY(noDmarcAddressList().isEmpty());
    }

    void shouldRememberSendersWithoutDmarc()
    {
        // Even a rule demanding a signature is not consulted once DMARC is asked.
        DKIMManagerRules::self()->addRule(
            rule(QStringLiteral("carol@example.net"), RuleType::MustBeSigned));
        const QString address = QStringLiteral("carol@example.net");
        const Result input = unsigned_(address);
        // No record is set for example.net. The name is already an organisational domain, so a
        // single query settles the matter, after which the sender's address is remembered.
        Outcome outcome = judge(input, policy(true, true), address);
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.result, input);
        QCOMPARE(mDns.queries(), QStringList { QStringLiteral("_dmarc.example.net") });
        QCOMPARE(noDmarcAddressList(), QStringList { address });

        // Emptied so that the empty list checked below proves that the second run took its answer
        // from the remembered address and asked no server.
        mDns.clearQueries();
        outcome = judge(input, policy(true, true), address);
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.result, input);
        QVERIFY(mDns.queries().isEmpty());

        // The list outlives the run; another spelling of the address is another sender.
        ZuvoTest::resetSingletons();
        QCOMPARE(noDmarcAddressList(), QStringList { address });
        // The capital C makes this an unknown sender: the query goes out again and the list grows
        // from one entry to two.
        outcome = judge(unsigned_(QStringLiteral("Carol@example.net")), policy(true, false),
            QStringLiteral("Carol@example.net"));
        QCOMPARE(outcome.results, 1);
        QCOMPARE(mDns.queries(), QStringList { QStringLiteral("_dmarc.example.net") });
        QCOMPARE(noDmarcAddressList().size(), 2);
    }

    void shouldNotRememberFailedLookups()
    {
        // A server failure says nothing about whether a record exists. If the sender were
        // remembered now, later mail from it would be judged without asking DNS again.
        mDns.setResponseCode(QStringLiteral("_dmarc.example.net"), DnsResponder::ServerFailure);
        const QString address = QStringLiteral("dave@example.net");
        const Outcome outcome = judge(unsigned_(address), policy(true, false), address);
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.result.status, Status::EmailNotSigned);
        QVERIFY(!noDmarcAddressList().contains(address));
    }

    void shouldApplyRules_data()
    {
        QTest::addColumn<QList<DKIMRule>>("rules");
        QTest::addColumn<QString>("address");
        QTest::addColumn<Status>("status");
        const QString alice = QStringLiteral("alice@example.org");
        QTest::newRow("no rules") << QList<DKIMRule>() << alice << Status::EmailNotSigned;
        // The rule names the sender itself, so its signing domain mailer.example need not match
        // the sender's domain example.org.
        QTest::newRow("must be signed, sender's own rule") << QList<DKIMRule> {
            rule(alice, RuleType::MustBeSigned, { QStringLiteral("mailer.example") })
        } << alice << Status::NeedToBeSigned;
        QTest::newRow("own rule without signing domains")
            << QList<DKIMRule> { rule(alice, RuleType::MustBeSigned) } << alice
            << Status::NeedToBeSigned;
        QTest::newRow("disabled") << QList<DKIMRule> { rule(alice, RuleType::MustBeSigned, {},
            false) } << alice << Status::EmailNotSigned;
        QTest::newRow("another sender")
            << QList<DKIMRule> { rule(QStringLiteral("bob@example.org"), RuleType::MustBeSigned) }
            << alice << Status::EmailNotSigned;
        QTest::newRow("sender compared exactly")
            << QList<DKIMRule> { rule(QStringLiteral("Alice@example.org"), RuleType::MustBeSigned) }
            << alice << Status::EmailNotSigned;
        QTest::newRow("can be signed") << QList<DKIMRule> { rule(alice, RuleType::CanBeSigned) }
                                       << alice << Status::EmailNotSigned;
        QTest::newRow("ignore unsigned")
            << QList<DKIMRule> { rule(alice, RuleType::IgnoreEmailNotSigned) } << alice
            << Status::EmailNotSigned;
        // For the sender "*" the listed signing domains decide. other.example does not fit, but
        // Example.org matches the sender's domain example.org, here without regard to case.
        QTest::newRow("any sender of a listed domain")
            << QList<DKIMRule> { rule(QStringLiteral("*"), RuleType::MustBeSigned,
                   { QStringLiteral("other.example"), QStringLiteral("Example.org") }) }
            << alice << Status::NeedToBeSigned;
        QTest::newRow("any sender, domain not listed") << QList<DKIMRule> {
            rule(QStringLiteral("*"), RuleType::MustBeSigned, { QStringLiteral("other.example") })
        } << alice << Status::EmailNotSigned;
        // An empty list matches no domain for "*", whereas the sender's own rule above works
        // without any listed domain.
        QTest::newRow("any sender, nothing listed")
            << QList<DKIMRule> { rule(QStringLiteral("*"), RuleType::MustBeSigned) } << alice
            << Status::EmailNotSigned;
        // Both rules fit the sender. The first sets NeedToBeSigned, and the ignoring rule after it
        // leaves that status alone.
        QTest::newRow("a later rule does not undo") << QList<DKIMRule> {
            rule(alice, RuleType::MustBeSigned), rule(alice, RuleType::IgnoreEmailNotSigned)
        } << alice << Status::NeedToBeSigned;
    }

    void shouldApplyRules()
    {
        QFETCH(QList<DKIMRule>, rules);
        QFETCH(QString, address);
        QFETCH(Status, status);
        DKIMManagerRules::self()->saveRules(rules);
        const Result input = unsigned_(address);
        const Outcome outcome = judge(input, policy(false, true), address);
        QVERIFY(outcome.started);
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.result.status, status);
        // Stays empty even where the matching rule lists a signing domain; in these tests only a
        // DMARC record leads to a signer being named.
        QCOMPARE(outcome.result.signedBy, QString());
        QVERIFY(outcome.deleted);
        QVERIFY(mDns.queries().isEmpty());
    }

    void shouldOnlyLogRuleOfUnknownType()
    {
        DKIMManagerRules::self()->saveRules(
            { rule(QStringLiteral("alice@example.org"), RuleType::Unknown) });
        // Only the start of the warning is matched, so the text after it may vary. The test fails
        // if no such warning is logged.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^Invalid rule found ")));
        const Result input = unsigned_(QStringLiteral("alice@example.org"));
        const Outcome outcome = judge(input, policy(false, true), input.fromEmail);
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.result, input);
    }
};

ZUVO_TEST_CORE_MAIN(DKIMShouldBeSignedTest)

#include "tst_dkimshouldbesigned.moc"
