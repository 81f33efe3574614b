// The mailbox and address list headers (From, Sender, To, Cc and the others of their kind):
// read through the address tokenizer, written with display names encoded where they need it.
#include "headers.h"

#include "headerparsing.h"
#include "headerparsing_p.h"

#include "zuvocodecs/zuvocodecs.h"

#include <cstring>

namespace ZuvoMime
{
namespace Headers
{
namespace
{
QByteArray encodePhrase(const QString &name, const QByteArray &charset, qsizetype column)
{
    if (HeaderParsing::isPrintableAscii(name)) {
        Types::Mailbox m;
        m.setName(name);
        return m.as7BitString(charset);
    }
    return ZuvoCodecs::encodeRFC2047String(name, charset, true, column);
}
}

namespace Generics
{
// ---- MailboxList

namespace
{
// The header form of a list of mailboxes and groups. The list follows "Name: " on the first line
// of the field: the first encoded word of its first entry is shortened by that, so that it fits
// the first line as the words after a fold fit theirs.
QByteArray generateAddressList(
    const QList<Types::Address> &addresses, const QByteArray &cs, const char *fieldName)
{
    QByteArray out;
    for (const Types::Address &a : addresses) {
        // Only the first entry shares its line with the field name.
        const qsizetype column = out.isEmpty() ? qsizetype(std::strlen(fieldName)) + 2 : 0;
        if (!out.isEmpty()) {
            out += ", ";
        }
        if (a.isGroup()) {
            out += encodePhrase(a.displayName(), cs, column) + ":";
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
                out += boxes.at(i).as7BitString(cs, i == 0 ? column : 0);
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
    return generateAddressList(d->entries, rfc2047Charset(), type());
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
    // A list longer than the parser reads: the text after the last address read, kept as it
    // came so that an edit loses none of it, and how many addresses stand before it (those
    // added later stand after it).
    QByteArray unread;
    qsizetype beforeUnread = 0;

    void read(const QByteArray &value)
    {
        addresses.clear();
        unread.clear();
        const char *c = value.constData();
        const char *const end = value.constData() + value.size();
        // A parse that succeeds and stops short was cut at the cap on the number of addresses.
        if (HeaderParsing::parseAddressList(c, end, addresses) && c < end) {
            unread = QByteArray(c, end - c).trimmed();
            while (unread.startsWith(',')) {
                unread = unread.mid(1).trimmed();
            }
        }
        beforeUnread = addresses.size();
    }
};

AddressList::AddressList()
    : d(std::make_unique<AddressListPrivate>())
{ }

AddressList::~AddressList() = default;

void AddressList::fromUnicodeString(const QString &s, const QByteArray &b)
{
    setModified();
    d->read(s.toUtf8());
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
    d->unread.clear();
}

void AddressList::clear()
{
    setModified();
    d->addresses.clear();
    d->unread.clear();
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
    d->read(value);
}

QByteArray AddressList::generate() const
{
    if (d->unread.isEmpty()) {
        return generateAddressList(d->addresses, rfc2047Charset(), type());
    }
    QByteArray out
        = generateAddressList(d->addresses.mid(0, d->beforeUnread), rfc2047Charset(), type());
    out += ", " + d->unread;
    const QList<Types::Address> added = d->addresses.mid(d->beforeUnread);
    if (!added.isEmpty()) {
        // Not the first entry of the field: no field name shares its line.
        out += ", " + generateAddressList(added, rfc2047Charset(), "");
    }
    return out;
}
}
}
}
