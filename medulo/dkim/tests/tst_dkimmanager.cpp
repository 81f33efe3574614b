// The DKIM manager and the results it keeps on stored items: the 12-byte result attribute, the
// store job, answers from a stored result, fresh checks, and a stored item checked end to end
// through the storage service (keys served by a DNS responder on a loopback address).
#include "dkimtestutil.h"
#include "dnsresponder.h"

#include "medulo/dkim/dkimcheckfulljob.h"
#include "medulo/dkim/dkimcheckpolicy.h"
#include "medulo/dkim/dkimdnslookup_p.h"
#include "medulo/dkim/dkimmanager.h"
#include "medulo/dkim/dkimmanagerkey.h"
#include "medulo/dkim/dkimresultattribute.h"
#include "medulo/dkim/dkimstoreresultjob.h"
#include "olvenda/attributefactory.h"
#include "olvenda/itemfetchjob.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/testing/store.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"
#include "zuvomime/message.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Medulo;
using namespace DKIMTest;
using Status = DKIMCheckSignatureJob::DKIMStatus;
using Error = DKIMCheckSignatureJob::DKIMError;
using Warning = DKIMCheckSignatureJob::DKIMWarning;
using Result = DKIMCheckSignatureJob::CheckSignatureResult;
using MessagePtr = std::shared_ptr<ZuvoMime::Message>;

namespace
{
// Only wraps the message. The item has no identity until Store::createItem() returns one for it,
// and shouldNotStoreWithoutIdentityOrResult() relies on that by using the item as it comes from
// here.
Olvenda::Item newMessageItem(const QByteArray &data)
{
    Olvenda::Item item(QString::fromLatin1(ZuvoMime::Message::mimeType()));
    item.setPayload(messageFrom(data));
    return item;
}

// What the viewer holds: the item fetched with its message and all its attributes.
Olvenda::Item fetch(Olvenda::Item::Id id)
{
    // Only the id goes into the job, so what comes back is the store's state and not the caller's
    // copy of the item.
    auto job = new Olvenda::ItemFetchJob(Olvenda::Item(id));
    job->fetchScope().fetchFullPayload();
    job->fetchScope().fetchAllAttributes();
    Olvenda::Item::List items;
    bool done = false;
    QObject::connect(job, &ZuvoJob::result, [&items, &done](ZuvoJob *j) {
        items = static_cast<Olvenda::ItemFetchJob *>(j)->items();
        done = true;
    });
    (void)QTest::qWaitFor([&done] { return done; }, 5000);
    // An empty list, as after five seconds without a result, becomes a default item. A caller then
    // sees a missing attribute or payload and fails there.
    return items.isEmpty() ? Olvenda::Item() : items.constFirst();
}

// Takes plain ints and not the enums, because the tests also need numbers that are no valid
// verdict, such as status 99 or error 77. The caller owns the new object until it passes it on
// with addAttribute().
DKIMResultAttribute *attribute(int status, int warning, int error)
{
    auto *a = new DKIMResultAttribute;
    a->setStatus(status);
    a->setWarning(warning);
    a->setError(error);
    return a;
}

struct Report
{
    Result result;
    // Listener sets both members, so this value would show up only in a Report made without an id.
    Olvenda::Item::Id id = -2;
};

// Records the manager's results from construction on. It has to exist before checkDKim() is
// called, because an answer from a stored result is emitted during that call. The QObject member
// makes it impossible to copy or move, so the captured "this" stays valid for as long as the
// connection lasts.
struct Listener
{
    explicit Listener(DKIMManager *manager)
    {
        // The manager outlives every listener. With &context as receiver the connection ends when
        // the listener goes out of scope; without it, a late result would be written into a dead
        // object.
        QObject::connect(
            manager, &DKIMManager::result, &context, [this](const Result &r, Olvenda::Item::Id id) {
                reports.append({ r, id });
            });
    }
    // Ends the connection with the listener.
    QObject context;
    // Returns at once when a report is already there. Tests that expect a fresh check therefore
    // look first that reports is empty, and wait only then.
    bool wait()
    {
        return QTest::qWaitFor([this] { return !reports.isEmpty(); }, 20000);
    }
    // Must be cleared before a second check in the same test, or wait() would be satisfied by the
    // old report.
    QList<Report> reports;
};
}

