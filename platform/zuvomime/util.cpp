/*
 * Converts line ends, finds where a message head stops, picks transfer encodings, makes boundaries
 * and unique ids, and classifies nodes of a MIME tree by their declared headers. The byte
 * functions keep no state between calls. Boundaries and ids share one atomic counter and a mode
 * flag, both set through setDeterministicIds(). isSigned() and isEncrypted() hand a predicate to
 * one recursive walk, while isAttachment() looks at a single node and rules cases out in an order
 * that decides the result.
 */
#include "util.h"

#include "content.h"
#include "message.h"

#include "zuvocodecs/zuvocodecs.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QRandomGenerator>

#include <cstring>

namespace ZuvoMime
{
namespace
{
// Advanced by uniqueString() in both modes, but by multiPartBoundary() only in deterministic mode.
QAtomicInteger<quint64> idCounter;
QAtomicInt deterministicIds;

QByteArray randomChars(int n)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray out(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) {
        // bounded(62) yields 0 to 61, so the literal's closing NUL at index 62 is never picked.
        // The loop writes each byte that Qt::Uninitialized left unset.
        out[i] = alphabet[QRandomGenerator::system()->bounded(62)];
    }
    return out;
}

bool isMimeType(const Content *c, const char *type)
{
    const Headers::ContentType *ct = c ? c->contentType(false) : nullptr;
    return ct && ct->isMimeType(type);
}

// Dereferences c unchecked: callers first match the node with isMimeType(), which fails for null.
// The lower-casing lets them compare with lower-case literals; a missing parameter gives an empty
// value that matches neither.
QByteArray smimeType(const Content *c)
{
    const Headers::ContentType *ct = c->contentType(false);
    return ct ? ct->parameter(QStringLiteral("smime-type")).toLatin1().toLower() : QByteArray();
}

template <typename Pred> bool anyNode(const Content *c, Pred pred)
{
    if (!c) {
        return false;
    }
    // The node is tested before the check for an attached message, so the node that carries such a
    // message still counts by its own type; only what lies below it is skipped.
    if (pred(c)) {
        return true;
    }
    if (c->bodyIsMessage()) {
        return false; // an attached message's signature is not this message's
    }
    for (const Content *child : c->contents()) {
        if (anyNode(child, pred)) {
            return true;
        }
    }
    return false;
}
}

QByteArray LFtoCRLF(const QByteArray &s)
{
    const qsizetype n = s.size();
    const char *data = s.constData();
    qsizetype lfs = 0;
    // Counts LFs already preceded by a CR too, so the reserve below is an upper bound: "a\r\nb\n"
    // has 5 bytes and 2 LFs, reserves 7 and yields 6.
    for (const char *p = data; (p = static_cast<const char *>(std::memchr(p, '\n', data + n - p)));
         ++p) {
        ++lfs;
    }
    if (lfs == 0) {
        return s;
    }
    QByteArray out;
    out.reserve(n + lfs);
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // An LF after a CR is not flushed here; it stays in the pending run from start and is
        // copied unchanged with it. In "\n\n" both LFs are converted, since the byte before the
        // second is an LF.
        if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r')) {
            out.append(data + start, i - start);
            out += "\r\n";
            start = i + 1;
        }
    }
    out.append(data + start, n - start);
    return out;
}

QByteArray CRLFtoLF(const QByteArray &s)
{
    if (!s.contains("\r\n")) {
        return s;
    }
    QByteArray out;
    out.resize(s.size());
    char *o = out.data();
    const char *p = s.constData();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Only the CR directly before an LF goes, so "\r\r\n" becomes "\r\n". The result can thus
        // still hold a CRLF, and a second pass would change it again.
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') {
            continue;
        }
        *o++ = p[i];
    }
    out.truncate(o - out.constData());
    return out;
}

QByteArray losslessContent(const Content &content)
{
    QByteArray lf = content.encodedContent();
    if (!lf.contains("\r\n")) {
        return lf;
    }
    lf = QByteArray(); // let go before the other form is made: a large message is held once
    return content.encodedContent(NewlineType::CRLF);
}

