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
    for (qsizetype i = nameLen + 2; i < n; ++i) {
        const char c = line[i];
        if (structured && c == '"' && line[i - 1] != '\\') {
            inQuote = !inQuote;
        }
        const bool candidate = !inQuote && (c == ' ' || c == '\t') && i + 1 < n
            && line[i + 1] != ' ' && line[i + 1] != '\t';
        if (!candidate) {
            continue;
        }
        if (i - lineStart > limit && lastBreak > lineStart) {
            out.append(line.constData() + lineStart, lastBreak - lineStart);
            out += '\n';
            lineStart = lastBreak;
        }
        lastBreak = i;
    }
    if (n - lineStart > limit && lastBreak > lineStart) {
        out.append(line.constData() + lineStart, lastBreak - lineStart);
        out += '\n';
        lineStart = lastBreak;
    }
    out.append(line.constData() + lineStart, n - lineStart);
    return out;
}

QByteArray encodePhrase(const QString &name, const QByteArray &charset)
{
    if (HeaderParsing::isPrintableAscii(name)) {
        Types::Mailbox m;
        m.setName(name);
        return m.as7BitString(charset);
    }
    return ZuvoCodecs::encodeRFC2047String(name, charset, true);
}

QByteArray encodeParameter(const QByteArray &name, const QString &value, const QByteArray &charset)
{
    constexpr qsizetype chunk = 60;
    // A value holding "=?" would read back as an encoded word: it goes out in the RFC 2231 form.
    if (HeaderParsing::isPrintableAscii(value) && !value.contains(QLatin1String("=?"))) {
        const QByteArray v = HeaderParsing::quoteIfNecessary(value.toLatin1(), true);
        if (name.size() + v.size() + 1 <= 76) {
            return name + '=' + v;
        }
        // Long names go out as RFC 2231 continuations.
        const QByteArray raw = value.toLatin1();
        QByteArray out;
        int section = 0;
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
    if (name.size() + enc.size() + 2 <= 76) {
        return name + "*=" + enc;
    }
    QByteArray out;
    int section = 0;
    qsizetype i = 0;
    while (i < enc.size()) {
        qsizetype len = std::min(chunk, enc.size() - i);
        // Never split a "%XX" escape.
        if (i + len < enc.size()) {
            if (enc[i + len - 1] == '%') {
                len -= 1;
            } else if (len >= 2 && enc[i + len - 2] == '%') {
                len -= 2;
            }
        }
        if (section > 0) {
            out += "; ";
        }
        out += name + '*' + QByteArray::number(section) + "*=" + enc.mid(i, len);
        i += len;
        ++section;
    }
    return out;
}

// MIME types and tokens hold no whitespace or control bytes.
QByteArray cleanToken(const QByteArray &t)
{
    QByteArray out;
    out.reserve(t.size());
    for (char c : t) {
        if (static_cast<unsigned char>(c) > 32 && c != 127) {
            out += c;
        }
    }
    return out;
}

QByteArray stripAngles(const QByteArray &id)
{
    QByteArray v = cleanToken(id);
    if (v.startsWith('<')) {
        v.remove(0, 1);
    }
    if (v.endsWith('>')) {
        v.chop(1);
    }
    return v.trimmed();
}
}

class BasePrivate
{
public:
    // What few headers have; kept out of line so that the many that don't stay small.
    struct Extra
    {
        QByteArray charset;
        QByteArray spelling;
    };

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
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
    std::unique_ptr<Extra> more;
    bool rawValueCached = false;
    bool hasRawLines = false;
    bool useRawValue = false;
    bool modified = false;
    bool implied = false;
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
    ensureParsed();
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
    if (d_base->hasRawLines && !d_base->modified) {
        return d_base->rawLines;
    }
    const QByteArray name(type());
    return fold(name + ": " + as7BitString(false), name.size(), isStructured()) + '\n';
}

bool Base::isModified() const
{
    return !d_base->hasRawLines || d_base->modified;
}

void Base::ensureParsed() const
{
    if (d_base->parsed) {
        return;
    }
    d_base->parsed = true;
    const_cast<Base *>(this)->parse(rawValue());
}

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
    return HeaderParsing::unfold(
        QByteArrayView(d_base->rawLines)
            .sliced(d_base->valueStart, d_base->valueEnd - d_base->valueStart));
}

