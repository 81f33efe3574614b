// One scam white-list entry: a domain or address, a switch, and the scam checks it concerns.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QDebug>
#include <QFlags>
#include <QMetaType>
#include <QObject>
#include <QString>

namespace Vistrel
{
class VISTREL_EXPORT ScamDetectionInfo
{
    Q_GADGET
public:
    enum ScamDetectionField
    {
        None = 0,
        DisableAll = 1,
        RedirectUrl = 2,
        HasIp = 4,
    };
    Q_FLAG(ScamDetectionField)
    Q_DECLARE_FLAGS(ScamDetectionFields, ScamDetectionField)

    ScamDetectionInfo();

    [[nodiscard]] QString domainOrEmail() const;
    void setDomainOrEmail(const QString &domainOrEmail);
    [[nodiscard]] bool enabled() const;
    void setEnabled(bool enabled);
    [[nodiscard]] ScamDetectionFields scamChecks() const;
    [[nodiscard]] bool isValid() const;

    [[nodiscard]] bool operator==(const ScamDetectionInfo &other) const;
    [[nodiscard]] bool operator!=(const ScamDetectionInfo &other) const;

private:
    // Read back from storage only; there is no public way to change it.
    friend class ScamDetectionWhiteListSettingsManager;
    ScamDetectionFields mScamChecks = None;
    QString mDomainOrEmail;
    bool mEnabled = false;
};

VISTREL_EXPORT QDebug operator<<(QDebug d, const ScamDetectionInfo &info);
}

Q_DECLARE_OPERATORS_FOR_FLAGS(Vistrel::ScamDetectionInfo::ScamDetectionFields)
Q_DECLARE_METATYPE(Vistrel::ScamDetectionInfo)
