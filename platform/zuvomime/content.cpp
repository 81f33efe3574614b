#include "content.h"
#include "content_p.h"

#include "message.h"
#include "util.h"
#include "zuvomime_debug.h"

#include "zuvocodecs/zuvocodecs.h"

#include <cstring>

namespace ZuvoMime
{
namespace
{
bool isBlankChar(char c)
{
    return c == ' ' || c == '\t';
}

// A header field line: a name of printable characters (blanks before the colon tolerated).
qsizetype fieldColon(const char *line, qsizetype len)
{
    qsizetype i = 0;
    while (i < len) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == ':') {
            break;
        }
        if (c <= 32 || c >= 127) {
            break;
        }
        ++i;
    }
    if (i == 0 || i >= len) {
        return -1;
    }
    qsizetype j = i;
    while (j < len && isBlankChar(line[j])) {
        ++j;
    }
    if (j < len && line[j] == ':') {
        return j;
    }
    return -1;
}

// CRLF input to the LF form. Every CR right before a line end goes with it ("a\r\r\n" becomes
// "a\n"), so that the LF form holds no CRLF and reading it again changes nothing; a CR elsewhere
// stays. CRLFtoLF() differs on purpose: its callers keep every CR but the one of each CRLF.
// Input without such a CR comes back shared, not copied; otherwise the text between CRs moves
// in whole runs.
QByteArray toLF(const QByteArray &s)
{
    const char *p = s.constData();
    const qsizetype n = s.size();
    QByteArray out;
    char *o = nullptr;
    qsizetype copied = 0; // input up to here is in out
    const char *cr = n ? static_cast<const char *>(std::memchr(p, '\r', size_t(n))) : nullptr;
    while (cr) {
        const qsizetype i = cr - p;
        qsizetype j = i;
        while (j < n && p[j] == '\r') {
            ++j;
        }
        if (j < n && p[j] == '\n') {
            if (!o) {
                out.resize(n);
                o = out.data();
            }
            std::memcpy(o, p + copied, size_t(i - copied));
            o += i - copied;
            copied = j;
        }
        cr = j < n ? static_cast<const char *>(std::memchr(p + j, '\r', size_t(n - j))) : nullptr;
    }
    if (!o) {
        return s;
    }
    std::memcpy(o, p + copied, size_t(n - copied));
    o += n - copied;
    out.truncate(o - out.constData());
    return out;
}

// The size toLF(s) has, and its bytes appended to out; both without a copy of s.
template <typename Run> void forEachLFRun(const QByteArray &s, Run run)
{
    const char *p = s.constData();
    const qsizetype n = s.size();
    qsizetype copied = 0;
    const char *cr = n ? static_cast<const char *>(std::memchr(p, '\r', size_t(n))) : nullptr;
    while (cr) {
        const qsizetype i = cr - p;
        qsizetype j = i;
        while (j < n && p[j] == '\r') {
            ++j;
        }
        if (j < n && p[j] == '\n') {
            run(p + copied, i - copied);
            copied = j;
        }
        cr = j < n ? static_cast<const char *>(std::memchr(p + j, '\r', size_t(n - j))) : nullptr;
    }
    run(p + copied, n - copied);
}

qsizetype lfSize(const QByteArray &s)
{
    qsizetype size = 0;
    forEachLFRun(s, [&size](const char *, qsizetype len) { size += len; });
    return size;
}

void appendLF(QByteArray &out, const QByteArray &s)
{
    forEachLFRun(s, [&out](const char *data, qsizetype len) { out.append(data, len); });
}

// The bytes [pos, pos + len) of src without copying them: the result shares src's buffer and
// keeps it alive (it is not NUL-terminated, which QByteArray does not need). A part's body is
// such a view of the message it was parsed from, so a parsed tree holds the input once.
QByteArray sharedSlice(const QByteArray &src, qsizetype pos, qsizetype len)
{
    if (len <= 0) {
        return QByteArray();
    }
    QByteArray out = src;
    if (!out.data_ptr().d_ptr()) {
        return src.mid(pos, len); // raw data the caller owns: not to be outlived
    }
    out.data_ptr().ptr += pos;
    out.data_ptr().size = len;
    return out;
}

bool looksLikeHeaderLine(const QByteArray &s)
{
    const qsizetype eol = s.indexOf('\n');
    const qsizetype len = eol < 0 ? s.size() : eol;
    return fieldColon(s.constData(), len) > 0;
}

bool headDeclaresBinary(const QByteArray &head)
{
    qsizetype pos = 0;
    while (true) {
        const qsizetype i = head.indexOf(':', pos);
        if (i < 0) {
            return false;
        }
        qsizetype ls = head.lastIndexOf('\n', i);
        ls = ls < 0 ? 0 : ls + 1;
        const QByteArray name = head.mid(ls, i - ls).trimmed();
        if (qstricmp(name.constData(), "content-transfer-encoding") == 0) {
            qsizetype e = head.indexOf('\n', i);
            if (e < 0) {
                e = head.size();
            }
            return head.mid(i + 1, e - i - 1).trimmed().toLower().startsWith("binary");
        }
        const qsizetype e = head.indexOf('\n', i);
        if (e < 0) {
            return false;
        }
        pos = e + 1;
    }
}

