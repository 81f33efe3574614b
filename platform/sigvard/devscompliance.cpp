/*
 * Holds the process-wide compliance switch and judges single keys. The two are independent:
 * keyIsCompliant() gives the same answer whether the mode is on or off.
 */
#include "sigvard/devscompliance.h"

#include "zuvoi18n/zuvoi18n.h"

namespace
{
bool &active()
{
    static bool on = false;
    return on;
}

std::function<bool(const GpgME::Key &)> &keyCheck()
{
    static std::function<bool(const GpgME::Key &)> check;
    return check;
}
}

bool Sigvard::DeVSCompliance::isCompliant()
{
    return active();
}

void Sigvard::DeVSCompliance::setCompliant(bool on)
{
    active() = on;
}

QString Sigvard::DeVSCompliance::name(bool compliant)
{
    return compliant ? zuvoi18n("VS-NfD compliant") : zuvoi18n("Not VS-NfD compliant");
}

bool Sigvard::DeVSCompliance::keyIsCompliant(const GpgME::Key &key)
{
    // A replacement check decides alone, before even the null test, so it must cope with null keys
    // itself.
    if (keyCheck()) {
        return keyCheck()(key);
    }
    if (key.isNull() || key.isRevoked() || key.isExpired() || key.isDisabled() || key.isInvalid()) {
        return false;
    }
    // Unusable subkeys are skipped, so an expired non-compliant one does no harm. A key whose
    // subkeys are all unusable ends with false here.
    bool any = false;
    for (const GpgME::Subkey &sub : key.subkeys()) {
        if (sub.isRevoked() || sub.isExpired() || sub.isDisabled() || sub.isInvalid()) {
            continue;
        }
        if (!sub.isDeVs()) {
            return false;
        }
        any = true;
    }
    return any;
}

void Sigvard::DeVSCompliance::setKeyComplianceForTesting(
    std::function<bool(const GpgME::Key &)> check)
{
    keyCheck() = std::move(check);
}
