/*
 * Holds an address and a status as plain values and accepts whatever is set; isValid() tells
 * afterwards whether the pair can serve as a rule.
 */
#include "vistrel/viewer/remotecontentinfo.h"

#include <QMetaEnum>

using namespace Vistrel;

RemoteContentInfo::RemoteContentInfo() = default;

QString RemoteContentInfo::url() const
{
    return mUrl;
}

void RemoteContentInfo::setUrl(const QString &url)
{
    mUrl = url;
}

RemoteContentInfo::RemoteContentInfoStatus RemoteContentInfo::status() const
{
    return mStatus;
}

void RemoteContentInfo::setStatus(RemoteContentInfoStatus status)
{
    mStatus = status;
}

bool RemoteContentInfo::isValid() const
{
    // A default-constructed rule fails both tests: its address is empty and its status Unknown.
    return !mUrl.isEmpty() && mStatus != RemoteContentInfoStatus::Unknown;
}

bool RemoteContentInfo::operator==(const RemoteContentInfo &other) const
{
    return mUrl == other.mUrl && mStatus == other.mStatus;
}

QDebug operator<<(QDebug d, const Vistrel::RemoteContentInfo &t)
{
    d << "mUrl " << t.url();
    // Prints the enumerator's name, such as Blocked instead of 1; the look-up relies on Q_ENUM in
    // the class.
    d << "mStatus "
      << QMetaEnum::fromType<RemoteContentInfo::RemoteContentInfoStatus>().valueToKey(
             static_cast<int>(t.status()));
    return d;
}
