// The typed header fields of a MIME node. Every header keeps the bytes it was parsed from and
// gives them back unchanged until a setter changes it; typed values are read from those bytes on
// first use.
#pragma once

#include "zuvomime/types.h"
#include "zuvomime/zuvomime_export.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

namespace ZuvoMime
{
class Content;
class ContentPrivate;

namespace Headers
{
// Content-Transfer-Encoding values. Binary is only ever read, never chosen for output.
enum contentEncoding
{
    CE7Bit = 0,
    CE8Bit = 1,
    CEquPr = 2,
    CEbase64 = 3,
    CEbinary = 4,
};

// Content-Disposition types.
enum contentDisposition
{
    CDInvalid = 0, // no type given
    CDinline = 1,
    CDattachment = 2,
    CDparallel = 3,
};

class BasePrivate;

// Common base of every header field.
class ZUVOMIME_EXPORT Base
{
public:
    using List = QList<Base *>;

    virtual ~Base();

    // The name: as spelled where the header came from (a parsed field, createHeader()), else the
    // canonical one ("Content-Type", "Subject"); a generic header's own name.
    virtual const char *type() const = 0;
    // Case-insensitive name test.
    bool is(const char *type) const;

    // No value.
    virtual bool isEmpty() const = 0;

    // Parses an encoded (7-bit, possibly folded) value.
    void from7BitString(const char *s, size_t len);
    void from7BitString(const QByteArray &s);
    // The encoded value; with withHeaderType "Name: value". An unchanged parsed header gives its
    // value as received, unfolded.
    QByteArray as7BitString(bool withHeaderType = true) const;

    // Sets the value from text; words that need it become encoded words in the charset.
    virtual void fromUnicodeString(
        const QString &s, const QByteArray &b = QByteArrayLiteral("utf-8"))
        = 0;
    // The value with encoded words decoded (address headers: their display form).
    virtual QString asUnicodeString() const;

    // Charset of encoded words written for this header ("utf-8" unless set); after parsing, the
    // charset of the first encoded word read.
    QByteArray rfc2047Charset() const;
    void setRFC2047Charset(const QByteArray &cs);

    // The header as it appears in a header block: folded at 78 columns, ending in "\n". An
    // unchanged parsed header gives its raw lines.
    QByteArray toHeaderBlock() const;

    // Whether a setter changed the header since it was parsed (or it was created in memory).
    bool isModified() const;

protected:
    Base();
    // Typed subclasses read their value from the raw value on first access.
    void ensureParsed() const;
    // Called once with the unfolded raw value; the subclass fills its typed value from it.
    virtual void parse(const QByteArray &value) = 0;
    // The value of a changed header, unfolded; folding is added when the header is written.
    virtual QByteArray generate() const = 0;
    // Setters call this: the raw bytes no longer describe the value.
    void setModified();
    // Whether as7BitString() still gives the value as parsed or set with from7BitString().
    bool hasRawValue() const;
    // That value, unfolded.
    QByteArray rawValue() const;
    // Where folding may break the value: structured headers break only at whitespace outside
    // quotes and comments.
    virtual bool isStructured() const { return true; }
    // The name to report for a typed header: its own spelling when it has one, else canonical.
    const char *spelledType(const char *canonical) const;

public:
    // Gives a typed header the spelling of its name that the caller used ("content-type").
    void setSpelling(const QByteArray &name);

private:
    friend class ZuvoMime::Content;
    friend class ZuvoMime::ContentPrivate;
    friend class BasePrivate;
    // The lines of a parsed field (name, value, folding, ending "\n"); the value lies between
    // valueStart and valueEnd (lines that are no field at all may follow it).
    void setRaw(const QByteArray &rawLines, qsizetype valueStart, qsizetype valueEnd);
    bool hasRawLines() const;
    // After an assemble the written form counts as parsed: later reads give it unchanged.
    void markAssembled();
    // A header the node has by default without it being written (the message/rfc822 type of a
    // part of a multipart/digest); a setter makes it an ordinary header.
    void setImplied();
    bool isImplied() const;
    Q_DISABLE_COPY(Base)
    std::unique_ptr<BasePrivate> const d_base;
};

namespace Generics
{
class UnstructuredPrivate;

// Free text with encoded words (Subject, Organization, any unknown header).
class ZUVOMIME_EXPORT Unstructured : public Base
{
public:
    ~Unstructured() override;
    using Base::from7BitString;
    void fromUnicodeString(
        const QString &s, const QByteArray &b = QByteArrayLiteral("utf-8")) override;
    QString asUnicodeString() const override;
    bool isEmpty() const override;
    void clear();

protected:
    Unstructured();
    void parse(const QByteArray &value) override;
    QByteArray generate() const override;
    bool isStructured() const override { return false; }

private:
    std::unique_ptr<UnstructuredPrivate> const d;
};

class MailboxListPrivate;

// A list of mailboxes (From, Resent-From). Groups in the input are flattened.
class ZUVOMIME_EXPORT MailboxList : public Base
{
public:
    ~MailboxList() override;
    void fromUnicodeString(
        const QString &s, const QByteArray &b = QByteArrayLiteral("utf-8")) override;
    QString asUnicodeString() const override;
    bool isEmpty() const override;

