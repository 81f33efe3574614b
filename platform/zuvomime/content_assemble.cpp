// A MIME node written back to bytes: whether anything changed since it was parsed, the head
// written again where it did, bodies in their transfer encoding, and the encoded form collected as
// pieces that are joined into one buffer.
#include "content.h"
#include "content_p.h"

#include "message.h"
#include "util.h"

#include "zuvocodecs/zuvocodecs.h"

#include <QByteArrayMatcher>

#include <algorithm>
#include <cstring>

namespace ZuvoMime
{
// ---- ContentPrivate

bool ContentPrivate::headChanged() const
{
    ensureHeaders();
    if (headerListChanged) {
        return true;
    }
    for (const Headers::Base *h : headers) {
        if (h->isModified() && !h->isImplied() && (h->hasRawLines() || !h->isEmpty())) {
            return true;
        }
    }
    return false;
}

QByteArray ContentPrivate::generateHead() const
{
    QByteArray out = headPrefix();
    for (const Headers::Base *h : headers) {
        // Created headers that are still empty are not written, nor implied ones.
        if (h->isImplied()) {
            continue;
        }
        if (!h->isModified() || !h->isEmpty()) {
            out += h->toHeaderBlock();
        }
    }
    return out;
}

bool ContentPrivate::isModifiedRecursive() const
{
    return headChanged() || contentModifiedRecursive();
}

bool ContentPrivate::contentModifiedRecursive() const
{
    if (bodyChanged || childrenChanged) {
        return true;
    }
    for (const Content *c : children) {
        if (get(c)->isModifiedRecursive()) {
            return true;
        }
    }
    return bodyMessage() && get(bodyMessage().get())->isModifiedRecursive();
}

bool ContentPrivate::rawEncodedBodyValid() const
{
    return !rawEncodedBody().isEmpty() && encoding() == rawEncoding && !contentModifiedRecursive();
}

QByteArray ContentPrivate::transferEncode(const QByteArray &bytes) const
{
    switch (encoding()) {
    case Headers::CEbase64:
        return ZuvoCodecs::base64Encode(bytes);
    case Headers::CEquPr:
        return ZuvoCodecs::quotedPrintableEncode(bytes, true);
    default:
        return bytes;
    }
}

QByteArray ContentPrivate::encodeLeafBody() const
{
    return bodyDecoded ? transferEncode(body) : lfBody();
}

QByteArray ContentPrivate::generateMultipartBody() const
{
    Pieces pieces;
    collectMultipartBody(pieces);
    return joinPieces(pieces);
}

void ContentPrivate::collectMultipartBody(Pieces &pieces) const
{
    QByteArray boundary;
    if (Headers::ContentType *ct = q->contentType(false)) {
        boundary = ct->boundary();
    }
    const Frame &f = frameOrEmpty();
    if (structureFromParse && !childrenChanged && boundary == f.parsedBoundary
        && f.delimiters.size() == children.size()) {
        pieces.append({ f.preamble });
        for (qsizetype i = 0; i < children.size(); ++i) {
            pieces.append({ f.delimiters.at(i) });
            get(children.at(i))->collectEncodedContent(pieces);
            pieces.append({ f.partSuffixes.at(i) });
        }
        pieces.append({ f.closeLine });
        pieces.append({ f.epilogue });
        return;
    }
    if (boundary.isEmpty()) {
        // An implicit assemble: a multipart needs a boundary to be written at all.
        boundary = multiPartBoundary();
        const_cast<Content *>(q)->contentType()->setBoundary(boundary);
    }
    pieces.append({ f.preamble });
    if (!f.preamble.isEmpty() && !f.preamble.endsWith('\n')) {
        pieces.append({ QByteArrayLiteral("\n") });
    }
    const QByteArray delimiter = "--" + boundary + '\n';
    for (const Content *c : children) {
        pieces.append({ delimiter });
        get(c)->collectEncodedContent(pieces);
        pieces.append({ QByteArrayLiteral("\n") });
    }
    pieces.append({ "--" + boundary + "--\n" });
    pieces.append({ f.epilogue });
}

void ContentPrivate::collectEncodedBody(Pieces &pieces) const
{
    if (bodyMessage() || isMultipartNode()) {
        if (rawEncodedBodyValid()) {
            pieces.append({ rawEncodedBody() });
            return;
        }
        const Headers::contentEncoding enc = encoding();
        if (enc == Headers::CEbase64 || enc == Headers::CEquPr) {
            pieces.append({ transferEncode(
                bodyMessage() ? bodyMessage()->encodedContent() : generateMultipartBody()) });
        } else if (bodyMessage()) {
            get(bodyMessage().get())->collectEncodedContent(pieces);
        } else {
            collectMultipartBody(pieces);
        }
        return;
    }
    const bool binary = encoding() == Headers::CEbinary;
    if (bodyDecoded) {
        pieces.append({ transferEncode(body), false, binary });
    } else {
        const bool crlf = crlfBody();
        pieces.append({ body, crlf, binary && !crlf });
    }
}

void ContentPrivate::collectEncodedContent(Pieces &pieces) const
{
    pieces.append({ q->head() });
    if (!(noSeparator && !headChanged() && !bodyChanged && !childrenChanged)) {
        // Without the blank line only as received: a head without a body, a body without a
        // head, or a body right after the head.
        pieces.append({ QByteArrayLiteral("\n") });
    }
    collectEncodedBody(pieces);
}

namespace
{
// The CRLF form of a piece: its size, and its bytes written at o (returning the end).
qsizetype crlfSize(const ContentPrivate::Piece &piece)
{
    const QByteArray &b = piece.bytes;
    if (piece.binary) {
        return b.size();
    }
    const char *const data = b.constData();
    const qsizetype n = b.size();
    qsizetype lineFeeds = std::count(data, data + n, '\n');
    if (piece.lf && lineFeeds > 0) {
        // Only the bare LFs get a CR.
        for (const char *p = data;
             (p = static_cast<const char *>(std::memchr(p, '\n', size_t(data + n - p)))); ++p) {
            if (p > data && p[-1] == '\r') {
                --lineFeeds;
            }
        }
    }
    return n + lineFeeds;
}

char *writeCRLF(char *o, const ContentPrivate::Piece &piece)
{
    const QByteArray &b = piece.bytes;
    const char *p = b.constData();
    const char *const end = p + b.size();
    if (piece.binary) {
        std::memcpy(o, p, size_t(b.size()));
        return o + b.size();
    }
    const char *const start = p;
    while (p < end) {
        const auto *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf) {
            break;
        }
        std::memcpy(o, p, size_t(lf - p));
        o += lf - p;
        if (!(piece.lf && lf > start && lf[-1] == '\r')) {
            *o++ = '\r';
        }
        *o++ = '\n';
        p = lf + 1;
    }
    std::memcpy(o, p, size_t(end - p));
    return o + (end - p);
}
}

