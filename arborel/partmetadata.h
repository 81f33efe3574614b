// The crypto outcome of one message part, as the renderer shows it.
#pragma once

#include "arborel/arborel_export.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <gpgme++/error.h>
#include <gpgme++/verificationresult.h>

namespace Arborel
{
// A plain record: one lives inside every MessagePart, and the node helper keeps a copy per node.
class ARBOREL_EXPORT PartMetaData
{
public:
    // The signatures of the last verification of a signed part, with signer and validity.
    GpgME::VerificationResult verificationResult;
    // Key ID of the first recipient of encrypted data.
    QByteArray keyId;
    QString statusText;
    int statusCode = 0;
    // Why verification or decryption failed; shown to the user.
    QString errorText;
    QDateTime creationTime;
    // GnuPG's audit log of the operation, as HTML.
    QString auditLog;
    // Name of the compliance state of a decryption, in compliance mode.
    QString compliance;
    GpgME::Error auditLogError;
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
