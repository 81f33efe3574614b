// The Autocrypt headers of an outgoing message: the value's layout, the sender's header on the
// message and the gossip headers on the node below, read back by the peer store's parser with key
// data that gpg imports, and the errors that end the job.
#include "cryptoassemblytestutil.h"

#include "scrivel/assembly/autocryptheadersjob.h"
#include "scrivel/assembly/transparentjob.h"

#include "medulo/core/autocryptutils.h"
#include "testsupport/testenvironment.h"

#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <QTest>

using namespace Scrivel;
using namespace ZuvoMime;
using namespace CryptoAssemblyTest;

namespace
{
// Builds the head that the job writes into. The caller owns it and must keep it alive over run(),
// which gets a bare pointer, because the tests look for the headers on it afterwards.
std::unique_ptr<Message> skeleton(const QString &from)
{
    auto message = std::make_unique<Message>();
    // An empty from leaves the message without a sender address, the state the "empty From" row
    // needs.
    if (!from.isEmpty()) {
        message->from()->fromUnicodeString(from);
    }
    message->to()->fromUnicodeString(QStringLiteral("recipient@example.org"));
    message->subject()->fromUnicodeString(QStringLiteral("Hi"));
    message->assemble();
    return message;
}

// The node that stands below the head. Its body "Hello\n" is what the tests compare at the end, to
// see that adding headers leaves the text alone.
std::unique_ptr<Content> textNode()
{
    auto node = std::make_unique<Content>();
    node->contentType()->setMimeType("text/plain");
    node->setBody("Hello\n");
    return node;
}

// What is left of a job after run() has deleted it. The error starts at -1, which is neither
// success nor an error code the tests expect, so a job that did not run to its end cannot pass for
// either.
struct Run
{
    int error = -1;
    QString errorText;
    // Owned by the Run. The tests expect it to be null whenever the job ended with an error.
    std::unique_ptr<Content> content;
};

// Feeds a text node through a TransparentJob into an AutocryptHeadersJob and runs it. The
// Autocrypt header lands on head, the gossip headers on the returned content, so a test has to
// look at both.
Run run(Message *head, const GpgME::Key &sender, const std::vector<GpgME::Key> &gossip,
    bool preferEncrypted = false, const QString &home = QString())
{
    auto *job = new AutocryptHeadersJob;
    auto *source = new TransparentJob;
    source->setContent(textNode());
    // The text node reaches the job as the result of this subjob. run() has no delete of its own
    // for source.
    job->appendSubjob(source);
    job->setSkeletonMessage(head);
    job->setSenderKey(sender);
    job->setGossipKeys(gossip);
    job->setPreferEncrypted(preferEncrypted);
    job->setGnupgHome(home);
    Run r;
    // Without a finished run there is no error code or content worth reading, so r goes back with
    // its initial values.
    if (!runJob(job)) {
        delete job;
        return r;
    }
    // Error, text and content have to be fetched before the delete. takeContent() hands the node
    // over, so it outlives the job.
    r.error = job->error();
    r.errorText = job->errorText();
    r.content = job->takeContent();
    delete job;
    return r;
}

// The key data of a header as the peer store reads it, imported into a fresh key ring: the
// fingerprints gpg found.
QByteArray importedFingerprint(const Headers::Base *header, const QString &homeName)
{
    // The same parser the peer store uses splits the value into its attributes; the key data is
    // still base64 at this point.
    const QHash<QByteArray, QByteArray> params = Medulo::paramsFromAutocryptHeader(header);
    const QByteArray keyData = QByteArray::fromBase64(params.value("keydata"));
    // Callers pass a different name for each header, so a key imported for one header cannot be
    // found in the ring used for another.
    const QString home = fixture()->createEmptyHome(homeName);
    bool ok = false;
    const QByteArray out = status(false, { QStringLiteral("--import") }, keyData, &ok, home);
    if (!ok) {
        return {};
    }
    // The line reads "[GNUPG:] IMPORT_OK 1 <fingerprint>"; split at the spaces, the fingerprint
    // has index 3. Only the first such line counts. Without one the result is empty and the
    // caller's comparison fails.
    const qsizetype ok1 = out.indexOf("[GNUPG:] IMPORT_OK ");
    return ok1 < 0 ? QByteArray() : out.mid(ok1).split('\n').first().split(' ').value(3);
}
}

// The keys are looked up once in initTestCase() and only read by the tests, so the order of the
// tests does not matter.
class AutocryptHeadersJobTest : public QObject
{
    Q_OBJECT

