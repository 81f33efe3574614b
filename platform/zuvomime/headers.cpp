// The header base class (raw lines kept, parsed when first asked, folded when written),
// unstructured text and message identifiers, Date, headers of any other name, the headers that
// are defined by their name alone, and the factory that makes a header for a field name. Address
// lists and the structured Content-* headers have files of their own (headers_address.cpp,
// headers_content.cpp).
#include "headers.h"

#include "headerparsing.h"
#include "headerparsing_p.h"
#include "util.h"

#include "zuvocodecs/zuvocodecs.h"

#include <QLocale>

#include <cstring>

namespace ZuvoMime
{
namespace Headers
{
namespace
{
// Folds "Name: value" at blanks so that lines stay within 78 columns where the value allows it.
// Structured values are not broken inside quoted strings.
QByteArray fold(const QByteArray &line, qsizetype nameLen, bool structured)
{
    // Lengths are counted in bytes without the line break. The loop remembers the latest usable
    // blank and cuts there once a later one turns out to lie too far right. With blanks at 70 and
    // 85 in a line of 150 bytes, reaching 85 cuts at 70; the remaining 80 bytes are still over the
    // limit, so the code after the loop cuts again at 85.
    constexpr qsizetype limit = 78;
    const qsizetype n = line.size();
    if (n <= limit) {
        return line;
    }
    QByteArray out;
    out.reserve(n + n / limit * 2 + 2);
    qsizetype lineStart = 0;
    qsizetype lastBreak = -1;
    bool inQuote = false;
    // Starting behind "Name: " keeps the blank after the colon from becoming a break, which would
    // leave the first line with no value on it.
    for (qsizetype i = nameLen + 2; i < n; ++i) {
        const char c = line[i];
        if (structured && c == '"' && line[i - 1] != '\\') {
            inQuote = !inQuote;
        }
        // Only the last blank of a run qualifies, so a continuation line starts with one blank
        // followed by text. A blank at the very end is refused because it would produce a line of
        // nothing but whitespace.
        const bool candidate = !inQuote && (c == ' ' || c == '\t') && i + 1 < n
            && line[i + 1] != ' ' && line[i + 1] != '\t';
        if (!candidate) {
            continue;
        }
        // When lastBreak is not beyond lineStart, the current line has no earlier blank to cut at,
        // so a long word stays whole and the line exceeds the limit.
        if (i - lineStart > limit && lastBreak > lineStart) {
            out.append(line.constData() + lineStart, lastBreak - lineStart);
            out += '\n';
            // The blank itself opens the next line. That marks it as a continuation, and removing
            // the line break again gives back the same value.
            lineStart = lastBreak;
        }
        lastBreak = i;
    }
    // The loop tests a line's length only at blanks, so the text behind the last one is measured
    // here. One cut is enough, as no usable blank follows lastBreak.
    if (n - lineStart > limit && lastBreak > lineStart) {
        out.append(line.constData() + lineStart, lastBreak - lineStart);
        out += '\n';
        lineStart = lastBreak;
    }
    out.append(line.constData() + lineStart, n - lineStart);
    return out;
}

// Each bracket is removed on its own, so "<a@b>", "a@b>" and "a@b" all give "a@b". "<>" gives an
// empty result, which the callers drop.
QByteArray stripAngles(const QByteArray &id)
{
    QByteArray v = HeaderParsing::cleanToken(id);
    if (v.startsWith('<')) {
        v.remove(0, 1);
    }
    if (v.endsWith('>')) {
        v.chop(1);
    }
    return v.trimmed();
}
}

// A header has up to two sources for its value: the bytes in rawLines and the members of the
// derived class. useRawValue tells which one is written, and parsed tells whether the members
// already reflect the bytes. Change these flags together, as from7BitString(), setRaw(),
// setModified() and markAssembled() do.
class BasePrivate
{
public:
    // What few headers have; kept out of line so that the many that don't stay small.
    struct Extra
    {
        QByteArray charset;
        QByteArray spelling;
    };

    // Allocates on first use, so code that only reads should test more instead of calling this.
    Extra &extra()
    {
        if (!more) {
            more = std::make_unique<Extra>();
        }
        return *more;
    }

