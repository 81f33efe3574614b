// Helpers of the crypto tests: messages signed and encrypted at test time with the fixture's keys,
// a source that decrypts, and a back-end that counts the jobs it hands out.
#pragma once

#include "testutil.h"

#include "arborel/bodypartformatterfactory.h"
#include "arborel/objecttreesource.h"

#include "qgpgme/decryptverifyjob.h"
#include "qgpgme/protocol.h"
#include "qgpgme/verifydetachedjob.h"
#include "qgpgme/verifyopaquejob.h"
#include "testsupport/gnupgfixture.h"
#include "zuvomime/util.h"

#include <QSignalSpy>
#include <QTest>

namespace ArborelTest
{
inline ZuvoTest::GnuPGFixture *fixture()
{
    return ZuvoTest::GnuPGFixture::instance();
}

// Armoured output of gpg; empty (and a test failure) when gpg failed.
inline QByteArray gpg(const QStringList &arguments, const QByteArray &input)
{
    bool ok = false;
    const QByteArray out
        = fixture()->gpg(QStringList { QStringLiteral("--armor"), QStringLiteral("--trust-model"),
                             QStringLiteral("always") }
                + arguments,
            input, &ok);
    if (!ok) {
        qWarning() << "gpg failed:" << arguments;
        return {};
    }
    return out;
}

inline QByteArray gpgsm(const QStringList &arguments, const QByteArray &input)
{
    bool ok = false;
    const QByteArray out = fixture()->gpgsm(arguments, input, &ok);
    if (!ok) {
        qWarning() << "gpgsm failed:" << arguments;
        return {};
    }
    return out;
}

inline QString fpr(const ZuvoTest::GnuPGIdentity &identity)
{
    return QString::fromLatin1(identity.fingerprint);
}

inline QByteArray detachSign(const QByteArray &data, const ZuvoTest::GnuPGIdentity &signer)
{
    return gpg(
        { QStringLiteral("--local-user"), fpr(signer), QStringLiteral("--detach-sign") }, data);
}

inline QByteArray clearSign(const QByteArray &data, const ZuvoTest::GnuPGIdentity &signer)
{
    return gpg(
        { QStringLiteral("--local-user"), fpr(signer), QStringLiteral("--clearsign") }, data);
}

inline QByteArray encrypt(const QByteArray &data, const ZuvoTest::GnuPGIdentity &recipient,
    const ZuvoTest::GnuPGIdentity *signer = nullptr)
{
    QStringList args { QStringLiteral("--recipient"), fpr(recipient) };
    if (signer) {
        args << QStringLiteral("--local-user") << fpr(*signer) << QStringLiteral("--sign");
    }
    args << QStringLiteral("--encrypt");
    return gpg(args, data);
}

inline QByteArray headers(const QByteArray &contentType)
{
    return "From: Signer <signer@example.org>\nTo: recipient@example.org\nSubject: test\n"
           "MIME-Version: 1.0\nContent-Type: "
        + contentType + "\n";
}

// multipart/signed over the inner part (with its headers) and the signature made by `sign`;
// `tamper` changes the signed text after signing.
inline QByteArray pgpMimeSigned(const QByteArray &inner, const QByteArray &signature)
{
    return headers("multipart/signed; boundary=\"sig\"; protocol=\"application/pgp-signature\"; "
                   "micalg=pgp-sha256")
        + "\nThis is an OpenPGP/MIME signed message.\n--sig\n" + inner
        + "\n--sig\nContent-Type: application/pgp-signature; name=\"signature.asc\"\n\n" + signature
        + "\n--sig--\n";
}

// The bytes a detached signature over `inner` covers, as the parser hands them to GpgME.
inline QByteArray signedBytes(const QByteArray &inner)
{
    return ZuvoMime::LFtoCRLF(inner);
}

inline QByteArray pgpMimeEncrypted(const QByteArray &armoured)
{
    return headers("multipart/encrypted; boundary=\"enc\"; protocol=\"application/pgp-encrypted\"")
        + "\n--enc\nContent-Type: application/pgp-encrypted\n\nVersion: 1\n"
          "\n--enc\nContent-Type: application/octet-stream; name=\"encrypted.asc\"\n\n"
        + armoured + "\n--enc--\n";
}

inline QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        out += b64.mid(i, 76) + '\n';
    }
    return out;
}

// A single S/MIME body part as a whole message.
inline QByteArray smimeMessage(const QByteArray &contentType, const QByteArray &der)
{
    return headers(contentType) + "Content-Transfer-Encoding: base64\n\n" + base64Lines(der);
}

// A source that decrypts (when asked to) and imports certificates (when asked to).
class CryptoTestSource : public TestObjectTreeSource
{
public:
    bool decryptMessage() const override { return mDecrypt; }
    bool autoImportKeys() const override { return mAutoImport; }

    bool mDecrypt = true;
    bool mAutoImport = false;
};

// The real back-end, counting the decryption and verification jobs it hands out.
class CountingProtocol : public QGpgME::Protocol
{
public:
    explicit CountingProtocol(GpgME::Protocol protocol)
        : QGpgME::Protocol(protocol)
    { }
    QGpgME::DecryptVerifyJob *decryptVerifyJob() const override
    {
        ++mJobs;
        return QGpgME::Protocol::decryptVerifyJob();
    }
    QGpgME::VerifyDetachedJob *verifyDetachedJob() const override
    {
        ++mJobs;
        return QGpgME::Protocol::verifyDetachedJob();
    }
    QGpgME::VerifyOpaqueJob *verifyOpaqueJob() const override
    {
        ++mJobs;
        return QGpgME::Protocol::verifyOpaqueJob();
    }
    mutable int mJobs = 0;
};

// Waits for a signal without a limit of our own: ctest's timeout catches a hang.
inline bool waitForSignal(QSignalSpy &spy)
{
    while (spy.isEmpty()) {
        if (!spy.wait(60000)) {
            return false;
        }
    }
    return true;
}
}
