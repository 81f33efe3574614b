/*
 * Runs complete mails through Medulo::processAutocryptfromMail() and checks what AutocryptStorage
 * knows afterwards, both in its live recipient objects and in the JSON file of each peer. A test
 * fills a mail template with a date and header lines, hands it to process(), then asks the storage
 * singleton for an address and compares counters, timestamps and key bytes. The singleton and its
 * directory are shared by the tests, so init() clears the store before each one. initTestCase()
 * has to export the fixture keys first, because later messages embed them. Where only bytes
 * matter, the key data is short base64 such as QUJD, which decodes to ABC.
 */
#include "medulo/core/autocryptrecipient.h"
#include "medulo/core/autocryptstorage.h"
#include "medulo/core/autocryptutils.h"
#include "medulo/core/headermixupnodehelper.h"
#include "tst_autocrypttestutil.h"

#include "zuvomime/headers.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonObject>
#include <QTest>

#include <gpgme++/key.h>

using namespace AutocryptTest;
using Medulo::AutocryptStorage;

namespace
{
// A peer file is named after the percent-encoded address, so the at sign appears as %40, followed
// by ".json".
const QByteArray aliceFile = "alice%40example.org.json";
// The three dates rise month by month, so a test can send a message that is older than, equal to
// or newer than the last one counted. Their offset is not zero on purpose: expected texts such as
// 2024-03-01T10:00:00+02:00 then show that the sender's offset is kept and not converted to UTC.
const QByteArray march = "Fri, 01 Mar 2024 10:00:00 +0200";
const QByteArray april = "Mon, 01 Apr 2024 10:00:00 +0200";
const QByteArray may = "Wed, 01 May 2024 10:00:00 +0200";

// Several extra headers are passed as one string with a newline between them and none at the end.
// An empty date yields a message without a Date header, which messagesWithoutDate() depends on.
QByteArray senderMessage(const QByteArray &extraHeaders, const QByteArray &date = march)
{
    return fillTemplate(ZUVO_TEST_DATA("autocrypt-sender.eml"),
        { { "@DATE@", dateLine(date) }, { "@HEADERS@", extraHeaders } });
}

// Stands for showing one mail to the user: calling it twice with the same bytes is the same mail
// shown again. It returns nothing, so the outcome has to be read from the storage or from the peer
// files.
void process(const QByteArray &bytes)
{
    const ParsedMessage parsed = parseMessage(bytes);
    Medulo::processAutocryptfromMail(parsed.mixup());
}

// Takes the raw key bytes and encodes them itself, so callers pass the exported key as it is. The
// result has no newline at its end; join several headers with '\n'.
QByteArray gossipHeader(const QByteArray &addr, const QByteArray &key)
{
    return "Autocrypt-Gossip: addr=" + addr + "; keydata=" + foldedBase64(key);
}

// An encrypted message from Alice to Bob and Carol whose decrypted part carries the given
// Autocrypt-Gossip headers.
QByteArray encryptedMessage(const QByteArray &gossip, const QByteArray &date = march,
    const QByteArray &outerHeaders = QByteArray())
{
    // The inner part has to be complete before it is encrypted. The gossip therefore exists only
    // inside the encryption, while outerHeaders stay readable in the outer block, and a test can
    // put the same header on either side to compare the two.
    const QByteArray inner
        = fillTemplate(ZUVO_TEST_DATA("autocrypt-gossip-inner.eml"), { { "@GOSSIP@", gossip } });
    return fillTemplate(ZUVO_TEST_DATA("autocrypt-encrypted.eml"),
        { { "@DATE@", dateLine(date) }, { "@HEADERS@", outerHeaders },
            { "@ENCRYPTED@", armouredEncryption(inner, fixture()->recipient()) } });
}

// Turns a null key into an empty array, so one QCOMPARE covers both "this key" and "no key at
// all".
QByteArray fingerprint(const GpgME::Key &key)
{
    return key.isNull() ? QByteArray() : QByteArray(key.primaryFingerprint());
}
}