    void addAddress(const Types::Mailbox &mbox);
    void addAddress(const QByteArray &address, const QString &displayName = QString());
    void setMailboxes(const QList<Types::Mailbox> &mailboxes);
    void clear();
    // Addr-specs ("a@b") of all mailboxes.
    QList<QByteArray> addresses() const;
    // Display names, or the address where a mailbox has no name.
    QStringList displayNames() const;
    // displayNames() joined by ", ".
    QString displayString() const;
    QList<Types::Mailbox> mailboxes() const;
    // Pretty forms (quoted when necessary) of all mailboxes.
    QStringList prettyAddresses() const;

protected:
    MailboxList();
    void parse(const QByteArray &value) override;
    QByteArray generate() const override;

private:
    std::unique_ptr<MailboxListPrivate> const d;
};

// A header of exactly one mailbox (Sender). Extra mailboxes of broken input are kept.
class ZUVOMIME_EXPORT SingleMailbox : public MailboxList
{
public:
    ~SingleMailbox() override;
    // The first mailbox; an empty one when there is none.
    Types::Mailbox mailbox() const;
    void setMailbox(const Types::Mailbox &mbox);

protected:
    SingleMailbox();
};

class AddressListPrivate;

// A list of addresses with groups (To, Cc, Bcc, Reply-To).
class ZUVOMIME_EXPORT AddressList : public Base
{
public:
    ~AddressList() override;
    void fromUnicodeString(
        const QString &s, const QByteArray &b = QByteArrayLiteral("utf-8")) override;
    QString asUnicodeString() const override;
    bool isEmpty() const override;

    // Appends a mailbox as an address of its own.
    void addAddress(const Types::Mailbox &mbox);
    void addAddress(const QByteArray &address, const QString &displayName = QString());
    void setAddressList(const QList<Types::Address> &addresses);
    void clear();
    // Addr-specs of all mailboxes, group members included.
    QList<QByteArray> addresses() const;
    QStringList displayNames() const;
    QString displayString() const;
    // All mailboxes, group members included, in order.
    QList<Types::Mailbox> mailboxes() const;
    QStringList prettyAddresses() const;
    // The addresses with their groups.
    QList<Types::Address> addressList() const;

protected:
    AddressList();
    void parse(const QByteArray &value) override;
    QByteArray generate() const override;

private:
    std::unique_ptr<AddressListPrivate> const d;
};

class IdentPrivate;

// A list of message identifiers (References, In-Reply-To). Identifiers are given and returned
// without angle brackets, the same form as SingleIdent::identifier().
class ZUVOMIME_EXPORT Ident : public Base
{
public:
    ~Ident() override;
    void fromUnicodeString(
        const QString &s, const QByteArray &b = QByteArrayLiteral("utf-8")) override;
    QString asUnicodeString() const override;
    bool isEmpty() const override;

    QList<QByteArray> identifiers() const;
    // Brackets around the identifier are removed when present.
    void appendIdentifier(const QByteArray &id);
    void setIdentifiers(const QList<QByteArray> &ids);
    void clear();

protected:
    Ident();
    void parse(const QByteArray &value) override;
    QByteArray generate() const override;

private:
    std::unique_ptr<IdentPrivate> const d;
};

// One message identifier (Message-ID, Content-ID).
class ZUVOMIME_EXPORT SingleIdent : public Ident
{
public:
    ~SingleIdent() override;
    // Without angle brackets.
    QByteArray identifier() const;
    // Brackets around the identifier are removed when present and written on output.
    void setIdentifier(const QByteArray &id);

protected:
    SingleIdent();
};

class ParametrizedPrivate;

// A value followed by ";"-separated parameters (RFC 2045, 2231). Parameter names are
// case-insensitive; values are decoded (RFC 2231 continuations and charsets, and RFC 2047
// inside quoted values, which real mail uses).
class ZUVOMIME_EXPORT Parametrized : public Base
{
public:
    ~Parametrized() override;
    void fromUnicodeString(
        const QString &s, const QByteArray &b = QByteArrayLiteral("utf-8")) override;
    QString asUnicodeString() const override;
    bool isEmpty() const override;

