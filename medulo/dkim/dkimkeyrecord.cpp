/*
 * Turns the text of a DKIM key record into separate fields and hands them out as a value type.
 * parseKey() splits the text at semicolons, stops at the first tag that makes the record invalid,
 * with the reason kept for parseError(), and fills in defaults once the tags are read. The fields
 * sit in an implicitly shared block, so copying a record is cheap and changing one copy leaves the
 * others as they were. Tags with unknown names are passed over.
 */
#include "dkimkeyrecord.h"
#include "medulo_dkimchecker_debug.h"

using namespace Medulo;

// QSharedDataPointer clones this block when a non-const method reaches it while another record
// still shares it, so the setters need no copying code of their own.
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
    // Outcome of the latest parseKey() call. It is copied with the record but takes no part in
    // operator==.
    DKIMKeyRecord::ParseError parseError = DKIMKeyRecord::ParseError::None;
};

DKIMKeyRecord::DKIMKeyRecord()
    : d(new DKIMKeyRecordPrivate)
{ }

// Defaulted here and not in the header, because QSharedDataPointer needs the complete private
// class to copy or delete it.
DKIMKeyRecord::DKIMKeyRecord(const DKIMKeyRecord &other) = default;
DKIMKeyRecord &DKIMKeyRecord::operator=(const DKIMKeyRecord &other) = default;
DKIMKeyRecord::~DKIMKeyRecord() = default;

// For "k=rsa; p=AB CD;" the pieces are "k=rsa", " p=AB CD" and an empty one; the result is key
// type "rsa", public key "ABCD", version "DKIM1" and service "*". Tags are stored as they are met,
// so after a false return the ones before the refused tag are already set: use the fields only
// after true.
bool DKIMKeyRecord::parseKey(const QString &key)
{
    d->parseError = ParseError::None;
    if (key.isEmpty()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Error: trying to parse empty key";
        d->parseError = ParseError::Empty;
        return false;
    }
    // A tag list like the signature's (RFC 6376 section 3.2): blanks may stand around "=", a name
    // given twice makes the record invalid. A v= must come first and say DKIM1, or the record is
    // not a DKIM key (section 3.6.1).
    const QStringList specs = key.split(QLatin1Char(';'));
    // Holds unknown tags too, so a repeated unknown name also refuses the record. Its size doubles
    // as the position of the current tag.
    QStringList names;
    for (const QString &spec : specs) {
        const qsizetype equals = spec.indexOf(QLatin1Char('='));
        // The empty piece after a closing semicolon lands here. Skipped pieces are not counted in
        // names.
        if (equals < 0) {
            continue;
        }
        const QString name = spec.left(equals).trimmed();
        // Only the first equals sign separates name and value, so base64 padding survives:
        // "p=AAA=" gives "AAA=".
        const QString value = spec.mid(equals + 1).trimmed();
        if (names.contains(name)) {
            qCWarning(MEDULO_DKIMCHECKER_LOG) << "Key record tag given twice:" << name;
            d->parseError = ParseError::DuplicateTag;
            return false;
        }
        names.append(name);
        if (name == QLatin1String("v")) {
            // The name was appended just above, so a size of 1 means v is the first tag. "k=rsa;
            // v=DKIM1" arrives here with size 2 and is refused.
            if (names.size() != 1 || value != QLatin1String("DKIM1")) {
                qCWarning(MEDULO_DKIMCHECKER_LOG) << "Not a DKIM1 key record:" << value;
                d->parseError = ParseError::Version;
                return false;
            }
            d->version = value;
        } else if (name == QLatin1String("h")) {
            d->hashAlgorithm.clear();
            const QStringList hashes = value.split(QLatin1Char(':'));
            for (const QString &hash : hashes) {
                d->hashAlgorithm.append(hash.trimmed());
            }
        } else if (name == QLatin1String("k")) {
            d->keyType = value;
        } else if (name == QLatin1String("n")) {
            d->note = value;
        } else if (name == QLatin1String("p")) {
            // Published keys are often split into several strings or folded: no whitespace
            // belongs to the base64 text.
            QString publicKey = value;
            publicKey.removeIf([](QChar c) { return c.isSpace(); });
            d->publicKey = publicKey;
        } else if (name == QLatin1String("s")) {
            // A key limited to other services keeps their names, so that the check refuses it.
            const QStringList services = value.split(QLatin1Char(':'));
            d->service = value;
            for (const QString &service : services) {
                const QString trimmed = service.trimmed();
                // One usable service is enough and replaces the whole text: "other:email" becomes
                // "email", while "other" alone stays. If both "email" and "*" are listed, the
                // later one is kept.
                if (trimmed == QLatin1String("email") || trimmed == QLatin1String("*")) {
                    d->service = trimmed;
                }
            }
        } else if (name == QLatin1String("t")) {
            d->flags.clear();
            const QStringList flags = value.split(QLatin1Char(':'));
            for (const QString &flag : flags) {
                d->flags.append(flag.trimmed());
            }
        }
    }
    // Defaults wait until the loop is over, since only then is it known that a tag is absent. A
    // tag present with an empty value, such as "k=", gets the default as well.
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

DKIMKeyRecord::ParseError DKIMKeyRecord::parseError() const
{
    return d->parseError;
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

// Lists compare in order: "sha1:sha256" and "sha256:sha1" give unequal records.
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
