// One node of a MIME tree: an ordered list of header objects and a body, or child nodes for a
// multipart and an encapsulated message for message/rfc822.
//
// Byte forms: everything inside uses LF line ends. setContent() takes LF or CRLF and turns CRLF
// into LF (the body of a "binary" part excepted); encodedContent(NewlineType::CRLF) is the only
// CRLF form. A node that was parsed and not changed since gives back exactly the bytes it was
// parsed from (head, body, and every descendant), also after assemble().
#pragma once

#include "zuvomime/contentindex.h"
#include "zuvomime/headers.h"
#include "zuvomime/zuvomime_export.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace ZuvoMime
{
class ContentPrivate;
class Message;

enum class NewlineType
{
    LF = 0,
    CRLF = 1,
};

class ZUVOMIME_EXPORT Content
{
public:
    using List = QList<Content *>;

    enum DecodedTextTrimOption
    {
        NeverTrim = 0,
        TrimNewlines = 1, // trailing line breaks removed, but one kept
        TrimSpaces = 2, // whitespace (blanks, tabs, line breaks) removed at both ends
    };

    explicit Content(Content *parent = nullptr);
    // Deletes the headers and children.
    virtual ~Content();

    // Replaces everything with raw bytes: head, a blank line, body. A leading blank line means
    // "no head"; bytes without a blank line are all head when their first line is a header field,
    // else all body. Does not parse.
    void setContent(const QByteArray &s);
    bool hasContent() const;

    // Builds the header objects from the head and, for a multipart, one child per body part;
    // for message/rfc822 the encapsulated message. Recursive, never fails: what cannot be read
    // stays a leaf with the bytes as its body. Nesting, parts and header counts are bounded so
    // that hostile mail costs linear time.
    void parse();

    // Lets the header objects of this node go while they hold nothing its raw head does not
    // (none was changed, added or removed); they are built again from it when next asked for.
    // Header pointers taken before are invalid after it. For a store that keeps many parsed
    // messages of which only a few are ever read field by field.
    void releaseHeaderObjects();

    // The raw header block: each field with its folded lines ends with "\n"; the blank separator
    // line is not part of it. Reflects changed headers (an implicit assemble of the head).
    QByteArray head() const;
    // Replaces the head and reads the header objects from it at once.
    void setHead(const QByteArray &head);

    // The body as stored: for parsed content the encoded bytes as received, for content set with
    // setBody() the decoded bytes. Empty for a parsed multipart (the parts live in contents()).
    QByteArray body() const;
    // Decoded bytes; encoded with the node's Content-Transfer-Encoding when the encoded form is
    // produced.
    void setBody(const QByteArray &body);
    // Bytes already in the node's transfer encoding (whatever Content-Transfer-Encoding the node
    // has when it is decoded or written).
    void setEncodedBody(const QByteArray &body);

    // Multipart preamble and epilogue, as received (the line break before the first boundary
    // belongs to the preamble).
    QByteArray preamble() const;
    void setPreamble(const QByteArray &preamble);
    QByteArray epilogue() const;
    void setEpilogue(const QByteArray &epilogue);

    // The body after transfer decoding (base64 and quoted-printable decoded, tolerantly).
    QByteArray decodedBody() const;
    // decodedBody() as text in the Content-Type charset. No charset or us-ascii: Latin-1
    // compatible (valid UTF-8 is taken as UTF-8); unknown charset: Latin-1 unless the bytes are
    // valid UTF-8; a charset label that does not fit the bytes falls back the same way.
    QString decodedText(DecodedTextTrimOption trim = NeverTrim) const;
    QString decodedText(bool trimText, bool removeTrailingNewlines = false) const;
    // Sets the decoded body from text in the Content-Type charset; without a charset (or one
    // that cannot represent the text) UTF-8, and the charset parameter is set to it.
    void fromUnicodeString(const QString &s);

    // The body in transfer-encoded form; for a multipart the preamble, delimiter lines, parts
    // and closing delimiter and epilogue; for message/rfc822 the encapsulated message.
    QByteArray encodedBody() const;
    // head() + "\n" + encodedBody(); the CRLF form converts every line end.
    QByteArray encodedContent(NewlineType newline = NewlineType::LF) const;
    // The body bytes exactly as they came to setContent() (CRLF line ends kept), for readers
    // that hash or store them as received; a view of the input, not a copy. A node built or
    // changed since it was parsed gives encodedBody() instead.
    QByteArray rawBody() const;

    // Regenerates what changed (headers, container bodies), recursively; a multipart without a
    // boundary gets a fresh one, a node with children and no Content-Type becomes
    // multipart/mixed. Idempotent; an unchanged parsed node keeps its bytes.
    virtual void assemble();
    // Empties head, headers, body and children.
    virtual void clear();
    // Length of the encoded body.
    qsizetype size() const;
    // Size of the decoded body (what a user sees as the file size).
    qsizetype storageSize() const;
    // No head, no body, no children.
    bool isEmpty() const;
    // An independent deep copy (a Message for a Message), byte-identical when encoded.
    virtual Content *clone() const;

    // Children: multipart parts, or for a parsed message/rfc822 node the encapsulated message.
    // Children appended under a leaf type (not multipart) are listed but not written.
    QList<Content *> contents() const;
    // Appends (takes ownership, sets the parent; the child leaves a former parent).
    void appendContent(Content *content);
    void prependContent(Content *content);
    // Takes the child out (the caller owns it unless deleteIt).
    void removeContent(Content *content, bool deleteIt = false);
    // Puts newContent in oldContent's place (taking ownership); the caller owns oldContent then.
    void replaceContent(Content *oldContent, Content *newContent);

    Content *parent() const;
    Content *topLevel() const;
    bool isTopLevel() const;
    ContentIndex index() const;
    // Descendant at the index (empty index: this node); null when there is none.
    Content *content(const ContentIndex &index) const;
    ContentIndex indexForContent(const Content *content) const;

    // Content-Type message/rfc822 (and, after parse(), the body read as a message).
    bool bodyIsMessage() const;
    // The encapsulated message; null unless bodyIsMessage().
    std::shared_ptr<Message> bodyAsMessage() const;

    // The message's text node: a text leaf that is not an attachment; for multipart/alternative
    // its text/plain child (else the first text child); for other multiparts the first child
    // depth first with a text node, attachments skipped. Encapsulated messages are not entered.
    Content *textContent();
    // Without a type: the first non-multipart node through first children. With a type: the node
    // of exactly that type (alternative: any child; other multiparts: the first child only).
    Content *mainBodyPart(const QByteArray &type = QByteArray());
    // Attachments depth first, multiparts entered, encapsulated messages not.
    QList<Content *> attachments();

    // Header access; names are case-insensitive.
    // The first (topmost) header of that name, or null. Never creates.
    Headers::Base *headerByType(const char *type) const;
    // All headers of that name, top to bottom.
    QList<Headers::Base *> headersByType(const char *type) const;
    bool hasHeader(const char *type) const;
    // Removes all headers of that name; false when there were none.
    bool removeHeader(const char *type);
    // Replaces the first header of the same name in place, else appends; takes ownership.
    void setHeader(Headers::Base *h);
    // Appends without replacing (repeated headers allowed); takes ownership.
    void appendHeader(Headers::Base *h);
    // Inserts before the first header of the given name, else appends; takes ownership.
    void insertHeaderBefore(Headers::Base *h, const char *beforeType);
    // Takes a header out without deleting it; false when it is not one of this node's.
    bool takeHeader(Headers::Base *h);
    // All headers in order.
    QList<Headers::Base *> headers() const;
    // A head of more than 5000 fields is read up to there; past it only the fields a message is
    // read by (From, Sender, To, Cc, Subject, Date, Message-ID, MIME-Version, Content-*) are
    // read, the rest stays bytes (kept and written back). How many fields were left unread: 0
    // when the whole head was read.
    qsizetype unreadHeaderFields() const;

    // The typed header of T's name: created (empty, not written while empty) when absent and
    // create is true, else null when absent.
    template <typename T> T *header(bool create = false)
    {
        Headers::Base *h = headerByType(T::staticType());
        if (h) {
            if (T *t = dynamic_cast<T *>(h)) {
                return t;
            }
            // A header of that name of a foreign class (set as a Generic): replace it by the
            // typed one, keeping its value.
            T *t = new T;
            t->from7BitString(h->as7BitString(false));
            setHeader(t);
            return t;
        }
        if (!create) {
            return nullptr;
        }
        T *t = new T;
        appendCreatedHeader(t);
        return t;
    }
    template <typename T> T *header(bool create = false) const
    {
        return const_cast<Content *>(this)->header<T>(create);
    }

    Headers::ContentType *contentType(bool create = true);
    Headers::ContentType *contentType(bool create = true) const;
    Headers::ContentTransferEncoding *contentTransferEncoding(bool create = true);
    Headers::ContentTransferEncoding *contentTransferEncoding(bool create = true) const;
    Headers::ContentDisposition *contentDisposition(bool create = true);
    Headers::ContentDisposition *contentDisposition(bool create = true) const;
    Headers::ContentDescription *contentDescription(bool create = true);
    Headers::ContentDescription *contentDescription(bool create = true) const;
    Headers::ContentID *contentID(bool create = true);
    Headers::ContentID *contentID(bool create = true) const;

protected:
    // Message puts its own headers here; an empty created header is not written (see header()).
    void appendCreatedHeader(Headers::Base *h);

private:
    friend class ContentPrivate;
    Q_DISABLE_COPY(Content)
    std::unique_ptr<ContentPrivate> const d;
};
}
