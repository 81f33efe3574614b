// One attachment of a message being composed: its data with MIME type, names, description,
// charset and transfer encoding, and how the composer treats it (inline, compressed, encrypted,
// signed). The encoding and the encoded size follow the data while automatic encoding is on.
#pragma once

#include "medulo/medulo_export.h"

#include "zuvomime/headers.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QUrl>

#include <memory>

namespace Medulo
{
class AttachmentPartPrivate;

class MEDULO_EXPORT AttachmentPart
{
public:
    using Ptr = QSharedPointer<AttachmentPart>;

    AttachmentPart();
    ~AttachmentPart();

    QString name() const;
    void setName(const QString &name);
    QString fileName() const;
    void setFileName(const QString &name);
    QString description() const;
    void setDescription(const QString &description);
    bool isInline() const;
    void setInline(bool inl);
    bool isAutoEncoding() const;
    // Turning it on chooses the encoding for the current MIME type and data again.
    void setAutoEncoding(bool enabled);
    ZuvoMime::Headers::contentEncoding encoding() const;
    // Turns automatic encoding off.
    void setEncoding(ZuvoMime::Headers::contentEncoding encoding);
    QByteArray charset() const;
    void setCharset(const QByteArray &charset);
    QByteArray mimeType() const;
    // Does not choose the encoding again: set the MIME type before the data.
    void setMimeType(const QByteArray &mimeType);
    bool isCompressed() const;
    void setCompressed(bool compressed);
    bool isEncrypted() const;
    void setEncrypted(bool encrypted);
    bool isSigned() const;
    void setSigned(bool sign);
    QByteArray data() const;
    void setData(const QByteArray &data);
    // Encoded size in bytes; -1 until data, encoding or automatic encoding was set.
    qint64 size() const;
    QUrl url() const;
    void setUrl(const QUrl &url);

    // "message/rfc822" or "multipart/digest", exactly.
    bool isMessageOrMessageCollection() const;

private:
    Q_DISABLE_COPY(AttachmentPart)
    std::unique_ptr<AttachmentPartPrivate> const d;
};
}

Q_DECLARE_METATYPE(Medulo::AttachmentPart::Ptr)
