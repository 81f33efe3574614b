/*
 * Builds synthetic mail messages with LF line ends from one seeded random generator. The part
 * makers return a node as header fields, an empty line and a body, and the multipart builder joins
 * such nodes into a node of the same form, so nodes can nest. To finish a message, the node is
 * split at its first empty line and its fields are moved to the end of a generated message head.
 * The generator is the only shared state: each draw shifts the ones after it, so adding or
 * reordering draws changes the output for a given seed. The CRLF form is a separate pass over
 * finished bytes.
 */
#include "corpusgenerator.h"

#include <QRandomGenerator>

namespace ZuvoMimeBench
{
namespace
{
// Some words are raw UTF-8, so bodies hold multi-byte text for the quoted-printable and 8bit
// paths. The number of words is the bound of a draw, so adding one changes the output of every
// seed.
const char *const words[] = { "the", "message", "meeting", "report", "tomorrow", "project", "Grüße",
    "über", "déjà", "naïve", "budget", "review", "attached", "please", "thanks", "schedule",
    "Привет", "日本語", "quarterly", "numbers", "draft", "final", "release", "notes" };
constexpr int wordCount = sizeof(words) / sizeof(words[0]);

class Gen
{
public:
    explicit Gen(quint32 seed)
        : rng(seed)
    { }

    // Gives 0 to n - 1, never n itself: pick(6) == 0 is true about one time in six.
    int pick(int n) { return int(rng.bounded(n)); }

    QByteArray sentence(int minWords, int maxWords)
    {
        QByteArray out;
        // Both bounds are included: for 6 and 12 the draw is pick(7), which gives 6 to 12 words.
        // maxWords must not be below minWords.
        const int n = minWords + pick(maxWords - minWords + 1);
        for (int i = 0; i < n; ++i) {
            if (i) {
                out += ' ';
            }
            out += words[pick(wordCount)];
        }
        return out;
    }

    // Adds whole lines until the size is reached, so the result can pass approxBytes by the last
    // line and an empty one. Zero or less gives an empty text.
    QByteArray text(int approxBytes)
    {
        QByteArray out;
        while (out.size() < approxBytes) {
            QByteArray line = sentence(6, 12);
            // The minimum of six words keeps line[0] in range. The cast is needed because
            // toupper() is undefined for negative values, which UTF-8 bytes can be where char is
            // signed.
            line[0] = char(std::toupper(static_cast<unsigned char>(line[0])));
            out += line + ".\n";
            if (pick(6) == 0) {
                out += '\n';
            }
        }
        return out;
    }

    QByteArray binary(int bytes)
    {
        QByteArray out(bytes, Qt::Uninitialized);
        for (char &c : out) {
            c = char(rng.bounded(256));
        }
        return out;
    }

    QByteArray address(int i)
    {
        static const char *const names[] = { "Anna Nowak", "Bob Example", "\"Smith, John\"",
            "=?utf-8?Q?J=C3=BCrgen?=", "Zoë Ünal", "Carl" };
        // The offset i must not be negative, as the remainder is the array index. The names cover
        // a quoted string with a comma, an encoded word and raw UTF-8.
        const QByteArray n = names[(i + pick(6)) % 6];
        return n + " <user" + QByteArray::number(pick(1000)) + "@example"
            + QByteArray::number(pick(50)) + ".com>";
    }

