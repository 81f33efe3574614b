// E-mail addresses as plain text: splitting lists, extracting and normalising addresses, quoting
// display names, international domains and mailto URLs. Splitting follows RFC 5322 (quoted
// strings, comments, angle addresses, groups) the same way the MIME header parser does.
#pragma once

#include "zuvoemailaddress/zuvoemailaddress_export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace ZuvoEmailAddress
{
enum EmailParseResult
{
    AddressOk = 0,
    AddressEmpty = 1,
    UnexpectedEnd = 2,
    UnbalancedParens = 3,
    MissingDomainPart = 4,
    UnclosedAngleAddr = 5,
    UnopenedAngleAddr = 6,
    TooManyAts = 7,
    UnexpectedComma = 8,
    TooFewAts = 9,
    MissingLocalPart = 10,
    UnbalancedQuote = 11,
    NoAddressSpec = 12,
    DisallowedChar = 13,
    InvalidDisplayName = 14,
    TooFewDots = 15,
};

// Splits at the commas that separate addresses (not those inside quotes, comments or angle
// brackets); entries are trimmed and empty entries dropped. A group "name: a, b;" stays one
// entry per member address; "undisclosed-recipients:;" gives none.
ZUVOEMAILADDRESS_EXPORT QStringList splitAddressList(const QString &text);

// Splits one address into its display name (quotes and escapes removed), addr-spec and comment.
ZUVOEMAILADDRESS_EXPORT EmailParseResult splitAddress(
    const QString &address, QString &displayName, QString &addrSpec, QString &comment);
ZUVOEMAILADDRESS_EXPORT EmailParseResult splitAddress(
    const QByteArray &address, QByteArray &displayName, QByteArray &addrSpec, QByteArray &comment);

// The bare addr-spec of the first address of the text; empty when there is none.
ZUVOEMAILADDRESS_EXPORT QString extractEmailAddress(const QString &address);
ZUVOEMAILADDRESS_EXPORT QByteArray extractEmailAddress(const QByteArray &address);
// The first addr-spec of an encoded (7-bit) address list.
ZUVOEMAILADDRESS_EXPORT QByteArray firstEmailAddress(const QByteArray &addresses);
ZUVOEMAILADDRESS_EXPORT QString firstEmailAddress(const QString &addresses);
// Address and display name of one address; false when no address could be found.
ZUVOEMAILADDRESS_EXPORT bool extractEmailAddressAndName(
    const QString &address, QString &mail, QString &name);

// "Display Name <addr> (comment)", the name quoted when necessary; a bare addr-spec when there
// is neither name nor comment.
ZUVOEMAILADDRESS_EXPORT QString normalizedAddress(
    const QString &displayName, const QString &addrSpec, const QString &comment = QString());
// Every address of the list normalised, international domains in their ACE form, joined by ", ".
ZUVOEMAILADDRESS_EXPORT QString normalizeAddressesAndEncodeIdn(const QString &text);
// Every address of the list normalised, ACE domains shown in Unicode, joined by ", ".
ZUVOEMAILADDRESS_EXPORT QString normalizeAddressesAndDecodeIdn(const QString &text);
// The addr-spec with its domain in ACE form ("xn--…"), as it goes on the wire.
ZUVOEMAILADDRESS_EXPORT QString toIdn(const QString &addrSpec);
// The addr-spec with an ACE domain shown in Unicode.
ZUVOEMAILADDRESS_EXPORT QString fromIdn(const QString &addrSpec);

// A display name in double quotes when it holds one of ()<>[]:;@\,." — with '"' and '\' escaped.
// Quotes around the whole name are part of the name and escaped too, so that it reads back as
// it was.
ZUVOEMAILADDRESS_EXPORT QString quoteNameIfNecessary(const QString &name);

// A syntactically valid single addr-spec (local@domain, no display name).
ZUVOEMAILADDRESS_EXPORT bool isValidSimpleAddress(const QString &addrSpec);

// "mailto:" with the percent-encoded address text (a display name is kept).
ZUVOEMAILADDRESS_EXPORT QUrl encodeMailtoUrl(const QString &mailbox);
// The address text of a mailto URL's path, percent-decoded; the inverse of encodeMailtoUrl.
ZUVOEMAILADDRESS_EXPORT QString decodeMailtoUrl(const QUrl &mailtoUrl);
}
