// Signed data, a whole MIME part or an inline clear-signed block, verified through GpgME.
#pragma once

#include "arborel/arborel_export.h"
#include "arborel/messagepart.h"

#include <QByteArray>
#include <QByteArrayView>

#include <gpgme++/verificationresult.h>

#include <memory>
#include <vector>

namespace QGpgME
{
class Protocol;
}

namespace Sigvard
{
class KeyCache;
}

namespace Arborel
{
class CompositeMemento;
class SignedMessagePartPrivate;

// The verification runs through a composite memento kept in the node helper under the node and
// the memento name, so a job started during one parse is found, running or finished, by the next.
// The outcome is in partMetaData().
class ARBOREL_EXPORT SignedMessagePart : public MessagePart
{
    Q_OBJECT
    Q_PROPERTY(bool isSigned READ isSigned)

public:
    using Ptr = QSharedPointer<SignedMessagePart>;

    // cryptoProto may be null: the part then reports a technical problem. It is not owned.
    SignedMessagePart(ObjectTreeParser *otp, const QString &text,
        const QGpgME::Protocol *cryptoProto, const QString &fromAddress, ZuvoMime::Content *node);
    ~SignedMessagePart() override;

    // Data that carries its own signature (an inline clear-signed block); without a node the
    // part's text becomes the verified text, decoded with the named codec.
    void startVerification(const QByteArray &text, QByteArrayView codec);
    // Signed data with a separate signature (multipart/signed); an empty signature verifies the
    // data as opaque signed data. A given text node is parsed as this part's children.
    void startVerificationDetached(
        const QByteArray &text, ZuvoMime::Content *textNode, const QByteArray &signature);

    void setIsSigned(bool isSigned);
    bool isSigned() const;

    QByteArray mementoName() const;
    void setMementoName(const QByteArray &name);

    const QGpgME::Protocol *cryptoProto() const;
    QString fromAddress() const;
    // The signatures of the last verification.
    const std::vector<GpgME::Signature> &signatures() const;
    // The key cache the verification waited for; null before a verification finished.
    std::shared_ptr<const Sigvard::KeyCache> keyCache() const;

    QString plaintextContent() const override;
    QString htmlContent() const override;
    bool hasHeader(const char *headerType) const override;
    ZuvoMime::Headers::Base *header(const char *headerType) const override;
    QList<ZuvoMime::Headers::Base *> headers(const char *headerType) const override;

private:
    friend class EncryptedMessagePartPrivate;
    friend class SignedMessagePartPrivate;
    std::unique_ptr<SignedMessagePartPrivate> const d;
};
}
