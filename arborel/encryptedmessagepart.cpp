/*
 * Decrypts a MIME node or an inline block and turns the outcome into metadata, text and child
 * parts. startDecryption() calls decryptNode(), which looks for a composite memento under the node
 * and the memento name: with none it starts one, a running one only marks the part as in progress,
 * and a finished one is read. Decrypted data then becomes a parsed tree for a node or decoded text
 * for a block, while signed data gets a SignedMessagePart child. The memento name and the decrypt
 * flag have to be set before startDecryption().
 */
#include "encryptedmessagepart.h"
#include "encryptedmessagepart_p.h"

#include "arborel_debug.h"
#include "compositememento.h"
#include "decodetext_p.h"
#include "decryptverifybodypartmemento.h"
#include "keycachememento.h"
#include "nodehelper.h"
#include "objecttreeparser.h"
#include "partmetadata.h"
#include "signedmessagepart.h"
#include "signedmessagepart_p.h"

#include "qgpgme/decryptverifyjob.h"
#include "qgpgme/protocol.h"
#include "sigvard/devscompliance.h"
#include "sigvard/keycache.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/content.h"

#include <gpg-error.h>

using namespace Arborel;

namespace
{
// Cuts at the first NUL: the bytes "ab", NUL, "c" give "ab", and data without a NUL comes back
// whole.
QByteArray upToNul(const QByteArray &data)
{
    const qsizetype nul = data.indexOf('\0');
    return nul >= 0 ? data.left(nul) : data;
}
}

EncryptedMessagePart::EncryptedMessagePart(ObjectTreeParser *otp, const QString &text,
    const QGpgME::Protocol *cryptoProto, const QString &fromAddress, ZuvoMime::Content *node)
    : MessagePart(otp, text)
    , d(std::make_unique<EncryptedMessagePartPrivate>(this))
{
    d->mCryptoProto = cryptoProto;
    d->mFromAddress = fromAddress;
    setContent(node);
    PartMetaData *md = partMetaData();
    md->technicalProblem = !cryptoProto;
    md->isSigned = false;
    md->isGoodSignature = false;
    md->isEncrypted = false;
    md->isDecryptable = false;
    // Preset whatever the protocol is; technicalProblem records whether one was missing.
    md->statusText = zuvoi18n("Wrong Crypto Plug-In.");
    md->statusCode = 0;
}

EncryptedMessagePart::~EncryptedMessagePart() = default;

