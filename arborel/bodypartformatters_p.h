// Private to Arborel: not installed, not part of its API (tests may include it).
// The built-in formatters of the registry. They keep no state: one instance serves every node.
#pragma once

#include "bodypartformatter.h"

namespace Arborel
{
class TextPlainBodyPartFormatter : public Interface::BodyPartFormatter
{
public:
    QSharedPointer<MessagePart> process(Interface::BodyPart &part) const override;
};

class TextHtmlBodyPartFormatter : public Interface::BodyPartFormatter
{
public:
    QSharedPointer<MessagePart> process(Interface::BodyPart &part) const override;
};

// Splits a Mailman digest sent as one text/plain body into its messages.
class MailmanBodyPartFormatter : public Interface::BodyPartFormatter
{
public:
    QSharedPointer<MessagePart> process(Interface::BodyPart &part) const override;
};

// The catch-all: any leaf becomes an attachment that is never shown inline.
class AnyTypeBodyPartFormatter : public Interface::BodyPartFormatter
{
public:
    QSharedPointer<MessagePart> process(Interface::BodyPart &part) const override;
};

class ImageTypeBodyPartFormatter : public Interface::BodyPartFormatter
{
public:
    QSharedPointer<MessagePart> process(Interface::BodyPart &part) const override;
};

class MessageRfc822BodyPartFormatter : public Interface::BodyPartFormatter
{
public:
    QSharedPointer<MessagePart> process(Interface::BodyPart &part) const override;
};

class MultiPartMixedBodyPartFormatter : public Interface::BodyPartFormatter
{
public:
    QSharedPointer<MessagePart> process(Interface::BodyPart &part) const override;
};

class MultiPartAlternativeBodyPartFormatter : public Interface::BodyPartFormatter
{
public:
    QSharedPointer<MessagePart> process(Interface::BodyPart &part) const override;
};
}

namespace Arborel
{
class MultiPartSignedBodyPartFormatter : public Interface::BodyPartFormatter
{
public:
    QSharedPointer<MessagePart> process(Interface::BodyPart &part) const override;
};

class MultiPartEncryptedBodyPartFormatter : public Interface::BodyPartFormatter
{
public:
    QSharedPointer<MessagePart> process(Interface::BodyPart &part) const override;
};

// The PGP/MIME control part; the encrypted data is its octet-stream sibling.
class ApplicationPGPEncryptedBodyPartFormatter : public Interface::BodyPartFormatter
{
public:
    QSharedPointer<MessagePart> process(Interface::BodyPart &part) const override;
};

// OpenPGP data in a leaf of its own (inline PGP attachments, text/pgp).
class EncryptedBodyPartFormatter : public Interface::BodyPartFormatter
{
public:
    enum Mode
    {
        // Only bodies that GpgME identifies as OpenPGP data.
        Detect = 0,
        // Every childless non-empty body.
        Always = 1,
    };

    explicit EncryptedBodyPartFormatter(Mode mode);
    QSharedPointer<MessagePart> process(Interface::BodyPart &part) const override;

private:
    const Mode mMode;
};

class ApplicationPkcs7MimeBodyPartFormatter : public Interface::BodyPartFormatter
{
public:
    QSharedPointer<MessagePart> process(Interface::BodyPart &part) const override;
};
}
