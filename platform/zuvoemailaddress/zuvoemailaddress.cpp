/*
 * Takes address text apart and puts it back together in a uniform shape. List text is first cut
 * into entries by splitAddressList; splitOne then scans one entry and returns its name, addr-spec,
 * comment and result code, from which the split, extract and validity functions take what they
 * need. Normalising runs each entry through both, converts the domain, and rebuilds the text with
 * normalizedAddress. firstEmailAddress goes through the MIME header parser instead. Nothing is
 * remembered between calls, so they may come in any order.
 */
#include "zuvoemailaddress.h"

#include "zuvomime/headerparsing.h"
#include "zuvomime/types.h"

#include <QUrl>

namespace ZuvoEmailAddress
{
namespace
{
// Blanks are not in the set, so John Smith stays unquoted, while an unquoted Doe, Jane would be
// cut in two at its comma by splitAddressList.
const QString specials = QStringLiteral("()<>[]:;@\\,.\"");

// The parts can be partly filled on failure: NoAddressSpec still carries name and comment.
// addrSpec is assigned last, so it is non-empty only together with AddressOk.
struct Split
{
    QString displayName;
    QString addrSpec;
    QString comment;
    EmailParseResult result = AddressOk;
};

// One address, character by character, so that every kind of malformation gets its own code.
Split splitOne(const QString &input)
{
    Split s;
    const QString text = input.trimmed();
    if (text.isEmpty()) {
        s.result = AddressEmpty;
        return s;
    }
    // Moves forward only, so an entry can have at most one angle address.
    enum Where
    {
        TopLevel,
        InAngle,
        AfterAngle
    } where
        = TopLevel;
    QString outside; // everything outside <> with comments removed
    QString angle;
    QString comment;
    bool inQuote = false;
    int commentDepth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Comments are tested before quotes, and each state consumes its characters with continue.
        // A '"' inside a comment is therefore plain text, as is a '(' inside quotes, and the two
        // states never overlap.
        if (commentDepth > 0) {
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                comment += text.at(++i);
            } else if (c == QLatin1Char('(')) {
                ++commentDepth;
                comment += c;
            } else if (c == QLatin1Char(')')) {
                // The outermost parentheses are dropped and nested ones kept: (a (b) c) gives a
                // (b) c.
                if (--commentDepth > 0) {
                    comment += c;
                }
            } else {
                comment += c;
            }
            continue;
        }
        if (inQuote) {
            // Quotes and escapes stay in the buffer here, because it is not yet known whether the
            // text is a display name or an addr-spec; a quoted local part such as "a b"@x.org
            // needs them.
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                (where == InAngle ? angle : outside) += c;
                (where == InAngle ? angle : outside) += text.at(++i);
                continue;
            }
            if (c == QLatin1Char('"')) {
                inQuote = false;
            }
            (where == InAngle ? angle : outside) += c;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuote = true;
            (where == InAngle ? angle : outside) += c;
            continue;
        }
        if (c == QLatin1Char('(')) {
            if (!comment.isEmpty()) {
                comment += QLatin1Char(' ');
            }
            commentDepth = 1;
            continue;
        }
        if (c == QLatin1Char(')')) {
            s.result = UnbalancedParens;
            return s;
        }
        if (c == QLatin1Char('<')) {
            if (where != TopLevel) {
                s.result = UnclosedAngleAddr;
                return s;
            }
            where = InAngle;
            continue;
        }
        if (c == QLatin1Char('>')) {
            if (where != InAngle) {
                s.result = UnopenedAngleAddr;
                return s;
            }
            where = AfterAngle;
            continue;
        }
        if (c == QLatin1Char(',') && where != InAngle) {
            s.result = UnexpectedComma;
            return s;
        }
        if (where == InAngle) {
            angle += c;
        } else if (where == AfterAngle) {
            // Blanks after the '>' are dropped; a comment there never reaches this test, since it
            // is consumed further up.
            if (!c.isSpace()) {
                s.result = UnexpectedEnd; // text after the closing '>'
                return s;
            }
        } else {
            outside += c;
        }
    }
    if (commentDepth > 0) {
        s.result = UnbalancedParens;
        return s;
    }
    if (inQuote) {
        s.result = UnbalancedQuote;
        return s;
    }
    if (where == InAngle) {
        s.result = UnclosedAngleAddr;
        return s;
    }
    s.comment = comment.simplified();
    QString spec;
    if (where == AfterAngle) {
        spec = angle.trimmed();
        // The display name without its quotes and escapes.
        QString name;
        const QString raw = outside.trimmed();
        // Testing the backslash first lets an escaped quote survive while the bare ones go: "Jo
        // \"J\" Doe" becomes Jo "J" Doe.
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const QChar c = raw.at(i);
            if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
                name += raw.at(++i);
            } else if (c != QLatin1Char('"')) {
                name += c;
            }
        }
        s.displayName = name.simplified();
        if (spec.isEmpty()) {
            s.result = NoAddressSpec;
            return s;
        }
    } else {
        spec = outside.trimmed();
    }
    // The addr-spec: exactly one '@' outside quotes, both sides non-empty, no blanks.
    int ats = 0;
    qsizetype atPos = -1;
    bool q = false;
    for (qsizetype i = 0; i < spec.size(); ++i) {
        const QChar c = spec.at(i);
        // Skipping the escaped character keeps an inner \" from flipping q. In "a@b"@x.org the '@'
        // at index 2 is quoted and ignored, and only the one at index 5 counts.
        if (c == QLatin1Char('\\') && q) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('"')) {
            q = !q;
        } else if (!q && c == QLatin1Char('@')) {
            ++ats;
            atPos = i;
        } else if (!q && (c.isSpace() || c == QLatin1Char(';') || c == QLatin1Char(':'))) {
            // "John Smith" has no address at all; "a b@c" has a blank where none may be.
            s.result = spec.contains(QLatin1Char('@')) ? DisallowedChar : TooFewAts;
            return s;
        }
    }
    if (ats == 0) {
        s.result = TooFewAts;
        return s;
    }
    if (ats > 1) {
        s.result = TooManyAts;
        return s;
    }
    // atPos is reliable from here on, because exactly one unquoted '@' was counted.
    if (atPos == 0) {
        s.result = MissingLocalPart;
        return s;
    }
    if (atPos == spec.size() - 1) {
        s.result = MissingDomainPart;
        return s;
    }
    s.addrSpec = spec;
    return s;
}

