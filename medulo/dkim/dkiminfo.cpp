/*
 * Parses the tag list of a DKIM signature header into typed fields and holds them for the
 * verifier. parseDKIM() first splits the whole list and rejects repeated tags, then stores the
 * known ones, and last fills in defaults for absent tags. parseCanonicalization() handles the one
 * tag that has two halves. A successful parse does not mean a usable signature: isValid() tests
 * the stored fields separately. Copies share their data until a setter or a parse changes one of
 * them.
 */
#include "dkiminfo.h"
#include "dkimutil.h"
#include "medulo_dkimchecker_debug.h"

#include <QStringList>
#include <QVarLengthArray>

#include <utility>

using namespace Medulo;

class Medulo::DKIMInfoPrivate : public QSharedData
{
public:
    // -1 stands for "no such tag" here and in the time stamp, expiry and body length below.
    int version = -1;
    // Any remains when no usable algorithm tag was read, whereas Unknown means that a hash was
    // named but not recognised. isValid() refuses both.
    DKIMInfo::HashingAlgorithmType hashingAlgorithm = DKIMInfo::HashingAlgorithmType::Any;
    QString signingAlgorithm;
    QString domain;
    QString selector;
    QString bodyHash;
    QString query;
    QString signature;
    QString agentOrUserIdentifier;
    QString iDomain;
    QList<QString> listSignedHeader;
    QList<QString> copiedHeaderField;
    qint64 signatureTimeStamp = -1;
    qint64 expireTime = -1;
    int bodyLengthCount = -1;
    // Both halves start as Unknown, which isValid() refuses, so they have to be set by a tag, a
    // default or a setter.
    DKIMInfo::CanonicalizationType headerCanonization = DKIMInfo::CanonicalizationType::Unknown;
    DKIMInfo::CanonicalizationType bodyCanonization = DKIMInfo::CanonicalizationType::Unknown;

    void parseCanonicalization(QStringView value);
};

namespace
{
QString withoutWhitespace(QStringView value)
{
    // Base64 tag values may be folded; none of their whitespace is part of the value.
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (!c.isSpace()) {
            out += c;
        }
    }
    return out;
}
}

// "relaxed/simple" sets both halves and "relaxed" alone leaves the body Simple. "relaxed/" has an
// empty body name, which makes the body Unknown. The names are compared exactly, case included.
void DKIMInfoPrivate::parseCanonicalization(QStringView value)
{
    // Leaves both halves as they were. On a fresh object that is Unknown, so an empty tag is not
    // treated like an absent one.
    if (value.isEmpty()) {
        return;
    }
    // "header" or "header/body"; a second "/" makes both unknown.
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    const QStringView header = slash < 0 ? value : value.left(slash);
    if (header == QLatin1String("simple")) {
        headerCanonization = DKIMInfo::CanonicalizationType::Simple;
    } else if (header == QLatin1String("relaxed")) {
        headerCanonization = DKIMInfo::CanonicalizationType::Relaxed;
    } else {
        // The body form is still read: the check can then say which half is unknown.
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "canonicalization for header unknown " << header;
        headerCanonization = DKIMInfo::CanonicalizationType::Unknown;
    }
    if (slash < 0) {
        // With no slash the body form was not given, and it defaults to Simple whatever the header
        // form is.
        bodyCanonization = DKIMInfo::CanonicalizationType::Simple;
    } else if (value.indexOf(QLatin1Char('/'), slash + 1) < 0) {
        const QStringView body = value.mid(slash + 1);
        if (body == QLatin1String("simple")) {
            bodyCanonization = DKIMInfo::CanonicalizationType::Simple;
        } else if (body == QLatin1String("relaxed")) {
            bodyCanonization = DKIMInfo::CanonicalizationType::Relaxed;
        } else {
            qCWarning(MEDULO_DKIMCHECKER_LOG) << "canonicalization for body unknown " << body;
            bodyCanonization = DKIMInfo::CanonicalizationType::Unknown;
        }
    } else {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << " Problem during parsing canonicalization " << value;
        // The header half may already have been set from the text before the first slash, so it
        // has to be reset as well.
        headerCanonization = DKIMInfo::CanonicalizationType::Unknown;
        bodyCanonization = DKIMInfo::CanonicalizationType::Unknown;
    }
}

