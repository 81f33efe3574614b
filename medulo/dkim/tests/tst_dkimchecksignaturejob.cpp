// Verification of real signed mail (signed by python3-dkim, see data/makefixtures.py) and every
// way a check can fail, with keys served by a DNS responder on a loopback address.
#include "dkimtestutil.h"
#include "dnsresponder.h"

#include "medulo/dkim/dkimcheckpolicy.h"
#include "medulo/dkim/dkimchecksignaturejob.h"
#include "medulo/dkim/dkimdnslookup_p.h"
#include "medulo/dkim/dkimheaderparser.h"
#include "medulo/dkim/dkiminfo.h"
#include "medulo/dkim/dkimmanagerkey.h"
#include "testsupport/dkimjudge.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"
#include "zuvomime/message.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace Medulo;
using namespace DKIMTest;
using Status = DKIMCheckSignatureJob::DKIMStatus;
using Error = DKIMCheckSignatureJob::DKIMError;
using Warning = DKIMCheckSignatureJob::DKIMWarning;
using Result = DKIMCheckSignatureJob::CheckSignatureResult;

namespace
{
// Runs whole signature checks on stored mail and compares the one result each has to report. Most
// tests are a table of rows and a body: a row names a message file, often a text edit for
// replacedOnce() and a key setup, and the body passes the message through check(), which drives a
// job and gathers its signals in an Outcome. Keys come from the DNS responder in mDns, refilled
// before every row, or from the DKIMManagerKey singleton when a test puts them there.
// initTestCase() has to start the responder and read the key records before anything else can
// work.
QByteArray withCrLf(QByteArray data)
{
    return data.replace("\n", "\r\n");
}

// Replaces the first occurrence only. Rows that pass the same text twice, such as "d=" for "d=",
// use this to leave the message as it is. Text that is not found gives a warning and the unchanged
// message, so a row that expects a failure then sees a valid signature.
QByteArray replacedOnce(QByteArray data, const QByteArray &from, const QByteArray &to)
{
    const qsizetype pos = data.indexOf(from);
    if (pos < 0) {
        qWarning() << "text to replace not found" << from;
        return data;
    }
    return data.replace(pos, from.size(), to);
}

// What remains of a check once check() has returned; tests look at this and not at the job.
struct Outcome
{
    Result result;
    // Stays 0 when no result came in time, and goes above 1 when a job reports twice, so comparing
    // with 1 catches both.
    int resultCount = 0;
    // One inner list per storeKey() signal, holding the key record, the domain and the selector in
    // that order.
    QList<QList<QVariant>> storedKeys;
    QString dkimValue;
};

// Runs one job from start to result. Policy, message and entries have to be set before start(),
// and the spies attached before it too, as the job may report from within start().
Outcome check(const std::shared_ptr<ZuvoMime::Message> &message,
    const DKIMCheckPolicy &policy = DKIMCheckPolicy(),
    const QList<DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult> &authResults = {},
    const DKIMHeaderParser *headerParser = nullptr)
{
    auto job = new DKIMCheckSignatureJob;
    // Without a parser the job splits the header block of the message itself.
    if (headerParser) {
        job->setHeaderParser(*headerParser);
    }
    QSignalSpy resultSpy(job, &DKIMCheckSignatureJob::result);
    QSignalSpy keySpy(job, &DKIMCheckSignatureJob::storeKey);
    Outcome outcome;
    // The value is copied while the signal is being delivered, because nothing in this function
    // touches the job after start().
    QObject::connect(job, &DKIMCheckSignatureJob::result, job,
        [&outcome, job] { outcome.dkimValue = job->dkimValue(); });
    job->setPolicy(policy);
    job->setMessage(message);
    job->setCheckSignatureAuthenticationResult(authResults);
    job->start();
    // A result that came from within start() is already in the spy. Waiting then would be for a
    // second one and would last the full time.
    if (resultSpy.isEmpty()) {
        // Runs the event loop for up to 20 seconds, which DNS answers need in order to arrive.
        // After a timeout the outcome keeps its default result and a count of 0.
        resultSpy.wait(20000);
    }
    // Anything after the first result would be a second report.
    QTest::qWait(0);
    outcome.resultCount = int(resultSpy.count());
    if (!resultSpy.isEmpty()) {
        // First emission, first argument: a later report cannot replace the result, it only shows
        // in the count.
        outcome.result = resultSpy.at(0).at(0).value<Result>();
    }
    for (const QList<QVariant> &arguments : std::as_const(keySpy)) {
        outcome.storedKeys.append(arguments);
    }
    return outcome;
}
}

class DKIMCheckSignatureJobTest : public QObject
{
    Q_OBJECT
private:
    // The 2048-bit key stored for s2048 at example.org three days ago, as the store holds it.
    KeyInfo storeKey2048() const
    {
        KeyInfo info;
        info.keyValue = QString::fromLatin1(mRecord2048);
        info.selector = QStringLiteral("s2048");
        info.domain = QStringLiteral("example.org");
        // Set back by three days so that a check made now gives a last-used time that is clearly
        // later than the stored one.
        info.storedAtDateTime = QDateTime::currentDateTime().addDays(-3);
        info.lastUsedDateTime = info.storedAtDateTime;
        // Goes into the shared store, where a job with the save policy 1 looks. The copy is
        // returned so that tests can compare against the old times.
        DKIMManagerKey::self()->addKey(info);
        return info;
    }

    // One responder for the whole run. What a row changes in it lasts until init() fills it again.
    DnsResponder mDns;
    // These hold complete TXT records as read from the data files, tags included, and not just the
    // key.
    QByteArray mRecord2048;
    QByteArray mRecord512;
    QByteArray mRecord1024e3;
    QByteArray mRecordEd25519;

    // Puts back the standard set of keys. Clearing first removes replaced records and error codes
    // that an earlier row left behind.
    void serveDefaultKeys()
    {
        mDns.clear();
        mDns.setTxtRecord(QStringLiteral("s2048._domainkey.example.org"), mRecord2048);
        // The same key is served for example.com, so the broken signature of that domain fails by
        // its content and not for want of a key.
        mDns.setTxtRecord(QStringLiteral("s2048._domainkey.example.com"), mRecord2048);
        mDns.setTxtRecord(QStringLiteral("s512._domainkey.example.org"), mRecord512);
        mDns.setTxtRecord(QStringLiteral("s1024e3._domainkey.example.org"), mRecord1024e3);
        mDns.setTxtRecord(QStringLiteral("ed._domainkey.example.org"), mRecordEd25519);
        // Tests compare the query log with exact lists and counts, so each starts with an empty
        // one.
        mDns.clearQueries();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // DNS uses port 53, which the system may not let the test open; the whole run depends on
        // it, hence the skip here and not in single tests.
        if (!mDns.start(QHostAddress(QStringLiteral("127.0.0.54")))) {
            ZUVO_SKIP_MISSING(
                "no loopback address with a free port 53: the DNS responder cannot run");
        }
        // Directs the lookups of the jobs to the responder. It has to happen before the first
        // check, or a job would ask the resolver of the system.
        DKIMDnsLookup::setNameserver(mDns.address());
        mRecord2048 = readData(QStringLiteral("rsa2048.txt"));
        mRecord512 = readData(QStringLiteral("rsa512.txt"));
        mRecord1024e3 = readData(QStringLiteral("rsa1024e3.txt"));
        mRecordEd25519 = readData(QStringLiteral("ed25519.txt"));
        // A failure here ends the run at once; without the main key nearly every row would fail
        // for the same reason.
        QVERIFY(!mRecord2048.isEmpty());
    }

    // QTest calls this before every row of a table and not just once per function, so a key record
    // replaced for one row is gone in the next.
    void init()
    {
        serveDefaultKeys();
        // Drops the singletons held in memory, not what they wrote: shouldUseTheStoredKey() reads
        // its key back after this same call. A test that counts stored keys has to allow for that.
        ZuvoTest::resetSingletons();
    }

