// Verification of the DKIM signatures of one received message, and the result records every DKIM
// check ends in.
#pragma once

#include "medulo/medulo_export.h"

#include <QDebug>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>

namespace ZuvoMime
{
class Message;
}

namespace Medulo
{
class DKIMCheckPolicy;
class DKIMHeaderParser;
class DKIMInfo;
class DKIMCheckSignatureJobPrivate;

class MEDULO_EXPORT DKIMCheckSignatureJob : public QObject
{
    Q_OBJECT
public:
    enum class DKIMStatus : qint8
    {
        Unknown = 0,
        Valid = 1,
        Invalid = 2,
        EmailNotSigned = 3,
        NeedToBeSigned = 4,
    };
    Q_ENUM(DKIMStatus)

    enum class DKIMError : qint8
    {
        Any = 0,
        CorruptedBodyHash = 1,
        DomainNotExist = 2,
        MissingFrom = 3,
        MissingSignature = 4,
        InvalidQueryMethod = 5,
        InvalidHeaderCanonicalization = 6,
        InvalidBodyCanonicalization = 7,
        InvalidBodyHashAlgorithm = 8,
        InvalidSignAlgorithm = 9,
        PublicKeyWasRevoked = 10,
        SignatureTooLarge = 11,
        InsupportedHashAlgorithm = 12,
        PublicKeyTooSmall = 13,
        ImpossibleToVerifySignature = 14,
        DomainI = 15,
        TestKeyMode = 16,
        ImpossibleToDownloadKey = 17,
        HashAlgorithmUnsafeSha1 = 18,
        IDomainError = 19,
        PublicKeyConversionError = 20,
        // The message has more than one From: which of them the signer vouched for is unknown.
        MultipleFromHeaders = 21,
        // The signature's v= is missing or other than 1.
        InvalidVersion = 22,
        // The key record's s= names no service that covers mail.
        KeyServiceNotEmail = 23,
        // The key record's v= is not DKIM1, or not its first tag: the record is no DKIM1 key.
        InvalidKeyVersion = 24,
        // A tag is given twice in the signature or in the key record (RFC 6376 section 3.2).
        DuplicateTag = 25,
        // The message carries more signatures than are checked (RFC 6376 section 6.1), and none
        // of those checked is valid.
        TooManySignatures = 26,
        // libcrypto, which hashes and verifies, cannot be opened or lacks a function: no
        // signature could be checked. errorText of the result names the library and why.
        CryptographyUnavailable = 27,
    };
    Q_ENUM(DKIMError)

    enum class DKIMWarning : qint8
    {
        Any = 0,
        SignatureExpired = 1,
        SignatureCreatedInFuture = 2,
        SignatureTooSmall = 3,
        HashAlgorithmUnsafe = 4,
        PublicRsaKeyTooSmall = 5,
    };
    Q_ENUM(DKIMWarning)

    enum class AuthenticationMethod : qint8
    {
        Unknown = 0,
        Dkim = 1,
        Spf = 2,
        Dmarc = 3,
        Dkimatps = 4,
        Auth = 5,
        XTls = 6,
        Arc = 7,
    };
    Q_ENUM(AuthenticationMethod)

    // One entry of an Authentication-Results header as the check hands it on.
    struct MEDULO_EXPORT DKIMCheckSignatureAuthenticationResult
    {
        QString errorStr;
        QString infoResult;
        AuthenticationMethod method = AuthenticationMethod::Unknown;
        DKIMStatus status = DKIMStatus::Unknown;
        QString sdid;
        QString auid;

        [[nodiscard]] bool isValid() const;
        [[nodiscard]] bool operator==(const DKIMCheckSignatureAuthenticationResult &other) const;
    };

    struct MEDULO_EXPORT CheckSignatureResult
    {
        DKIMError error = DKIMError::Any;
        // A translated text for an error whose code alone does not tell the user enough; empty
        // for the others.
        QString errorText;
        DKIMWarning warning = DKIMWarning::Any;
        DKIMStatus status = DKIMStatus::Unknown;
        QString signedBy;
        QString auid;
        QString fromEmail;
        QList<DKIMCheckSignatureAuthenticationResult> authenticationResult;

        [[nodiscard]] bool isValid() const;
        [[nodiscard]] bool operator==(const CheckSignatureResult &other) const;
        [[nodiscard]] bool operator!=(const CheckSignatureResult &other) const;
    };

    explicit DKIMCheckSignatureJob(QObject *parent = nullptr);
    ~DKIMCheckSignatureJob() override;

    void setMessage(const std::shared_ptr<ZuvoMime::Message> &message);
    [[nodiscard]] std::shared_ptr<ZuvoMime::Message> message() const;

    void setPolicy(const DKIMCheckPolicy &policy);
    [[nodiscard]] DKIMCheckPolicy policy() const;

    void setHeaderParser(const DKIMHeaderParser &headerParser);

    void setCheckSignatureAuthenticationResult(
        const QList<DKIMCheckSignatureAuthenticationResult> &lst);

    // Checks the signatures from the topmost down until one verifies. Returns before the result
    // when a key has to be fetched from DNS; the result then follows from the event loop.
    void start();

    // The tag checks of the signature currently looked at; sets warning and error on the way.
    [[nodiscard]] DKIMStatus checkSignature(const DKIMInfo &info);

    [[nodiscard]] DKIMError error() const;
    [[nodiscard]] DKIMWarning warning() const;
    void setWarning(DKIMWarning warning);
    [[nodiscard]] DKIMStatus status() const;
    void setStatus(DKIMStatus status);
    // The value of the signature header reported (or, while running, currently checked).
    [[nodiscard]] QString dkimValue() const;
    // The signed header input of the last verification attempt.
    [[nodiscard]] QString headerCanonizationResult() const;
    // The canonical body as hashed.
    [[nodiscard]] QString bodyCanonizationResult() const;

Q_SIGNALS:
    void result(const Medulo::DKIMCheckSignatureJob::CheckSignatureResult &checkResult);
    void storeKey(const QString &key, const QString &domain, const QString &selector);

private:
    friend class DKIMCheckSignatureJobPrivate;
    std::unique_ptr<DKIMCheckSignatureJobPrivate> const d;
};

MEDULO_EXPORT QDebug operator<<(QDebug d, const DKIMCheckSignatureJob::CheckSignatureResult &t);
MEDULO_EXPORT QDebug operator<<(
    QDebug d, const DKIMCheckSignatureJob::DKIMCheckSignatureAuthenticationResult &t);
}

Q_DECLARE_METATYPE(Medulo::DKIMCheckSignatureJob::CheckSignatureResult)