    QString parameter(const QString &key) const;
    bool hasParameter(const QString &key) const;
    // An empty value removes the parameter.
    void setParameter(const QString &key, const QString &value);
    // Parameters in the order they were read or set (names lower-case).
    QList<std::pair<QString, QString>> parameters() const;

protected:
    Parametrized();
    void parse(const QByteArray &value) override;
    QByteArray generate() const override;
    // The part before the first ";".
    virtual void parseToken(const QByteArray &token) = 0;
    virtual QByteArray generateToken() const = 0;
    virtual bool isTokenEmpty() const = 0;

private:
    std::unique_ptr<ParametrizedPrivate> const d;
};
}

// Any header the library has no class for; its value is unstructured text.
class GenericPrivate;
class ZUVOMIME_EXPORT Generic : public Generics::Unstructured
{
public:
    explicit Generic(const char *type = nullptr);
    Generic(const char *type, qsizetype len);
    ~Generic() override;
    const char *type() const override;
    void setType(const char *type, qsizetype len = -1);

private:
    std::unique_ptr<GenericPrivate> const d;
};

#define ZUVOMIME_DECLARE_HEADER(ClassName, BaseClass)                                              \
    class ZUVOMIME_EXPORT ClassName : public BaseClass                                             \
    {                                                                                              \
    public:                                                                                        \
        ClassName();                                                                               \
        ~ClassName() override;                                                                     \
        const char *type() const override;                                                         \
        static const char *staticType();                                                           \
    };

ZUVOMIME_DECLARE_HEADER(Subject, Generics::Unstructured)
ZUVOMIME_DECLARE_HEADER(Organization, Generics::Unstructured)
ZUVOMIME_DECLARE_HEADER(ContentDescription, Generics::Unstructured)
ZUVOMIME_DECLARE_HEADER(UserAgent, Generics::Unstructured)
ZUVOMIME_DECLARE_HEADER(MIMEVersion, Generics::Unstructured)
ZUVOMIME_DECLARE_HEADER(From, Generics::MailboxList)
ZUVOMIME_DECLARE_HEADER(ResentFrom, Generics::MailboxList)
ZUVOMIME_DECLARE_HEADER(Sender, Generics::SingleMailbox)
ZUVOMIME_DECLARE_HEADER(ResentSender, Generics::SingleMailbox)
ZUVOMIME_DECLARE_HEADER(To, Generics::AddressList)
ZUVOMIME_DECLARE_HEADER(Cc, Generics::AddressList)
ZUVOMIME_DECLARE_HEADER(Bcc, Generics::AddressList)
ZUVOMIME_DECLARE_HEADER(ReplyTo, Generics::AddressList)
ZUVOMIME_DECLARE_HEADER(ResentTo, Generics::AddressList)
ZUVOMIME_DECLARE_HEADER(ResentCc, Generics::AddressList)
ZUVOMIME_DECLARE_HEADER(ResentBcc, Generics::AddressList)
ZUVOMIME_DECLARE_HEADER(MailFollowupTo, Generics::AddressList)
ZUVOMIME_DECLARE_HEADER(MailReplyTo, Generics::AddressList)
ZUVOMIME_DECLARE_HEADER(MailCopiesTo, Generics::AddressList)
ZUVOMIME_DECLARE_HEADER(InReplyTo, Generics::Ident)
ZUVOMIME_DECLARE_HEADER(References, Generics::Ident)
ZUVOMIME_DECLARE_HEADER(ContentID, Generics::SingleIdent)

#undef ZUVOMIME_DECLARE_HEADER

// Message-ID.
class ZUVOMIME_EXPORT MessageID : public Generics::SingleIdent
{
public:
    MessageID();
    ~MessageID() override;
    const char *type() const override;
    static const char *staticType();
    // Sets a new unique identifier "unique-local-part@domain" (time, counter and random bits);
    // an empty domain becomes "localhost". Deterministic under setDeterministicIds().
    void generate(const QByteArray &fqdn);
};

class DatePrivate;

// Date (RFC 5322 date-time; obsolete forms read).
class ZUVOMIME_EXPORT Date : public Base
{
public:
    Date();
    ~Date() override;
    const char *type() const override;
    static const char *staticType();
    void fromUnicodeString(
        const QString &s, const QByteArray &b = QByteArrayLiteral("utf-8")) override;
    QString asUnicodeString() const override;
    bool isEmpty() const override;

