// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "signedmessagepart.h"

#include <QByteArray>
#include <QString>

#include <gpgme++/global.h>

namespace Arborel
{
class CompositeMemento;

class SignedMessagePartPrivate
{
public:
    explicit SignedMessagePartPrivate(SignedMessagePart *qq)
        : q(qq)
    { }

    // Finds or starts the verification; true when the data carries a signature.
    bool runVerification(
        const QByteArray &data, const QByteArray &signature, ZuvoMime::Content *textNode);
    void applyVerificationResult(const CompositeMemento *memento, ZuvoMime::Content *textNode);

    SignedMessagePart *const q;
    std::vector<GpgME::Signature> mSignatures;
    const QGpgME::Protocol *mCryptoProto = nullptr;
    QString mFromAddress;
    QByteArray mVerifiedText;
    QByteArray mMementoName = QByteArrayLiteral("verification");
    std::shared_ptr<const Sigvard::KeyCache> mKeyCache;
};

// The key-cache protocol number of a back-end: 0 OpenPGP, 1 S/MIME, 2 anything else.
GpgME::Protocol keyCacheProtocol(const QGpgME::Protocol *backend);
// Runs a new composite in the background when the parser allows it, else at once, and keeps it in
// the node helper under the node and the name. True while it runs; the parser then knows of a
// pending job.
bool runCryptoComposite(CompositeMemento *composite, ObjectTreeParser *otp, NodeHelper *helper,
    const ZuvoMime::Content *node, const QByteArray &mementoName);
// A node parsed from decrypted or verified bytes: up to the first NUL, with LF line ends.
std::unique_ptr<ZuvoMime::Content> contentFromCryptoText(
    const QByteArray &text, const QByteArray &description);
}