void Base::setRaw(const QByteArray &rawLines, qsizetype valueStart, qsizetype valueEnd)
{
    d_base->rawLines = rawLines;
    d_base->valueStart = std::clamp<qsizetype>(valueStart, 0, rawLines.size());
    d_base->valueEnd = std::clamp<qsizetype>(valueEnd, d_base->valueStart, rawLines.size());
    d_base->rawValueCached = false;
    d_base->hasRawLines = true;
    d_base->useRawValue = true;
    d_base->modified = false;
    d_base->parsed = false;
}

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

void Base::markAssembled()
{
    if (d_base->hasRawLines && !d_base->modified) {
        return;
    }
    const QByteArray lines = toHeaderBlock();
    const qsizetype colon = lines.indexOf(':');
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

// ---- MailboxList

namespace
{
// The header form of a list of mailboxes and groups.
QByteArray generateAddressList(const QList<Types::Address> &addresses, const QByteArray &cs)
{
    QByteArray out;
    for (const Types::Address &a : addresses) {
        if (!out.isEmpty()) {
            out += ", ";
        }
        if (a.isGroup()) {
            out += encodePhrase(a.displayName(), cs) + ":";
            bool first = true;
            for (const Types::Mailbox &m : a.mailboxes()) {
                out += first ? " " : ", ";
                out += m.as7BitString(cs);
                first = false;
            }
            out += ';';
        } else {
            const QList<Types::Mailbox> boxes = a.mailboxes();
            for (qsizetype i = 0; i < boxes.size(); ++i) {
                if (i > 0) {
                    out += ", ";
                }
                out += boxes.at(i).as7BitString(cs);
            }
        }
    }
    return out;
}
}

class MailboxListPrivate
{
public:
    // Mailboxes, and the groups a From may be (RFC 6854: "undisclosed-recipients:;"), in order:
    // a group keeps its text for display, its members count as mailboxes.
    QList<Types::Address> entries;

    QList<Types::Mailbox> mailboxes() const
    {
        QList<Types::Mailbox> out;
        for (const Types::Address &a : entries) {
            out += a.mailboxes();
        }
        return out;
    }
    void setMailboxes(const QList<Types::Mailbox> &boxes)
    {
        entries.clear();
        for (const Types::Mailbox &m : boxes) {
            entries.append(Types::Address(m));
        }
    }
};

MailboxList::MailboxList()
    : d(std::make_unique<MailboxListPrivate>())
{ }

MailboxList::~MailboxList() = default;

void MailboxList::fromUnicodeString(const QString &s, const QByteArray &b)
{
    setModified();
    d->setMailboxes(Types::Mailbox::listFromUnicodeString(s));
    setRFC2047Charset(b);
}

QString MailboxList::asUnicodeString() const
{
    return prettyAddresses().join(QLatin1String(", "));
}

bool MailboxList::isEmpty() const
{
    if (hasRawValue()) {
        return rawValue().isEmpty();
    }
    return d->entries.isEmpty();
}

void MailboxList::addAddress(const Types::Mailbox &mbox)
{
    ensureParsed();
    setModified();
    d->entries.append(Types::Address(mbox));
}

void MailboxList::addAddress(const QByteArray &address, const QString &displayName)
{
    Types::Mailbox m;
    m.setAddress(address);
    m.setName(displayName);
    addAddress(m);
}

void MailboxList::setMailboxes(const QList<Types::Mailbox> &mailboxes)
{
    setModified();
    d->setMailboxes(mailboxes);
}

void MailboxList::clear()
{
    setModified();
    d->entries.clear();
}

QList<QByteArray> MailboxList::addresses() const
{
    ensureParsed();
    QList<QByteArray> out;
    for (const Types::Mailbox &m : d->mailboxes()) {
        out.append(m.address());
    }
    return out;
}

QStringList MailboxList::displayNames() const
{
    ensureParsed();
    QStringList out;
    for (const Types::Address &a : std::as_const(d->entries)) {
        const QList<Types::Mailbox> boxes = a.mailboxes();
        if (a.isGroup() && boxes.isEmpty()) {
            out.append(a.displayName());
        }
        for (const Types::Mailbox &m : boxes) {
            out.append(m.hasName() ? m.name() : m.addrSpec().asPrettyString());
        }
    }
    return out;
}

QString MailboxList::displayString() const
{
    return displayNames().join(QLatin1String(", "));
}

QList<Types::Mailbox> MailboxList::mailboxes() const
{
    ensureParsed();
    return d->mailboxes();
}

QStringList MailboxList::prettyAddresses() const
{
    ensureParsed();
    QStringList out;
    for (const Types::Address &a : std::as_const(d->entries)) {
        if (a.isGroup()) {
            out.append(a.asUnicodeString());
            continue;
        }
        for (const Types::Mailbox &m : a.mailboxes()) {
            out.append(m.prettyAddress(Types::Mailbox::QuoteWhenNecessary));
        }
    }
    return out;
}

void MailboxList::parse(const QByteArray &value)
{
    d->entries.clear();
    const char *c = value.constData();
    HeaderParsing::parseAddressList(c, value.constData() + value.size(), d->entries);
}

QByteArray MailboxList::generate() const
{
    return generateAddressList(d->entries, rfc2047Charset());
}

SingleMailbox::SingleMailbox() = default;
SingleMailbox::~SingleMailbox() = default;

Types::Mailbox SingleMailbox::mailbox() const
{
    const QList<Types::Mailbox> list = mailboxes();
    return list.isEmpty() ? Types::Mailbox() : list.first();
}

void SingleMailbox::setMailbox(const Types::Mailbox &mbox)
{
    setMailboxes({ mbox });
}

// ---- AddressList

class AddressListPrivate
{
public:
    QList<Types::Address> addresses;
};

AddressList::AddressList()
    : d(std::make_unique<AddressListPrivate>())
{ }

AddressList::~AddressList() = default;

void AddressList::fromUnicodeString(const QString &s, const QByteArray &b)
{
    setModified();
    d->addresses.clear();
    const QByteArray bytes = s.toUtf8();
    const char *c = bytes.constData();
    HeaderParsing::parseAddressList(c, bytes.constData() + bytes.size(), d->addresses);
    setRFC2047Charset(b);
}

QString AddressList::asUnicodeString() const
{
    return prettyAddresses().join(QLatin1String(", "));
}

bool AddressList::isEmpty() const
{
    if (hasRawValue()) {
        return rawValue().isEmpty();
    }
    return d->addresses.isEmpty();
}

void AddressList::addAddress(const Types::Mailbox &mbox)
{
    ensureParsed();
    setModified();
    d->addresses.append(Types::Address(mbox));
}

void AddressList::addAddress(const QByteArray &address, const QString &displayName)
{
    Types::Mailbox m;
    m.setAddress(address);
    m.setName(displayName);
    addAddress(m);
}

void AddressList::setAddressList(const QList<Types::Address> &addresses)
{
    setModified();
    d->addresses = addresses;
}

void AddressList::clear()
{
    setModified();
    d->addresses.clear();
}

QList<QByteArray> AddressList::addresses() const
{
    QList<QByteArray> out;
    for (const Types::Mailbox &m : mailboxes()) {
        out.append(m.address());
    }
    return out;
}

QStringList AddressList::displayNames() const
{
    QStringList out;
    for (const Types::Mailbox &m : mailboxes()) {
        out.append(m.hasName() ? m.name() : m.addrSpec().asPrettyString());
    }
    return out;
}

QString AddressList::displayString() const
{
    return displayNames().join(QLatin1String(", "));
}

QList<Types::Mailbox> AddressList::mailboxes() const
{
    ensureParsed();
    QList<Types::Mailbox> out;
    for (const Types::Address &a : std::as_const(d->addresses)) {
        out += a.mailboxes();
    }
    return out;
}

QStringList AddressList::prettyAddresses() const
{
    QStringList out;
    for (const Types::Mailbox &m : mailboxes()) {
        out.append(m.prettyAddress(Types::Mailbox::QuoteWhenNecessary));
    }
    return out;
}

QList<Types::Address> AddressList::addressList() const
{
    ensureParsed();
    return d->addresses;
}

void AddressList::parse(const QByteArray &value)
{
    d->addresses.clear();
    const char *c = value.constData();
    HeaderParsing::parseAddressList(c, value.constData() + value.size(), d->addresses);
}

QByteArray AddressList::generate() const
{
    return generateAddressList(d->addresses, rfc2047Charset());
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
    setModified();
    parse(bytes);
}

QString Ident::asUnicodeString() const
{
    return QString::fromLatin1(as7BitString(false));
}

bool Ident::isEmpty() const
{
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
    d->ids.clear();
    const char *c = value.constData();
    HeaderParsing::parseMsgIdList(c, value.constData() + value.size(), d->ids);
}

QByteArray Ident::generate() const
{
    QByteArray out;
    for (const QByteArray &id : std::as_const(d->ids)) {
        if (!out.isEmpty()) {
            out += ' ';
        }
        out += '<' + id + '>';
    }
    return out;
}

SingleIdent::SingleIdent() = default;
SingleIdent::~SingleIdent() = default;

QByteArray SingleIdent::identifier() const
{
    const QList<QByteArray> ids = identifiers();
    return ids.isEmpty() ? QByteArray() : ids.first();
}

void SingleIdent::setIdentifier(const QByteArray &id)
{
    setIdentifiers({ id });
}

// ---- Parametrized

class ParametrizedPrivate
{
public:
    QList<HeaderParsing::Parameter> params;

    qsizetype find(const QString &key) const
    {
        const QByteArray k = key.toLatin1().toLower();
        for (qsizetype i = 0; i < params.size(); ++i) {
            if (params.at(i).name == k) {
                return i;
            }
        }
        return -1;
    }
};

Parametrized::Parametrized()
    : d(std::make_unique<ParametrizedPrivate>())
{ }

Parametrized::~Parametrized() = default;

void Parametrized::fromUnicodeString(const QString &s, const QByteArray &b)
{
    setModified();
    parse(s.toUtf8());
    setRFC2047Charset(b);
}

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
        d->params[i].charset.clear();
    } else {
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
        out += encodeParameter(p.name, p.value, p.charset.isEmpty() ? cs : p.charset);
    }
    return out;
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
    if (!type) {
        d->type.clear();
    } else {
        d->type = len < 0 ? QByteArray(type) : QByteArray(type, len);
    }
}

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
    const QDateTime local = d->dateTime.toOffsetFromUtc(offset);
    const int absMinutes = std::abs(offset) / 60;
    const QByteArray zone = QByteArray(offset < 0 ? "-" : "+")
        + QByteArray::number(absMinutes / 60).rightJustified(2, '0')
        + QByteArray::number(absMinutes % 60).rightJustified(2, '0');
    return QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1()
        + zone;
}

