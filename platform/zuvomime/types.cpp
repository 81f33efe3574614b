#include "types.h"

#include "headerparsing.h"
#include "headerparsing_p.h"

#include "zuvocodecs/zuvocodecs.h"

#include <QUrl>

namespace ZuvoMime
{
namespace Types
{
namespace
{
bool isAscii(const QString &s)
{
    for (QChar c : s) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

// A display name is one line: a line break in it would start a header field of its own.
QString oneLine(const QString &s)
{
    QString out = s;
    for (QChar &c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            c = QLatin1Char(' ');
        }
    }
    return out.trimmed();
}

QString domainToAce(const QString &domain)
{
    if (isAscii(domain) || domain.startsWith(QLatin1Char('['))) {
        return domain;
    }
    const QByteArray ace = QUrl::toAce(domain);
    return ace.isEmpty() ? domain : QString::fromLatin1(ace);
}

QString domainFromAce(const QString &domain)
{
    if (!domain.contains(QLatin1String("xn--"), Qt::CaseInsensitive)) {
        return domain;
    }
    const QString uni = QUrl::fromAce(domain.toLatin1());
    return uni.isEmpty() ? domain : uni;
}

QString localPartText(const QString &local)
{
    return QString::fromUtf8(HeaderParsing::quoteIfNecessary(local.toUtf8(), false));
}

// The display name in the form of a phrase: quoted when it holds specials.
QString quotedName(const QString &name, bool always)
{
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    bool needs = always;
    for (QChar c : name) {
        if (specials.contains(c)) {
            needs = true;
            break;
        }
    }
    if (!needs) {
        return name;
    }
    // A name that starts and ends with a quote is still data: its quotes are escaped like any
    // other, or the text between them would read back as a phrase and an address of its own.
    QString out;
    out.reserve(name.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : name) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
        }
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}
}

QString AddrSpec::asString() const
{
    if (domain.isEmpty()) {
        return localPart.isEmpty() ? QString() : localPartText(localPart);
    }
    return localPartText(localPart) + QLatin1Char('@') + domain;
}

QString AddrSpec::asPrettyString() const
{
    if (domain.isEmpty()) {
        return localPart.isEmpty() ? QString() : localPartText(localPart);
    }
    return localPartText(localPart) + QLatin1Char('@') + domainFromAce(domain);
}

bool AddrSpec::isEmpty() const
{
    return localPart.isEmpty() && domain.isEmpty();
}

class MailboxPrivate : public QSharedData
{
public:
    QString name;
    AddrSpec addrSpec;
};

Mailbox::Mailbox()
    : d(new MailboxPrivate)
{ }
Mailbox::Mailbox(const Mailbox &other) = default;
Mailbox &Mailbox::operator=(const Mailbox &other) = default;
Mailbox::~Mailbox() = default;

QString Mailbox::name() const
{
    return d->name;
}

void Mailbox::setName(const QString &name)
{
    d->name = oneLine(name);
}

void Mailbox::setName(const QByteArray &encodedName)
{
    d->name = oneLine(ZuvoCodecs::decodeRFC2047String(QByteArrayView(encodedName)));
}

bool Mailbox::hasName() const
{
    return !d->name.isEmpty();
}

QByteArray Mailbox::address() const
{
    return d->addrSpec.asString().toUtf8();
}

AddrSpec Mailbox::addrSpec() const
{
    return d->addrSpec;
}

void Mailbox::setAddress(const AddrSpec &addr)
{
    d->addrSpec = addr;
}

void Mailbox::setAddress(const QByteArray &addr)
{
    d->addrSpec = HeaderParsing::parseAddrSpec(addr.trimmed());
}

bool Mailbox::hasAddress() const
{
    return !d->addrSpec.isEmpty();
}

QString Mailbox::prettyAddress(Quoting quoting) const
{
    const QString addr = d->addrSpec.asPrettyString();
    if (d->name.isEmpty()) {
        return addr;
    }
    const QString name
        = quoting == QuoteNever ? d->name : quotedName(d->name, quoting == QuoteAlways);
    if (addr.isEmpty()) {
        return name;
    }
    return name + QLatin1String(" <") + addr + QLatin1Char('>');
}

void Mailbox::fromUnicodeString(const QString &text)
{
    from7BitString(text.toUtf8());
}

void Mailbox::from7BitString(const QByteArray &text)
{
    // One mailbox: a display name typed without quotes may hold commas ("Smith, John <j@x>").
    const QByteArray trimmed = text.trimmed();
    if (trimmed.endsWith('>')) {
        qsizetype open = -1;
        bool inQuote = false;
        for (qsizetype i = 0; i < trimmed.size(); ++i) {
            if (trimmed[i] == '\\') {
                ++i;
            } else if (trimmed[i] == '"') {
                inQuote = !inQuote;
            } else if (trimmed[i] == '<' && !inQuote) {
                open = i;
            }
        }
        if (open >= 0 && trimmed.indexOf('>', open) == trimmed.size() - 1) {
            QByteArray addr = trimmed.mid(open + 1, trimmed.size() - open - 2).trimmed();
            if (addr.startsWith('@')) {
                const qsizetype colon = addr.indexOf(':');
                addr = colon >= 0 ? addr.mid(colon + 1) : QByteArray();
            }
            d->addrSpec = HeaderParsing::parseAddrSpec(addr);
            d->name = oneLine(HeaderParsing::decodePhrase(trimmed.left(open)));
            return;
        }
    }
    const char *s = text.constData();
    Mailbox parsed;
    if (HeaderParsing::parseMailbox(s, text.constData() + text.size(), parsed)) {
        *this = parsed;
    } else {
        d->name.clear();
        d->addrSpec = HeaderParsing::parseAddrSpec(text.trimmed());
    }
}

namespace
{
// Whether a phrase that starts at that column keeps every line within 78 when folded: a quoted
// string is not broken, a plain one only between its words; what follows a blank may go to a
// line of its own (a blank, then the word). At column 0 the phrase follows a blank itself.
bool foldsWithin78(const QByteArray &phrase, qsizetype column)
{
    constexpr qsizetype lineLimit = 78;
    constexpr qsizetype minRoom = 16;
    const qsizetype firstRoom
        = column > 0 && lineLimit - column >= minRoom ? lineLimit - column : lineLimit - 1;
    if (phrase.startsWith('"')) {
        return phrase.size() <= firstRoom;
    }
    qsizetype start = 0;
    while (start <= phrase.size()) {
        qsizetype end = phrase.indexOf(' ', start);
        if (end < 0) {
            end = phrase.size();
        }
        if (end - start > (start == 0 ? firstRoom : lineLimit - 1)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}
}

QByteArray Mailbox::as7BitString(const QByteArray &encCharset, qsizetype column) const
{
    QByteArray addr;
    if (!d->addrSpec.isEmpty()) {
        AddrSpec ace = d->addrSpec;
        ace.domain = domainToAce(ace.domain);
        addr = ace.asString().toUtf8();
    }
    if (d->name.isEmpty()) {
        return addr;
    }
    QByteArray phrase;
    // A name that holds "=?" would read back as an encoded word (also inside quotes, which
    // broken mailers use and the parser accepts), and control characters as blanks: such a
    // name goes out encoded itself.
    if (HeaderParsing::isPrintableAscii(d->name) && !d->name.contains(QLatin1String("=?"))) {
        phrase = quotedName(d->name, false).toLatin1();
    }
    if (phrase.isEmpty() || !foldsWithin78(phrase, column)) {
        // Too long to fold where it stands (a quoted name is never broken), the name goes into
        // encoded words too: they may be folded between.
        phrase
            = ZuvoCodecs::encodeRFC2047String(d->name, encCharset, true, column, !phrase.isEmpty());
    }
    if (addr.isEmpty()) {
        return phrase;
    }
    return phrase + " <" + addr + '>';
}

bool Mailbox::isEmpty() const
{
    return d->name.isEmpty() && d->addrSpec.isEmpty();
}

bool Mailbox::operator==(const Mailbox &other) const
{
    return d->name == other.d->name && d->addrSpec == other.d->addrSpec;
}

QList<Mailbox> Mailbox::listFromUnicodeString(const QString &text)
{
    return listFrom7BitString(text.toUtf8());
}

QList<Mailbox> Mailbox::listFrom7BitString(const QByteArray &text)
{
    QList<Address> addresses;
    const char *s = text.constData();
    HeaderParsing::parseAddressList(s, text.constData() + text.size(), addresses);
    QList<Mailbox> out;
    for (const Address &a : std::as_const(addresses)) {
        out += a.mailboxes();
    }
    return out;
}

QString Mailbox::listToUnicodeString(const QList<Mailbox> &mailboxes)
{
    QStringList parts;
    parts.reserve(mailboxes.size());
    for (const Mailbox &m : mailboxes) {
        parts.append(m.prettyAddress(QuoteWhenNecessary));
    }
    return parts.join(QLatin1String(", "));
}

class AddressPrivate : public QSharedData
{
public:
    QString displayName;
    QList<Mailbox> mailboxes;
    bool isGroup = false;
};

Address::Address()
    : d(new AddressPrivate)
{ }

Address::Address(const Mailbox &mailbox)
    : d(new AddressPrivate)
{
    d->mailboxes = { mailbox };
}

Address::Address(const QString &groupName, const QList<Mailbox> &mailboxes)
    : d(new AddressPrivate)
{
    d->displayName = groupName;
    d->mailboxes = mailboxes;
    d->isGroup = true;
}

Address::Address(const Address &other) = default;
Address &Address::operator=(const Address &other) = default;
Address::~Address() = default;

QString Address::displayName() const
{
    return d->displayName;
}

void Address::setDisplayName(const QString &name)
{
    d->displayName = name;
    d->isGroup = true;
}

QList<Mailbox> Address::mailboxes() const
{
    return d->mailboxes;
}

void Address::setMailboxes(const QList<Mailbox> &mailboxes)
{
    d->mailboxes = mailboxes;
}

void Address::addMailbox(const Mailbox &mailbox)
{
    d->mailboxes.append(mailbox);
}

bool Address::isGroup() const
{
    return d->isGroup;
}

bool Address::operator==(const Address &other) const
{
    return d->displayName == other.d->displayName && d->mailboxes == other.d->mailboxes
        && d->isGroup == other.d->isGroup;
}

QString Address::asUnicodeString() const
{
    if (!d->isGroup) {
        return d->mailboxes.isEmpty()
            ? QString()
            : d->mailboxes.first().prettyAddress(Mailbox::QuoteWhenNecessary);
    }
    if (d->mailboxes.isEmpty()) {
        return quotedName(d->displayName, false) + QLatin1String(":;");
    }
    return quotedName(d->displayName, false) + QLatin1String(": ")
        + Mailbox::listToUnicodeString(d->mailboxes) + QLatin1Char(';');
}
}
}
