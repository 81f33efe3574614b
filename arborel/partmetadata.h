// The crypto outcome of one message part, as the renderer shows it.
#pragma once

#include "arborel/arborel_export.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace Arborel
{
// A plain record: one lives inside every MessagePart, and the node helper keeps a copy per node.
class ARBOREL_EXPORT PartMetaData
{
public:
    QByteArray keyId;
    QString statusText;
    int statusCode = 0;
    QString errorText;
    QDateTime creationTime;
    QString auditLog;
    QString compliance;
    bool isSigned : 1 = false;
    bool isGoodSignature : 1 = false;
    bool isEncrypted : 1 = false;
    bool isDecryptable : 1 = false;
    bool inProgress : 1 = false;
    bool technicalProblem : 1 = false;
    bool isEncapsulatedRfc822Message : 1 = false;
    bool isCompliant : 1 = false;
};
}
