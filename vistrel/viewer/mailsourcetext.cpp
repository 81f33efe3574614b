/*
 * Turns the bytes of a message into text by walking its MIME structure. decodeEntity splits off a
 * header, parseHeader reads the few fields that matter, and the body is then decoded in its
 * charset, as lines, as a nested message or by decodeMultipart, which calls decodeEntity again for
 * each part. The pieces are appended in their original order, separators and delimiters included,
 * so that the result shows the message as stored and not just its contents.
 */
#include "mailsourcetext.h"

#include "zuvocodecs/zuvocodecs.h"

#include <QByteArrayList>
#include <QStringDecoder>

namespace Vistrel::MailSourceText
{
namespace
{
// Deep enough for any real mail; deeper nesting is shown as it stands.
constexpr int MaxDepth = 50;

// Bytes C3 A9 are valid UTF-8 and give one é; a lone E9 is an error, and Latin-1 then reads it as
// é. Stateless makes a sequence cut off at the end count as an error too. hasError() means
// something only after the conversion to QString has run.
QString utf8OrLatin1(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    return QString::fromLatin1(bytes.data(), bytes.size());
}

// Line by line, so that one raw Latin-1 header does not turn its UTF-8 neighbours into mojibake.
QString decodeLines(QByteArrayView bytes)
{
    QString result;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        // end lies just past the line feed, so that line ends are kept; a last line without one
        // runs to the end of the bytes. "a\nb" gives the ranges 0 to 2 and 2 to 3.
        end = end < 0 ? bytes.size() : end + 1;
        result += utf8OrLatin1(bytes.sliced(start, end - start));
        start = end;
    }
    return result;
}

struct Header
{
    QByteArray mimeType;
    QByteArray charset;
    QByteArray boundary;
    QByteArray transferEncoding;
};

// name has to be given in lower case, because only the key found in the value is lowered. For
// charset, the value text/plain; Charset="utf-8" gives utf-8. The first match wins, and no match
// gives an empty array.
QByteArray parameter(const QByteArray &value, const QByteArray &name)
{
    const QByteArrayList pieces = value.split(';');
    // Piece 0 is the media type itself, not a parameter.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray piece = pieces.at(i).trimmed();
        const qsizetype eq = piece.indexOf('=');
        if (eq < 0 || piece.left(eq).trimmed().toLower() != name) {
            continue;
        }
        QByteArray v = piece.mid(eq + 1).trimmed();
        // The size test keeps a single quote character from counting as both the opening and the
        // closing one.
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) {
            v = v.mid(1, v.size() - 2);
        }
        return v;
    }
    return {};
}

Header parseHeader(QByteArrayView block)
{
    // Unfold first: parameters often sit on continuation lines.
    QByteArrayList fields;
    for (const QByteArray &line : block.toByteArray().split('\n')) {
        QByteArray l = line;
        if (l.endsWith('\r')) {
            l.chop(1);
        }
        // A line that begins with a blank continues the field before it. The test of fields comes
        // first because last() must not be called on an empty list.
        if (!l.isEmpty() && (l.at(0) == ' ' || l.at(0) == '\t') && !fields.isEmpty()) {
            fields.last() += ' ' + l.trimmed();
        } else if (!l.isEmpty()) {
            fields.append(l);
        }
    }
    Header header;
    for (const QByteArray &field : std::as_const(fields)) {
        const qsizetype colon = field.indexOf(':');
        if (colon <= 0) {
            continue;
        }
        const QByteArray name = field.left(colon).trimmed().toLower();
        const QByteArray value = field.mid(colon + 1).trimmed();
        // A repeated field overwrites what the earlier one set.
        if (name == "content-type") {
            const qsizetype semicolon = value.indexOf(';');
            header.mimeType = (semicolon < 0 ? value : value.left(semicolon)).trimmed().toLower();
            header.charset = parameter(value, "charset");
            header.boundary = parameter(value, "boundary");
        } else if (name == "content-transfer-encoding") {
            header.transferEncoding = value.toLower();
        }
    }
    return header;
}

// Declared ahead because decodeEntity and decodeMultipart call each other.
QString decodeEntity(QByteArrayView bytes, int depth);