DKIMInfo::DKIMInfo()
    : d(new DKIMInfoPrivate)
{ }

DKIMInfo::DKIMInfo(const DKIMInfo &other) = default;
DKIMInfo &DKIMInfo::operator=(const DKIMInfo &other) = default;
DKIMInfo::~DKIMInfo() = default;

// Returns false only for an empty header or a repeated tag, and in both cases before any field is
// stored. Odd values are logged and parsing goes on. Fields are not reset first, so values from an
// earlier parse survive where the new header lacks the tag; use a fresh object for each header.
bool DKIMInfo::parseDKIM(const QString &header)
{
    if (header.isEmpty()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Error: trying to parse empty header";
        return false;
    }
    // A tag list (RFC 6376 section 3.2): blanks may stand around the "=", and a name given twice
    // makes the whole list invalid.
    // Views into header: tags are told apart without copying the list piece by piece.
    QVarLengthArray<std::pair<QStringView, QStringView>, 16> items;
    for (const QStringView spec : QStringView(header).tokenize(u';', Qt::SkipEmptyParts)) {
        // The first "=" separates name and value, so later ones belong to the value: "bh=abc="
        // gives the name "bh" and the value "abc=".
        const qsizetype equals = spec.indexOf(QLatin1Char('='));
        if (equals < 0) {
            // Blank text between or after semicolons is skipped silently; only real text without
            // "=" is worth a warning.
            if (!spec.trimmed().isEmpty()) {
                qCWarning(MEDULO_DKIMCHECKER_LOG)
                    << " Unknown element type" << spec.trimmed().toString();
            }
            continue;
        }
        const QStringView name = spec.left(equals).trimmed();
        // A linear search is enough for so short a list. Names are compared with their case, so
        // "V" and "v" do not count as the same tag.
        for (const auto &item : std::as_const(items)) {
            if (item.first == name) {
                qCWarning(MEDULO_DKIMCHECKER_LOG) << "Tag given twice:" << name.toString();
                return false;
            }
        }
        // The views point into header, which outlives this list.
        items.append({ name, spec.mid(equals + 1).trimmed() });
    }
    // Needed because Unknown alone cannot tell an absent tag from one with an unknown form; only
    // the absent one may get the default below.
    bool foundCanonicalization = false;
    // Read from the views: only the values that are kept become strings.
    for (const auto &[name, value] : std::as_const(items)) {
        if (name == QLatin1String("v")) {
            bool ok = false;
            // An empty value fails the conversion, so ok is false and value.at(0) below is not
            // reached. Anything that is no plain number is stored as 0.
            const int version = value.toInt(&ok);
            // Digits only: "+1" is no version.
            d->version = ok && value.at(0).isDigit() ? version : 0;
            if (d->version != 1) {
                qCWarning(MEDULO_DKIMCHECKER_LOG) << "Version is not correct " << d->version;
            }
        } else if (name == QLatin1String("a")) {
            // "signing-hash": exactly one "-".
            const qsizetype dash = value.indexOf(QLatin1Char('-'));
            // "rsa-sha256" gives the signing algorithm "rsa" and Sha256. With no dash or with two,
            // both fields stay untouched, and on a fresh object the hash is then still Any.
            if (dash >= 0 && value.indexOf(QLatin1Char('-'), dash + 1) < 0) {
                d->signingAlgorithm = value.left(dash).toString();
                const QStringView hash = value.mid(dash + 1);
                if (hash == QLatin1String("sha256")) {
                    d->hashingAlgorithm = HashingAlgorithmType::Sha256;
                } else if (hash == QLatin1String("sha1")) {
                    d->hashingAlgorithm = HashingAlgorithmType::Sha1;
                } else {
                    // The signing part is kept even so, and the hash is marked as named but
                    // unsupported.
                    d->hashingAlgorithm = HashingAlgorithmType::Unknown;
                }
            } else {
                qCWarning(MEDULO_DKIMCHECKER_LOG) << "algorithm is invalid " << value;
            }
        } else if (name == QLatin1String("t")) {
            // toLongLong() gives 0 for text that is not a number, which keeps it apart from the -1
            // of an absent tag.
            d->signatureTimeStamp = value.toLongLong();
        } else if (name == QLatin1String("c")) {
            foundCanonicalization = true;
            d->parseCanonicalization(value);
        } else if (name == QLatin1String("bh")) {
            // The text has to be free of fold whitespace to be comparable with a computed hash.
            d->bodyHash = withoutWhitespace(value);
        } else if (name == QLatin1String("l")) {
            d->bodyLengthCount = value.toInt();
        } else if (name == QLatin1String("i")) {
            d->agentOrUserIdentifier = value.toString();
        } else if (name == QLatin1String("q")) {
            d->query = value.toString();
            // Another query method is only logged; the value is stored as given and parsing
            // continues.
            if (d->query != QLatin1String("dns/txt")) {
                qCWarning(MEDULO_DKIMCHECKER_LOG)
                    << "Query is not correct and not supported " << d->query;
            }
        } else if (name == QLatin1String("d")) {
            d->domain = value.trimmed().toString();
        } else if (name == QLatin1String("s")) {
            d->selector = value.trimmed().toString();
        } else if (name == QLatin1String("b")) {
            // Unlike the body hash, whitespace inside the signature is kept, so whoever decodes it
            // has to expect some.
            d->signature = value.toString();
        } else if (name == QLatin1String("h")) {
            // split() keeps the order of the names and any repeats.
            d->listSignedHeader = DKIMUtil::cleanString(value.toString()).split(QLatin1Char(':'));
        } else if (name == QLatin1String("x")) {
            d->expireTime = value.toLongLong();
        } else if (name == QLatin1String("z")) {
            d->copiedHeaderField = value.toString().split(QLatin1Char(':'));
        } else {
            qCWarning(MEDULO_DKIMCHECKER_LOG) << " Unknown element type" << name.toString();
        }
    }
    // Without the tag both halves are Simple. If it was present, even with an unknown form, its
    // outcome stands.
    if (!foundCanonicalization) {
        d->headerCanonization = CanonicalizationType::Simple;
        d->bodyCanonization = CanonicalizationType::Simple;
    }
    // Also covers a tag that is present but empty.
    if (d->query.isEmpty()) {
        d->query = QStringLiteral("dns/txt");
    }
    // Has to wait until all tags are stored, as the default is built from the domain and tags may
    // come in any order. With the domain "mail.example" and no identity, the identity becomes
    // "@mail.example" and iDomain "mail.example".
    if (d->agentOrUserIdentifier.isEmpty()) {
        d->agentOrUserIdentifier = QLatin1Char('@') + d->domain;
        d->iDomain = d->domain;
    } else {
        // "local@domain": exactly one "@".
        const qsizetype at = d->agentOrUserIdentifier.indexOf(QLatin1Char('@'));
        // With no "@" or more than one, iDomain is not set and stays empty on a fresh object.
        if (at >= 0 && d->agentOrUserIdentifier.indexOf(QLatin1Char('@'), at + 1) < 0) {
            d->iDomain = d->agentOrUserIdentifier.mid(at + 1);
        }
    }
    return true;
}

