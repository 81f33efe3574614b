/*
 * Verifies signed data and turns the outcome into part metadata, a signature list and, for data
 * that carries its own signature, a parsed child tree. Both start methods lead to
 * runVerification(), which looks in the node helper for a composite memento under the node and
 * memento name, and builds and runs one if there is none. While the job runs nothing is read from
 * it; a later parse with the same node and name finds it again. Once it has finished,
 * applyVerificationResult() copies its results into the part.
 */
#include "signedmessagepart.h"
#include "signedmessagepart_p.h"

#include "arborel_debug.h"
#include "compositememento.h"
#include "decodetext_p.h"
#include "decryptverifybodypartmemento.h"
#include "keycachememento.h"
#include "nodehelper.h"
#include "objecttreeparser.h"
#include "partmetadata.h"
#include "verifydetachedbodypartmemento.h"
#include "verifyopaquebodypartmemento.h"

#include "qgpgme/keylistjob.h"
#include "qgpgme/protocol.h"
#include "qgpgme/verifydetachedjob.h"
#include "qgpgme/verifyopaquejob.h"
#include "sigvard/keycache.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/util.h"

using namespace Arborel;

GpgME::Protocol Arborel::keyCacheProtocol(const QGpgME::Protocol *backend)
{
    // Null gets the same answer as an unrecognised back-end, so callers need not test for a
    // missing plug-in first.
    if (!backend) {
        return GpgME::UnknownProtocol;
    }
    switch (backend->protocol()) {
    case GpgME::OpenPGP:
        return GpgME::OpenPGP;
    case GpgME::CMS:
        return GpgME::CMS;
    default:
        return GpgME::UnknownProtocol;
    }
}

std::unique_ptr<ZuvoMime::Content> Arborel::contentFromCryptoText(
    const QByteArray &text, const QByteArray &description)
{
    // For the five bytes "ab\0cd" the index is 2 and only "ab" is kept. Without a NUL it is -1 and
    // the whole text is used; a leading NUL leaves an empty node.
    const qsizetype nul = text.indexOf('\0');
    auto node = std::make_unique<ZuvoMime::Content>();
    node->setContent(ZuvoMime::CRLFtoLF(nul >= 0 ? text.left(nul) : text));
    node->parse();
    if (!node->head().isEmpty()) {
        node->contentDescription()->from7BitString(description);
    }
    return node;
}

bool Arborel::runCryptoComposite(CompositeMemento *composite, ObjectTreeParser *otp,
    NodeHelper *helper, const ZuvoMime::Content *node, const QByteArray &mementoName)
{
    // Stays false when the composite ran to its end in exec() or when start() reported nothing
    // running; the caller then reads the result at once.
    bool running = false;
    if (otp && otp->allowAsync()) {
        // Connected before start(), so that an update sent while the job is starting reaches the
        // helper as well.
        QObject::connect(composite, &CryptoBodyPartMemento::update, helper, &NodeHelper::update);
        running = composite->start();
        if (running) {
            otp->setHasPendingAsyncJobs(true);
        }
    } else {
        composite->exec();
    }
    // Stored whether it is running or finished, because the next parse must find it under the same
    // node and name instead of starting the job again. The caller goes on using the pointer but
    // does not delete it.
    helper->setBodyPartMemento(node, mementoName, composite);
    return running;
}

SignedMessagePart::SignedMessagePart(ObjectTreeParser *otp, const QString &text,
    const QGpgME::Protocol *cryptoProto, const QString &fromAddress, ZuvoMime::Content *node)
    : MessagePart(otp, text)
    , d(std::make_unique<SignedMessagePartPrivate>(this))
{
    d->mCryptoProto = cryptoProto;
    d->mFromAddress = fromAddress;
    setContent(node);
    PartMetaData *md = partMetaData();
    md->technicalProblem = !cryptoProto;
    // The part counts as signed from construction on; runVerification() takes that back and lets
    // the signatures found decide.
    md->isSigned = true;
    md->isGoodSignature = false;
    md->statusText = zuvoi18n("Wrong Crypto Plug-In.");
    md->statusCode = 0;
}

// Defined here because the private class is only forward-declared in the public header, and the
// unique_ptr needs the complete type to delete it.
SignedMessagePart::~SignedMessagePart() = default;

