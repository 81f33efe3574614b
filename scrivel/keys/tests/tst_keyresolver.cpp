// The key resolver: signing and encryption decisions, recipient key look-up (contacts, key ring,
// autocrypt store, selection dialog, trust warning) and the resolution into recipient groups per
// crypto message format. Keys are made at test time; the key ring uses the direct trust model so
// that each key's validity is the owner trust the test gives it.
#include "scrivel/keys/keyresolver.h"

#include "medulo/core/autocryptrecipient.h"
#include "medulo/core/autocryptstorage.h"
#include "olvenda/testing/store.h"
#include "sigvard/devscompliance.h"
#include "sigvard/expirychecker.h"
#include "sigvard/keyapprovaldialog.h"
#include "sigvard/keyselectiondialog.h"
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"
#include "zuvocontacts/addressee.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using Scrivel::KeyResolver;
using Sigvard::KeySelectionDialog;
using ZuvoTest::GnuPGFixture;
namespace MB = ZuvoMessageBox;

namespace
{
GnuPGFixture *fx()
{
    return GnuPGFixture::instance();
}

// An argument with an angle bracket is taken as a whole user ID and gets "=" in front, gpg's sign
// for an exact match; a bare address is put in angle brackets, which matches that address and not
// a longer one containing it. The fingerprint is the tenth field of the first "fpr:" record, the
// one of the primary key. With several matching keys the first listed one is returned, with none
// an empty array.
QByteArray fingerprintOf(const QString &email, const QString &home = QString())
{
    const QByteArray out = fx()->gpg(
        { QStringLiteral("--with-colons"), QStringLiteral("--list-keys"),
            email.contains(QLatin1Char('<')) ? QLatin1Char('=') + email
                                             : QLatin1Char('<') + email + QLatin1Char('>') },
        {}, nullptr, home);
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("fpr:")) {
            return line.split(':').value(9);
        }
    }
    return {};
}

// A new key pair "<name> <email>" in `home` (the fixture's key ring when empty).
QByteArray makeKey(const QString &name, const QString &email, const QString &home = QString())
{
    // The parameters keep key generation free of prompts: loopback mode takes the passphrase from
    // the command line.
    fx()->gpg({ QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                  QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-gen-key"),
                  QStringLiteral("%1 <%2>").arg(name, email), QStringLiteral("future-default"),
                  QStringLiteral("default"), QStringLiteral("never") },
        {}, nullptr, home);
    // Looks the new key up by its address alone. When the address had a key before, this may be
    // the fingerprint of the older key, so such a caller has to look up the whole user ID instead.
    return fingerprintOf(email, home);
}

// Feeds gpg one owner trust record on its standard input, for example "ABCD:5:" for the
// fingerprint ABCD and the value 5.
void setOwnerTrust(const QByteArray &fpr, int trust)
{
    fx()->gpg(
        { QStringLiteral("--import-ownertrust") }, fpr + ':' + QByteArray::number(trust) + ":\n");
}

// The keys the tests share. initTestCase() fills them once, before QTest calls any of the data
// functions, so rows may use them directly.
struct Keys
{
    // Fingerprints of keys in the fixture's key ring, which a look-up by address can find there.
    QByteArray full, marginal, never, unknown, stranger, vic, vicStranger, twiceA, twiceB;
    // Fingerprints of keys that were made in another key ring and reach the resolver through the
    // autocrypt store.
    QByteArray autoKey, gossipKey, autoBoth, gossipBoth;
    // Exported public keys in the binary form that storeAutocryptPeer() encodes for the peer
    // record.
    QByteArray autoKeyData, gossipKeyData, autoBothData, gossipBothData, expiredKeyData;
};
Keys keys;

std::vector<GpgME::Key> lookUp(const QByteArray &fpr)
{
    KeySelectionDialog probe(
        QString(), QString(), QString(), {}, 0x301, true, false, nullptr, true);
    return probe.listKeys(QString::fromLatin1(fpr));
}

// Keeps the order of the list, so comparing two results also checks the order of the keys.
QByteArrayList fprs(const std::vector<GpgME::Key> &list)
{
    QByteArrayList out;
    for (const GpgME::Key &k : list) {
        out << QByteArray(k.primaryFingerprint());
    }
    return out;
}

// The peer file the autocrypt store reads for an address.
void storeAutocryptPeer(
    const QByteArray &addr, const QByteArray &keydata, const QByteArray &gossip, bool preferEncrypt)
{
    QJsonObject o;
    o.insert(QStringLiteral("addr"), QString::fromLatin1(addr));
    o.insert(QStringLiteral("prefer_encrypt"), preferEncrypt);
    o.insert(QStringLiteral("count_have_ach"), 1);
    o.insert(QStringLiteral("count_no_ach"), 0);
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    o.insert(QStringLiteral("last_seen"), now);
    o.insert(QStringLiteral("counting_since"), now);
    // The peer's own key and the gossip key are written independently, each with its own
    // timestamp. Leaving one empty makes a peer for which that source is absent.
    if (!keydata.isEmpty()) {
        o.insert(QStringLiteral("keydata"), QString::fromLatin1(keydata.toBase64()));
        o.insert(QStringLiteral("autocrypt_timestamp"), now);
    }
    if (!gossip.isEmpty()) {
        o.insert(QStringLiteral("gossip_key"), QString::fromLatin1(gossip.toBase64()));
        o.insert(QStringLiteral("gossip_timestamp"), now);
    }
    Medulo::AutocryptStorage::self()->addRecipient(addr)->fromJson(QJsonDocument(o).toJson());
}

// What the scripted selection dialog does.
enum class Pick
{
    Cancel,
    Preselected,
    Key, // the key named by the row
};

// Filled by the dialog hook in lookUp(). The count adds up all openings, while the other fields
// keep the values of the last one.
struct SelectionLog
{
    int count = 0;
    QString text;
    QString pattern;
    unsigned usage = 0;
    QByteArrayList preselected;
};

std::shared_ptr<Sigvard::ExpiryChecker> checker()
{
    // All four thresholds are -1 here; recipientKeysAreCheckedForExpiry() builds its own checker
    // with another second value.
    return std::make_shared<Sigvard::ExpiryChecker>(Sigvard::ExpiryCheckerSettings(-1, -1, -1, -1));
}
}

// Needed so that these enums can be columns of the data tables.
Q_DECLARE_METATYPE(Pick)
Q_DECLARE_METATYPE(Scrivel::ResolveResult)
Q_DECLARE_METATYPE(Sigvard::Action)

class KeyResolverTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        // The setting is written before the keys are made and their trust is set, so that each
        // look-up in this key ring works with it. It is appended, which keeps what the fixture has
        // put into the file.
        QFile conf(fx()->homeDir() + QStringLiteral("/gpg.conf"));
        QVERIFY(conf.open(QIODevice::Append));
        conf.write("trust-model direct\n");
        conf.close();

        keys.full = makeKey(QStringLiteral("Fully"), QStringLiteral("full@example.org"));
        keys.marginal = makeKey(QStringLiteral("Mara"), QStringLiteral("mara@example.org"));
        keys.never = makeKey(QStringLiteral("Nev"), QStringLiteral("nev@example.org"));
        keys.unknown = makeKey(QStringLiteral("Unk"), QStringLiteral("unk@example.org"));
        keys.stranger = makeKey(QStringLiteral("Mallory"), QStringLiteral("not-solo@example.org"));
        keys.vic = makeKey(QStringLiteral("Vic"), QStringLiteral("vic@example.org"));
        keys.vicStranger = makeKey(QStringLiteral("Mallory"), QStringLiteral("x.vic@example.org"));
        keys.twiceA = makeKey(QStringLiteral("Twice A"), QStringLiteral("twice@example.org"));
        // The same address a second time: told apart by the whole user ID.
        makeKey(QStringLiteral("Twice B"), QStringLiteral("twice@example.org"));
        keys.twiceB = fingerprintOf(QStringLiteral("Twice B <twice@example.org>"));
        // Stops the whole run here when a key could not be made, instead of letting later tests
        // compare with an empty fingerprint.
        for (const QByteArray *f : { &keys.full, &keys.marginal, &keys.never, &keys.unknown,
                 &keys.stranger, &keys.vic, &keys.vicStranger, &keys.twiceA, &keys.twiceB }) {
            QVERIFY(!f->isEmpty());
        }
        setOwnerTrust(keys.full, 5);
        setOwnerTrust(keys.marginal, 4);
        setOwnerTrust(keys.never, 3);
        setOwnerTrust(keys.unknown, 2);

        // Keys that only the autocrypt store knows.
        const QString other = fx()->createEmptyHome(QStringLiteral("peers"));
        // Exports from the peers key ring. Without that home gpg would search the fixture's ring,
        // which does not have these keys.
        auto exported = [&](const QByteArray &fpr) {
            return fx()->gpg(
                { QStringLiteral("--export"), QString::fromLatin1(fpr) }, {}, nullptr, other);
        };
        keys.autoKey = makeKey(QStringLiteral("Auto"), QStringLiteral("auto@example.org"), other);
        keys.gossipKey = makeKey(QStringLiteral("Goss"), QStringLiteral("goss@example.org"), other);
        keys.autoBoth = makeKey(QStringLiteral("Both"), QStringLiteral("both@example.org"), other);
        keys.gossipBoth
            = makeKey(QStringLiteral("Both Gossip"), QStringLiteral("both-g@example.org"), other);
        keys.autoKeyData = exported(keys.autoKey);
        keys.gossipKeyData = exported(keys.gossipKey);
        keys.autoBothData = exported(keys.autoBoth);
        keys.gossipBothData = exported(keys.gossipBoth);
        // Comes from the fixture's own key ring, so the exporting lambda for the peers ring cannot
        // be used.
        keys.expiredKeyData = fx()->gpg(
            { QStringLiteral("--export"), QString::fromLatin1(fx()->expired().fingerprint) });
        QVERIFY(!keys.autoKeyData.isEmpty() && !keys.gossipKeyData.isEmpty());
        QVERIFY(!keys.expiredKeyData.isEmpty());
    }

    // Runs before each test function and each data row. The hooks of the dialogs are cleared
    // first, because a hook left from an earlier test would refer to local variables that no
    // longer exist. After the singletons are reset the store is filled again with four peers: auto
    // has its own key, goss a gossip key, and both and broken have one of each.
    void init()
    {
        MB::Testing::reset();
        Olvenda::Testing::Store::reset();
        Sigvard::KeyApprovalDialog::setTestHook({});
        KeySelectionDialog::setTestHook({});
        ZuvoTest::resetSingletons();
        storeAutocryptPeer("auto@example.org", keys.autoKeyData, {}, true);
        storeAutocryptPeer("goss@example.org", {}, keys.gossipKeyData, false);
        storeAutocryptPeer("both@example.org", keys.autoBothData, keys.gossipBothData, false);
        // The peer's own header gave a key that has expired since.
        storeAutocryptPeer("broken@example.org", keys.expiredKeyData, keys.gossipKeyData, false);
    }

    // One recipient, encryption requested, no approval dialog: which keys end up in which format
    // and which questions were asked on the way.
    void lookUp_data()
    {
        QTest::addColumn<QString>("recipient");
        // Whether the resolver may use the autocrypt store; the store has the same peers in either
        // case.
        QTest::addColumn<bool>("autocrypt");
        QTest::addColumn<Pick>("pick");
        QTest::addColumn<QByteArray>("pickKey");
        QTest::addColumn<int>("trustAnswer"); // -1: no trust box expected
        QTest::addColumn<Scrivel::ResolveResult>("result");
        // Cast to Sigvard::CryptoMessageFormat in lookUp(). The rows that expect OpenPGP keys use
        // 2, the one with an S/MIME certificate uses 4.
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::addColumn<int>("selections");
        QTest::addColumn<QString>("explanationStart");

        const auto *f = fx();
        // The selection dialog is opened for different reasons, and the start of its text tells
        // them apart: no usable key, or too many.
        const QString noValid = QStringLiteral("<qt>No valid and trusted encryption certificate");
        const QString several = QStringLiteral("More than one certificate matches");
        QTest::newRow("fully trusted, no question")
            << QStringLiteral("Fully <FULL@Example.org>") << false << Pick::Cancel << QByteArray()
            << -1 << Scrivel::ResolveOk << 2 << QByteArrayList { keys.full } << 0 << QString();
        QTest::newRow("marginal, continue")
            << QStringLiteral("mara@example.org") << false << Pick::Cancel << QByteArray()
            << int(MB::Continue) << Scrivel::ResolveOk << 2 << QByteArrayList { keys.marginal } << 0
            << QString();
        // Refusing the trust box ends the look-up as canceled; the selection dialog is not offered
        // as a second way.
        QTest::newRow("marginal, cancel")
            << QStringLiteral("mara@example.org") << false << Pick::Cancel << QByteArray()
            << int(MB::Cancel) << Scrivel::ResolveCanceled << 2 << QByteArrayList {} << 0
            << QString();
        QTest::newRow("unknown trust, continue")
            << QStringLiteral("unk@example.org") << false << Pick::Cancel << QByteArray()
            << int(MB::Continue) << Scrivel::ResolveOk << 2 << QByteArrayList { keys.unknown } << 0
            << QString();
        // A key marked as never trusted does not lead to the trust box, which could simply be
        // confirmed. It counts as no valid key, and the user has to choose.
        QTest::newRow("never trusted needs a choice")
            << QStringLiteral("nev@example.org") << false << Pick::Cancel << QByteArray() << -1
            << Scrivel::ResolveCanceled << 2 << QByteArrayList {} << 1 << noValid;
        // A choice made in the dialog is final: the key is used without a trust box after it.
        QTest::newRow("never trusted, chosen by the user")
            << QStringLiteral("nev@example.org") << false << Pick::Key << keys.never << -1
            << Scrivel::ResolveOk << 2 << QByteArrayList { keys.never } << 1 << noValid;
        QTest::newRow("stranger containing the address needs a choice")
            << QStringLiteral("solo@example.org") << false << Pick::Cancel << QByteArray() << -1
            << Scrivel::ResolveCanceled << 2 << QByteArrayList {} << 1 << noValid;
        QTest::newRow("stranger beside the real key is ignored")
            << QStringLiteral("Vic <vic@example.org>") << false << Pick::Cancel << QByteArray()
            << -1 << Scrivel::ResolveOk << 2 << QByteArrayList { keys.vic } << 0 << QString();
        // With two equally good keys the resolver does not pick one itself. The second is chosen
        // here, so that taking simply one fixed key, the first, would not pass.
        QTest::newRow("two keys, one chosen")
            << QStringLiteral("twice@example.org") << false << Pick::Key << keys.twiceB << -1
            << Scrivel::ResolveOk << 2 << QByteArrayList { keys.twiceB } << 1 << several;
        QTest::newRow("expired key needs a choice")
            << f->expired().email << false << Pick::Cancel << QByteArray() << -1
            << Scrivel::ResolveCanceled << 2 << QByteArrayList {} << 1 << noValid;
        // The user's choice does not override a revocation: the revoked key is picked in the
        // dialog and the result is still canceled.
        QTest::newRow("revoked key is not taken even when picked")
            << f->revoked().email << false << Pick::Key << f->revoked().fingerprint << -1
            << Scrivel::ResolveCanceled << 2 << QByteArrayList {} << 1 << noValid;
        QTest::newRow("s/mime only")
            << f->smime().email << false << Pick::Cancel << QByteArray() << -1 << Scrivel::ResolveOk
            << 4 << QByteArrayList { f->smime().fingerprint } << 0 << QString();
        QTest::newRow("autocrypt only")
            << QStringLiteral("auto@example.org") << true << Pick::Cancel << QByteArray() << -1
            << Scrivel::ResolveOk << 2 << QByteArrayList { keys.autoKey } << 0 << QString();
        // The same recipient as in the row above with the store switched off: the key is not in
        // the key ring, so the dialog has to open.
        QTest::newRow("autocrypt off asks instead")
            << QStringLiteral("auto@example.org") << false << Pick::Cancel << QByteArray() << -1
            << Scrivel::ResolveCanceled << 2 << QByteArrayList {} << 1 << noValid;
        QTest::newRow("gossip only")
            << QStringLiteral("goss@example.org") << true << Pick::Cancel << QByteArray() << -1
            << Scrivel::ResolveOk << 2 << QByteArrayList { keys.gossipKey } << 0 << QString();
        QTest::newRow("own autocrypt key wins over gossip")
            << QStringLiteral("both@example.org") << true << Pick::Cancel << QByteArray() << -1
            << Scrivel::ResolveOk << 2 << QByteArrayList { keys.autoBoth } << 0 << QString();
        // The peer's own key has expired, and a good gossip key is at hand. Taking it would let
        // others replace a key the peer has announced itself, so the user is asked.
        QTest::newRow("gossip never replaces the peer's own key")
            << QStringLiteral("broken@example.org") << true << Pick::Cancel << QByteArray() << -1
            << Scrivel::ResolveCanceled << 2 << QByteArrayList {} << 1 << noValid;
    }

    // Runs one row with a scripted dialog and scripted boxes, then checks the result, the
    // questions asked on the way and, when the row succeeds, the recipient group that comes out.
    void lookUp()
    {
        QFETCH(QString, recipient);
        QFETCH(bool, autocrypt);
        QFETCH(Pick, pick);
        QFETCH(QByteArray, pickKey);
        QFETCH(int, trustAnswer);
        QFETCH(Scrivel::ResolveResult, result);
        QFETCH(int, format);
        QFETCH(QByteArrayList, expected);
        QFETCH(int, selections);
        QFETCH(QString, explanationStart);

        SelectionLog log;
        // Stands in for the user. It notes what the dialog was opened with, selects the key of the
        // row if there is one, and returns 0 for a cancel or 1 for an accepted dialog.
        KeySelectionDialog::setTestHook([&](KeySelectionDialog *dialog) {
            ++log.count;
            log.text = dialog->text();
            log.pattern = dialog->initialPattern();
            log.usage = dialog->keyUsage();
            log.preselected = fprs(dialog->preselectedKeys());
            if (pick == Pick::Cancel) {
                return 0;
            }
            if (pick == Pick::Key) {
                dialog->setSelectedKeys(dialog->listKeys(QString::fromLatin1(pickKey)));
            }
            return 1;
        });
        // An answer is queued just for rows that expect the trust box; the number of questions is
        // compared below, so an unexpected box is noticed too.
        if (trustAnswer >= 0) {
            MB::Testing::pushAnswer(MB::Answer(trustAnswer));
        }

        // The flags are, in order, encrypt-to-self, the approval dialog and opportunistic
        // encryption, as their use in the other tests shows. All are off, which leaves the plain
        // look-up of the recipient's key.
        KeyResolver resolver(false, false, false, Sigvard::FormatAny, checker());
        resolver.setOlvendaLookupEnabled(false);
        resolver.setAutocryptEnabled(autocrypt);
        resolver.setPrimaryRecipients({ recipient });
        // Both go in by reference, and the resolver can change them:
        // signingOnlyAndSendUnencrypted() shows encrypt and sign coming back as false.
        bool sign = false;
        bool encrypt = true;
        QCOMPARE(resolver.resolveAllKeys(sign, encrypt), result);
        QCOMPARE(log.count, selections);
        if (selections) {
            QVERIFY2(log.text.startsWith(explanationStart), qPrintable(log.text));
            QCOMPARE(log.pattern,
                recipient.contains(QLatin1Char('<'))
                    ? recipient.section(QLatin1Char('<'), 1).chopped(1)
                    : recipient);
            QCOMPARE(log.usage, 0x317u);
        }
        const auto questions = MB::Testing::questions();
        QCOMPARE(questions.size(), trustAnswer >= 0 ? 1 : 0);
        if (trustAnswer >= 0) {
            QCOMPARE(questions[0].title, QStringLiteral("Not Fully Trusted Encryption Keys"));
            QCOMPARE(questions[0].dontAskAgainName,
                QStringLiteral("not fully trusted encryption key warning"));
        }
        // A canceled look-up gives no groups to compare, so such rows end here.
        if (result != Scrivel::ResolveOk) {
            return;
        }
        QVERIFY(encrypt);
        const auto groups = resolver.encryptionItems(Sigvard::CryptoMessageFormat(format));
        QCOMPARE(groups.size(), size_t(1));
        // The group keeps the recipient as it was given, with display name and capitals, even
        // though the look-up ignores both.
        QCOMPARE(groups[0].recipients, QStringList { recipient });
        QCOMPARE(fprs(groups[0].keys), expected);
        // Maps the fingerprint of each key taken from the store to the normalized address it was
        // taken for. It has to stay empty when the store was not used.
        const auto autocryptKeys = resolver.useAutocrypt();
        if (autocrypt) {
            QCOMPARE(autocryptKeys.keys(), expected);
            QCOMPARE(autocryptKeys.first(), KeyResolver::normalizedAddress(recipient));
        } else {
            QVERIFY(autocryptKeys.isEmpty());
        }
    }

    // The display form of the person is escaped in the explanation that is shown as rich text.
    void explanationEscapesThePerson()
    {
        QString text;
        KeySelectionDialog::setTestHook([&](KeySelectionDialog *dialog) {
            text = dialog->text();
            return 0;
        });
        KeyResolver resolver(false, false, false, Sigvard::FormatAny, checker());
        resolver.setOlvendaLookupEnabled(false);
        // The display name holds markup on purpose. Put into the rich text as it is, it would be
        // drawn in bold instead of being shown as the text the message really has.
        resolver.setPrimaryRecipients({ QStringLiteral("<b>Nobody</b> <nobody@example.org>") });
        bool sign = false;
        bool encrypt = true;
        QCOMPARE(resolver.resolveAllKeys(sign, encrypt), Scrivel::ResolveCanceled);
        QVERIFY(
            text.contains(QStringLiteral("&lt;b&gt;Nobody&lt;/b&gt; &lt;nobody@example.org&gt;")));
    }

    // Remembered fingerprints in the contact: used when trusted, re-selected otherwise.
    void rememberedKeys_data()
    {
        QTest::addColumn<QByteArray>("remembered");
        // Selects the way in: checkEncryptionPreferences() when true, resolveAllKeys() when false.
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<int>("selections");
        QTest::addColumn<QString>("explanationStart");
        QTest::newRow("trusted, no question") << keys.vic << false << 0 << QString();
        // Even the quiet check, which asks nothing in decisions(), opens the dialog for a
        // remembered key that cannot be used any more.
        QTest::newRow("revoked gets the dialog, quiet too")
            << fx()->revoked().fingerprint << true << 1 << QStringLiteral("There is a problem");
        QTest::newRow("revoked gets the dialog")
            << fx()->revoked().fingerprint << false << 1 << QStringLiteral("There is a problem");
    }

    void rememberedKeys()
    {
        QFETCH(QByteArray, remembered);
        QFETCH(bool, quiet);
        QFETCH(int, selections);
        QFETCH(QString, explanationStart);
        QStringList texts;
        KeySelectionDialog::setTestHook([&](KeySelectionDialog *dialog) {
            texts << dialog->text();
            return 0; // cancel: the look-up goes on by address
        });
        KeyResolver resolver(false, false, false, Sigvard::FormatAny, checker());
        resolver.setOlvendaLookupEnabled(false);
        Scrivel::ContactPreference pref;
        // With this preference the quiet check answers Perform although encryption is not
        // requested in the call.
        pref.encryptionPreference = Sigvard::EncryptionPrefAlways;
        pref.pgpKeyFingerprints = { QString::fromLatin1(remembered) };
        // The tests here that set preferences do so before they name the recipients. The
        // preference is filed under the bare address.
        resolver.setContactPreferences(QStringLiteral("vic@example.org"), pref);
        resolver.setPrimaryRecipients({ QStringLiteral("vic@example.org") });
        if (quiet) {
            QCOMPARE(resolver.checkEncryptionPreferences(false), Sigvard::Perform);
        } else {
            bool sign = false;
            bool encrypt = true;
            // In the first row the remembered key is vic's own and is used at once. In the last
            // one the revoked key is turned down, the dialog is canceled, and the search by
            // address still leads to the same key.
            QCOMPARE(resolver.resolveAllKeys(sign, encrypt), Scrivel::ResolveOk);
            // After a canceled re-selection the search by address finds the real key.
            QCOMPARE(fprs(resolver.encryptionItems(Sigvard::FormatOpenPgpMime).at(0).keys),
                QByteArrayList { keys.vic });
        }
        QCOMPARE(texts.size(), selections);
        if (selections) {
            QVERIFY(texts[0].startsWith(explanationStart));
        }
    }

    // A user's remembered choice is not replaced by a gossiped key.
    void gossipDoesNotReplaceAChosenKey()
    {
        int selections = 0;
        KeySelectionDialog::setTestHook([&](KeySelectionDialog *) {
            ++selections;
            return 0;
        });
        KeyResolver resolver(false, false, false, Sigvard::FormatAny, checker());
        resolver.setOlvendaLookupEnabled(false);
        resolver.setAutocryptEnabled(true);
        Scrivel::ContactPreference pref;
        // The contact remembers a key that is not the gossip key of this peer. Without such an
        // entry the same recipient resolves from gossip with no question, as the "gossip only" row
        // of lookUp() shows; with it the dialog has to open, and a cancel must not fall back to
        // the store.
        pref.pgpKeyFingerprints = { QStringLiteral("0000000000000000000000000000000000000000") };
        resolver.setContactPreferences(QStringLiteral("goss@example.org"), pref);
        resolver.setPrimaryRecipients({ QStringLiteral("goss@example.org") });
        bool sign = false;
        bool encrypt = true;
        QCOMPARE(resolver.resolveAllKeys(sign, encrypt), Scrivel::ResolveCanceled);
        QCOMPARE(selections, 1);
        QVERIFY(resolver.useAutocrypt().isEmpty());
    }

    // Decisions from contact preferences, own keys and flags.
    void decisions_data()
    {
        QTest::addColumn<QStringList>("recipients");
        // One entry per recipient, in the same order. As the row names tell, 0 is unset, 1 never,
        // 2 always, 3 if possible and 4 ask.
        QTest::addColumn<QList<int>>("encPrefs");
        QTest::addColumn<QList<int>>("signPrefs");
        QTest::addColumn<bool>("ownSigningKey");
        QTest::addColumn<bool>("opportunistic");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<Sigvard::Action>("signing");
        QTest::addColumn<Sigvard::Action>("encryption");
        const QString full = QStringLiteral("full@example.org");
        const QString vic = QStringLiteral("vic@example.org");
        const QString none = QStringLiteral("nobody@example.org");
        QTest::newRow("all unset, not requested")
            << QStringList { full, vic } << QList<int> { 0, 0 } << QList<int> { 0, 0 } << true
            << false << false << Sigvard::Omit << Sigvard::Omit;
        QTest::newRow("requested, own key")
            << QStringList { full } << QList<int> { 0 } << QList<int> { 0 } << true << false << true
            << Sigvard::Perform << Sigvard::Perform;
        // The missing own key blocks signing alone: the encryption decision in the same row is
        // still Perform.
        QTest::newRow("signing requested without own key")
            << QStringList { full } << QList<int> { 0 } << QList<int> { 2 } << false << false
            << true << Sigvard::Impossible << Sigvard::Perform;
        // One recipient wants it and the other refuses, so there is no decision that suits both.
        // The next row shows that a request by the user does not settle this either.
        QTest::newRow("always against never")
            << QStringList { full, vic } << QList<int> { 2, 1 } << QList<int> { 2, 1 } << true
            << false << false << Sigvard::Conflict << Sigvard::Conflict;
        QTest::newRow("always against never, requested")
            << QStringList { full, vic } << QList<int> { 2, 1 } << QList<int> { 2, 1 } << true
            << false << true << Sigvard::Conflict << Sigvard::Conflict;
        // Opportunistic mode touches encryption alone. Nobody asked for it, but every recipient
        // has a key, so the answer is to offer it, while signing stays omitted.
        QTest::newRow("opportunistic, all keys found")
            << QStringList { full, vic } << QList<int> { 0, 0 } << QList<int> { 0, 0 } << true
            << true << false << Sigvard::Omit << Sigvard::AskAllKeysFound;
        QTest::newRow("opportunistic, one asks")
            << QStringList { full, vic } << QList<int> { 0, 4 } << QList<int> { 0, 0 } << true
            << true << false << Sigvard::Omit << Sigvard::AskUser;
        QTest::newRow("opportunistic, requested")
            << QStringList { full, vic } << QList<int> { 0, 0 } << QList<int> { 0, 0 } << true
            << true << true << Sigvard::Perform << Sigvard::Perform;
        // A single recipient without a key is enough to drop the offer silently. When the user has
        // requested encryption, as in the next row, the same gap is reported as a conflict
        // instead.
        QTest::newRow("opportunistic, one without key")
            << QStringList { full, none } << QList<int> { 0, 0 } << QList<int> { 0, 0 } << true
            << true << false << Sigvard::Omit << Sigvard::Omit;
        QTest::newRow("opportunistic, one without key, requested")
            << QStringList { full, none } << QList<int> { 0, 0 } << QList<int> { 0, 0 } << true
            << true << true << Sigvard::Perform << Sigvard::Conflict;
        // "If possible" depends on the own keys: without a signing key signing is quietly omitted
        // rather than impossible. Encryption is still performed, because decisions() sets an
        // encrypt-to-self key in each row.
        QTest::newRow("if possible without own signing key")
            << QStringList { full } << QList<int> { 3 } << QList<int> { 3 } << false << false
            << false << Sigvard::Omit << Sigvard::Perform;
        QTest::newRow("if possible with own signing key")
            << QStringList { full } << QList<int> { 3 } << QList<int> { 3 } << true << false
            << false << Sigvard::Perform << Sigvard::Perform;
        // Here it is enough that keys exist. Which of the two is used is left to the later
        // resolution, where lookUp() expects the selection dialog.
        QTest::newRow("two keys for one address, found without a question")
            << QStringList { QStringLiteral("twice@example.org") } << QList<int> { 2 }
            << QList<int> { 0 } << true << false << false << Sigvard::Omit << Sigvard::Perform;
        QTest::newRow("a stranger's key does not count as found")
            << QStringList { QStringLiteral("solo@example.org") } << QList<int> { 5 }
            << QList<int> { 0 } << true << false << false << Sigvard::Omit << Sigvard::Omit;
    }

    // Sets up own keys and one preference per recipient, then asks for both decisions. The dialog
    // hook just counts, because deciding must not bother the user with questions.
    void decisions()
    {
        QFETCH(QStringList, recipients);
        QFETCH(QList<int>, encPrefs);
        QFETCH(QList<int>, signPrefs);
        QFETCH(bool, ownSigningKey);
        QFETCH(bool, opportunistic);
        QFETCH(bool, requested);
        QFETCH(Sigvard::Action, signing);
        QFETCH(Sigvard::Action, encryption);
        int selections = 0;
        KeySelectionDialog::setTestHook([&](KeySelectionDialog *) {
            ++selections;
            return 0;
        });
        KeyResolver resolver(true, false, opportunistic, Sigvard::FormatAny, checker());
        resolver.setOlvendaLookupEnabled(false);
        const QString own = QString::fromLatin1(fx()->signer().fingerprint);
        // Set in each row, also in those without a signing key, so that a row tests the lack of a
        // signing key and nothing else.
        QCOMPARE(resolver.setEncryptToSelfKeys({ own }), Scrivel::ResolveOk);
        if (ownSigningKey) {
            QCOMPARE(resolver.setSigningKeys({ own }), Scrivel::ResolveOk);
        }
        for (int i = 0; i < recipients.size(); ++i) {
            Scrivel::ContactPreference pref;
            pref.encryptionPreference = Sigvard::EncryptionPreference(encPrefs[i]);
            pref.signingPreference = Sigvard::SigningPreference(signPrefs[i]);
            resolver.setContactPreferences(recipients[i], pref);
        }
        resolver.setPrimaryRecipients(recipients);
        QCOMPARE(resolver.checkSigningPreferences(requested), signing);
        QCOMPARE(resolver.checkEncryptionPreferences(requested), encryption);
        QCOMPARE(selections, 0); // the checks look keys up quietly
        QVERIFY(MB::Testing::questions().isEmpty());
    }

    void ownKeys()
    {
        // An own OpenPGP key the user never trusts is dropped, with the warning.
        KeyResolver resolver(true, false, false, Sigvard::FormatAny, checker());
        // Answers the warning about the dropped key; the cancel is what setEncryptToSelfKeys()
        // returns.
        MB::Testing::pushAnswer(MB::Answer(MB::Cancel));
        QCOMPARE(resolver.setEncryptToSelfKeys({ QString::fromLatin1(keys.never) }),
            Scrivel::ResolveCanceled);
        QCOMPARE(MB::Testing::questions().at(0).title, QStringLiteral("Unusable Encryption Keys"));
        // An own S/MIME certificate stays whatever its trust.
        MB::Testing::reset();
        KeyResolver smime(true, false, false, Sigvard::FormatAny, checker());
        // No answer is queued, because no box is expected for this certificate.
        QCOMPARE(smime.setEncryptToSelfKeys({ QString::fromLatin1(fx()->smime().fingerprint) }),
            Scrivel::ResolveOk);
        QCOMPARE(fprs(smime.encryptToSelfKeysFor(Sigvard::FormatSmime)),
            QByteArrayList { fx()->smime().fingerprint });
        QVERIFY(smime.encryptToSelfKeysFor(Sigvard::FormatOpenPgpMime).empty());
        // Without encrypt-to-self nothing is listed, and encryption is never impossible.
        KeyResolver noSelf(false, false, false, Sigvard::FormatAny, checker());
        // The same key that was refused above is accepted here, since with encrypt-to-self off it
        // would not be used at all.
        QCOMPARE(
            noSelf.setEncryptToSelfKeys({ QString::fromLatin1(keys.never) }), Scrivel::ResolveOk);
        noSelf.setOlvendaLookupEnabled(false);
        noSelf.setPrimaryRecipients({ QStringLiteral("full@example.org") });
        QCOMPARE(noSelf.checkEncryptionPreferences(true), Sigvard::Perform);
        // An expired own key cannot sign; a public-only one is not even listed as a signing key.
        MB::Testing::reset();
        // The boxes were reset just before, so index 0 below is the box of this call. Continue
        // accepts going on without the expired key, and the result is Ok.
        MB::Testing::pushAnswer(MB::Answer(MB::Continue));
        QCOMPARE(resolver.setSigningKeys({ QString::fromLatin1(fx()->expired().fingerprint) }),
            Scrivel::ResolveOk);
        QCOMPARE(MB::Testing::questions().at(0).title, QStringLiteral("Unusable Signing Keys"));
    }

    // Groups per format for several recipients, own keys added to each group.
    void grouping()
    {
        KeyResolver resolver(true, false, false, Sigvard::FormatAny, checker());
        resolver.setOlvendaLookupEnabled(false);
        const QString own = QString::fromLatin1(fx()->signer().fingerprint);
        // One own key per protocol. Each group may get just the one that fits its format, so the
        // S/MIME certificate must not turn up in the OpenPGP groups below.
        QCOMPARE(
            resolver.setEncryptToSelfKeys({ own, QString::fromLatin1(fx()->smime().fingerprint) }),
            Scrivel::ResolveOk);
        resolver.setPrimaryRecipients(
            { QStringLiteral("full@example.org"), QStringLiteral("vic@example.org") });
        resolver.setSecondaryRecipients({ QStringLiteral("Bcc <unk@example.org>") });
        // The other two keys are trusted well enough, so this one answer has to do for the whole
        // call, as the last line checks.
        MB::Testing::pushAnswer(MB::Answer(MB::Continue)); // unknown trust of the Bcc key
        bool sign = false;
        bool encrypt = true;
        QCOMPARE(resolver.resolveAllKeys(sign, encrypt), Scrivel::ResolveOk);
        const auto groups = resolver.encryptionItems(Sigvard::FormatOpenPgpMime);
        // The two primary recipients share one group, while the secondary one gets a group of its
        // own, so the keys of the primary group do not give away that there is another recipient.
        QCOMPARE(groups.size(), size_t(2));
        QCOMPARE(groups[0].recipients,
            (QStringList {
                QStringLiteral("full@example.org"), QStringLiteral("vic@example.org") }));
        // Recipient keys come first, in the order of the recipients, followed by the own key.
        QCOMPARE(fprs(groups[0].keys),
            (QByteArrayList { keys.full, keys.vic, fx()->signer().fingerprint }));
        QCOMPARE(groups[1].recipients, QStringList { QStringLiteral("Bcc <unk@example.org>") });
        QCOMPARE(
            fprs(groups[1].keys), (QByteArrayList { keys.unknown, fx()->signer().fingerprint }));
        QVERIFY(resolver.encryptionItems(Sigvard::FormatSmime).empty());
        QVERIFY(resolver.encryptionItems(Sigvard::FormatInlineOpenPgp).empty());
        // Signing was not asked for: no signing keys, and no question about them.
        QVERIFY(resolver.signingKeys(Sigvard::FormatOpenPgpMime).empty());
        QCOMPARE(MB::Testing::questions().size(), 1);
    }

    void mixedProtocolsWithoutCommonFormat()
    {
        KeyResolver resolver(false, false, false, Sigvard::FormatAny, checker());
        resolver.setOlvendaLookupEnabled(false);
        // One recipient has an OpenPGP key and the other an S/MIME certificate, so no single
        // format reaches both. That is not an error: each format gets a group with the recipient
        // it fits.
        resolver.setPrimaryRecipients({ QStringLiteral("full@example.org"), fx()->smime().email });
        bool sign = false;
        bool encrypt = true;
        QCOMPARE(resolver.resolveAllKeys(sign, encrypt), Scrivel::ResolveOk);
        QCOMPARE(resolver.encryptionItems(Sigvard::FormatOpenPgpMime).size(), size_t(1));
        QCOMPARE(resolver.encryptionItems(Sigvard::FormatSmime).size(), size_t(1));
        QCOMPARE(resolver.encryptionItems(Sigvard::FormatSmime)[0].recipients,
            QStringList { fx()->smime().email });
    }

    void inlineOnlyRecipient()
    {
        KeyResolver resolver(false, false, false, Sigvard::FormatAny, checker());
        resolver.setOlvendaLookupEnabled(false);
        Scrivel::ContactPreference pref;
        // The recipient accepts inline OpenPGP alone. The key is the one that led to an
        // OpenPGP/MIME group in the test before, so the difference comes from this preference.
        pref.cryptoMessageFormat = Sigvard::FormatInlineOpenPgp;
        resolver.setContactPreferences(QStringLiteral("full@example.org"), pref);
        resolver.setPrimaryRecipients({ QStringLiteral("full@example.org"), fx()->smime().email });
        bool sign = false;
        bool encrypt = true;
        QCOMPARE(resolver.resolveAllKeys(sign, encrypt), Scrivel::ResolveOk);
        QCOMPARE(resolver.encryptionItems(Sigvard::FormatInlineOpenPgp).size(), size_t(1));
        QVERIFY(resolver.encryptionItems(Sigvard::FormatOpenPgpMime).empty());
    }

    // A recipient whose keys fit none of its formats would get no message: the send stops and
    // names them.
    void recipientWithoutFittingFormatFails()
    {
        KeyResolver resolver(false, false, false, Sigvard::FormatAny, checker());
        resolver.setOlvendaLookupEnabled(false);
        Scrivel::ContactPreference pref;
        pref.cryptoMessageFormat = Sigvard::FormatSmime;
        resolver.setContactPreferences(QStringLiteral("full@example.org"), pref);
        resolver.setPrimaryRecipients({ QStringLiteral("Fully <full@example.org>") });
        // Closes the error box that names the recipient.
        MB::Testing::pushAnswer(MB::Answer(MB::Ok));
        bool sign = false;
        bool encrypt = true;
        QCOMPARE(resolver.resolveAllKeys(sign, encrypt), Scrivel::ResolveFailed);
        const auto questions = MB::Testing::questions();
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions[0].type, MB::QuestionType::Error);
        QVERIFY(questions[0].text.contains(QStringLiteral("Fully <full@example.org>")));
        // After the failure no group is left, so a caller that goes on regardless has nobody to
        // send to.
        QVERIFY(resolver.encryptionItems(Sigvard::FormatAny).empty());
    }

    void neitherSignNorEncrypt()
    {
        KeyResolver resolver(true, false, false, Sigvard::FormatAny, checker());
        resolver.setOlvendaLookupEnabled(false);
        resolver.setPrimaryRecipients({ QStringLiteral("a@example.org") });
        resolver.setSecondaryRecipients({ QStringLiteral("b@example.org") });
        bool sign = false;
        bool encrypt = false;
        QCOMPARE(resolver.resolveAllKeys(sign, encrypt), Scrivel::ResolveOk);
        // Without encryption there are no keys to keep apart, so primary and secondary recipients
        // share one group with an empty key list, unlike in grouping().
        const auto groups = resolver.encryptionItems(Sigvard::FormatOpenPgpMime);
        QCOMPARE(groups.size(), size_t(1));
        QCOMPARE(groups[0].recipients,
            (QStringList { QStringLiteral("a@example.org"), QStringLiteral("b@example.org") }));
        QVERIFY(groups[0].keys.empty());
    }

    void signingOnlyAndSendUnencrypted_data()
    {
        // The format the recipient accepts, cast to Sigvard::CryptoMessageFormat in the test.
        QTest::addColumn<int>("recipientFormat");
        QTest::addColumn<int>("noSigningAnswer"); // -1: no box
        QTest::addColumn<Scrivel::ResolveResult>("result");
        QTest::addColumn<bool>("signAfter");
        QTest::addColumn<int>("format");
        QTest::newRow("common format") << 15 << -1 << Scrivel::ResolveOk << true << 2;
        // The own key is an OpenPGP key and the recipient takes S/MIME alone, so no signature
        // suits both. Continue sends the message unsigned, which turns the sign flag off; cancel
        // in the next row stops the whole send.
        QTest::newRow("no common signature, continue")
            << int(Sigvard::FormatSmime) << int(MB::Continue) << Scrivel::ResolveOk << false << 2;
        QTest::newRow("no common signature, cancel") << int(Sigvard::FormatSmime) << int(MB::Cancel)
                                                     << Scrivel::ResolveCanceled << true << 2;
    }

    // The approval dialog leaves every recipient without keys, the user sends unencrypted, and the
    // message is only signed.
    void signingOnlyAndSendUnencrypted()
    {
        QFETCH(int, recipientFormat);
        QFETCH(int, noSigningAnswer);
        QFETCH(Scrivel::ResolveResult, result);
        QFETCH(bool, signAfter);
        QFETCH(int, format);
        // Keeps what the dialog offered before the hook removes the keys, to show later that the
        // look-up itself had found one.
        std::vector<Sigvard::KeyApprovalDialog::Item> shown;
        Sigvard::KeyApprovalDialog::setTestHook([&](Sigvard::KeyApprovalDialog *dialog) {
            shown = dialog->items();
            auto items = dialog->items();
            for (auto &item : items) {
                item.keys.clear();
            }
            // The hook worked on a copy of the items, so they have to be handed back before the
            // dialog is accepted.
            dialog->setItems(items);
            return 1;
        });
        // The second flag makes the approval dialog come up, and it is the dialog that brings the
        // message without keys about.
        KeyResolver resolver(true, true, false, Sigvard::FormatAny, checker());
        resolver.setOlvendaLookupEnabled(false);
        const QString own = QString::fromLatin1(fx()->signer().fingerprint);
        QCOMPARE(resolver.setEncryptToSelfKeys({ own }), Scrivel::ResolveOk);
        QCOMPARE(resolver.setSigningKeys({ own }), Scrivel::ResolveOk);
        Scrivel::ContactPreference pref;
        pref.cryptoMessageFormat = Sigvard::CryptoMessageFormat(recipientFormat);
        resolver.setContactPreferences(QStringLiteral("full@example.org"), pref);
        resolver.setPrimaryRecipients({ QStringLiteral("full@example.org") });
        // Has to be pushed first: the question about sending unencrypted comes before the one
        // about signing.
        MB::Testing::pushAnswer(MB::Answer(MB::Continue)); // "Send Unencrypted"
        if (noSigningAnswer >= 0) {
            MB::Testing::pushAnswer(MB::Answer(noSigningAnswer));
        }
        bool sign = true;
        bool encrypt = true;
        QCOMPARE(resolver.resolveAllKeys(sign, encrypt), result);
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(fprs(shown[0].keys), QByteArrayList { keys.full });
        const auto questions = MB::Testing::questions();
        QCOMPARE(questions[0].text,
            QStringLiteral(
                "You did not select an encryption key for the recipient of this message; "
                "therefore, the message will not be encrypted."));
        QCOMPARE(questions[0].buttons.value(0), QStringLiteral("Send &Unencrypted"));
        if (result != Scrivel::ResolveOk) {
            return;
        }
        // The resolver has cleared the caller's flag, so the caller knows that the message must
        // not be treated as encrypted. The recipient still has a group, now for a message that is
        // at most signed.
        QVERIFY(!encrypt);
        QCOMPARE(sign, signAfter);
        const auto groups = resolver.encryptionItems(Sigvard::CryptoMessageFormat(format));
        QCOMPARE(groups.size(), size_t(1));
        QCOMPARE(groups[0].recipients, QStringList { QStringLiteral("full@example.org") });
        // When the user agreed to send without a signature, the signing keys have to be gone as
        // well, not just the flag.
        QCOMPARE(fprs(resolver.signingKeys(Sigvard::FormatOpenPgpMime)),
            signAfter ? QByteArrayList { fx()->signer().fingerprint } : QByteArrayList {});
    }

    void signingWithEncryptionAsksForMissingSigningKeys()
    {
        // No signing key is set, while signing and encryption are both wanted. The resolver asks
        // once, and after Continue the message is still encrypted but has no signing keys.
        KeyResolver resolver(false, false, false, Sigvard::FormatAny, checker());
        resolver.setOlvendaLookupEnabled(false);
        resolver.setPrimaryRecipients({ QStringLiteral("full@example.org") });
        MB::Testing::pushAnswer(MB::Answer(MB::Continue)); // "Do Not OpenPGP-Sign"
        bool sign = true;
        bool encrypt = true;
        QCOMPARE(resolver.resolveAllKeys(sign, encrypt), Scrivel::ResolveOk);
        const auto questions = MB::Testing::questions();
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions[0].title, QStringLiteral("Unusable Signing Keys"));
        QCOMPARE(questions[0].buttons.value(0), QStringLiteral("Do Not OpenPGP-Sign"));
        QVERIFY(resolver.signingKeys(Sigvard::FormatOpenPgpMime).empty());
        QCOMPARE(resolver.encryptionItems(Sigvard::FormatOpenPgpMime).size(), size_t(1));
    }

    // Changed preferences in the approval dialog go into the contact; the contact search runs
    // once per address.
    void approvalStoresChangedPreferences()
    {
        // Sets up one address book with a contact for the recipient. The save then has something
        // to change, so it asks for neither a name nor a folder.
        Olvenda::Collection book;
        book.setName(QStringLiteral("Contacts"));
        book.setParentCollection(Olvenda::Collection::root());
        book.setContentMimeTypes({ ZuvoContacts::Addressee::mimeType() });
        book = Olvenda::Testing::Store::createCollection(book);
        ZuvoContacts::Addressee contact;
        contact.insertEmail(QStringLiteral("full@example.org"), true);
        Olvenda::Item item;
        item.setMimeType(ZuvoContacts::Addressee::mimeType());
        item.setPayload<ZuvoContacts::Addressee>(contact);
        // The returned item replaces the local one because its id is needed to read the contact
        // again.
        item = Olvenda::Testing::Store::createItem(item, book);

        Sigvard::KeyApprovalDialog::setTestHook([&](Sigvard::KeyApprovalDialog *dialog) {
            auto items = dialog->items();
            for (auto &i : items) {
                i.pref = Sigvard::EncryptionPrefAlways;
            }
            dialog->setItems(items);
            // Without this mark the changed preference in the items would not show that the user
            // wants it stored.
            dialog->setPreferencesChanged(true);
            return 1;
        });
        // Contact look-up is not switched off here, since the resolver has to find the contact in
        // the store.
        KeyResolver resolver(false, true, false, Sigvard::FormatAny, checker());
        resolver.setPrimaryRecipients(
            { QStringLiteral("Fully <full@example.org>"), QStringLiteral("FULL@example.org") });
        bool sign = false;
        bool encrypt = true;
        QCOMPARE(resolver.resolveAllKeys(sign, encrypt), Scrivel::ResolveOk);
        // The save may still be running when resolveAllKeys() returns, so the stored contact is
        // polled. Once the fingerprint is there, the preference checked next was written in the
        // same save.
        QTRY_COMPARE(
            Olvenda::Testing::Store::item(item.id()).payload<ZuvoContacts::Addressee>().custom(
                QStringLiteral("MARNIO"), QStringLiteral("OPENPGPFP")),
            QString::fromLatin1(keys.full));
        QCOMPARE(Olvenda::Testing::Store::item(item.id()).payload<ZuvoContacts::Addressee>().custom(
                     QStringLiteral("MARNIO"), QStringLiteral("CRYPTOENCRYPTPREF")),
            Sigvard::encryptionPreferenceToString(Sigvard::EncryptionPrefAlways));
        // The existing contact was changed and no second one created, although two recipients had
        // changed preferences.
        QCOMPARE(Olvenda::Testing::Store::items(book).size(), 1);
    }

    // Every recipient key of the groups goes to the expiry checker as another's encryption key.
    void recipientKeysAreCheckedForExpiry()
    {
        // Raises the second threshold from -1 to 400, so that the key of the fixture's expiring
        // user is reported. The spy is attached to the same object the resolver is given.
        auto expiry = std::make_shared<Sigvard::ExpiryChecker>(
            Sigvard::ExpiryCheckerSettings(-1, 400, -1, -1));
        QSignalSpy spy(expiry.get(), &Sigvard::ExpiryChecker::expiryMessage);
        KeyResolver resolver(false, false, false, Sigvard::FormatAny, expiry);
        resolver.setOlvendaLookupEnabled(false);
        resolver.setPrimaryRecipients({ fx()->expiring().email });
        bool sign = false;
        bool encrypt = true;
        QCOMPARE(resolver.resolveAllKeys(sign, encrypt), Scrivel::ResolveOk);
        QCOMPARE(spy.count(), 1);
        // The first argument of the signal is the key and the third the kind of message. The kind
        // shows that the key was checked as somebody else's and not as an own key.
        QCOMPARE(QByteArray(spy.first().at(0).value<GpgME::Key>().primaryFingerprint()),
            fx()->expiring().fingerprint);
        QCOMPARE(spy.first().at(2).value<Sigvard::ExpiryChecker::ExpiryInformation>(),
            Sigvard::ExpiryChecker::OtherKeyNearExpiry);
    }

    // In compliance mode a key that is not compliant makes the approval dialog come up.
    void nonCompliantKeyNeedsApproval()
    {
        int approvals = 0;
        Sigvard::KeyApprovalDialog::setTestHook([&](Sigvard::KeyApprovalDialog *) {
            ++approvals;
            return 0;
        });
        Sigvard::DeVSCompliance::setCompliant(true);
        // Declares each key not compliant, so the outcome does not depend on the algorithm of the
        // test keys.
        Sigvard::DeVSCompliance::setKeyComplianceForTesting(
            [](const GpgME::Key &) { return false; });
        // The flag for the approval dialog is off, so it is the compliance check that opens it.
        // The hook cancels it, which cancels the whole resolution.
        KeyResolver resolver(false, false, false, Sigvard::FormatAny, checker());
        resolver.setOlvendaLookupEnabled(false);
        resolver.setPrimaryRecipients({ QStringLiteral("full@example.org") });
        bool sign = false;
        bool encrypt = true;
        // The result is kept and compared after compliance mode has been switched off again. A
        // failing QCOMPARE leaves the function at once, and the global mode would then stay on for
        // the tests that follow.
        const auto result = resolver.resolveAllKeys(sign, encrypt);
        Sigvard::DeVSCompliance::setCompliant(false);
        Sigvard::DeVSCompliance::setKeyComplianceForTesting({});
        QCOMPARE(result, Scrivel::ResolveCanceled);
        QCOMPARE(approvals, 1);

        // Outside compliance mode the same key passes without the dialog.
        KeyResolver plain(false, false, false, Sigvard::FormatAny, checker());
        plain.setOlvendaLookupEnabled(false);
        plain.setPrimaryRecipients({ QStringLiteral("full@example.org") });
        QCOMPARE(plain.resolveAllKeys(sign, encrypt), Scrivel::ResolveOk);
        // Still 1 from the first resolver: the second one did not open the dialog.
        QCOMPARE(approvals, 1);
    }

    void normalizedAddress_data()
    {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("expected");
        // The display name is dropped and the address is put in lower case, which lets different
        // spellings share one entry.
        QTest::newRow("display name")
            << QStringLiteral("Ann <Ann@Example.ORG>") << QStringLiteral("ann@example.org");
        // A name without a domain gets "@localdomain", so local users have a full address too. The
        // next row shows that even an empty person gives a text that is not empty.
        QTest::newRow("login name") << QStringLiteral("root") << QStringLiteral("root@localdomain");
        QTest::newRow("empty") << QString() << QStringLiteral("@localdomain");
    }

    void normalizedAddress()
    {
        QFETCH(QString, person);
        QFETCH(QString, expected);
        QCOMPARE(KeyResolver::normalizedAddress(person), expected);
    }
};

ZUVO_TEST_GUI_MAIN(KeyResolverTest)
#include "tst_keyresolver.moc"
