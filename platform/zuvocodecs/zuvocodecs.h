// Transfer encodings and encoded words on plain byte strings and texts: base64, quoted-printable
// and the encoded words of mail headers. Every decoder here accepts hostile input: it never reads
// out of bounds, never fails, and keeps what it cannot decode.
#pragma once

#include "zuvocodecs/zuvocodecs_export.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ZuvoCodecs
{
// Base64 with lines of 76 characters, each ended by "\n" (the last one too) when lineBreaks is
// true; one unbroken line otherwise.
ZUVOCODECS_EXPORT QByteArray base64Encode(QByteArrayView data, bool lineBreaks = true);
// Ignores whitespace, line breaks, missing '=' padding and any byte outside the alphabet ("-" and
// "_" of the URL alphabet too); the first '=' ends the data, so that text after it (a list footer)
// is not read as data. A lone trailing sextet carries no whole byte and is dropped.
ZUVOCODECS_EXPORT QByteArray base64Decode(QByteArrayView data);

// Quoted-printable of RFC 2045 with soft line breaks at 76 columns and LF line ends. With
// isText the line breaks of the data stay hard line breaks (trailing blanks before them become
// "=20"/"=09", a CR before one "=0D", so that it decodes again); without it every byte is
// encoded literally, "\n" as "=0A".
ZUVOCODECS_EXPORT QByteArray quotedPrintableEncode(QByteArrayView data, bool isText = true);
// Soft line breaks ("=" at a line end, blanks between allowed) are removed; a "=" that does not
// start a valid escape is kept as it stands, and so are the bytes after it. Accepts CRLF or LF;
// every CR right before a line end goes with it, as in the LF form of a message.
ZUVOCODECS_EXPORT QByteArray quotedPrintableDecode(QByteArrayView data);

// The "Q" encoding of encoded words (RFC 2047 section 4.2): "_" for space, "=XX" for the rest.
ZUVOCODECS_EXPORT QByteArray qEncode(QByteArrayView data, bool forPhrase = false);
ZUVOCODECS_EXPORT QByteArray qDecode(QByteArrayView data);

// Replaces every well-formed "=?charset?B|Q?text?=" word by its text; words separated only by
// whitespace are joined without that whitespace. A word with an unknown charset or an undecodable
// text is left as it stands. Bytes outside encoded words are taken as UTF-8 when valid, else as
// Latin-1 (mail headers carry raw 8-bit text in practice).
ZUVOCODECS_EXPORT QString decodeRFC2047String(
    QByteArrayView text, QByteArray *usedCharset = nullptr);
ZUVOCODECS_EXPORT QString decodeRFC2047String(const QString &text);

// Turns text into an RFC 2047 form: plain ASCII words stay as they are, runs of words with
// non-ASCII characters (or that look like encoded words themselves, or that are too long for a
// folded line of 78 columns) become encoded words of at
// most 75 characters in the given charset (UTF-8 when the charset cannot represent the text),
// split between whole characters. addressHeader restricts the Q alphabet to what a phrase in an
// address may hold. column is where the text starts on its line ("Subject: " takes 9): the
// first encoded word is sized to end by column 78 so that the folded lines stay within 78.
// encodeAll puts all of the text into encoded words, also when it is plain ASCII.
ZUVOCODECS_EXPORT QByteArray encodeRFC2047String(const QString &text,
    const QByteArray &charset = "utf-8", bool addressHeader = false, qsizetype column = 0,
    bool encodeAll = false);

// Text for an RFC 2231 parameter value ("utf-8''%E2%82%AC" form without the "name*=").
ZUVOCODECS_EXPORT QByteArray encodeRFC2231String(
    const QString &text, const QByteArray &charset = "utf-8");
// Decodes "charset'language'percent-encoded" (the language may be empty); when no charset part is
// present the text is percent-decoded as UTF-8.
ZUVOCODECS_EXPORT QString decodeRFC2231String(
    QByteArrayView text, QByteArray *usedCharset = nullptr);

// Text of bytes in a named charset through Qt's converters. Unknown or empty names decode as
// UTF-8 when the bytes are valid UTF-8, else as Latin-1; "us-ascii" decodes as Latin-1 so that
// stray 8-bit bytes survive. ok (when given) is false when the charset was unknown.
ZUVOCODECS_EXPORT QString decodeText(
    QByteArrayView data, const QByteArray &charset, bool *ok = nullptr);
// Bytes of text in a named charset; ok is false when the charset is unknown or cannot represent
// the text (the result is then UTF-8).
ZUVOCODECS_EXPORT QByteArray encodeText(
    const QString &text, const QByteArray &charset, bool *ok = nullptr);
// Whether Qt can convert this charset (aliases included, case-insensitive).
ZUVOCODECS_EXPORT bool isKnownCharset(const QByteArray &charset);
}