// The result is also false while the job is still running, so a caller has to look at inProgress
// before it takes false for a failure.
bool EncryptedMessagePartPrivate::decryptNode(ZuvoMime::Content *data)
{
    PartMetaData *md = q->partMetaData();
    mPassphraseError = false;
    md->inProgress = false;
    md->errorText.clear();
    md->auditLog.clear();
    md->auditLogError = GpgME::Error();
    bool cannotDecrypt = false;

    ObjectTreeParser *otp = q->objectTreeParser();
    NodeHelper *helper = q->nodeHelper();
    CompositeMemento *composite = nullptr;
    bool haveResult = false;
    if (helper) {
        // A memento of another type under this name casts to null and is treated like none at all.
        composite = dynamic_cast<CompositeMemento *>(helper->bodyPartMemento(data, mMementoName));
    }
    if (composite) {
        if (composite->isRunning()) {
            md->inProgress = true;
            if (otp) {
                otp->setHasPendingAsyncJobs(true);
            }
        } else {
            haveResult = true;
        }
    } else if (mCryptoProto && helper) {
        QGpgME::DecryptVerifyJob *job = mCryptoProto->decryptVerifyJob();
        if (!job) {
            cannotDecrypt = true;
        } else {
            composite = new CompositeMemento;
            // The key cache is part of the composite because the recipients' keys are looked up in
            // it once the result is read.
            composite->addMember(new KeyCacheMemento(
                Sigvard::KeyCache::mutableInstance(), keyCacheProtocol(mCryptoProto)));
            composite->addMember(new DecryptVerifyBodyPartMemento(job, data->decodedBody()));
            // True means the composite is still running; false means its results can be read
            // further down in this same call.
            if (runCryptoComposite(composite, otp, helper, data, mMementoName)) {
                md->inProgress = true;
            } else {
                haveResult = true;
            }
        }
    }

    const DecryptVerifyBodyPartMemento *memento
        = haveResult ? composite->memberOfType<DecryptVerifyBodyPartMemento>() : nullptr;
    if (haveResult && !memento) {
        // Every composite stored under this name holds a decryption; one that does not was
        // stored by somebody else and cannot be read as ours.
        cannotDecrypt = true;
    }
    if (memento) {
        if (const auto keyCache = composite->memberOfType<KeyCacheMemento>()) {
            mKeyCache = keyCache->keyCache();
        }
        md->auditLogError = composite->auditLogError();
        md->auditLog = composite->auditLogHtml();

        const GpgME::DecryptionResult &decryptResult = memento->decryptionResult();
        md->isSigned = !memento->verifyResult().signatures().empty();
        if (md->isSigned) {
            // Names the base class text() because the override would answer with the text of a
            // signed first child.
            auto signedPart = SignedMessagePart::Ptr::create(
                otp, q->MessagePart::text(), mCryptoProto, mFromAddress, q->content());
            signedPart->d->applyVerificationResult(composite, nullptr);
            q->appendSubPart(signedPart);
        }

        mDecryptRecipients.clear();
        // The overall error does not decide alone: one recipient with status 0 is enough. With an
        // error set and the recipient statuses GPG_ERR_NO_SECKEY and 0, ok starts as false, stays
        // so after the first recipient and turns true at the second.
        bool ok = !decryptResult.error();
        for (const GpgME::DecryptionResult::Recipient &recipient : decryptResult.recipients()) {
            GpgME::Key key;
            const char *keyId = recipient.keyID();
            // The key ID can be null, and building a std::string from null is undefined behaviour.
            if (mKeyCache && keyId) {
                key = mKeyCache->findByKeyIDOrFingerprint(keyId);
                if (key.isNull()) {
                    const auto subkeys = mKeyCache->findSubkeysByKeyID({ std::string(keyId) });
                    // A recipient may be named by a subkey. Its parent key is taken only when the
                    // match is unique; with two matches the key stays null rather than being
                    // picked at random.
                    if (subkeys.size() == 1) {
                        key = subkeys.front().parent();
                    }
                }
            }
            if (key.isNull()) {
                qCDebug(ARBOREL_LOG) << "Found no Key for KeyID " << keyId;
            }
            // Recorded even with a null key, so the list has one entry per recipient, in the order
            // of the result.
            mDecryptRecipients.emplace_back(recipient, key);
            if (!recipient.status().code()) {
                ok = true;
            }
        }

        // Returns before the error handling below, so the decryption error of data that was merely
        // signed does not reach errorText.
        if (!ok && md->isSigned) {
            // Signed, not encrypted, data: the verification gave us the text.
            md->isEncrypted = false;
            mDecryptedData = memento->plainText();
            return true;
        }

        const GpgME::Error error = decryptResult.error();
        // "No secret key" alone is no passphrase problem: whether we hold none of the
        // recipients' keys is decided from the recipients below, so the user is not sent
        // looking for a passphrase when the message was never encrypted to them.
        mPassphraseError = error.isCanceled();
        // Only a failure with GPG_ERR_NO_DATA says that there was nothing encrypted; a failure
        // with GPG_ERR_NO_SECKEY, for example, leaves the part marked as encrypted.
        md->isEncrypted = ok || error.code() != GPG_ERR_NO_DATA;
        // With the flag off, startDecryption() builds no tree from the data of a cancelled run.
        if (error.isCanceled()) {
            mDecryptMessage = false;
        }
        md->errorText = QString::fromLocal8Bit(error.asString());
        if (Sigvard::DeVSCompliance::isCompliant()) {
            md->isCompliant = decryptResult.isDeVs();
            md->compliance = Sigvard::DeVSCompliance::name(decryptResult.isDeVs());
        } else {
            // Outside compliance mode there is no demand to fail, so the part counts as compliant
            // and no compliance name is set.
            md->isCompliant = true;
        }
        if (md->isEncrypted && !decryptResult.recipients().empty()) {
            md->keyId = decryptResult.recipients().front().keyID();
        }

        if (ok) {
            mDecryptedData = memento->plainText();
            return true;
        }
        // Holds only if no recipient failed for another reason. Two recipients with
        // GPG_ERR_NO_SECKEY keep it true; if the second has GPG_ERR_BAD_PASSPHRASE instead, it
        // turns false and the passphrase is blamed below.
        mNoSecKey = true;
        for (const GpgME::DecryptionResult::Recipient &recipient : decryptResult.recipients()) {
            if (recipient.status().code() != GPG_ERR_NO_SECKEY) {
                mNoSecKey = false;
                break;
            }
        }
        // What is neither a cancellation nor a missing secret key is put down to the passphrase.
        // errorText then keeps the bare GpgME message, as the longer one below is for the case
        // without a passphrase error.
        if (!mPassphraseError && !mNoSecKey) {
            mPassphraseError = true;
        }
    }

    // This test has to come first, because the other branches call name() on the protocol.
    if (!mCryptoProto) {
        md->errorText = zuvoi18n("No appropriate crypto plug-in was found.");
    } else if (cannotDecrypt) {
        md->errorText
            = zuvoi18n("Crypto plug-in \"%1\" cannot decrypt messages.", mCryptoProto->name());
    } else if (!mPassphraseError) {
        md->errorText
            = zuvoi18n("Crypto plug-in \"%1\" could not decrypt the data.", mCryptoProto->name())
            + QLatin1String("<br />") + zuvoi18n("Error: %1", md->errorText);
    }
    return false;
}

