// String utilities of the mail core: subject prefixes, re-wrapping of quoted text, signatures,
// addresses rendered as HTML, mailto URLs, the client's private headers and safe file names.
#pragma once

#include "medulo/medulo_export.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace ZuvoMime
{
class Message;
namespace Types
{
class Mailbox;
class Address;
}
namespace Headers
{
namespace Generics
{
class MailboxList;
class AddressList;
}
}
}

namespace Medulo
{
namespace StringUtil
{
// How emailAddrAsAnchor shows each entry. Any value other than 0 acts as 1.
enum Display
{
    NameOnly = 0, // the display name, or the address when there is none
    FullAddress = 1, // name and address, quoted where necessary
};
enum Link
{
    MailtoLinks = 0, // every entry a mailto anchor, entries separated by ", "
    NoLinks = 1, // plain entries, no separator
};
enum AddressMode
{
    CollapsibleList = 0, // beyond the collapse number the list gets collapse markup
    CompleteList = 1, // no collapse markup
};

// --- Subjects, quoting and signatures ---

// Handles the leading run of prefixes (regular-expression fragments) of a subject: with
// replace, a recognised run becomes newPrefix and one blank; an unrecognised subject gets
// newPrefix and a blank in front.
MEDULO_EXPORT QString replacePrefixes(const QString &subject, const QStringList &prefixRegExps,
    bool replace, const QString &newPrefix);
// replacePrefixes() of the message's subject; a null string when it has no Subject header.
MEDULO_EXPORT QString cleanSubject(ZuvoMime::Message *msg, const QStringList &prefixRegExps,
    bool replace, const QString &newPrefix);
// The subject without any reply or forward prefix, trimmed.
MEDULO_EXPORT QString cleanSubject(ZuvoMime::Message *msg);
MEDULO_EXPORT QString replySubject(ZuvoMime::Message *msg);
MEDULO_EXPORT QString forwardSubject(ZuvoMime::Message *msg);
// The text after all leading reply and forward prefixes; recompiles only when the settings change.
MEDULO_EXPORT QString stripOffPrefixes(const QString &subject);

// Re-wraps text paragraph by paragraph to maxLineLength (at least 20), each quote level keeping
// its quote markers.
MEDULO_EXPORT QString smartQuote(const QString &msg, int maxLineLength);
// Expands "%%", "%_" and "%f" (the sender's initials) in a quote-prefix pattern.
MEDULO_EXPORT QString formatQuotePrefix(
    const QString &wildString, const QString &fromDisplayString);
// The text without its signature blocks, quoted ones included.
MEDULO_EXPORT QString stripSignature(const QString &msg);

// --- Addresses, headers and file names ---

// HTML for an address list; every text the sender controls is escaped.
MEDULO_EXPORT QString emailAddrAsAnchor(const QList<ZuvoMime::Types::Mailbox> &mailboxList,
    Display display, const QString &cssStyle = QString(), Link link = MailtoLinks,
    AddressMode expandable = CollapsibleList, const QString &fieldName = QString(),
    int collapseNumber = 4);
MEDULO_EXPORT QString emailAddrAsAnchor(const ZuvoMime::Headers::Generics::MailboxList *mailboxList,
    Display display, const QString &cssStyle = QString(), Link link = MailtoLinks,
    AddressMode expandable = CollapsibleList, const QString &fieldName = QString(),
    int collapseNumber = 4);
MEDULO_EXPORT QString emailAddrAsAnchor(const ZuvoMime::Headers::Generics::AddressList *addressList,
    Display display, const QString &cssStyle = QString(), Link link = MailtoLinks,
    AddressMode expandable = CollapsibleList, const QString &fieldName = QString(),
    int collapseNumber = 4);

// The addresses of a header value; on a syntax error those parsed up to it.
MEDULO_EXPORT QList<ZuvoMime::Types::Address> splitAddressField(const QByteArray &text);
// The (key, value) pairs of a mailto URL, "to" holding all recipients; empty for other schemes.
MEDULO_EXPORT QList<QPair<QString, QString>> parseMailtoUrl(const QUrl &url);
// '<', '>', '&' and '"' escaped, carriage returns dropped, newlines as "<br>" or dropped.
MEDULO_EXPORT QString quoteHtmlChars(const QString &str, bool removeLineBreaks = false);

// Removes the client's private headers ("X-Pelorin-…", "Status", …); with removeIdentityTag
// also those naming transport, identity, sent-mail folder and dictionary.
MEDULO_EXPORT void removePrivateHeaderFields(
    const std::shared_ptr<ZuvoMime::Message> &message, bool removeIdentityTag = true);
// The message as it is sent (private headers and Bcc removed); the message itself is not changed.
MEDULO_EXPORT QByteArray asSendableString(
    const std::shared_ptr<ZuvoMime::Message> &originalMessage);
MEDULO_EXPORT QByteArray headerAsSendableString(
    const std::shared_ptr<ZuvoMime::Message> &originalMessage);

MEDULO_EXPORT bool addressIsInAddressList(const QString &address, const QStringList &addresses);
// "Full Name <login@host>" when the login has a user record, else "login@host".
MEDULO_EXPORT QString guessEmailAddressFromLoginName(const QString &loginName);

// A file name safe to create in a folder: no path separator, no "..", no control character,
// none of ':' and '~'.
MEDULO_EXPORT QString cleanFileName(const QString &fileName);
// Marks the URL's text encoding: its whole query becomes "charset=<encoding>".
MEDULO_EXPORT void setEncodingFile(QUrl &url, const QString &encoding);
}
}