class AutocryptHeadersTest : public QObject
{
    Q_OBJECT
private:
    // Raw exported keys of four different fixture identities, set once in initTestCase() and only
    // read after that. Being different, they show whose key was stored.
    QByteArray mAliceKey;
    QByteArray mBobKey;
    QByteArray mCarolKey;
    QByteArray mMalloryKey;

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come first, since the exports below take their keys from this fixture.
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        mAliceKey = exportedKey(fixture()->signer());
        mBobKey = exportedKey(fixture()->recipient());
        mCarolKey = exportedKey(fixture()->expiring());
        mMalloryKey = exportedKey(fixture()->publicOnly());
        // An empty export would make later comparisons such as gpgKeydata() against mAliceKey pass
        // with no key present. Failing here keeps the tests from running on such data.
        QVERIFY(!mAliceKey.isEmpty() && !mBobKey.isEmpty() && !mCarolKey.isEmpty()
            && !mMalloryKey.isEmpty());
    }

    // Qt Test calls this before each test function and also before each data row, so no count or
    // peer is carried from one row to the next. noSingleSender() also needs the store directory to
    // be absent at its start.
    void init() { clearStore(); }

    void paramsOfOneHeader_data()
    {
        // The names column lists every attribute name expected in the result, sorted and joined by
        // commas, so an extra name fails the row just as a lost one does.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("names");
        QTest::addColumn<QByteArray>("addr");
        QTest::addColumn<QByteArray>("keydata");

        QTest::newRow("plain") << QByteArray("addr=a@b.org; prefer-encrypt=mutual; keydata=QUJD")
                               << QByteArray("addr,keydata,prefer-encrypt") << QByteArray("a@b.org")
                               << QByteArray("QUJD");
        // QUJDRA== is ABCD with two padding signs. They are cut off while parsing, and the six
        // characters left still decode to the same four bytes.
        QTest::newRow("padding dropped")
            << QByteArray("addr=a@b.org; keydata=QUJDRA==") << QByteArray("addr,keydata")
            << QByteArray("a@b.org") << QByteArray("QUJDRA");
        QTest::newRow("white space around")
            << QByteArray("  addr =  a@b.org ;keydata=  QUJD  ") << QByteArray("addr,keydata")
            << QByteArray("a@b.org") << QByteArray("QUJD");
        // Lookup is case-sensitive: the map holds "Addr" and "Keydata", so asking for "addr" and
        // "keydata" finds nothing and both expected values are empty.
        QTest::newRow("names keep their case")
            << QByteArray("Addr=a@b.org; Keydata=QUJD") << QByteArray("Addr,Keydata")
            << QByteArray() << QByteArray();
        // The empty piece after the last semicolon must not become a name. If it did, the sorted
        // list would begin with an empty entry and have three items instead of two.
        QTest::newRow("trailing semicolon")
            << QByteArray("addr=a@b.org; keydata=QUJD;") << QByteArray("addr,keydata")
            << QByteArray("a@b.org") << QByteArray("QUJD");
        // A name without an equals sign is kept, with an empty value. It must not be dropped,
        // because an unknown bare name makes a sender's header invalid, as a row of
        // senderHeader_data() shows.
        QTest::newRow("bare name")
            << QByteArray("addr=a@b.org; critical") << QByteArray("addr,critical")
            << QByteArray("a@b.org") << QByteArray();
    }

    void paramsOfOneHeader()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, names);
        QFETCH(QByteArray, addr);
        QFETCH(QByteArray, keydata);

        ZuvoMime::Headers::Generic header("Autocrypt");
        header.from7BitString(value);
        const auto params = Medulo::paramsFromAutocryptHeader(&header);
        // The order of the map's keys is not part of the contract, so they are sorted by byte
        // value before being compared with the sorted names column.
        QList<QByteArray> keys = params.keys();
        std::sort(keys.begin(), keys.end());
        QCOMPARE(keys, names.split(','));
        // value() gives an empty array both for an absent name and for a name without a value.
        // Only the comparison of names above tells these two cases apart.
        QCOMPARE(params.value("addr"), addr);
        QCOMPARE(params.value("keydata"), keydata);
        // A null header counts as one without attributes and gives an empty map.
        QVERIFY(Medulo::paramsFromAutocryptHeader(nullptr).isEmpty());
    }

    // Which Autocrypt headers of Alice's message are taken, and what her peer file says then.
    void senderHeader_data()
    {
        // The marker @KEY@ is replaced by Alice's folded key in senderHeader(). In rows where
        // taken is false, that test returns before it looks at preferEncrypt and hasKey.
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("preferEncrypt");
        QTest::addColumn<bool>("hasKey");

        QTest::newRow("mutual") << QByteArray("addr=alice@example.org; prefer-encrypt=mutual; "
                                              "keydata=@KEY@")
                                << true << true << true;
        QTest::newRow("no preference given")
            << QByteArray("addr=alice@example.org; keydata=@KEY@") << true << false << true;
        QTest::newRow("nopreference") << QByteArray("addr=alice@example.org; "
                                                    "prefer-encrypt=nopreference; keydata=@KEY@")
                                      << true << false << true;
        // Only the value "mutual" switches the preference on. Another value, or none, reads as no
        // preference and does not make the header invalid.
        QTest::newRow("unknown preference value")
            << QByteArray("addr=alice@example.org; prefer-encrypt=yes; keydata=@KEY@") << true
            << false << true;
        QTest::newRow("empty preference value")
            << QByteArray("addr=alice@example.org; prefer-encrypt; keydata=@KEY@") << true << false
            << true;
        // A name that starts with an underscore is non-critical: it is skipped and the rest of the
        // header still counts. Compare the row with "type=1", where an unknown name without the
        // underscore rejects the whole header.
        QTest::newRow("non-critical extra attribute")
            << QByteArray("addr=alice@example.org; _extra=anything at all; keydata=@KEY@") << true
            << false << true;
        // Key data is not required. The peer is created and counted, but its key is null and its
        // key data empty.
        QTest::newRow("addr alone")
            << QByteArray("addr=alice@example.org") << true << false << false;
        QTest::newRow("trailing semicolon")
            << QByteArray("addr=alice@example.org; keydata=@KEY@;") << true << false << true;
        // Since names keep their case, "Keydata" is not the known "keydata" but an unknown name
        // without an underscore, and so the header is refused.
        QTest::newRow("capital Keydata is unknown and critical")
            << QByteArray("addr=alice@example.org; Keydata=@KEY@") << false << false << false;
        QTest::newRow("unknown critical attribute")
            << QByteArray("addr=alice@example.org; type=1; keydata=@KEY@") << false << false
            << false;
        QTest::newRow("bare critical name")
            << QByteArray("addr=alice@example.org; critical; keydata=@KEY@") << false << false
            << false;
        // The addr has to equal the sender's address byte for byte; one capital letter is enough
        // to refuse the header.
        QTest::newRow("addr differs in case")
            << QByteArray("addr=Alice@example.org; keydata=@KEY@") << false << false << false;
        QTest::newRow("addr of somebody else")
            << QByteArray("addr=bob@example.org; keydata=@KEY@") << false << false << false;
        QTest::newRow("no addr") << QByteArray("keydata=@KEY@") << false << false << false;
    }

    void senderHeader()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(bool, taken);
        QFETCH(bool, preferEncrypt);
        QFETCH(bool, hasKey);

        // The key goes in folded, so the value carries white space in the middle of the base64
        // text, and the parser has to cope with that before the bytes can match.
        attributes.replace("@KEY@", foldedBase64(mAliceKey));
        process(senderMessage("Autocrypt: " + attributes));

        // getRecipient() returns a null pointer for an unknown address. The file has to agree with
        // it although no save() is called here, because processing a mail also writes the store.
        const auto recipient = AutocryptStorage::self()->getRecipient("alice@example.org");
        QCOMPARE(bool(recipient), taken);
        QCOMPARE(QFileInfo::exists(peerFilePath(aliceFile)), taken);
        // Nobody else gets a peer out of Alice's header, whatever its addr says.
        QVERIFY(!AutocryptStorage::self()->getRecipient("bob@example.org"));
        QVERIFY(!AutocryptStorage::self()->getRecipient("Alice@example.org"));
        // From here on recipient is dereferenced, and it is null when the header was refused.
        if (!taken) {
            return;
        }
        QCOMPARE(recipient->prefer_encrypt(), preferEncrypt);
        // One message with a header gives a count of 1 for "have" and 0 for "no", and last_seen
        // takes the date of that message, not the time of the test run.
        QCOMPARE(recipient->count_have_ach(), 1);
        QCOMPARE(recipient->count_no_ach(), 0);
        QCOMPARE(recipient->last_seen(),
            QDateTime::fromString(QStringLiteral("2024-03-01T10:00:00+02:00"), Qt::ISODate));
        QCOMPARE(fingerprint(recipient->gpgKey()),
            hasKey ? fixture()->signer().fingerprint : QByteArray());
        QCOMPARE(recipient->gpgKeydata(), hasKey ? mAliceKey : QByteArray());

        const QJsonObject file = peerFile(aliceFile);
        QCOMPARE(
            file.value(QStringLiteral("addr")).toString(), QStringLiteral("alice@example.org"));
        QCOMPARE(file.value(QStringLiteral("prefer_encrypt")).toBool(), preferEncrypt);
        // Folded key data is stored without the white space of the folds.
        const QString keydata = file.value(QStringLiteral("keydata")).toString();
        QVERIFY(!keydata.contains(QLatin1Char(' ')) && !keydata.contains(QLatin1Char('\n')));
        // Decoding the stored text has to give back the exported bytes exactly, which shows that
        // removing the folds lost no character of the key.
        QCOMPARE(QByteArray::fromBase64(keydata.toLatin1()), hasKey ? mAliceKey : QByteArray());
        QCOMPARE(file.value(QStringLiteral("count_have_ach")).toInt(), 1);
        QCOMPARE(file.value(QStringLiteral("last_seen")).toString(),
            QStringLiteral("2024-03-01T10:00:00+02:00"));
    }

    void paddingOfKeydataIsDropped()
    {
        // The file must hold the six characters QUJDRA rather than the eight that were sent.
        process(senderMessage("Autocrypt: addr=alice@example.org; keydata=QUJDRA=="));
        const QJsonObject file = peerFile(aliceFile);
        QCOMPARE(file.value(QStringLiteral("keydata")).toString(), QStringLiteral("QUJDRA"));
        const auto recipient = AutocryptStorage::self()->getRecipient("alice@example.org");
        QVERIFY(recipient);
        QCOMPARE(recipient->gpgKeydata(), QByteArray("ABCD"));
        // ABCD is no OpenPGP key, so the key object is null, yet the peer and its raw bytes are
        // kept.
        QVERIFY(recipient->gpgKey().isNull());
    }

    void severalHeadersOfTheSender_data()
    {
        // QUJD decodes to ABC and REVG to DEF, so the stored bytes reveal which of the two headers
        // was used.
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<bool>("taken");

        // Both headers are valid, so neither is preferred and the sender is left alone, even
        // though the first one would have been accepted by itself.
        QTest::newRow("two valid") << QByteArray("Autocrypt: addr=alice@example.org; keydata=QUJD\n"
                                                 "Autocrypt: addr=alice@example.org; keydata=REVG")
                                   << false;
        QTest::newRow("one valid, one invalid")
            << QByteArray("Autocrypt: addr=alice@example.org; keydata=QUJD\n"
                          "Autocrypt: addr=alice@example.org; type=1; keydata=REVG")
            << true;
        // Here the unusable header comes first, so the choice must go by validity and not by
        // position.
        QTest::newRow("one valid, one for another address")
            << QByteArray("Autocrypt: addr=eve@example.org; keydata=REVG\n"
                          "Autocrypt: addr=alice@example.org; keydata=QUJD")
            << true;
    }

    void severalHeadersOfTheSender()
    {
        QFETCH(QByteArray, headers);
        QFETCH(bool, taken);

        // An expected message that never arrives fails the test, so it is announced only for the
        // ambiguous row. It also has to be announced before process() runs.
        if (!taken) {
            QTest::ignoreMessage(QtInfoMsg,
                "Don't update Autocrypt storage, because we have multiple valid Autocrypt headers "
                "found in <autocrypt-sender@example.org>");
        }
        process(senderMessage(headers));
        const auto recipient = AutocryptStorage::self()->getRecipient("alice@example.org");
        QCOMPARE(bool(recipient), taken);
        if (taken) {
            QCOMPARE(recipient->gpgKeydata(), QByteArray("ABC"));
        }
        QVERIFY(!AutocryptStorage::self()->getRecipient("eve@example.org"));
    }

    void noSingleSender_data()
    {
        QTest::addColumn<QString>("fixtureName");
        QTest::newRow("no From") << QStringLiteral("autocrypt-no-from.eml");
        QTest::newRow("two addresses in From") << QStringLiteral("autocrypt-two-from.eml");
    }

    void noSingleSender()
    {
        QFETCH(QString, fixtureName);
        // The log text ends with the Message-ID of the mail, so each fixture needs its own
        // expected line.
        const QByteArray id = fixtureName == QStringLiteral("autocrypt-no-from.eml")
            ? "<autocrypt-no-from@example.org>"
            : "<autocrypt-two-from@example.org>";
        QTest::ignoreMessage(QtInfoMsg,
            "Don't update Autocrypt storage, none or multiple From headers found in " + id);
        process(readFile(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, fixtureName)));
        QVERIFY(!AutocryptStorage::self()->getRecipient("alice@example.org"));
        // Nothing was saved: the store did not even make its directory.
        QVERIFY(!QFileInfo::exists(storeDir()));
    }

    void messageWithoutHeaderFromUnknownSender()
    {
        // Without a header only peers that are already known are counted. An unknown sender must
        // not get a record, or each plain mail would leave a file behind.
        process(senderMessage("User-Agent: OldMail/1.0"));
        QVERIFY(!AutocryptStorage::self()->getRecipient("alice@example.org"));
        QVERIFY(!QFileInfo::exists(peerFilePath(aliceFile)));
    }

    void messageWithoutHeaderFromKnownSender()
    {
        // The order matters: the March mail creates the peer, and the one without a header must be
        // newer, since only messages later than the last counted one change the counters.
        process(senderMessage("Autocrypt: addr=alice@example.org; prefer-encrypt=mutual; keydata="
            + foldedBase64(mAliceKey)));
        process(senderMessage("User-Agent: OldMail/1.0", april));

        const auto recipient = AutocryptStorage::self()->getRecipient("alice@example.org");
        QVERIFY(recipient);
        QCOMPARE(recipient->count_have_ach(), 1);
        QCOMPARE(recipient->count_no_ach(), 1);
        QCOMPARE(recipient->bad_user_agent(), QByteArray("OldMail/1.0"));
        // What the last header announced stays until another header says otherwise.
        QVERIFY(recipient->prefer_encrypt());
        QCOMPARE(fingerprint(recipient->gpgKey()), fixture()->signer().fingerprint);

        const QJsonObject file = peerFile(aliceFile);
        QCOMPARE(file.value(QStringLiteral("count_no_ach")).toInt(), 1);
        QCOMPARE(
            file.value(QStringLiteral("bad_user_agent")).toString(), QStringLiteral("OldMail/1.0"));
        // The two timestamps part here. autocrypt_timestamp moves to April with any counted
        // message, while last_seen stays at March, the last message that had a header.
        QCOMPARE(file.value(QStringLiteral("autocrypt_timestamp")).toString(),
            QStringLiteral("2024-04-01T10:00:00+02:00"));
        QCOMPARE(file.value(QStringLiteral("last_seen")).toString(),
            QStringLiteral("2024-03-01T10:00:00+02:00"));
    }

    // Messages are counted once each and only forward in time; the newest counted header wins.
    void olderAndNewerMessages()
    {
        // Each later message carries different key data (QUJD is ABC, REVG is DEF, R0hJ is GHI),
        // so a wrongly accepted one shows up in the stored bytes as well as in the count.
        const QByteArray first = "Autocrypt: addr=alice@example.org; prefer-encrypt=mutual; "
                                 "keydata=QUJD";
        // Of these four calls only the first counts. The repeat has an equal date, the next is
        // older and the last lies ahead of the clock, so the count stays 1 and the key data stays
        // ABC.
        process(senderMessage(first, april));
        process(senderMessage(first, april)); // shown again
        process(senderMessage("Autocrypt: addr=alice@example.org; keydata=REVG", march)); // older
        process(senderMessage("Autocrypt: addr=alice@example.org; keydata=R0hJ",
            "Sat, 01 Jan 2101 10:00:00 +0000")); // in the future

        auto recipient = AutocryptStorage::self()->getRecipient("alice@example.org");
        QVERIFY(recipient);
        QCOMPARE(recipient->count_have_ach(), 1);
        QCOMPARE(recipient->gpgKeydata(), QByteArray("ABC"));
        QVERIFY(recipient->prefer_encrypt());

        process(senderMessage("Autocrypt: addr=alice@example.org; keydata=REVG", may)); // newer
        // The pointer fetched before this message sees the new values, so the stored record is
        // updated in place and not replaced.
        QCOMPARE(recipient->count_have_ach(), 2);
        QCOMPARE(recipient->gpgKeydata(), QByteArray("DEF"));
        // The newer header says nothing about the preference, and that switches off the "mutual"
        // of the April header.
        QVERIFY(!recipient->prefer_encrypt());
        // counting_since keeps the date of the first counted message and does not follow the later
        // one.
        QCOMPARE(recipient->counting_since(),
            QDateTime::fromString(QStringLiteral("2024-04-01T10:00:00+02:00"), Qt::ISODate));

        // The file says the same after the store is read afresh.
        ZuvoTest::resetSingletons();
        // Has to be fetched again: the old pointer would only show values still in memory, not
        // those read from the file.
        recipient = AutocryptStorage::self()->getRecipient("alice@example.org");
        QVERIFY(recipient);
        QCOMPARE(recipient->count_have_ach(), 2);
        QCOMPARE(recipient->gpgKeydata(), QByteArray("DEF"));
        QVERIFY(!recipient->prefer_encrypt());
        // Loading from the file is not a change, otherwise the next save would rewrite files for
        // nothing.
        QVERIFY(!recipient->hasChanged());
    }

    void messagesWithoutDate()
    {
        const QByteArray header = "Autocrypt: addr=alice@example.org; keydata=QUJD";
        // While nothing was counted, a message without Date counts and starts the counters.
        process(senderMessage(header, QByteArray()));
        auto recipient = AutocryptStorage::self()->getRecipient("alice@example.org");
        QVERIFY(recipient);
        QCOMPARE(recipient->count_have_ach(), 1);
        QVERIFY(!recipient->autocrypt_timestamp().isValid());
        // An invalid timestamp is written as an empty string, not as some default date.
        QCOMPARE(
            peerFile(aliceFile).value(QStringLiteral("autocrypt_timestamp")).toString(), QString());

        // The count is 1 again rather than 2, because the undated message is not carried over once
        // there is a date to count from.
        process(senderMessage(header, march));
        // The counters start over at the first dated message.
        QCOMPARE(recipient->count_have_ach(), 1);
        QCOMPARE(recipient->counting_since(),
            QDateTime::fromString(QStringLiteral("2024-03-01T10:00:00+02:00"), Qt::ISODate));
        // Once a timestamp exists, a message without a date is not counted: the count stays 1 and
        // the timestamp stays at March.
        process(senderMessage(header, QByteArray()));
        QCOMPARE(recipient->count_have_ach(), 1);
        QCOMPARE(recipient->autocrypt_timestamp(),
            QDateTime::fromString(QStringLiteral("2024-03-01T10:00:00+02:00"), Qt::ISODate));
    }

    // Gossip inside the encryption is taken for the message's To and Cc recipients only.
    void gossipForRecipientsOnly()
    {
        // The mail goes to Bob and Carol, so the first two headers are accepted and Mallory's is
        // refused. One bad header must not spoil the others.
        const QByteArray gossip = gossipHeader("bob@example.org", mBobKey) + '\n'
            + gossipHeader("carol@example.org", mCarolKey) + '\n'
            + gossipHeader("mallory@example.org", mMalloryKey);
        QTest::ignoreMessage(QtInfoMsg,
            "Ignore Autocrypt Gossip for mallory@example.org, not a recipient of "
            "<autocrypt-encrypted@example.org>");
        process(encryptedMessage(gossip));

        const auto storage = AutocryptStorage::self();
        const auto bob = storage->getRecipient("bob@example.org");
        QVERIFY(bob);
        QCOMPARE(fingerprint(bob->gossipKey()), fixture()->recipient().fingerprint);
        QCOMPARE(bob->gossipKeydata(), mBobKey);
        // Gossip fills the gossip fields only. The key a peer announced in its own mail is kept
        // apart, so it is still null here and "keydata" in the file is still empty.
        QVERIFY(bob->gpgKey().isNull());
        QCOMPARE(bob->gossip_timestamp(),
            QDateTime::fromString(QStringLiteral("2024-03-01T10:00:00+02:00"), Qt::ISODate));
        const auto carol = storage->getRecipient("carol@example.org");
        QVERIFY(carol);
        QCOMPARE(fingerprint(carol->gossipKey()), fixture()->expiring().fingerprint);

        QVERIFY(!storage->getRecipient("mallory@example.org"));
        QVERIFY(!QFileInfo::exists(peerFilePath("mallory%40example.org.json")));

        const QJsonObject file = peerFile("bob%40example.org.json");
        QCOMPARE(file.value(QStringLiteral("gossip_timestamp")).toString(),
            QStringLiteral("2024-03-01T10:00:00+02:00"));
        QCOMPARE(
            QByteArray::fromBase64(file.value(QStringLiteral("gossip_key")).toString().toLatin1()),
            mBobKey);
        QCOMPARE(file.value(QStringLiteral("keydata")).toString(), QString());
    }

    // A peer we know keeps its gossip key when a message gossips about it without writing to it.
    void gossipNeverReachesAKnownStranger()
    {
        const auto storage = AutocryptStorage::self();
        // Mallory is made a known peer and saved beforehand, so the check cannot pass merely
        // because there is no record to update.
        storage->addRecipient("mallory@example.org");
        QVERIFY(storage->save());
        const QByteArray before = readFile(peerFilePath("mallory%40example.org.json"));

        process(encryptedMessage(gossipHeader("mallory@example.org", mMalloryKey)));
        const auto mallory = storage->getRecipient("mallory@example.org");
        QVERIFY(mallory);
        QVERIFY(!mallory->gossip_timestamp().isValid());
        QVERIFY(mallory->gossipKeydata().isEmpty());
        // Comparing the whole file byte by byte also catches a changed counter or timestamp, not
        // just a stored key.
        QCOMPARE(readFile(peerFilePath("mallory%40example.org.json")), before);
    }

    void gossipAddressMustMatchExactly()
    {
        // Two headers that must both fail: one names Bob with a capital letter, which is not the
        // address the mail was sent to, and the other has no addr at all.
        process(encryptedMessage(gossipHeader("Bob@example.org", mBobKey) + '\n'
            + "Autocrypt-Gossip: keydata=" + foldedBase64(mBobKey)));
        QVERIFY(!AutocryptStorage::self()->getRecipient("Bob@example.org"));
        QVERIFY(!AutocryptStorage::self()->getRecipient("bob@example.org"));
        // Makes sure that the header without addr did not create a peer under the empty address.
        QVERIFY(!AutocryptStorage::self()->getRecipient(""));
    }

    // Gossip in the outer header block is anybody's to write and is never used.
    void gossipOutsideTheEncryptionIsIgnored()
    {
        // First the plain case, a mail with no encryption. The call further down covers an
        // encrypted mail whose inner part has no gossip and whose outer block does.
        process(senderMessage(gossipHeader("bob@example.org", mBobKey)));
        QVERIFY(!AutocryptStorage::self()->getRecipient("bob@example.org"));

        process(encryptedMessage(QByteArray(), march, gossipHeader("bob@example.org", mBobKey)));
        QVERIFY(!AutocryptStorage::self()->getRecipient("bob@example.org"));
    }

    void olderGossipIsIgnored()
    {
        process(encryptedMessage(gossipHeader("bob@example.org", mBobKey), april));
        // Same date, different key: a tie does not replace the stored gossip, only a strictly
        // later date does. Carol's key serves here just as bytes that differ from Bob's.
        process(encryptedMessage(gossipHeader("bob@example.org", mCarolKey), april));
        process(encryptedMessage(gossipHeader("bob@example.org", mCarolKey), march));
        const auto bob = AutocryptStorage::self()->getRecipient("bob@example.org");
        QVERIFY(bob);
        QCOMPARE(bob->gossipKeydata(), mBobKey);

        process(encryptedMessage(gossipHeader("bob@example.org", mCarolKey), may));
        // May is later than April, so the key is replaced, and the pointer fetched earlier shows
        // it.
        QCOMPARE(bob->gossipKeydata(), mCarolKey);
        QCOMPARE(bob->gossip_timestamp(),
            QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00+02:00"), Qt::ISODate));
    }

    // Two valid sender headers leave the sender alone; the gossip is still taken and saved.
    void gossipOfAMessageWithTwoValidSenderHeaders()
    {
        process(encryptedMessage(gossipHeader("bob@example.org", mBobKey), march,
            "Autocrypt: addr=alice@example.org; keydata=QUJD\n"
            "Autocrypt: addr=alice@example.org; keydata=REVG"));
        QVERIFY(!AutocryptStorage::self()->getRecipient("alice@example.org"));
        QVERIFY(AutocryptStorage::self()->getRecipient("bob@example.org"));
        // Read from the file and not from memory, to show that the store is saved even though the
        // sender's own record was left out.
        QCOMPARE(QByteArray::fromBase64(peerFile("bob%40example.org.json")
                                            .value(QStringLiteral("gossip_key"))
                                            .toString()
                                            .toLatin1()),
            mBobKey);
    }

    // The decrypted part's Autocrypt header is preferred to the outer one.
    void headersOfTheDecryptedPartWin()
    {
        // The inner template takes any header line in place of the gossip, so an Autocrypt header
        // can be put inside the encryption this way.
        const QByteArray inner
            = "Autocrypt: addr=alice@example.org; keydata=" + foldedBase64(mAliceKey);
        process(encryptedMessage(inner, march, "Autocrypt: addr=alice@example.org; keydata=QUJD"));
        const auto alice = AutocryptStorage::self()->getRecipient("alice@example.org");
        QVERIFY(alice);
        // If the outer header had won, the data would be ABC; if both had been weighed together,
        // two valid headers would have left Alice without a record.
        QCOMPARE(alice->gpgKeydata(), mAliceKey);
    }
};

// The .moc file is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same source.
ZUVO_TEST_CORE_MAIN(AutocryptHeadersTest)

#include "tst_autocryptheaders.moc"