void EncryptedMessagePart::startDecryption(ZuvoMime::Content *data)
{
    if (!data) {
        data = content();
    }
    if (!data) {
        return;
    }
    PartMetaData *md = partMetaData();
    // Provisional: it stands while the job runs, and decryptNode() corrects it once a result is
    // read.
    md->isEncrypted = true;
    const bool ok = d->decryptNode(data);
    // Nothing is known yet, so text, children and the metadata stored in the helper are left alone
    // until a call finds the finished memento.
    if (md->inProgress) {
        return;
    }
    md->isDecryptable = ok;
    if (!md->isDecryptable) {
        setText(QString::fromUtf8(upToNul(d->mDecryptedData)));
    }
    // The flag is off by default. The part then reports itself as decryptable, but the block below
    // builds no tree from the data.
    if (md->isEncrypted && !d->mDecryptMessage) {
        md->isDecryptable = true;
    }
    ZuvoMime::Content *node = content();
    NodeHelper *helper = nodeHelper();
    // An inline block has no node of its own and skips this step; it gets its text in the other
    // overload. For signed data the tree is left to the signed child.
    if (node && helper && !md->isSigned) {
        helper->setPartMetaData(node, *md);
        if (d->mDecryptMessage) {
            std::unique_ptr<ZuvoMime::Content> decrypted
                = contentFromCryptoText(d->mDecryptedData, QByteArrayLiteral("encrypted data"));
            // Read before the move, since the helper takes over the ownership and the parse still
            // needs the node.
            ZuvoMime::Content *raw = decrypted.get();
            helper->attachExtraContent(node, std::move(decrypted));
            parseInternal(raw, false);
        }
    }
}

