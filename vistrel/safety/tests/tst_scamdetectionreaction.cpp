// The viewer's reactions to a possible scam: the stored verdict, the sender white list and the
// DKIM result that a white-listed sender must have.
#include "olvenda/attributefactory.h"
#include "olvenda/item.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/session.h"
#include "olvenda/testing/store.h"
#include "testsupport/testenvironment.h"
#include "vistrel/safety/scamattribute.h"
#include "vistrel/safety/scamdetectionreaction.h"
#include "vistrel/support/vistrelsettings.h"
#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

using namespace Vistrel;
using DKIMResult = Medulo::DKIMCheckSignatureJob::CheckSignatureResult;
using DKIMStatus = Medulo::DKIMCheckSignatureJob::DKIMStatus;
// Makes the enum known to Qt's meta-type system, so it can be a test data column in
// whiteListNeedsSignature_data() and be read back with QFETCH.
Q_DECLARE_METATYPE(DKIMStatus)

namespace
{
// Builds an item in memory, without the store. The id 42 makes it look like an existing item;
// storedItem() has to undo that before it creates a real one.
Olvenda::Item messageItem(const QByteArray &raw)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    // The line endings are turned into LF before the parser sees the text, so the fixture may be
    // checked out with either kind. parse() has to follow setContent(), since the headers are read
    // from the parsed message.
    message->setContent(ZuvoMime::CRLFtoLF(raw));
    message->parse();
    Olvenda::Item item(QStringLiteral("message/rfc822"));
    item.setId(42);
    item.setPayload(message);
    return item;
}

// Gives an empty array when the file can't be opened. initTestCase() checks for that once, so the
// other tests needn't.
QByteArray fixture()
{
    QFile file(ZUVO_TEST_DATA("whitelisted-sender.eml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates a new inbox and one item in the test store. It relies on init() having reset the store,
// so that nothing from an earlier test is left in it.
Olvenda::Item storedItem()
{
    const Olvenda::Collection inbox
        = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
    Olvenda::Item item = messageItem(fixture());
    // messageItem() set the id to 42. Back at -1 the item counts as new, and the store's own id
    // comes with the returned item.
    item.setId(-1);
    return Olvenda::Testing::Store::createItem(item, inbox);
}

// Fills in the status and the signing domain; the other fields of the result keep their defaults.
DKIMResult dkim(DKIMStatus status, const QString &signedBy)
{
    DKIMResult result;
    result.status = status;
    result.signedBy = signedBy;
    return result;
}

// Starts the job and runs the event loop until its result arrives, or gives up after 5 seconds and
// returns false. The error is written when the result arrives, so callers preset it to a value
// that would fail their check: -1 where 0 is expected, 0 where a failure is expected.
bool waitFor(Olvenda::ItemModifyJob *job, int *error)
{
    bool done = false;
    // Connected before start(), so that even a job that finishes at once is noticed.
    QObject::connect(job, &ZuvoJob::result, job, [&](ZuvoJob *j) {
        *error = j->error();
        done = true;
    });
    job->start();
    return QTest::qWaitFor([&]() { return done; }, 5000);
}
}

class ScamDetectionReactionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void senderAddress();
    void whiteListNeedsSignature_data();
    void whiteListNeedsSignature();
    void whiteListIsCaseSensitive();
    void itemWithoutMessageWarns();
    void notAScamIsStored();
    void notAScamFailureIsOnlyLogged();
    void addToWhiteList();
    void addToWhiteListImmutable();
};

// Registers the attribute type first, because reading an item back from the store needs the
// factory to turn the saved bytes into a ScamAttribute. A failure here makes Qt Test skip the test
// functions, so a missing fixture shows up once and not as many odd failures.
void ScamDetectionReactionTest::initTestCase()
{
    Olvenda::AttributeFactory::registerAttribute<ScamAttribute>();
    QVERIFY(!fixture().isEmpty());
}

// Runs before each test function and before each data row. The singletons are reset before the
// settings are changed, otherwise the changes would go to the discarded object. The white list
// must be emptied by hand, since addToWhiteList() leaves an address in the saved configuration.
void ScamDetectionReactionTest::init()
{
    Olvenda::Testing::Store::reset();
    ZuvoTest::resetSingletons();
    VistrelSettings::self()->setScamDetectionWhiteList({});
    VistrelSettings::self()->setEnabledDkim(true);
}

void ScamDetectionReactionTest::senderAddress()
{
    // The first address of a From header with two.
    QCOMPARE(ScamDetectionReaction::senderAddress(messageItem(fixture())),
        QStringLiteral("support@bank.example"));
    // An item without a message and a message without a From header both give an empty string.
    QCOMPARE(ScamDetectionReaction::senderAddress(Olvenda::Item()), QString());
    QCOMPARE(ScamDetectionReaction::senderAddress(messageItem("Subject: x\n\nbody\n")), QString());
}

// The sender in the fixture is at bank.example. No warning is expected for a listed sender if DKIM
// checking is off, or if the signature is valid and its domain equals the sender's domain or is a
// parent of it.
void ScamDetectionReactionTest::whiteListNeedsSignature_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("dkimEnabled");
    QTest::addColumn<DKIMStatus>("status");
    QTest::addColumn<QString>("signedBy");
    QTest::addColumn<bool>("warn");
    QTest::newRow("not listed, valid signature")
        << false << true << DKIMStatus::Valid << "bank.example" << true;
    QTest::newRow("listed, valid signature of the From domain")
        << true << true << DKIMStatus::Valid << "bank.example" << false;
    QTest::newRow("listed, signing domain in other case")
        << true << true << DKIMStatus::Valid << "Bank.Example" << false;
    // "bank.example" ends with ".example", so a signature by the parent domain counts.
    QTest::newRow("listed, signed by a parent domain")
        << true << true << DKIMStatus::Valid << "example" << false;
    QTest::newRow("listed, signed by another domain")
        << true << true << DKIMStatus::Valid << "evil.example" << true;
    // "bank.example" also ends with "nk.example", but the character before that is "a" and not a
    // dot. A plain suffix comparison would wrongly accept it.
    QTest::newRow("listed, signed by a look-alike suffix")
        << true << true << DKIMStatus::Valid << "nk.example" << true;
    // The parent rule works in one direction: a signature for mail.bank.example doesn't vouch for
    // an address at bank.example.
    QTest::newRow("listed, signed by a sub-domain")
        << true << true << DKIMStatus::Valid << "mail.bank.example" << true;
    QTest::newRow("listed, invalid signature")
        << true << true << DKIMStatus::Invalid << "bank.example" << true;
    QTest::newRow("listed, not signed") << true << true << DKIMStatus::EmailNotSigned << "" << true;
    QTest::newRow("listed, no result yet") << true << true << DKIMStatus::Unknown << "" << true;
    // The same Unknown status as in the row above, but with checking off no result can be
    // expected, so the white list alone decides.
    QTest::newRow("listed, DKIM checking off")
        << true << false << DKIMStatus::Unknown << "" << false;
    QTest::newRow("not listed, DKIM checking off")
        << false << false << DKIMStatus::Unknown << "" << true;
}

