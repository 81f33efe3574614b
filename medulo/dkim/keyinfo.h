// One stored DKIM public key with the signer it belongs to.
#pragma once

#include "medulo/medulo_export.h"

#include <QDateTime>
#include <QDebug>
#include <QString>

namespace Medulo
{
struct MEDULO_EXPORT KeyInfo
{
    // The p= value of the key record (base64 text).
    QString keyValue;
    QString selector;
    QString domain;
    QDateTime storedAtDateTime;
    QDateTime lastUsedDateTime;

    // The dates take no part.
    [[nodiscard]] bool operator==(const KeyInfo &other) const;
    [[nodiscard]] bool operator!=(const KeyInfo &other) const;
};

MEDULO_EXPORT QDebug operator<<(QDebug d, const KeyInfo &t);
}

Q_DECLARE_TYPEINFO(Medulo::KeyInfo, Q_RELOCATABLE_TYPE);
