/*
 * Holds the attachment's values and keeps two of them derived: the transfer encoding and the
 * encoded size. Setting the data chooses an encoding while automatic encoding is on and then
 * measures the size; setting an encoding by hand switches the automatic choice off and measures
 * again. The other setters only store their value, so the order in which type and data are set
 * matters.
 */
#include "attachmentpart.h"

#include "zuvomime/content.h"
#include "zuvomime/util.h"

namespace Medulo
{
class AttachmentPartPrivate
{
public:
    void chooseEncoding();
    void computeSize();

    QUrl url;
    QString name;
    QString fileName;
    QString description;
    QByteArray charset;
    QByteArray mimeType;
    QByteArray data;
    ZuvoMime::Headers::contentEncoding encoding = ZuvoMime::Headers::CE7Bit;
    // Written only by computeSize(), so each change of data or encoding has to call it.
    qint64 size = -1;
    bool isInline = false;
    bool autoEncoding = true;
    bool compressed = false;
    bool encrypted = false;
    bool sign = false;
};

void AttachmentPartPrivate::chooseEncoding()
{
    // Only text, messages and data without a type are inspected. An image/png part gets base64
    // whatever its bytes are.
    if (!mimeType.isEmpty() && !mimeType.startsWith("text/") && !mimeType.startsWith("message/")) {
        encoding = ZuvoMime::Headers::CEbase64;
        return;
    }
    // 8bit is never chosen: not every server on the way passes it.
    QList<ZuvoMime::Headers::contentEncoding> possible = ZuvoMime::encodingsForData(data);
    possible.removeAll(ZuvoMime::Headers::CE8Bit);
    // The first candidate left wins. If 8bit was the only one offered, the list is now empty and
    // quoted-printable is used.
    encoding = possible.isEmpty() ? ZuvoMime::Headers::CEquPr : possible.constFirst();
}

void AttachmentPartPrivate::computeSize()
{
    // Measured on a temporary content that carries just the encoding and the body, so names,
    // description and charset do not count towards the size.
    ZuvoMime::Content content;
    content.contentTransferEncoding(true)->setEncoding(encoding);
    content.setBody(data);
    size = content.size();
}

AttachmentPart::AttachmentPart()
    : d(std::make_unique<AttachmentPartPrivate>())
{ }

AttachmentPart::~AttachmentPart() = default;

QString AttachmentPart::name() const
{
    return d->name;
}

void AttachmentPart::setName(const QString &name)
{
    d->name = name;
}

QString AttachmentPart::fileName() const
{
    return d->fileName;
}

void AttachmentPart::setFileName(const QString &name)
{
    d->fileName = name;
}

QString AttachmentPart::description() const
{
    return d->description;
}

void AttachmentPart::setDescription(const QString &description)
{
    d->description = description;
}

bool AttachmentPart::isInline() const
{
    return d->isInline;
}

void AttachmentPart::setInline(bool inl)
{
    d->isInline = inl;
}

bool AttachmentPart::isAutoEncoding() const
{
    return d->autoEncoding;
}

void AttachmentPart::setAutoEncoding(bool enabled)
{
    d->autoEncoding = enabled;
    if (enabled) {
        d->chooseEncoding();
    }
    // Also needed when automatic encoding is turned off: the encoding stays as it was, but the
    // size may never have been computed.
    d->computeSize();
}

ZuvoMime::Headers::contentEncoding AttachmentPart::encoding() const
{
    return d->encoding;
}

void AttachmentPart::setEncoding(ZuvoMime::Headers::contentEncoding encoding)
{
    d->autoEncoding = false;
    d->encoding = encoding;
    d->computeSize();
}

QByteArray AttachmentPart::charset() const
{
    return d->charset;
}

void AttachmentPart::setCharset(const QByteArray &charset)
{
    d->charset = charset;
}

QByteArray AttachmentPart::mimeType() const
{
    return d->mimeType;
}

void AttachmentPart::setMimeType(const QByteArray &mimeType)
{
    d->mimeType = mimeType;
}

bool AttachmentPart::isCompressed() const
{
    return d->compressed;
}

void AttachmentPart::setCompressed(bool compressed)
{
    d->compressed = compressed;
}

bool AttachmentPart::isEncrypted() const
{
    return d->encrypted;
}

void AttachmentPart::setEncrypted(bool encrypted)
{
    d->encrypted = encrypted;
}

bool AttachmentPart::isSigned() const
{
    return d->sign;
}

void AttachmentPart::setSigned(bool sign)
{
    d->sign = sign;
}

QByteArray AttachmentPart::data() const
{
    return d->data;
}

void AttachmentPart::setData(const QByteArray &data)
{
    d->data = data;
    // An encoding set by hand survives new data; only the size is brought up to date.
    if (d->autoEncoding) {
        d->chooseEncoding();
    }
    d->computeSize();
}

qint64 AttachmentPart::size() const
{
    return d->size;
}

QUrl AttachmentPart::url() const
{
    return d->url;
}

void AttachmentPart::setUrl(const QUrl &url)
{
    d->url = url;
}

bool AttachmentPart::isMessageOrMessageCollection() const
{
    return d->mimeType == "message/rfc822" || d->mimeType == "multipart/digest";
}
}