QByteArray ContentPrivate::joinPieces(const Pieces &pieces, NewlineType newline)
{
    if (newline == NewlineType::CRLF) {
        qsizetype size = 0;
        for (const Piece &piece : pieces) {
            size += crlfSize(piece);
        }
        QByteArray out(size, Qt::Uninitialized);
        char *o = out.data();
        for (const Piece &piece : pieces) {
            o = writeCRLF(o, piece);
        }
        Q_ASSERT(o == out.constData() + size);
        return out;
    }
    if (pieces.size() == 1 && !pieces.constFirst().lf) {
        return pieces.constFirst().bytes; // shared, not copied
    }
    qsizetype size = 0;
    for (const Piece &piece : pieces) {
        size += piece.lf ? lfSize(piece.bytes) : piece.bytes.size();
    }
    QByteArray out;
    out.reserve(size);
    for (const Piece &piece : pieces) {
        if (piece.lf) {
            appendLF(out, piece.bytes);
        } else {
            out.append(piece.bytes);
        }
    }
    return out;
}

bool losslessContentIs(const Content &content, QByteArrayView bytes)
{
    // Bytes without a CRLF are their own LF form, which is then the lossless one: it is
    // compared piece by piece where it would be joined.
    static const QByteArrayMatcher crlf(QByteArrayLiteral("\r\n"));
    if (crlf.indexIn(bytes) >= 0) {
        return false;
    }
    ContentPrivate::Pieces pieces;
    ContentPrivate::get(&content)->collectEncodedContent(pieces);
    qsizetype at = 0;
    for (const ContentPrivate::Piece &piece : std::as_const(pieces)) {
        // A piece read with CRLF line ends is written without their CRs: not as it is here.
        if (piece.lf && crlf.indexIn(piece.bytes) >= 0) {
            return false;
        }
        const qsizetype n = piece.bytes.size();
        if (n > bytes.size() - at
            || (n > 0 && std::memcmp(piece.bytes.constData(), bytes.data() + at, size_t(n)) != 0)) {
            return false;
        }
        at += n;
    }
    return at == bytes.size();
}

// ---- Content

QByteArray Content::head() const
{
    if (d->headerObjectsPending) {
        return d->rawHead;
    }
    if (!d->headChanged()) {
        return d->rawHead;
    }
    return d->generateHead();
}

QByteArray Content::encodedBody() const
{
    ContentPrivate::Pieces pieces;
    d->collectEncodedBody(pieces);
    return ContentPrivate::joinPieces(pieces);
}

QByteArray Content::encodedContent(NewlineType newline) const
{
    // Written once into one buffer of the final size, in the line-end form asked for, not
    // assembled part by part nor converted afterwards.
    ContentPrivate::Pieces pieces;
    d->collectEncodedContent(pieces);
    return ContentPrivate::joinPieces(pieces, newline);
}

QByteArray Content::rawBody() const
{
    if (d->bodyFromRaw && (d->bodyParsePending || !d->contentModifiedRecursive())) {
        return d->receivedBody();
    }
    return encodedBody();
}

void Content::assemble()
{
    d->ensureHeaders();
    // A changed container is encoded again; an unchanged one keeps its bytes.
    if (!d->rawEncodedBody().isEmpty() && !d->rawEncodedBodyValid()) {
        d->setRawEncodedBody(QByteArray());
    }
    for (Content *c : std::as_const(d->children)) {
        c->assemble();
    }
    if (d->bodyMessage()) {
        // MIME-Version is not forced into the encapsulated message.
        d->bodyMessage()->Content::assemble();
    }
    if (d->isMultipartNode()) {
        Headers::ContentType *ct = contentType();
        if (ct->boundary().isEmpty()) {
            ct->setBoundary(multiPartBoundary());
        }
        if (!ct->hasMimeType()) {
            ct->setMimeType(QByteArrayLiteral("multipart/mixed"));
        }
    }
    if (d->headChanged()) {
        d->rawHead = d->generateHead();
        for (Headers::Base *h : std::as_const(d->headers)) {
            if (!h->isImplied() && (h->hasRawLines() || !h->isEmpty())) {
                h->markAssembled();
            }
        }
        d->headerListChanged = false;
        d->noSeparator = false;
    }
}
}