// Checks that the key can be looked up, that there is a body hash, and that the hash algorithm and
// both canonicalization forms are known. Version, signed header list, signing algorithm and
// signature are not looked at, so a true result says nothing about them.
bool DKIMInfo::isValid() const
{
    if (d->bodyCanonization == CanonicalizationType::Unknown
        || d->headerCanonization == CanonicalizationType::Unknown) {
        return false;
    }
    return !d->selector.isEmpty() && !d->domain.isEmpty() && !d->bodyHash.isEmpty()
        && (d->hashingAlgorithm == HashingAlgorithmType::Sha1
            || d->hashingAlgorithm == HashingAlgorithmType::Sha256);
}

// Defines a getter and a setter over the private field that has the getter's name, so the two
// names must stay equal. The type is given twice because a return type stands before the class
// scope is known and needs the DKIMInfo:: prefix, while a parameter type does not. The setter
// writes through the non-const d, which detaches this object from its copies first.
#define MEDULO_DKIMINFO_FIELD(Type, ArgType, getter, setter)                                       \
    Type DKIMInfo::getter() const                                                                  \
    {                                                                                              \
        return d->getter;                                                                          \
    }                                                                                              \
    void DKIMInfo::setter(ArgType value)                                                           \
    {                                                                                              \
        d->getter = value;                                                                         \
    }