qsizetype headEnd(QByteArrayView message, qsizetype *bodyStart)
{
    const char *const data = message.data();
    const qsizetype n = message.size();
    // One past the blank line that starts at pos, or -1.
    auto blankLineEnd = [data, n](qsizetype pos) -> qsizetype {
        if (pos < n && data[pos] == '\n') {
            return pos + 1;
        }
        if (pos + 1 < n && data[pos] == '\r' && data[pos + 1] == '\n') {
            return pos + 2;
        }
        return -1;
    };
    qsizetype pos = 0;
    // pos is at the start of a line on each pass, so a line end found there means a blank line.
    // For "A: b\n\nxy" the first pass moves pos from 0 to 5, the second returns 5 with bodyStart
    // 6. For "A: b\n" pos reaches the size, and the result is -1 with bodyStart 5.
    while (pos < n) {
        if (const qsizetype body = blankLineEnd(pos); body >= 0) {
            if (bodyStart) {
                *bodyStart = body;
            }
            return pos;
        }
        const auto *lf = static_cast<const char *>(std::memchr(data + pos, '\n', size_t(n - pos)));
        if (!lf) {
            break;
        }
        pos = lf - data + 1;
    }
    if (bodyStart) {
        *bodyStart = n;
    }
    return -1;
}

QList<Headers::contentEncoding> encodingsForData(const QByteArray &data)
{
    qsizetype eightBit = 0;
    qsizetype controls = 0;
    qsizetype lineLength = 0;
    qsizetype maxLine = 0;
    bool hasNul = false;
    bool hasCR = false;
    for (char ch : data) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            maxLine = std::max(maxLine, lineLength);
            lineLength = 0;
            continue;
        }
        ++lineLength;
        if (c >= 0x80) {
            ++eightBit;
        } else if (c == 0) {
            hasNul = true;
        } else if (c == '\r') {
            hasCR = true;
        } else if (c < 0x20 && c != '\t' && c != '\f') {
            ++controls;
        }
    }
    // The last line may have no LF to close it, so its length is taken here.
    maxLine = std::max(maxLine, lineLength);
    // At least 1, though the tests below hold for empty data anyway: it has no 8-bit bytes and
    // gets 7bit first.
    const qsizetype n = std::max<qsizetype>(data.size(), 1);
    // Line breaks are LF inside and CRLF on the wire: bytes with a CR (bare or in CRLF) only
    // survive in base64, and so do NUL, other control bytes in number, and over-long lines.
    if (hasNul || hasCR || maxLine > 998 || controls * 20 > n) {
        return { Headers::CEbase64 };
    }
    if (eightBit == 0) {
        return { Headers::CE7Bit, Headers::CEquPr, Headers::CEbase64 };
    }
    // Quoted-printable triples each 8-bit byte, base64 adds a third to all: past one 8-bit byte
    // in six, base64 is the shorter form.
    if (eightBit * 6 > n) {
        return { Headers::CE8Bit, Headers::CEbase64, Headers::CEquPr };
    }
    return { Headers::CE8Bit, Headers::CEquPr, Headers::CEbase64 };
}

QString nameForEncoding(Headers::contentEncoding enc)
{
    switch (enc) {
    case Headers::CE7Bit:
        return QStringLiteral("7bit");
    case Headers::CE8Bit:
        return QStringLiteral("8bit");
    case Headers::CEquPr:
        return QStringLiteral("quoted-printable");
    case Headers::CEbase64:
        return QStringLiteral("base64");
    case Headers::CEbinary:
        return QStringLiteral("binary");
    }
    // Reached only by a value outside the cases above.
    return QStringLiteral("unknown");
}

QByteArray multiPartBoundary()
{
    if (deterministicIds.loadRelaxed()) {
        // The padding is a minimum width: numbers over eight digits make the boundary longer and
        // are not cut.
        return "nextPart" + QByteArray::number(++idCounter).rightJustified(8, '0') + "=_";
    }
    // "=_" never appears in quoted-printable (a "=" starts an escape of hex digits or a soft
    // break) nor in base64, so the boundary cannot collide with an encoded body.
    return "nextPart" + randomChars(20) + "=_";
}