bool SignedMessagePartPrivate::runVerification(
    const QByteArray &data, const QByteArray &signature, ZuvoMime::Content *textNode)
{
    PartMetaData *md = q->partMetaData();
    // Resets to the failure state first, so a path that obtains no result leaves the part unsigned
    // instead of keeping an earlier answer.
    md->isSigned = false;
    md->technicalProblem = !mCryptoProto;
    md->statusText = zuvoi18n("Wrong Crypto Plug-In.");
    md->statusCode = 0;

    ObjectTreeParser *otp = q->objectTreeParser();
    NodeHelper *helper = q->nodeHelper();
    bool haveResult = false;
    CompositeMemento *composite = nullptr;
    // Without a helper there is nowhere to look up or keep a memento, so no verification is run
    // and the error text at the end is set.
    if (helper) {
        composite
            = dynamic_cast<CompositeMemento *>(helper->bodyPartMemento(q->content(), mMementoName));
    }
    // The parser's pending flag is only ever raised here: it is cleared when a parse begins, and
    // a finished job of this part says nothing about the jobs of the others.
    if (composite) {
        md->inProgress = composite->isRunning();
        if (otp && md->inProgress) {
            otp->setHasPendingAsyncJobs(true);
        }
        // Set even if the job found is still running; the inProgress test below returns before its
        // result would be read.
        haveResult = true;
    } else if (!mCryptoProto) {
        md->inProgress = false;
    } else {
        CryptoBodyPartMemento *verification = nullptr;
        // Either job can be null if the back-end does not offer it. Then verification stays null
        // and the part reports that the plug-in cannot verify.
        if (signature.isEmpty()) {
            if (QGpgME::VerifyOpaqueJob *job = mCryptoProto->verifyOpaqueJob()) {
                verification
                    = new VerifyOpaqueBodyPartMemento(job, mCryptoProto->keyListJob(), data);
            }
        } else if (QGpgME::VerifyDetachedJob *job = mCryptoProto->verifyDetachedJob()) {
            verification = new VerifyDetachedBodyPartMemento(
                job, mCryptoProto->keyListJob(), signature, data);
        }
        if (verification && helper) {
            composite = new CompositeMemento;
            // The key cache member shares the composite with the verification, so
            // applyVerificationResult() can fetch both from one memento.
            composite->addMember(verification);
            composite->addMember(new KeyCacheMemento(
                Sigvard::KeyCache::mutableInstance(), keyCacheProtocol(mCryptoProto)));
            if (runCryptoComposite(composite, otp, helper, q->content(), mMementoName)) {
                md->inProgress = true;
            }
            haveResult = true;
        } else {
            // Reached with a job memento only when there is no helper to keep it, so it is freed
            // here; if no job was available the pointer is null and the delete does nothing.
            delete verification;
        }
    }

    if (md->inProgress) {
        // No result has been applied yet, so this is still the false from the reset above, and
        // callers treat a running job like unsigned data.
        return md->isSigned;
    }
    if (haveResult) {
        // A detached verification yields no plain text of its own, so the data passed in is the
        // verified text. In the opaque case applyVerificationResult() takes it from the memento.
        if (!signature.isEmpty()) {
            mVerifiedText = data;
        }
        applyVerificationResult(composite, textNode);
    } else {
        const QString reason = mCryptoProto
            ? zuvoi18n("Crypto plug-in \"%1\" cannot verify signatures.", mCryptoProto->name())
            : zuvoi18n("No appropriate crypto plug-in was found.");
        md->errorText = zuvoi18n(
            "The message is signed, but the validity of the signature cannot be verified.<br />"
            "Reason: %1",
            reason);
    }
    return md->isSigned;
}

