// A MIME node and its tree API: the node's state, its body and decoded text, its parts and its
// header list, and the LF form of the input that reading and writing share. Reading a node from
// raw bytes and writing it back have files of their own (content_parse.cpp,
// content_assemble.cpp).
#include "content.h"
#include "content_p.h"

#include "message.h"
#include "util.h"
#include "zuvomime_debug.h"

#include "zuvocodecs/zuvocodecs.h"

#include <cstring>

namespace ZuvoMime
{
// CRLF input to the LF form: the CR of each CRLF goes, every other CR stays. A CR right before
// a CRLF is text of its line ("a\r\r\n" becomes "a\r\n"), which the CRLF form gives back
// (it turns every LF into CRLF), so a message signed with such a line keeps its bytes. Input
// without a CRLF comes back shared, not copied; otherwise the text between them moves in whole
// runs.
namespace
{
// Calls run for each stretch of s between the CRs of its CRLFs, in order.
template <typename Run> void forEachLFRun(const QByteArray &s, Run run)
{
    const char *p = s.constData();
    const qsizetype n = s.size();
    // Start of the bytes not yet handed to run. After a CRLF it is the index of the LF, so the LF
    // opens the next run and only the CR is left out.
    qsizetype copied = 0;
    const char *cr = n ? static_cast<const char *>(std::memchr(p, '\r', size_t(n))) : nullptr;
    while (cr) {
        const qsizetype i = cr - p;
        // For "a\r\r\n" the CR at index 1 is followed by another CR and stays; the one at index 2
        // is followed by LF, so the runs are "a\r" and "\n". A CR as the last byte has no
        // successor and stays too.
        if (i + 1 < n && p[i + 1] == '\n') {
            run(p + copied, i - copied);
            copied = i + 1;
        }
        cr = i + 1 < n ? static_cast<const char *>(std::memchr(p + i + 1, '\r', size_t(n - i - 1)))
                       : nullptr;
    }
    // The tail is passed even when no CRLF was found or s is empty, so run is called at least once
    // and must accept a length of 0.
    run(p + copied, n - copied);
}
}

QByteArray toLF(const QByteArray &s)
{
    const char *p = s.constData();
    const qsizetype n = s.size();
    const char *cr = n ? static_cast<const char *>(std::memchr(p, '\r', size_t(n))) : nullptr;
    // Looks only for the first real CRLF. When a lone CR is the last byte, the search length
    // becomes 0 and the loop ends with null.
    while (cr && !(cr + 1 < p + n && cr[1] == '\n')) {
        cr = static_cast<const char *>(std::memchr(cr + 1, '\r', size_t(p + n - cr - 1)));
    }
    if (!cr) {
        return s;
    }
    // The LF form is never longer than the input, so n bytes are enough; the surplus is cut once
    // the end of the writing is known.
    QByteArray out(n, Qt::Uninitialized);
    char *o = out.data();
    forEachLFRun(s, [&o](const char *data, qsizetype len) {
        std::memcpy(o, data, size_t(len));
        o += len;
    });
    out.truncate(o - out.constData());
    return out;
}

namespace
{
// Header names compare without regard to ASCII case. A null type matches nothing, so lookups with
// null find no header.
bool sameName(const Headers::Base *h, const char *type)
{
    return type && qstricmp(h->type(), type) == 0;
}
}

// Length of the LF form, counted over the same runs that toLF() copies, without building the
// string.
qsizetype lfSize(const QByteArray &s)
{
    qsizetype size = 0;
    forEachLFRun(s, [&size](const char *, qsizetype len) { size += len; });
    return size;
}

// Appends the LF form run by run straight into out, with no temporary string as toLF() would need.
void appendLF(QByteArray &out, const QByteArray &s)
{
    forEachLFRun(s, [&out](const char *data, qsizetype len) { out.append(data, len); });
}

// ---- ContentPrivate

ContentPrivate *ContentPrivate::get(const Content *c)
{
    return c ? c->d.get() : nullptr;
}

std::shared_ptr<Message> ContentPrivate::makeShared(Message *m)
{
    // The flag is read when the last shared pointer goes, not when it is made, so removeContent()
    // can still hand the message over to its caller. The message must exist at that moment, as the
    // flag lives in it.
    return std::shared_ptr<Message>(m, [](Message *msg) {
        if (ContentPrivate::get(msg)->sharedOwnerDeletes) {
            delete msg;
        }
    });
}

// Counts the ancestors, 0 for a top-level node. The walk stops just past maxDepth, which also ends
// it if the parent links form a ring; the result is thus exact only up to that limit.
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

bool ContentPrivate::isMultipartNode() const
{
    if (!children.isEmpty()) {
        // Children under a leaf type (a decrypted part hung under an encrypted leaf) are walked
        // through contents() but not written: the leaf keeps its own bytes.
        const Headers::ContentType *ct = q->contentType(false);
        // With children, a missing or empty Content-Type counts as multipart, so parts added to a
        // fresh node are written.
        return !ct || ct->isEmpty() || ct->isMultipart();
    }
    // A node that holds a message or bytes of its own is a leaf, whatever its type says.
    if (bodyMessage() || !body.isEmpty()) {
        return false;
    }
    if (bodyFromRaw && !isParsedMultipart) {
        return false; // a multipart type over bytes without a single part: a leaf as received
    }
    // Left are nodes with neither children nor body: a multipart type alone makes them a multipart
    // without parts.
    const Headers::ContentType *ct = q->contentType(false);
    return ct && ct->isMultipart();
}

Headers::contentEncoding ContentPrivate::encoding() const
{
    const Headers::ContentTransferEncoding *cte = q->contentTransferEncoding(false);
    // MIME takes a missing Content-Transfer-Encoding as 7bit.
    return cte ? cte->encoding() : Headers::CE7Bit;
}

QByteArray ContentPrivate::lfBody() const
{
    // Converted on each read, not kept: the tree holds the input once, a caller what it asked
    // for.
    return crlfBody() ? toLF(body) : body;
}

// Empties the body in all its forms and deletes the children. It leaves the changed flags alone: a
// caller for which this is an edit sets them itself.
void ContentPrivate::clearBodyAndChildren()
{
    body.clear();
    bodyCRLF = false;
    dropCRSearch();
    setReceivedBody(QByteArray());
    bodyDecoded = false;
    // A caller may still hold the shared message from bodyAsMessage() after this node is gone, so
    // its link back is cut here.
    if (const std::shared_ptr<Message> &message = bodyMessage()) {
        get(message.get())->parent = nullptr;
    }
    frame.reset();
    for (Content *c : std::as_const(children)) {
        get(c)->parent = nullptr;
        delete c;
    }
    children.clear();
    structureFromParse = false;
    isParsedMultipart = false;
    setRawEncodedBody(QByteArray());
}

void ContentPrivate::adopt(Content *child)
{
    // Takes the child out of a former parent without deleting it, so that two lists never own one
    // node. A node constructed with q as parent already names q before it is in its list, so that
    // case is passed over.
    if (ContentPrivate *cd = get(child); cd->parent && cd->parent != q) {
        cd->parent->removeContent(child, false);
    }
    get(child)->parent = q;
}

// ---- Content

Content::Content(Content *parent)
    : d(std::make_unique<ContentPrivate>(this))
{
    // Only the link upward is set; the node enters the parent's list through appendContent() and
    // its like.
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

bool Content::hasContent() const
{
    // Header objects count here even when they hold nothing, while isEmpty() asks whether the
    // written head is empty.
    return !d->rawHead.isEmpty() || !d->body.isEmpty() || !d->children.isEmpty() || d->bodyMessage()
        || !d->headers.isEmpty();
}

QByteArray Content::body() const
{
    return d->lfBody();
}

// Takes bytes without transfer encoding: decodedBody() returns them as they are, whatever the
// encoding field says. The old body and all children are deleted first.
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

// Takes bytes already in the node's transfer encoding, decoded when read by the field as it is
// then. Under base64, "SGk=" set here reads as "Hi"; given to setBody() it reads as "SGk=".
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
    // The order matters: a held message or a list of parts is written out afresh, and only a leaf
    // gets as far as its own bytes.
    if (d->bodyMessage()) {
        return d->bodyMessage()->encodedContent();
    }
    if (d->isMultipartNode()) {
        return d->generateMultipartBody();
    }
    // These bytes carry no transfer encoding, so decoding them by the header would damage them.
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
        // Cuts a run of final newlines down to one: "a\n\n\n" becomes "a\n". A single final
        // newline stays, and a text of newlines alone keeps one.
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
    // trimText wins: trimming spaces removes the trailing newlines as well, so the second flag no
    // longer matters.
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
    // Without a charset the text is stored as UTF-8 and the header is made to say so, or a reader
    // could not tell how to decode it.
    if (cs.isEmpty()) {
        cs = QByteArrayLiteral("utf-8");
        ct->setCharset(cs);
        bytes = s.toUtf8();
    } else {
        bytes = ZuvoCodecs::encodeText(s, cs, &ok);
        if (!ok) {
            qCDebug(ZUVOMIME_LOG) << "text does not fit charset" << cs << ", using utf-8";
            // The charset is changed together with the bytes, so header and body agree. The
            // charset the node had is given up rather than characters of the text.
            ct->setCharset(QByteArrayLiteral("utf-8"));
            bytes = s.toUtf8();
        }
    }
    setBody(bytes);
}

void Content::clear()
{
    d->bodyFromRaw = false;
    // Pointers to this node's headers or parts that a caller still holds are invalid after this.
    // The node's own place under its parent is kept.
    d->deleteHeaders();
    d->clearBodyAndChildren();
    d->rawHead.clear();
    d->clearHeadPrefix();
    d->setUnreadHeaderFields(0);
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
    // Works out the decoded body for its length, so for an encoded leaf each call decodes it anew;
    // keep the value when it is needed more than once.
    return decodedBody().size();
}

bool Content::isEmpty() const
{
    if (!d->children.isEmpty() || d->bodyMessage() || !d->body.isEmpty()) {
        return false;
    }
    // While the header objects are not built yet, the raw head answers the question without
    // reading it into objects.
    if (d->headerObjectsPending) {
        return d->rawHead.isEmpty();
    }
    return head().isEmpty();
}

// The copy comes from the written bytes, so it shares no parts or headers with this node. It is a
// plain Content even if this node is a Message, and the caller owns it.
Content *Content::clone() const
{
    // Through the CRLF form: the LF form of a line that ends in a CR ("a\r\r\n" as received)
    // would be read as a CRLF line end, and the copy would lose that CR.
    auto *c = new Content;
    c->setContent(encodedContent(NewlineType::CRLF));
    c->parse();
    return c;
}

QList<Content *> Content::contents() const
{
    // A held message appears as the only child, which lets index() and content() pass through it.
    // A message body set in memory shows up here only after bodyAsMessage() has read it.
    if (d->bodyMessage()) {
        return { d->bodyMessage().get() };
    }
    return d->children;
}

void Content::appendContent(Content *content)
{
    if (!content || content == this) {
        return;
    }
    // The former parent must let go before the node enters this list. From then on this node
    // deletes it with its other children.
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
    // A held message belongs to shared pointers, so it is never deleted directly. With deleteIt it
    // goes with its last owner; without it the flag is cleared and the caller has to delete it.
    if (d->bodyMessage() && d->bodyMessage().get() == content) {
        ContentPrivate *md = ContentPrivate::get(content);
        md->parent = nullptr;
        if (!deleteIt) {
            md->sharedOwnerDeletes = false;
        }
        d->dropBodyMessage();
        // The kept encoded bytes are those of the removed message and would otherwise outlive it
        // in the output.
        d->setRawEncodedBody(QByteArray());
        d->bodyChanged = true;
        return;
    }
    const qsizetype i = d->children.indexOf(content);
    // A node that is not a direct child is left untouched, even with deleteIt set.
    if (i < 0) {
        return;
    }
    d->children.removeAt(i);
    d->childrenChanged = true;
    // With the link cut, the child's destructor does not come back to this list.
    ContentPrivate::get(content)->parent = nullptr;
    if (deleteIt) {
        delete content;
    }
}

// Works on the list of parts only, not on a held message. The old node is not deleted: it loses
// its parent and belongs to the caller.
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

// Position of this node seen from the top of the tree, counted from 1; a top-level node gives an
// empty index. The steps are pushed from the node upward: for the second part of the first part, 2
// and then 1.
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
        // Steps count from 1, so 0 is as invalid as one past the end. An index without steps
        // returns this node itself.
        if (step < 1 || step > static_cast<unsigned int>(list.size())) {
            return nullptr;
        }
        node = list.at(step - 1);
    }
    return node;
}