bool sameName(const Headers::Base *h, const char *type)
{
    return type && qstricmp(h->type(), type) == 0;
}
}

// ---- ContentPrivate

ContentPrivate *ContentPrivate::get(const Content *c)
{
    return c ? c->d.get() : nullptr;
}

std::shared_ptr<Message> ContentPrivate::makeShared(Message *m)
{
    return std::shared_ptr<Message>(m, [](Message *msg) {
        if (ContentPrivate::get(msg)->sharedOwnerDeletes) {
            delete msg;
        }
    });
}

int ContentPrivate::depth() const
{
    int n = 0;
    for (const Content *p = parent; p; p = get(p)->parent) {
        ++n;
        if (n > maxDepth + 10) {
            break;
        }
    }
    return n;
}

void ContentPrivate::deleteHeaders()
{
    qDeleteAll(headers);
    headers.clear();
}

void ContentPrivate::buildHeaderObjects()
{
    headerObjectsPending = false;
    deleteHeaders();
    headPrefix.clear();
    const QByteArray &h = rawHead;
    const qsizetype n = h.size();
    const char *data = h.constData();
    qsizetype pos = 0;
    // The field being collected: where its lines start, where its value starts and ends.
    qsizetype fieldStart = -1;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
    qsizetype fieldEnd = 0;
    QByteArray fieldName;
    auto flush = [&]() {
        if (fieldStart < 0) {
            return;
        }
        Headers::Base *header = Headers::createHeader(fieldName);
        header->setRaw(sharedSlice(h, fieldStart, fieldEnd - fieldStart), valueStart - fieldStart,
            valueEnd - fieldStart);
        headers.append(header);
        fieldStart = -1;
    };
    while (pos < n) {
        const char *nl = static_cast<const char *>(std::memchr(data + pos, '\n', n - pos));
        const qsizetype eol = nl ? (nl - data) + 1 : n; // one past the line end
        const qsizetype lineLen = (nl ? nl - data : n) - pos;
        const char *line = data + pos;
        if (lineLen > 0 && isBlankChar(line[0]) && fieldStart >= 0 && valueEnd == fieldEnd) {
            // Folded continuation of the current field.
            valueEnd = eol;
            fieldEnd = eol;
        } else {
            // The field being read counts too: it is not in the list until flush().
            const qsizetype colon = headers.size() + (fieldStart >= 0 ? 1 : 0) < maxHeaders
                ? fieldColon(line, lineLen)
                : -1;
            if (colon > 0) {
                flush();
                fieldStart = pos;
                qsizetype nameEnd = colon;
                while (nameEnd > 0 && isBlankChar(line[nameEnd - 1])) {
                    --nameEnd;
                }
                fieldName = QByteArray(line, nameEnd);
                valueStart = pos + colon + 1;
                valueEnd = eol;
                fieldEnd = eol;
            } else if (fieldStart >= 0) {
                // Not a field: kept with the field before it, outside its value.
                fieldEnd = eol;
            } else {
                headPrefix.append(line, eol - pos);
            }
        }
        pos = eol;
    }
    flush();
    headerListChanged = false;
    // A part of a digest without a type of its own is a message (RFC 2046 5.1.5). The type is
    // implied, not written, so the part keeps its bytes.
    if (parent && !q->hasHeader(Headers::ContentType::staticType())) {
        const Headers::ContentType *pct = parent->contentType(false);
        if (pct && pct->isMultipart() && pct->isSubtype("digest")) {
            auto *ct = new Headers::ContentType;
            ct->setMimeType(QByteArrayLiteral("message/rfc822"));
            ct->setImplied();
            headers.append(ct);
        }
    }
}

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
    QByteArray out = headPrefix;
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
    return bodyMessage && get(bodyMessage.get())->isModifiedRecursive();
}