QByteArray uniqueString()
{
    // The counter keeps two calls within one millisecond apart; the time and random characters
    // separate ids of different runs, where it starts again from zero.
    const quint64 n = ++idCounter;
    if (deterministicIds.loadRelaxed()) {
        return "zuvo." + QByteArray::number(n);
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return QByteArray::number(now, 36) + '.' + QByteArray::number(n, 36) + '.' + randomChars(12);
}

void setDeterministicIds(bool deterministic)
{
    deterministicIds.storeRelaxed(deterministic ? 1 : 0);
    if (deterministic) {
        // Restarts the sequence even if the mode was already on, so earlier values come again:
        // uniqueString() then gives "zuvo.1" and a following multiPartBoundary()
        // "nextPart00000002=_". Switching the mode off leaves the counter running.
        idCounter.storeRelaxed(0);
    }
}

bool isCryptoPart(const Content *content)
{
    const Headers::ContentType *ct = content ? content->contentType(false) : nullptr;
    if (!ct || !ct->isMediatype("application")) {
        return false;
    }
    if (ct->isSubtype("pgp-encrypted") || ct->isSubtype("pgp-signature")
        || ct->isSubtype("pkcs7-mime") || ct->isSubtype("x-pkcs7-mime")
        || ct->isSubtype("pkcs7-signature") || ct->isSubtype("x-pkcs7-signature")) {
        return true;
    }
    // The type alone says nothing about encryption here, so the direct parent decides; elsewhere
    // an octet-stream is an ordinary part.
    if (ct->isSubtype("octet-stream")) {
        const Content *p = content->parent();
        return p && isMimeType(p, "multipart/encrypted");
    }
    return false;
}

bool isAttachment(const Content *content)
{
    if (!content) {
        return false;
    }
    const Headers::ContentType *ct = content->contentType(false);
    if (ct && ct->isMultipart()) {
        return false;
    }
    // Comes before the disposition and file name tests, so a signature part with a file name is
    // not listed as an attachment. The root and main body checks below precede them for the same
    // reason.
    if (isCryptoPart(content)) {
        return false;
    }
    Content *top = content->topLevel();
    if (top == content) {
        return false;
    }
    if (top->mainBodyPart() == content) {
        return false;
    }
    const Headers::ContentDisposition *cd = content->contentDisposition(false);
    if (cd && cd->disposition() == Headers::CDattachment) {
        return true;
    }
    // A name makes even a text part an attachment, and also an image in multipart/related, because
    // this test runs before the one for embedded images.
    if ((cd && !cd->filename().isEmpty()) || (ct && !ct->name().isEmpty())) {
        return true;
    }
    // Without a name or an "attachment" disposition, a part with a missing or empty Content-Type
    // is treated like text.
    if (!ct || ct->isEmpty() || ct->isText()) {
        return false;
    }
    const Content *p = content->parent();
    if (ct->isImage() && p && isMimeType(p, "multipart/related")) {
        return false; // an embedded image of an HTML body
    }
    return true;
}

bool hasAttachment(const Content *content)
{
    return content && !const_cast<Content *>(content)->attachments().isEmpty();
}

// Judges by declared types alone; no signature is verified. A pkcs7-mime part without an
// smime-type counts as neither signed nor encrypted. A null message gives false through anyNode().
bool isSigned(const Message *message)
{
    return anyNode(message, [](const Content *c) {
        if (isMimeType(c, "multipart/signed") || isMimeType(c, "application/pkcs7-signature")
            || isMimeType(c, "application/x-pkcs7-signature")) {
            return true;
        }
        if (isMimeType(c, "application/pkcs7-mime") || isMimeType(c, "application/x-pkcs7-mime")) {
            return smimeType(c) == "signed-data";
        }
        return false;
    });
}

// Independent of isSigned(): a tree that holds both kinds of part makes both functions return
// true.
bool isEncrypted(const Message *message)
{
    return anyNode(message, [](const Content *c) {
        if (isMimeType(c, "multipart/encrypted") || isMimeType(c, "application/pgp-encrypted")) {
            return true;
        }
        if (isMimeType(c, "application/pkcs7-mime") || isMimeType(c, "application/x-pkcs7-mime")) {
            return smimeType(c) == "enveloped-data";
        }
        return false;
    });
}

// An empty shared pointer passes null on and so gives false.
bool isSigned(const std::shared_ptr<Message> &message)
{
    return isSigned(message.get());
}

bool isEncrypted(const std::shared_ptr<Message> &message)
{
    return isEncrypted(message.get());
}

QString decodeRFC2047String(const QByteArray &src, QByteArray *usedCS)
{
    return ZuvoCodecs::decodeRFC2047String(QByteArrayView(src), usedCS);
}

QByteArray encodeRFC2047String(const QString &src, const QByteArray &charset)
{
    return ZuvoCodecs::encodeRFC2047String(src, charset);
}
}