// Path from this node, not from the top, to content. Direct children are tried before any subtree;
// a node that is not below this one, or this node itself, gives an invalid index.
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
    // Runs at most once per body, since the body is cleared below. At maxDepth the message is not
    // read and the result is null, which bounds the nesting.
    if (!d->bodyMessage() && !d->body.isEmpty() && d->depth() < ContentPrivate::maxDepth) {
        // Built in memory (not parsed): read the message now, keeping the body for output.
        ContentPrivate *dd = d.get();
        const QByteArray decoded = decodedBody();
        // Both the decoded and the encoded form have to be taken before the body is cleared. The
        // encoding is recorded next to the kept bytes because the header may change later.
        dd->setRawEncodedBody(d->encodeLeafBody());
        dd->rawEncoding = d->encoding();
        dd->body.clear();
        dd->bodyDecoded = false;
        dd->parseEncapsulated(decoded);
    }
    return d->bodyMessage();
}

Content *Content::textContent()
{
    const Headers::ContentType *ct = contentType(false);
    if (!ct || ct->isEmpty()) {
        // No Content-Type means plain text in MIME, so such a node is the text unless it is an
        // attachment.
        return isAttachment(this) ? nullptr : this;
    }
    if (ct->isMultipart()) {
        const QList<Content *> list = contents();
        // A plain text part is preferred wherever it stands, then any other text part. If neither
        // is a direct child, as when the HTML sits in a multipart/related, the general search
        // below goes deeper.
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
    // The text of an encapsulated message is its own and is not offered as the text of this one.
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
    // A multipart type without children is compared by its type like a leaf.
    const bool multipart = ct && ct->isMultipart() && !d->children.isEmpty();
    // Without a type the first child is followed down to a leaf. A multipart without children on
    // that way gives null.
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
    // Outside an alternative only the first part can be the main body. In a mixed of (alternative
    // of plain and HTML) and a PDF, "text/html" finds the HTML, while "application/pdf" gives
    // null.
    return d->children.first()->mainBodyPart(type);
}

// Flattens nested multiparts in document order. An encapsulated message can be listed itself, but
// its own attachments are not.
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
    // The fields may still be raw bytes; the list is complete only after this call. If a name
    // occurs more than once, the first field is returned.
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
    // Walks backwards so that taking an entry out does not shift those still to be checked. All
    // fields of the name are deleted.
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

// Takes ownership of h. The first field of the same name is replaced in its place and deleted, so
// the field order is kept; without one, h goes to the end.
void Content::setHeader(Headers::Base *h)
{
    if (!h) {
        return;
    }
    d->ensureHeaders();
    for (qsizetype i = 0; i < d->headers.size(); ++i) {
        Headers::Base *old = d->headers.at(i);
        // Replacing h by itself would delete the object that stays in the list.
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
    // The list owns its entries, and deleteHeaders() would delete one that is listed twice two
    // times. Another object of the same name is fine, as for Received.
    if (d->headers.contains(h)) {
        return;
    }
    d->headers.append(h);
    d->headerListChanged = true;
}

// Takes ownership of h, which must not be in the list yet. If no field has the given name, h is
// appended.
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

// Hands h back without deleting it: on true the caller owns it, on false it was not in this node
// and nothing changed.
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
    // The returned list is a copy, but the objects in it still belong to this node.
    return d->headers;
}

qsizetype Content::unreadHeaderFields() const
{
    d->ensureHeaders();
    return d->unreadHeaderFields();
}

void Content::appendCreatedHeader(Headers::Base *h)
{
    d->ensureHeaders();
    d->headers.append(h);
    // Not a change of the written head while it is empty: headChanged() sees it once filled.
}

// With create false a missing field gives null, which the callers here test for.
// fromUnicodeString() passes no argument and relies on getting a field.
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
