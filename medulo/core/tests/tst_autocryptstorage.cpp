/*
 * Tests the peer records and their store directly, without the step that picks headers from a
 * mail. AutocryptRecipient is changed through updateFromMessage() and updateFromGossip() or filled
 * by fromJson(), and its JSON text is compared. For AutocryptStorage the usual path is
 * addRecipient(), a change that sets the changed flag, then save(), which writes one file per
 * address and clears the flag. Failures are provoked in the real file system, with directories or
 * files in the way and a limit on file size, and each time the flag has to survive so that a later
 * save() can succeed. init() clears the store before each test.
 */
#include "medulo/core/autocryptrecipient.h"
#include "medulo/core/autocryptstorage.h"
#include "medulo/core/headermixupnodehelper.h"
#include "tst_autocrypttestutil.h"

#include "zuvomime/headers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QTest>

#include <gpgme++/key.h>

#include <csignal>
#include <sys/resource.h>

using namespace AutocryptTest;
using Medulo::AutocryptRecipient;
using Medulo::AutocryptStorage;

namespace
{
const QByteArray aliceFile = "alice%40example.org.json";

QByteArray senderMessage(const QByteArray &extraHeaders, const QByteArray &date)
{
    return fillTemplate(ZUVO_TEST_DATA("autocrypt-sender.eml"),
        { { "@DATE@", dateLine(date) }, { "@HEADERS@", extraHeaders } });
}

// Counts one message of Alice's for the recipient, with the given Autocrypt header value.
void countMessage(
    AutocryptRecipient &recipient, const QByteArray &autocrypt, const QByteArray &date)
{
    // An empty value leaves the header out completely instead of sending an empty one, so the
    // message counts as one without Autocrypt.
    const ParsedMessage parsed = parseMessage(
        senderMessage(autocrypt.isEmpty() ? QByteArray() : "Autocrypt: " + autocrypt, date));
    const auto mixup = parsed.mixup();
    // This changes the record in memory only. Nothing reaches the disk until the test calls
    // save(), which lets tests look at the changed flag in between.
    recipient.updateFromMessage(mixup, mixup.mailHeaderAsBase("Autocrypt"));
}

// Text that is not valid JSON gives an empty list, because the null document it parses to has an
// empty object.
QStringList jsonMembers(const QByteArray &json)
{
    QStringList keys = QJsonDocument::fromJson(json).object().keys();
    keys.sort();
    return keys;
}

QStringList storeEntries()
{
    // Hidden entries and directories are listed too, so a temporary file left behind by a failed
    // write would show up. A directory that does not exist gives an empty list.
    return QDir(storeDir())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Writes beyond `bytes` fail with EFBIG while it lives, for root as for anybody: a disk that fills
// up in the middle of a write.
class FileSizeLimit
{
public:
    // The limit applies to the whole process and to each file it writes, so an object of this
    // class should live only as long as the write under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Must happen before the limit is lowered. By default SIGXFSZ ends the process; when it is
        // ignored, the write returns an error that the store can handle.
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &mOld);
        // Only the soft limit is lowered. The hard limit stays as it was, since a process without
        // privileges could not raise it again afterwards.
        rlimit limit = mOld;
        limit.rlim_cur = bytes;
        mActive = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Undoes the steps in reverse order: the limit goes back up first, so there is no moment at
    // which the limit is low and the signal would end the process.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }
    // Lets the test stop if the limit was refused, since a save that then succeeds would prove
    // nothing.
    bool isActive() const { return mActive; }

private:
    rlimit mOld {};
    void (*mOldHandler)(int) = nullptr;
    bool mActive = false;
};
}

class AutocryptStorageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ZUVO_REQUIRE_GNUPG_FIXTURE(); }

    void init() { clearStore(); }

    void newRecipientJson()
    {
        // A new record writes only these six members. Others, such as last_seen, counting_since
        // and the gossip pair, are left out until they have a value, so this list has to be
        // adapted when a member is added.
        AutocryptRecipient recipient;
        QVERIFY(!recipient.hasChanged());
        const QByteArray json = recipient.toJson(QJsonDocument::Compact);
        QCOMPARE(jsonMembers(json),
            QStringList({ QStringLiteral("addr"), QStringLiteral("autocrypt_timestamp"),
                QStringLiteral("count_have_ach"), QStringLiteral("count_no_ach"),
                QStringLiteral("keydata"), QStringLiteral("prefer_encrypt") }));
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        // Comparing QJsonValue objects tells an empty string from a member that is absent;
        // toString() would return the same for both.
        QCOMPARE(object.value(QStringLiteral("autocrypt_timestamp")), QJsonValue(QString()));
        QCOMPARE(object.value(QStringLiteral("prefer_encrypt")), QJsonValue(false));
        QCOMPARE(object.value(QStringLiteral("count_have_ach")), QJsonValue(0));

        AutocryptRecipient copy;
        // The flag is set first so that finding it cleared proves fromJson() resets it; on a new
        // record it would be false anyway.
        copy.setChangedFlag(true);
        copy.fromJson(json);
        QVERIFY(!copy.hasChanged());
        // Writing, reading and writing again has to give the same bytes, so no default is changed
        // on the way.
        QCOMPARE(copy.toJson(QJsonDocument::Compact), json);
        QVERIFY(!copy.autocrypt_timestamp().isValid());
        QVERIFY(copy.gpgKey().isNull());
        QVERIFY(copy.gossipKey().isNull());
    }

    void roundTripOfACountedRecipient()
    {
        AutocryptRecipient recipient;
        // The first message has a header and the second has none, so both counters reach 1. Their
        // offsets differ, +0200 and -0500, to show that each timestamp keeps its own.
        countMessage(recipient, "addr=alice@example.org; prefer-encrypt=mutual; keydata=QUJD",
            "Fri, 01 Mar 2024 10:00:00 +0200");
        countMessage(recipient, QByteArray(), "Mon, 01 Apr 2024 10:00:00 -0500");
        QVERIFY(recipient.hasChanged());
        // Gossip for Bob, a recipient of Alice's message, stored on a recipient of its own.
        AutocryptRecipient bob;
        {
            const ParsedMessage parsed
                = parseMessage(senderMessage(QByteArray(), "Tue, 02 Apr 2024 08:30:00 +0000"));
            ZuvoMime::Headers::Generic gossip("Autocrypt-Gossip");
            gossip.from7BitString("addr=bob@example.org; keydata=R0hJ");
            // bob starts without an address and takes it from the gossip, as the JSON check at the
            // end of this test confirms.
            bob.updateFromGossip(parsed.mixup(), &gossip);
        }

        // The two records complement each other: one has counters and its own key but no gossip,
        // the other has gossip and no counted message. Together they take both sets of members
        // through the round trip.
        for (AutocryptRecipient *original : { &recipient, &bob }) {
            AutocryptRecipient copy;
            copy.fromJson(original->toJson(QJsonDocument::Indented));
            QCOMPARE(copy.addr(), original->addr());
            QCOMPARE(copy.bad_user_agent(), original->bad_user_agent());
            QCOMPARE(copy.gpgKeydata(), original->gpgKeydata());
            QCOMPARE(copy.gossipKeydata(), original->gossipKeydata());
            QCOMPARE(copy.last_seen(), original->last_seen());
            QCOMPARE(copy.autocrypt_timestamp(), original->autocrypt_timestamp());
            QCOMPARE(copy.counting_since(), original->counting_since());
            QCOMPARE(copy.gossip_timestamp(), original->gossip_timestamp());
            QCOMPARE(copy.count_have_ach(), original->count_have_ach());
            QCOMPARE(copy.count_no_ach(), original->count_no_ach());
            QCOMPARE(copy.prefer_encrypt(), original->prefer_encrypt());
            // QDateTime compares moments and ignores how the offset is written, so the checks
            // above would miss a lost offset. Comparing the JSON text catches it.
            QCOMPARE(copy.toJson(QJsonDocument::Compact), original->toJson(QJsonDocument::Compact));
        }

        const QJsonObject object
            = QJsonDocument::fromJson(recipient.toJson(QJsonDocument::Compact)).object();
        // Three dates with three rules: autocrypt_timestamp is that of the newest counted message,
        // last_seen that of the last one with a header, and counting_since that of the first one
        // counted.
        QCOMPARE(object.value(QStringLiteral("autocrypt_timestamp")).toString(),
            QStringLiteral("2024-04-01T10:00:00-05:00"));
        QCOMPARE(object.value(QStringLiteral("last_seen")).toString(),
            QStringLiteral("2024-03-01T10:00:00+02:00"));
        QCOMPARE(object.value(QStringLiteral("counting_since")).toString(),
            QStringLiteral("2024-03-01T10:00:00+02:00"));
        QCOMPARE(object.value(QStringLiteral("count_have_ach")).toInt(), 1);
        QCOMPARE(object.value(QStringLiteral("count_no_ach")).toInt(), 1);
        QVERIFY(!object.contains(QStringLiteral("gossip_timestamp")));
        QVERIFY(!object.contains(QStringLiteral("gossip_key")));

        const QJsonObject bobObject
            = QJsonDocument::fromJson(bob.toJson(QJsonDocument::Compact)).object();
        QCOMPARE(
            bobObject.value(QStringLiteral("addr")).toString(), QStringLiteral("bob@example.org"));
        QCOMPARE(bobObject.value(QStringLiteral("gossip_key")).toString(), QStringLiteral("R0hJ"));
        // An offset of +0000 is written as "Z", not as "+00:00".
        QCOMPARE(bobObject.value(QStringLiteral("gossip_timestamp")).toString(),
            QStringLiteral("2024-04-02T08:30:00Z"));
        // Gossip is not a message from Bob, so it leaves his own timestamp empty.
        QCOMPARE(bobObject.value(QStringLiteral("autocrypt_timestamp")).toString(), QString());
    }

    void fromJsonDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("addr");
        QTest::addColumn<int>("countHave");
        QTest::addColumn<bool>("preferEncrypt");
        QTest::addColumn<bool>("hasGossipTimestamp");
        QTest::addColumn<QByteArray>("gossipKeydata");

        // Text that cannot be parsed, or that is no object, gives a record with default values and
        // not an error.
        QTest::newRow("not JSON") << QByteArray("{addr: nonsense") << QByteArray() << 0 << false
                                  << false << QByteArray();
        QTest::newRow("an array") << QByteArray("[1, 2]") << QByteArray() << 0 << false << false
                                  << QByteArray();
        // A value of the wrong type falls back to its default and is not converted: 5 is no
        // address, the text "true" is not true, and 1.5 becomes 0 rather than 1 or 2.
        QTest::newRow("wrong types")
            << QByteArray(R"({"addr": 5, "count_have_ach": 1.5, "prefer_encrypt": "true"})")
            << QByteArray() << 0 << false << false << QByteArray();
        // The gossip key is read only when the file also has a gossip timestamp, so here the key
        // is dropped while the other members are still used.
        QTest::newRow("gossip key without its timestamp")
            << QByteArray(R"({"addr": "a@b.org", "count_have_ach": 3, "gossip_key": "QUJD"})")
            << QByteArray("a@b.org") << 3 << false << false << QByteArray();
        QTest::newRow("gossip timestamp without key")
            << QByteArray(R"({"prefer_encrypt": true, "gossip_timestamp": "2024-03-01T10:00:00Z"})")
            << QByteArray() << 0 << true << true << QByteArray();
        // The member only has to be present for the key to be read. "yesterday" gives an invalid
        // timestamp, yet the key data still arrives as ABC.
        QTest::newRow("unreadable gossip timestamp")
            << QByteArray(R"({"gossip_timestamp": "yesterday", "gossip_key": "QUJD"})")
            << QByteArray() << 0 << false << false << QByteArray("ABC");
    }

    void fromJsonDefaults()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, addr);
        QFETCH(int, countHave);
        QFETCH(bool, preferEncrypt);
        QFETCH(bool, hasGossipTimestamp);
        QFETCH(QByteArray, gossipKeydata);

        AutocryptRecipient recipient;
        recipient.fromJson(json);
        QCOMPARE(recipient.addr(), addr);
        QCOMPARE(recipient.count_have_ach(), countHave);
        QCOMPARE(recipient.count_no_ach(), 0);
        QCOMPARE(recipient.prefer_encrypt(), preferEncrypt);
        QCOMPARE(recipient.gossip_timestamp().isValid(), hasGossipTimestamp);
        QCOMPARE(recipient.gossipKeydata(), gossipKeydata);
        // No row contains these members, so they must be unset whatever else the text holds.
        QVERIFY(!recipient.autocrypt_timestamp().isValid());
        QVERIFY(!recipient.last_seen().isValid());
        QVERIFY(recipient.bad_user_agent().isEmpty());
        QVERIFY(!recipient.hasChanged());
    }

    // Gossip must name this recipient and one of the message's To or Cc addresses.
    void gossipUpdate_data()
    {
        // An empty recipientAddr stands for a record that has no address yet. With QUJD in each
        // row, accepted gossip always leaves ABC behind.
        QTest::addColumn<QByteArray>("recipientAddr");
        QTest::addColumn<QByteArray>("gossip");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("recipient of the message")
            << QByteArray("bob@example.org") << QByteArray("addr=bob@example.org; keydata=QUJD")
            << true;
        // A record without an address takes over the one named in the gossip, provided that the
        // mail was sent to it.
        QTest::newRow("new peer, recipient of the message")
            << QByteArray() << QByteArray("addr=bob@example.org; keydata=QUJD") << true;
        QTest::newRow("not a recipient of the message")
            << QByteArray("mallory@example.org")
            << QByteArray("addr=mallory@example.org; keydata=QUJD") << false;
        QTest::newRow("new peer, not a recipient")
            << QByteArray() << QByteArray("addr=mallory@example.org; keydata=QUJD") << false;
        // Bob is a recipient of the mail, but the record belongs to Carol. Both conditions have to
        // hold, or one peer would end up with another's key.
        QTest::newRow("about another peer")
            << QByteArray("carol@example.org") << QByteArray("addr=bob@example.org; keydata=QUJD")
            << false;
        // The address fits the record, but Alice only sent this mail. Being the sender does not
        // make her one of its recipients.
        QTest::newRow("the sender, who is no recipient")
            << QByteArray("alice@example.org") << QByteArray("addr=alice@example.org; keydata=QUJD")
            << false;
        QTest::newRow("no addr") << QByteArray() << QByteArray("keydata=QUJD") << false;
    }

    void gossipUpdate()
    {
        QFETCH(QByteArray, recipientAddr);
        QFETCH(QByteArray, gossip);
        QFETCH(bool, accepted);

        const auto storage = AutocryptStorage::self();
        // A record without an address is created outside the store, since the store files its
        // records by address.
        const auto recipient = recipientAddr.isEmpty() ? AutocryptRecipient::Ptr::create()
                                                       : storage->addRecipient(recipientAddr);
        const ParsedMessage parsed
            = parseMessage(senderMessage(QByteArray(), "Fri, 01 Mar 2024 10:00:00 +0200"));
        ZuvoMime::Headers::Generic header("Autocrypt-Gossip");
        header.from7BitString(gossip);
        recipient->updateFromGossip(parsed.mixup(), &header);

        // Refused gossip must not touch anything, the changed flag included, otherwise the next
        // save() would write the file for no reason.
        QCOMPARE(recipient->hasChanged(), accepted);
        QCOMPARE(recipient->gossip_timestamp().isValid(), accepted);
        QCOMPARE(recipient->gossipKeydata(), accepted ? QByteArray("ABC") : QByteArray());
        // Each accepted row is about Bob. After a refusal the address is what it was before, which
        // is still empty for a new record.
        QCOMPARE(recipient->addr(), accepted ? QByteArray("bob@example.org") : recipientAddr);
    }

    void saveWritesCompactFiles()
    {
        const auto storage = AutocryptStorage::self();
        const auto alice = storage->addRecipient("alice@example.org");
        // Adding a peer does not flag it as changed, yet the save() below writes it, because a
        // record without a file is written whatever its flag says.
        QVERIFY(!alice->hasChanged());
        // Adding the same address again returns the same object, so a second caller cannot lose
        // the first one's changes by starting a new record.
        QCOMPARE(storage->addRecipient("alice@example.org"), alice);
        QVERIFY(storage->save());
        const QByteArray written = readFile(peerFilePath(aliceFile));
        QCOMPARE(written, alice->toJson(QJsonDocument::Compact));
        QVERIFY(!written.contains(' ') && !written.contains('\n'));
        QCOMPARE(peerFile(aliceFile).value(QStringLiteral("addr")).toString(),
            QStringLiteral("alice@example.org"));

        // An unchanged recipient whose file exists is not written again.
        QFile file(peerFilePath(aliceFile));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The 7 is a marker that only the file contains. If save() had rewritten the unchanged
        // record, the count in the file would be 0.
        file.write(R"({"addr":"alice@example.org","count_have_ach":7})");
        file.close();
        QVERIFY(storage->save());
        QCOMPARE(peerFile(aliceFile).value(QStringLiteral("count_have_ach")).toInt(), 7);

        countMessage(
            *alice, "addr=alice@example.org; keydata=QUJD", "Fri, 01 Mar 2024 10:00:00 +0200");
        QVERIFY(alice->hasChanged());
        QVERIFY(storage->save());
        QVERIFY(!alice->hasChanged());
        // The result is 1 and not 8: the record in memory still had 0, and save() replaces the
        // file with what is in memory instead of merging the two.
        QCOMPARE(peerFile(aliceFile).value(QStringLiteral("count_have_ach")).toInt(), 1);
        QCOMPARE(storeEntries(), QStringList { QString::fromLatin1(aliceFile) });
    }

    void fileNames_data()
    {
        QTest::addColumn<QByteArray>("addr");
        QTest::addColumn<QString>("fileName");

        QTest::newRow("plain") << QByteArray("alice@example.org")
                               << QStringLiteral("alice%40example.org.json");
        // Letters, digits and the characters "-", ".", "_" and "~" are kept as they are; the at
        // sign still becomes %40.
        QTest::newRow("unreserved characters stay") << QByteArray(
            "a.b-c_d~e@example.org") << QStringLiteral("a.b-c_d~e%40example.org.json");
        QTest::newRow("others are encoded") << QByteArray("a b+c/d@example.org")
                                            << QStringLiteral("a%20b%2Bc%2Fd%40example.org.json");
        // Each slash becomes %2F, so the result is one file name inside the store directory and
        // not a path that climbs out of it. The dots that remain do no harm without a slash.
        QTest::newRow("path outside the store")
            << QByteArray("../../.bashrc") << QStringLiteral("..%2F..%2F.bashrc.json");
        // Encoding works byte by byte: the letter takes two bytes in UTF-8, c3 and b6, and so
        // becomes %C3%B6.
        QTest::newRow("UTF-8") << QByteArray("j\xc3\xb6rg@example.org")
                               << QStringLiteral("j%C3%B6rg%40example.org.json");
    }

    void fileNames()
    {
        QFETCH(QByteArray, addr);
        QFETCH(QString, fileName);

        const auto storage = AutocryptStorage::self();
        storage->addRecipient(addr);
        QVERIFY(storage->save());
        QCOMPARE(storeEntries(), QStringList { fileName });
        // In the JSON each byte of the address is one Latin-1 character, so the two-byte letter of
        // the UTF-8 row appears as two characters. Reading has to turn them back into the same two
        // bytes, which the last check confirms.
        QCOMPARE(peerFile(fileName.toLatin1()).value(QStringLiteral("addr")).toString(),
            QString::fromLatin1(addr));

        // Read back by a fresh store.
        ZuvoTest::resetSingletons();
        // The new store has to find the file from the address alone, so the encoding must give the
        // same name each time.
        const auto again = AutocryptStorage::self()->getRecipient(addr);
        QVERIFY(again);
        QCOMPARE(again->addr(), addr);
    }

    void caseDifferentAddressesAreTwoPeers()
    {
        const auto storage = AutocryptStorage::self();
        const auto lower = storage->addRecipient("alice@example.org");
        const auto upper = storage->addRecipient("Alice@Example.org");
        // Addresses are compared with their case, so each spelling has a record of its own, and so
        // has its file. This needs a file system that tells the two names apart.
        QVERIFY(lower != upper);
        QCOMPARE(upper->addr(), QByteArray("Alice@Example.org"));
        QVERIFY(storage->save());
        QCOMPARE(storeEntries(),
            QStringList({ QStringLiteral("Alice%40Example.org.json"),
                QStringLiteral("alice%40example.org.json") }));
    }

    // An address we know nothing of is not remembered, so a file written later is still found.
    void unknownAddressLeavesNoTrace()
    {
        const auto storage = AutocryptStorage::self();
        QVERIFY(!storage->getRecipient("alice@example.org"));
        // Saving right after the failed lookup shows that the lookup added no empty record. It
        // also creates the directory into which the file below is written.
        QVERIFY(storage->save());
        QVERIFY(storeEntries().isEmpty());

        QFile file(peerFilePath(aliceFile));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"addr":"alice@example.org","count_have_ach":2,"prefer_encrypt":true})");
        file.close();
        const auto alice = storage->getRecipient("alice@example.org");
        QVERIFY(alice);
        QCOMPARE(alice->count_have_ach(), 2);
        QVERIFY(alice->prefer_encrypt());
        // Once the file has been read, the record stays in the store, and a second lookup returns
        // the same object instead of reading again.
        QCOMPARE(storage->getRecipient("alice@example.org"), alice);
    }

    void unreadableFileStartsAFreshPeer()
    {
        // A directory with the name of the peer file cannot be opened as a file, which provokes a
        // read error for any user, root included.
        QVERIFY(QDir().mkpath(peerFilePath(aliceFile)));
        const auto storage = AutocryptStorage::self();
        QVERIFY(!storage->getRecipient("alice@example.org"));
        // Where getRecipient() reports an unknown peer, addRecipient() gives a usable record with
        // the address set and the counters at zero.
        const auto alice = storage->addRecipient("alice@example.org");
        QCOMPARE(alice->addr(), QByteArray("alice@example.org"));
        QCOMPARE(alice->count_have_ach(), 0);
    }

    void deleteRecipient()
    {
        const auto storage = AutocryptStorage::self();
        const auto alice = storage->addRecipient("alice@example.org");
        QVERIFY(storage->save());
        QVERIFY(QFileInfo::exists(peerFilePath(aliceFile)));

        // Deleting takes effect at once, on disk and in memory, without a call to save().
        storage->deleteRecipient("alice@example.org");
        QVERIFY(!QFileInfo::exists(peerFilePath(aliceFile)));
        QVERIFY(!storage->getRecipient("alice@example.org"));
        // The shared pointer held here keeps the record alive after the store has dropped it, so
        // callers may go on reading it.
        QCOMPARE(alice->addr(), QByteArray("alice@example.org"));
        // An address without a record or file is simply ignored.
        storage->deleteRecipient("nobody@example.org");
    }

    void missingDataDirectory()
    {
        const QString parent = QFileInfo(storeDir()).path();
        // Removes the directory above the store. save() creates only the store directory itself,
        // not its parents, so it has to give up.
        QVERIFY(QDir(parent).removeRecursively());
        const auto storage = AutocryptStorage::self();
        const auto alice = storage->addRecipient("alice@example.org");
        // Set by hand so that the checks below can show that a failed save() leaves the flag
        // alone.
        alice->setChangedFlag(true);

        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(
                storeDir() + QStringLiteral(" does not exist. Cancel saving Autocrypt storage.")));
        QVERIFY(!storage->save());
        QVERIFY(alice->hasChanged());

        // A file where the store directory belongs.
        QVERIFY(QDir().mkpath(parent));
        QFile blocker(storeDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(QStringLiteral("Cancel saving Autocrypt storage, because failed to create ")
                + storeDir()));
        QVERIFY(!storage->save());
        QVERIFY(alice->hasChanged());

        QVERIFY(QFile::remove(storeDir()));
        // With the obstacle gone, the same unsaved record is written. No new change was needed,
        // because the flag had been kept through both failures.
        QVERIFY(storage->save());
        QVERIFY(!alice->hasChanged());
        QVERIFY(QFileInfo::exists(peerFilePath(aliceFile)));
    }

    // A directory in the way of a peer file: that peer is reported and kept for the next save,
    // the others are written.
    void failedWriteIsReported()
    {
        const auto storage = AutocryptStorage::self();
        const auto alice = storage->addRecipient("alice@example.org");
        // Bob is not flagged as changed, but he has no file yet, so this save has to write him
        // too.
        const auto bob = storage->addRecipient("bob@example.org");
        alice->setChangedFlag(true);
        QVERIFY(QDir().mkpath(peerFilePath(aliceFile)));

        // The directory part of the path differs between runs, so only the beginning and the file
        // name are matched. The name is escaped because its dots would otherwise match any
        // character.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^Cannot write Autocrypt peer file .*/")
                + QRegularExpression::escape(QString::fromLatin1(aliceFile))));
        QVERIFY(!storage->save());
        QVERIFY(alice->hasChanged());
        // The obstacle must still be there: save() may not replace a directory in order to write
        // its file.
        QVERIFY(QFileInfo(peerFilePath(aliceFile)).isDir());
        QCOMPARE(peerFile("bob%40example.org.json").value(QStringLiteral("addr")).toString(),
            QStringLiteral("bob@example.org"));

        QVERIFY(QDir(peerFilePath(aliceFile)).removeRecursively());
        QVERIFY(storage->save());
        QVERIFY(!alice->hasChanged());
        QCOMPARE(peerFile(aliceFile).value(QStringLiteral("addr")).toString(),
            QStringLiteral("alice@example.org"));
    }

    // A write that fails half-way (the disk is full) keeps the last good file whole.
    void failedWriteKeepsTheOldFile()
    {
        const auto storage = AutocryptStorage::self();
        const auto alice = storage->addRecipient("alice@example.org");
        countMessage(
            *alice, "addr=alice@example.org; keydata=QUJD", "Fri, 01 Mar 2024 10:00:00 +0200");
        QVERIFY(storage->save());
        const QByteArray before = readFile(peerFilePath(aliceFile));
        QVERIFY(before.contains("QUJD"));

        // 4095 is divisible by 3, so the base64 text has exactly 5460 characters and no equals
        // signs. With padding, which is dropped when stored, the comparison at the end would fail.
        const QByteArray bigKey = QByteArray(4095, 'k').toBase64(); // no padding to lose
        countMessage(
            *alice, "addr=alice@example.org; keydata=" + bigKey, "Mon, 01 Apr 2024 10:00:00 +0200");
        QVERIFY(alice->hasChanged());
        // Kept outside the block so that the result is judged only after the limit has been
        // lifted.
        bool saved = true;
        {
            // Leaves room for the old content and 16 bytes more, while the new key alone needs
            // 5460, so the write starts well and then breaks off.
            FileSizeLimit limit(before.size() + 16);
            QVERIFY(limit.isActive());
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("^Cannot write Autocrypt peer file ")));
            saved = storage->save();
        }
        QVERIFY(!saved);
        QVERIFY(alice->hasChanged());
        // The same bytes as before the attempt, so the new content cannot have been written
        // straight over the old file.
        QCOMPARE(readFile(peerFilePath(aliceFile)), before);
        // No half-written file is left behind either.
        QCOMPARE(storeEntries(), QStringList { QString::fromLatin1(aliceFile) });

        // Without the limit the pending change goes through, although the failed attempt had
        // already tried to write it.
        QVERIFY(storage->save());
        QVERIFY(!alice->hasChanged());
        QCOMPARE(
            peerFile(aliceFile).value(QStringLiteral("keydata")).toString().toLatin1(), bigKey);
    }

    void keysAreReadWithoutImport()
    {
        // A key from a key ring of its own, which the fixture's key ring never sees.
        const QString home = fixture()->createEmptyHome(QStringLiteral("autocrypt-peer"));
        bool ok = false;
        // The empty passphrase together with loopback mode lets gpg create the key without asking
        // anybody. The key pair lives in the separate home given as the last argument.
        fixture()->gpg(
            { QStringLiteral("--passphrase"), QString(), QStringLiteral("--pinentry-mode"),
                QStringLiteral("loopback"), QStringLiteral("--quick-gen-key"),
                QStringLiteral("Dave <dave@example.org>"), QStringLiteral("ed25519"),
                QStringLiteral("sign"), QStringLiteral("never") },
            {}, &ok, home);
        QVERIFY(ok);
        const QByteArray key = fixture()->gpg(
            { QStringLiteral("--export"), QStringLiteral("dave@example.org") }, {}, &ok, home);
        QVERIFY(ok && !key.isEmpty());
        const QByteArray listing
            = fixture()->gpg({ QStringLiteral("--with-colons"), QStringLiteral("--list-keys"),
                                 QStringLiteral("dave@example.org") },
                {}, &ok, home);
        QVERIFY(ok);
        // In the colon listing the line starting with "fpr" has the fingerprint in its tenth
        // field, index 9. The first such line belongs to the primary key; adding 1 skips the
        // newline that was part of the search.
        const qsizetype fprAt = listing.indexOf("\nfpr:");
        QVERIFY(fprAt >= 0);
        const QByteArray fpr = listing.mid(fprAt + 1).split('\n').first().split(':').value(9);
        QCOMPARE(fpr.size(), 40);

        AutocryptRecipient recipient;
        // The same key is given as the peer's own and as gossip. The gossip timestamp is needed,
        // because without it the gossip key would not be read.
        recipient.fromJson(R"({"addr":"dave@example.org","keydata":")" + key.toBase64()
            + R"(","gossip_timestamp":"2024-03-01T10:00:00Z","gossip_key":")" + key.toBase64()
            + R"("})");
        QCOMPARE(QByteArray(recipient.gpgKey().primaryFingerprint()), fpr);
        QCOMPARE(QByteArray(recipient.gossipKey().primaryFingerprint()), fpr);
        QCOMPARE(recipient.gpgKeydata(), key);

        // Asks the fixture's usual key ring this time. The command has to fail, which shows that
        // reading the two keys above imported nothing.
        fixture()->gpg({ QStringLiteral("--list-keys"), QString::fromLatin1(fpr) }, {}, &ok);
        QVERIFY(!ok);
    }

    void noKeyInTheData_data()
    {
        QTest::addColumn<QByteArray>("keydata");
        QTest::newRow("empty") << QByteArray();
        // Valid base64 for the 16 letters ABCDEFGHIJKLMNOP, so decoding works and it is the key
        // parser that finds nothing.
        QTest::newRow("not a key") << QByteArray("QUJDREVGR0hJSktMTU5PUA");
        QTest::newRow("not base64") << QByteArray("!!!!");
    }

    void noKeyInTheData()
    {
        QFETCH(QByteArray, keydata);
        AutocryptRecipient recipient;
        // The value is pasted into the JSON text without escaping, so new rows must not contain
        // quotes or backslashes.
        recipient.fromJson(R"({"keydata":")" + keydata + R"("})");
        // Data without a key has to give a null key that callers can test, for the absent gossip
        // member just as for unusable key data.
        QVERIFY(recipient.gpgKey().isNull());
        QVERIFY(recipient.gossipKey().isNull());
    }
};

ZUVO_TEST_CORE_MAIN(AutocryptStorageTest)

#include "tst_autocryptstorage.moc"
