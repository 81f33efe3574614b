// The full DKIM check of stored items and bare messages: Authentication-Results, the signature
// (keys served by a DNS responder on a loopback address), key storage, the should-be-signed
// judgement, the result stored on the item and the generated rule, in that order.
#include "dkimtestutil.h"
#include "dnsresponder.h"

#include "medulo/dkim/dkimcheckfulljob.h"
#include "medulo/dkim/dkimcheckpolicy.h"
#include "medulo/dkim/dkimcrypto_p.h"
#include "medulo/dkim/dkimdnslookup_p.h"
#include "medulo/dkim/dkimmanager.h"
#include "medulo/dkim/dkimmanagerauthenticationserver.h"
#include "medulo/dkim/dkimmanagerkey.h"
#include "medulo/dkim/dkimmanagerrules.h"
#include "medulo/dkim/dkimresultattribute.h"
#include "medulo/dkim/dkimrule.h"
#include "olvenda/testing/store.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"
#include "zuvomime/message.h"

#include <QPointer>
#include <QTest>

using namespace Medulo;
using namespace DKIMTest;
using Status = DKIMCheckSignatureJob::DKIMStatus;
using Error = DKIMCheckSignatureJob::DKIMError;
using Warning = DKIMCheckSignatureJob::DKIMWarning;
using Method = DKIMCheckSignatureJob::AuthenticationMethod;
using Result = DKIMCheckSignatureJob::CheckSignatureResult;
using MessagePtr = std::shared_ptr<ZuvoMime::Message>;

namespace
{
// The record name is the selector s2048, the label _domainkey and the domain example.org, the same
// selector and domain that the key store is asked for below. init() publishes the record under
// this name, and the key storage test looks for it among the recorded queries to tell whether DNS
// was asked.
const QString keyName = QStringLiteral("s2048._domainkey.example.org");
// Stands for a key stored earlier that differs from the published one. It is put into the key
// store and compared there, but the responder does not serve it, so a valid signature cannot have
// come from it.
const QString otherKey
    = QStringLiteral("v=DKIM1; k=rsa; p=MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA");

// Returned as raw bytes rather than as a parsed message, because tests put header fields in front
// of it or replace a word in the body before it is parsed.
QByteArray signedMail()
{
    return readData(QStringLiteral("signed-relaxed-relaxed.eml"));
}

QByteArray unsignedMail()
{
    return readData(QStringLiteral("plain.eml"));
}

// Each call creates its own collection, so a test that stores a second item passes another folder
// name.
Olvenda::Item storedItem(const QByteArray &data, const QString &folder = QStringLiteral("inbox"))
{
    Olvenda::Item item(QString::fromLatin1(ZuvoMime::Message::mimeType()));
    item.setPayload(messageFrom(data));
    const Olvenda::Collection inbox = Olvenda::Testing::Store::createCollection(folder);
    const Olvenda::Item stored = Olvenda::Testing::Store::createItem(item, inbox);
    // As the viewer gets it: fetched with its payload.
    return Olvenda::Testing::Store::item(stored.id());
}

// The result attribute as the store holds it now; null when there is none.
std::optional<QByteArray> storedAttribute(Olvenda::Item::Id id)
{
    // The item is fetched anew on every call, so that polling with qWaitFor sees an attribute
    // written since the last look.
    const Olvenda::Item item = Olvenda::Testing::Store::item(id);
    const Olvenda::Attribute *attribute = item.attribute(QByteArrayLiteral("DKIMResultAttribute"));
    if (!attribute) {
        return std::nullopt;
    }
    return attribute->serialized();
}

// Builds the expected bytes with the attribute class itself. A comparison with them checks the
// three values, but would not notice a change of the serialized format.
QByteArray attributeBytes(Status status, Warning warning, Error error)
{
    DKIMResultAttribute attribute;
    attribute.setStatus(int(status));
    attribute.setWarning(int(warning));
    attribute.setError(int(error));
    return attribute.serialized();
}

// What one check reported, together with a snapshot of the side effects already visible when the
// report came. The order of effects can be tested only through that snapshot, since a look after
// run() may also see later ones.
struct Run
{
    int results = 0;
    Result result;
    // Negative, so that a run without a report cannot pass for one on a stored item; run() treats
    // ids from 0 up as stored.
    Olvenda::Item::Id id = -2;
    bool deleted = false;
    // What had already happened when the result came.
    QString keyAtResult;
    // No rule count can be -1, so a missing report is not mistaken for a report with no rules.
    int rulesAtResult = -1;
    bool attributeAtResult = false;
};

// Runs one job to its end: up to 20 seconds for the first result, then up to 5 seconds for the job
// to go away. Both waits run the event loop. A timeout does not fail here; it shows as results ==
// 0 or deleted == false, which the tests compare.
template <typename Start> Run run(const DKIMCheckPolicy &policy, Start start)
{
    Run outcome;
    // The job has no parent and is not deleted here, so it must delete itself. The QPointer turns
    // null when that happens, which is how the wait below sees it.
    QPointer<DKIMCheckFullJob> job = new DKIMCheckFullJob;
    job->setPolicy(policy);
    // Connected before start() is called, so that a result emitted straight from within the start
    // call is counted too.
    QObject::connect(
        job, &DKIMCheckFullJob::result, [&outcome](const Result &r, Olvenda::Item::Id id) {
            ++outcome.results;
            outcome.result = r;
            outcome.id = id;
            outcome.keyAtResult = DKIMManagerKey::self()->keyValue(
                QStringLiteral("s2048"), QStringLiteral("example.org"));
            outcome.rulesAtResult = int(DKIMManagerRules::self()->rules().size());
            // The id is tested first, so the store is not asked about a bare message or an invalid
            // item.
            outcome.attributeAtResult = id >= 0 && storedAttribute(id).has_value();
        });
    start(job.data());
    (void)QTest::qWaitFor([&outcome] { return outcome.results > 0; }, 20000);
    outcome.deleted = QTest::qWaitFor([&job] { return job.isNull(); }, 5000);
    // A second report would arrive now.
    QTest::qWait(0);
    return outcome;
}

Run checkItem(const DKIMCheckPolicy &policy, const Olvenda::Item &item)
{
    return run(policy, [&item](DKIMCheckFullJob *job) { job->checkItem(item); });
}

Run checkMessage(const DKIMCheckPolicy &policy, const MessagePtr &message)
{
    return run(policy, [&message](DKIMCheckFullJob *job) { job->checkMessage(message); });
}

// Selector and domain are those the tests read back with keyValue(). The time is fixed and serves
// for both dates, so the entry does not depend on the clock.
KeyInfo keyInfo(const QString &value)
{
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    return KeyInfo { value, QStringLiteral("s2048"), QStringLiteral("example.org"), when, when };
}
}