QString aceDomain(const QString &addrSpec, bool toAce)
{
    // The last '@' starts the domain, since a quoted local part may hold others. Text without any
    // '@' comes back unchanged.
    const qsizetype at = addrSpec.lastIndexOf(QLatin1Char('@'));
    if (at < 0) {
        return addrSpec;
    }
    const QString domain = addrSpec.mid(at + 1);
    QString converted;
    if (toAce) {
        const QByteArray ace = QUrl::toAce(domain);
        // toAce gives an empty result when it cannot convert; keeping the original domain then
        // avoids returning an address that ends in '@'.
        converted = ace.isEmpty() ? domain : QString::fromLatin1(ace);
    } else {
        const QString uni = QUrl::fromAce(domain.toLatin1());
        converted = uni.isEmpty() ? domain : uni;
    }
    return addrSpec.left(at + 1) + converted;
}

QString normalizeList(const QString &text, bool toAce)
{
    QStringList out;
    for (const QString &entry : splitAddressList(text)) {
        QString name;
        QString spec;
        QString comment;
        if (splitAddress(entry, name, spec, comment) == AddressOk) {
            out.append(normalizedAddress(name, aceDomain(spec, toAce), comment));
        } else {
            out.append(entry);
        }
    }
    return out.join(QLatin1String(", "));
}
}

QStringList splitAddressList(const QString &text)
{
    QStringList out;
    QString current;
    bool inQuote = false;
    int commentDepth = 0;
    bool inAngle = false;
    auto finish = [&]() {
        const QString t = current.trimmed();
        if (!t.isEmpty()) {
            out.append(t);
        }
        current.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The backslash is kept with its character, as entries stay raw and splitOne does the
        // unescaping later.
        if (c == QLatin1Char('\\') && (inQuote || commentDepth > 0) && i + 1 < text.size()) {
            current += c;
            current += text.at(++i);
            continue;
        }
        if (inQuote) {
            if (c == QLatin1Char('"')) {
                inQuote = false;
            }
            current += c;
            continue;
        }
        if (commentDepth > 0) {
            if (c == QLatin1Char('(')) {
                ++commentDepth;
            } else if (c == QLatin1Char(')')) {
                --commentDepth;
            }
            current += c;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuote = true;
        } else if (c == QLatin1Char('(')) {
            commentDepth = 1;
        } else if (c == QLatin1Char('<')) {
            inAngle = true;
        } else if (c == QLatin1Char('>')) {
            inAngle = false;
        } else if (!inAngle && c == QLatin1Char(',')) {
            // The continue keeps the separator itself out of both entries.
            finish();
            continue;
        } else if (!inAngle && c == QLatin1Char(':') && !current.contains(QLatin1Char('@'))) {
            // A group name: its members are addresses of their own.
            current.clear();
            continue;
        } else if (!inAngle && c == QLatin1Char(';')) {
            finish();
            continue;
        }
        current += c;
    }
    // The last entry usually has no separator after it.
    finish();
    return out;
}

