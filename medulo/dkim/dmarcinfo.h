// The tags of one DMARC record (RFC 7489) that the DKIM check needs.
#pragma once

#include "medulo/medulo_export.h"

#include <QDebug>
#include <QSharedDataPointer>
#include <QString>

namespace Medulo
{
class DMARCInfoPrivate;

class MEDULO_EXPORT DMARCInfo
{
public:
    DMARCInfo();
    DMARCInfo(const DMARCInfo &other);
    DMARCInfo &operator=(const DMARCInfo &other);
    ~DMARCInfo();

    // False for an empty record, and for a tag value the record may not hold; the tags read
    // before the offending one are kept.
    bool parseDMARC(const QString &record);

    [[nodiscard]] QString version() const;
    void setVersion(const QString &version);
    [[nodiscard]] QString adkim() const;
    void setAdkim(const QString &adkim);
    [[nodiscard]] QString policy() const;
    void setPolicy(const QString &policy);
    [[nodiscard]] QString subDomainPolicy() const;
    void setSubDomainPolicy(const QString &policy);
    // -1 when the record has no pct= tag.
    [[nodiscard]] int percentage() const;
    void setPercentage(int percentage);

private:
    QSharedDataPointer<DMARCInfoPrivate> d;
};

MEDULO_EXPORT QDebug operator<<(QDebug d, const DMARCInfo &t);
}