// Each test sets up a policy and the data around it, runs one job through checkItem() or
// checkMessage(), and compares the returned Run with the state of the key store, the rules and the
// item store. The managers and the responder are shared by all tests, so init() has to put them
// back.
class DKIMCheckFullJobTest : public QObject
{
    Q_OBJECT
private:
    DnsResponder mDns;
    // The published key record. It is both what DNS answers and the value expected in the key
    // store after saving.
    QString mRecord;

private Q_SLOTS:
    void initTestCase()
    {
        if (!mDns.start(QHostAddress(QStringLiteral("127.0.0.72")))) {
            ZUVO_SKIP_MISSING(
                "no loopback address with a free port 53: the DNS responder cannot run");
        }
        // From here on lookups go to the responder, so the results do not depend on real DNS.
        DKIMDnsLookup::setNameserver(mDns.address());
        // Trimmed because a line end from the file would become part of the record and of every
        // comparison with the stored key.
        mRecord = QString::fromLatin1(readData(QStringLiteral("rsa2048.txt")).trimmed());
        QVERIFY(!mRecord.isEmpty());
    }

    // Qt Test calls this before every data row as well as every plain test, so a key, rule or DNS
    // record from one row does not reach the next.
    void init()
    {
        mDns.clear();
        mDns.setTxtRecord(keyName, mRecord.toLatin1());
        // The tests judge by the recorded queries whether a check asked DNS, so the list must
        // start empty.
        mDns.clearQueries();
        // The list belongs to a shared manager; without this, servers trusted by one test would
        // still be trusted in the next.
        DKIMManagerAuthenticationServer::self()->setServerList({});
        removeSettings();
        Olvenda::Testing::Store::reset();
        // As in the application: the manager exists before any check, and with it the attribute.
        DKIMManager::self();
    }

