// Private to ZuvoMime: not installed, not part of its API (tests may include it).
// State of a MIME node. Parsed nodes keep the exact bytes they came from (head lines, multipart
// delimiter lines, preamble, epilogue) so that unchanged nodes are written back byte for byte.
#pragma once

#include "content.h"

#include <QByteArray>
#include <QList>

#include <memory>

namespace ZuvoMime
{
class Message;

// Line ends of the input, shared by reading and writing (content.cpp): a parsed node keeps its
// bytes as they came, CRLF or LF, and they are read and written in the LF form.
QByteArray toLF(const QByteArray &s);
qsizetype lfSize(const QByteArray &s);
void appendLF(QByteArray &out, const QByteArray &s);

// A list that most nodes leave empty (the header objects of a head not read yet, the parts of
// a leaf): a pointer until it holds something, not a whole list in each of the many thousand
// heads of a message list. Reads see an empty list then.
template <typename T> class RareList
{
public:
    const QList<T> &value() const { return mList ? *mList : none(); }
    operator const QList<T> &() const { return value(); }
    auto begin() const { return value().cbegin(); }
    auto end() const { return value().cend(); }
    bool isEmpty() const { return !mList || mList->isEmpty(); }
    qsizetype size() const { return mList ? mList->size() : 0; }
    T at(qsizetype i) const { return mList->at(i); }
    T first() const { return mList->first(); }
    qsizetype indexOf(const T &t) const { return mList ? mList->indexOf(t) : -1; }
    bool contains(const T &t) const { return mList && mList->contains(t); }
    T &operator[](qsizetype i) { return (*mList)[i]; }
    void append(const T &t) { edit().append(t); }
    void prepend(const T &t) { edit().prepend(t); }
    void insert(qsizetype i, const T &t) { edit().insert(i, t); }
    void removeAt(qsizetype i) { mList->removeAt(i); }
    T takeAt(qsizetype i) { return mList->takeAt(i); }
    qsizetype removeAll(const T &t) { return mList ? mList->removeAll(t) : 0; }
    void clear() { mList.reset(); }

private:
    QList<T> &edit()
    {
        if (!mList) {
            mList = std::make_unique<QList<T>>();
        }
        return *mList;
    }
    static const QList<T> &none()
    {
        static const QList<T> empty;
        return empty;
    }

    std::unique_ptr<QList<T>> mList;
};

class ContentPrivate
{
public:
    explicit ContentPrivate(Content *q)
        : q(q)
    { }

    // Limits that keep hostile input linear: deeper nesting, more parts or more header fields
    // than this stay unparsed bytes (kept and written back as they are).
    static constexpr int maxDepth = 40;
    static constexpr qsizetype maxParts = 10000;
    static constexpr qsizetype maxHeaders = 5000;
    // Past maxHeaders, the fields a message is read by (its sender, recipients, subject, date,
    // id and MIME structure) are still read, each name once and this many names at most: relays
    // may prepend thousands of trace fields, and the message's own head must not be lost below.
    static constexpr qsizetype maxHeadersPastLimit = 100;

    Content *const q;
    Content *parent = nullptr;

    RareList<Headers::Base *> headers;
    // The head as set or last parsed/assembled; valid as the output while nothing changed.
    QByteArray rawHead;

    // Leaf body: encoded bytes (as parsed or set with setEncodedBody) or, with bodyDecoded, the
    // decoded bytes set with setBody.
    QByteArray body;