void SignedMessagePartPrivate::applyVerificationResult(
    const CompositeMemento *memento, ZuvoMime::Content *textNode)
{
    PartMetaData *md = q->partMetaData();
    // Members are looked up by type, and the first of detached, opaque and decrypt that is present
    // supplies the signatures. The detached case leaves mVerifiedText as the caller set it.
    if (const auto keyCache = memento->memberOfType<KeyCacheMemento>()) {
        mKeyCache = keyCache->keyCache();
    }
    if (const auto detached = memento->memberOfType<VerifyDetachedBodyPartMemento>()) {
        mSignatures = detached->verifyResult().signatures();
        md->verificationResult = detached->verifyResult();
    } else if (const auto opaque = memento->memberOfType<VerifyOpaqueBodyPartMemento>()) {
        mVerifiedText = opaque->plainText();
        mSignatures = opaque->verifyResult().signatures();
        md->verificationResult = opaque->verifyResult();
    } else if (const auto decrypt = memento->memberOfType<DecryptVerifyBodyPartMemento>()) {
        mVerifiedText = decrypt->plainText();
        mSignatures = decrypt->verifyResult().signatures();
        md->verificationResult = decrypt->verifyResult();
    }
    md->auditLogError = memento->auditLogError();
    md->auditLog = memento->auditLogHtml();

    // The presence of a signature decides, not its validity: a list with one bad signature still
    // makes this true. Whether it is good has to be read from the verification result.
    md->isSigned = !mSignatures.empty();
    ZuvoMime::Content *node = q->content();
    NodeHelper *helper = q->nodeHelper();
    if (!md->isSigned || !node || !helper) {
        return;
    }
    helper->setSignatureState(node, PelorinMsgFullySigned);
    // startVerificationDetached() has already parsed the text node as children, so parsing the
    // verified text too would add the same content twice.
    if (textNode) {
        return;
    }
    helper->setPartMetaData(node, *md);
    if (!mVerifiedText.isEmpty()) {
        std::unique_ptr<ZuvoMime::Content> verified
            = contentFromCryptoText(mVerifiedText, QByteArrayLiteral("signed data"));
        // The raw pointer is taken before ownership moves to the helper, since the unique_ptr can
        // no longer be used for the parse afterwards.
        ZuvoMime::Content *raw = verified.get();
        helper->attachExtraContent(node, std::move(verified));
        q->parseInternal(raw, false);
    }
}

void SignedMessagePart::startVerification(const QByteArray &text, QByteArrayView codec)
{
    PartMetaData *md = partMetaData();
    md->isEncrypted = false;
    md->isDecryptable = false;
    // The empty signature selects the opaque job. False also means still running, so the creation
    // time is cleared in that case too.
    if (!d->runVerification(text, QByteArray(), nullptr)) {
        md->creationTime = QDateTime();
    }
    // Only an inline block without a node takes over the verified text; while the job runs, or if
    // no signature was found, the text given at construction stays.
    if (!content() && md->isSigned) {
        setText(decodeText(codec, d->mVerifiedText));
    }
}

void SignedMessagePart::startVerificationDetached(
    const QByteArray &text, ZuvoMime::Content *textNode, const QByteArray &signature)
{
    PartMetaData *md = partMetaData();
    md->isEncrypted = false;
    md->isDecryptable = false;
    // Parsed before the verification, so the children exist even while the job is running or when
    // it cannot be run.
    if (textNode) {
        parseInternal(textNode, false);
    }
    if (!d->runVerification(text, signature, textNode)) {
        md->creationTime = QDateTime();
    }
}

void SignedMessagePart::setIsSigned(bool isSigned)
{
    // Overwrites the flag only until the next verification, which resets it.
    partMetaData()->isSigned = isSigned;
}

bool SignedMessagePart::isSigned() const
{
    return partMetaData()->isSigned;
}

QByteArray SignedMessagePart::mementoName() const
{
    return d->mMementoName;
}

void SignedMessagePart::setMementoName(const QByteArray &name)
{
    // Set this before starting a verification: the name is half of the look-up key, so after a
    // change the next parse no longer finds a memento stored under the old one.
    d->mMementoName = name;
}

const QGpgME::Protocol *SignedMessagePart::cryptoProto() const
{
    return d->mCryptoProto;
}

QString SignedMessagePart::fromAddress() const
{
    return d->mFromAddress;
}

const std::vector<GpgME::Signature> &SignedMessagePart::signatures() const
{
    return d->mSignatures;
}

std::shared_ptr<const Sigvard::KeyCache> SignedMessagePart::keyCache() const
{
    return d->mKeyCache;
}

QString SignedMessagePart::plaintextContent() const
{
    // Only the inline form has text of its own; with a node this is empty and the content is in
    // the child parts.
    return content() ? QString() : text();
}

QString SignedMessagePart::htmlContent() const
{
    return content() ? QString() : text();
}

bool SignedMessagePart::hasHeader(const char *headerType) const
{
    // An inline block has no node and therefore no headers, so the three header methods answer
    // false, null and an empty list.
    return content() ? content()->hasHeader(headerType) : false;
}

ZuvoMime::Headers::Base *SignedMessagePart::header(const char *headerType) const
{
    return content() ? content()->headerByType(headerType) : nullptr;
}

QList<ZuvoMime::Headers::Base *> SignedMessagePart::headers(const char *headerType) const
{
    return content() ? content()->headersByType(headerType) : QList<ZuvoMime::Headers::Base *>();
}
