#include "dmarcinfo.h"
#include "medulo_dkimchecker_debug.h"

#include <QStringList>

using namespace Medulo;

class Medulo::DMARCInfoPrivate : public QSharedData
{
public:
    QString version;
    QString adkim;
    QString policy;
    QString subDomainPolicy;
    int percentage = -1;
};

namespace
{
bool isPolicyValue(const QString &value)
{
    return value == QLatin1String("none") || value == QLatin1String("quarantine")
        || value == QLatin1String("reject");
}
}

DMARCInfo::DMARCInfo()
    : d(new DMARCInfoPrivate)
{ }

DMARCInfo::DMARCInfo(const DMARCInfo &other) = default;
DMARCInfo &DMARCInfo::operator=(const DMARCInfo &other) = default;
DMARCInfo::~DMARCInfo() = default;

bool DMARCInfo::parseDMARC(const QString &record)
{
    if (record.isEmpty()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Error: key empty";
        return false;
    }
    d->version.clear();
    d->adkim.clear();
    d->policy.clear();
    d->subDomainPolicy.clear();
    d->percentage = -1;
    QString text = record;
    text.replace(QLatin1String("; "), QLatin1String(";"));
    const QStringList pieces = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &rawPiece : pieces) {
        const QString piece = rawPiece.trimmed();
        if (piece.startsWith(QLatin1String("v="))) {
            d->version = piece.mid(2);
        } else if (piece.startsWith(QLatin1String("adkim="))) {
            const QString value = piece.mid(6);
            if (value == QLatin1String("r") || value == QLatin1String("s")) {
                d->adkim = value;
            } else if (d->version == QLatin1String("DMARC1")) {
                // Relaxed is what RFC 7489 prescribes for a value it does not know.
                d->adkim = QStringLiteral("r");
            } else {
                return false;
            }
        } else if (piece.startsWith(QLatin1String("p="))) {
            const QString value = piece.mid(2);
            if (!isPolicyValue(value)) {
                return false;
            }
            d->policy = value;
        } else if (piece.startsWith(QLatin1String("pct="))) {
            bool ok = false;
            const int value = piece.mid(4).toInt(&ok);
            if (!ok) {
                d->percentage = 0;
                return false;
            }
            d->percentage = value;
        } else if (piece.startsWith(QLatin1String("sp="))) {
            const QString value = piece.mid(3);
            if (!isPolicyValue(value)) {
                return false;
            }
            d->subDomainPolicy = value;
        }
    }
    if (d->adkim.isEmpty() && d->version == QLatin1String("DMARC1")) {
        d->adkim = QStringLiteral("r");
    }
    return true;
}

QString DMARCInfo::version() const
{
    return d->version;
}

void DMARCInfo::setVersion(const QString &version)
{
    d->version = version;
}

QString DMARCInfo::adkim() const
{
    return d->adkim;
}

void DMARCInfo::setAdkim(const QString &adkim)
{
    d->adkim = adkim;
}

QString DMARCInfo::policy() const
{
    return d->policy;
}

void DMARCInfo::setPolicy(const QString &policy)
{
    d->policy = policy;
}

QString DMARCInfo::subDomainPolicy() const
{
    return d->subDomainPolicy;
}

void DMARCInfo::setSubDomainPolicy(const QString &policy)
{
    d->subDomainPolicy = policy;
}

int DMARCInfo::percentage() const
{
    return d->percentage;
}

void DMARCInfo::setPercentage(int percentage)
{
    d->percentage = percentage;
}

QDebug Medulo::operator<<(QDebug d, const DMARCInfo &t)
{
    d << " mVersion " << t.version();
    d << " mAdkim " << t.adkim();
    d << " mPolicy " << t.policy();
    d << " mSubDomainPolicy " << t.subDomainPolicy();
    d << " mPercentage " << t.percentage();
    return d;
}