    // Multipart.
    RareList<Content *> children;
    // The bytes around the parts: what comes before the first delimiter and after the last, and,
    // as parsed, the delimiter line before each part, what follows each part (the line break
    // that belongs to the next delimiter) and the closing delimiter line, used while the
    // structure is as parsed; for message/rfc822, the encapsulated message. Most nodes are
    // neither (and a message list holds many thousand heads), so this is made only when there
    // is something to keep.
    struct Frame
    {
        std::shared_ptr<Message> bodyMessage;
        QByteArray preamble;
        QByteArray epilogue;
        QList<QByteArray> delimiters;
        QList<QByteArray> partSuffixes;
        QByteArray closeLine;
        QByteArray parsedBoundary;
    };
    std::unique_ptr<Frame> frame;
    Frame &frameRef()
    {
        if (!frame) {
            frame = std::make_unique<Frame>();
        }
        return *frame;
    }
    const Frame &frameOrEmpty() const
    {
        static const Frame empty;
        return frame ? *frame : empty;
    }
    const std::shared_ptr<Message> &bodyMessage() const { return frameOrEmpty().bodyMessage; }
    void dropBodyMessage()
    {
        if (frame) {
            frame->bodyMessage.reset();
        }
    }

    // What a head without its body has none of, made when one of them is set: a message list
    // holds many thousand heads, and five words less in each of them count.
    struct Rare
    {
        // The body as it came from the raw bytes, before the multipart split and line-end
        // conversion (a view of the input, so keeping it costs no copy of the bytes).
        QByteArray receivedBody;
        // The head that the search for a CR in the body is made with (see crSearchPending); not
        // kept for an empty body, which holds no CR whatever the head says.
        QByteArray crSearchHead;
        // Lines before the first header field that are no field (an mbox "From " line, junk).
        QByteArray headPrefix;
        // The body of a container (multipart or message) as received when it came
        // transfer-encoded (base64/QP, which mail writers do put on containers), so that an
        // unchanged one is written as it came.
        QByteArray rawEncodedBody;
        // Fields of the head that were left unread past maxHeaders (kept as bytes).
        qsizetype unreadHeaderFields = 0;
    };
    std::unique_ptr<Rare> rare;
    Rare &rareRef()
    {
        if (!rare) {
            rare = std::make_unique<Rare>();
        }
        return *rare;
    }
    const Rare &rareOrEmpty() const
    {
        static const Rare empty;
        return rare ? *rare : empty;
    }
    const QByteArray &headPrefix() const { return rareOrEmpty().headPrefix; }
    void clearHeadPrefix()
    {
        if (rare) {
            rare->headPrefix.clear();
        }
    }
    const QByteArray &rawEncodedBody() const { return rareOrEmpty().rawEncodedBody; }
    void setRawEncodedBody(const QByteArray &bytes)
    {
        if (rare || !bytes.isNull()) {
            rareRef().rawEncodedBody = bytes;
        }
    }
    const QByteArray &receivedBody() const { return rareOrEmpty().receivedBody; }
    void setReceivedBody(const QByteArray &bytes)
    {
        if (rare || !bytes.isNull()) {
            rareRef().receivedBody = bytes;
        }
    }
    const QByteArray &crSearchHead() const { return rareOrEmpty().crSearchHead; }
    void setCrSearchHead(const QByteArray &head)
    {
        if (rare || !head.isNull()) {
            rareRef().crSearchHead = head;
        }
    }
    // Also once the search is made, from a const read.
    void clearCrSearchHead() const
    {
        if (rare) {
            rare->crSearchHead.clear();
        }
    }
    qsizetype unreadHeaderFields() const { return rareOrEmpty().unreadHeaderFields; }
    void setUnreadHeaderFields(qsizetype count)
    {
        if (rare || count != 0) {
            rareRef().unreadHeaderFields = count;
        }
    }
    Headers::contentEncoding rawEncoding = Headers::CE7Bit;

    // The flags come last, side by side and a bit each: spread between the members above, or a
    // byte each, they would leave padding in every node, and a message list holds many thousand
    // heads. A node is used by one thread at a time, so flags sharing a word race with nothing.