// The test functions run in the order of their declaration and share the one manager, which keeps
// its policy from test to test. The store, the settings and the DNS records, in contrast, are set
// up anew by init(), so a test that depends on the policy has to set it itself.
class DKIMManagerTest : public QObject
{
    Q_OBJECT
private:
    DnsResponder mDns;
    // Replaced in each init(), since resetting the store there invalidates the collection of the
    // test before.
    Olvenda::Collection mInbox;

private Q_SLOTS:
    void initTestCase()
    {
        if (!mDns.start(QHostAddress(QStringLiteral("127.0.0.74")))) {
            ZUVO_SKIP_MISSING(
                "no loopback address with a free port 53: the DNS responder cannot run");
        }
        // Set once for the whole run. It has to happen before the first check, so that key lookups
        // go to the responder and not to the DNS of the machine.
        DKIMDnsLookup::setNameserver(mDns.address());
    }

    // Runs before each test function and also before each data row, so no row sees the items or
    // the DNS records of another one.
    void init()
    {
        mDns.clear();
        // The key is published under selector, "_domainkey" and domain, here s2048 and
        // example.org. The trimming keeps the line end of the data file out of the record.
        mDns.setTxtRecord(QStringLiteral("s2048._domainkey.example.org"),
            readData(QStringLiteral("rsa2048.txt")).trimmed());
        // Tests take queries() as the lookups of their own check, so the count has to start from
        // nothing.
        mDns.clearQueries();
        removeSettings();
        Olvenda::Testing::Store::reset();
        mInbox = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
        // A failure here keeps the test function itself from running with an invalid collection.
        QVERIFY(mInbox.isValid());
    }

    // Runs first, before anything has made the manager: items read before it registered the
    // attribute class hold a foreign attribute object, which is no stored result to trust.
    void shouldRegisterAttributeAndRecheckForeignOne()
    {
        // Functions chosen on the command line may run in another order, with the manager already
        // made. The early fetch would then hold a proper DKIMResultAttribute and the test would
        // show nothing.
        if (Olvenda::AttributeFactory::isRegistered(QByteArrayLiteral("DKIMResultAttribute"))) {
            QSKIP("the attribute is registered already");
        }
        Olvenda::Item item = Olvenda::Testing::Store::createItem(
            newMessageItem(readData(QStringLiteral("signed-relaxed-relaxed.eml"))), mInbox);
        // Serves only as a source of bytes: 1, 0, 0 becomes 00000001 00000000 00000000. The object
        // put on the item comes from the factory, which does not know the class yet.
        std::unique_ptr<DKIMResultAttribute> valid(attribute(1, 0, 0));
        item.addAttribute(Olvenda::AttributeFactory::createAttribute(
            QByteArrayLiteral("DKIMResultAttribute"), valid->serialized()));
        item = Olvenda::Testing::Store::modifyItem(item);
        // Has to be fetched before DKIMManager::self() is called below, since that call registers
        // the class.
        const Olvenda::Item early = fetch(item.id());

        DKIMManager *manager = DKIMManager::self();
        QVERIFY(Olvenda::AttributeFactory::isRegistered(QByteArrayLiteral("DKIMResultAttribute")));
        DKIMCheckPolicy policy;
        policy.setSaveDkimResult(true);
        manager->setPolicy(policy);
        Listener listener(manager);
        // Announced before the check because the warning comes up when the manager looks at the
        // attribute. QTest also fails the test if the announced message never arrives.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("^Found attribute of unknown type.*DKIMResultAttribute")));
        manager->checkDKim(early);
        // A stored result would have been reported during the call, so an empty list shows that
        // the foreign object was not taken as one.
        QVERIFY(listener.reports.isEmpty());
        QVERIFY(listener.wait());
        // A signer is known only after a real check; an answer from the store leaves signedBy
        // empty.
        QCOMPARE(listener.reports.constFirst().result.signedBy, QStringLiteral("example.org"));

        // Fetched now, the stored bytes come back as an object of the class.
        const Olvenda::Item late = fetch(item.id());
        QVERIFY(late.attribute<DKIMResultAttribute>());
        // Holds whether or not the new result has been written by now: the bytes stored above and
        // a fresh valid result both have status 1.
        QCOMPARE(late.attribute<DKIMResultAttribute>()->status(), 1);
    }

