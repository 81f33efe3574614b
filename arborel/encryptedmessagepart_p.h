// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "encryptedmessagepart.h"

#include <QByteArray>
#include <QString>

namespace Arborel
{
class EncryptedMessagePartPrivate
{
public:
    explicit EncryptedMessagePartPrivate(EncryptedMessagePart *qq)
        : q(qq)
    { }

    // Finds or starts the decryption of the node; true when decrypted data is at hand.
    bool decryptNode(ZuvoMime::Content *data);

    EncryptedMessagePart *const q;
    QByteArray mDecryptedData;
    const QGpgME::Protocol *mCryptoProto = nullptr;
    QString mFromAddress;
    QByteArray mMementoName = QByteArrayLiteral("decryptverify");
    std::vector<EncryptedMessagePart::Recipient> mDecryptRecipients;
    std::shared_ptr<const Sigvard::KeyCache> mKeyCache;
    bool mPassphraseError = false;
    bool mNoSecKey = false;
    bool mDecryptMessage = false;
};
}