    // Switches on key saving, result saving, rule generation and Authentication-Results together,
    // so that one run shows the order of all effects.
    void shouldRunEffectsInOrder()
    {
        DKIMCheckPolicy policy;
        // The modes, as the rows of shouldStoreKeysAsThePolicySays() show them: 0 stores nothing,
        // 1 saves a key if none is stored and otherwise uses the stored one, 2 compares the stored
        // key with the one from DNS.
        policy.setSaveKey(1);
        policy.setSaveDkimResult(true);
        policy.setAutogenerateRule(true);
        policy.setUseAuthenticationResults(true);
        DKIMManagerAuthenticationServer::self()->setServerList(
            { QStringLiteral("mx.example.net") });
        // The field goes in front of the signed message and the signature must still verify. Its
        // server name has to match the list above, or the field would not be reported.
        const QByteArray mail
            = "Authentication-Results: mx.example.net; dkim=pass header.d=example.org "
              "header.i=@example.org\n"
            + signedMail();
        const Olvenda::Item item = storedItem(mail);
        QVERIFY(item.isValid());

        const Run outcome = checkItem(policy, item);
        QCOMPARE(outcome.results, 1);
        QVERIFY(outcome.deleted);
        QCOMPARE(outcome.id, item.id());
        QCOMPARE(outcome.result.status, Status::Valid);
        QCOMPARE(outcome.result.error, Error::Any);
        QCOMPARE(outcome.result.signedBy, QStringLiteral("example.org"));
        QCOMPARE(outcome.result.fromEmail, QStringLiteral("alice@example.org"));
        QCOMPARE(outcome.result.authenticationResult.size(), 1);
        // Reached only when the list has one entry, since a failed QCOMPARE returns from the test;
        // constFirst() on an empty list would be invalid.
        const auto entry = outcome.result.authenticationResult.constFirst();
        QCOMPARE(entry.method, Method::Dkim);
        QCOMPARE(entry.status, Status::Valid);
        QCOMPARE(entry.sdid, QStringLiteral("example.org"));
        QCOMPARE(entry.auid, QStringLiteral("@example.org"));

        // The key was stored while the signature was checked, the rule made before the report;
        // the item is written afterwards, from the event loop.
        QCOMPARE(outcome.keyAtResult, mRecord);
        QCOMPARE(outcome.rulesAtResult, 1);
        QVERIFY(!outcome.attributeAtResult);
        QVERIFY(QTest::qWaitFor([&item] { return storedAttribute(item.id()).has_value(); }, 5000));
        QCOMPARE(
            *storedAttribute(item.id()), attributeBytes(Status::Valid, Warning::Any, Error::Any));
        // Both sides of the comparison above come from the same serialized(), so the fixed length
        // is what catches a change in the stored format.
        QCOMPARE(storedAttribute(item.id())->size(), 12);

        const DKIMRule rule = DKIMManagerRules::self()->rules().constFirst();
        QCOMPARE(rule.from(), QStringLiteral("alice@example.org"));
        QCOMPARE(rule.domain(), QStringLiteral("example.org"));
        QCOMPARE(rule.signedDomainIdentifier(), QList<QString> { QStringLiteral("example.org") });
        QCOMPARE(rule.ruleType(), DKIMRule::RuleType::MustBeSigned);

        // The stored message itself was not written back.
        QCOMPARE(Olvenda::Testing::Store::item(item.id()).payloadData(), item.payloadData());
    }

    void shouldReadAuthenticationResultsOfTrustedServers_data()
    {
        QTest::addColumn<QStringList>("servers");
        QTest::addColumn<bool>("use");
        QTest::addColumn<QStringList>("sdids");
        QTest::newRow("not asked") << QStringList() << false << QStringList();
        // No server named: the field the sender wrote on top is not trusted, nor any other.
        QTest::newRow("no list: no field") << QStringList() << true << QStringList();
        // The server is listed as MX.example.net while the field says mx.example.net: names match
        // without regard to case. The forged field above it must stay out of the result.
        QTest::newRow("trusted server only")
            << QStringList { QStringLiteral("MX.example.net") } << true
            << QStringList { QStringLiteral("example.org") };
    }