    // The stored form is three 32-bit integers, high byte first, in the order status, warning,
    // error. So 2, 0, 1 gives 00000002 00000000 00000001.
    void shouldSerializeAttribute_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("warning");
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("invalid, corrupted body hash")
            << 2 << 0 << 1 << QByteArray::fromHex("000000020000000000000001");
        QTest::newRow("valid with warning")
            << 1 << 5 << 0 << QByteArray::fromHex("000000010000000500000000");
        // A new attribute has -1 in each field, which is ffffffff in two's complement. That keeps
        // it apart from stored zeros.
        QTest::newRow("new attribute")
            << -1 << -1 << -1 << QByteArray::fromHex("ffffffffffffffffffffffff");
        // Values of more than one byte show the byte order: 0x01020304 is 01 02 03 04, 256 is 00
        // 00 01 00 and 20 is 00 00 00 14.
        QTest::newRow("large values")
            << 0x01020304 << 256 << 20 << QByteArray::fromHex("010203040000010000000014");
    }

    void shouldSerializeAttribute()
    {
        QFETCH(int, status);
        QFETCH(int, warning);
        QFETCH(int, error);
        QFETCH(QByteArray, bytes);
        std::unique_ptr<DKIMResultAttribute> a(attribute(status, warning, error));
        QCOMPARE(a->serialized(), bytes);
        // Starts with -1 in each field, so in the rows with other numbers the comparisons below
        // show that deserialize() set all three.
        DKIMResultAttribute back;
        back.deserialize(bytes);
        QVERIFY(back == *a);
        QCOMPARE(back.status(), status);
        QCOMPARE(back.warning(), warning);
        QCOMPARE(back.error(), error);
        // The clone is a separate object that belongs to the caller, so the values are compared
        // and not the pointers.
        std::unique_ptr<DKIMResultAttribute> copy(a->clone());
        QVERIFY(*copy == *a);
        QCOMPARE(copy->type(), QByteArrayLiteral("DKIMResultAttribute"));
    }

    // Bytes that are missing or do not make a whole integer must read as 0, not as the -1 that the
    // fields had before.
    void shouldDeserializeShortData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("warning");
        QTest::addColumn<int>("error");
        QTest::newRow("empty") << QByteArray() << 0 << 0 << 0;
        QTest::newRow("status only") << QByteArray::fromHex("00000004") << 4 << 0 << 0;
        // Six bytes: the first four give status 1, the two left over are half an integer and give
        // warning 0, and nothing remains for error.
        QTest::newRow("broken warning") << QByteArray::fromHex("000000010000") << 1 << 0 << 0;
    }

    void shouldDeserializeShortData()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(int, warning);
        QFETCH(int, error);
        DKIMResultAttribute a;
        a.deserialize(bytes);
        QCOMPARE(a.status(), status);
        QCOMPARE(a.warning(), warning);
        QCOMPARE(a.error(), error);
    }

    void shouldCompareAttributes()
    {
        DKIMResultAttribute fresh;
        QCOMPARE(fresh.status(), -1);
        QCOMPARE(fresh.warning(), -1);
        QCOMPARE(fresh.error(), -1);
        DKIMResultAttribute changed;
        changed.setStatus(1);
        // A difference in one field, here status 1 against -1, is enough to make two attributes
        // unequal.
        QVERIFY(!(fresh == changed));
        QVERIFY(fresh == DKIMResultAttribute());
    }

    // Each row takes away one of the two things the store job needs, so that each condition is
    // seen to stop the job by itself.
    void shouldNotStoreWithoutIdentityOrResult_data()
    {
        QTest::addColumn<bool>("storedItem");
        QTest::addColumn<bool>("validResult");
        QTest::newRow("item without identity") << false << true;
        QTest::newRow("result not valid") << true << false;
    }

    void shouldNotStoreWithoutIdentityOrResult()
    {
        QFETCH(bool, storedItem);
        QFETCH(bool, validResult);
        Olvenda::Item item = newMessageItem(readData(QStringLiteral("plain.eml")));
        if (storedItem) {
            item = Olvenda::Testing::Store::createItem(item, mInbox);
        }
        // In the row "result not valid" the result stays as constructed, and such a result must
        // not be written to the item.
        Result result;
        if (validResult) {
            result.status = Status::Valid;
        }
        // A store job that contacted the service would meet this failure.
        Olvenda::Testing::Store::failNextJob(
            "Olvenda::ItemModifyJob", Olvenda::Job::Unknown, QStringLiteral("must not run"));
        // The QPointer turns null when the job is deleted. That is how the test learns of the end
        // of a job that refuses to do its work.
        QPointer<DKIMStoreResultJob> job = new DKIMStoreResultJob;
        job->setItem(item);
        job->setResult(result);
        QVERIFY(!job->canStart());
        QTest::ignoreMessage(QtWarningMsg, "Impossible to store dkim result");
        job->start();
        QVERIFY(QTest::qWaitFor([&job] { return job.isNull(); }, 5000));
        // The failure is still waiting for a modify job: none was made.
        Olvenda::Item other = Olvenda::Testing::Store::createItem(
            newMessageItem(readData(QStringLiteral("plain.eml"))), mInbox);
        // Takes the failure armed above. Nothing calls start() here or in fetch(): these jobs run
        // once the event loop turns in qWaitFor().
        auto modify = new Olvenda::ItemModifyJob(other);
        // Stands for "no result yet". A successful job would report 0, which ends the wait as well
        // and then fails the comparison, so no timeout hides the reason.
        int modifyError = -1;
        QObject::connect(
            modify, &ZuvoJob::result, [&modifyError](ZuvoJob *j) { modifyError = j->error(); });
        QVERIFY(QTest::qWaitFor([&modifyError] { return modifyError >= 0; }, 5000));
        QCOMPARE(modifyError, int(Olvenda::Job::Unknown));
        // The other row has no id under which the store could be asked.
        if (storedItem) {
            QVERIFY(!Olvenda::Testing::Store::item(item.id()).hasAttribute("DKIMResultAttribute"));
        }
    }

    void shouldGoAwayWhenWriteFails()
    {
        // Called for its side effect: making the manager registers the attribute class, whichever
        // tests ran before.
        DKIMManager::self();
        const Olvenda::Item item = Olvenda::Testing::Store::createItem(
            newMessageItem(readData(QStringLiteral("plain.eml"))), mInbox);
        Olvenda::Testing::Store::failNextJob(
            "Olvenda::ItemModifyJob", Olvenda::Job::NotFound, QStringLiteral("gone"));
        QPointer<DKIMStoreResultJob> job = new DKIMStoreResultJob;
        job->setItem(item);
        Result result;
        // "Need to be signed" is a verdict worth keeping too, not only Valid and Invalid, so
        // canStart() has to accept it.
        result.status = Status::NeedToBeSigned;
        job->setResult(result);
        QVERIFY(job->canStart());
        job->start();
        // The write goes on after start() has returned, so the job must still exist here. It may
        // vanish only when the failed write has been reported.
        QVERIFY(job);
        QVERIFY(QTest::qWaitFor([&job] { return job.isNull(); }, 5000));
        QVERIFY(!Olvenda::Testing::Store::item(item.id()).hasAttribute("DKIMResultAttribute"));
    }

    void shouldAnswerFromStoredResult_data()
    {
        QTest::addColumn<bool>("saveDkimResult");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("warning");
        QTest::addColumn<int>("error");
        // True when the manager has to answer from the attribute during the call, false when it
        // has to run a new check with a DNS query.
        QTest::addColumn<bool>("fromStore");
        QTest::newRow("stored valid") << true << 1 << 0 << 0 << true;
        QTest::newRow("stored need to be signed") << true << 4 << 0 << 0 << true;
        QTest::newRow("stored invalid with warning") << true << 2 << 1 << 14 << true;
        QTest::newRow("option off") << false << 1 << 0 << 0 << false;
        // The three -1 are what an attribute holds that nobody has set, so they are no verdict.
        QTest::newRow("never filled in") << true << -1 << -1 << -1 << false;
        // Stored numbers can be anything. One that matches no known status, or no known error as
        // in the next row, must lead to a fresh check and not be passed on as a result.
        QTest::newRow("unknown status") << true << 99 << 0 << 0 << false;
        QTest::newRow("unknown error") << true << 2 << 0 << 77 << false;
        // Status 0 is also what empty stored bytes deserialize to, so it must not count as an
        // answer.
        QTest::newRow("status unknown") << true << 0 << 0 << 0 << false;
    }

    void shouldAnswerFromStoredResult()
    {
        QFETCH(bool, saveDkimResult);
        QFETCH(int, status);
        QFETCH(int, warning);
        QFETCH(int, error);
        QFETCH(bool, fromStore);
        DKIMManager *manager = DKIMManager::self();
        DKIMCheckPolicy policy;
        policy.setSaveDkimResult(saveDkimResult);
        manager->setPolicy(policy);
        Olvenda::Item item = Olvenda::Testing::Store::createItem(
            newMessageItem(readData(QStringLiteral("signed-relaxed-relaxed.eml"))), mInbox);
        item.addAttribute(attribute(status, warning, error));
        item = Olvenda::Testing::Store::modifyItem(item);
        item = fetch(item.id());
        // Without the registered class this would be null, and the rows that expect a stored
        // answer would fail for the wrong reason.
        QVERIFY(item.attribute<DKIMResultAttribute>());

        Listener listener(manager);
        manager->checkDKim(item);
        if (fromStore) {
            // No event loop has run since the call, so the report must have been emitted from
            // within checkDKim().
            QCOMPARE(listener.reports.size(), 1);
            QVERIFY(manager->findChildren<DKIMCheckFullJob *>().isEmpty());
            const Report report = listener.reports.constFirst();
            QCOMPARE(report.id, item.id());
            QCOMPARE(int(report.result.status), status);
            QCOMPARE(int(report.result.warning), warning);
            QCOMPARE(int(report.result.error), error);
            // The attribute holds three numbers and nothing else, so an answer from it cannot name
            // the signer, the sender or the authentication results.
            QVERIFY(report.result.signedBy.isEmpty());
            QVERIFY(report.result.fromEmail.isEmpty());
            QVERIFY(report.result.auid.isEmpty());
            QVERIFY(report.result.authenticationResult.isEmpty());
            QVERIFY(mDns.queries().isEmpty());
            return;
        }
        QVERIFY(listener.reports.isEmpty());
        QVERIFY(listener.wait());
        const Report report = listener.reports.constFirst();
        QCOMPARE(report.id, item.id());
        QCOMPARE(report.result.status, Status::Valid);
        QCOMPARE(report.result.signedBy, QStringLiteral("example.org"));
        QCOMPARE(report.result.fromEmail, QStringLiteral("alice@example.org"));
        QVERIFY(!mDns.queries().isEmpty());
        // With the option on, the fresh result replaces the unusable one.
        if (saveDkimResult) {
            QVERIFY(QTest::qWaitFor(
                [&item] {
                    // Fetched anew in each round, because an item read earlier does not follow
                    // changes in the store. The attribute pointer belongs to this copy and is used
                    // only while the copy lives.
                    const Olvenda::Item now = fetch(item.id());
                    const auto *stored = now.attribute<DKIMResultAttribute>();
                    // All rows that get here with the option on began with another status, such as
                    // 99 or 0, so a status of Valid can only come from the new check.
                    return stored && stored->status() == int(Status::Valid) && stored->error() == 0;
                },
                5000));
        }
    }

    void shouldCheckStoredItemEndToEnd()
    {
        DKIMManager *manager = DKIMManager::self();
        DKIMCheckPolicy policy;
        policy.setSaveDkimResult(true);
        manager->setPolicy(policy);
        const Olvenda::Item created = Olvenda::Testing::Store::createItem(
            newMessageItem(readData(QStringLiteral("signed-relaxed-relaxed.eml"))), mInbox);
        const Olvenda::Item item = fetch(created.id());
        QVERIFY(item.hasPayload<MessagePtr>());
        // A stored result at this point would answer the check and leave the DNS path untested.
        QVERIFY(!item.hasAttribute("DKIMResultAttribute"));

        Listener listener(manager);
        manager->checkDKim(item);
        QVERIFY(listener.reports.isEmpty());
        QVERIFY(listener.wait());
        QCOMPARE(listener.reports.constFirst().id, item.id());
        QCOMPARE(listener.reports.constFirst().result.status, Status::Valid);
        QCOMPARE(listener.reports.constFirst().result.signedBy, QStringLiteral("example.org"));
        // One signature needs one key record, and under this policy nothing else is looked up.
        QCOMPARE(mDns.queries().size(), 1);

        // The result reaches the store; the next display of the item needs no new check.
        Olvenda::Item again;
        // The report does not wait for the write to the store, so the attribute has to be polled
        // for.
        QVERIFY(QTest::qWaitFor(
            [&again, &item] {
                again = fetch(item.id());
                return again.attribute<DKIMResultAttribute>() != nullptr;
            },
            5000));
        // Valid without warning or error: status 1, then two zeros.
        QCOMPARE(again.attribute<DKIMResultAttribute>()->serialized(),
            QByteArray::fromHex("000000010000000000000000"));
        // Storing the result must leave the bytes of the message as they were, or the signature
        // would no longer match them.
        QCOMPARE(again.payloadData(), item.payloadData());
        // Queries and reports of the first check are dropped, so that what is counted below
        // belongs to the second one.
        mDns.clearQueries();
        listener.reports.clear();
        manager->checkDKim(again);
        QCOMPARE(listener.reports.size(), 1);
        QCOMPARE(listener.reports.constFirst().result.status, Status::Valid);
        QVERIFY(listener.reports.constFirst().result.signedBy.isEmpty());
        QVERIFY(mDns.queries().isEmpty());

        // A recheck replaces the stored verdict, here after the key was revoked.
        mDns.setTxtRecord(QStringLiteral("s2048._domainkey.example.org"), "v=DKIM1; k=rsa; p=");
        listener.reports.clear();
        // The item still carries the valid attribute, so checkDKim() would answer Valid from it.
        // recheckDKim() has to pass over it.
        manager->recheckDKim(again);
        QVERIFY(listener.reports.isEmpty());
        QVERIFY(listener.wait());
        QCOMPARE(listener.reports.constFirst().result.status, Status::Invalid);
        // Only the record with the empty p= gives this error, so the key was asked from DNS again
        // and not kept from the first check.
        QCOMPARE(listener.reports.constFirst().result.error, Error::PublicKeyWasRevoked);
        QVERIFY(QTest::qWaitFor(
            [&item] {
                // Looks for the new status and not just for an attribute, since the old one is
                // there from the start and would end the wait at once.
                const Olvenda::Item now = fetch(item.id());
                return now.attribute<DKIMResultAttribute>()
                    && now.attribute<DKIMResultAttribute>()->status() == int(Status::Invalid);
            },
            5000));
        QCOMPARE(fetch(item.id()).attribute<DKIMResultAttribute>()->error(),
            int(Error::PublicKeyWasRevoked));
    }

    // A message without a stored item can be checked, but there is nowhere to keep the result.
    // With the option on the attempt to store it ends in the announced warning, and the report
    // carries the id of a default item.
    void shouldCheckBareMessageAfresh()
    {
        DKIMManager *manager = DKIMManager::self();
        DKIMCheckPolicy policy;
        policy.setSaveDkimResult(true);
        manager->setPolicy(policy);
        Listener listener(manager);
        QTest::ignoreMessage(QtWarningMsg, "Impossible to store dkim result");
        manager->checkDKim(messageFrom(readData(QStringLiteral("signed-relaxed-relaxed.eml"))));
        QVERIFY(listener.reports.isEmpty());
        QVERIFY(listener.wait());
        QCOMPARE(listener.reports.constFirst().id, Olvenda::Item().id());
        QCOMPARE(listener.reports.constFirst().result.status, Status::Valid);
    }

    // Whoever waits for the signal must get an answer even for an item without a message; here it
    // is Invalid.
    void shouldAnswerEvenWhenNothingCanBeChecked()
    {
        DKIMManager *manager = DKIMManager::self();
        Listener listener(manager);
        QTest::ignoreMessage(QtWarningMsg, "Invalid item");
        manager->checkDKim(Olvenda::Item());
        QVERIFY(listener.wait());
        QCOMPARE(listener.reports.size(), 1);
        QCOMPARE(listener.reports.constFirst().result.status, Status::Invalid);
        // The job is a child of the manager and has to go away after such an early end too, or
        // jobs would pile up for as long as the manager lives.
        QVERIFY(QTest::qWaitFor(
            [manager] { return manager->findChildren<DKIMCheckFullJob *>().isEmpty(); }));
    }

    void shouldUsePolicyCurrentAtStart()
    {
        DKIMManager *manager = DKIMManager::self();
        // This stored key differs from the one DNS serves for the same selector and domain, so the
        // check runs into a changed key and has to ask the callback.
        DKIMManagerKey::self()->addKey(KeyInfo { QStringLiteral("v=DKIM1; k=rsa; p=AAAA"),
            QStringLiteral("s2048"), QStringLiteral("example.org"), QDateTime::currentDateTime(),
            QDateTime::currentDateTime() });
        int asked = 0;
        DKIMCheckPolicy policy;
        policy.setSaveKey(2);
        policy.setKeyChangeApproval([&asked](const QString &, const QString &, const QString &) {
            ++asked;
            // Declines the new key. The verdict of the check is expected to be Valid all the same.
            return false;
        });
        manager->setPolicy(policy);
        QCOMPARE(manager->policy().saveKey(), 2);
        QVERIFY(manager->policy().keyChangeApproval());
        // Changes only the local object. The manager holds its own copy, so its value stays 2.
        policy.setSaveKey(0);
        QCOMPARE(manager->policy().saveKey(), 2);

        Listener listener(manager);
        manager->checkDKim(messageFrom(readData(QStringLiteral("signed-relaxed-relaxed.eml"))));
        // A change after the start does not reach the running check.
        manager->setPolicy(DKIMCheckPolicy());
        QVERIFY(listener.wait());
        QCOMPARE(listener.reports.constFirst().result.status, Status::Valid);
        QCOMPARE(manager->policy().saveKey(), 0);
        // The proof that the check kept the policy it started with: under the default policy set
        // meanwhile the callback would not have been called. That replacement also takes the
        // callback, which refers to the local counter, out of the manager before the test ends.
        QCOMPARE(asked, 1);
    }

    void shouldClearInfo()
    {
        QSignalSpy spy(DKIMManager::self(), &DKIMManager::clearInfo);
        DKIMManager::self()->clearInfoWidget();
        // Counted without running the event loop, so the signal must come directly from the call.
        QCOMPARE(spy.count(), 1);
    }
};

ZUVO_TEST_CORE_MAIN(DKIMManagerTest)

#include "tst_dkimmanager.moc"
