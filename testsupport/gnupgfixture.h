// A throw-away GnuPG home for tests: OpenPGP keys and an S/MIME certificate made at test time,
// so no test depends on a user's key ring and no key material is shipped.
#pragma once

#include "testsupport/zuvotestsupport_export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace ZuvoTest
{
// One key or certificate of the fixture. Fingerprints and key IDs are upper-case hex.
struct GnuPGIdentity
{
    QString name;
    QString email;
    QString userId; // "Name <email>" for OpenPGP, the subject DN for S/MIME
    QByteArray fingerprint;
    QByteArray keyId; // the last 16 hex digits of the fingerprint
};

// Material signed by a key that the fixture deleted again: a signer the key ring does not know.
struct GnuPGUnknownSigner
{
    QByteArray fingerprint;
    QByteArray data;
    QByteArray detachedSignature; // armoured, over `data`
    QByteArray clearSigned; // `data`, clear-signed
};

// Made once per test process by instance(): a GNUPGHOME below the test's temporary tree (so
// parallel tests never share one), exported in the environment before it returns. Call it
// before the first GpgME context is created (initTestCase). Its agents are stopped at exit.
//
// OpenPGP keys (ed25519/cv25519, no passphrase, ultimately trusted as own keys):
//   signer(), recipient()  keys with secret parts, never expiring
//   expiring()             secret key that expires one year after creation
//   expired()              secret key created in 2020 that expired a day later
//   revoked()              secret key with its revocation imported
//   publicOnly()           public key only: its secret part was deleted
//   markup()               secret key whose user ID holds HTML markup, for escaping checks
// S/MIME (RSA 2048, certificates made by gpgsm):
//   smimeCa()              a test CA, trusted through trustlist.txt
//   smime()                a user certificate issued by it, with its secret key
class ZUVOTESTSUPPORT_EXPORT GnuPGFixture
{
public:
    static GnuPGFixture *instance();
    ~GnuPGFixture();

    // False when generating the keys failed; errorString() tells why.
    bool isValid() const;
    QString errorString() const;

    QString homeDir() const;

    GnuPGIdentity signer() const;
    GnuPGIdentity recipient() const;
    GnuPGIdentity expiring() const;
    GnuPGIdentity expired() const;
    GnuPGIdentity revoked() const;
    GnuPGIdentity publicOnly() const;
    GnuPGIdentity markup() const;
    GnuPGIdentity smimeCa() const;
    GnuPGIdentity smime() const;
    GnuPGUnknownSigner unknownSigner() const;

    // Runs gpg or gpgsm in batch mode on the fixture's home (or on `home` when given) and answers
    // its standard output; *ok (when given) tells whether it exited with 0. Failures are logged
    // with the tool's error output.
    QByteArray gpg(const QStringList &arguments, const QByteArray &input = QByteArray(),
        bool *ok = nullptr, const QString &home = QString()) const;
    QByteArray gpgsm(const QStringList &arguments, const QByteArray &input = QByteArray(),
        bool *ok = nullptr, const QString &home = QString()) const;

    // For the message of a failed check: whether the agent of the fixture's home answers within a
    // few seconds, and its process ID when it does. Never starts an agent.
    QString agentState() const;
    // An agent of the fixture's home that does not answer within a few seconds is killed (with a
    // line on standard error that says so); the next operation starts a new one. False when one
    // had to go.
    bool restartSilentAgent() const;

    // A new, empty GnuPG home below the test tree (for operations on a key ring of their own);
    // its agent is stopped at exit as well.
    QString createEmptyHome(const QString &name) const;

private:
    GnuPGFixture();
    class Private;
    std::unique_ptr<Private> const d;
};
}

// In initTestCase(): fails the test case when the fixture could not be made.
#define ZUVO_REQUIRE_GNUPG_FIXTURE()                                                               \
    QVERIFY2(ZuvoTest::GnuPGFixture::instance()->isValid(),                                        \
        qPrintable(ZuvoTest::GnuPGFixture::instance()->errorString()))
