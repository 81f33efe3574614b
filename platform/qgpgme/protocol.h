// The two crypto back-ends, OpenPGP and S/MIME, and the jobs each one makes.
#pragma once

#include "qgpgme/qgpgme_export.h"

#include <QMetaType>
#include <QString>

#include <gpgme++/global.h>

#include <memory>

namespace QGpgME
{
class DecryptVerifyJob;
class VerifyDetachedJob;
class VerifyOpaqueJob;
class KeyListJob;
class ImportJob;
class ExportJob;
class SignJob;
class EncryptJob;
class SignEncryptJob;

// The factories return new jobs without parent; see Job for how they report and are deleted.
// They are virtual so that tests can hand out jobs of their own.
class QGPGME_EXPORT Protocol
{
public:
    explicit Protocol(GpgME::Protocol protocol);
    virtual ~Protocol();

    // "openpgp" or "smime".
    QString name() const;
    // "OpenPGP" or "S/MIME".
    QString displayName() const;
    GpgME::Protocol protocol() const;

    virtual DecryptVerifyJob *decryptVerifyJob() const;
    virtual VerifyDetachedJob *verifyDetachedJob() const;
    virtual VerifyOpaqueJob *verifyOpaqueJob() const;
    virtual KeyListJob *keyListJob(
        bool remote = false, bool includeSigs = false, bool validate = false) const;
    virtual ImportJob *importJob() const;
    virtual ExportJob *publicKeyExportJob(bool armor = false) const;
    virtual SignJob *signJob(bool armor = false, bool textMode = false) const;
    virtual EncryptJob *encryptJob(bool armor = false, bool textMode = false) const;
    virtual SignEncryptJob *signEncryptJob(bool armor = false, bool textMode = false) const;

private:
    class Private;
    std::unique_ptr<Private> const d;
};

// Process-wide back-ends; null when the engine (gpg or gpgsm) is not installed. The same pointer
// is answered every time, so callers may compare pointers.
QGPGME_EXPORT const Protocol *openpgp();
QGPGME_EXPORT const Protocol *smime();

// Test seam: make openpgp() or smime() answer the given back-end (null: "no back-end") until
// resetBackendForTesting(). The caller keeps ownership.
QGPGME_EXPORT void setBackendForTesting(GpgME::Protocol protocol, const Protocol *backend);
QGPGME_EXPORT void resetBackendForTesting();
}

Q_DECLARE_METATYPE(const QGpgME::Protocol *)
