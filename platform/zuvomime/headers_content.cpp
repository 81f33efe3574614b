// Parametrized headers and the structured content headers built on them or beside them:
// Content-Transfer-Encoding, Content-Type and Content-Disposition, with parameter values
// written in the RFC 2231 forms where they need it.
#include "headers.h"

#include "headerparsing_p.h"
#include "util.h"

#include "zuvocodecs/zuvocodecs.h"

namespace ZuvoMime
{
namespace Headers
{
namespace
{
// Tries the forms from plain to elaborate: name=value when printable ASCII fits in 76 characters,
// numbered ASCII sections when it does not, then name*=charset''value for other text, and numbered
// encoded sections when that is too long as well. The result has no leading "; ", which generate()
// adds, but it does hold "; " between its own sections.
QByteArray encodeParameter(const QByteArray &name, const QString &value, const QByteArray &charset)
{
    constexpr qsizetype chunk = 60;
    // A value holding "=?" would read back as an encoded word: it goes out in the RFC 2231 form.
    if (HeaderParsing::isPrintableAscii(value) && !value.contains(QLatin1String("=?"))) {
        const QByteArray v = HeaderParsing::quoteIfNecessary(value.toLatin1(), true);
        // The 1 is the '='. Quotes are counted, because v is already quoted here.
        if (name.size() + v.size() + 1 <= 76) {
            return name + '=' + v;
        }
        // Long names go out as RFC 2231 continuations.
        const QByteArray raw = value.toLatin1();
        QByteArray out;
        int section = 0;
        // The cut counts raw characters, and quoting is applied to the piece afterwards, so no
        // escape sequence is split. A value of 150 characters gives name*0, name*1 and name*2 with
        // 60, 60 and 30 characters.
        for (qsizetype i = 0; i < raw.size(); i += chunk, ++section) {
            if (section > 0) {
                out += "; ";
            }
            out += name + '*' + QByteArray::number(section) + '='
                + HeaderParsing::quoteIfNecessary(raw.mid(i, chunk), true);
        }
        return out;
    }
    const QByteArray enc
        = ZuvoCodecs::encodeRFC2231String(value, charset.isEmpty() ? "utf-8" : charset);
    // The 2 is the "*=" that marks an encoded value.
    if (name.size() + enc.size() + 2 <= 76) {
        return name + "*=" + enc;
    }
    // Continuations are cut between characters, never inside one: a reader may decode each
    // piece on its own (Python's email does), or join the pieces' bytes first (as we do). A
    // charset with shift states (ISO-2022-JP) serves neither once cut, so such a value goes out
    // in UTF-8; in any other charset the pieces' bytes join to those of the whole value.
    QByteArray used = enc.left(enc.indexOf("''"));
    if (used.startsWith("iso-2022") || used.startsWith("hz") || used == "utf-7") {
        used = "utf-8";
    }
    // Length of the charset and the two quotes after it, 7 for "utf-8''". encodeRFC2231String()
    // writes this prefix on every call, so it is subtracted when a character is measured and cut
    // off the later sections.
    const qsizetype prefix = used.size() + 2;
    QByteArray out;
    int section = 0;
    qsizetype start = 0;
    // The first piece carries the charset.
    qsizetype length = prefix;
    // Writes value[start, end) as the next section, then moves start up to end and sets length to
    // 0, since later sections carry no charset prefix. The captured variables are shared with the
    // loop below, so the piece must be taken before start changes.
    auto cut = [&](qsizetype end) {
        QByteArray piece = ZuvoCodecs::encodeRFC2231String(value.mid(start, end - start), used);
        if (section > 0) {
            out += "; ";
            piece = piece.mid(prefix);
        }
        out += name + '*' + QByteArray::number(section) + "*=" + piece;
        ++section;
        start = end;
        length = 0;
    };
    // Measures one character at a time in its encoded width. With UTF-8 an "é" takes 6 characters
    // (%C3%A9), so the first section holds 8 of them (7 + 48 = 55, a ninth would make 61) and
    // later ones hold 10 (exactly 60). Twenty of them are written as 8, 10 and 2.
    for (qsizetype i = 0; i < value.size();) {
        // A surrogate pair is two QChars but one character, and encoding its halves apart would
        // lose it, so both are taken together.
        const qsizetype next
            = value.at(i).isHighSurrogate() && i + 1 < value.size() ? i + 2 : i + 1;
        const qsizetype width
            = ZuvoCodecs::encodeRFC2231String(value.mid(i, next - i), used).size() - prefix;
        // i > start keeps a section from being empty: a character too wide for the limit still
        // goes into a section of its own. The cut comes before the width is added, so the
        // character at i opens the next section.
        if (i > start && length + width > chunk) {
            cut(i);
        }
        length += width;
        i = next;
    }
    // The loop cuts when a further character does not fit, so the last section is still pending
    // here.
    if (start < value.size()) {
        cut(value.size());
    }
    return out;
}
}

namespace Generics
{
// ---- Parametrized

class ParametrizedPrivate
{
public:
    // Kept in written order, which generate() and parameters() follow. Names have to be in lower
    // case, because isKey() lowers the key and not the stored name.
    QList<HeaderParsing::Parameter> params;