EmailParseResult splitAddress(
    const QString &address, QString &displayName, QString &addrSpec, QString &comment)
{
    // The output arguments are overwritten on failure too, so check the result before using them.
    const Split s = splitOne(address);
    displayName = s.displayName;
    addrSpec = s.addrSpec;
    comment = s.comment;
    return s.result;
}

EmailParseResult splitAddress(
    const QByteArray &address, QByteArray &displayName, QByteArray &addrSpec, QByteArray &comment)
{
    const Split s = splitOne(QString::fromUtf8(address));
    displayName = s.displayName.toUtf8();
    addrSpec = s.addrSpec.toUtf8();
    comment = s.comment.toUtf8();
    return s.result;
}

QString extractEmailAddress(const QString &address)
{
    // Only the first entry is tried: if it doesn't parse, the result is empty even when later
    // entries would.
    const QStringList entries = splitAddressList(address);
    if (entries.isEmpty()) {
        return QString();
    }
    const Split s = splitOne(entries.first());
    return s.result == AddressOk ? s.addrSpec : QString();
}

QByteArray extractEmailAddress(const QByteArray &address)
{
    return extractEmailAddress(QString::fromUtf8(address)).toUtf8();
}

QByteArray firstEmailAddress(const QByteArray &addresses)
{
    // The header tokenizer, so that encoded (7-bit) lists split as in the header objects.
    QList<ZuvoMime::Types::Address> list;
    const char *s = addresses.constData();
    ZuvoMime::HeaderParsing::parseAddressList(s, addresses.constData() + addresses.size(), list);
    // An address can be a group with several mailboxes, hence the nested loop; mailboxes without
    // an address are passed over until one has it.
    for (const ZuvoMime::Types::Address &a : std::as_const(list)) {
        for (const ZuvoMime::Types::Mailbox &m : a.mailboxes()) {
            if (m.hasAddress()) {
                return m.address();
            }
        }
    }
    return QByteArray();
}

QString firstEmailAddress(const QString &addresses)
{
    return QString::fromUtf8(firstEmailAddress(addresses.toUtf8()));
}

bool extractEmailAddressAndName(const QString &address, QString &mail, QString &name)
{
    mail.clear();
    name.clear();
    // Expects one address, not a list; on false both outputs are left empty.
    const Split s = splitOne(address);
    if (s.result != AddressOk) {
        return false;
    }
    mail = s.addrSpec;
    name = s.displayName.isEmpty() ? s.comment : s.displayName;
    return true;
}

QString normalizedAddress(
    const QString &displayName, const QString &addrSpec, const QString &comment)
{
    if (displayName.isEmpty() && comment.isEmpty()) {
        return addrSpec;
    }
    if (displayName.isEmpty()) {
        return addrSpec + QLatin1String(" (") + comment + QLatin1Char(')');
    }
    QString out
        = quoteNameIfNecessary(displayName) + QLatin1String(" <") + addrSpec + QLatin1Char('>');
    if (!comment.isEmpty()) {
        out += QLatin1String(" (") + comment + QLatin1Char(')');
    }
    return out;
}

QString normalizeAddressesAndEncodeIdn(const QString &text)
{
    return normalizeList(text, true);
}

QString normalizeAddressesAndDecodeIdn(const QString &text)
{
    return normalizeList(text, false);
}

QString toIdn(const QString &addrSpec)
{
    return aceDomain(addrSpec, true);
}

QString fromIdn(const QString &addrSpec)
{
    return aceDomain(addrSpec, false);
}

QString quoteNameIfNecessary(const QString &name)
{
    // Quotes around the whole name are part of it too: passed through, "\"a\" <x@y>, \"" would
    // make a second address.
    bool needs = false;
    for (QChar c : name) {
        if (specials.contains(c)) {
            needs = true;
            break;
        }
    }
    if (!needs) {
        return name;
    }
    QString out = QStringLiteral("\"");
    for (QChar c : name) {
        // Backslashes need escaping as well, or splitOne would drop them on reading. The name a"b
        // comes out as "a\"b".
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
        }
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

bool isValidSimpleAddress(const QString &addrSpec)
{
    const Split s = splitOne(addrSpec);
    return s.result == AddressOk && s.displayName.isEmpty() && s.comment.isEmpty()
        && s.addrSpec == addrSpec.trimmed();
}

QUrl encodeMailtoUrl(const QString &mailbox)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QString::fromLatin1(QUrl::toPercentEncoding(mailbox, "@")), QUrl::StrictMode);
    return url;
}

QString decodeMailtoUrl(const QUrl &mailtoUrl)
{
    // Fetching the path fully encoded means it is decoded exactly once, so an encoded %25 turns
    // back into a single percent sign.
    return QUrl::fromPercentEncoding(mailtoUrl.path(QUrl::FullyEncoded).toLatin1());
}
}
