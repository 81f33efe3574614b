// One remote-content rule: remote images from an address load, or stay blocked.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QDebug>
#include <QMetaType>
#include <QString>

namespace Vistrel
{
class VISTREL_EXPORT RemoteContentInfo
{
    Q_GADGET
public:
    enum class RemoteContentInfoStatus : quint8
    {
        Unknown = 0,
        Blocked = 1,
        Authorized = 2,
    };
    Q_ENUM(RemoteContentInfoStatus)

    RemoteContentInfo();

    // A host name or a whole URL as text.
    [[nodiscard]] QString url() const;
    void setUrl(const QString &url);
    [[nodiscard]] RemoteContentInfoStatus status() const;
    void setStatus(RemoteContentInfoStatus status);

    [[nodiscard]] bool isValid() const;
    [[nodiscard]] bool operator==(const RemoteContentInfo &other) const;

private:
    RemoteContentInfoStatus mStatus = RemoteContentInfoStatus::Unknown;
    QString mUrl;
};
}
Q_DECLARE_METATYPE(Vistrel::RemoteContentInfo)
Q_DECLARE_TYPEINFO(Vistrel::RemoteContentInfo, Q_RELOCATABLE_TYPE);
VISTREL_EXPORT QDebug operator<<(QDebug d, const Vistrel::RemoteContentInfo &t);
