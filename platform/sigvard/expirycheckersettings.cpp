/*
 * Keeps the four day thresholds in a private object that each settings instance owns alone, so
 * copies are deep and later changes to one never reach another.
 */
#include "sigvard/expirycheckersettings.h"

using namespace Sigvard;

class ExpiryCheckerSettings::Private
{
public:
    // The constructor fills these by position; as all are int, reordering them would swap
    // thresholds without a compile error.
    int ownKey;
    int otherKey;
    int rootCert;
    int chainCert;
};

ExpiryCheckerSettings::ExpiryCheckerSettings(int ownKey, int otherKey, int rootCert, int chainCert)
    : d(std::make_unique<Private>(Private { ownKey, otherKey, rootCert, chainCert }))
{ }

ExpiryCheckerSettings::ExpiryCheckerSettings(const ExpiryCheckerSettings &other)
    : d(std::make_unique<Private>(*other.d))
{ }

// Copies the values, since the const pointer cannot be reseated; self-assignment is harmless.
ExpiryCheckerSettings &ExpiryCheckerSettings::operator=(const ExpiryCheckerSettings &other)
{
    *d = *other.d;
    return *this;
}

ExpiryCheckerSettings::~ExpiryCheckerSettings() = default;

int ExpiryCheckerSettings::ownKeyThresholdInDays() const
{
    return d->ownKey;
}

int ExpiryCheckerSettings::otherKeyThresholdInDays() const
{
    return d->otherKey;
}

int ExpiryCheckerSettings::rootCertThresholdInDays() const
{
    return d->rootCert;
}

int ExpiryCheckerSettings::chainCertThresholdInDays() const
{
    return d->chainCert;
}
