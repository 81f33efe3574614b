#include "dkimkeyrecord.h"
#include "medulo_dkimchecker_debug.h"

using namespace Medulo;

class Medulo::DKIMKeyRecordPrivate : public QSharedData
{
public:
    QString version;
    QString keyType;
    QString note;
    QString publicKey;
    QString service;
    QStringList hashAlgorithm;
    QStringList flags;
};

DKIMKeyRecord::DKIMKeyRecord()
    : d(new DKIMKeyRecordPrivate)
{ }

DKIMKeyRecord::DKIMKeyRecord(const DKIMKeyRecord &other) = default;
DKIMKeyRecord &DKIMKeyRecord::operator=(const DKIMKeyRecord &other) = default;
DKIMKeyRecord::~DKIMKeyRecord() = default;

bool DKIMKeyRecord::parseKey(const QString &key)
{
    if (key.isEmpty()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Error: trying to parse empty key";
        return false;
    }
    QString text = key;
    text.replace(QLatin1String("; "), QLatin1String(";"));
    const QStringList items = text.split(QLatin1Char(';'));
    for (const QString &rawItem : items) {
        const QString item = rawItem.trimmed();
        if (item.startsWith(QLatin1String("v="))) {
            d->version = item.mid(2);
        } else if (item.startsWith(QLatin1String("h="))) {
            d->hashAlgorithm = item.mid(2).split(QLatin1Char(':'));
        } else if (item.startsWith(QLatin1String("k="))) {
            d->keyType = item.mid(2);
        } else if (item.startsWith(QLatin1String("n="))) {
            d->note = item.mid(2);
        } else if (item.startsWith(QLatin1String("p="))) {
            // Published keys are often split into several strings or folded: no whitespace
            // belongs to the base64 text.
            QString value = item.mid(2);
            value.removeIf([](QChar c) { return c.isSpace(); });
            d->publicKey = value;
        } else if (item.startsWith(QLatin1String("s="))) {
            const QStringList services = item.mid(2).split(QLatin1Char(':'));
            for (const QString &service : services) {
                if (service == QLatin1String("email") || service == QLatin1String("*")) {
                    d->service = service;
                }
            }
        } else if (item.startsWith(QLatin1String("t="))) {
            d->flags = item.mid(2).split(QLatin1Char(':'));
        }
    }
    if (d->version.isEmpty()) {
        d->version = QStringLiteral("DKIM1");
    }
    if (d->keyType.isEmpty()) {
        d->keyType = QStringLiteral("rsa");
    }
    if (d->service.isEmpty()) {
        d->service = QStringLiteral("*");
    }
    return true;
}

QString DKIMKeyRecord::version() const
{
    return d->version;
}

void DKIMKeyRecord::setVersion(const QString &version)
{
    d->version = version;
}

QString DKIMKeyRecord::keyType() const
{
    return d->keyType;
}

void DKIMKeyRecord::setKeyType(const QString &keyType)
{
    d->keyType = keyType;
}

QString DKIMKeyRecord::note() const
{
    return d->note;
}

void DKIMKeyRecord::setNote(const QString &note)
{
    d->note = note;
}

QString DKIMKeyRecord::publicKey() const
{
    return d->publicKey;
}

void DKIMKeyRecord::setPublicKey(const QString &key)
{
    d->publicKey = key;
}

QString DKIMKeyRecord::service() const
{
    return d->service;
}

void DKIMKeyRecord::setService(const QString &service)
{
    d->service = service;
}

QStringList DKIMKeyRecord::hashAlgorithm() const
{
    return d->hashAlgorithm;
}

void DKIMKeyRecord::setHashAlgorithm(const QStringList &list)
{
    d->hashAlgorithm = list;
}

QStringList DKIMKeyRecord::flags() const
{
    return d->flags;
}

void DKIMKeyRecord::setFlags(const QStringList &flags)
{
    d->flags = flags;
}

bool DKIMKeyRecord::operator==(const DKIMKeyRecord &other) const
{
    return d->version == other.d->version && d->note == other.d->note
        && d->publicKey == other.d->publicKey && d->service == other.d->service
        && d->hashAlgorithm == other.d->hashAlgorithm && d->flags == other.d->flags;
}

QDebug Medulo::operator<<(QDebug d, const DKIMKeyRecord &t)
{
    d << "mVersion " << t.version();
    d << "mKeyType " << t.keyType();
    d << "mNote " << t.note();
    d << "mPublicKey " << t.publicKey();
    d << "mService " << t.service();
    d << "mHashAlgorithm " << t.hashAlgorithm();
    d << "mFlags " << t.flags();
    return d;
}