    // Index of the first parameter with this name, or -1. If a name occurs twice, look-up, change
    // and removal all act on the first one.
    qsizetype find(const QString &key) const
    {
        for (qsizetype i = 0; i < params.size(); ++i) {
            if (isKey(params.at(i).name, key)) {
                return i;
            }
        }
        return -1;
    }

    // Whether the name is the key as key.toLatin1().toLower() spells it, without making that
    // copy for every look-up: a character beyond Latin-1 is a '?' there, and only ASCII letters
    // are lowered.
    static bool isKey(const QByteArray &name, const QString &key)
    {
        // toLatin1() gives one byte per UTF-16 unit, so the two sizes can be compared before any
        // conversion.
        if (name.size() != key.size()) {
            return false;
        }
        for (qsizetype i = 0; i < key.size(); ++i) {
            const char16_t u = key.at(i).unicode();
            char c = u > 0xff ? '?' : char(u);
            if (c >= 'A' && c <= 'Z') {
                c = char(c - 'A' + 'a');
            }
            if (name.at(i) != c) {
                return false;
            }
        }
        return true;
    }
};

Parametrized::Parametrized()
    : d(std::make_unique<ParametrizedPrivate>())
{ }

// Defaulted in this file because destroying the private object needs its complete type, which is
// defined above.
Parametrized::~Parametrized() = default;

// The charset b does not affect parsing. It is kept as the header's charset, which generate() uses
// for parameters that have none of their own.
void Parametrized::fromUnicodeString(const QString &s, const QByteArray &b)
{
    setModified();
    parse(s.toUtf8());
    setRFC2047Charset(b);
}

// The readable form: values appear decoded and quoted where needed, without RFC 2231 encoding or
// sections. They pass through UTF-8 because quoteIfNecessary() works on bytes, so characters
// beyond Latin-1 survive.
QString Parametrized::asUnicodeString() const
{
    ensureParsed();
    QString out = QString::fromLatin1(generateToken());
    for (const HeaderParsing::Parameter &p : std::as_const(d->params)) {
        out += QLatin1String("; ") + QString::fromLatin1(p.name) + QLatin1Char('=')
            + QString::fromUtf8(HeaderParsing::quoteIfNecessary(p.value.toUtf8(), true));
    }
    return out;
}

bool Parametrized::isEmpty() const
{
    // While the raw value is there, the answer comes from it without parsing, and the parsed
    // fields must not be consulted since they may not be filled yet. A raw value that holds
    // anything at all counts as not empty.
    if (hasRawValue()) {
        return rawValue().isEmpty();
    }
    return isTokenEmpty() && d->params.isEmpty();
}

QString Parametrized::parameter(const QString &key) const
{
    ensureParsed();
    const qsizetype i = d->find(key);
    return i < 0 ? QString() : d->params.at(i).value;
}

bool Parametrized::hasParameter(const QString &key) const
{
    ensureParsed();
    return d->find(key) >= 0;
}

// An empty value removes the parameter, so one with an empty value cannot be set through here.
// ensureParsed() comes first so that the existing parameters are in the list before one of them is
// changed. The header is marked modified even when there was nothing to remove.
void Parametrized::setParameter(const QString &key, const QString &value)
{
    ensureParsed();
    setModified();
    const qsizetype i = d->find(key);
    if (value.isEmpty()) {
        if (i >= 0) {
            d->params.removeAt(i);
        }
        return;
    }
    if (i >= 0) {
        d->params[i].value = value;
        // The old charset belonged to the old value. Once it is cleared, generate() encodes the
        // new value in the header's own charset.
        d->params[i].charset.clear();
    } else {
        // Stored in the spelling isKey() compares with; a name kept with capitals would not be
        // found again.
        d->params.append(HeaderParsing::Parameter { key.toLatin1().toLower(), value, {} });
    }
}

QList<std::pair<QString, QString>> Parametrized::parameters() const
{
    ensureParsed();
    QList<std::pair<QString, QString>> out;
    for (const HeaderParsing::Parameter &p : std::as_const(d->params)) {
        out.append({ QString::fromLatin1(p.name), p.value });
    }
    return out;
}

// Shared by the parametrized headers: the part before the parameters goes to the subclass through
// parseToken(), and the parameters stay here. generate() is the counterpart, with generateToken()
// supplying that first part.
void Parametrized::parse(const QByteArray &value)
{
    QByteArray token;
    HeaderParsing::parseParameterList(value, token, d->params);
    parseToken(token);
}

QByteArray Parametrized::generate() const
{
    QByteArray out = generateToken();
    const QByteArray cs = rfc2047Charset();
    for (const HeaderParsing::Parameter &p : std::as_const(d->params)) {
        out += "; ";
        // A parameter that has its own charset is written in that one, whatever the charset of the
        // header is.
        out += encodeParameter(p.name, p.value, p.charset.isEmpty() ? cs : p.charset);
    }
    return out;
}
}

// ---- ContentTransferEncoding

class ContentTransferEncodingPrivate
{
public:
    // The three fields describe one value and are set together in parse() and setEncoding(). For
    // an unrecognized token, encoding is CE7Bit and known is false, while token still holds what
    // was read.
    contentEncoding encoding = CE7Bit;
    QByteArray token;
    bool known = true;
};

ContentTransferEncoding::ContentTransferEncoding()
    : d(std::make_unique<ContentTransferEncodingPrivate>())
{ }

ContentTransferEncoding::~ContentTransferEncoding() = default;

const char *ContentTransferEncoding::type() const
{
    return spelledType(staticType());
}

const char *ContentTransferEncoding::staticType()
{
    return "Content-Transfer-Encoding";
}

void ContentTransferEncoding::fromUnicodeString(const QString &s, const QByteArray &b)
{
    Q_UNUSED(b)
    setModified();
    parse(s.toLatin1());
}

QString ContentTransferEncoding::asUnicodeString() const
{
    return QString::fromLatin1(as7BitString(false));
}

bool ContentTransferEncoding::isEmpty() const
{
    if (hasRawValue()) {
        return rawValue().isEmpty();
    }
    return d->token.isEmpty();
}

contentEncoding ContentTransferEncoding::encoding() const
{
    ensureParsed();
    return d->encoding;
}

// Replaces all three fields, so the former value need not be parsed first.
void ContentTransferEncoding::setEncoding(contentEncoding e)
{
    setModified();
    d->encoding = e;
    d->token = nameForEncoding(e).toLatin1();
    d->known = true;
}

bool ContentTransferEncoding::isKnown() const
{
    ensureParsed();
    return d->known;
}

void ContentTransferEncoding::parse(const QByteArray &value)
{
    QByteArray token = value;
    // A comment in parentheses ends the token: "Base64 (note)" is read as "base64".
    const qsizetype paren = token.indexOf('(');
    if (paren >= 0) {
        token.truncate(paren);
    }
    token = token.trimmed().toLower();
    // Some values arrive in quotes. The size check keeps a lone '"' from counting as both the
    // opening and the closing one.
    if (token.size() >= 2 && token.startsWith('"') && token.endsWith('"')) {
        token = token.mid(1, token.size() - 2).trimmed();
    }
    d->token = token;
    d->known = true;
    // An empty value counts as known and means 7bit, the default of RFC 2045.
    if (token.isEmpty() || token == "7bit" || token == "7-bit") {
        d->encoding = CE7Bit;
    } else if (token == "8bit" || token == "8-bit") {
        d->encoding = CE8Bit;
    } else if (token == "quoted-printable" || token == "quoted printable" || token == "qp") {
        d->encoding = CEquPr;
    } else if (token == "base64" || token == "base-64") {
        d->encoding = CEbase64;
    } else if (token == "binary") {
        d->encoding = CEbinary;
    } else {
        // The fallback alone looks like real 7bit content; isKnown() is what tells a caller that
        // the encoding was not recognized.
        d->encoding = CE7Bit;
        d->known = false;
    }
}

// Writes the token and not a name derived from encoding, so an unrecognized encoding goes out
// under its own name, in lower case, and not as 7bit.
QByteArray ContentTransferEncoding::generate() const
{
    return d->token;
}

// ---- ContentType

class ContentTypePrivate
{
public:
    QByteArray mediaType;
    QByteArray subType;