    // Invalid when empty or unreadable; carries the header's offset from UTC.
    QDateTime dateTime() const;
    // Written as "ddd, dd MMM yyyy hh:mm:ss ±hhmm" in the C locale with the time's own offset.
    void setDateTime(const QDateTime &dt);

protected:
    void parse(const QByteArray &value) override;
    QByteArray generate() const override;

private:
    std::unique_ptr<DatePrivate> const d;
};

class ContentTransferEncodingPrivate;

class ZUVOMIME_EXPORT ContentTransferEncoding : public Base
{
public:
    ContentTransferEncoding();
    ~ContentTransferEncoding() override;
    const char *type() const override;
    static const char *staticType();
    void fromUnicodeString(
        const QString &s, const QByteArray &b = QByteArrayLiteral("utf-8")) override;
    QString asUnicodeString() const override;
    bool isEmpty() const override;

    // 7bit for an empty header or an unknown token (RFC 2045 default).
    contentEncoding encoding() const;
    void setEncoding(contentEncoding e);
    // False for an unknown token ("x-uuencode"): its body is left as it stands.
    bool isKnown() const;

protected:
    void parse(const QByteArray &value) override;
    QByteArray generate() const override;

private:
    std::unique_ptr<ContentTransferEncodingPrivate> const d;
};

class ContentTypePrivate;

class ZUVOMIME_EXPORT ContentType : public Generics::Parametrized
{
public:
    ContentType();
    ~ContentType() override;
    const char *type() const override;
    static const char *staticType();

    // "type/subtype" as written (case kept); a header without a type (empty, created, or
    // parameters only) reads as text/plain (the RFC 2045 default) here and in every test below,
    // while isEmpty() and hasMimeType() still tell that nothing is written.
    QByteArray mimeType() const;
    QByteArray mediaType() const;
    QByteArray subType() const;
    // Keeps the parameters.
    void setMimeType(const QByteArray &mimeType);
    // False while the header holds no type of its own.
    bool hasMimeType() const;

    // Case-insensitive tests.
    bool isMediatype(const char *mediatype) const;
    bool isSubtype(const char *subtype) const;
    bool isMimeType(const char *mimeType) const;
    bool isText() const;
    bool isPlainText() const;
    bool isHTMLText() const;
    bool isImage() const;
    bool isMultipart() const;
    bool isPartial() const;

    QByteArray charset() const;
    void setCharset(const QByteArray &s);
    QByteArray boundary() const;
    void setBoundary(const QByteArray &s);
    // The "name" parameter, decoded.
    QString name() const;
    void setName(const QString &s, const QByteArray &cs = QByteArrayLiteral("utf-8"));
    QByteArray id() const;
    int partialNumber() const;
    int partialCount() const;

protected:
    void parseToken(const QByteArray &token) override;
    QByteArray generateToken() const override;
    bool isTokenEmpty() const override;

private:
    std::unique_ptr<ContentTypePrivate> const d;
};

class ContentDispositionPrivate;

// Content-Disposition. A disposition that has parameters but no type stays CDInvalid in memory
// and is written with the default type "attachment" (a bare parameter list is not valid).
class ZUVOMIME_EXPORT ContentDisposition : public Generics::Parametrized
{
public:
    ContentDisposition();
    ~ContentDisposition() override;
    const char *type() const override;
    static const char *staticType();
    bool isEmpty() const override;

    contentDisposition disposition() const;
    void setDisposition(contentDisposition disp);
    // The "filename" parameter, decoded.
    QString filename() const;
    // Non-ASCII or long names are written in the RFC 2231 form.
    void setFilename(const QString &filename);

protected:
    void parseToken(const QByteArray &token) override;
    QByteArray generateToken() const override;
    bool isTokenEmpty() const override;

private:
    std::unique_ptr<ContentDispositionPrivate> const d;
};

// A new header of the typed class for a known name (case-insensitive), a Generic of that name
// for any other; never null. The caller owns it.
ZUVOMIME_EXPORT Base *createHeader(const QByteArray &type);
}
}