// ---- ContentTransferEncoding

class ContentTransferEncodingPrivate
{
public:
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
    const qsizetype paren = token.indexOf('(');
    if (paren >= 0) {
        token.truncate(paren);
    }
    token = token.trimmed().toLower();
    if (token.size() >= 2 && token.startsWith('"') && token.endsWith('"')) {
        token = token.mid(1, token.size() - 2).trimmed();
    }
    d->token = token;
    d->known = true;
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
        d->encoding = CE7Bit;
        d->known = false;
    }
}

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

    void setMimeType(const QByteArray &mimeType)
    {
        const QByteArray clean = cleanToken(mimeType);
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
    if (d->subType.isEmpty()) {
        return d->mediaType;
    }
    return d->mediaType + '/' + d->subType;
}

QByteArray ContentType::mediaType() const
{
    ensureParsed();
    return d->mediaType.isEmpty() ? QByteArrayLiteral("text") : d->mediaType;
}

QByteArray ContentType::subType() const
{
    ensureParsed();
    return d->mediaType.isEmpty() ? QByteArrayLiteral("plain") : d->subType;
}

void ContentType::setMimeType(const QByteArray &mimeType)
{
    ensureParsed();
    setModified();
    d->setMimeType(mimeType);
}

bool ContentType::isMediatype(const char *mediatype) const
{
    return qstricmp(mediaType().constData(), mediatype) == 0;
}

