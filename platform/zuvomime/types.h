// Address values of mail headers: an addr-spec, a mailbox (display name and address) and an
// address (a group of mailboxes, or one mailbox without a group name).
#pragma once

#include "zuvomime/zuvomime_export.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

namespace ZuvoMime
{
namespace Types
{
// The local part and domain of an address as they stand in the header (domain in ACE form
// when it came from the wire).
struct ZUVOMIME_EXPORT AddrSpec
{
    QString localPart;
    QString domain;
    // "local@domain"; the local part quoted when it needs it; just the local part when there is
    // no domain.
    QString asString() const;
    // The same with the domain shown in Unicode.
    QString asPrettyString() const;
    bool isEmpty() const;
    bool operator==(const AddrSpec &other) const = default;
};

class MailboxPrivate;

class ZUVOMIME_EXPORT Mailbox
{
public:
    enum Quoting
    {
        QuoteNever = 0, // "Name <addr>" with the name as it is
        QuoteWhenNecessary = 1, // the display name in quotes when it holds specials
        QuoteAlways = 2,
    };

    Mailbox();
    Mailbox(const Mailbox &other);
    Mailbox &operator=(const Mailbox &other);
    ~Mailbox();

    // Display name, decoded.
    QString name() const;
    void setName(const QString &name);
    void setName(const QByteArray &encodedName); // encoded words decoded
    bool hasName() const;

    // The addr-spec text ("local@domain").
    QByteArray address() const;
    AddrSpec addrSpec() const;
    void setAddress(const AddrSpec &addr);
    void setAddress(const QByteArray &addr);
    bool hasAddress() const;

    // "Name <addr>" or "addr"; international domains shown in Unicode.
    QString prettyAddress(Quoting quoting = QuoteNever) const;

    // Parses one mailbox from text ("Name <a@b>", "a@b", "a@b (Name)"); an international domain
    // is kept in Unicode for display and converted to ACE for the encoded form.
    void fromUnicodeString(const QString &text);
    void from7BitString(const QByteArray &text);
    // The header form: display name quoted or as encoded words in the charset, domain as ACE.
    // column is where the form starts on its line: the first encoded word is sized to fit it.
    QByteArray as7BitString(const QByteArray &encCharset = "utf-8", qsizetype column = 0) const;

    bool isEmpty() const;
    bool operator==(const Mailbox &other) const;
    bool operator!=(const Mailbox &other) const { return !(*this == other); }

    static QList<Mailbox> listFromUnicodeString(const QString &text);
    static QList<Mailbox> listFrom7BitString(const QByteArray &text);
    // Pretty forms joined by ", " (names quoted when necessary).
    static QString listToUnicodeString(const QList<Mailbox> &mailboxes);

private:
    QSharedDataPointer<MailboxPrivate> d;
};

class AddressPrivate;

// A group ("Friends: a@b, c@d;") or a single mailbox (no display name, one mailbox).
class ZUVOMIME_EXPORT Address
{
public:
    Address();
    explicit Address(const Mailbox &mailbox);
    Address(const QString &groupName, const QList<Mailbox> &mailboxes);
    Address(const Address &other);
    Address &operator=(const Address &other);
    ~Address();

    QString displayName() const;
    void setDisplayName(const QString &name);
    QList<Mailbox> mailboxes() const;
    void setMailboxes(const QList<Mailbox> &mailboxes);
    void addMailbox(const Mailbox &mailbox);
    bool isGroup() const;
    bool operator==(const Address &other) const;

    // "Group: a, b;" or the mailbox's pretty form.
    QString asUnicodeString() const;

private:
    QSharedDataPointer<AddressPrivate> d;
};

using AddressList = QList<Address>;
using MailboxList = QList<Mailbox>;
}
}

Q_DECLARE_METATYPE(ZuvoMime::Types::Mailbox)
Q_DECLARE_METATYPE(ZuvoMime::Types::Address)