    // The lines of a parsed field, or (rawValueCached) a value set with from7BitString(),
    // unfolded. A parsed field's value is read from its lines when asked, so that a parsed head
    // holds its bytes once.
    QByteArray rawLines;
    // Offsets into rawLines that enclose the value without the field name; the end is exclusive.
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
    std::unique_ptr<Extra> more;
    bool rawValueCached = false;
    // Stays true after a change, when the lines are out of date; they may be written out only
    // while modified is false.
    bool hasRawLines = false;
    bool useRawValue = false;
    bool modified = false;
    bool implied = false;
    // True for a new header, since there are no bytes waiting to be read.
    mutable bool parsed = true;
};

Base::Base()
    : d_base(std::make_unique<BasePrivate>())
{ }

Base::~Base() = default;

bool Base::is(const char *t) const
{
    return t && qstricmp(type(), t) == 0;
}

void Base::from7BitString(const char *s, size_t len)
{
    from7BitString(QByteArray(s, qsizetype(len)));
}

// Parsing is put off until a getter needs the members. Until a setter is called, the text is
// written as given here, not rebuilt by generate().
void Base::from7BitString(const QByteArray &s)
{
    d_base->implied = false;
    d_base->rawLines = HeaderParsing::unfold(s);
    d_base->valueStart = 0;
    d_base->valueEnd = d_base->rawLines.size();
    d_base->rawValueCached = true;
    d_base->useRawValue = true;
    d_base->modified = true;
    d_base->parsed = false;
}

QByteArray Base::as7BitString(bool withHeaderType) const
{
    QByteArray value;
    if (d_base->useRawValue) {
        value = rawValue();
    } else {
        ensureParsed();
        value = generate();
    }
    if (!withHeaderType) {
        return value;
    }
    return QByteArray(type()) + ": " + value;
}

QString Base::asUnicodeString() const
{
    return ZuvoCodecs::decodeRFC2047String(QByteArrayView(as7BitString(false)));
}

// Parsing comes first because it can set the charset, as Unstructured::parse() does.
QByteArray Base::rfc2047Charset() const
{
    ensureParsed();
    if (!d_base->more || d_base->more->charset.isEmpty()) {
        return QByteArrayLiteral("utf-8");
    }
    return d_base->more->charset;
}

void Base::setRFC2047Charset(const QByteArray &cs)
{
    // A pending parse has to run before the charset is stored, or it could later replace the
    // caller's choice with the one found in the old value.
    ensureParsed();
    // The default is stored as an empty charset, so setting "utf-8" on a header without an Extra
    // allocates nothing.
    if (cs.isEmpty() || cs == "utf-8") {
        if (d_base->more) {
            d_base->more->charset.clear();
        }
    } else {
        d_base->extra().charset = cs;
    }
    // An unchanged parsed header keeps its bytes; the charset matters only for what is written
    // from now on.
}

QByteArray Base::toHeaderBlock() const
{
    // An untouched field goes out byte for byte, with its original folding and spelling.
    if (d_base->hasRawLines && !d_base->modified) {
        return d_base->rawLines;
    }
    const QByteArray name(type());
    return fold(name + ": " + as7BitString(false), name.size(), isStructured()) + '\n';
}

// A header that never had raw lines counts as modified, because there are no original bytes to
// reuse.
bool Base::isModified() const
{
    return !d_base->hasRawLines || d_base->modified;
}

// Const getters call this, so even a read can change the object the first time.
void Base::ensureParsed() const
{
    if (d_base->parsed) {
        return;
    }
    // Set before parse() runs, because parse() may call functions that come back here, such as
    // setRFC2047Charset(); with the flag still false that would recurse without end.
    d_base->parsed = true;
    const_cast<Base *>(this)->parse(rawValue());
}

// Makes the members the only source of the value and gives up any raw value not yet parsed. A
// setter that replaces everything can call this straight away; one that builds on the old content
// must call ensureParsed() first.
void Base::setModified()
{
    d_base->implied = false;
    d_base->modified = true;
    d_base->useRawValue = false;
    d_base->parsed = true;
}

bool Base::hasRawValue() const
{
    return d_base->useRawValue;
}

QByteArray Base::rawValue() const
{
    if (d_base->rawValueCached) {
        return d_base->rawLines;
    }
    // Unfolded anew on each call, so keep the result when it is needed more than once.
    return HeaderParsing::unfold(
        QByteArrayView(d_base->rawLines)
            .sliced(d_base->valueStart, d_base->valueEnd - d_base->valueStart));
}

void Base::setRaw(const QByteArray &rawLines, qsizetype valueStart, qsizetype valueEnd)
{
    d_base->rawLines = rawLines;
    // The end is clamped against the already clamped start, so the length can't become negative.
    // For 20 bytes, a start of 25 and an end of 10 both become 20, which gives an empty value.
    d_base->valueStart = std::clamp<qsizetype>(valueStart, 0, rawLines.size());
    d_base->valueEnd = std::clamp<qsizetype>(valueEnd, d_base->valueStart, rawLines.size());
    d_base->rawValueCached = false;
    d_base->hasRawLines = true;
    d_base->useRawValue = true;
    d_base->modified = false;
    d_base->parsed = false;
}

// The pointer may lead into the stored spelling, so it must not be kept across setSpelling().
const char *Base::spelledType(const char *canonical) const
{
    return !d_base->more || d_base->more->spelling.isEmpty() ? canonical
                                                             : d_base->more->spelling.constData();
}

void Base::setSpelling(const QByteArray &name)
{
    if (name.isEmpty() && !d_base->more) {
        return;
    }
    d_base->extra().spelling = name;
}

// The mark lasts until the value is changed through setModified() or from7BitString(), which both
// clear it.
void Base::setImplied()
{
    d_base->implied = true;
}

bool Base::isImplied() const
{
    return d_base->implied;
}

bool Base::hasRawLines() const
{
    return d_base->hasRawLines;
}

// Turns the current output into the raw lines, so that later calls of toHeaderBlock() return the
// same bytes until the next change.
void Base::markAssembled()
{
    if (d_base->hasRawLines && !d_base->modified) {
        return;
    }
    const QByteArray lines = toHeaderBlock();
    const qsizetype colon = lines.indexOf(':');
    // Must run before rawLines is replaced: a value from from7BitString() may still be unparsed,
    // and rawValue() would otherwise hand the whole field, name included, to parse().
    ensureParsed();
    d_base->rawLines = lines;
    d_base->valueStart = colon + 1;
    d_base->valueEnd = lines.size();
    d_base->rawValueCached = false;
    d_base->hasRawLines = true;
    d_base->useRawValue = true;
    d_base->modified = false;
}

namespace Generics
{
// ---- Unstructured

class UnstructuredPrivate
{
public:
    QString text;
};

Unstructured::Unstructured()
    : d(std::make_unique<UnstructuredPrivate>())
{ }

Unstructured::~Unstructured() = default;

void Unstructured::fromUnicodeString(const QString &s, const QByteArray &b)
{
    // Has to come first. setRFC2047Charset() below calls ensureParsed(), which would otherwise
    // parse a pending raw value over the new text.
    setModified();
    d->text = s;
    setRFC2047Charset(b);
}

QString Unstructured::asUnicodeString() const
{
    ensureParsed();
    return d->text;
}

bool Unstructured::isEmpty() const
{
    // Answers from the bytes while they are the source, without decoding the text.
    if (hasRawValue()) {
        return rawValue().isEmpty();
    }
    return d->text.isEmpty();
}

void Unstructured::clear()
{
    setModified();
    d->text.clear();
}

void Unstructured::parse(const QByteArray &value)
{
    QByteArray used;
    d->text = ZuvoCodecs::decodeRFC2047String(QByteArrayView(value), &used);
    if (!used.isEmpty()) {
        setRFC2047Charset(used);
    }
}

QByteArray Unstructured::generate() const
{
    // The value follows "Name: " on the first line of the field.
    return ZuvoCodecs::encodeRFC2047String(
        d->text, rfc2047Charset(), false, qsizetype(std::strlen(type())) + 2);
}

// ---- Ident

class IdentPrivate
{
public:
    QList<QByteArray> ids;
};

Ident::Ident()
    : d(std::make_unique<IdentPrivate>())
{ }

Ident::~Ident() = default;

void Ident::fromUnicodeString(const QString &s, const QByteArray &b)
{
    Q_UNUSED(b)
    const QByteArray bytes = s.toLatin1();
    // Marks the header as parsed, so the ids read by the direct parse() call below are not
    // replaced by a later parse of old bytes. Output is then rebuilt from those ids, not copied
    // from the text.
    setModified();
    parse(bytes);
}

QString Ident::asUnicodeString() const
{
    return QString::fromLatin1(as7BitString(false));
}

bool Ident::isEmpty() const
{
    // A raw value with text but no readable id counts as not empty, even though identifiers()
    // returns an empty list.
    if (hasRawValue()) {
        return rawValue().isEmpty();
    }
    return d->ids.isEmpty();
}

QList<QByteArray> Ident::identifiers() const
{
    ensureParsed();
    return d->ids;
}

void Ident::appendIdentifier(const QByteArray &id)
{
    const QByteArray v = stripAngles(id);
    // The order matters: setModified() marks the header as parsed, so calling it first would lose
    // the ids of a value that had not been read yet.
    ensureParsed();
    setModified();
    if (!v.isEmpty()) {
        d->ids.append(v);
    }
}

void Ident::setIdentifiers(const QList<QByteArray> &ids)
{
    setModified();
    d->ids.clear();
    for (const QByteArray &id : ids) {
        const QByteArray v = stripAngles(id);
        if (!v.isEmpty()) {
            d->ids.append(v);
        }
    }
}

void Ident::clear()
{
    setModified();
    d->ids.clear();
}

void Ident::parse(const QByteArray &value)
{
    // Needed because fromUnicodeString() can call this while ids of an earlier value are still in
    // the list.
    d->ids.clear();
    const char *c = value.constData();
    HeaderParsing::parseMsgIdList(c, value.constData() + value.size(), d->ids);
}

QByteArray Ident::generate() const
{
    QByteArray out;
    for (const QByteArray &id : std::as_const(d->ids)) {
        // The single blank between ids also gives fold() a place to break a long list.
        if (!out.isEmpty()) {
            out += ' ';
        }
        out += '<' + id + '>';
    }
    return out;
}

SingleIdent::SingleIdent() = default;
SingleIdent::~SingleIdent() = default;

// Returns the first id if the field holds several, and an empty array if it holds none.
QByteArray SingleIdent::identifier() const
{
    const QList<QByteArray> ids = identifiers();
    return ids.isEmpty() ? QByteArray() : ids.first();
}

void SingleIdent::setIdentifier(const QByteArray &id)
{
    setIdentifiers({ id });
}
}

// ---- Generic

class GenericPrivate
{
public:
    QByteArray type;
};

Generic::Generic(const char *type)
    : d(std::make_unique<GenericPrivate>())
{
    setType(type);
}

Generic::Generic(const char *type, qsizetype len)
    : d(std::make_unique<GenericPrivate>())
{
    setType(type, len);
}

Generic::~Generic() = default;

const char *Generic::type() const
{
    return d->type.constData();
}

void Generic::setType(const char *type, qsizetype len)
{
    // A null type gives an empty name. A negative len means the text ends at its terminating null;
    // otherwise exactly len bytes are copied.
    if (!type) {
        d->type.clear();
    } else {
        d->type = len < 0 ? QByteArray(type) : QByteArray(type, len);
    }
}

// Supplies only construction and the name; all other behaviour comes from BaseClass. staticType()
// is the canonical name, while type() prefers the spelling set on the object.
#define ZUVOMIME_DEFINE_HEADER(ClassName, BaseClass, Name)                                         \
    ClassName::ClassName() = default;                                                              \
    ClassName::~ClassName() = default;                                                             \
    const char *ClassName::type() const                                                            \
    {                                                                                              \
        return spelledType(staticType());                                                          \
    }                                                                                              \
    const char *ClassName::staticType()                                                            \
    {                                                                                              \
        return Name;                                                                               \
    }

ZUVOMIME_DEFINE_HEADER(Subject, Generics::Unstructured, "Subject")
ZUVOMIME_DEFINE_HEADER(Organization, Generics::Unstructured, "Organization")
ZUVOMIME_DEFINE_HEADER(ContentDescription, Generics::Unstructured, "Content-Description")
ZUVOMIME_DEFINE_HEADER(UserAgent, Generics::Unstructured, "User-Agent")
ZUVOMIME_DEFINE_HEADER(MIMEVersion, Generics::Unstructured, "MIME-Version")
ZUVOMIME_DEFINE_HEADER(From, Generics::MailboxList, "From")
ZUVOMIME_DEFINE_HEADER(ResentFrom, Generics::MailboxList, "Resent-From")
ZUVOMIME_DEFINE_HEADER(Sender, Generics::SingleMailbox, "Sender")
ZUVOMIME_DEFINE_HEADER(ResentSender, Generics::SingleMailbox, "Resent-Sender")
ZUVOMIME_DEFINE_HEADER(To, Generics::AddressList, "To")
ZUVOMIME_DEFINE_HEADER(Cc, Generics::AddressList, "Cc")
ZUVOMIME_DEFINE_HEADER(Bcc, Generics::AddressList, "Bcc")
ZUVOMIME_DEFINE_HEADER(ReplyTo, Generics::AddressList, "Reply-To")
ZUVOMIME_DEFINE_HEADER(ResentTo, Generics::AddressList, "Resent-To")
ZUVOMIME_DEFINE_HEADER(ResentCc, Generics::AddressList, "Resent-Cc")
ZUVOMIME_DEFINE_HEADER(ResentBcc, Generics::AddressList, "Resent-Bcc")
ZUVOMIME_DEFINE_HEADER(MailFollowupTo, Generics::AddressList, "Mail-Followup-To")
ZUVOMIME_DEFINE_HEADER(MailReplyTo, Generics::AddressList, "Mail-Reply-To")
ZUVOMIME_DEFINE_HEADER(MailCopiesTo, Generics::AddressList, "Mail-Copies-To")
ZUVOMIME_DEFINE_HEADER(InReplyTo, Generics::Ident, "In-Reply-To")
ZUVOMIME_DEFINE_HEADER(References, Generics::Ident, "References")
ZUVOMIME_DEFINE_HEADER(ContentID, Generics::SingleIdent, "Content-ID")

#undef ZUVOMIME_DEFINE_HEADER

// ---- MessageID

MessageID::MessageID() = default;
MessageID::~MessageID() = default;

const char *MessageID::type() const
{
    return spelledType(staticType());
}

const char *MessageID::staticType()
{
    return "Message-ID";
}

void MessageID::generate(const QByteArray &fqdn)
{
    // A blank domain falls back to "localhost". The id is stored without angle brackets, which
    // Ident::generate() adds when writing.
    const QByteArray domain
        = fqdn.trimmed().isEmpty() ? QByteArrayLiteral("localhost") : fqdn.trimmed();
    setIdentifier(uniqueString() + '@' + domain);
}

// ---- Date

class DatePrivate
{
public:
    QDateTime dateTime;
};

Date::Date()
    : d(std::make_unique<DatePrivate>())
{ }

Date::~Date() = default;

const char *Date::type() const
{
    return spelledType(staticType());
}

const char *Date::staticType()
{
    return "Date";
}

void Date::fromUnicodeString(const QString &s, const QByteArray &b)
{
    Q_UNUSED(b)
    setModified();
    d->dateTime = HeaderParsing::parseDateTime(s.toLatin1());
}

QString Date::asUnicodeString() const
{
    return QString::fromLatin1(as7BitString(false));
}

bool Date::isEmpty() const
{
    // An unreadable date that came in as raw text is not empty, although dateTime() is invalid.
    // The same text given to fromUnicodeString() leaves an empty header.
    if (hasRawValue()) {
        return rawValue().isEmpty();
    }
    return !d->dateTime.isValid();
}

QDateTime Date::dateTime() const
{
    ensureParsed();
    return d->dateTime;
}

void Date::setDateTime(const QDateTime &dt)
{
    setModified();
    d->dateTime = dt;
}

void Date::parse(const QByteArray &value)
{
    d->dateTime = HeaderParsing::parseDateTime(value);
}

QByteArray Date::generate() const
{
    if (!d->dateTime.isValid()) {
        return QByteArray();
    }
    const int offset = d->dateTime.offsetFromUtc();
    // Pins the time to a fixed offset, so that the clock time printed and the zone appended below
    // agree.
    const QDateTime local = d->dateTime.toOffsetFromUtc(offset);
    // The sign is handled apart so that the divisions work on a positive number: -12600 seconds is
    // 210 minutes, written as "-0330". Odd seconds in an offset are dropped.
    const int absMinutes = std::abs(offset) / 60;
    const QByteArray zone = QByteArray(offset < 0 ? "-" : "+")
        + QByteArray::number(absMinutes / 60).rightJustified(2, '0')
        + QByteArray::number(absMinutes % 60).rightJustified(2, '0');
    // The C locale keeps day and month names in English whatever the user's locale.
    return QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1()
        + zone;
}

// ---- Factory

namespace
{
struct Factory
{
    const char *name;
    Base *(*make)();
};

// Gives every header class a creator with the same signature, so that plain function pointers fit
// in the table.
template <typename T> Base *makeHeader()
{
    return new T;
}

// A class left out of this table is never made by createHeader(), which returns a Generic for its
// name. Each name should equal the staticType() of its class, because an exact match stores no
// spelling.
const Factory factories[] = {
    { "Subject", &makeHeader<Subject> },
    { "Organization", &makeHeader<Organization> },
    { "Content-Description", &makeHeader<ContentDescription> },
    { "User-Agent", &makeHeader<UserAgent> },
    { "MIME-Version", &makeHeader<MIMEVersion> },
    { "From", &makeHeader<From> },
    { "Resent-From", &makeHeader<ResentFrom> },
    { "Sender", &makeHeader<Sender> },
    { "Resent-Sender", &makeHeader<ResentSender> },
    { "To", &makeHeader<To> },
    { "Cc", &makeHeader<Cc> },
    { "Bcc", &makeHeader<Bcc> },
    { "Reply-To", &makeHeader<ReplyTo> },
    { "Resent-To", &makeHeader<ResentTo> },
    { "Resent-Cc", &makeHeader<ResentCc> },
    { "Resent-Bcc", &makeHeader<ResentBcc> },
    { "Mail-Followup-To", &makeHeader<MailFollowupTo> },
    { "Mail-Reply-To", &makeHeader<MailReplyTo> },
    { "Mail-Copies-To", &makeHeader<MailCopiesTo> },
    { "In-Reply-To", &makeHeader<InReplyTo> },
    { "References", &makeHeader<References> },
    { "Content-ID", &makeHeader<ContentID> },
    { "Message-ID", &makeHeader<MessageID> },
    { "Date", &makeHeader<Date> },
    { "Content-Transfer-Encoding", &makeHeader<ContentTransferEncoding> },
    { "Content-Type", &makeHeader<ContentType> },
    { "Content-Disposition", &makeHeader<ContentDisposition> },
};
}

// Names match without regard to case. The header is allocated with new and belongs to the caller.
Base *createHeader(const QByteArray &type)
{
    for (const Factory &f : factories) {
        // The second test rejects a name that is only the beginning of an entry: "Content" agrees
        // with "Content-Type" for 7 letters, but the next character is '-' and not the end. An
        // empty type fails it for every entry and becomes a Generic.
        if (qstrnicmp(f.name, type.constData(), type.size()) == 0 && f.name[type.size()] == '\0') {
            Base *h = f.make();
            // Keeps the sender's form, so "SUBJECT" is written back as "SUBJECT" even after the
            // value changes.
            if (type != f.name) {
                h->setSpelling(type);
            }
            return h;
        }
    }
    return new Generic(type.constData(), type.size());
}
}
}