bool ContentType::isSubtype(const char *subtype) const
{
    return qstricmp(subType().constData(), subtype) == 0;
}

bool ContentType::hasMimeType() const
{
    ensureParsed();
    return !d->mediaType.isEmpty();
}

bool ContentType::isMimeType(const char *mimeType) const
{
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
    const bool quoted = token.size() >= 2 && token.startsWith('"') && token.endsWith('"');
    d->setMimeType(quoted ? token.mid(1, token.size() - 2) : token);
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

bool ContentType::isTokenEmpty() const
{
    return d->mediaType.isEmpty();
}

// ---- ContentDisposition

class ContentDispositionPrivate
{
public:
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
    case CDInvalid:
        break;
    }
    if (!d->otherToken.isEmpty()) {
        return d->otherToken;
    }
    // A bare parameter list is not valid; RFC 2183 treats an unknown type as attachment.
    return QByteArrayLiteral("attachment");
}

bool ContentDisposition::isTokenEmpty() const
{
    return d->disposition == CDInvalid && d->otherToken.isEmpty();
}

// ---- Factory

namespace
{
struct Factory
{
    const char *name;
    Base *(*make)();
};

template <typename T> Base *makeHeader()
{
    return new T;
}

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

Base *createHeader(const QByteArray &type)
{
    for (const Factory &f : factories) {
        if (qstrnicmp(f.name, type.constData(), type.size()) == 0 && f.name[type.size()] == '\0') {
            Base *h = f.make();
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