    void shouldReadAuthenticationResultsOfTrustedServers()
    {
        QFETCH(QStringList, servers);
        QFETCH(bool, use);
        QFETCH(QStringList, sdids);
        DKIMManagerAuthenticationServer::self()->setServerList(servers);
        DKIMCheckPolicy policy;
        policy.setUseAuthenticationResults(use);
        // The sender wrote the top field himself; the receiving server added the one below.
        const QByteArray mail
            = "Authentication-Results: forged.example; dkim=pass header.d=forged.example\n"
              "Authentication-Results: mx.example.net; dkim=pass header.d=example.org\n"
            + signedMail();
        const Run outcome = checkMessage(policy, messageFrom(mail));
        QCOMPARE(outcome.results, 1);
        // Holds in every row: which fields are trusted changes the reported list, not the verdict
        // on the signature itself.
        QCOMPARE(outcome.result.status, Status::Valid);
        QStringList reported;
        for (const auto &entry : std::as_const(outcome.result.authenticationResult)) {
            reported.append(entry.sdid);
        }
        QCOMPARE(reported, sdids);
    }

    // The rows can use mRecord because Qt Test runs initTestCase() before it calls a data
    // function. As an example, in "compare, changed, approved" otherKey is stored, DNS gives
    // mRecord, the callback is asked once and agrees, and mRecord is stored afterwards.
    void shouldStoreKeysAsThePolicySays_data()
    {
        QTest::addColumn<int>("saveKey");
        QTest::addColumn<QString>("storedBefore");
        QTest::addColumn<int>("approval"); // -1 none, 0 refuses, 1 approves
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<int>("approvalCalls");
        QTest::addColumn<bool>("asksDns");
        QTest::newRow("not saving") << 0 << QString() << 1 << QString() << 0 << true;
        QTest::newRow("save, none stored") << 1 << QString() << 1 << mRecord << 0 << true;
        // The one row that does without DNS: in mode 1 a stored key is used directly. Mode 2 asks
        // DNS even when the stored key turns out to be the same, as it needs something to compare
        // with.
        QTest::newRow("save, stored key used") << 1 << mRecord << 1 << mRecord << 0 << false;
        QTest::newRow("compare, none stored") << 2 << QString() << 0 << mRecord << 0 << true;
        QTest::newRow("compare, same stored") << 2 << mRecord << 0 << mRecord << 0 << true;
        QTest::newRow("compare, changed, refused") << 2 << otherKey << 0 << otherKey << 1 << true;
        QTest::newRow("compare, changed, approved") << 2 << otherKey << 1 << mRecord << 1 << true;
        // With no callback set a changed key counts as refused: the old one stays, and the mail is
        // still verified with the key from DNS.
        QTest::newRow("compare, changed, nobody asked")
            << 2 << otherKey << -1 << otherKey << 0 << true;
    }

    void shouldStoreKeysAsThePolicySays()
    {
        QFETCH(int, saveKey);
        QFETCH(QString, storedBefore);
        QFETCH(int, approval);
        QFETCH(QString, storedAfter);
        QFETCH(int, approvalCalls);
        QFETCH(bool, asksDns);
        if (!storedBefore.isEmpty()) {
            DKIMManagerKey::self()->addKey(keyInfo(storedBefore));
        }
        QList<QStringList> calls;
        DKIMCheckPolicy policy;
        policy.setSaveKey(saveKey);
        // -1 leaves the policy without a callback, which is a different case from a callback that
        // returns false.
        if (approval >= 0) {
            policy.setKeyChangeApproval([&calls, approval](const QString &key,
                                            const QString &domain, const QString &selector) {
                calls.append({ key, domain, selector });
                return approval == 1;
            });
        }
        const Run outcome = checkMessage(policy, messageFrom(signedMail()));
        QCOMPARE(outcome.results, 1);
        // The key that verifies is the one from DNS, whatever became of the stored one.
        QCOMPARE(outcome.result.status, Status::Valid);
        QCOMPARE(outcome.result.error, Error::Any);
        QCOMPARE(DKIMManagerKey::self()->keyValue(
                     QStringLiteral("s2048"), QStringLiteral("example.org")),
            storedAfter);
        QCOMPARE(calls.size(), approvalCalls);
        if (!calls.isEmpty()) {
            // The callback is offered the new key from DNS, not the stored one, and gets the
            // domain before the selector.
            QCOMPARE(calls.constFirst(),
                (QStringList { mRecord, QStringLiteral("example.org"), QStringLiteral("s2048") }));
        }
        QCOMPARE(mDns.queries().contains(keyName), asksDns);
        // An approved key replaces the old one for the same selector and domain; it is not added
        // beside it.
        QCOMPARE(DKIMManagerKey::self()->keys().size(), storedAfter.isEmpty() ? 0 : 1);
        // The store's file holds the same.
        ZuvoTest::resetSingletons();
        QCOMPARE(DKIMManagerKey::self()->keyValue(
                     QStringLiteral("s2048"), QStringLiteral("example.org")),
            storedAfter);
    }