    QByteArray qp(const QByteArray &data)
    {
        QByteArray out;
        int col = 0;
        for (char ch : data) {
            const auto c = static_cast<unsigned char>(ch);
            // Line ends stay as hard breaks and start a new column count; encoding them as =0A
            // would join the whole text into one logical line.
            if (c == '\n') {
                out += '\n';
                col = 0;
                continue;
            }
            QByteArray piece;
            if ((c >= 33 && c <= 126 && c != '=') || c == ' ') {
                piece = QByteArray(1, char(c));
            } else {
                // Padding to two digits matters for small values: a tab (9) becomes "=09", not
                // "=9".
                piece = '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            }
            // A line holds at most 75 characters, so the "=" of the soft break makes 76, the limit
            // of quoted-printable. The piece is tested whole, so an escape is not split: at column
            // 73 a three-character piece would make 76 and moves to the next line.
            if (col + piece.size() > 75) {
                out += "=\n";
                col = 0;
            }
            out += piece;
            col += int(piece.size());
        }
        return out;
    }

    QByteArray base64(const QByteArray &data)
    {
        const QByteArray b = data.toBase64();
        QByteArray out;
        // Room for one newline per 76 characters plus one for a shorter last line, so the appends
        // need no second allocation.
        out.reserve(b.size() + b.size() / 76 + 2);
        for (qsizetype i = 0; i < b.size(); i += 76) {
            out += b.mid(i, 76) + '\n';
        }
        return out;
    }

    // Writes the message's fields and then contentHeaders, which must end in a newline. The empty
    // line that ends the head is not written here: callers append the rest of the node, which
    // starts with it.
    QByteArray head(int n, const QByteArray &contentHeaders)
    {
        QByteArray h;
        // The bound is drawn again at each check and lies between 2 and 5, so there are at least
        // two and at most five Received fields.
        for (int i = 0; i < 2 + pick(4); ++i) {
            h += "Received: from mx" + QByteArray::number(pick(100))
                + ".example.net (mx.example.net [192.0.2." + QByteArray::number(pick(255))
                + "])\n\tby mail.example.org with ESMTPS id " + QByteArray::number(n * 31 + i, 16)
                + "\n\tfor <user@example.org>; Tue, 5 Mar 2024 10:15:02 +0100\n";
        }
        h += "From: " + address(n) + '\n';
        h += "To: " + address(n + 1);
        // Adds none to three further recipients, each on a folded line that starts with a space.
        for (int i = 0; i < pick(4); ++i) {
            h += ",\n " + address(n + i);
        }
        h += '\n';
        if (pick(2)) {
            h += "Cc: " + address(n + 2) + '\n';
        }
        // Two of three subjects are raw words, which may be unencoded UTF-8; the third kind is two
        // encoded words across a folded line.
        h += pick(3)
            ? "Subject: Re: " + sentence(3, 8) + '\n'
            : "Subject: =?utf-8?B?" + sentence(2, 5).toBase64() + "?=\n =?utf-8?Q?more_words?=\n";
        h += "Date: Tue, " + QByteArray::number(1 + pick(28)) + " Mar 2024 1"
            + QByteArray::number(pick(10)) + ":0" + QByteArray::number(pick(10)) + ":00 +0100\n";
        h += "Message-ID: <" + QByteArray::number(n) + '.' + QByteArray::number(pick(1 << 30))
            + "@example.org>\n";
        if (pick(2)) {
            h += "References: <a" + QByteArray::number(pick(9999)) + "@example.org>\n <b"
                + QByteArray::number(pick(9999)) + "@example.org>\n";
        }
        h += "MIME-Version: 1.0\n";
        h += contentHeaders;
        return h;
    }

    QByteArray plainPart()
    {
        if (pick(2)) {
            return "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: "
                   "quoted-printable\n\n"
                + qp(text(2000 + pick(15000)));
        }
        return "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: 8bit\n\n"
            + text(2000 + pick(15000));
    }

    QByteArray htmlPart()
    {
        QByteArray html = "<html><body>";
        const QByteArray t = text(3000 + pick(20000));
        for (const QByteArray &line : t.split('\n')) {
            html += "<p>" + line + "</p>\n";
        }
        html += "</body></html>\n";
        return "Content-Type: text/html; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
            + base64(html);
    }

    QByteArray attachmentPart()
    {
        const QByteArray name = "file" + QByteArray::number(pick(1000));
        return "Content-Type: application/pdf; name=\"" + name
            + ".pdf\"\nContent-Disposition: attachment;\n filename*=utf-8''" + name
            + "%C3%BC.pdf\nContent-Transfer-Encoding: base64\n\n"
            + base64(binary(10000 + pick(150000)));
    }

    // The parts must start with their own header fields, since each follows its delimiter line
    // directly. The newline before "--" belongs to the delimiter, not to the part.
    QByteArray multipart(const QByteArray &subtype, const QList<QByteArray> &parts, int n)
    {
        // The number n and a 30-bit draw keep the boundaries of nested multiparts apart; an equal
        // inner boundary would end the outer part early.
        const QByteArray b
            = "----=_Part_" + QByteArray::number(n) + '_' + QByteArray::number(pick(1 << 30));
        QByteArray out = "Content-Type: multipart/" + subtype + ";\n boundary=\"" + b
            + "\"\n\nThis is a multi-part message in MIME format.\n";
        for (const QByteArray &p : parts) {
            out += "\n--" + b + '\n' + p;
        }
        out += "\n--" + b + "--\n";
        return out;
    }

    // A whole message: its header fields followed by the body node's own header fields and body.
    QByteArray message(int n, int depth = 0)
    {
        QByteArray node;
        // An encapsulated message draws only from the first two shapes, so it cannot hold another
        // message and the recursion ends at depth 1.
        switch (depth > 0 ? pick(2) : pick(5)) {
        case 0:
            node = plainPart();
            break;
        case 1:
            node = multipart("alternative", { plainPart(), htmlPart() }, n);
            break;
        case 2: {
            QList<QByteArray> parts { multipart(
                "alternative", { plainPart(), htmlPart() }, n + 1) };
            // The bound is redrawn at each check, from 1 to 3, so there are one to three
            // attachments.
            for (int i = 0; i < 1 + pick(3); ++i) {
                parts.append(attachmentPart());
            }
            node = multipart("mixed", parts, n);
            break;
        }
        case 3: {
            QByteArray img = "Content-Type: image/png\nContent-ID: <img" + QByteArray::number(n)
                + "@example.org>\n"
                  "Content-Transfer-Encoding: base64\n\n"
                + base64(binary(5000 + pick(40000)));
            node = multipart("related", { htmlPart(), img }, n);
            break;
        }
        default:
            node = multipart("mixed",
                { plainPart(),
                    "Content-Type: message/rfc822\nContent-Disposition: inline\n\n"
                        + message(n + 1, depth + 1) },
                n);
            break;
        }
        // The first empty line ends the node's own fields. left(split + 1) keeps the newline of
        // the last field, and mid(split + 1) starts at the newline that forms the empty line, so
        // no byte is lost or doubled.
        const qsizetype split = node.indexOf("\n\n");
        return head(n, node.left(split + 1)) + node.mid(split + 1);
    }

    QRandomGenerator rng;
};
}

QList<QByteArray> generateCorpus(int count, quint32 seed)
{
    Gen gen(seed);
    QList<QByteArray> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        out.append(gen.message(i));
    }
    return out;
}

QByteArray generateLargeMessage(qsizetype approximateSize, quint32 seed)
{
    Gen gen(seed);
    QList<QByteArray> parts { gen.plainPart() };
    qsizetype size = 0;
    int i = 0;
    // Size is counted in encoded parts without the text part, and the last part may overshoot.
    // Each part holds 4 MiB of raw bytes, about 5.67 million encoded, so a request for 10 million
    // gives two. Zero or less leaves only the text part.
    while (size < approximateSize) {
        const QByteArray part = "Content-Type: application/octet-stream; name=\"big"
            + QByteArray::number(i)
            + ".bin\"\n"
              "Content-Transfer-Encoding: base64\n\n"
            + gen.base64(gen.binary(4 << 20));
        size += part.size();
        parts.append(part);
        ++i;
    }
    const QByteArray node = gen.multipart("mixed", parts, 1);
    const qsizetype split = node.indexOf("\n\n");
    return gen.head(1, node.left(split + 1)) + node.mid(split + 1);
}

namespace
{
// A part of random bytes, about encodedBytes in base64, as an attachment of the given type.
QByteArray base64Attachment(Gen &gen, const char *type, const char *name, qsizetype encodedBytes)
{
    // Base64 turns 3 bytes into 4 characters: 1000 encoded bytes need 750 raw ones. The line ends
    // come on top, here 14. The raw count has to fit an int.
    return QByteArray("Content-Type: ") + type + "; name=\"" + name
        + "\"\nContent-Disposition: attachment; filename=\"" + name
        + "\"\nContent-Transfer-Encoding: base64\n\n"
        + gen.base64(gen.binary(int(encodedBytes / 4 * 3)));
}

// A message whose body is a multipart/mixed of the parts.
QByteArray mixedMessage(Gen &gen, const QList<QByteArray> &parts)
{
    const QByteArray node = gen.multipart("mixed", parts, 1);
    const qsizetype split = node.indexOf("\n\n");
    return gen.head(1, node.left(split + 1)) + node.mid(split + 1);
}
}

QByteArray generateBigAttachmentMessage(
    qsizetype attachmentBytes, qsizetype textBytes, quint32 seed)
{
    Gen gen(seed);
    // The braces fix the order of the draws: plain text, HTML text, then attachment. Half of
    // textBytes goes to each text, before quoted-printable makes the second longer.
    const QList<QByteArray> parts {
        "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: 8bit\n\n"
            + gen.text(int(textBytes / 2)),
        "Content-Type: text/html; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n"
            + gen.qp(gen.text(int(textBytes / 2))),
        base64Attachment(gen, "application/octet-stream", "big.bin", attachmentBytes),
    };
    return mixedMessage(gen, parts);
}

QByteArray generateAttachmentMail(qsizetype attachmentBytes, quint32 seed)
{
    Gen gen(seed);
    // Drawn once and used in both alternatives, so they carry the same text.
    const QByteArray text = gen.text(3000);
    const QList<QByteArray> alternative {
        "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: 8bit\n\n" + text,
        "Content-Type: text/html; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n"
            + gen.qp("<html><body><p>" + text + "</p></body></html>\n"),
    };
    const QList<QByteArray> parts {
        gen.multipart("alternative", alternative, 2),
        base64Attachment(gen, "application/pdf", "report.pdf", attachmentBytes),
    };
    return mixedMessage(gen, parts);
}

// Puts a CR before each LF without looking at what precedes it: "a\nb" becomes "a\r\nb", but
// "a\r\n" would become "a\r\r\n". The input must therefore have bare LF line ends.
QByteArray toCRLF(const QByteArray &lf)
{
    QByteArray out;
    out.reserve(lf.size() + lf.size() / 30);
    qsizetype from = 0;
    while (true) {
        const qsizetype nl = lf.indexOf('\n', from);
        if (nl < 0) {
            // The rest after the last LF, empty when the text ends with one.
            out.append(lf.constData() + from, lf.size() - from);
            return out;
        }
        out.append(lf.constData() + from, nl - from);
        out += "\r\n";
        from = nl + 1;
    }
}
}