    // rawHead still has to be turned into header objects.
    bool headerObjectsPending : 1 = false;
    // Raw bytes were set and the body is not split into parts yet (header objects may already
    // have been read from the head by a look-up).
    bool bodyParsePending : 1 = false;
    // Headers were added, removed or replaced since rawHead was made.
    bool headerListChanged : 1 = false;
    // The node came without the blank line between head and body.
    bool noSeparator : 1 = false;
    // The bytes being parsed are the LF form already (a node read again from its encoded form):
    // nothing is converted, as a CRLF there is a CR of the text before a line end.
    bool lfInput : 1 = false;
    // The bytes being parsed are known to hold no CR (a part of a body that held none): the
    // body is not searched for one again.
    bool noCRInput : 1 = false;
    // The body as received holds a CR. Searched for when first needed (crlfBody()), not when
    // the bytes are set: most bodies are base64 or quoted-printable, whose decoders take either
    // line end, so their bytes are then read once, by the decoder.
    mutable bool bodyHasCR : 1 = false;
    // The search is still to be made, over receivedBody, with the head and the line-end form
    // that the bytes came with.
    mutable bool crSearchPending : 1 = false;
    bool crSearchLfInput : 1 = false;
    // body still has the CRLF line ends it came with (it is a view of the input); reads give
    // the LF form.
    mutable bool bodyCRLF : 1 = false;
    bool bodyDecoded : 1 = false;
    bool bodyChanged : 1 = false;
    bool structureFromParse : 1 = false;
    bool childrenChanged : 1 = false;
    bool isParsedMultipart : 1 = false;
    // The body came from raw bytes (setContent/parse), not from the tree API.
    bool bodyFromRaw : 1 = false;
    // When a caller takes the encapsulated message out without deleting it, the shared owners
    // must not delete it either.
    bool sharedOwnerDeletes : 1 = true;

    int depth() const;
    void buildHeaderObjects();
    void ensureHeaders() const
    {
        if (headerObjectsPending) {
            const_cast<ContentPrivate *>(this)->buildHeaderObjects();
        }
    }
    // Whether the written head differs from rawHead (created headers that are still empty do
    // not count: they are not written).
    bool headChanged() const;
    QByteArray generateHead() const;
    bool isModifiedRecursive() const;
    // The parts or the encapsulated message changed (the node's own head does not count).
    bool contentModifiedRecursive() const;
    bool rawEncodedBodyValid() const;
    // The bytes in the node's transfer encoding (base64, quoted-printable; others as they are).
    QByteArray transferEncode(const QByteArray &bytes) const;
    bool isMultipartNode() const;
    Headers::contentEncoding encoding() const;
    QByteArray encodeLeafBody() const;
    // The encoded leaf body in the LF form.
    QByteArray lfBody() const;
    // bodyCRLF, with the search for a CR made first where it is still pending.
    bool crlfBody() const;
    void dropCRSearch()
    {
        crSearchPending = false;
        clearCrSearchHead();
    }
    QByteArray generateMultipartBody() const;

    // The encoded form as the pieces it is made of: views of the parsed input where nothing
    // changed, so that it is written once into one buffer sized beforehand, in either line-end
    // form. A piece marked lf came with CRLF line ends (it is written in the LF form by dropping
    // the CR of each CRLF, in the CRLF form by giving its bare LFs a CR); the others are in the
    // LF form (every LF becomes CRLF in the CRLF form), but a binary body, which is written as
    // it is in both.
    struct Piece
    {
        QByteArray bytes;
        bool lf = false;
        bool binary = false;
    };
    using Pieces = QList<Piece>;
    void collectEncodedContent(Pieces &pieces) const;
    void collectEncodedBody(Pieces &pieces) const;
    void collectMultipartBody(Pieces &pieces) const;
    static QByteArray joinPieces(const Pieces &pieces, NewlineType newline = NewlineType::LF);
    bool splitMultipart(const QByteArray &src, const QByteArray &boundary);
    void parseEncapsulated(const QByteArray &decoded, bool decodedIsLF = false);
    void setRaw(const QByteArray &head, const QByteArray &body, bool noSeparator);
    void clearBodyAndChildren();
    void deleteHeaders();
    void adopt(Content *child);

    static ContentPrivate *get(const Content *c);
    static std::shared_ptr<Message> makeShared(Message *m);
};
}