void EncryptedMessagePart::startDecryption(const QByteArray &text, QByteArrayView codec)
{
    // Stands for the block only while it is decrypted; it has no place in any message, so its
    // memento is found by the memento name alone, which the text part makes unique per block.
    auto node = std::make_unique<ZuvoMime::Content>();
    node->setBody(text);
    startDecryption(node.get());

    const PartMetaData *md = partMetaData();
    if (md->isDecryptable && !md->inProgress) {
        const QString decoded = decodeText(codec, d->mDecryptedData);
        const auto signedChild = subParts().isEmpty()
            ? SignedMessagePart::Ptr()
            : subParts().first().dynamicCast<SignedMessagePart>();
        // text() prefers a signed first child, so text set on this part would not be seen while
        // there is one.
        if (signedChild) {
            signedChild->setText(decoded);
        } else {
            setText(decoded);
        }
    }
}

void EncryptedMessagePart::setDecryptMessage(bool decrypt)
{
    // Does not keep startDecryption() from running the job; it decides whether a tree is built
    // from the decrypted data.
    d->mDecryptMessage = decrypt;
}

bool EncryptedMessagePart::decryptMessage() const
{
    return d->mDecryptMessage;
}

void EncryptedMessagePart::setIsEncrypted(bool encrypted)
{
    partMetaData()->isEncrypted = encrypted;
}

bool EncryptedMessagePart::isEncrypted() const
{
    return partMetaData()->isEncrypted;
}

bool EncryptedMessagePart::isDecryptable() const
{
    return partMetaData()->isDecryptable;
}

bool EncryptedMessagePart::isNoSecKey() const
{
    return d->mNoSecKey;
}

bool EncryptedMessagePart::passphraseError() const
{
    return d->mPassphraseError;
}

QByteArray EncryptedMessagePart::mementoName() const
{
    return d->mMementoName;
}

void EncryptedMessagePart::setMementoName(const QByteArray &name)
{
    // The name is the key under which the memento is found again. After a change, a finished or
    // running decryption stored under the old name is missed and a new one is started.
    d->mMementoName = name;
}

const QGpgME::Protocol *EncryptedMessagePart::cryptoProto() const
{
    return d->mCryptoProto;
}

QString EncryptedMessagePart::fromAddress() const
{
    return d->mFromAddress;
}

const std::vector<EncryptedMessagePart::Recipient> &EncryptedMessagePart::decryptRecipients() const
{
    return d->mDecryptRecipients;
}

std::shared_ptr<const Sigvard::KeyCache> EncryptedMessagePart::keyCache() const
{
    return d->mKeyCache;
}

QString EncryptedMessagePart::text() const
{
    if (!subParts().isEmpty()) {
        if (const auto signedChild = subParts().first().dynamicCast<SignedMessagePart>()) {
            return signedChild->text();
        }
    }
    return MessagePart::text();
}

QString EncryptedMessagePart::plaintextContent() const
{
    // Only a part without a node, such as an inline block, has text of its own to offer; for a
    // node the result is empty.
    return content() ? QString() : MessagePart::text();
}

QString EncryptedMessagePart::htmlContent() const
{
    return content() ? QString() : MessagePart::text();
}

bool EncryptedMessagePart::hasHeader(const char *headerType) const
{
    NodeHelper *helper = nodeHelper();
    const ZuvoMime::Content *decrypted
        = helper ? helper->decryptedNodeForContent(content()) : nullptr;
    // A null helper leaves decrypted null as well, so this one test also guards the call on the
    // helper.
    return decrypted ? helper->hasMailHeader(headerType, decrypted) : false;
}

ZuvoMime::Headers::Base *EncryptedMessagePart::header(const char *headerType) const
{
    NodeHelper *helper = nodeHelper();
    const ZuvoMime::Content *decrypted
        = helper ? helper->decryptedNodeForContent(content()) : nullptr;
    return decrypted ? helper->mailHeaderAsBase(headerType, decrypted) : nullptr;
}

QList<ZuvoMime::Headers::Base *> EncryptedMessagePart::headers(const char *headerType) const
{
    NodeHelper *helper = nodeHelper();
    const ZuvoMime::Content *decrypted
        = helper ? helper->decryptedNodeForContent(content()) : nullptr;
    return decrypted ? helper->headers(headerType, decrypted) : QList<ZuvoMime::Headers::Base *>();
}