MEDULO_DKIMINFO_FIELD(int, int, version, setVersion)
MEDULO_DKIMINFO_FIELD(
    DKIMInfo::HashingAlgorithmType, HashingAlgorithmType, hashingAlgorithm, setHashingAlgorithm)
MEDULO_DKIMINFO_FIELD(QString, const QString &, signingAlgorithm, setSigningAlgorithm)
MEDULO_DKIMINFO_FIELD(QString, const QString &, domain, setDomain)
MEDULO_DKIMINFO_FIELD(QString, const QString &, selector, setSelector)
MEDULO_DKIMINFO_FIELD(QString, const QString &, bodyHash, setBodyHash)
MEDULO_DKIMINFO_FIELD(QString, const QString &, query, setQuery)
MEDULO_DKIMINFO_FIELD(QString, const QString &, signature, setSignature)
MEDULO_DKIMINFO_FIELD(QString, const QString &, agentOrUserIdentifier, setAgentOrUserIdentifier)
MEDULO_DKIMINFO_FIELD(QString, const QString &, iDomain, setIDomain)
MEDULO_DKIMINFO_FIELD(QList<QString>, const QList<QString> &, listSignedHeader, setListSignedHeader)
MEDULO_DKIMINFO_FIELD(
    QList<QString>, const QList<QString> &, copiedHeaderField, setCopiedHeaderField)
MEDULO_DKIMINFO_FIELD(qint64, qint64, signatureTimeStamp, setSignatureTimeStamp)
MEDULO_DKIMINFO_FIELD(qint64, qint64, expireTime, setExpireTime)
MEDULO_DKIMINFO_FIELD(int, int, bodyLengthCount, setBodyLengthCount)
MEDULO_DKIMINFO_FIELD(
    DKIMInfo::CanonicalizationType, CanonicalizationType, headerCanonization, setHeaderCanonization)
MEDULO_DKIMINFO_FIELD(
    DKIMInfo::CanonicalizationType, CanonicalizationType, bodyCanonization, setBodyCanonization)

#undef MEDULO_DKIMINFO_FIELD

bool DKIMInfo::operator==(const DKIMInfo &other) const
{
    return d->version == other.d->version && d->hashingAlgorithm == other.d->hashingAlgorithm
        && d->signingAlgorithm == other.d->signingAlgorithm && d->domain == other.d->domain
        && d->selector == other.d->selector && d->bodyHash == other.d->bodyHash
        && d->signatureTimeStamp == other.d->signatureTimeStamp
        && d->expireTime == other.d->expireTime && d->query == other.d->query
        && d->signature == other.d->signature
        && d->agentOrUserIdentifier == other.d->agentOrUserIdentifier
        && d->bodyLengthCount == other.d->bodyLengthCount
        && d->listSignedHeader == other.d->listSignedHeader
        && d->headerCanonization == other.d->headerCanonization
        && d->bodyCanonization == other.d->bodyCanonization && d->iDomain == other.d->iDomain;
}

// Here d is the debug stream, not the private data. QDebug copies write to the same underlying
// stream, so taking it by value still adds to the caller's output.
QDebug Medulo::operator<<(QDebug d, const DKIMInfo &t)
{
    d << "mVersion " << t.version();
    d << "mHashingAlgorithm " << t.hashingAlgorithm();
    d << "mSigningAlgorithm " << t.signingAlgorithm();
    d << "mDomain " << t.domain();
    d << "mSelector " << t.selector();
    d << "mBodyHash " << t.bodyHash();
    d << "mSignatureTimeStamp " << t.signatureTimeStamp();
    d << "mExpireTime " << t.expireTime();
    d << "mQuery " << t.query();
    d << "mSignature " << t.signature();
    d << "mAgentOrUserIdentifier " << t.agentOrUserIdentifier();
    d << "mBodyLengthCount " << t.bodyLengthCount();
    d << "mListSignedHeader " << t.listSignedHeader();
    // The cast prints the enumerator's number in place of its name.
    d << "mHeaderCanonization " << int(t.headerCanonization());
    d << "mBodyCanonization " << int(t.bodyCanonization());
    d << "mIdomain " << t.iDomain();
    return d;
}