    GpgME::Key mSigner;
    GpgME::Key mRecipient;
    // Offered as a gossip key, but expected to be left out of the headers.
    GpgME::Key mMarkup;
    GpgME::Key mExpiring;

private Q_SLOTS:
    // QtTest calls this before the first test and runs none of the tests if it fails, so they can
    // use the keys without checking them again.
    void initTestCase()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        mSigner = key(GpgME::OpenPGP, fixture()->signer().fingerprint);
        mRecipient = key(GpgME::OpenPGP, fixture()->recipient().fingerprint);
        mMarkup = key(GpgME::OpenPGP, fixture()->markup().fingerprint);
        mExpiring = key(GpgME::OpenPGP, fixture()->expiring().fingerprint);
        QVERIFY(!mSigner.isNull() && !mRecipient.isNull() && !mMarkup.isNull());
        QVERIFY(!mExpiring.isNull());
    }

    // The rows sit on both sides of the line limit of 75 base64 characters.
    void headerValue_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("prefer");
        QTest::addColumn<QByteArray>("expectedTail"); // after "keydata=\n "
        // Zero bytes encode to the letter A in base64, so a full line of key data is 75 of them.
        const QByteArray line(75, 'A');
        // 225 bytes make 225 / 3 * 4 = 300 characters, exactly 4 * 75. The break follows each full
        // line, the last one too, so the value ends in a newline and a space.
        QTest::addRow("300 characters: four full lines")
            << 225 << false
            << QByteArray(line + "\n " + line + "\n " + line + "\n " + line + "\n ");
        // One byte more than 225 adds a padded group of four characters, "AA==", which stands
        // alone on the fifth line.
        QTest::addRow("304 characters: a short last line")
            << 226 << false
            << QByteArray(line + "\n " + line + "\n " + line + "\n " + line + "\n AA==");
        QTest::addRow("prefer-encrypt") << 3 << true << QByteArray("AAAA");
    }

    void headerValue()
    {
        QFETCH(int, bytes);
        QFETCH(bool, prefer);
        QFETCH(QByteArray, expectedTail);
        // headerValue() is static and needs neither a key ring nor a running job, so the layout
        // can be checked with made-up key data.
        const QByteArray value = AutocryptHeadersJob::headerValue(
            "signer@example.org", QByteArray(bytes, '\0'), prefer);
        // The attribute for the preference stands between addr and keydata, and is absent
        // altogether when there is no preference.
        const QByteArray head = prefer
            ? QByteArray("addr=signer@example.org; prefer-encrypt=mutual; keydata=\n ")
            : QByteArray("addr=signer@example.org; keydata=\n ");
        QCOMPARE(value, head + expectedTail);
    }

    // The sender's key on the message, the gossip keys on the node in fingerprint order (never the
    // sender's own again, never one whose user ID holds no plain address that could smuggle
    // attributes into the header), each readable by the peer store and importable by gpg.
    void writesSenderAndGossip_data()
    {
        QTest::addColumn<bool>("prefer");
        QTest::addRow("prefer-encrypt") << true;
        QTest::addRow("no preference") << false;
    }

    void writesSenderAndGossip()
    {
        QFETCH(bool, prefer);
        std::unique_ptr<Message> head = skeleton(QStringLiteral("Signer <signer@example.org>"));
        // Four keys go in as gossip and two come out: mSigner is the sender's own key and mMarkup
        // has no plain address.
        const Run r = run(head.get(), mSigner, { mRecipient, mMarkup, mExpiring, mSigner }, prefer);
        QCOMPARE(r.error, 0);
        QVERIFY(r.content);

        // Read back from the bytes of the finished message.
        const QByteArray bytes = AssemblyTest::joinHeadAndContent(*head, *r.content);
        auto message = AssemblyTest::parseMessage(bytes);
        const QList<Headers::Base *> autocrypt = message->headersByType("Autocrypt");
        QCOMPARE(autocrypt.size(), 1);
        const QHash<QByteArray, QByteArray> params
            = Medulo::paramsFromAutocryptHeader(autocrypt.first());
        QCOMPARE(params.value("addr"), QByteArray("signer@example.org"));
        // value() gives an empty array for a missing attribute, which is what the row without a
        // preference expects.
        QCOMPARE(params.value("prefer-encrypt"), prefer ? QByteArray("mutual") : QByteArray());
        QCOMPARE(importedFingerprint(autocrypt.first(), QStringLiteral("sender%1").arg(prefer)),
            QByteArray(mSigner.primaryFingerprint()));
        // Every line of the key data is a space and at most 75 characters.
        const qsizetype start = bytes.indexOf("\nAutocrypt: ");
        QVERIFY(start >= 0);
        const QList<QByteArray> lines = bytes.mid(start + 1).split('\n');
        // The value breaks right after "keydata=", so the key data starts on a line of its own.
        QVERIFY(lines.at(0).endsWith("keydata="));
        int keyLines = 0;
        // Continuation lines begin with a space, so the loop stops at the next header. The limit
        // of 76 is that space plus 75 characters.
        for (int i = 1; i < lines.size() && lines.at(i).startsWith(' '); ++i, ++keyLines) {
            QVERIFY(lines.at(i).size() <= 76);
        }
        QVERIFY(keyLines > 1);

        const QList<Headers::Base *> gossip = message->headersByType("Autocrypt-Gossip");
        QCOMPARE(gossip.size(), 2);
        QList<QByteArray> expected { mRecipient.primaryFingerprint(),
            mExpiring.primaryFingerprint() };
        // The job writes gossip in fingerprint order. Sorting the expected ones the same way keeps
        // the test independent of which of the two keys comes first.
        std::sort(expected.begin(), expected.end());
        for (int i = 0; i < gossip.size(); ++i) {
            const QHash<QByteArray, QByteArray> g = Medulo::paramsFromAutocryptHeader(gossip.at(i));
            // The preference belongs to the sender's own header only, so it must be missing here
            // even in the row that sets it.
            QVERIFY(!g.contains("prefer-encrypt"));
            QCOMPARE(
                importedFingerprint(gossip.at(i), QStringLiteral("gossip%1%2").arg(prefer).arg(i)),
                expected.at(i));
            // After the sort, position i no longer tells which key it is, so the fingerprint is
            // used to find the key whose address is expected.
            const GpgME::Key &k
                = expected.at(i) == mRecipient.primaryFingerprint() ? mRecipient : mExpiring;
            QCOMPARE(g.value("addr"), QByteArray(k.userID(0).email()));
        }
        QCOMPARE(message->decodedBody(), QByteArray("Hello\n"));
    }

    // A null sender key is not an error: the job succeeds, passes the content on and writes
    // neither kind of header.
    void withoutSenderKeyNothingIsExported()
    {
        std::unique_ptr<Message> head = skeleton(QStringLiteral("signer@example.org"));
        const Run r = run(head.get(), GpgME::Key(), {});
        QCOMPARE(r.error, 0);
        QVERIFY(r.content);
        QVERIFY(!head->hasHeader("Autocrypt"));
        QVERIFY(!r.content->hasHeader("Autocrypt-Gossip"));
        QCOMPARE(r.content->decodedBody(), QByteArray("Hello\n"));
    }

    void errorsEndTheJob_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("foreignKey"); // a key the key ring does not hold
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("text");
        // mSigner is a valid key here, so the missing address alone ends the job.
        QTest::addRow("empty From")
            << QString() << false << int(JobBase::InputError) << QStringLiteral("sender address");
        // The expected text stops at the opening bracket, since the test only asks whether the
        // message contains it; what follows in the brackets is left open.
        QTest::addRow("key not in the key ring")
            << QStringLiteral("other@example.org") << true << int(ZuvoJob::UserDefinedError)
            << QStringLiteral("No valid key found for user other@example.org (");
    }

    void errorsEndTheJob()
    {
        QFETCH(QString, from);
        QFETCH(bool, foreignKey);
        QFETCH(int, expected);
        QFETCH(QString, text);
        GpgME::Key sender = mSigner;
        if (foreignKey) {
            // The key is generated in a home of its own, while run() is given no home, so the job
            // looks in a key ring that does not hold it.
            const QString home = fixture()->createEmptyHome(QStringLiteral("foreign"));
            bool ok = false;
            // With loopback pinentry gpg takes the passphrase from the command line and opens no
            // dialog that would block the test.
            fixture()->gpg(
                { QStringLiteral("--passphrase"), QString(), QStringLiteral("--pinentry-mode"),
                    QStringLiteral("loopback"), QStringLiteral("--quick-gen-key"),
                    QStringLiteral("other@example.org"), QStringLiteral("ed25519"),
                    QStringLiteral("sign"), QStringLiteral("never") },
                {}, &ok, home);
            QVERIFY(ok);
            const QByteArray listing = fixture()->gpg(
                { QStringLiteral("--with-colons"), QStringLiteral("--list-keys") }, {}, &ok, home);
            // In the colon listing a fingerprint line starts with "fpr" and carries the
            // fingerprint in its tenth field, index 9. The first such line belongs to the primary
            // key.
            const QByteArray fpr = listing.mid(listing.indexOf("\nfpr:") + 1).split(':').value(9);
            sender = key(GpgME::OpenPGP, fpr, false, home);
            // A null key would make the job succeed without headers, as
            // withoutSenderKeyNothingIsExported() shows, so the row would test nothing.
            QVERIFY(!sender.isNull());
        }
        std::unique_ptr<Message> head = skeleton(from);
        const Run r = run(head.get(), sender, {});
        QCOMPARE(r.error, expected);
        QVERIFY2(r.errorText.contains(text), qPrintable(r.errorText));
        // A failed job hands out no content and leaves no Autocrypt header behind on the head it
        // was given.
        QVERIFY(!r.content);
        QVERIFY(!head->hasHeader("Autocrypt"));
    }
};

ZUVO_TEST_CORE_MAIN(AutocryptHeadersJobTest)
#include "tst_autocryptheadersjob.moc"