    // The expected domain and identity are written as the signer wrote them, as the job reports
    // them in their original letter case.
    void shouldVerifySignedMail_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("signedBy");
        QTest::addColumn<QString>("auid");
        QTest::addColumn<Warning>("warning");
        const QString org = QStringLiteral("example.org");
        const QString orgAuid = QStringLiteral("@example.org");
        // Two header forms, two body forms and two suffixes give 8 rows; simple, relaxed and
        // "-length" for example name signed-simple-relaxed-length.eml.
        for (const char *header : { "simple", "relaxed" }) {
            for (const char *body : { "simple", "relaxed" }) {
                for (const char *suffix : { "", "-length" }) {
                    const QString name = QStringLiteral("signed-%1-%2%3.eml")
                                             .arg(QLatin1String(header), QLatin1String(body),
                                                 QLatin1String(suffix));
                    QTest::newRow(qPrintable(name)) << name << org << orgAuid << Warning::Any;
                }
            }
        }
        // The identity lies in a subdomain of d= and is written in another letter case, both of
        // which are allowed.
        QTest::newRow("multipart, domain in capitals")
            << QStringLiteral("signed-multipart.eml") << QStringLiteral("Example.ORG")
            << QStringLiteral("@news.example.org") << Warning::Any;
        QTest::newRow("tags after b=")
            << QStringLiteral("signed-tags-after-b.eml") << org << orgAuid << Warning::Any;
        QTest::newRow("oversigned")
            << QStringLiteral("signed-oversigned.eml") << org << orgAuid << Warning::Any;
        // The top signature, made for example.com, fails. The expected domain is that of the one
        // below it, since one good signature is enough.
        QTest::newRow("broken first signature")
            << QStringLiteral("signed-two-signatures.eml") << org << orgAuid << Warning::Any;
        QTest::newRow("signer hashed the charset unquoted")
            << QStringLiteral("signed-unquoted-charset.eml") << org << orgAuid << Warning::Any;
        // Times out of range do not make a signature invalid; they only add a warning.
        QTest::newRow("expired") << QStringLiteral("signed-expired.eml") << org << orgAuid
                                 << Warning::SignatureExpired;
        QTest::newRow("made in the future") << QStringLiteral("signed-future.eml") << org << orgAuid
                                            << Warning::SignatureCreatedInFuture;
        // Key size is the modulus length; the public exponent plays no part.
        QTest::newRow("1024-bit key, exponent 3")
            << QStringLiteral("signed-exponent-3.eml") << org << orgAuid << Warning::Any;
        QTest::newRow("body begins with an empty line")
            << QStringLiteral("signed-leading-empty-line.eml") << org << orgAuid << Warning::Any;
        QTest::newRow("blank before the multipart preamble")
            << QStringLiteral("signed-preamble.eml") << org << orgAuid << Warning::Any;
        for (const char *body : { "simple", "relaxed" }) {
            QTest::addRow("last line without line end, %s body", body)
                << QStringLiteral("signed-unterminated-%1.eml").arg(QLatin1String(body)) << org
                << orgAuid << Warning::Any;
            QTest::addRow("empty body, %s body", body)
                << QStringLiteral("signed-empty-body-%1.eml").arg(QLatin1String(body)) << org
                << orgAuid << Warning::Any;
        }
        QTest::newRow("blanks after the b= value")
            << QStringLiteral("signed-trailing-blanks.eml") << org << orgAuid << Warning::Any;
        // Before the signature header is hashed the value of its b= tag is taken out. Here "b="
        // also occurs inside i=, so a plain text search would cut at the wrong place.
        QTest::newRow("b= inside other tag values")
            << QStringLiteral("signed-b-in-values.eml") << org
            << QStringLiteral("b=news@example.org") << Warning::Any;
        for (const char *canon : { "simple", "relaxed" }) {
            QTest::addRow("blanks around =, %s header", canon)
                << QStringLiteral("signed-blanks-around-equals-%1.eml").arg(QLatin1String(canon))
                << org << orgAuid << Warning::Any;
        }
        QTest::newRow("ed25519, relaxed") << QStringLiteral("signed-ed25519-relaxed-relaxed.eml")
                                          << org << orgAuid << Warning::Any;
        QTest::newRow("ed25519, simple")
            << QStringLiteral("signed-ed25519-simple-simple.eml") << org << orgAuid << Warning::Any;
        QTest::newRow("ed25519 above rsa")
            << QStringLiteral("signed-ed25519-and-rsa.eml") << org << orgAuid << Warning::Any;
        // d= and i= differ from each other in letter case only and have to match, while the result
        // still shows each as written.
        QTest::newRow("d= and i= in other letter case")
            << QStringLiteral("signed-domain-case.eml") << QStringLiteral("EXAMPLE.org")
            << QStringLiteral("alice@Example.Org") << Warning::Any;
    }

    // Each message is checked twice, as stored and with CRLF line ends, and has to give the same
    // status and warning.
    void shouldVerifySignedMail()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, signedBy);
        QFETCH(QString, auid);
        QFETCH(Warning, warning);
        const Outcome outcome = check(messageFrom(readData(fileName)));
        QCOMPARE(outcome.resultCount, 1);
        QCOMPARE(outcome.result.status, Status::Valid);
        QCOMPARE(outcome.result.error, Error::Any);
        QCOMPARE(outcome.result.warning, warning);
        QCOMPARE(outcome.result.signedBy, signedBy);
        QCOMPARE(outcome.result.auid, auid);
        QVERIFY(
            outcome.result.fromEmail.endsWith(QLatin1String("@example.org"), Qt::CaseInsensitive));
        // A long header value is folded and may be broken inside a tag, so all white space goes
        // before the search. The domain has to appear in the case of the row.
        QVERIFY(QString(outcome.dkimValue)
                    .remove(QRegularExpression(QStringLiteral("\\s")))
                    .contains(QLatin1String("d=") + signedBy));
        // Fetched from DNS with the default policy: offered for storage, the record as served.
        QVERIFY(!outcome.storedKeys.isEmpty());
        // The last key offered belongs to the signature that verified; with two signatures the key
        // of the failed one was offered before it. Lower case lets the row with Example.ORG share
        // the expectation.
        QCOMPARE(
            outcome.storedKeys.last().at(1).toString().toLower(), QStringLiteral("example.org"));

        // The same message read with CRLF line ends, as from a server or an mbox written on
        // another system.
        const Outcome crlf = check(messageFrom(withCrLf(readData(fileName))));
        // DKIM hashes lines with CRLF ends whatever the file had, so the form it was read in must
        // make no difference.
        QCOMPARE(crlf.result.status, Status::Valid);
        QCOMPARE(crlf.result.warning, warning);
    }

    void shouldVerifyACarriageReturnBeforeALineEnd_data()
    {
        QTest::addColumn<QString>("fileName");
        // The CR, and the bytes it stands in; whether the message still verifies without it.
        QTest::addColumn<QByteArray>("cr");
        QTest::addColumn<QByteArray>("withoutCr");
        QTest::addColumn<bool>("validWithoutCr");
        // Signed by dkimpy over CRLF bytes in which a line ends in "\r\r\n": the CR is text of
        // the line to the signer, in both forms (it is no blank), and must reach the hashes.
        const QByteArray lineEnd = "\r\r\n";
        // Two forms times four places give 8 rows, and in each the message becomes invalid once
        // the CR is taken out.
        for (const char *canon : { "simple-simple", "relaxed-relaxed" }) {
            for (const char *where : { "body", "last-line", "soft-break", "folded-subject" }) {
                QTest::addRow("%s, %s", canon, where)
                    << QStringLiteral("signed-cr-%1-%2.eml")
                           .arg(QLatin1String(canon), QLatin1String(where))
                    << lineEnd << QByteArray("\r\n") << false;
            }
        }
        QTest::newRow("simple-simple, signed header")
            << QStringLiteral("signed-cr-simple-simple-subject.eml") << lineEnd
            << QByteArray("\r\n") << false;
        // Relaxed takes the blanks, and with dkimpy a CR, off both ends of a value: the CR at
        // the end of the field is no part of it, so the message verifies with or without it.
        QTest::newRow("relaxed-relaxed, signed header ends in a CR")
            << QStringLiteral("signed-cr-relaxed-relaxed-subject.eml") << lineEnd
            << QByteArray("\r\n") << true;
        // A CR inside the line of a signed field stays, as any byte but blanks does.
        QTest::newRow("relaxed-relaxed, CR inside a signed header")
            << QStringLiteral("signed-cr-relaxed-relaxed-inner-subject.eml")
            << QByteArray("Quarterly\rreport") << QByteArray("Quarterly report") << false;
    }

    // Checks the message as read, after a round trip through clone(), and with the CR removed.
    void shouldVerifyACarriageReturnBeforeALineEnd()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, cr);
        QFETCH(QByteArray, withoutCr);
        QFETCH(bool, validWithoutCr);
        const QByteArray raw = readData(fileName);
        // If the bytes were not in the file, the replacement further down would change nothing and
        // the last check would prove nothing.
        QVERIFY(raw.contains(cr));
        const auto message = messageFrom(raw);
        Outcome outcome = check(message);
        QCOMPARE(outcome.result.error, Error::Any);
        QCOMPARE(outcome.result.status, Status::Valid);
        // Written for the wire, the message keeps every byte, so it verifies wherever it goes.
        QCOMPARE(message->encodedContent(ZuvoMime::NewlineType::CRLF), raw);
        // clone() returns a raw pointer that belongs to the caller; the copy has to hold the same
        // bytes as the parsed original.
        std::unique_ptr<ZuvoMime::Content> copy(message->clone());
        QCOMPARE(copy->encodedContent(ZuvoMime::NewlineType::CRLF), raw);
        outcome = check(messageFrom(copy->encodedContent(ZuvoMime::NewlineType::CRLF)));
        QCOMPARE(outcome.result.status, Status::Valid);
        // Without the CR the body or the header is another one, but where relaxed drops it.
        const QByteArray changed = QByteArray(raw).replace(cr, withoutCr);
        // replace() acts on every occurrence, so no other "\r\r\n" is left to make the message
        // differ from what the row describes.
        outcome = check(messageFrom(changed));
        QCOMPARE(outcome.result.status, validWithoutCr ? Status::Valid : Status::Invalid);
        // dkimpy, whose signatures these are, says the same of both.
        if (ZuvoTest::hasDkimpy()) {
            // The verdicts come in the order of the messages, first for the original and then for
            // the changed one. The comparison is left out where dkimpy is not installed.
            QCOMPARE(
                ZuvoTest::dkimpyVerdicts({ raw, changed }), QList<bool>({ true, validWithoutCr }));
        }
    }

    // A selector is a DNS label: the key stored for "s2048" serves s=S2048 and the other way
    // round, as DNS, dkimpy and OpenDKIM find the key whatever the case.
    void shouldUseTheStoredKeyWhateverTheSelectorCase_data()
    {
        // The two rows cover both directions, capitals in the message and capitals in the store.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("storedSelector");
        QTest::newRow("s=S2048, stored for s2048")
            << QStringLiteral("signed-selector-case.eml") << QStringLiteral("s2048");
        QTest::newRow("s=s2048, stored for S2048")
            << QStringLiteral("signed-relaxed-relaxed.eml") << QStringLiteral("S2048");
    }
    void shouldUseTheStoredKeyWhateverTheSelectorCase()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, storedSelector);
        KeyInfo info;
        info.keyValue = QString::fromLatin1(mRecord2048);
        info.selector = storedSelector;
        info.domain = QStringLiteral("example.org");
        // An age of three days makes the update of the last-used time visible at the end.
        info.storedAtDateTime = QDateTime::currentDateTime().addDays(-3);
        info.lastUsedDateTime = info.storedAtDateTime;
        DKIMManagerKey::self()->addKey(info);
        // The tests after this one start without a stored key.
        const auto forget = qScopeGuard([] { DKIMManagerKey::self()->saveKeys({}); });
        // Nothing is served: only the stored key can verify it.
        mDns.clear();
        DKIMCheckPolicy policy;
        // With 1 the job looks in the store first; with the default 0 it would ask DNS, which
        // serves nothing here.
        policy.setSaveKey(1);
        const Outcome outcome = check(messageFrom(readData(fileName)), policy);
        QCOMPARE(outcome.result.error, Error::Any);
        QCOMPARE(outcome.result.status, Status::Valid);
        // No query at all proves that the stored key was found, and not merely that some key was.
        QVERIFY(mDns.queries().isEmpty());
        // Using the key updates the entry in place; an entry added under the other spelling would
        // make this 2.
        QCOMPARE(DKIMManagerKey::self()->keys().size(), 1);
        QVERIFY(
            DKIMManagerKey::self()->keys().constFirst().lastUsedDateTime > info.storedAtDateTime);
        if (ZuvoTest::hasDkimpy()) {
            // dkimpy is given the message as it travels, with CRLF line ends, while the file has
            // plain ones.
            QCOMPARE(
                ZuvoTest::dkimpyVerdicts({ withCrLf(readData(fileName)) }), QList<bool>({ true }));
        }
    }

    // A row with Error::Any describes a change outside the signed part, after which the message
    // still has to verify; its signer column is not looked at.
    void shouldFailAfterAOneByteChange_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<Error>("error");
        QTest::addColumn<QString>("signedBy");
        // Every file listed here has to contain the three texts edited below, including the two
        // blanks in "Quarterly  report". The 21 names give 63 rows.
        const QStringList plainFixtures = {
            QStringLiteral("signed-exponent-3.eml"),
            QStringLiteral("signed-leading-empty-line.eml"),
            QStringLiteral("signed-b-in-values.eml"),
            QStringLiteral("signed-domain-case.eml"),
            QStringLiteral("signed-trailing-blanks.eml"),
            QStringLiteral("signed-unterminated-simple.eml"),
            QStringLiteral("signed-unterminated-relaxed.eml"),
            QStringLiteral("signed-simple-simple.eml"),
            QStringLiteral("signed-simple-relaxed.eml"),
            QStringLiteral("signed-relaxed-simple.eml"),
            QStringLiteral("signed-relaxed-relaxed.eml"),
            QStringLiteral("signed-simple-simple-length.eml"),
            QStringLiteral("signed-simple-relaxed-length.eml"),
            QStringLiteral("signed-relaxed-simple-length.eml"),
            QStringLiteral("signed-relaxed-relaxed-length.eml"),
            QStringLiteral("signed-tags-after-b.eml"),
            QStringLiteral("signed-two-signatures.eml"),
            QStringLiteral("signed-blanks-around-equals-simple.eml"),
            QStringLiteral("signed-blanks-around-equals-relaxed.eml"),
            QStringLiteral("signed-ed25519-relaxed-relaxed.eml"),
            QStringLiteral("signed-ed25519-simple-simple.eml"),
        };
        for (const QString &name : plainFixtures) {
            // The first signature that failed is reported when none verifies.
            QString signedBy = QStringLiteral("example.org");
            // signed-two-signatures.eml is the only name with "two" in it, and its first signature
            // is that of example.com.
            if (name.contains(QLatin1String("two"))) {
                signedBy = QStringLiteral("example.com");
            } else if (name.contains(QLatin1String("case"))) {
                // Only signed-domain-case.eml matches, and its signer is reported in the letter
                // case of d=.
                signedBy = QStringLiteral("EXAMPLE.org");
            }
            // A changed body no longer matches bh=, and that is found before the signature itself
            // is verified.
            QTest::addRow("%s body", qPrintable(name))
                << name << QByteArray("quick brown") << QByteArray("quack brown")
                << Error::CorruptedBodyHash << signedBy;
            // The body still matches bh= after a header change, so the failure shows up one step
            // later, in the signature. Both blanks stay, which leaves the changed letter as the
            // only cause even for relaxed.
            QTest::addRow("%s subject", qPrintable(name))
                << name << QByteArray("Quarterly  report") << QByteArray("Quarterlx  report")
                << Error::ImpossibleToVerifySignature << signedBy;
            QTest::addRow("%s from", qPrintable(name))
                << name << QByteArray("From: Alice Example") << QByteArray("From: Alice Exemple")
                << Error::ImpossibleToVerifySignature << signedBy;
        }
        // Headers the signer listed more often than they occurred cannot be added.
        const QString oversigned = QStringLiteral("signed-oversigned.eml");
        // A name listed in h= more often than it occurs is signed as absent. An added From takes
        // that place and alters the hash, so the signature fails, and the separate error for
        // several From headers is not what is reported.
        QTest::newRow("oversigned From added")
            << oversigned << QByteArray("From: Alice")
            << QByteArray("From: Mallory <mallory@example.org>\nFrom: Alice")
            << Error::ImpossibleToVerifySignature << QStringLiteral("example.org");
        QTest::newRow("oversigned Reply-To added")
            << oversigned << QByteArray("From: Alice")
            << QByteArray("Reply-To: m@example.net\nFrom: Alice")
            << Error::ImpossibleToVerifySignature << QStringLiteral("example.org");
        // X-Spam-Score is not covered by the signature, so servers on the way can add it without
        // harm.
        QTest::newRow("unsigned header added")
            << oversigned << QByteArray("From: Alice") << QByteArray("X-Spam-Score: 0\nFrom: Alice")
            << Error::Any << QString();
        QTest::newRow("multipart body")
            << QStringLiteral("signed-multipart.eml") << QByteArray("has shipped")
            << QByteArray("has shopped") << Error::CorruptedBodyHash
            << QStringLiteral("Example.ORG");
        for (const char *body : { "simple", "relaxed" }) {
            // The first "\n\n" after X-Empty: ends the header block, so the added line becomes the
            // body, and the hash of an empty body no longer fits.
            QTest::addRow("empty %s body gains a line", body)
                << QStringLiteral("signed-empty-body-%1.eml").arg(QLatin1String(body))
                << QByteArray("X-Empty:\n\n") << QByteArray("X-Empty:\n\nP.S.\n")
                << Error::CorruptedBodyHash << QStringLiteral("example.org");
        }
        QTest::newRow("multipart preamble")
            << QStringLiteral("signed-preamble.eml") << QByteArray(" This is a multi-part")
            << QByteArray("This is a multi-part") << Error::CorruptedBodyHash
            << QStringLiteral("example.org");
        // Simple hashes the field name as it is written, so another letter case breaks the
        // signature.
        QTest::newRow("signed header in other letter case")
            << QStringLiteral("signed-simple-simple.eml") << QByteArray("SUBJECT:")
            << QByteArray("Subject:") << Error::ImpossibleToVerifySignature
            << QStringLiteral("example.org");
        // Relaxed turns field names into lower case before hashing, so the edit that fails above
        // makes no difference here.
        QTest::newRow("relaxed: signed header in other letter case")
            << QStringLiteral("signed-relaxed-simple.eml") << QByteArray("SUBJECT:")
            << QByteArray("Subject:") << Error::Any << QString();
        // The signature header signs itself except for the value of b=, so a change in its z= tag
        // counts like one in any signed field.
        QTest::newRow("z= after signing")
            << QStringLiteral("signed-b-in-values.eml") << QByteArray("ab=3Dcd")
            << QByteArray("ab=3Dce") << Error::ImpossibleToVerifySignature
            << QStringLiteral("example.org");
        QTest::newRow("multipart content-type")
            << QStringLiteral("signed-multipart.eml") << QByteArray("boundary=\"b1\"")
            << QByteArray("boundary=\"b1\" ") << Error::ImpossibleToVerifySignature
            << QStringLiteral("Example.ORG");
    }

    // Applies the edit of the row to the stored message and checks it with the default policy.
    void shouldFailAfterAOneByteChange()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(Error, error);
        QFETCH(QString, signedBy);
        const Outcome outcome = check(messageFrom(replacedOnce(readData(fileName), from, to)));
        QCOMPARE(outcome.resultCount, 1);
        // The row expects the message to stay valid, so there is no error to compare and the
        // signer is left out.
        if (error == Error::Any) {
            // A change outside what was signed.
            QCOMPARE(outcome.result.status, Status::Valid);
            return;
        }
        QCOMPARE(outcome.result.status, Status::Invalid);
        QCOMPARE(outcome.result.error, error);
        // When nothing verifies, the result names the signer of the first signature that failed.
        QCOMPARE(outcome.result.signedBy, signedBy);
    }

    void shouldHonourTheBodyLength_data()
    {
        QTest::addColumn<QString>("fileName");
        for (const char *name :
            { "signed-simple-simple-length.eml", "signed-relaxed-relaxed-length.eml" }) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }

    // Covers both sides of l=: a body longer than the signed length and one shorter than it.
    void shouldHonourTheBodyLength()
    {
        QFETCH(QString, fileName);
        // A mailing list footer after the signed part: still valid, with a warning.
        const QByteArray withFooter = readData(fileName) + "-- \nThe list footer\n";
        const Outcome outcome = check(messageFrom(withFooter));
        QCOMPARE(outcome.result.status, Status::Valid);
        // l= covers fewer bytes than the body now has. The signed part is intact, so the unsigned
        // rest is reported as a warning only.
        QCOMPARE(outcome.result.warning, Warning::SignatureTooSmall);

        // A body cut below l= cannot be checked.
        QByteArray cut = readData(fileName);
        // Drops everything from the closing line on, so fewer bytes are left than l= asks for.
        cut.truncate(cut.indexOf("Regards,"));
        const Outcome tooShort = check(messageFrom(cut));
        QCOMPARE(tooShort.result.status, Status::Invalid);
        // There are not enough bytes to hash, which is a different error from a body hash that
        // does not match.
        QCOMPARE(tooShort.result.error, Error::SignatureTooLarge);
    }

    // Rows come from two helpers: crafted() puts a made-up signature header on unsigned mail,
    // edited() changes one thing in a really signed message or in its key. Both produce rows with
    // the same nine columns.
    void shouldReportEveryError_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QByteArray>(
            "keyRecord"); // served for the selector s2048; "NXDOMAIN"/"SERVFAIL" for errors
        QTest::addColumn<int>("sha1Policy");
        QTest::addColumn<int>("smallKeyPolicy");
        QTest::addColumn<bool>("verifyTestKeys");
        QTest::addColumn<Status>("status");
        QTest::addColumn<Error>("error");

        // Tag checks, on an unsigned message given a crafted signature header.
        const QString plain = QStringLiteral("plain.eml");
        // The new header goes in front of the first "Received:", which the replacement text
        // therefore has to repeat.
        const QByteArray top("Received:");
        // Leaves the key record empty, so the standard key stays in place. The rsa-sha1 policy is
        // 1 here, not the default 2, and only the row that wants a refusal passes 2.
        auto crafted
            = [&](const char *name, const QByteArray &tags, Error error, int sha1Policy = 1) {
                  QTest::newRow(name)
                      << plain << top << QByteArray("DKIM-Signature: " + tags + "\nReceived:")
                      << QByteArray() << sha1Policy << 1 << false << Status::Invalid << error;
              };
        // The rows pair this with b=abc, which is no real signature, so each relies on being
        // refused before the signature is verified.
        const QByteArray bh("bh=2LVjv2SPgOsy/OItuLbsPDT0VlnquEQmQSjdWtrIMqY=; ");
        // A header without any tags is invalid but has no error of its own; Error::Any next to
        // Status::Invalid is what callers then get.
        crafted("empty header", QByteArray(), Error::Any);
        crafted("no v=", "a=rsa-sha256; d=example.org; s=s2048; h=from:to; " + bh + "b=abc",
            Error::InvalidVersion);
        crafted("v=2", "v=2; a=rsa-sha256; d=example.org; s=s2048; h=from:to; " + bh + "b=abc",
            Error::InvalidVersion);
        crafted("unknown signing algorithm",
            "v=1; a=dsa-sha256; d=example.org; s=s2048; h=from; " + bh + "b=abc",
            Error::InvalidSignAlgorithm);
        crafted("ed25519 with sha1",
            "v=1; a=ed25519-sha1; d=example.org; s=s2048; h=from; " + bh + "b=abc",
            Error::InvalidSignAlgorithm);
        // The tag is there but empty, which counts as missing.
        crafted("no b=", "v=1; a=rsa-sha256; d=example.org; s=s2048; h=from:to; " + bh + "b=",
            Error::MissingSignature);
        crafted("no From in h=",
            "v=1; a=rsa-sha256; d=example.org; s=s2048; h=to:subject; " + bh + "b=abc",
            Error::MissingFrom);
        crafted("no d=", "v=1; a=rsa-sha256; d=; s=s2048; h=from; " + bh + "b=abc",
            Error::DomainNotExist);
        crafted("q= other",
            "v=1; a=rsa-sha256; q=dns/web; d=example.org; s=s2048; h=from; " + bh + "b=abc",
            Error::InvalidQueryMethod);
        // The text of a= is judged in two halves: here rsa is known and sha512 is not, so the
        // error concerns the hash. In the dsa-sha256 row above it is the other way round.
        crafted("sha512", "v=1; a=rsa-sha512; d=example.org; s=s2048; h=from; " + bh + "b=abc",
            Error::InvalidBodyHashAlgorithm);
        // With a= gone both halves are missing and the hash is the one reported. In the next row
        // only the signing half is empty, which gives the other error.
        crafted("no a=", "v=1; d=example.org; s=s2048; h=from; " + bh + "b=abc",
            Error::InvalidBodyHashAlgorithm);
        crafted("no signing algorithm",
            "v=1; a=-sha256; d=example.org; s=s2048; h=from; " + bh + "b=abc",
            Error::InvalidSignAlgorithm);
        crafted("sha1 refused", "v=1; a=rsa-sha1; d=example.org; s=s2048; h=from; " + bh + "b=abc",
            Error::HashAlgorithmUnsafeSha1, 2);
        crafted("i= elsewhere",
            "v=1; a=rsa-sha256; d=example.org; i=@example.net; s=s2048; h=from; " + bh + "b=abc",
            Error::IDomainError);
        // badexample.org ends in example.org as text but is no subdomain of it, so comparing the
        // ends of the strings is not enough: a dot or the @ has to stand in front.
        crafted("i= only a suffix",
            "v=1; a=rsa-sha256; d=example.org; i=a@badexample.org; s=s2048; h=from; " + bh
                + "b=abc",
            Error::IDomainError);
        crafted("unknown body canonicalisation",
            "v=1; a=rsa-sha256; c=relaxed/loose; d=example.org; s=s2048; h=from; " + bh + "b=abc",
            Error::InvalidBodyCanonicalization);
        // No body of this message has 100000 bytes, so the length is refused before any hash is
        // compared.
        crafted("l= beyond the body",
            "v=1; a=rsa-sha256; l=100000; d=example.org; s=s2048; h=from; " + bh + "b=abc",
            Error::SignatureTooLarge);
        crafted("wrong bh=",
            "v=1; a=rsa-sha256; d=example.org; s=s2048; h=from; "
            "bh=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=; b=abc",
            Error::CorruptedBodyHash);

        // Steps after the body hash, on a real signature with one thing changed.
        const QString signedFile = QStringLiteral("signed-relaxed-relaxed.eml");
        // With an empty file name the row uses signed-relaxed-relaxed.eml, and an empty record
        // keeps the standard key. Passing "d=" for "d=" leaves the message alone, so that only the
        // key record differs.
        auto edited = [&](const char *name, const QByteArray &from, const QByteArray &to,
                          const QByteArray &record, Status status, Error error,
                          int smallKeyPolicy = 1, bool verifyTestKeys = false,
                          const QString &file = QString()) {
            QTest::newRow(name) << (file.isEmpty() ? signedFile : file) << from << to << record << 1
                                << smallKeyPolicy << verifyTestKeys << status << error;
        };
        // The edit also breaks the signature, but the unknown form has to be reported first, as
        // nothing can be hashed without knowing it.
        edited("unknown header canonicalisation", "c=relaxed/relaxed;", "c=strict/relaxed;", {},
            Status::Invalid, Error::InvalidHeaderCanonicalization);
        // Even a repeat with the same value is refused; the tag list is invalid as soon as a name
        // occurs twice.
        edited("tag given twice", "c=relaxed/relaxed;", "c=relaxed/relaxed; c=relaxed/relaxed;", {},
            Status::Invalid, Error::DuplicateTag);
        edited("d= given twice", "d=example.org;", "d=example.org; d=example.net;", {},
            Status::Invalid, Error::DuplicateTag);
        // The responder has no record under this selector, and a name without a key ends in the
        // same error as the server failure in the next row.
        edited("no such key", "s=s2048;", "s=gone;", {}, Status::Invalid,
            Error::ImpossibleToDownloadKey);
        edited("server failure", "d=", "d=", "SERVFAIL", Status::Invalid,
            Error::ImpossibleToDownloadKey);
        // An empty selector has no error of its own in the tag check; it shows up as a key that
        // cannot be fetched.
        edited(
            "no selector", "s=s2048;", "s=;", {}, Status::Invalid, Error::ImpossibleToDownloadKey);
        // The lookup succeeds but brings an empty text, so this is not a download error; the
        // result is invalid without a specific one.
        edited("empty key record", "d=", "d=", "EMPTY", Status::Invalid, Error::Any);
        edited(
            "unknown key type", "d=", "d=", "v=DKIM1; k=dsa; p=AAAA", Status::Invalid, Error::Any);
        // An empty p= is how a domain withdraws a key, and it is told apart from a key that cannot
        // be decoded.
        edited("revoked key", "d=", "d=", "v=DKIM1; k=rsa; p=", Status::Invalid,
            Error::PublicKeyWasRevoked);
        // The key must be of the kind a= names.
        edited("ed25519 key for an rsa signature", "d=", "d=",
            "v=DKIM1; k=ed25519; p=11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=", Status::Invalid,
            Error::InvalidSignAlgorithm);
        // Points the Ed25519 signature at the selector that serves the RSA key, so the key type
        // and a= disagree.
        edited("rsa key for an ed25519 signature", "s=ed;", "s=s2048;", {}, Status::Invalid,
            Error::InvalidSignAlgorithm, 1, false,
            QStringLiteral("signed-ed25519-relaxed-relaxed.eml"));
        // The test body replaces records for the selector s2048 only, so the signature has to be
        // redirected there to meet the Ed25519 key of the row.
        edited("ed25519 key of another length", "s=ed;", "s=s2048;",
            "v=DKIM1; k=ed25519; p=11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPc=", Status::Invalid,
            Error::PublicKeyConversionError, 1, false,
            QStringLiteral("signed-ed25519-relaxed-relaxed.eml"));
        edited("wrong ed25519 key", "s=ed;", "s=s2048;",
            "v=DKIM1; k=ed25519; p=11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=", Status::Invalid,
            Error::ImpossibleToVerifySignature, 1, false,
            QStringLiteral("signed-ed25519-relaxed-relaxed.eml"));
        // Four Base64 letters put three more bytes in front, so the decoded value is no longer the
        // 64-byte signature.
        edited("ed25519 signature damaged", "b=", "b=AAAA", {}, Status::Invalid,
            Error::ImpossibleToVerifySignature, 1, false,
            QStringLiteral("signed-ed25519-simple-simple.eml"));
        // The key's own limits (RFC 6376 section 3.6.1).
        edited("key only for sha1", "d=", "d=", "H=sha1", Status::Invalid,
            Error::InsupportedHashAlgorithm);
        // The h= tag of a key is a list separated by colons, with blanks allowed around them, and
        // one match is enough.
        edited("key for sha1 and sha256", "d=", "d=", "H=sha1 : sha256", Status::Valid, Error::Any);
        edited("key for another service", "d=", "d=", "S=other", Status::Invalid,
            Error::KeyServiceNotEmail);
        edited("key for mail", "d=", "d=", "S=email", Status::Valid, Error::Any);
        edited("key for every service", "d=", "d=", "S=*", Status::Valid, Error::Any);
        edited("key record of another version", "d=", "d=", "V=DKIM2", Status::Invalid,
            Error::InvalidKeyVersion);
        // In a key record v= has to be the first tag if it is there at all; the value itself is
        // right in this row.
        edited("key record version not first", "d=", "d=", "VLATE", Status::Invalid,
            Error::InvalidKeyVersion);
        // The repeated tag is reported although the p= of this record holds no usable key either.
        edited("key record tag given twice", "d=", "d=", "v=DKIM1; k=rsa; k=rsa; p=AAAA",
            Status::Invalid, Error::DuplicateTag);
        edited("key record with blanks around =", "d=", "d=", "BLANKS", Status::Valid, Error::Any);
        // Correct Base64 for nine bytes that form no key, so decoding succeeds and the conversion
        // fails.
        edited("undecodable key", "d=", "d=", "v=DKIM1; k=rsa; p=AAAAAAAAAAAA", Status::Invalid,
            Error::PublicKeyConversionError);
        // Some publishers give the bare RSAPublicKey rather than a SubjectPublicKeyInfo.
        edited("key as a bare RSAPublicKey", "d=", "d=", "PKCS1", Status::Valid, Error::Any);
        // The record carries t=y, by which a domain says that it is only testing. By default such
        // a key does not count; the next row sets the policy that lets it verify.
        edited("test key", "d=", "d=", "TESTKEY", Status::Invalid, Error::TestKeyMode);
        edited("test key verified", "d=", "d=", "TESTKEY", Status::Valid, Error::Any, 1, true);
        edited("strict key, same domain", "d=", "d=", "STRICTKEY", Status::Valid, Error::Any);
        // t=s in the key forbids an identity in a subdomain. This message has i=@news.example.org
        // under d=Example.ORG, which is fine with an ordinary key and refused with this one.
        edited("strict key, identity in a subdomain", "d=", "d=", "STRICTKEY", Status::Invalid,
            Error::DomainI, 1, false, QStringLiteral("signed-multipart.eml"));
        edited("strict key, domains in other letter case", "d=", "d=", "STRICTKEY", Status::Valid,
            Error::Any, 1, false, QStringLiteral("signed-domain-case.eml"));
        // The 2 after the error is the small-key policy that refuses; the row after this one uses
        // it too and passes, because its key has 1024 bits.
        edited("small key refused", "d=", "d=", {}, Status::Invalid, Error::PublicKeyTooSmall, 2,
            false, QStringLiteral("signed-small-key.eml"));
        edited("1024-bit key with exponent 3 not refused", "d=", "d=", {}, Status::Valid,
            Error::Any, 2, false, QStringLiteral("signed-exponent-3.eml"));
        // A proper RSA key, just not the one that signed: it converts without error and only the
        // last step fails.
        edited("wrong key", "d=", "d=", "KEY1024", Status::Invalid,
            Error::ImpossibleToVerifySignature);
        edited("signature damaged", "b=", "b=AAAA", {}, Status::Invalid,
            Error::ImpossibleToVerifySignature);
    }

    // Sets up the key record first, then the policy, then runs the check, as the job reads both
    // while it works.
    void shouldReportEveryError()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QByteArray, keyRecord);
        QFETCH(int, sha1Policy);
        QFETCH(int, smallKeyPolicy);
        QFETCH(bool, verifyTestKeys);
        QFETCH(Status, status);
        QFETCH(Error, error);

        const QString keyName = QStringLiteral("s2048._domainkey.example.org");
        // Takes everything after "p=", so the record in the data file has to end with that tag.
        const QByteArray publicKey = mRecord2048.mid(mRecord2048.indexOf("p=") + 2);
        // The fixed words and the prefixes are handled first; any other text is served as the
        // record itself, and an empty one keeps what init() set.
        if (keyRecord == "SERVFAIL") {
            mDns.setResponseCode(keyName, DnsResponder::ServerFailure);
        } else if (keyRecord == "EMPTY") {
            // One TXT record made of one empty string, which is not the same as having no record
            // at all.
            mDns.setTxtRecords(keyName, { { QByteArray() } });
        } else if (keyRecord == "TESTKEY") {
            mDns.setTxtRecord(keyName, "v=DKIM1; t=y; k=rsa; p=" + publicKey);
        } else if (keyRecord == "STRICTKEY") {
            mDns.setTxtRecord(keyName, "v=DKIM1; t=s; k=rsa; p=" + publicKey);
        } else if (keyRecord == "PKCS1") {
            mDns.setTxtRecord(keyName, readData(QStringLiteral("rsa2048-pkcs1.txt")));
        } else if (keyRecord.startsWith("H=")) {
            // mid(2) drops the shorthand prefix, so "H=sha1 : sha256" ends up as "h=sha1 : sha256"
            // in the record.
            mDns.setTxtRecord(
                keyName, "v=DKIM1; k=rsa; h=" + keyRecord.mid(2) + "; p=" + publicKey);
        } else if (keyRecord.startsWith("S=")) {
            mDns.setTxtRecord(keyName, "v=DKIM1; s=" + keyRecord.mid(2) + "; p=" + publicKey);
        } else if (keyRecord.startsWith("V=")) {
            mDns.setTxtRecord(keyName, "v=" + keyRecord.mid(2) + "; k=rsa; p=" + publicKey);
        } else if (keyRecord == "VLATE") {
            // The version is correct but stands after k=, which is the whole point of the row.
            mDns.setTxtRecord(keyName, "k=rsa; v=DKIM1; p=" + publicKey);
        } else if (keyRecord == "BLANKS") {
            mDns.setTxtRecord(keyName, "v = DKIM1 ; k = rsa ; p = " + publicKey);
        } else if (keyRecord == "KEY1024") {
            mDns.setTxtRecord(keyName, mRecord1024e3);
        } else if (!keyRecord.isEmpty()) {
            mDns.setTxtRecord(keyName, keyRecord);
        }
        DKIMCheckPolicy policy;
        policy.setRsaSha1Policy(sha1Policy);
        policy.setPublicRsaTooSmallPolicy(smallKeyPolicy);
        policy.setVerifySignatureWhenOnlyTest(verifyTestKeys);
        const Outcome outcome
            = check(messageFrom(replacedOnce(readData(fileName), from, to)), policy);
        QCOMPARE(outcome.resultCount, 1);
        QCOMPARE(outcome.result.status, status);
        QCOMPARE(outcome.result.error, error);
        // The sender is filled in on failure as well, so that a message with a bad signature can
        // still be shown with its address.
        QCOMPARE(outcome.result.fromEmail.toLower().endsWith(QLatin1String("example.org")), true);
    }

    void shouldCheckTheTags_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<Status>("status");
        QTest::addColumn<Error>("error");
        QTest::addColumn<Warning>("warning");
        // Ends in a separator and has no d=, so each row adds its own domain. Placeholders do for
        // bh= and b=, since no hash is computed here.
        const QString base = QStringLiteral("v=1; a=rsa-sha256; s=s; h=from; bh=x; b=y; ");
        QTest::newRow("valid") << base + QStringLiteral("d=example.org") << Status::Valid
                               << Error::Any << Warning::Any;
        // x= counts seconds since the epoch and lies in the past; t=4102444800 in the next row
        // lies far in the future.
        QTest::newRow("expired") << base + QStringLiteral("d=example.org; x=1700000000")
                                 << Status::Valid << Error::Any << Warning::SignatureExpired;
        // Both time warnings apply; the later one is kept.
        QTest::newRow("expired and made in the future")
            << base + QStringLiteral("d=example.org; x=1700000000; t=4102444800") << Status::Valid
            << Error::Any << Warning::SignatureCreatedInFuture;
        // The time check comes before the one for From in h=, and the warning it set is still
        // there when the check fails.
        QTest::newRow("warning kept on failure")
            << QStringLiteral("v=1; a=rsa-sha256; s=s; h=to; bh=x; b=y; d=example.org; "
                              "x=1700000000")
            << Status::Invalid << Error::MissingFrom << Warning::SignatureExpired;
        QTest::newRow("identity in a subdomain, other letter case")
            << base + QStringLiteral("d=Example.ORG; i=a@Mail.example.org") << Status::Valid
            << Error::Any << Warning::Any;
        QTest::newRow("identity in the domain, other letter case")
            << base + QStringLiteral("d=example.org; i=@EXAMPLE.ORG") << Status::Valid << Error::Any
            << Warning::Any;
        QTest::newRow("identity in a domain ending alike")
            << base + QStringLiteral("d=example.org; i=a@myexample.org") << Status::Invalid
            << Error::IDomainError << Warning::Any;
        // An identity without an @ has no domain part to compare with d=, which is an error and
        // not a match.
        QTest::newRow("identity without a domain")
            << base + QStringLiteral("d=example.org; i=a") << Status::Invalid << Error::IDomainError
            << Warning::Any;
        // Field names in h= compare without case, so FROM satisfies the rule that From has to be
        // signed.
        QTest::newRow("From in capitals")
            << QStringLiteral("v=1; a=rsa-sha256; s=s; h=To:FROM; bh=x; b=y; d=example.org")
            << Status::Valid << Error::Any << Warning::Any;
    }

    // Calls the tag check directly, with neither message nor start(), so no body, key or DNS is
    // involved.
    void shouldCheckTheTags()
    {
        QFETCH(QString, tags);
        QFETCH(Status, status);
        QFETCH(Error, error);
        QFETCH(Warning, warning);
        DKIMInfo info;
        // The tags have to parse, or the status below would come from an empty list and not from
        // the rule under test.
        QVERIFY(info.parseDKIM(tags));
        DKIMCheckSignatureJob job;
        // The status is returned, whereas the error and the warning are kept in the job, so they
        // are read after this call.
        QCOMPARE(job.checkSignature(info), status);
        QCOMPARE(job.error(), error);
        QCOMPARE(job.warning(), warning);
    }

    // RFC 8301: rsa-sha1 fails unless the user chose otherwise; a key below 1024 bits never
    // verifies, whatever the policy says.
    void shouldJudgeWeakSignatures_data()
    {
        // Each policy column takes -1 for leaving the default in place, or the number to set.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("sha1Policy"); // -1: the default policy
        QTest::addColumn<int>("smallKeyPolicy");
        QTest::addColumn<Status>("status");
        QTest::addColumn<Error>("error");
        QTest::addColumn<Warning>("warning");
        const QString sha1 = QStringLiteral("signed-rsa-sha1.eml");
        const QString small = QStringLiteral("signed-small-key.eml");
        const QString both = QStringLiteral("signed-rsa-sha1-small-key.eml");
        // The default policy refuses rsa-sha1 as an error; with 1 the same message is valid with a
        // warning, and with 0 it is valid without one.
        QTest::newRow("sha1, default") << sha1 << -1 << -1 << Status::Invalid
                                       << Error::HashAlgorithmUnsafeSha1 << Warning::Any;
        QTest::newRow("sha1, warning")
            << sha1 << 1 << 1 << Status::Valid << Error::Any << Warning::HashAlgorithmUnsafe;
        QTest::newRow("sha1, ignored")
            << sha1 << 0 << 0 << Status::Valid << Error::Any << Warning::Any;
        // All four rows expect the same result: no setting of the policy makes a 512-bit key
        // acceptable.
        for (int policy : { -1, 0, 1, 2 }) {
            QTest::addRow("512-bit key, policy %d", policy)
                << small << 0 << policy << Status::Invalid << Error::PublicKeyTooSmall
                << Warning::Any;
        }
        // The algorithm is judged with the tags, before a key is fetched, so the size of the key
        // does not come up.
        QTest::newRow("sha1 over a 512-bit key, default")
            << both << -1 << -1 << Status::Invalid << Error::HashAlgorithmUnsafeSha1
            << Warning::Any;
        // Here the algorithm passes with a warning and the check goes on to the key. The warning
        // has to stay in the result next to the later error.
        QTest::newRow("sha1 over a 512-bit key, warning")
            << both << 1 << 0 << Status::Invalid << Error::PublicKeyTooSmall
            << Warning::HashAlgorithmUnsafe;
    }

    void shouldJudgeWeakSignatures()
    {
        QFETCH(QString, fileName);
        QFETCH(int, sha1Policy);
        QFETCH(int, smallKeyPolicy);
        QFETCH(Status, status);
        QFETCH(Error, error);
        QFETCH(Warning, warning);
        DKIMCheckPolicy policy;
        // Setting -1 would store it as given, so the setter is skipped and the policy keeps its
        // own default.
        if (sha1Policy >= 0) {
            policy.setRsaSha1Policy(sha1Policy);
        }
        if (smallKeyPolicy >= 0) {
            policy.setPublicRsaTooSmallPolicy(smallKeyPolicy);
        }
        const Outcome outcome = check(messageFrom(readData(fileName)), policy);
        QCOMPARE(outcome.resultCount, 1);
        QCOMPARE(outcome.result.status, status);
        QCOMPARE(outcome.result.error, error);
        QCOMPARE(outcome.result.warning, warning);
    }

    // RFC 6376 section 8.15: a From above (or below) the signed one would be shown as the
    // signer's sender.
    void shouldRefuseASecondFrom_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<Error>("error");
        const QByteArray forged("From: Mallory <ceo@example.org>\n");
        for (const char *name : { "signed-relaxed-relaxed.eml", "signed-simple-simple.eml",
                 "signed-ed25519-relaxed-relaxed.eml" }) {
            // The first "DKIM-Signature:" starts the message, so the extra From becomes the
            // topmost one. The signature still holds, as it covers the lowest From, and the result
            // has to be refused by a rule of its own.
            QTest::addRow("above, %s", name)
                << QString::fromLatin1(name) << QByteArray("DKIM-Signature:")
                << QByteArray(forged + "DKIM-Signature:") << Error::MultipleFromHeaders;
            // The bottom-most From is the one signed: the forged one below fails the signature.
            QTest::addRow("below, %s", name)
                << QString::fromLatin1(name) << QByteArray("\n\n")
                << QByteArray("\n" + forged + "\n") << Error::ImpossibleToVerifySignature;
        }
        // Field names have no letter case, so FROM counts as a From header too.
        QTest::newRow("in capitals")
            << QStringLiteral("signed-relaxed-relaxed.eml") << QByteArray("DKIM-Signature:")
            << QByteArray("FROM: ceo@example.org\nDKIM-Signature:") << Error::MultipleFromHeaders;
    }

    void shouldRefuseASecondFrom()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(Error, error);
        const QByteArray original = readData(fileName);
        // The untouched message has to verify first, so that the failure below can only come from
        // the added header.
        QCOMPARE(check(messageFrom(original)).result.status, Status::Valid);
        // Announces the expected warning, and QTest fails the row if it does not appear. The call
        // stands after the first check, which has a single From and does not cause it.
        if (error == Error::MultipleFromHeaders) {
            QTest::ignoreMessage(QtWarningMsg, "More than one From header");
        }
        const Outcome outcome = check(messageFrom(replacedOnce(original, from, to)));
        QCOMPARE(outcome.resultCount, 1);
        QCOMPARE(outcome.result.status, Status::Invalid);
        QCOMPARE(outcome.result.error, error);
        // The signer is still named in a refused result.
        QCOMPARE(outcome.result.signedBy, QStringLiteral("example.org"));
    }

    // A caller that has split the header block already hands it on; the job that splits it
    // itself must find the same signatures, under any case of their name, and check them alike.
    void shouldCheckAHandedHeaderBlockAlike_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("signatureName");
        // Another case for the field name is possible only where the header form is relaxed,
        // because that form turns names into lower case before hashing. These four files with
        // three spellings give 12 rows.
        for (const char *name : { "signed-relaxed-relaxed.eml", "signed-relaxed-simple.eml",
                 "signed-ed25519-and-rsa.eml", "signed-oversigned.eml" }) {
            for (const char *signatureName :
                { "DKIM-Signature:", "dkim-signature:", "DKIM-SIGNATURE:" }) {
                QTest::addRow("%s, %s", name, signatureName)
                    << QString::fromLatin1(name) << QByteArray(signatureName);
            }
        }
        // Simple signs the name as written, so this file is used with its own spelling only.
        QTest::newRow("signed-simple-simple.eml")
            << QStringLiteral("signed-simple-simple.eml") << QByteArray("DKIM-Signature:");
    }

    void shouldCheckAHandedHeaderBlockAlike()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, signatureName);
        // Only the first signature header is renamed; in the file with two of them the lower one
        // keeps its spelling.
        const auto message = messageFrom(
            replacedOnce(readData(fileName), QByteArray("DKIM-Signature:"), signatureName));
        // The parser is filled by setHead() and then parse(), as a caller would do it, and has to
        // be ready before the job gets it.
        DKIMHeaderParser parser;
        parser.setHead(message->head());
        parser.parse();
        const Outcome own = check(message);
        const Outcome handed = check(message, DKIMCheckPolicy(), {}, &parser);
        QCOMPARE(own.resultCount, 1);
        QCOMPARE(handed.resultCount, 1);
        QCOMPARE(own.result.status, Status::Valid);
        // Compares the whole result, including addresses and entries, and not only the status.
        QCOMPARE(handed.result, own.result);
        // Makes sure there is a value to compare; two empty ones would be equal as well.
        QVERIFY(own.dkimValue.contains(QLatin1String("b=")));
        QCOMPARE(handed.dkimValue, own.dkimValue);
    }

    // Mail without a signature is an outcome of its own: neither an error nor a warning is set,
    // and the sender is still filled in.
    void shouldReportUnsignedMail()
    {
        const Outcome outcome = check(messageFrom(readData(QStringLiteral("plain.eml"))));
        QCOMPARE(outcome.resultCount, 1);
        QCOMPARE(outcome.result.status, Status::EmailNotSigned);
        QCOMPARE(outcome.result.error, Error::Any);
        QCOMPARE(outcome.result.warning, Warning::Any);
        QCOMPARE(outcome.result.fromEmail, QStringLiteral("alice@example.org"));
        QVERIFY(outcome.result.signedBy.isEmpty());
        QVERIFY(outcome.result.auid.isEmpty());
        // Without a signature there is no key to look for, so ordinary mail costs no DNS query.
        QVERIFY(mDns.queries().isEmpty());
    }

    // A null message still has to lead to exactly one result, because an owner that waits for the
    // signal would otherwise wait without end.
    void shouldReportAMissingMessage()
    {
        const Outcome outcome = check(nullptr);
        QCOMPARE(outcome.resultCount, 1);
        QCOMPARE(outcome.result.status, Status::Invalid);
        QCOMPARE(outcome.result.error, Error::Any);
    }

    // A key that cannot be fetched ends only its own signature, not the check of the message.
    void shouldTryTheNextSignatureWhenAKeyIsMissing()
    {
        // The broken top signature's domain has no key at all this time.
        mDns.setResponseCode(
            QStringLiteral("s2048._domainkey.example.com"), DnsResponder::NameError);
        const Outcome outcome
            = check(messageFrom(readData(QStringLiteral("signed-two-signatures.eml"))));
        QCOMPARE(outcome.result.status, Status::Valid);
        QCOMPARE(outcome.result.signedBy, QStringLiteral("example.org"));
        // The signatures are tried from the top down, one query each, and the list shows the
        // order.
        QCOMPARE(mDns.queries(),
            QStringList({ QStringLiteral("s2048._domainkey.example.com"),
                QStringLiteral("s2048._domainkey.example.org") }));
        // Only the key that was fetched is offered.
        QCOMPARE(outcome.storedKeys.count(), 1);
    }

    void shouldLookAtABoundedNumberOfSignatures()
    {
        // Forty copies of a signature whose key does not exist: each would cost a DNS query.
        const QByteArray data = readData(QStringLiteral("signed-relaxed-relaxed.eml"));
        // Adding 1 keeps the line end with the signature, so left(end) is the complete header and
        // mid(end) begins at "Received:". This needs the signature to be the first header of the
        // file.
        const qsizetype end = data.indexOf("\nReceived:") + 1;
        const QByteArray signature = replacedOnce(data.left(end), "s=s2048;", "s=gone;");
        QByteArray hostile;
        for (int i = 0; i < 40; ++i) {
            hostile += signature;
        }
        const Outcome outcome = check(messageFrom(hostile + data.mid(end)));
        QCOMPARE(outcome.result.status, Status::Invalid);
        // The good signature below them was not looked at: the verdict says why.
        QCOMPARE(outcome.result.error, Error::TooManySignatures);
        // Of the 40 signatures 16 were tried. All of them ask for the same name, so the count also
        // shows that a failed lookup is repeated for each.
        QCOMPARE(mDns.queries().count(), 16);
    }

    // Tests both sides of the limit of 16 signatures, and the error that tells the two kinds of
    // failure apart.
    void shouldAcceptAGoodSignatureAmongTheFirstSixteen_data()
    {
        QTest::addColumn<int>("broken");
        QTest::addColumn<bool>("withGood");
        QTest::addColumn<Status>("status");
        QTest::addColumn<Error>("error");
        QTest::addColumn<int>("queries");
        // Broken copies above the good signature: with 15 it is the 16th and verifies; with 16
        // it is the 17th, not looked at.
        QTest::newRow("good one is 16th") << 15 << true << Status::Valid << Error::Any << 16;
        QTest::newRow("good one is 17th")
            << 16 << true << Status::Invalid << Error::TooManySignatures << 16;
        // All 16 were looked at, so the result gives the actual cause; TooManySignatures is for
        // mail in which some were left out.
        QTest::newRow("16 signatures, none good")
            << 16 << false << Status::Invalid << Error::ImpossibleToDownloadKey << 16;
    }

    void shouldAcceptAGoodSignatureAmongTheFirstSixteen()
    {
        QFETCH(int, broken);
        QFETCH(bool, withGood);
        QFETCH(Status, status);
        QFETCH(Error, error);
        QFETCH(int, queries);
        const QByteArray data = readData(QStringLiteral("signed-relaxed-relaxed.eml"));
        const qsizetype end = data.indexOf("\nReceived:") + 1;
        const QByteArray good = data.left(end);
        // Differs from the good header only in its selector, for which no key is served, so each
        // copy costs one query and fails.
        const QByteArray gone = replacedOnce(good, "s=s2048;", "s=gone;");
        QByteArray signatures;
        for (int i = 0; i < broken; ++i) {
            signatures += gone;
        }
        // The message is put together again from the broken copies, the good signature if wanted,
        // and the rest of the mail.
        const Outcome outcome
            = check(messageFrom(signatures + (withGood ? good : QByteArray()) + data.mid(end)));
        QCOMPARE(outcome.result.status, status);
        QCOMPARE(outcome.result.error, error);
        QCOMPARE(mDns.queries().count(), queries);
    }

    // Entries that the caller worked out beforehand, such as an SPF verdict, have to come back
    // unchanged in the result of the signature check.
    void shouldCarryTheAuthenticationResults()
    {
        DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult entry;
        entry.method = DKIMCheckSignatureJob::AuthenticationMethod::Spf;
        entry.infoResult = QStringLiteral("pass");
        entry.status = Status::Valid;
        const Outcome outcome
            = check(messageFrom(readData(QStringLiteral("signed-relaxed-relaxed.eml"))),
                DKIMCheckPolicy(), { entry });
        QCOMPARE(outcome.result.status, Status::Valid);
        QCOMPARE(outcome.result.authenticationResult.count(), 1);
        QCOMPARE(outcome.result.authenticationResult.at(0), entry);
    }

    // With the save policy 1 and nothing stored for this key, the job falls back on DNS and offers
    // what it got; storing it is left to whoever receives the signal.
    void shouldOfferTheFetchedKeyForStorage()
    {
        DKIMCheckPolicy policy;
        policy.setSaveKey(1);
        const Outcome outcome
            = check(messageFrom(readData(QStringLiteral("signed-relaxed-relaxed.eml"))), policy);
        QCOMPARE(outcome.result.status, Status::Valid);
        QCOMPARE(mDns.queries(), QStringList { QStringLiteral("s2048._domainkey.example.org") });
        QCOMPARE(outcome.storedKeys.count(), 1);
        // The complete record is offered and not only the key in it, so its other tags can be
        // judged again when it is read from the store.
        QCOMPARE(outcome.storedKeys.at(0).at(0).toString(), QString::fromLatin1(mRecord2048));
        QCOMPARE(outcome.storedKeys.at(0).at(1).toString(), QStringLiteral("example.org"));
        QCOMPARE(outcome.storedKeys.at(0).at(2).toString(), QStringLiteral("s2048"));
    }

    void shouldUseTheStoredKeyWhateverTheDomainCase()
    {
        // Stored for example.org; the signer writes d=EXAMPLE.org. Domain names compare
        // without case, so the pinned key is found and DNS is not asked.
        KeyInfo info = storeKey2048();
        DKIMCheckPolicy policy;
        policy.setSaveKey(1);
        const Outcome outcome
            = check(messageFrom(readData(QStringLiteral("signed-domain-case.eml"))), policy);
        QCOMPARE(outcome.result.error, Error::Any);
        QCOMPARE(outcome.result.status, Status::Valid);
        // The responder serves a key for this name as well, so the empty log is what shows that
        // the store was used.
        QVERIFY(mDns.queries().isEmpty());
        QCOMPARE(DKIMManagerKey::self()->keys().size(), 1);
        QVERIFY(
            DKIMManagerKey::self()->keys().constFirst().lastUsedDateTime > info.storedAtDateTime);

        // Stored again in other letter case, the key replaces the first rather than adding one.
        info.domain = QStringLiteral("Example.ORG");
        // Selector and domain together identify an entry, and the domain is compared without case,
        // so this overwrites the entry made above.
        DKIMManagerKey::self()->addKey(info);
        QCOMPARE(DKIMManagerKey::self()->keys().size(), 1);
        QCOMPARE(DKIMManagerKey::self()->keyValue(
                     QStringLiteral("s2048"), QStringLiteral("EXAMPLE.ORG")),
            QString::fromLatin1(mRecord2048));
        // Ignoring case must not turn into a loose match: another domain with the same selector
        // gets an empty string.
        QVERIFY(DKIMManagerKey::self()
                    ->keyValue(QStringLiteral("s2048"), QStringLiteral("example.com"))
                    .isEmpty());
    }

    // Goes through the three save policies with one stored key: 1 uses it, 0 ignores it, and 2
    // fetches in spite of it.
    void shouldUseTheStoredKey()
    {
        KeyInfo info = storeKey2048();
        DKIMCheckPolicy policy;
        policy.setSaveKey(1);
        const Outcome outcome
            = check(messageFrom(readData(QStringLiteral("signed-relaxed-relaxed.eml"))), policy);
        QCOMPARE(outcome.result.status, Status::Valid);
        QVERIFY(mDns.queries().isEmpty());
        // A key that came from the store is not offered for storage again.
        QVERIFY(outcome.storedKeys.isEmpty());
        QVERIFY(
            DKIMManagerKey::self()->keys().constFirst().lastUsedDateTime > info.storedAtDateTime);

        // The last-used date reaches the file.
        QTest::qWait(0);
        // Dropping the singletons makes the next self() read its keys anew. The event loop has to
        // run before this, so that a pending write is done.
        ZuvoTest::resetSingletons();
        QVERIFY(
            DKIMManagerKey::self()->keys().constFirst().lastUsedDateTime > info.storedAtDateTime);

        // Without saving, the store is not consulted.
        policy.setSaveKey(0);
        const Outcome fetched
            = check(messageFrom(readData(QStringLiteral("signed-relaxed-relaxed.eml"))), policy);
        QCOMPARE(fetched.result.status, Status::Valid);
        // The stored key is still there, so this query shows that the policy 0 passes it by.
        QCOMPARE(mDns.queries().count(), 1);
        QCOMPARE(fetched.storedKeys.count(), 1);

        // Save and compare: always fetched, and offered so that the owner can compare.
        mDns.clearQueries();
        // The log was emptied just before, as the query of the previous check would otherwise
        // bring the count to 2.
        policy.setSaveKey(2);
        const Outcome compared
            = check(messageFrom(readData(QStringLiteral("signed-relaxed-relaxed.eml"))), policy);
        QCOMPARE(compared.result.status, Status::Valid);
        QCOMPARE(mDns.queries().count(), 1);
        QCOMPARE(compared.storedKeys.count(), 1);
    }

    // A key counts as used when a signature was checked with it, whether or not that signature was
    // good.
    void shouldMarkEveryStoredKeyUsed()
    {
        // The top signature fails with its stored key, the one below verifies with its own.
        const QDateTime longAgo = QDateTime::currentDateTime().addDays(-30);
        // Both domains get the same key under the same selector, so the two entries differ only in
        // their domain.
        for (const char *domain : { "example.com", "example.org" }) {
            KeyInfo info;
            info.keyValue = QString::fromLatin1(mRecord2048);
            info.selector = QStringLiteral("s2048");
            info.domain = QString::fromLatin1(domain);
            info.storedAtDateTime = longAgo;
            info.lastUsedDateTime = longAgo;
            DKIMManagerKey::self()->addKey(info);
        }
        DKIMCheckPolicy policy;
        policy.setSaveKey(1);
        const Outcome outcome
            = check(messageFrom(readData(QStringLiteral("signed-two-signatures.eml"))), policy);
        QCOMPARE(outcome.result.status, Status::Valid);
        QCOMPARE(outcome.result.signedBy, QStringLiteral("example.org"));
        // Both keys came from the store, including the one for the signature that failed.
        QVERIFY(mDns.queries().isEmpty());
        const QList<KeyInfo> keys = DKIMManagerKey::self()->keys();
        QCOMPARE(keys.count(), 2);
        for (const KeyInfo &key : keys) {
            // The domain is printed on failure, which tells which of the two entries was left with
            // its old time.
            QVERIFY2(key.lastUsedDateTime > longAgo, qPrintable(key.domain));
        }
    }

    // The rows take the three ways to a result: after a DNS answer, with a key from the store, and
    // after a failed lookup.
    void shouldLetTheOwnerDeleteTheJobFromItsSlot_data()
    {
        QTest::addColumn<int>("saveKey");
        QTest::addColumn<QString>("selector");
        QTest::newRow("key from DNS") << 0 << QStringLiteral("s2048");
        QTest::newRow("stored key") << 1 << QStringLiteral("s2048");
        QTest::newRow("key missing") << 0 << QStringLiteral("gone");
    }

    // Once the job has emitted its result it must not use its own members any more, because the
    // receiver may have deleted it in the meantime.
    void shouldLetTheOwnerDeleteTheJobFromItsSlot()
    {
        QFETCH(int, saveKey);
        QFETCH(QString, selector);
        if (saveKey == 1) {
            KeyInfo info;
            info.keyValue = QString::fromLatin1(mRecord2048);
            info.selector = QStringLiteral("s2048");
            info.domain = QStringLiteral("example.org");
            DKIMManagerKey::self()->addKey(info);
        }
        DKIMCheckPolicy policy;
        policy.setSaveKey(saveKey);
        auto job = new DKIMCheckSignatureJob;
        // Becomes null when the job is destroyed, so it shows the deletion without touching the
        // freed object.
        QPointer<DKIMCheckSignatureJob> guard(job);
        int results = 0;
        // The counter lives outside the job and is raised before the delete; the job is gone when
        // the slot returns.
        QObject::connect(job, &DKIMCheckSignatureJob::result, job, [&results, job] {
            ++results;
            delete job;
        });
        job->setPolicy(policy);
        // For s2048 the replacement is the same text and the message stays valid; for gone it
        // points to a key that does not exist.
        job->setMessage(
            messageFrom(replacedOnce(readData(QStringLiteral("signed-relaxed-relaxed.eml")),
                "s=s2048;", "s=" + selector.toLatin1() + ';')));
        job->start();
        // Covers both kinds of delivery: a result that came from within start(), and one that
        // needs the event loop first.
        QTRY_COMPARE(results, 1);
        QVERIFY(guard.isNull());
        // Lets events that are still queued run, so that a late second report would show in the
        // count below.
        QTest::qWait(0);
        QCOMPARE(results, 1);
    }

    // The store holds a working but different key under the name for which DNS serves the right
    // one. With the policy 1 the stored key decides, even though that makes the check fail.
    void shouldCheckWithTheStoredKeyNotTheServedOne()
    {
        KeyInfo info;
        info.keyValue = QString::fromLatin1(mRecord1024e3);
        info.selector = QStringLiteral("s2048");
        info.domain = QStringLiteral("example.org");
        DKIMManagerKey::self()->addKey(info);
        DKIMCheckPolicy policy;
        policy.setSaveKey(1);
        const Outcome outcome
            = check(messageFrom(readData(QStringLiteral("signed-relaxed-relaxed.eml"))), policy);
        QCOMPARE(outcome.result.status, Status::Invalid);
        QCOMPARE(outcome.result.error, Error::ImpossibleToVerifySignature);
        // The failure did not lead to a second attempt with the key from DNS.
        QVERIFY(mDns.queries().isEmpty());
    }
};

ZUVO_TEST_CORE_MAIN(DKIMCheckSignatureJobTest)
#include "tst_dkimchecksignaturejob.moc"
