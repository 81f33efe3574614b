// The VS-NfD compliance mode: whether it is active, and whether keys meet it.
#pragma once

#include "sigvard/sigvard_export.h"

#include <QString>

#include <gpgme++/key.h>

#include <functional>

namespace Sigvard
{
class SIGVARD_EXPORT DeVSCompliance
{
public:
    // Inactive unless turned on with setCompliant(true).
    static bool isCompliant();
    // The setting that turns the compliance mode on or off for this process.
    static void setCompliant(bool active);

    // "VS-NfD compliant" or "Not VS-NfD compliant", translated.
    static QString name(bool compliant);

    // A key is compliant when it is not null, not revoked, expired or disabled, and every one of
    // its usable subkeys is (GpgME's isDeVs()).
    static bool keyIsCompliant(const GpgME::Key &key);

    // Test seam: decide key compliance with this function instead (an empty one restores).
    static void setKeyComplianceForTesting(std::function<bool(const GpgME::Key &)> check);

    DeVSCompliance() = delete;
};
}