QString decodeMultipart(QByteArrayView body, const QByteArray &boundary, int depth)
{
    const QByteArray delimiter = "--" + boundary;
    QString result;
    // Everything before segmentStart is already in result. With boundary b, the body
    // "pre\n--b\nX\n--b--\nend" is written as preamble 0 to 4, delimiter, part 8 to 10, closing
    // delimiter, and the rest from 16.
    qsizetype segmentStart = 0;
    bool inPart = false; // before the first delimiter: the preamble
    bool closed = false;
    qsizetype pos = 0;
    auto flush = [&](qsizetype end) {
        const QByteArrayView segment = body.sliced(segmentStart, end - segmentStart);
        result += inPart && !closed ? decodeEntity(segment, depth + 1) : decodeLines(segment);
    };
    while (pos < body.size()) {
        qsizetype end = body.indexOf('\n', pos);
        end = end < 0 ? body.size() : end + 1;
        const QByteArray line = body.sliced(pos, end - pos).toByteArray().trimmed();
        if (!closed && line.startsWith(delimiter)) {
            const QByteArray rest = line.mid(delimiter.size());
            // A longer boundary may begin with this one: for the delimiter --ab, the line --abc
            // leaves "c" and stays ordinary content.
            if (rest.isEmpty() || rest == "--") {
                // Has to run before inPart and closed change, since flush decides by them how to
                // read the segment that ends here.
                flush(pos);
                result += decodeLines(body.sliced(pos, end - pos));
                segmentStart = end;
                if (rest == "--") {
                    closed = true;
                } else {
                    inPart = true;
                }
            }
        }
        pos = end;
    }
    // Writes what is left: the text after the closing delimiter, the last part if that delimiter
    // never came, or the whole body if there was none.
    flush(body.size());
    return result;
}

QString decodeEntity(QByteArrayView bytes, int depth)
{
    // The header ends at the first empty line; leading blank lines mean no header at all.
    qsizetype bodyStart = -1;
    qsizetype headerEnd = 0;
    if (bytes.startsWith("\n") || bytes.startsWith("\r\n")) {
        headerEnd = 0;
        bodyStart = 0;
    } else {
        const qsizetype lf = bytes.indexOf("\n\n");
        const qsizetype crlf = bytes.indexOf("\r\n\r\n");
        // The earlier of the two kinds of blank line wins. In "A: b\r\n\r\nX" the match is at 4,
        // so the header ends at 6, after its own line end, and the body starts at 8.
        if (crlf >= 0 && (lf < 0 || crlf < lf)) {
            headerEnd = crlf + 2;
            bodyStart = crlf + 4;
        } else if (lf >= 0) {
            headerEnd = lf + 1;
            bodyStart = lf + 2;
        }
    }
    // With no blank line there is no body to tell apart, so all of it is read line by line.
    if (bodyStart < 0) {
        return decodeLines(bytes);
    }
    const QByteArrayView headerBlock = bytes.first(headerEnd);
    const QByteArrayView separator = bytes.sliced(headerEnd, bodyStart - headerEnd);
    const QByteArrayView body = bytes.sliced(bodyStart);
    const Header header = parseHeader(headerBlock);

    QString result
        = decodeLines(headerBlock) + QString::fromLatin1(separator.data(), separator.size());
    // Each part or nested message adds one to depth, so this bounds the recursion on crafted or
    // broken input.
    if (depth >= MaxDepth) {
        return result + decodeLines(body);
    }
    if (header.mimeType.startsWith("multipart/") && !header.boundary.isEmpty()) {
        return result + decodeMultipart(body, header.boundary, depth);
    }
    if (header.mimeType == "message/rfc822" || header.mimeType == "message/global") {
        return result + decodeEntity(body, depth + 1);
    }
    const bool plainTransfer = header.transferEncoding.isEmpty()
        || header.transferEncoding == "7bit" || header.transferEncoding == "8bit"
        || header.transferEncoding == "binary";
    // Encoded bodies and those with a missing or unknown charset fall through to the line-by-line
    // reading below.
    if (plainTransfer && !header.charset.isEmpty() && ZuvoCodecs::isKnownCharset(header.charset)) {
        return result + ZuvoCodecs::decodeText(body, header.charset);
    }
    return result + decodeLines(body);
}
}

QString decode(const QByteArray &raw)
{
    return decodeEntity(raw, 0);
}
}
