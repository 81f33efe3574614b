/*
 * Maps a protocol value to its names and to new jobs bound to it, and answers the process-wide
 * back-ends. openpgp() and smime() look for a test override first and fall through to
 * realBackend() only without one. realBackend() probes the engines on first use and keeps the
 * answers, null included, in statics. The overrides live in a separate static that has no lock, so
 * set them while no other thread asks for a back-end.
 */
#include "qgpgme/protocol.h"

#include "qgpgme/decryptverifyjob.h"
#include "qgpgme/encryptjob.h"
#include "qgpgme/exportjob.h"
#include "qgpgme/importjob.h"
#include "qgpgme/keylistjob.h"
#include "qgpgme/signencryptjob.h"
#include "qgpgme/signjob.h"
#include "qgpgme/verifydetachedjob.h"
#include "qgpgme/verifyopaquejob.h"

#include "job_p.h"
#include "qgpgme_debug.h"

#include <gpgme++/engineinfo.h>

#include <optional>

using namespace QGpgME;

class Protocol::Private
{
public:
    GpgME::Protocol protocol;
};

Protocol::Protocol(GpgME::Protocol protocol)
    : d(std::make_unique<Private>())
{
    d->protocol = protocol;
}

Protocol::~Protocol() = default;

QString Protocol::name() const
{
    // Any value other than CMS is named as OpenPGP, here and in displayName().
    return d->protocol == GpgME::CMS ? QStringLiteral("smime") : QStringLiteral("openpgp");
}

QString Protocol::displayName() const
{
    return d->protocol == GpgME::CMS ? QStringLiteral("S/MIME") : QStringLiteral("OpenPGP");
}

GpgME::Protocol Protocol::protocol() const
{
    return d->protocol;
}

DecryptVerifyJob *Protocol::decryptVerifyJob() const
{
    return new DecryptVerifyJob(d->protocol);
}

VerifyDetachedJob *Protocol::verifyDetachedJob() const
{
    return new VerifyDetachedJob(d->protocol);
}

VerifyOpaqueJob *Protocol::verifyOpaqueJob() const
{
    return new VerifyOpaqueJob(d->protocol);
}

KeyListJob *Protocol::keyListJob(bool remote, bool includeSigs, bool validate) const
{
    return new KeyListJob(d->protocol, remote, includeSigs, validate);
}

ImportJob *Protocol::importJob() const
{
    return new ImportJob(d->protocol);
}

ExportJob *Protocol::publicKeyExportJob(bool armor) const
{
    return new ExportJob(d->protocol, armor);
}

SignJob *Protocol::signJob(bool armor, bool textMode) const
{
    return new SignJob(d->protocol, armor, textMode);
}

EncryptJob *Protocol::encryptJob(bool armor, bool textMode) const
{
    return new EncryptJob(d->protocol, armor, textMode);
}

SignEncryptJob *Protocol::signEncryptJob(bool armor, bool textMode) const
{
    return new SignEncryptJob(d->protocol, armor, textMode);
}

namespace
{
// Each slot has three states: no value means the real back-end is used, a null pointer means "no
// back-end", and any other pointer is answered as it is. After setBackendForTesting(GpgME::CMS,
// nullptr), smime() returns null without probing an engine.
struct Backends
{
    std::optional<const Protocol *> openpgpOverride;
    std::optional<const Protocol *> smimeOverride;
};

Backends &backends()
{
    // Built on first use, so it does not depend on the initialisation order of other statics.
    static Backends b;
    return b;
}

const Protocol *realBackend(GpgME::Protocol protocol)
{
    // Has to come before the engine checks below, which already call into GpgME.
    initializeGpgME();
    // Probed once: the engines do not come and go while the program runs.
    static const Protocol *openpgpBackend = [] {
        if (const GpgME::Error err = GpgME::checkEngine(GpgME::OpenPGP); err.code()) {
            qCWarning(QGPGME_LOG) << "OpenPGP engine unavailable:" << err.asString();
            // The null is remembered like a real back-end, so the warning appears once. The cast
            // gives both returns the same type, which the lambda's deduced return type requires.
            return static_cast<Protocol *>(nullptr);
        }
        // Never deleted, so the pointer stays valid until the process ends.
        return new Protocol(GpgME::OpenPGP);
    }();
    // Both statics are set up whichever protocol is asked for, so a first call for OpenPGP can
    // also log the S/MIME warning.
    static const Protocol *smimeBackend = [] {
        if (const GpgME::Error err = GpgME::checkEngine(GpgME::CMS); err.code()) {
            qCWarning(QGPGME_LOG) << "S/MIME engine unavailable:" << err.asString();
            return static_cast<Protocol *>(nullptr);
        }
        return new Protocol(GpgME::CMS);
    }();
    return protocol == GpgME::CMS ? smimeBackend : openpgpBackend;
}
}

const Protocol *QGpgME::openpgp()
{
    // Tests whether an override is set, not whether it is non-null; a null override must be
    // returned too.
    if (backends().openpgpOverride) {
        return *backends().openpgpOverride;
    }
    return realBackend(GpgME::OpenPGP);
}

const Protocol *QGpgME::smime()
{
    if (backends().smimeOverride) {
        return *backends().smimeOverride;
    }
    return realBackend(GpgME::CMS);
}

void QGpgME::setBackendForTesting(GpgME::Protocol protocol, const Protocol *backend)
{
    if (protocol == GpgME::CMS) {
        backends().smimeOverride = backend;
    } else {
        backends().openpgpOverride = backend;
    }
}

void QGpgME::resetBackendForTesting()
{
    // Only the overrides go; the probed back-ends stay, so callers get the same real pointers as
    // before.
    backends().openpgpOverride.reset();
    backends().smimeOverride.reset();
}
