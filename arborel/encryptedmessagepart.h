// Encrypted data, a whole MIME part or an inline armoured block, decrypted through GpgME.
#pragma once

#include "arborel/arborel_export.h"
#include "arborel/messagepart.h"

#include <QByteArray>
#include <QByteArrayView>

#include <gpgme++/decryptionresult.h>
#include <gpgme++/key.h>

#include <memory>
#include <utility>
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
class EncryptedMessagePartPrivate;

// Decryption runs through a composite memento kept in the node helper under the node and the
// memento name. Decrypted data that was signed gets a SignedMessagePart child carrying the
// decrypted tree. The outcome is in partMetaData().
class ARBOREL_EXPORT EncryptedMessagePart : public MessagePart
{
    Q_OBJECT
    Q_PROPERTY(bool decryptMessage READ decryptMessage WRITE setDecryptMessage)
    Q_PROPERTY(bool isEncrypted READ isEncrypted)
    Q_PROPERTY(bool isNoSecKey READ isNoSecKey)
    Q_PROPERTY(bool passphraseError READ passphraseError)

public:
    using Ptr = QSharedPointer<EncryptedMessagePart>;
    // A recipient of the data and its key from the key cache (null when the cache has none).
    using Recipient = std::pair<GpgME::DecryptionResult::Recipient, GpgME::Key>;

    // cryptoProto may be null: the part then reports a technical problem. It is not owned.
    EncryptedMessagePart(ObjectTreeParser *otp, const QString &text,
        const QGpgME::Protocol *cryptoProto, const QString &fromAddress, ZuvoMime::Content *node);
    ~EncryptedMessagePart() override;

    // Decrypts the given node, or the part's own node.
    void startDecryption(ZuvoMime::Content *data = nullptr);
    // Decrypts an inline armoured block; the plain text is decoded with the named codec.
    void startDecryption(const QByteArray &text, QByteArrayView codec);

    void setDecryptMessage(bool decrypt);
    bool decryptMessage() const;
    void setIsEncrypted(bool encrypted);
    bool isEncrypted() const;
    bool isDecryptable() const;
    // No recipient key of the data was a secret key of ours.
    bool isNoSecKey() const;
    // Decryption was cancelled, or failed for a reason assumed to be the passphrase.
    bool passphraseError() const;

    QByteArray mementoName() const;
    void setMementoName(const QByteArray &name);

    const QGpgME::Protocol *cryptoProto() const;
    QString fromAddress() const;
    const std::vector<Recipient> &decryptRecipients() const;
    // The key cache the decryption waited for; null before a decryption finished.
    std::shared_ptr<const Sigvard::KeyCache> keyCache() const;

    QString text() const override;
    QString plaintextContent() const override;
    QString htmlContent() const override;
    bool hasHeader(const char *headerType) const override;
    ZuvoMime::Headers::Base *header(const char *headerType) const override;
    QList<ZuvoMime::Headers::Base *> headers(const char *headerType) const override;

private:
    friend class EncryptedMessagePartPrivate;
    std::unique_ptr<EncryptedMessagePartPrivate> const d;
};
}
