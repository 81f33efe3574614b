// A MIME node read from raw bytes: the head found and split from the body, the head turned into
// header objects, a multipart body split at its delimiter lines into parts, and an encapsulated
// message parsed.
#include "content.h"
#include "content_p.h"

#include "headerparsing_p.h"
#include "message.h"
#include "util.h"
#include "zuvomime_debug.h"

#include <QSet>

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

// The fields a message is read by: who sent it to whom, its subject, date and id, and the
// structure of its body.
bool isFieldAMessageIsReadBy(QByteArrayView name)
{
    for (const char *field :
        { "from", "sender", "to", "cc", "subject", "date", "message-id", "mime-version" }) {
        if (name.compare(QByteArrayView(field), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return name.size() > 8 && name.first(8).compare("content-", Qt::CaseInsensitive) == 0;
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
}

// ---- ContentPrivate

namespace
{
// Splits a head into its fields as a parse reads them, calling field(name, fieldStart,
// valueStart, valueEnd, fieldEnd) for each in order and prefix(line) for each line before the
// first field; past maxFields only the fields a message is read by are read, one of each name.
// Answers how many fields were left unread.
template <typename Field, typename Prefix>
qsizetype forEachField(const QByteArray &h, qsizetype maxFields, qsizetype maxPastLimit,
    Field &&field, Prefix &&prefix)
{
    const qsizetype n = h.size();
    const char *data = h.constData();
    qsizetype pos = 0;
    // The field being collected: where its lines start, where its value starts and ends.
    qsizetype fieldStart = -1;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
    qsizetype fieldEnd = 0;
    QByteArrayView fieldName;
    qsizetype fields = 0;
    qsizetype unread = 0;
    QSet<QByteArray> namesPastLimit;
    auto flush = [&]() {
        if (fieldStart < 0) {
            return;
        }
        field(fieldName, fieldStart, valueStart, valueEnd, fieldEnd);
        ++fields;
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
            qsizetype colon = fieldColon(line, lineLen);
            qsizetype nameEnd = colon;
            while (nameEnd > 0 && isBlankChar(line[nameEnd - 1])) {
                --nameEnd;
            }
            // The field being read counts too: it is not counted until flush().
            if (colon > 0 && fields + (fieldStart >= 0 ? 1 : 0) >= maxFields) {
                const QByteArrayView name(line, nameEnd);
                if (isFieldAMessageIsReadBy(name) && namesPastLimit.size() < maxPastLimit
                    && !namesPastLimit.contains(name.toByteArray().toLower())) {
                    namesPastLimit.insert(name.toByteArray().toLower());
                } else {
                    ++unread;
                    colon = -1;
                }
            }
            if (colon > 0) {
                flush();
                fieldStart = pos;
                fieldName = QByteArrayView(line, nameEnd);
                valueStart = pos + colon + 1;
                valueEnd = eol;
                fieldEnd = eol;
            } else if (fieldStart >= 0) {
                // Not a field: kept with the field before it, outside its value.
                fieldEnd = eol;
            } else {
                prefix(QByteArrayView(line, eol - pos));
            }
        }
        pos = eol;
    }
    flush();
    return unread;
}

// Where a node's bytes split into head and body (see ContentPrivate::setRaw()).
struct HeadSplit
{
    // The head is the bytes before headEnd, the body those from bodyStart; without a body
    // found (bodyStart -1) all of it is head when it starts with a field, else all is body.
    qsizetype headEnd = -1;
    qsizetype bodyStart = -1;
};

HeadSplit splitHead(const QByteArray &content)
{
    // Find the line that ends the head, line by line (the body is not scanned): the blank
    // separator, or, after the first field, a line that is no field. A run of such lines
    // followed by a field is a fold that lost its indent and stays in the head; a run that
    // reaches a blank line or the end, or a delimiter line, is the body that came without
    // its separator.
    const qsizetype n = content.size();
    const char *data = content.constData();
    // One past the blank line at pos ("\n" or "\r\n"), or -1. Only the CR of a CRLF is part
    // of the line end (see toLF): "\r\r\n" is a line that holds a CR.
    auto blankLineEnd = [data, n](qsizetype pos) -> qsizetype {
        const qsizetype j = pos < n && data[pos] == '\r' ? pos + 1 : pos;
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
    return { headEnd, bodyStart };
}

// The head of a node's bytes, as a node parsed from them holds it (in the LF form).
QByteArray headOf(const QByteArray &content)
{
    const HeadSplit split = splitHead(content);
    QByteArray head;
    if (split.bodyStart >= 0) {
        head = content.left(split.headEnd);
    } else if (looksLikeHeaderLine(content)) {
        head = content;
    }
    return head.contains('\r') ? toLF(head) : head;
}
}

void ContentPrivate::buildHeaderObjects()
{
    headerObjectsPending = false;
    deleteHeaders();
    clearHeadPrefix();
    const QByteArray &h = rawHead;
    const qsizetype unread = forEachField(
        h, maxHeaders, maxHeadersPastLimit,
        [&](QByteArrayView name, qsizetype fieldStart, qsizetype valueStart, qsizetype valueEnd,
            qsizetype fieldEnd) {
            Headers::Base *header = Headers::createHeader(name.toByteArray());
            header->setRaw(sharedSlice(h, fieldStart, fieldEnd - fieldStart),
                valueStart - fieldStart, valueEnd - fieldStart);
            headers.append(header);
        },
        [&](QByteArrayView line) { rareRef().headPrefix.append(line.data(), line.size()); });
    setUnreadHeaderFields(unread);
    headerListChanged = false;
    if (unread > 0) {
        qCWarning(ZUVOMIME_LOG) << "The head has more than" << maxHeaders << "fields:" << unread
                                << "of them were not read";
    }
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
    const auto lf = [this](const QByteArray &bytes) { return lfInput ? bytes : toLF(bytes); };
    Frame &f = frameRef();
    f.preamble = lf(sharedSlice(src, 0, found.first().start));
    for (qsizetype k = 0; k < found.size(); ++k) {
        const Delim &d = found.at(k);
        if (d.close) {
            f.closeLine = lf(src.mid(d.start, d.lineEnd - d.start));
            f.epilogue = lf(sharedSlice(src, d.lineEnd, n - d.lineEnd));
            break;
        }
        const qsizetype partStart = d.lineEnd;
        qsizetype partEnd = n;
        QByteArray suffix;
        if (k + 1 < found.size()) {
            const qsizetype next = found.at(k + 1).start;
            if (next > partStart && data[next - 1] == '\n') {
                partEnd = next - 1;
                if (!lfInput && partEnd > partStart && data[partEnd - 1] == '\r') {
                    --partEnd; // the CR of a CRLF goes with it; one before it is the part's
                }
                suffix = QByteArrayLiteral("\n");
            } else {
                partEnd = next; // the delimiter follows at once
            }
        }
        auto *child = new Content;
        get(child)->parent = q;
        get(child)->lfInput = lfInput;
        get(child)->noCRInput = noCRInput;
        get(child)->setRaw(QByteArray(), sharedSlice(src, partStart, partEnd - partStart), false);
        children.append(child);
        f.delimiters.append(lf(src.mid(d.start, d.lineEnd - d.start)));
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

void ContentPrivate::parseEncapsulated(const QByteArray &decoded, bool decodedIsLF)
{
    auto *msg = new Message;
    get(msg)->parent = q;
    get(msg)->lfInput = decodedIsLF;
    get(msg)->noCRInput = decodedIsLF ? false : noCRInput;
    get(msg)->setRaw(QByteArray(), decoded, false);
    msg->parse();
    frameRef().bodyMessage = makeShared(msg);
}

// With head empty, content holds a whole node (head, blank line, body) to split.
void ContentPrivate::setRaw(const QByteArray &head, const QByteArray &content, bool noSep)
{
    deleteHeaders();
    clearBodyAndChildren();
    clearHeadPrefix();
    if (!head.isEmpty() || noSep) {
        rawHead = head;
        body = content;
        noSeparator = noSep;
        bodyHasCR = true; // not searched: its parts search their own
        dropCRSearch();
    } else {
        const qsizetype n = content.size();
        const auto [headEnd, bodyStart] = splitHead(content);
        if (bodyStart >= 0) {
            // Shares the input's bytes, as the body does: a copy of every head doubled what a
            // folder of whole messages held of them.
            rawHead = sharedSlice(content, 0, headEnd);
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
        if (!lfInput && rawHead.contains('\r')) {
            rawHead = toLF(rawHead);
        }
        // One search of the whole input, when it is needed: the parts of a body without a CR
        // have none either.
        bodyHasCR = false;
        bodyCRLF = false;
        crSearchPending = !noCRInput;
        crSearchLfInput = lfInput;
        setCrSearchHead(crSearchPending && !body.isEmpty() ? rawHead : QByteArray());
    }
    setReceivedBody(body);
    bodyDecoded = false;
    bodyChanged = false;
    bodyFromRaw = true;
    headerListChanged = false;
    headerObjectsPending = true;
    bodyParsePending = true;
}

bool ContentPrivate::crlfBody() const
{
    if (crSearchPending) {
        crSearchPending = false;
        bodyHasCR = receivedBody().contains('\r');
        bodyCRLF = !crSearchLfInput && bodyHasCR && !headDeclaresBinary(crSearchHead());
        clearCrSearchHead();
    }
    return bodyCRLF;
}

QList<std::optional<QByteArray>> headFieldValues(
    const QByteArray &message, const QList<QByteArrayView> &names)
{
    QList<std::optional<QByteArray>> values(names.size());
    const QByteArray head = headOf(message);
    qsizetype found = 0;
    forEachField(
        head, ContentPrivate::maxHeaders, ContentPrivate::maxHeadersPastLimit,
        [&](QByteArrayView name, qsizetype, qsizetype valueStart, qsizetype valueEnd, qsizetype) {
            if (found == names.size()) {
                return;
            }
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (!values[i] && name.compare(names[i], Qt::CaseInsensitive) == 0) {
                    values[i] = HeaderParsing::unfold(
                        QByteArrayView(head).sliced(valueStart, valueEnd - valueStart));
                    ++found;
                    break;
                }
            }
        },
        [](QByteArrayView) {});
    return values;
}

// ---- Content

void Content::setContent(const QByteArray &s)
{
    d->lfInput = false;
    d->noCRInput = false;
    d->setRaw(QByteArray(), s, false);
    if (s.isEmpty()) {
        d->noSeparator = true;
    }
}

void Content::parse()
{
    if (!d->bodyParsePending) {
        // A node that was parsed or built before: read again from its current encoded form.
        const QByteArray h = head();
        QByteArray src;
        if (d->isMultipartNode() || d->bodyMessage()) {
            src = encodedBody();
        } else {
            src = d->encodeLeafBody();
        }
        const bool noSep = d->noSeparator && !d->headChanged();
        d->deleteHeaders();
        d->clearBodyAndChildren();
        d->rawHead = h;
        d->body = src;
        d->setReceivedBody(src);
        d->bodyFromRaw = true;
        d->noSeparator = noSep;
        d->headerObjectsPending = true;
        d->lfInput = true;
        d->noCRInput = false;
        d->bodyHasCR = true; // not searched: nothing is converted in the LF form
        d->dropCRSearch();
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
    // Decoded bytes are new input, in whatever line-end form they hold.
    d->lfInput = d->lfInput && identityEncoding;
    // Where the body was not searched, each part searches its own when it needs to.
    d->noCRInput = identityEncoding && d->bodyFromRaw && !d->crSearchPending && !d->bodyHasCR;
    if (ct->isMultipart()) {
        const QByteArray raw = d->body;
        if (!identityEncoding) {
            d->setRawEncodedBody(d->crlfBody() ? toLF(raw) : raw);
            d->rawEncoding = enc;
        }
        // Kept as they are for a body that turns out to be no multipart after all.
        const bool rawCRLF = d->bodyCRLF;
        const bool rawSearchPending = d->crSearchPending;
        const QByteArray rawSearchHead = d->crSearchHead();
        const QByteArray src = identityEncoding ? raw : decodedBody();
        d->body.clear();
        d->bodyCRLF = false;
        d->dropCRSearch();
        if (!d->splitMultipart(src, ct->boundary())) {
            // No delimiter at all: a leaf with the bytes as its body.
            d->body = raw;
            d->bodyCRLF = rawCRLF;
            d->crSearchPending = rawSearchPending;
            d->setCrSearchHead(rawSearchHead);
            d->setRawEncodedBody(QByteArray());
            qCDebug(ZUVOMIME_LOG) << "multipart without its boundary, kept as a leaf";
        }
        return;
    }
    if (ct->isMediatype("message") && (ct->isSubtype("rfc822") || ct->isSubtype("global"))
        && !d->body.isEmpty()) {
        const QByteArray src = identityEncoding ? d->body : decodedBody();
        if (!identityEncoding) {
            d->setRawEncodedBody(d->crlfBody() ? toLF(d->body) : d->body);
            d->rawEncoding = enc;
        }
        d->body.clear();
        d->bodyCRLF = false;
        d->dropCRSearch();
        d->parseEncapsulated(src, d->lfInput);
    }
}

void Content::releaseHeaderObjects()
{
    if (d->headerObjectsPending || d->headChanged()) {
        return;
    }
    d->deleteHeaders();
    d->headerObjectsPending = true;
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
}
