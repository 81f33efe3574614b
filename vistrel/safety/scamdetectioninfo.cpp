/*
 * Holds plain values with no checks in the setters. An entry with an empty domain or address
 * counts as invalid, whatever its switch says.
 */
#include "scamdetectioninfo.h"

using namespace Vistrel;

ScamDetectionInfo::ScamDetectionInfo() = default;

QString ScamDetectionInfo::domainOrEmail() const
{
    return mDomainOrEmail;
}

void ScamDetectionInfo::setDomainOrEmail(const QString &domainOrEmail)
{
    mDomainOrEmail = domainOrEmail;
}

bool ScamDetectionInfo::enabled() const
{
    return mEnabled;
}

void ScamDetectionInfo::setEnabled(bool enabled)
{
    mEnabled = enabled;
}

ScamDetectionInfo::ScamDetectionFields ScamDetectionInfo::scamChecks() const
{
    return mScamChecks;
}

bool ScamDetectionInfo::isValid() const
{
    return !mDomainOrEmail.isEmpty();
}

bool ScamDetectionInfo::operator==(const ScamDetectionInfo &other) const
{
    // ScamDetectionWhiteListSettingsManager skips saving when two lists compare equal, so a field
    // left out here could change without being stored.
    return mDomainOrEmail == other.mDomainOrEmail && mEnabled == other.mEnabled
        && mScamChecks == other.mScamChecks;
}

bool ScamDetectionInfo::operator!=(const ScamDetectionInfo &other) const
{
    return !operator==(other);
}

QDebug Vistrel::operator<<(QDebug d, const ScamDetectionInfo &info)
{
    // Puts back the caller's spacing mode on return, so nospace() doesn't affect what is streamed
    // afterwards.
    QDebugStateSaver saver(d);
    d.nospace();
    d << "isValid " << info.isValid() << " Enabled " << info.enabled() << " DomainOrName "
      << info.domainOrEmail() << " scamChecks " << info.scamChecks();
    return d;
}
