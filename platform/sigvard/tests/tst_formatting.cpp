// Signature and error texts, and the compliance queries.
#include "sigvard/devscompliance.h"
#include "sigvard/formatting.h"
#include "sigvard/keycache.h"

#include "qgpgme/keylistjob.h"
#include "qgpgme/protocol.h"
#include "qgpgme/verifydetachedjob.h"
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include <QTest>

#include <gpg-error.h>

using ZuvoTest::GnuPGFixture;

namespace
{
// Verifies synchronously and hands back the first signature only, or a null one if the result
// holds none. Callers check for null first, because the formatter turns a null signature into an
// empty text.
GpgME::Signature verifyDetached(
    GpgME::Protocol protocol, const QByteArray &signature, const QByteArray &data)
{
    // Every protocol other than CMS ends up at the OpenPGP backend.
    const QGpgME::Protocol *backend = protocol == GpgME::CMS ? QGpgME::smime() : QGpgME::openpgp();
    std::unique_ptr<QGpgME::VerifyDetachedJob> job(backend->verifyDetachedJob());
    const GpgME::VerificationResult res = job->exec(signature, data);
    return res.numSignatures() ? res.signature(0) : GpgME::Signature();
}

// Signs with the key named by its fingerprint, so the choice does not depend on a default key. The
// same arguments work for gpg and gpgsm; the flag only picks the program.
QByteArray detachedSignature(
    const QByteArray &signerFpr, const QByteArray &data, bool smime = false)
{
    auto fx = GnuPGFixture::instance();
    const QStringList args { QStringLiteral("--armor"), QStringLiteral("--local-user"),
        QString::fromLatin1(signerFpr), QStringLiteral("--detach-sign") };
    return smime ? fx->gpgsm(args, data) : fx->gpg(args, data);
}
}

class FormattingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ZUVO_REQUIRE_GNUPG_FIXTURE(); }

    // Each row pairs a signature with the data it is checked against, a sender and the whole
    // expected text, so a change of a single word or entity in the formatter fails here.
    void prettySignature_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("expected");
        auto fx = GnuPGFixture::instance();
        const QByteArray data = "Quarterly numbers attached.\n";
        // Made once and used by four rows. The "bad" row needs no broken signature: it checks this
        // one against a changed sentence.
        const QByteArray good = detachedSignature(fx->signer().fingerprint, data);
        const auto unknown = fx->unknownSigner();
        QTest::newRow("good")
            << int(GpgME::OpenPGP) << good << data << QString()
            << QStringLiteral(
                   "Good signature by Sigrid Signer &lt;signer@example.org&gt; (validity: "
                   "full).");
        // The sender differs from the key's address in case and has a display name, and still
        // counts as a match, so no remark about the sender is added.
        QTest::newRow("good, matching sender")
            << int(GpgME::OpenPGP) << good << data << QStringLiteral("Sigrid <SIGNER@example.org>")
            << QStringLiteral(
                   "Good signature by Sigrid Signer &lt;signer@example.org&gt; (validity: full).");
        // The signature stays good when the sender does not match; the text only gains a second
        // line that names the address.
        QTest::newRow("good, other sender")
            << int(GpgME::OpenPGP) << good << data << QStringLiteral("boss@example.org")
            << QStringLiteral(
                   "Good signature by Sigrid Signer &lt;signer@example.org&gt; (validity: "
                   "full).<br />"
                   "The sender address boss@example.org is not among the addresses of the key.");
        QTest::newRow("bad") << int(GpgME::OpenPGP) << good
                             << QByteArray("Quarterly numbers changed.\n") << QString()
                             << QStringLiteral(
                                    "Bad signature by Sigrid Signer &lt;signer@example.org&gt;.");
        // There is no key to take a name from, so the text falls back to the key ID, the last 16
        // hex digits of the fingerprint.
        QTest::newRow("unknown key")
            << int(GpgME::OpenPGP) << unknown.detachedSignature << unknown.data << QString()
            << QStringLiteral("Signature by unknown key 0x%1.")
                   .arg(QString::fromLatin1(unknown.fingerprint.right(16)));
        // The last argument sends the signing through gpgsm, which fits the CMS protocol the row
        // is verified with.
        QTest::newRow("smime good")
            << int(GpgME::CMS) << detachedSignature(fx->smime().fingerprint, data, true) << data
            << QString()
            << QStringLiteral("Good signature by Sam Smime &lt;smime@example.org&gt; (validity: "
                              "full).");
    }

    void prettySignature()
    {
        QFETCH(int, protocol);
        QFETCH(QByteArray, signature);
        QFETCH(QByteArray, data);
        QFETCH(QString, sender);
        QFETCH(QString, expected);
        const GpgME::Signature sig = verifyDetached(GpgME::Protocol(protocol), signature, data);
        QVERIFY(!sig.isNull());
        QCOMPARE(Sigvard::Formatting::prettySignature(sig, sender), expected);
    }

    // Foreign text reaches the message in two ways, through the user ID of the signing key and
    // through the sender address. Both carry markup here, and both have to come out as entities.
    void prettySignatureEscapesWhatComesFromOutside()
    {
        auto fx = GnuPGFixture::instance();
        const QByteArray data = "Trust me.\n";
        const GpgME::Signature sig = verifyDetached(
            GpgME::OpenPGP, detachedSignature(fx->markup().fingerprint, data), data);
        QVERIFY(!sig.isNull());
        // This sender is not among the key's addresses, which is what brings it into the text at
        // all; a matching sender would not be shown.
        const QString text = Sigvard::Formatting::prettySignature(
            sig, QStringLiteral("<script>alert(2)</script>@example.org"));
        QVERIFY2(!text.contains(QLatin1String("<img")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("<script")), qPrintable(text));
        // The missing raw tags alone would also hold if the name were dropped, so the escaped form
        // has to be present. It covers angle brackets, the ampersand and quotes.
        QVERIFY2(text.contains(
                     QLatin1String("Eve &lt;img src=x onerror=alert(1)&gt; &amp; &quot;Co&quot;")),
            qPrintable(text));
        QVERIFY(text.contains(QLatin1String("&lt;script&gt;alert(2)&lt;/script&gt;@example.org")));
    }

    void nullSignatureGivesNothing()
    {
        QVERIFY(Sigvard::Formatting::prettySignature(GpgME::Signature(), QString()).isEmpty());
    }

    void errorAsString_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        // Code 0 becomes a default-constructed error in the test below and must give an empty
        // string, so a caller can tell success by the text being empty.
        QTest::newRow("no error") << 0 << QString();
        QTest::newRow("no secret key") << int(GPG_ERR_NO_SECKEY) << QStringLiteral("No secret key");
        QTest::newRow("cancelled")
            << int(GPG_ERR_CANCELED) << QStringLiteral("Operation cancelled");
    }

    void errorAsString()
    {
        QFETCH(int, code);
        QFETCH(QString, expected);
        const GpgME::Error err = code ? GpgME::Error::fromCode(unsigned(code)) : GpgME::Error();
        QCOMPARE(Sigvard::Formatting::errorAsString(err), expected);
    }

    // The switch is static and outlives this test, so it is set back to false before the end;
    // later tests in this process would otherwise start with it on. The names at the end follow
    // the argument and not the switch.
    void complianceIsOffUnlessTurnedOn()
    {
        QVERIFY(!Sigvard::DeVSCompliance::isCompliant());
        Sigvard::DeVSCompliance::setCompliant(true);
        QVERIFY(Sigvard::DeVSCompliance::isCompliant());
        Sigvard::DeVSCompliance::setCompliant(false);
        QVERIFY(!Sigvard::DeVSCompliance::isCompliant());
        QCOMPARE(Sigvard::DeVSCompliance::name(true), QStringLiteral("VS-NfD compliant"));
        QCOMPARE(Sigvard::DeVSCompliance::name(false), QStringLiteral("Not VS-NfD compliant"));
    }

    void keyCompliance()
    {
        auto fx = GnuPGFixture::instance();
        const GpgME::Key signer = Sigvard::KeyCache::instance()->findByFingerprint(
            fx->signer().fingerprint.constData());
        QVERIFY(!signer.isNull());
        // gpg does not run in de-vs mode here, so no key is compliant.
        QVERIFY(!Sigvard::DeVSCompliance::keyIsCompliant(signer));
        // A null key must give false like any key that is not compliant, without a check by the
        // caller.
        QVERIFY(!Sigvard::DeVSCompliance::keyIsCompliant(GpgME::Key()));
        // The replacement answers by fingerprint and says yes to the signer alone. It holds a
        // reference to the local key, so it must be removed before this function returns.
        Sigvard::DeVSCompliance::setKeyComplianceForTesting([&signer](const GpgME::Key &key) {
            return qstrcmp(key.primaryFingerprint(), signer.primaryFingerprint()) == 0;
        });
        QVERIFY(Sigvard::DeVSCompliance::keyIsCompliant(signer));
        // An empty function takes the replacement out again, and the next line shows that the
        // former answer is back.
        Sigvard::DeVSCompliance::setKeyComplianceForTesting({});
        QVERIFY(!Sigvard::DeVSCompliance::keyIsCompliant(signer));
    }
};

ZUVO_TEST_CORE_MAIN(FormattingTest)
#include "tst_formatting.moc"