void ScamDetectionReactionTest::whiteListNeedsSignature()
{
    QFETCH(bool, listed);
    QFETCH(bool, dkimEnabled);
    QFETCH(DKIMStatus, status);
    QFETCH(QString, signedBy);
    QFETCH(bool, warn);
    // For the other rows the list stays empty, as init() left it.
    if (listed) {
        VistrelSettings::self()->setScamDetectionWhiteList(
            { QStringLiteral("support@bank.example") });
    }
    VistrelSettings::self()->setEnabledDkim(dkimEnabled);
    QCOMPARE(
        ScamDetectionReaction::shouldWarn(messageItem(fixture()), dkim(status, signedBy)), warn);
}

// The signature is valid for the sender's domain, so the different letter case of the list entry
// is the one thing that can cause the warning. Signing domains, in contrast, are compared without
// regard to case.
void ScamDetectionReactionTest::whiteListIsCaseSensitive()
{
    VistrelSettings::self()->setScamDetectionWhiteList({ QStringLiteral("Support@Bank.Example") });
    QVERIFY(ScamDetectionReaction::shouldWarn(
        messageItem(fixture()), dkim(DKIMStatus::Valid, QStringLiteral("bank.example"))));
}

void ScamDetectionReactionTest::itemWithoutMessageWarns()
{
    // With DKIM off and the fixture's sender listed, that sender's message would not warn. What is
    // left to cause the warning is the missing message.
    VistrelSettings::self()->setEnabledDkim(false);
    VistrelSettings::self()->setScamDetectionWhiteList({ QStringLiteral("support@bank.example") });
    QVERIFY(ScamDetectionReaction::shouldWarn(Olvenda::Item(), {}));
    // Unlike the default item above, this one has an id and a MIME type but still no payload.
    Olvenda::Item bare(QStringLiteral("message/rfc822"));
    bare.setId(7);
    QVERIFY(ScamDetectionReaction::shouldWarn(bare, {}));
    QVERIFY(!ScamDetectionReaction::addToWhiteList(bare));
}

