// Thresholds of the expiry checker: how many days before expiry each kind of key is warned about.
#pragma once

#include "sigvard/sigvard_export.h"

#include <memory>

namespace Sigvard
{
class SIGVARD_EXPORT ExpiryCheckerSettings
{
public:
    // Days before expiry to warn, per kind; -1 turns every warning for that kind off.
    ExpiryCheckerSettings(int ownKeyThresholdInDays, int otherKeyThresholdInDays,
        int rootCertThresholdInDays, int chainCertThresholdInDays);
    ExpiryCheckerSettings(const ExpiryCheckerSettings &other);
    ExpiryCheckerSettings &operator=(const ExpiryCheckerSettings &other);
    ~ExpiryCheckerSettings();

    int ownKeyThresholdInDays() const;
    int otherKeyThresholdInDays() const;
    int rootCertThresholdInDays() const;
    int chainCertThresholdInDays() const;

private:
    class Private;
    std::unique_ptr<Private> const d;
};
}
