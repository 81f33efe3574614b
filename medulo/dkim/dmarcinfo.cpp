/*
 * Splits the text of a DMARC record into tags and keeps the ones it knows in an implicitly shared
 * private object, so a copy of a DMARCInfo costs little until one side is changed. parseDMARC
 * clears the old values of a non-empty record's target and fills them in one pass, while the
 * setters store what they are given unchecked. A successful parse means only that no tag value was
 * refused: callers must still look at version and policy, which stay empty when the record lacks
 * them.
 */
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
    // Empty when there is no sp= tag; DMARCPolicyJob then falls back to policy.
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
    // An empty record leaves the values of an earlier parse in place, because the clearing comes
    // after this test.
    if (record.isEmpty()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Error: key empty";
        return false;
    }
    d->version.clear();
    d->adkim.clear();
    d->policy.clear();
    d->subDomainPolicy.clear();
    d->percentage = -1;
    // RFC 7489 section 6.3: blanks may stand around "=", and v= counts only as the first tag; a
    // record that starts otherwise keeps no version and is no DMARC record.
    const QStringList pieces = record.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Blank pieces do not use up the first place, so " ;v=DMARC1" still yields a version; a piece
    // without "=" does, so "x;v=DMARC1" yields none.
    bool first = true;
    for (const QString &rawPiece : pieces) {
        const qsizetype equals = rawPiece.indexOf(QLatin1Char('='));
        if (rawPiece.trimmed().isEmpty()) {
            continue;
        }
        const bool isFirst = first;
        first = false;
        if (equals < 0) {
            continue;
        }
        const QString name = rawPiece.left(equals).trimmed();
        const QString value = rawPiece.mid(equals + 1).trimmed();
        if (name == QLatin1String("v")) {
            if (isFirst) {
                d->version = value;
            }
        } else if (name == QLatin1String("adkim")) {
            // The version is settled by now, since v= counts only in first place; without DMARC1
            // an unknown value ends the parse.
            if (value == QLatin1String("r") || value == QLatin1String("s")) {
                d->adkim = value;
            } else if (d->version == QLatin1String("DMARC1")) {
                // Relaxed is what RFC 7489 prescribes for a value it does not know.
                d->adkim = QStringLiteral("r");
            } else {
                return false;
            }
        } else if (name == QLatin1String("p")) {
            if (!isPolicyValue(value)) {
                return false;
            }
            d->policy = value;
        } else if (name == QLatin1String("pct")) {
            // Only a whole number from 0 to 100 counts; any other value is ignored, as RFC 7489
            // asks of invalid tag values, and the record keeps its policy.
            bool ok = false;
            const int percentage = value.toInt(&ok);
            // toInt() also takes a sign, so the digit test turns "+50" away. It must come after
            // ok, which rules out an empty value for at(0).
            if (ok && percentage >= 0 && percentage <= 100 && value.at(0).isDigit()) {
                d->percentage = percentage;
            } else {
                qCWarning(MEDULO_DKIMCHECKER_LOG) << "DMARC pct= ignored:" << value;
                // Also undoes an earlier valid tag: "pct=50; pct=x" ends at -1.
                d->percentage = -1;
            }
        } else if (name == QLatin1String("sp")) {
            if (!isPolicyValue(value)) {
                return false;
            }
            d->subDomainPolicy = value;
        }
    }
    // "v=DMARC1; p=reject" thus ends with adkim "r", policy "reject" and percentage -1.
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
