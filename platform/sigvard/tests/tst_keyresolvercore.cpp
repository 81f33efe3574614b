// Key resolution for a sender and recipients over the fixture's key ring.
#include "sigvard/keyresolvercore.h"

#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include <QTest>

using Sigvard::KeyResolverCore;
using ZuvoTest::GnuPGFixture;

namespace
{
// Gives an empty array unless there is exactly one key, so a comparison with a fingerprint fails
// for no key as well as for several.
QByteArray fingerprintOf(const std::vector<GpgME::Key> &keys)
{
    return keys.size() == 1 ? QByteArray(keys.front().primaryFingerprint()) : QByteArray();
}
}

class KeyResolverCoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ZUVO_REQUIRE_GNUPG_FIXTURE(); }

    // Both protocols are allowed here. OpenPGP serves everybody and becomes the solution, while
    // CMS is still named as the alternative.
    void openpgpEverybodyResolved()
    {
        auto fx = GnuPGFixture::instance();
        // The first argument asks for encryption keys, the second for signing keys.
        KeyResolverCore core(true, true);
        core.setSender(QStringLiteral("Sigrid Signer <Signer@Example.org>"));
        QCOMPARE(core.normalizedSender(), QStringLiteral("signer@example.org"));
        // Two spellings of one address, with and without a name; they must fall together into one
        // entry of the result.
        core.setRecipients({ QStringLiteral("Rune <recipient@example.org>"),
            QStringLiteral("recipient@example.org") });
        const KeyResolverCore::Result res = core.resolve();
        // Comparing with the whole mask demands every bit of AllResolved, where a plain test for
        // non-zero would accept one.
        QCOMPARE(res.flags & KeyResolverCore::AllResolved, unsigned(KeyResolverCore::AllResolved));
        QVERIFY(res.flags & KeyResolverCore::OpenPGPOnly);
        QCOMPARE(res.solution.protocol, GpgME::OpenPGP);
        QCOMPARE(fingerprintOf(res.solution.signingKeys), fx->signer().fingerprint);
        // Recipients and, for encryption to self, the sender; ordered by address.
        QCOMPARE(res.solution.encryptionKeys.keys(),
            QStringList(
                { QStringLiteral("recipient@example.org"), QStringLiteral("signer@example.org") }));
        QCOMPARE(fingerprintOf(
                     res.solution.encryptionKeys.value(QStringLiteral("recipient@example.org"))),
            fx->recipient().fingerprint);
        QCOMPARE(res.alternative.protocol, GpgME::CMS);
    }

    void unusableKeysAreLeftOut_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("unknown") << QStringLiteral("nobody@example.org");
        QTest::newRow("expired") << QStringLiteral("expired@example.org");
        QTest::newRow("revoked") << QStringLiteral("revoked@example.org");
    }

    void unusableKeysAreLeftOut()
    {
        QFETCH(QString, address);
        // The third argument fixes the protocol, which is why no alternative is expected at the
        // end.
        KeyResolverCore core(true, false, GpgME::OpenPGP);
        core.setRecipients({ QStringLiteral("recipient@example.org"), address });
        const KeyResolverCore::Result res = core.resolve();
        QVERIFY(!(res.flags & KeyResolverCore::AllResolved));
        // An address without a usable key stays in the map with an empty list, so the caller can
        // see who is missing. contains() is needed because value() gives an empty list for an
        // absent address too.
        QVERIFY(res.solution.encryptionKeys.contains(address));
        QVERIFY(res.solution.encryptionKeys.value(address).empty());
        QCOMPARE(res.solution.encryptionKeys.value(QStringLiteral("recipient@example.org")).size(),
            size_t(1));
        QCOMPARE(res.alternative.protocol, GpgME::UnknownProtocol);
    }

    // With no protocol fixed, the resolver has to move to CMS by itself, as this address resolves
    // only there. OpenPGP then becomes the alternative.
    void smimeWhenOnlyItResolves()
    {
        auto fx = GnuPGFixture::instance();
        KeyResolverCore core(true, true);
        core.setSender(QStringLiteral("smime@example.org"));
        core.setRecipients({ QStringLiteral("smime@example.org") });
        const KeyResolverCore::Result res = core.resolve();
        QVERIFY(res.flags & KeyResolverCore::AllResolved);
        QVERIFY(res.flags & KeyResolverCore::CMSOnly);
        QCOMPARE(res.solution.protocol, GpgME::CMS);
        QCOMPARE(fingerprintOf(res.solution.signingKeys), fx->smime().fingerprint);
        QCOMPARE(
            fingerprintOf(res.solution.encryptionKeys.value(QStringLiteral("smime@example.org"))),
            fx->smime().fingerprint);
        QCOMPARE(res.alternative.protocol, GpgME::OpenPGP);
    }

    // The key for this address has no secret part, so the signing list stays empty and the request
    // unresolved. Encryption was not asked for, so that map is empty as well.
    void signingNeedsASecretKey()
    {
        KeyResolverCore core(false, true, GpgME::OpenPGP);
        core.setSender(QStringLiteral("publiconly@example.org"));
        const KeyResolverCore::Result res = core.resolve();
        QVERIFY(!(res.flags & KeyResolverCore::AllResolved));
        QVERIFY(res.solution.signingKeys.empty());
        QVERIFY(res.solution.encryptionKeys.isEmpty());
    }
};

ZUVO_TEST_CORE_MAIN(KeyResolverCoreTest)
#include "tst_keyresolvercore.moc"