    void shouldJudgeUnsignedMail_data()
    {
        QTest::addColumn<bool>("shouldBeSigned");
        QTest::addColumn<bool>("dmarcRecord");
        QTest::addColumn<bool>("rule");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("signedBy");
        QTest::addColumn<bool>("stored");
        // Both a DMARC record and a rule exist here, yet neither counts while the check for
        // missing signatures is switched off.
        QTest::newRow("not examined")
            << false << true << true << Status::EmailNotSigned << QString() << false;
        QTest::newRow("no record, no rule")
            << true << false << false << Status::EmailNotSigned << QString() << false;
        // The two sources differ in what they report: the DMARC record yields the domain as
        // signer, whereas the rule leaves signedBy empty.
        QTest::newRow("dmarc record") << true << true << false << Status::NeedToBeSigned
                                      << QStringLiteral("example.org") << true;
        QTest::newRow("rule") << true << false << true << Status::NeedToBeSigned << QString()
                              << true;
    }

    void shouldJudgeUnsignedMail()
    {
        QFETCH(bool, shouldBeSigned);
        QFETCH(bool, dmarcRecord);
        QFETCH(bool, rule);
        QFETCH(Status, status);
        QFETCH(QString, signedBy);
        QFETCH(bool, stored);
        if (dmarcRecord) {
            // init() clears the responder, so the record lasts for this row alone.
            mDns.setTxtRecord(QStringLiteral("_dmarc.example.org"), "v=DMARC1; p=reject");
        }
        if (rule) {
            DKIMRule r;
            r.setFrom(QStringLiteral("alice@example.org"));
            r.setDomain(QStringLiteral("example.org"));
            r.setRuleType(DKIMRule::RuleType::MustBeSigned);
            r.setSignedDomainIdentifier({ QStringLiteral("example.org") });
            DKIMManagerRules::self()->addRule(r);
        }
        DKIMCheckPolicy policy;
        policy.setSaveDkimResult(true);
        policy.setAutogenerateRule(true);
        policy.setCheckIfEmailShouldBeSigned(shouldBeSigned);
        // Each source is enabled exactly when its data was set up, so a row tests one source at a
        // time unless it sets both.
        policy.setUseDMarc(dmarcRecord);
        policy.setUseDefaultRules(rule);
        const Olvenda::Item item = storedItem(unsignedMail());
        const Run outcome = checkItem(policy, item);
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.id, item.id());
        QCOMPARE(outcome.result.status, status);
        QCOMPARE(outcome.result.signedBy, signedBy);
        QCOMPARE(outcome.result.fromEmail, QStringLiteral("alice@example.org"));
        // No rule is generated from mail that did not verify.
        QCOMPARE(DKIMManagerRules::self()->rules().size(), rule ? 1 : 0);
        if (stored) {
            QVERIFY(
                QTest::qWaitFor([&item] { return storedAttribute(item.id()).has_value(); }, 5000));
            QCOMPARE(*storedAttribute(item.id()), attributeBytes(status, Warning::Any, Error::Any));
        } else {
            // There is no event to wait for when nothing should be written. The write would come
            // from the event loop after the report, so the loop runs for a while before the look.
            QTest::qWait(50);
            QVERIFY(!storedAttribute(item.id()).has_value());
        }
    }

    void shouldStoreFailedCheckWithoutRule()
    {
        QByteArray mail = signedMail();
        // Both words have seven letters, so the body keeps its length and just its hash changes.
        // The signed header fields stay as they were, which is why the error is the body hash.
        mail.replace("Regards", "Regrets");
        DKIMCheckPolicy policy;
        policy.setSaveDkimResult(true);
        policy.setAutogenerateRule(true);
        const Olvenda::Item item = storedItem(mail);
        const Run outcome = checkItem(policy, item);
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.result.status, Status::Invalid);
        QCOMPARE(outcome.result.error, Error::CorruptedBodyHash);
        // Rule generation is on, but it needs a valid signature; the failed result itself is still
        // stored, as checked next.
        QVERIFY(DKIMManagerRules::self()->isEmpty());
        QVERIFY(QTest::qWaitFor([&item] { return storedAttribute(item.id()).has_value(); }, 5000));
        QCOMPARE(*storedAttribute(item.id()),
            attributeBytes(Status::Invalid, Warning::Any, Error::CorruptedBodyHash));
    }

    // Without libcrypto the check says nothing about the message; stored, it would stand in for
    // the check once the library is there.
    void shouldNotStoreACheckThatCouldNotRun()
    {
        DKIMCheckPolicy policy;
        policy.setSaveDkimResult(true);
        const Olvenda::Item unchecked = storedItem(signedMail());
        // Loads zlib in place of libcrypto: a library that can be opened but lacks the
        // cryptographic functions.
        DKIMCrypto::setLibraryForTesting("libz.so.1");
        const Run outcome = checkItem(policy, unchecked);
        // Restored before the comparisons, because a failing one returns from the test and would
        // leave the later tests without cryptography.
        DKIMCrypto::setLibraryForTesting(nullptr);
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.result.status, Status::Invalid);
        QCOMPARE(outcome.result.error, Error::CryptographyUnavailable);
        QVERIFY(!outcome.result.errorText.isEmpty());

        // Results are written in the order the checks end: once a later one is stored, an
        // earlier one would be too.
        const Olvenda::Item checked = storedItem(signedMail(), QStringLiteral("archive"));
        // This second check serves as a marker: its stored attribute shows that the writer has got
        // past the first one, so no fixed waiting time is needed.
        QCOMPARE(checkItem(policy, checked).result.status, Status::Valid);
        QVERIFY(QTest::qWaitFor(
            [&checked] { return storedAttribute(checked.id()).has_value(); }, 5000));
        QVERIFY(!storedAttribute(unchecked.id()).has_value());
    }

    void shouldReportBareMessageWithoutStoring()
    {
        DKIMCheckPolicy policy;
        policy.setSaveDkimResult(true);
        // Also an expectation: Qt Test fails the test if the message does not appear. It must be
        // announced before the check runs.
        QTest::ignoreMessage(QtWarningMsg, "Impossible to store dkim result");
        const Run outcome = checkMessage(policy, messageFrom(signedMail()));
        QCOMPARE(outcome.results, 1);
        QCOMPARE(outcome.id, Olvenda::Item().id());
        QCOMPARE(outcome.result.status, Status::Valid);
        QVERIFY(outcome.deleted);
    }

    void shouldReportWhatCannotBeChecked_data()
    {
        // 0 is a default item, 1 a stored item whose payload was removed, 2 a stored item holding
        // a null message pointer, and 3 a null message passed to checkMessage().
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("warning");
        QTest::newRow("invalid item") << 0 << QStringLiteral("Invalid item");
        QTest::newRow("item without payload") << 1 << QStringLiteral("Invalid message");
        QTest::newRow("item with null message") << 2 << QStringLiteral("Invalid message");
        QTest::newRow("null message") << 3 << QStringLiteral("Invalid message");
    }

    void shouldReportWhatCannotBeChecked()
    {
        QFETCH(int, kind);
        QFETCH(QString, warning);
        Olvenda::Item item;
        if (kind == 1 || kind == 2) {
            item = storedItem(signedMail());
            // Changes this local copy alone; the item in the store keeps its message, and its id
            // stays valid for the look at the attribute below.
            item.clearPayload();
            if (kind == 2) {
                item.setPayload(MessagePtr());
            }
        }
        DKIMCheckPolicy policy;
        policy.setSaveDkimResult(true);
        policy.setAutogenerateRule(true);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        const Run outcome
            = kind == 3 ? checkMessage(policy, MessagePtr()) : checkItem(policy, item);
        QCOMPARE(outcome.results, 1);
        // For kind 3 the item is still the default one, so the expected id is that of an invalid
        // item, as for any bare message.
        QCOMPARE(outcome.id, item.id());
        QCOMPARE(outcome.result.status, Status::Invalid);
        // No error code is set, which tells this case from a failed signature; the result still
        // counts as valid in the sense of isValid(), so a receiver can show it.
        QCOMPARE(outcome.result.error, Error::Any);
        QVERIFY(outcome.result.isValid());
        QVERIFY(outcome.deleted);
        // The check gives up before any lookup, so not even the key record was asked for.
        QVERIFY(mDns.queries().isEmpty());
        // Nothing is written onto an item that was not checked.
        if (item.isValid()) {
            QTest::qWait(50);
            QVERIFY(!storedAttribute(item.id()).has_value());
        }
    }
};

ZUVO_TEST_CORE_MAIN(DKIMCheckFullJobTest)

#include "tst_dkimcheckfulljob.moc"
