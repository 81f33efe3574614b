// The tags of a DKIM key record as published in the signer's DNS.
#pragma once

#include "medulo/medulo_export.h"

#include <QDebug>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

namespace Medulo
{
class DKIMKeyRecordPrivate;

class MEDULO_EXPORT DKIMKeyRecord
{
public:
    DKIMKeyRecord();
    DKIMKeyRecord(const DKIMKeyRecord &other);
    DKIMKeyRecord &operator=(const DKIMKeyRecord &other);
    ~DKIMKeyRecord();

    // Why parseKey refused a record text.
    enum class ParseError
    {
        None,
        Empty,
        // A tag is given twice.
        DuplicateTag,
        // v= is not "DKIM1" or not the first tag: the record is no DKIM1 key.
        Version,
    };

    // Fills the tags from a record text; false for an empty text, a tag given twice or a
    // version other than DKIM1, with parseError() telling which.
    bool parseKey(const QString &key);
    [[nodiscard]] ParseError parseError() const;

    [[nodiscard]] QString version() const;
    void setVersion(const QString &version);
    [[nodiscard]] QString keyType() const;
    void setKeyType(const QString &keyType);
    [[nodiscard]] QString note() const;
    void setNote(const QString &note);
    // Empty for a revoked key.
    [[nodiscard]] QString publicKey() const;
    void setPublicKey(const QString &key);
    [[nodiscard]] QString service() const;
    void setService(const QString &service);
    [[nodiscard]] QStringList hashAlgorithm() const;
    void setHashAlgorithm(const QStringList &list);
    [[nodiscard]] QStringList flags() const;
    void setFlags(const QStringList &flags);

    // The key type takes no part.
    [[nodiscard]] bool operator==(const DKIMKeyRecord &other) const;

private:
    QSharedDataPointer<DKIMKeyRecordPrivate> d;
};

MEDULO_EXPORT QDebug operator<<(QDebug d, const DKIMKeyRecord &t);
}