    // Splits at the first slash: "text/html" gives "text" and "html". Without a slash the whole
    // token becomes the media type and the subtype is emptied, so that no subtype of an earlier
    // type stays behind.
    void setMimeType(const QByteArray &mimeType)
    {
        const QByteArray clean = HeaderParsing::cleanToken(mimeType);
        const qsizetype slash = clean.indexOf('/');
        if (slash < 0) {
            mediaType = clean;
            subType.clear();
        } else {
            mediaType = clean.left(slash);
            subType = clean.mid(slash + 1);
        }
    }
};

ContentType::ContentType()
    : d(std::make_unique<ContentTypePrivate>())
{ }

ContentType::~ContentType() = default;

const char *ContentType::type() const
{
    return spelledType(staticType());
}

const char *ContentType::staticType()
{
    return "Content-Type";
}

// A header without a type (empty, or parameters only) reads as the RFC 2045 default,
// text/plain, in every accessor: one answer, whichever a caller asks.
QByteArray ContentType::mimeType() const
{
    ensureParsed();
    if (d->mediaType.isEmpty()) {
        return QByteArrayLiteral("text/plain");
    }
    // setMimeType() accepts a type without a subtype, such as "image", and it is returned without
    // a trailing slash. Parsed values do not get here, as parseToken() replaces incomplete ones.
    if (d->subType.isEmpty()) {
        return d->mediaType;
    }
    // Asked for several times per part while a message is parsed and shown: built in one
    // allocation rather than through a temporary.
    QByteArray mimeType;
    mimeType.reserve(d->mediaType.size() + 1 + d->subType.size());
    mimeType.append(d->mediaType).append('/').append(d->subType);
    return mimeType;
}

QByteArray ContentType::mediaType() const
{
    ensureParsed();
    return d->mediaType.isEmpty() ? QByteArrayLiteral("text") : d->mediaType;
}

QByteArray ContentType::subType() const
{
    ensureParsed();
    // The default depends on the media type and not on the subtype: "plain" belongs to the default
    // "text", so a lone "image" has an empty subtype and not "plain".
    return d->mediaType.isEmpty() ? QByteArrayLiteral("plain") : d->subType;
}

// The parameters stay as they are, which is why the old value is parsed first: a charset or
// boundary outlives a change of type.
void ContentType::setMimeType(const QByteArray &mimeType)
{
    ensureParsed();
    setModified();
    d->setMimeType(mimeType);
}

bool ContentType::isMediatype(const char *mediatype) const
{
    // Goes through the accessor, so a header without a type matches "text". Case is ignored, as
    // MIME types require.
    return qstricmp(mediaType().constData(), mediatype) == 0;
}

bool ContentType::isSubtype(const char *subtype) const
{
    return qstricmp(subType().constData(), subtype) == 0;
}

// Tells a stated type from the default: mimeType() answers "text/plain" for both a header that
// says so and one without a type.
bool ContentType::hasMimeType() const
{
    ensureParsed();
    return !d->mediaType.isEmpty();
}

bool ContentType::isMimeType(const char *mimeType) const
{
    // this-> is needed because the argument hides the method of the same name.
    return qstricmp(this->mimeType().constData(), mimeType) == 0;
}

bool ContentType::isText() const
{
    return isMediatype("text");
}

bool ContentType::isPlainText() const
{
    return isMediatype("text") && isSubtype("plain");
}

bool ContentType::isHTMLText() const
{
    return isMediatype("text") && isSubtype("html");
}

bool ContentType::isImage() const
{
    return isMediatype("image");
}

bool ContentType::isMultipart() const
{
    return isMediatype("multipart");
}

bool ContentType::isPartial() const
{
    return isMediatype("message") && isSubtype("partial");
}

// Empty when the parameter is absent; no default charset is filled in here.
QByteArray ContentType::charset() const
{
    return parameter(QStringLiteral("charset")).toLatin1();
}

void ContentType::setCharset(const QByteArray &s)
{
    setParameter(QStringLiteral("charset"), QString::fromLatin1(s));
}

QByteArray ContentType::boundary() const
{
    return parameter(QStringLiteral("boundary")).toLatin1();
}

void ContentType::setBoundary(const QByteArray &s)
{
    setParameter(QStringLiteral("boundary"), QString::fromLatin1(s));
}

QString ContentType::name() const
{
    return parameter(QStringLiteral("name"));
}

// cs becomes the charset of the whole header, so it also applies to other parameters without their
// own. setParameter() drops the former charset of the name, which makes cs take effect for it. An
// empty s removes the name.
void ContentType::setName(const QString &s, const QByteArray &cs)
{
    setRFC2047Charset(cs);
    setParameter(QStringLiteral("name"), s);
}

QByteArray ContentType::id() const
{
    return parameter(QStringLiteral("id")).toLatin1();
}

int ContentType::partialNumber() const
{
    bool ok = false;
    const int n = parameter(QStringLiteral("number")).toInt(&ok);
    // toInt() also clears ok for an absent parameter, so -1 stands for both a missing and an
    // unreadable number.
    return ok ? n : -1;
}

int ContentType::partialCount() const
{
    bool ok = false;
    const int n = parameter(QStringLiteral("total")).toInt(&ok);
    return ok ? n : -1;
}

void ContentType::parseToken(const QByteArray &token)
{
    // Accepts a type written in quotes, such as "text/html" with the quotes around it, by taking
    // them off before the split.
    const bool quoted = token.size() >= 2 && token.startsWith('"') && token.endsWith('"');
    d->setMimeType(quoted ? token.mid(1, token.size() - 2) : token);
    // An empty token is left empty, so that hasMimeType() and isTokenEmpty() can still report that
    // no type was given.
    if (!token.isEmpty() && (d->mediaType.isEmpty() || d->subType.isEmpty())) {
        // A type without its subtype ("text") or its media type is invalid; such content is
        // read as text/plain, with the parameters it has.
        d->mediaType = QByteArrayLiteral("text");
        d->subType = QByteArrayLiteral("plain");
    }
}

QByteArray ContentType::generateToken() const
{
    if (d->mediaType.isEmpty()) {
        // Parameters need a type in front of them; this is the RFC 2045 default.
        return QByteArrayLiteral("text/plain");
    }
    return mimeType();
}

// Looks at the field itself, since mimeType() would return the default and never be empty.
// Parametrized::isEmpty() combines this with the parameters, so a header with parameters alone is
// not empty.
bool ContentType::isTokenEmpty() const
{
    return d->mediaType.isEmpty();
}

// ---- ContentDisposition

class ContentDispositionPrivate
{
public:
    // CDInvalid covers both an absent and an unrecognized type; otherToken is empty in the first
    // case and filled in the second.
    contentDisposition disposition = CDInvalid;
    QByteArray otherToken; // a type this library has no value for, written back as it was
};

ContentDisposition::ContentDisposition()
    : d(std::make_unique<ContentDispositionPrivate>())
{ }

ContentDisposition::~ContentDisposition() = default;

const char *ContentDisposition::type() const
{
    return spelledType(staticType());
}

const char *ContentDisposition::staticType()
{
    return "Content-Disposition";
}

bool ContentDisposition::isEmpty() const
{
    return Parametrized::isEmpty();
}

contentDisposition ContentDisposition::disposition() const
{
    ensureParsed();
    return d->disposition;
}

// otherToken has to go too, or with CDInvalid generateToken() would write the old unrecognized
// type again. The parameters, such as the filename, are kept.
void ContentDisposition::setDisposition(contentDisposition disp)
{
    ensureParsed();
    setModified();
    d->disposition = disp;
    d->otherToken.clear();
}

QString ContentDisposition::filename() const
{
    return parameter(QStringLiteral("filename"));
}

void ContentDisposition::setFilename(const QString &filename)
{
    setParameter(QStringLiteral("filename"), filename);
}

void ContentDisposition::parseToken(const QByteArray &token)
{
    // The lower-case copy serves the comparison; an unrecognized type is stored from the original
    // token, so its capitals survive when it is written back.
    const QByteArray t = token.trimmed().toLower();
    d->otherToken.clear();
    if (t == "inline") {
        d->disposition = CDinline;
    } else if (t == "attachment") {
        d->disposition = CDattachment;
    } else if (t == "parallel") {
        d->disposition = CDparallel;
    } else {
        d->disposition = CDInvalid;
        d->otherToken = token.trimmed();
    }
}

QByteArray ContentDisposition::generateToken() const
{
    switch (d->disposition) {
    case CDinline:
        return QByteArrayLiteral("inline");
    case CDattachment:
        return QByteArrayLiteral("attachment");
    case CDparallel:
        return QByteArrayLiteral("parallel");
    // Leaves the switch for the code below, which has to choose between the stored token and the
    // fallback.
    case CDInvalid:
        break;
    }
    if (!d->otherToken.isEmpty()) {
        return d->otherToken;
    }
    // A bare parameter list is not valid; RFC 2183 treats an unknown type as attachment.
    return QByteArrayLiteral("attachment");
}

// The "attachment" fallback of generateToken() does not count as a type here, so a header with
// neither type nor parameters still reads as empty.
bool ContentDisposition::isTokenEmpty() const
{
    return d->disposition == CDInvalid && d->otherToken.isEmpty();
}
}
}
