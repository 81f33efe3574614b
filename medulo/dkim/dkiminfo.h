// The tags of one DKIM-Signature header field value.
#pragma once

#include "medulo/medulo_export.h"

#include <QDebug>
#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

namespace Medulo
{
class DKIMInfoPrivate;

class MEDULO_EXPORT DKIMInfo
{
    Q_GADGET
public:
    enum class HashingAlgorithmType : quint8
    {
        Any = 0,
        Sha1 = 1,
        Sha256 = 2,
        Unknown = 3,
    };
    Q_ENUM(HashingAlgorithmType)

    enum class CanonicalizationType : quint8
    {
        Unknown = 0,
        Simple = 1,
        Relaxed = 2,
    };
    Q_ENUM(CanonicalizationType)

    DKIMInfo();
    DKIMInfo(const DKIMInfo &other);
    DKIMInfo &operator=(const DKIMInfo &other);
    ~DKIMInfo();

    // Fills the fields from a tag list; false only for an empty text. Malformed tags are logged
    // and skipped: isValid() and the verification decide what is an error.
    bool parseDKIM(const QString &header);
    // The canonicalisations are known, selector, domain and body hash are set and the hash is
    // SHA-1 or SHA-256.
    [[nodiscard]] bool isValid() const;

    [[nodiscard]] int version() const;
    void setVersion(int version);
    [[nodiscard]] HashingAlgorithmType hashingAlgorithm() const;
    void setHashingAlgorithm(HashingAlgorithmType type);
    [[nodiscard]] QString signingAlgorithm() const;
    void setSigningAlgorithm(const QString &algorithm);
    [[nodiscard]] QString domain() const;
    void setDomain(const QString &domain);
    [[nodiscard]] QString selector() const;
    void setSelector(const QString &selector);
    [[nodiscard]] QString bodyHash() const;
    void setBodyHash(const QString &bodyHash);
    [[nodiscard]] QString query() const;
    void setQuery(const QString &query);
    [[nodiscard]] QString signature() const;
    void setSignature(const QString &signature);
    [[nodiscard]] QString agentOrUserIdentifier() const;
    void setAgentOrUserIdentifier(const QString &identifier);
    [[nodiscard]] QString iDomain() const;
    void setIDomain(const QString &domain);
    [[nodiscard]] QList<QString> listSignedHeader() const;
    void setListSignedHeader(const QList<QString> &list);
    [[nodiscard]] QList<QString> copiedHeaderField() const;
    void setCopiedHeaderField(const QList<QString> &list);
    [[nodiscard]] qint64 signatureTimeStamp() const;
    void setSignatureTimeStamp(qint64 timeStamp);
    [[nodiscard]] qint64 expireTime() const;
    void setExpireTime(qint64 expireTime);
    [[nodiscard]] int bodyLengthCount() const;
    void setBodyLengthCount(int count);
    [[nodiscard]] CanonicalizationType headerCanonization() const;
    void setHeaderCanonization(CanonicalizationType type);
    [[nodiscard]] CanonicalizationType bodyCanonization() const;
    void setBodyCanonization(CanonicalizationType type);

    // Every field but the copied header fields.
    [[nodiscard]] bool operator==(const DKIMInfo &other) const;

private:
    QSharedDataPointer<DKIMInfoPrivate> d;
};

MEDULO_EXPORT QDebug operator<<(QDebug d, const DKIMInfo &t);
}

Q_DECLARE_METATYPE(Medulo::DKIMInfo)
