// The key resolver core that fills OpenPGP recipients without a key from the autocrypt store.
#include "scrivel/keys/autocryptkeyresolvercore.h"

#include "medulo/core/autocryptrecipient.h"
#include "medulo/core/autocryptstorage.h"
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using Scrivel::AutocryptKeyResolverCore;
using ZuvoTest::GnuPGFixture;

namespace
{
GnuPGFixture *fx()
{
    return GnuPGFixture::instance();
}

// Reads the fingerprint from gpg's colon listing. The angle brackets ask for the exact address.
// The first "fpr:" record belongs to the primary key, later ones to its subkeys, and the
// fingerprint is the tenth field: "fpr:::::::::ABCD:" split at the colons has ABCD at index 9.
// Empty when no key is listed.
QByteArray fingerprintIn(const QString &home, const QString &email)
{
    const QByteArray out
        = fx()->gpg({ QStringLiteral("--with-colons"), QStringLiteral("--list-keys"),
                        QLatin1Char('<') + email + QLatin1Char('>') },
            {}, nullptr, home);
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("fpr:")) {
            return line.split(':').value(9);
        }
    }
    return {};
}

// A key pair made in a key ring of its own: only the autocrypt store will know it.
QByteArray makeForeignKey(const QString &home, const QString &email, QByteArray *fpr)
{
    // Loopback mode takes the passphrase from the command line, so that key generation runs
    // without a prompt.
    fx()->gpg(
        { QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
            QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-gen-key"), email,
            QStringLiteral("future-default"), QStringLiteral("default"), QStringLiteral("never") },
        {}, nullptr, home);
    *fpr = fingerprintIn(home, email);
    return fx()->gpg({ QStringLiteral("--export"), QString::fromLatin1(*fpr) }, {}, nullptr, home);
}

// Writes one peer record into the autocrypt store, in the JSON form that fromJson() reads. The
// peer's own key and the gossip key are independent: each is written together with its timestamp
// when its data is not empty, so a record can hold either, both or none.
void storePeer(const QByteArray &addr, const QByteArray &keydata, const QByteArray &gossip)
{
    QJsonObject o;
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    o.insert(QStringLiteral("addr"), QString::fromLatin1(addr));
    o.insert(QStringLiteral("count_have_ach"), 1);
    o.insert(QStringLiteral("last_seen"), now);
    o.insert(QStringLiteral("counting_since"), now);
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

// Filled once by initTestCase(). init() puts the key data back into the store for each test, and
// resolve() compares the keys it gets with the two fingerprints.
QByteArray autoFpr, gossipFpr, autoData, gossipData, expiredData;
}

class AutocryptKeyResolverCoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        const QString home = fx()->createEmptyHome(QStringLiteral("peers"));
        autoData = makeForeignKey(home, QStringLiteral("auto@example.org"), &autoFpr);
        gossipData = makeForeignKey(home, QStringLiteral("goss@example.org"), &gossipFpr);
        expiredData = fx()->gpg(
            { QStringLiteral("--export"), QString::fromLatin1(fx()->expired().fingerprint) });
        QVERIFY(!autoData.isEmpty() && !gossipData.isEmpty() && !expiredData.isEmpty());
    }

    // Runs before each test function and each data row. The peers cover the cases of the table:
    // auto has both keys and must be answered with its own, goss has a gossip key alone, stale has
    // an expired key of its own beside a good gossip key, and nokey-sender has a key that must not
    // be used for a sender.
    void init()
    {
        ZuvoTest::resetSingletons();
        storePeer("auto@example.org", autoData, gossipData);
        storePeer("goss@example.org", {}, gossipData);
        storePeer("stale@example.org", expiredData, gossipData);
        storePeer("nokey-sender@example.org", autoData, {});
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<bool>("allResolved");
        QTest::addColumn<QStringList>("autocrypt"); // addresses with a store key
        QTest::addColumn<QStringList>("gossip");
        const QString signer = fx()->signer().email;
        const QString known = fx()->recipient().email;
        QTest::newRow("already resolved")
            << signer << QStringList { known } << true << QStringList() << QStringList();
        QTest::newRow("own autocrypt key")
            << signer << QStringList { known, QStringLiteral("auto@example.org") } << true
            << QStringList { QStringLiteral("auto@example.org") } << QStringList();
        // A gossip key also counts as an autocrypt key, so the address stands in both lists.
        QTest::newRow("gossip key") << signer << QStringList { QStringLiteral("goss@example.org") }
                                    << true << QStringList { QStringLiteral("goss@example.org") }
                                    << QStringList { QStringLiteral("goss@example.org") };
        QTest::newRow("gossip never replaces the peer's own expired key")
            << signer << QStringList { QStringLiteral("stale@example.org") } << false
            << QStringList() << QStringList();
        QTest::newRow("one of two found")
            << signer
            << QStringList { QStringLiteral("auto@example.org"),
                   QStringLiteral("unknown@example.org") }
            << false << QStringList { QStringLiteral("auto@example.org") } << QStringList();
        // The recipient has a key here, so the missing flag is due to the sender, whose key in the
        // store is left unused.
        QTest::newRow("sender never filled")
            << QStringLiteral("nokey-sender@example.org") << QStringList { known } << false
            << QStringList() << QStringList();
    }

    void resolve()
    {
        QFETCH(QString, sender);
        QFETCH(QStringList, recipients);
        QFETCH(bool, allResolved);
        QFETCH(QStringList, autocrypt);
        QFETCH(QStringList, gossip);
        AutocryptKeyResolverCore core(true, false, GpgME::OpenPGP);
        core.setSender(sender);
        core.setRecipients(recipients);
        const auto result = core.resolve();
        QCOMPARE(bool(result.flags & Sigvard::KeyResolverCore::AllResolved), allResolved);
        QCOMPARE(result.solution.protocol, GpgME::OpenPGP);
        // Checks both directions: addresses missing from the lists must not be reported as filled
        // either, which covers recipients whose key came from the key ring. For a listed address
        // the fingerprint shows whether the peer's own key or the gossip key was taken.
        for (const QString &address : recipients) {
            QCOMPARE(core.isAutocryptKey(address), autocrypt.contains(address));
            QCOMPARE(core.isGossipKey(address), gossip.contains(address));
            const auto keys = result.solution.encryptionKeys.value(address);
            if (autocrypt.contains(address)) {
                QCOMPARE(keys.size(), size_t(1));
                QCOMPARE(QByteArray(keys[0].primaryFingerprint()),
                    gossip.contains(address) ? gossipFpr : autoFpr);
            }
        }
        QVERIFY(!core.isAutocryptKey(sender));
        // The comparison is exact.
        QVERIFY(!core.isAutocryptKey(QStringLiteral("AUTO@example.org")));
    }

    void smimeResultIsLeftAlone()
    {
        AutocryptKeyResolverCore core(true, false, GpgME::CMS);
        core.setSender(fx()->smime().email);
        core.setRecipients({ QStringLiteral("auto@example.org") });
        QTest::ignoreMessage(QtWarningMsg, "Autocrypt is only defined for OpenPGP not for SMIME");
        const auto result = core.resolve();
        QVERIFY(!(result.flags & Sigvard::KeyResolverCore::AllResolved));
        QVERIFY(result.solution.encryptionKeys.value(QStringLiteral("auto@example.org")).empty());
        QVERIFY(!core.isAutocryptKey(QStringLiteral("auto@example.org")));
    }
};

ZUVO_TEST_CORE_MAIN(AutocryptKeyResolverCoreTest)
#include "tst_autocryptkeyresolvercore.moc"