bool ContentPrivate::rawEncodedBodyValid() const
{
    return !rawEncodedBody.isEmpty() && encoding() == rawEncoding && !contentModifiedRecursive();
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

bool ContentPrivate::isMultipartNode() const
{
    if (!children.isEmpty()) {
        // Children under a leaf type (a decrypted part hung under an encrypted leaf) are walked
        // through contents() but not written: the leaf keeps its own bytes.
        const Headers::ContentType *ct = q->contentType(false);
        return !ct || ct->isEmpty() || ct->isMultipart();
    }
    if (bodyMessage || !body.isEmpty()) {
        return false;
    }
    if (bodyFromRaw && !isParsedMultipart) {
        return false; // a multipart type over bytes without a single part: a leaf as received
    }
    const Headers::ContentType *ct = q->contentType(false);
    return ct && ct->isMultipart();
}

Headers::contentEncoding ContentPrivate::encoding() const
{
    const Headers::ContentTransferEncoding *cte = q->contentTransferEncoding(false);
    return cte ? cte->encoding() : Headers::CE7Bit;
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
    if (bodyMessage || isMultipartNode()) {
        if (rawEncodedBodyValid()) {
            pieces.append({ rawEncodedBody });
            return;
        }
        const Headers::contentEncoding enc = encoding();
        if (enc == Headers::CEbase64 || enc == Headers::CEquPr) {
            pieces.append({ transferEncode(
                bodyMessage ? bodyMessage->encodedContent() : generateMultipartBody()) });
        } else if (bodyMessage) {
            get(bodyMessage.get())->collectEncodedContent(pieces);
        } else {
            collectMultipartBody(pieces);
        }
        return;
    }
    if (bodyDecoded) {
        pieces.append({ transferEncode(body) });
    } else {
        pieces.append({ body, bodyCRLF });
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

QByteArray ContentPrivate::joinPieces(const Pieces &pieces)
{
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

bool ContentPrivate::splitMultipart(const QByteArray &src, const QByteArray &boundary)
{
    if (boundary.isEmpty()) {
        return false;
    }
    const QByteArray dash = "--" + boundary;
    const qsizetype n = src.size();
    const char *data = src.constData();
    // The next "--boundary" at the start of a line, at or after from. Bodies hold few '-'
    // (base64 none at all), so the search runs at memchr's speed through them, and only line
    // starts are compared, which keeps it linear whatever the boundary.
    auto indexOfDash = [&](qsizetype from) -> qsizetype {
        const qsizetype last = n - dash.size(); // the last place a delimiter fits
        while (from <= last) {
            const auto *m
                = static_cast<const char *>(std::memchr(data + from, '-', size_t(last - from + 1)));
            if (!m) {
                return -1;
            }
            const qsizetype p = m - data;
            if ((p == 0 || data[p - 1] == '\n')
                && std::memcmp(m, dash.constData(), size_t(dash.size())) == 0) {
                return p;
            }
            from = p + 1;
        }
        return -1;
    };

    struct Delim
    {
        qsizetype start;
        qsizetype lineEnd; // one past the line's "\n" (or n)
        bool close;
    };
    QList<Delim> found;
    qsizetype from = 0;
    while (from < n) {
        const qsizetype p = indexOfDash(from);
        if (p < 0) {
            break;
        }
        from = p + 1;
        if (p > 0 && data[p - 1] != '\n') {
            continue;
        }
        qsizetype i = p + dash.size();
        bool close = false;
        if (i + 1 < n && data[i] == '-' && data[i + 1] == '-') {
            close = true;
            i += 2;
        }
        // Only blanks (transport padding) may follow on the delimiter line.
        qsizetype j = i;
        while (j < n && (data[j] == ' ' || data[j] == '\t' || data[j] == '\r')) {
            ++j;
        }
        if (j < n && data[j] != '\n') {
            continue; // "--boundaryX": a longer boundary, not this one
        }
        const qsizetype lineEnd = j < n ? j + 1 : n;
        found.append(Delim { p, lineEnd, close });
        from = lineEnd;
        if (close || found.size() > maxParts) {
            break;
        }
    }
    if (found.isEmpty() || found.first().close) {
        return false;
    }

    // src may still have CRLF line ends: the delimiter lines, preamble and epilogue kept here are
    // turned into the LF form; the parts convert their own heads and leave their bodies to be
    // converted when read.
    Frame &f = frameRef();
    f.preamble = toLF(sharedSlice(src, 0, found.first().start));
    for (qsizetype k = 0; k < found.size(); ++k) {
        const Delim &d = found.at(k);
        if (d.close) {
            f.closeLine = toLF(src.mid(d.start, d.lineEnd - d.start));
            f.epilogue = toLF(sharedSlice(src, d.lineEnd, n - d.lineEnd));
            break;
        }
        const qsizetype partStart = d.lineEnd;
        qsizetype partEnd = n;
        QByteArray suffix;
        if (k + 1 < found.size()) {
            const qsizetype next = found.at(k + 1).start;
            if (next > partStart && data[next - 1] == '\n') {
                partEnd = next - 1;
                while (partEnd > partStart && data[partEnd - 1] == '\r') {
                    --partEnd; // the CRs of the line end go with it
                }
                suffix = QByteArrayLiteral("\n");
            } else {
                partEnd = next; // the delimiter follows at once
            }
        }
        auto *child = new Content;
        get(child)->parent = q;
        get(child)->setRaw(QByteArray(), sharedSlice(src, partStart, partEnd - partStart), false);
        children.append(child);
        f.delimiters.append(toLF(src.mid(d.start, d.lineEnd - d.start)));
        f.partSuffixes.append(suffix);
    }
    f.parsedBoundary = boundary;
    structureFromParse = true;
    childrenChanged = false;
    isParsedMultipart = true;
    for (Content *c : std::as_const(children)) {
        c->parse();
    }
    return true;
}

void ContentPrivate::parseEncapsulated(const QByteArray &decoded)
{
    auto *msg = new Message;
    get(msg)->parent = q;
    get(msg)->setRaw(QByteArray(), decoded, false);
    msg->parse();
    bodyMessage = makeShared(msg);
}

// With head empty, content holds a whole node (head, blank line, body) to split.
void ContentPrivate::setRaw(const QByteArray &head, const QByteArray &content, bool noSep)
{
    deleteHeaders();
    clearBodyAndChildren();
    headPrefix.clear();
    if (!head.isEmpty() || noSep) {
        rawHead = head;
        body = content;
        noSeparator = noSep;
    } else {
        // Find the line that ends the head, line by line (the body is not scanned): the blank
        // separator, or, after the first field, a line that is no field. A run of such lines
        // followed by a field is a fold that lost its indent and stays in the head; a run that
        // reaches a blank line or the end, or a delimiter line, is the body that came without
        // its separator.
        const qsizetype n = content.size();
        const char *data = content.constData();
        // One past the blank line at pos, or -1. CRs before the line end go with it (see toLF),
        // so "\r\r\n" is a blank line.
        auto blankLineEnd = [data, n](qsizetype pos) -> qsizetype {
            qsizetype j = pos;
            while (j < n && data[j] == '\r') {
                ++j;
            }
            return j < n && data[j] == '\n' ? j + 1 : -1;
        };
        auto nextLine = [data, n](qsizetype pos) -> qsizetype {
            const char *nl = static_cast<const char *>(std::memchr(data + pos, '\n', n - pos));
            return nl ? (nl - data) + 1 : n;
        };
        auto isField = [data, n](qsizetype pos, qsizetype end) {
            return !isBlankChar(data[pos]) && fieldColon(data + pos, end - pos) > 0;
        };
        qsizetype pos = 0;
        qsizetype headEnd = -1; // end of the head (one past its last "\n")
        qsizetype bodyStart = -1;
        bool fieldSeen = false;
        while (pos < n) {
            if (const qsizetype b = blankLineEnd(pos); b >= 0) {
                headEnd = pos;
                bodyStart = b;
                break;
            }
            const qsizetype eol = nextLine(pos);
            if (isField(pos, eol)) {
                fieldSeen = true;
                pos = eol;
                continue;
            }
            if (pos == 0 && !isBlankChar(data[0]) && !content.startsWith("From ")) {
                // The first line is no field: there is no head, and all of it is body text
                // (dropping it would lose what the sender wrote).
                headEnd = 0;
                bodyStart = 0;
                break;
            }
            if (!fieldSeen || isBlankChar(data[pos])) {
                pos = eol; // an mbox "From " line or a stray fold before the first field, or a
                           // folded continuation
                continue;
            }
            // A delimiter line ("--...") is never part of a fold: the run up to it is a preamble.
            auto isDashLine = [data, n](qsizetype at) {
                return data[at] == '-' && at + 1 < n && data[at + 1] == '-';
            };
            qsizetype run = pos;
            bool fold = false;
            while (run < n && blankLineEnd(run) < 0 && !isDashLine(run)) {
                const qsizetype e = nextLine(run);
                if (isField(run, e)) {
                    fold = true;
                    break;
                }
                run = e;
            }
            if (fold) {
                pos = run;
                continue;
            }
            headEnd = pos;
            bodyStart = pos;
            break;
        }
        if (bodyStart >= 0) {
            rawHead = content.left(headEnd);
            body = sharedSlice(content, bodyStart, n - bodyStart);
            noSeparator = bodyStart == headEnd;
        } else if (looksLikeHeaderLine(content)) {
            rawHead = content;
            body.clear();
            noSeparator = true;
        } else {
            rawHead.clear();
            body = content;
            noSeparator = true;
        }
        if (rawHead.contains('\r')) {
            rawHead = toLF(rawHead);
        }
        bodyCRLF = body.contains('\r') && !headDeclaresBinary(rawHead);
    }
    receivedBody = body;
    bodyDecoded = false;
    bodyChanged = false;
    bodyFromRaw = true;
    headerListChanged = false;
    headerObjectsPending = true;
    bodyParsePending = true;
}

QByteArray ContentPrivate::lfBody() const
{
    // Converted on each read, not kept: the tree holds the input once, a caller what it asked
    // for.
    return bodyCRLF ? toLF(body) : body;
}

void ContentPrivate::clearBodyAndChildren()
{
    body.clear();
    bodyCRLF = false;
    receivedBody.clear();
    bodyDecoded = false;
    frame.reset();
    for (Content *c : std::as_const(children)) {
        get(c)->parent = nullptr;
        delete c;
    }
    children.clear();
    structureFromParse = false;
    isParsedMultipart = false;
    if (bodyMessage) {
        get(bodyMessage.get())->parent = nullptr;
        bodyMessage.reset();
    }
    rawEncodedBody.clear();
}

void ContentPrivate::adopt(Content *child)
{
    if (ContentPrivate *cd = get(child); cd->parent && cd->parent != q) {
        cd->parent->removeContent(child, false);
    }
    get(child)->parent = q;
}

// ---- Content

Content::Content(Content *parent)
    : d(std::make_unique<ContentPrivate>(this))
{
    d->parent = parent;
}

Content::~Content()
{
    // A child deleted on its own leaves its parent's list.
    if (d->parent) {
        ContentPrivate *pd = ContentPrivate::get(d->parent);
        if (pd->children.removeAll(this) > 0) {
            pd->childrenChanged = true;
        }
    }
    d->clearBodyAndChildren();
    d->deleteHeaders();
}

void Content::setContent(const QByteArray &s)
{
    d->setRaw(QByteArray(), s, false);
    if (s.isEmpty()) {
        d->noSeparator = true;
    }
}

bool Content::hasContent() const
{
    return !d->rawHead.isEmpty() || !d->body.isEmpty() || !d->children.isEmpty() || d->bodyMessage
        || !d->headers.isEmpty();
}

void Content::parse()
{
    if (!d->bodyParsePending) {
        // A node that was parsed or built before: read again from its current encoded form.
        const QByteArray h = head();
        QByteArray src;
        if (d->isMultipartNode() || d->bodyMessage) {
            src = encodedBody();
        } else {
            src = d->encodeLeafBody();
        }
        const bool noSep = d->noSeparator && !d->headChanged();
        d->deleteHeaders();
        d->clearBodyAndChildren();
        d->rawHead = h;
        d->body = src;
        d->receivedBody = src;
        d->bodyFromRaw = true;
        d->noSeparator = noSep;
        d->headerObjectsPending = true;
    }
    if (d->headerObjectsPending) {
        d->buildHeaderObjects();
    }
    d->bodyParsePending = false;
    d->bodyChanged = false;
    d->childrenChanged = false;

    const Headers::ContentType *ct = contentType(false);
    if (!ct || d->depth() >= ContentPrivate::maxDepth) {
        return;
    }
    const Headers::contentEncoding enc = d->encoding();
    const bool identityEncoding
        = enc == Headers::CE7Bit || enc == Headers::CE8Bit || enc == Headers::CEbinary;
    if (ct->isMultipart()) {
        const QByteArray raw = d->body;
        const bool rawCRLF = d->bodyCRLF;
        const QByteArray src = identityEncoding ? raw : decodedBody();
        d->body.clear();
        d->bodyCRLF = false;
        if (!identityEncoding) {
            d->rawEncodedBody = rawCRLF ? toLF(raw) : raw;
            d->rawEncoding = enc;
        }
        if (!d->splitMultipart(src, ct->boundary())) {
            // No delimiter at all: a leaf with the bytes as its body.
            d->body = raw;
            d->bodyCRLF = rawCRLF;
            d->rawEncodedBody.clear();
            qCDebug(ZUVOMIME_LOG) << "multipart without its boundary, kept as a leaf";
        }
        return;
    }
    if (ct->isMediatype("message") && (ct->isSubtype("rfc822") || ct->isSubtype("global"))
        && !d->body.isEmpty()) {
        const QByteArray src = identityEncoding ? d->body : decodedBody();
        if (!identityEncoding) {
            d->rawEncodedBody = d->bodyCRLF ? toLF(d->body) : d->body;
            d->rawEncoding = enc;
        }
        d->body.clear();
        d->bodyCRLF = false;
        d->parseEncapsulated(src);
    }
}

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

void Content::setHead(const QByteArray &head)
{
    QByteArray h = head.contains('\r') ? toLF(head) : head;
    if (!h.isEmpty() && !h.endsWith('\n')) {
        h += '\n';
    }
    // A trailing blank line is the separator, not part of the head.
    while (h.endsWith("\n\n")) {
        h.chop(1);
    }
    d->deleteHeaders();
    d->rawHead = h;
    d->noSeparator = false;
    d->buildHeaderObjects();
}

QByteArray Content::body() const
{
    return d->lfBody();
}

void Content::setBody(const QByteArray &body)
{
    d->clearBodyAndChildren();
    d->body = body;
    d->bodyDecoded = true;
    d->bodyChanged = true;
    d->bodyFromRaw = false;
    d->bodyParsePending = false;
    d->noSeparator = false;
}

void Content::setEncodedBody(const QByteArray &body)
{
    d->clearBodyAndChildren();
    d->body = body;
    d->bodyDecoded = false;
    d->bodyChanged = true;
    d->bodyFromRaw = false;
    d->bodyParsePending = false;
    d->noSeparator = false;
}

QByteArray Content::preamble() const
{
    return d->frameOrEmpty().preamble;
}

void Content::setPreamble(const QByteArray &preamble)
{
    d->frameRef().preamble = preamble;
    d->childrenChanged = true;
    d->bodyChanged = true;
}

QByteArray Content::epilogue() const
{
    return d->frameOrEmpty().epilogue;
}

void Content::setEpilogue(const QByteArray &epilogue)
{
    d->frameRef().epilogue = epilogue;
    d->childrenChanged = true;
    d->bodyChanged = true;
}

QByteArray Content::decodedBody() const
{
    if (d->bodyMessage) {
        return d->bodyMessage->encodedContent();
    }
    if (d->isMultipartNode()) {
        return d->generateMultipartBody();
    }
    if (d->bodyDecoded) {
        return d->body;
    }
    switch (d->encoding()) {
    case Headers::CEbase64:
        return ZuvoCodecs::base64Decode(d->body); // line ends are no data: read as they came
    case Headers::CEquPr:
        return ZuvoCodecs::quotedPrintableDecode(d->body); // reads CRLF as the LF form
    default:
        return d->lfBody();
    }
}

QString Content::decodedText(DecodedTextTrimOption trim) const
{
    QByteArray charset;
    if (const Headers::ContentType *ct = contentType(false)) {
        charset = ct->charset();
    }
    QString text = ZuvoCodecs::decodeText(decodedBody(), charset);
    switch (trim) {
    case NeverTrim:
        break;
    case TrimNewlines: {
        qsizetype end = text.size();
        while (end > 1 && text.at(end - 1) == QLatin1Char('\n')
            && text.at(end - 2) == QLatin1Char('\n')) {
            --end;
        }
        text.truncate(end);
        break;
    }
    case TrimSpaces:
        text = text.trimmed();
        break;
    }
    return text;
}

QString Content::decodedText(bool trimText, bool removeTrailingNewlines) const
{
    if (trimText) {
        return decodedText(TrimSpaces);
    }
    return decodedText(removeTrailingNewlines ? TrimNewlines : NeverTrim);
}

void Content::fromUnicodeString(const QString &s)
{
    Headers::ContentType *ct = contentType();
    QByteArray cs = ct->charset();
    bool ok = true;
    QByteArray bytes;
    if (cs.isEmpty()) {
        cs = QByteArrayLiteral("utf-8");
        ct->setCharset(cs);
        bytes = s.toUtf8();
    } else {
        bytes = ZuvoCodecs::encodeText(s, cs, &ok);
        if (!ok) {
            qCDebug(ZUVOMIME_LOG) << "text does not fit charset" << cs << ", using utf-8";
            ct->setCharset(QByteArrayLiteral("utf-8"));
            bytes = s.toUtf8();
        }
    }
    setBody(bytes);
}

QByteArray Content::encodedBody() const
{
    ContentPrivate::Pieces pieces;
    d->collectEncodedBody(pieces);
    return ContentPrivate::joinPieces(pieces);
}

QByteArray Content::encodedContent(NewlineType newline) const
{
    // Written once into one buffer of the final size, not assembled part by part.
    ContentPrivate::Pieces pieces;
    d->collectEncodedContent(pieces);
    const QByteArray out = ContentPrivate::joinPieces(pieces);
    if (newline == NewlineType::CRLF) {
        return LFtoCRLF(out);
    }
    return out;
}

QByteArray Content::rawBody() const
{
    if (d->bodyFromRaw && (d->bodyParsePending || !d->contentModifiedRecursive())) {
        return d->receivedBody;
    }
    return encodedBody();
}

void Content::assemble()
{
    d->ensureHeaders();
    // A changed container is encoded again; an unchanged one keeps its bytes.
    if (!d->rawEncodedBody.isEmpty() && !d->rawEncodedBodyValid()) {
        d->rawEncodedBody.clear();
    }
    for (Content *c : std::as_const(d->children)) {
        c->assemble();
    }
    if (d->bodyMessage) {
        // MIME-Version is not forced into the encapsulated message.
        d->bodyMessage->Content::assemble();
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

void Content::clear()
{
    d->bodyFromRaw = false;
    d->deleteHeaders();
    d->clearBodyAndChildren();
    d->rawHead.clear();
    d->headPrefix.clear();
    d->headerObjectsPending = false;
    d->bodyParsePending = false;
    d->headerListChanged = false;
    d->noSeparator = false;
    d->bodyChanged = false;
    d->childrenChanged = false;
}

qsizetype Content::size() const
{
    return encodedBody().size();
}

qsizetype Content::storageSize() const
{
    return decodedBody().size();
}

bool Content::isEmpty() const
{
    if (!d->children.isEmpty() || d->bodyMessage || !d->body.isEmpty()) {
        return false;
    }
    if (d->headerObjectsPending) {
        return d->rawHead.isEmpty();
    }
    return head().isEmpty();
}

Content *Content::clone() const
{
    auto *c = new Content;
    c->setContent(encodedContent());
    c->parse();
    return c;
}

QList<Content *> Content::contents() const
{
    if (d->bodyMessage) {
        return { d->bodyMessage.get() };
    }
    return d->children;
}

void Content::appendContent(Content *content)
{
    if (!content || content == this) {
        return;
    }
    d->adopt(content);
    d->children.append(content);
    d->childrenChanged = true;
}

void Content::prependContent(Content *content)
{
    if (!content || content == this) {
        return;
    }
    d->adopt(content);
    d->children.prepend(content);
    d->childrenChanged = true;
}

void Content::removeContent(Content *content, bool deleteIt)
{
    if (!content) {
        return;
    }
    if (d->bodyMessage && d->bodyMessage.get() == content) {
        ContentPrivate *md = ContentPrivate::get(content);
        md->parent = nullptr;
        if (!deleteIt) {
            md->sharedOwnerDeletes = false;
        }
        d->bodyMessage.reset();
        d->rawEncodedBody.clear();
        d->bodyChanged = true;
        return;
    }
    const qsizetype i = d->children.indexOf(content);
    if (i < 0) {
        return;
    }
    d->children.removeAt(i);
    d->childrenChanged = true;
    ContentPrivate::get(content)->parent = nullptr;
    if (deleteIt) {
        delete content;
    }
}

void Content::replaceContent(Content *oldContent, Content *newContent)
{
    const qsizetype i = d->children.indexOf(oldContent);
    if (i < 0 || !newContent) {
        return;
    }
    d->adopt(newContent);
    d->children[i] = newContent;
    ContentPrivate::get(oldContent)->parent = nullptr;
    d->childrenChanged = true;
}

Content *Content::parent() const
{
    return d->parent;
}

Content *Content::topLevel() const
{
    const Content *c = this;
    while (ContentPrivate::get(c)->parent) {
        c = ContentPrivate::get(c)->parent;
    }
    return const_cast<Content *>(c);
}

bool Content::isTopLevel() const
{
    return d->parent == nullptr;
}

ContentIndex Content::index() const
{
    ContentIndex idx;
    const Content *node = this;
    while (Content *p = ContentPrivate::get(node)->parent) {
        const qsizetype pos = p->contents().indexOf(const_cast<Content *>(node));
        if (pos < 0) {
            return ContentIndex(); // a node that names a parent which does not hold it
        }
        idx.push(static_cast<unsigned int>(pos + 1));
        node = p;
    }
    return idx;
}

Content *Content::content(const ContentIndex &index) const
{
    Content *node = const_cast<Content *>(this);
    const QList<unsigned int> steps = index.steps();
    for (unsigned int step : steps) {
        const QList<Content *> list = node->contents();
        if (step < 1 || step > static_cast<unsigned int>(list.size())) {
            return nullptr;
        }
        node = list.at(step - 1);
    }
    return node;
}

ContentIndex Content::indexForContent(const Content *content) const
{
    const QList<Content *> list = contents();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i) == content) {
            ContentIndex idx;
            idx.push(static_cast<unsigned int>(i + 1));
            return idx;
        }
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        ContentIndex idx = list.at(i)->indexForContent(content);
        if (idx.isValid()) {
            idx.push(static_cast<unsigned int>(i + 1));
            return idx;
        }
    }
    return ContentIndex();
}

bool Content::bodyIsMessage() const
{
    const Headers::ContentType *ct = contentType(false);
    return ct && ct->isMediatype("message") && (ct->isSubtype("rfc822") || ct->isSubtype("global"));
}

std::shared_ptr<Message> Content::bodyAsMessage() const
{
    if (!bodyIsMessage()) {
        return nullptr;
    }
    if (!d->bodyMessage && !d->body.isEmpty() && d->depth() < ContentPrivate::maxDepth) {
        // Built in memory (not parsed): read the message now, keeping the body for output.
        ContentPrivate *dd = d.get();
        const QByteArray decoded = decodedBody();
        dd->rawEncodedBody = d->encodeLeafBody();
        dd->rawEncoding = d->encoding();
        dd->body.clear();
        dd->bodyDecoded = false;
        dd->parseEncapsulated(decoded);
    }
    return d->bodyMessage;
}

Content *Content::textContent()
{
    const Headers::ContentType *ct = contentType(false);
    if (!ct || ct->isEmpty()) {
        return isAttachment(this) ? nullptr : this;
    }
    if (ct->isMultipart()) {
        const QList<Content *> list = contents();
        if (ct->isSubtype("alternative")) {
            for (Content *c : list) {
                const Headers::ContentType *cct = c->contentType(false);
                if (!cct || cct->isEmpty() || cct->isPlainText()) {
                    return c;
                }
            }
            for (Content *c : list) {
                const Headers::ContentType *cct = c->contentType(false);
                if (cct && cct->isText()) {
                    return c;
                }
            }
        }
        for (Content *c : list) {
            if (isAttachment(c)) {
                continue;
            }
            if (Content *t = c->textContent()) {
                return t;
            }
        }
        return nullptr;
    }
    if (bodyIsMessage()) {
        return nullptr;
    }
    if (ct->isText() && !isAttachment(this)) {
        return this;
    }
    return nullptr;
}

Content *Content::mainBodyPart(const QByteArray &type)
{
    const Headers::ContentType *ct = contentType(false);
    const bool multipart = ct && ct->isMultipart() && !d->children.isEmpty();
    if (type.isEmpty()) {
        Content *node = this;
        while (true) {
            const Headers::ContentType *nct = node->contentType(false);
            if (!(nct && nct->isMultipart())) {
                return node;
            }
            const QList<Content *> list = ContentPrivate::get(node)->children;
            if (list.isEmpty()) {
                return nullptr;
            }
            node = list.first();
        }
    }
    if (!multipart) {
        if (ct && qstricmp(ct->mimeType().constData(), type.constData()) == 0) {
            return this;
        }
        if (!ct && qstricmp(type.constData(), "text/plain") == 0) {
            return this; // no Content-Type is text/plain
        }
        return nullptr;
    }
    if (ct->isSubtype("alternative")) {
        for (Content *c : std::as_const(d->children)) {
            if (Content *m = c->mainBodyPart(type)) {
                return m;
            }
        }
        return nullptr;
    }
    return d->children.first()->mainBodyPart(type);
}

QList<Content *> Content::attachments()
{
    QList<Content *> out;
    const Headers::ContentType *ct = contentType(false);
    if (ct && ct->isMultipart()) {
        for (Content *c : std::as_const(d->children)) {
            out += c->attachments();
        }
        return out;
    }
    if (isAttachment(this)) {
        out.append(this);
    }
    return out;
}

Headers::Base *Content::headerByType(const char *type) const
{
    d->ensureHeaders();
    for (Headers::Base *h : std::as_const(d->headers)) {
        if (sameName(h, type)) {
            return h;
        }
    }
    return nullptr;
}

QList<Headers::Base *> Content::headersByType(const char *type) const
{
    d->ensureHeaders();
    QList<Headers::Base *> out;
    for (Headers::Base *h : std::as_const(d->headers)) {
        if (sameName(h, type)) {
            out.append(h);
        }
    }
    return out;
}

bool Content::hasHeader(const char *type) const
{
    return headerByType(type) != nullptr;
}

bool Content::removeHeader(const char *type)
{
    d->ensureHeaders();
    bool removed = false;
    for (qsizetype i = d->headers.size() - 1; i >= 0; --i) {
        if (sameName(d->headers.at(i), type)) {
            delete d->headers.takeAt(i);
            removed = true;
        }
    }
    if (removed) {
        d->headerListChanged = true;
    }
    return removed;
}

void Content::setHeader(Headers::Base *h)
{
    if (!h) {
        return;
    }
    d->ensureHeaders();
    for (qsizetype i = 0; i < d->headers.size(); ++i) {
        Headers::Base *old = d->headers.at(i);
        if (old == h) {
            return;
        }
        if (sameName(old, h->type())) {
            d->headers[i] = h;
            delete old;
            d->headerListChanged = true;
            return;
        }
    }
    d->headers.append(h);
    d->headerListChanged = true;
}

void Content::appendHeader(Headers::Base *h)
{
    if (!h) {
        return;
    }
    d->ensureHeaders();
    if (d->headers.contains(h)) {
        return;
    }
    d->headers.append(h);
    d->headerListChanged = true;
}

void Content::insertHeaderBefore(Headers::Base *h, const char *beforeType)
{
    if (!h) {
        return;
    }
    d->ensureHeaders();
    for (qsizetype i = 0; i < d->headers.size(); ++i) {
        if (sameName(d->headers.at(i), beforeType)) {
            d->headers.insert(i, h);
            d->headerListChanged = true;
            return;
        }
    }
    d->headers.append(h);
    d->headerListChanged = true;
}

bool Content::takeHeader(Headers::Base *h)
{
    d->ensureHeaders();
    const qsizetype i = d->headers.indexOf(h);
    if (i < 0) {
        return false;
    }
    d->headers.removeAt(i);
    d->headerListChanged = true;
    return true;
}

QList<Headers::Base *> Content::headers() const
{
    d->ensureHeaders();
    return d->headers;
}

void Content::appendCreatedHeader(Headers::Base *h)
{
    d->ensureHeaders();
    d->headers.append(h);
    // Not a change of the written head while it is empty: headChanged() sees it once filled.
}

Headers::ContentType *Content::contentType(bool create)
{
    return header<Headers::ContentType>(create);
}

Headers::ContentType *Content::contentType(bool create) const
{
    return header<Headers::ContentType>(create);
}

Headers::ContentTransferEncoding *Content::contentTransferEncoding(bool create)
{
    return header<Headers::ContentTransferEncoding>(create);
}

Headers::ContentTransferEncoding *Content::contentTransferEncoding(bool create) const
{
    return header<Headers::ContentTransferEncoding>(create);
}

Headers::ContentDisposition *Content::contentDisposition(bool create)
{
    return header<Headers::ContentDisposition>(create);
}

Headers::ContentDisposition *Content::contentDisposition(bool create) const
{
    return header<Headers::ContentDisposition>(create);
}

Headers::ContentDescription *Content::contentDescription(bool create)
{
    return header<Headers::ContentDescription>(create);
}

Headers::ContentDescription *Content::contentDescription(bool create) const
{
    return header<Headers::ContentDescription>(create);
}

Headers::ContentID *Content::contentID(bool create)
{
    return header<Headers::ContentID>(create);
}

Headers::ContentID *Content::contentID(bool create) const
{
    return header<Headers::ContentID>(create);
}
}