void ScamDetectionReactionTest::notAScamIsStored()
{
    Olvenda::Item item = storedItem();
    QVERIFY(item.isValid());
    // The starting point: with no verdict and an empty white list the message warns.
    QVERIFY(ScamDetectionReaction::shouldWarn(item, {}));
    Olvenda::Session session("scamtest");
    Olvenda::ItemModifyJob *job = ScamDetectionReaction::markAsNotAScam(item, &session);
    QVERIFY(job);
    // The job must leave the payload out, so that storing a verdict can't rewrite the message.
    QVERIFY(job->ignorePayload());
    int error = -1;
    QVERIFY(waitFor(job, &error));
    QCOMPARE(error, 0);

    // The store holds the verdict, so the message shown again does not warn.
    const Olvenda::Item stored = Olvenda::Testing::Store::item(item.id());
    const auto *attribute = stored.attribute<ScamAttribute>();
    QVERIFY(attribute);
    QVERIFY(!attribute->isAScam());
    QVERIFY(!ScamDetectionReaction::shouldWarn(stored, {}));
    // Only attributes were written: the message is unchanged.
    QVERIFY(stored.hasPayload<ZuvoMime::Message::Ptr>());
    QCOMPARE(stored.payload<ZuvoMime::Message::Ptr>()->subject()->asUnicodeString(),
        QStringLiteral("Your account"));

    // An attribute that says scam keeps warning.
    Olvenda::Item flagged = stored;
    // The stored attribute already exists, so this changes it from "not a scam" to "scam" and
    // doesn't add a second one.
    flagged.attribute<ScamAttribute>(Olvenda::Item::AddIfMissing)->setIsAScam(true);
    QVERIFY(ScamDetectionReaction::shouldWarn(flagged, {}));
    // An item without an id can't be modified in the store, so no job is returned.
    Olvenda::Item invalid;
    QVERIFY(!ScamDetectionReaction::markAsNotAScam(invalid, &session));
}

void ScamDetectionReactionTest::notAScamFailureIsOnlyLogged()
{
    Olvenda::Item item = storedItem();
    Olvenda::Testing::Store::failNextJob("Olvenda::ItemModifyJob", 1, QStringLiteral("disk full"));
    Olvenda::Session session("scamtest");
    // Has to be announced before the job runs. It also makes the test fail if the warning is never
    // logged.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("Error trying to change attribute:.*disk full")));
    Olvenda::ItemModifyJob *job = ScamDetectionReaction::markAsNotAScam(item, &session);
    QVERIFY(job);
    int error = 0;
    QVERIFY(waitFor(job, &error));
    QVERIFY(error != 0);
    // The failed job must leave no verdict behind, so the message would warn again.
    QVERIFY(!Olvenda::Testing::Store::item(item.id()).hasAttribute<ScamAttribute>());
}

void ScamDetectionReactionTest::addToWhiteList()
{
    const Olvenda::Item item = messageItem(fixture());
    QVERIFY(ScamDetectionReaction::addToWhiteList(item));
    QCOMPARE(VistrelSettings::self()->scamDetectionWhiteList(),
        QStringList { QStringLiteral("support@bank.example") });
    // Saved at once: a fresh start reads it.
    ZuvoTest::resetSingletons();
    QCOMPARE(VistrelSettings::self()->scamDetectionWhiteList(),
        QStringList { QStringLiteral("support@bank.example") });
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/mailviewerrc");
    // Set back an hour, the file's time shows whether anything writes it again.
    const QDateTime written = QFileInfo(file).lastModified().addSecs(-3600);
    {
        // setFileTime() needs an open file, and ReadWrite opens it without cutting off its
        // content. The block closes the file before the next call under test.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(written, QFileDevice::FileModificationTime));
    }
    // A sender already on the list gives false, adds no duplicate and doesn't touch the file.
    QVERIFY(!ScamDetectionReaction::addToWhiteList(item));
    QCOMPARE(VistrelSettings::self()->scamDetectionWhiteList().size(), 1);
    QCOMPARE(QFileInfo(file).lastModified(), written);
}

// The [$i] mark locks the key in the system-wide file, so the user's list can't replace or extend
// it. The singletons are reset after the file is written, because settings loaded earlier wouldn't
// know of the lock.
void ScamDetectionReactionTest::addToWhiteListImmutable()
{
    const QString systemFile = ZuvoTest::systemConfigDir() + QStringLiteral("/mailviewerrc");
    {
        QFile file(systemFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Reader]\nScamDetectionWhiteList[$i]=boss@example.org\n");
    }
    ZuvoTest::resetSingletons();
    ScamDetectionReaction::addToWhiteList(messageItem(fixture()));
    QCOMPARE(VistrelSettings::self()->scamDetectionWhiteList(),
        QStringList { QStringLiteral("boss@example.org") });
    // Left in place, the file would keep the white list locked for whatever test runs next.
    QFile::remove(systemFile);
}

ZUVO_TEST_CORE_MAIN(ScamDetectionReactionTest)
#include "tst_scamdetectionreaction.moc"
