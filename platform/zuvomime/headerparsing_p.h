// Private to ZuvoMime: not installed, not part of its API (tests may include it).
// Internal helpers of the header tokenizer shared by the header classes.
#pragma once

#include "zuvomime/types.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace ZuvoMime
{
namespace HeaderParsing
{
// Printable ASCII: text that may stand in a header as it is (control characters would be read
// as blanks or break the field).
inline bool isPrintableAscii(QStringView s)
{
    for (QChar c : s) {
        if (c.unicode() >= 0x7f || c.unicode() < 0x20) {
            return false;
        }
    }
    return true;
}

// Removes the line breaks of folding ("\n" or "\r\n" followed by a blank) and trims the value.
QByteArray unfold(QByteArrayView value);

// Skips blanks, line breaks and (nested) comments; returns false at an unclosed comment.
bool skipCFWS(const char *&s, const char *send, QByteArray *comment = nullptr);

// A phrase (display name) as bytes: quoted strings unquoted, comments removed, runs of
// whitespace turned into one blank, then encoded words decoded.
QString decodePhrase(QByteArrayView phrase);

// Reads an addr-spec text ("local@domain", quotes allowed in the local part).
Types::AddrSpec parseAddrSpec(QByteArrayView text);

// A token or quoted string made safe to write as a parameter value or local part.
QByteArray quoteIfNecessary(const QByteArray &text, bool forParameter);

// t without the whitespace and control bytes that no MIME type or token holds (callers set
// types and ids from anywhere).
QByteArray cleanToken(const QByteArray &t);

struct Parameter
{
    QByteArray name; // lower case, RFC 2231 section markers removed
    QString value;
    QByteArray charset; // from RFC 2231, when given
};

// Splits "token; a=b; c*=utf-8''x; d*0=..; d*1=.." into the token and decoded parameters (RFC 2231
// continuations joined, RFC 2047 words in quoted values decoded). Bounded in number.
void parseParameterList(QByteArrayView value, QByteArray &token, QList<Parameter> &params);
}
}
