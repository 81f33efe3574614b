/*
 * Assembles a composition into finished messages through a tree of jobs. start() runs a
 * SkeletonMessageJob for the headers; skeletonFinished() keeps its message, and buildContentTree()
 * nests the body, attachment, Autocrypt, signing and encryption jobs, or leaves inline OpenPGP to
 * buildInlineTree(). Each top job ends in finishGroupMessage(), which picks the head for its
 * recipient group and joins it with the content into resultMessages, by way of
 * wrapLateAttachments() if some attachments need other protection than the message. slotResult()
 * ends the composition when no subjob is left. The settings are read while the tree is built, so
 * make them before start().
 */
#include "composerjob.h"

#include "abstractencryptjob.h"
#include "attachmentjob.h"
#include "autocryptheadersjob.h"
#include "encryptjob.h"
#include "globalpart.h"
#include "infopart.h"
#include "itipjob.h"
#include "itippart.h"
#include "jobbase_p.h"
#include "maintextjob.h"
#include "multipartjob.h"
#include "resizedimagecache_p.h"
#include "scrivel_debug.h"
#include "signencryptjob.h"
#include "signjob.h"
#include "skeletonmessagejob.h"
#include "textpart.h"
#include "transparentjob.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/message.h"

using namespace Scrivel;
using namespace ZuvoMime;

using EncryptionGroup = std::pair<QStringList, std::vector<GpgME::Key>>;

class Scrivel::ComposerJobPrivate : public JobBasePrivate
{
public:
    explicit ComposerJobPrivate(ComposerJob *qq)
        : JobBasePrivate(qq)
    { }

    void skeletonFinished(SkeletonMessageJob *job);
    void buildContentTree();
    void buildInlineTree(ContentJobBase *mainJob);
    QList<ContentJobBase *> makeGroupEncryptJobs(ContentJobBase *inner, bool sign);
    ContentJobBase *wrapWithAttachments(
        ContentJobBase *job, const QList<Medulo::AttachmentPart::Ptr> &parts);
    // `group`: the index of the recipient group whose copy the job makes, -1 for none.
    void addTopJob(ContentJobBase *job, qsizetype group = -1);
    void finishGroupMessage(ZuvoJob *job, qsizetype group);
    std::unique_ptr<Message> groupHead(const QStringList &recipients) const;
    void wrapLateAttachments(std::unique_ptr<Content> node, std::shared_ptr<Message> head,
        const std::vector<GpgME::Key> &keys, const QStringList &recipients);
    void joinHeadAndContent(Message *head, std::unique_ptr<Content> node);
    void fail(int code, const QString &text);

    QString gnupgHome;
    // Recipients with the keys to encrypt to. When encrypting, each entry gets its own copy of the
    // message, and an entry's index identifies the group throughout.
    QList<EncryptionGroup> encryptionGroups;
    GpgME::Key senderEncryptionKey;
    std::vector<GpgME::Key> signingKeys;
    QList<Medulo::AttachmentPart::Ptr> attachmentParts;
    // Attachments whose signed or encrypted flags differ from the message's. buildContentTree()
    // moves them here out of attachmentParts, and wrapLateAttachments() adds them around the
    // finished body.
    QList<Medulo::AttachmentPart::Ptr> lateAttachmentParts;
    // Filled only for inline OpenPGP, where it tells the caller which attachments the signing or
    // encryption did not cover.
    QList<Medulo::AttachmentPart::Ptr> unprotectedAttachmentParts;
    QList<std::shared_ptr<Message>> resultMessages;
    Sigvard::CryptoMessageFormat cryptoMessageFormat = Sigvard::CryptoMessageFormat(0);
    GlobalPart *globalPart = nullptr;
    InfoPart *infoPart = nullptr;
    // Mutable because the const accessors create these two parts on first use. Which of them
    // exists decides the kind of body.
    mutable TextPart *textPart = nullptr;
    mutable ItipPart *itipPart = nullptr;
    // Owned here while the jobs below use it through raw pointers, so it has to stay in place
    // until they are done. The Autocrypt job adds a header to it on the way.
    std::unique_ptr<Message> skeletonMessage;
    // Heads of the groups' copies, kept while late attachments of the group are still built.
    std::vector<std::shared_ptr<Message>> groupHeads;
    bool finished = false;
    bool signRequested = false;
    bool encryptRequested = false;
    bool noCrypto = false;
    bool autoSave = false;
    bool autocryptEnabled = false;
    bool autocryptPreferEncrypted = false;

    Q_DECLARE_PUBLIC(ComposerJob)
};

ComposerJob::ComposerJob(QObject *parent)
    : JobBase(*new ComposerJobPrivate(this), parent)
{
    Q_D(ComposerJob);
    d->globalPart = new GlobalPart(this);
    d->infoPart = new InfoPart(this);
}

ComposerJob::~ComposerJob() = default;

GlobalPart *ComposerJob::globalPart() const
{
    Q_D(const ComposerJob);
    return d->globalPart;
}

InfoPart *ComposerJob::infoPart() const
{
    Q_D(const ComposerJob);
    return d->infoPart;
}

// Creates the part on first access, and buildContentTree() takes its existence as the choice of
// body. Calling this on a composition that already has an itipPart() therefore leaves both set,
// and the job fails as having no body unless one is cleared again.
TextPart *ComposerJob::textPart() const
{
    Q_D(const ComposerJob);
    if (!d->textPart) {
        d->textPart = new TextPart(const_cast<ComposerJob *>(this));
    }
    return d->textPart;
}

// Deletes the part, so pointers obtained from textPart() become invalid; the next call to
// textPart() makes a new, empty one. Clearing it is also how a composition changes over to an
// invitation.
void ComposerJob::clearTextPart()
{
    Q_D(ComposerJob);
    delete d->textPart;
    d->textPart = nullptr;
}

ItipPart *ComposerJob::itipPart() const
{
    Q_D(const ComposerJob);
    if (!d->itipPart) {
        d->itipPart = new ItipPart(const_cast<ComposerJob *>(this));
    }
    return d->itipPart;
}

// The counterpart of clearTextPart(): needed before a text body can be used once itipPart() has
// been called.
void ComposerJob::clearItipPart()
{
    Q_D(ComposerJob);
    delete d->itipPart;
    d->itipPart = nullptr;
}

QList<Medulo::AttachmentPart::Ptr> ComposerJob::attachmentParts() const
{
    Q_D(const ComposerJob);
    return d->attachmentParts;
}

void ComposerJob::addAttachmentPart(const Medulo::AttachmentPart::Ptr &part, bool autoresizeImage)
{
    Q_D(ComposerJob);
    // The message gets a resized copy; the caller's part (the one the attachment list shows)
    // keeps its original data, so a later send starts from the original again.
    d->attachmentParts.append(autoresizeImage ? ResizedImageCache::partForMessage(part) : part);
}

void ComposerJob::addAttachmentParts(
    const QList<Medulo::AttachmentPart::Ptr> &parts, bool autoresizeImage)
{
    for (const Medulo::AttachmentPart::Ptr &part : parts) {
        addAttachmentPart(part, autoresizeImage);
    }
}

void ComposerJob::removeAttachmentPart(const Medulo::AttachmentPart::Ptr &part)
{
    Q_D(ComposerJob);
    // A part added with autoresizing may be in the list as its resized copy, which the caller
    // doesn't know. The copy is therefore looked up only when the part itself wasn't found, and
    // the message is logged when neither was there.
    if (d->attachmentParts.removeAll(part) == 0
        && d->attachmentParts.removeAll(ResizedImageCache::cachedCopy(part)) == 0) {
        qCCritical(SCRIVEL_LOG) << "Unknown attachment part" << part.data();
    }
}

void ComposerJob::setSignAndEncrypt(bool sign, bool encrypt)
{
    Q_D(ComposerJob);
    d->signRequested = sign;
    d->encryptRequested = encrypt;
}

void ComposerJob::setCryptoMessageFormat(Sigvard::CryptoMessageFormat format)
{
    Q_D(ComposerJob);
    d->cryptoMessageFormat = format;
}

void ComposerJob::setSigningKeys(const std::vector<GpgME::Key> &keys)
{
    Q_D(ComposerJob);
    d->signingKeys = keys;
}

void ComposerJob::setEncryptionKeys(const QList<EncryptionGroup> &data)
{
    Q_D(ComposerJob);
    d->encryptionGroups = data;
}

void ComposerJob::setNoCrypto(bool noCrypto)
{
    Q_D(ComposerJob);
    d->noCrypto = noCrypto;
}

void ComposerJob::setAutoSave(bool isAutoSave)
{
    Q_D(ComposerJob);
    d->autoSave = isAutoSave;
}

bool ComposerJob::autoSave() const
{
    Q_D(const ComposerJob);
    return d->autoSave;
}

void ComposerJob::setAutocryptEnabled(bool autocryptEnabled)
{
    Q_D(ComposerJob);
    d->autocryptEnabled = autocryptEnabled;
}

void ComposerJob::setAutocryptPreferEncrypted(bool preferEncrypted)
{
    Q_D(ComposerJob);
    d->autocryptPreferEncrypted = preferEncrypted;
}

void ComposerJob::setSenderEncryptionKey(const GpgME::Key &senderKey)
{
    Q_D(ComposerJob);
    d->senderEncryptionKey = senderKey;
}

void ComposerJob::setGnupgHome(const QString &home)
{
    Q_D(ComposerJob);
    d->gnupgHome = home;
}

QString ComposerJob::gnupgHome() const
{
    Q_D(const ComposerJob);
    return d->gnupgHome;
}

// Holds one message for each top job that delivered content, in the order in which they were
// joined; read it after the job has finished.
QList<std::shared_ptr<Message>> ComposerJob::resultMessages() const
{
    Q_D(const ComposerJob);
    return d->resultMessages;
}

QList<Medulo::AttachmentPart::Ptr> ComposerJob::unprotectedAttachmentParts() const
{
    Q_D(const ComposerJob);
    return d->unprotectedAttachmentParts;
}

bool ComposerJob::finished() const
{
    Q_D(const ComposerJob);
    return d->finished;
}

void ComposerJob::start()
{
    Q_D(ComposerJob);
    auto *job = new SkeletonMessageJob(d->infoPart, d->globalPart, this);
    // The content tree is added from this handler. It has to be registered before slotResult()
    // looks for remaining subjobs, or the composition would end with the headers alone.
    connect(job, &ZuvoJob::finished, this, [d, job]() { d->skeletonFinished(job); });
    addSubjob(job);
    job->start();
}

void ComposerJob::slotResult(ZuvoJob *job)
{
    Q_D(ComposerJob);
    // The base class goes first, since hasSubjobs() below is meant to count only the jobs still
    // outstanding.
    ZuvoCompositeJob::slotResult(job);
    if (error() != NoError || isFinished()) {
        return;
    }
    // With two recipient groups the first result leaves one subjob and nothing happens here; the
    // second ends the composition, unless a wrapper for late attachments was added in the
    // meantime.
    if (!hasSubjobs()) {
        d->finished = true;
        emitResult();
    }
}

// Ends the composition with an error. Code and text are set before emitResult(), because receivers
// read them when the result arrives. Callers must return at once and start nothing more.
void ComposerJobPrivate::fail(int code, const QString &text)
{
    Q_Q(ComposerJob);
    q->setError(code);
    q->setErrorText(text);
    q->emitResult();
}

void ComposerJobPrivate::skeletonFinished(SkeletonMessageJob *job)
{
    if (job->error() != ZuvoJob::NoError) {
        return;
    }
    skeletonMessage = job->takeMessage();
    if (skeletonMessage) {
        // Brings the encoded head up to date; joinHeadAndContent() uses those bytes and not the
        // header objects.
        skeletonMessage->assemble();
    }
    buildContentTree();
}

// Puts the job's content first in a multipart/mixed and the attachments after it in list order.
// Each call makes new attachment jobs, so it can be used once per recipient group on the same
// parts.
ContentJobBase *ComposerJobPrivate::wrapWithAttachments(
    ContentJobBase *job, const QList<Medulo::AttachmentPart::Ptr> &parts)
{
    Q_Q(ComposerJob);
    auto *wrapper = new MultipartJob(q);
    wrapper->setMultipartSubtype("mixed");
    wrapper->appendSubjob(job);
    for (const Medulo::AttachmentPart::Ptr &part : parts) {
        wrapper->appendSubjob(new AttachmentJob(part));
    }
    return wrapper;
}

// Registers a job whose content becomes a whole message and ties its end to finishGroupMessage().
// It doesn't start the job: callers do that after registering all of them.
void ComposerJobPrivate::addTopJob(ContentJobBase *job, qsizetype group)
{
    Q_Q(ComposerJob);
    QObject::connect(job, &ZuvoJob::finished, q,
        [this, group](ZuvoJob *finishedJob) { finishGroupMessage(finishedJob, group); });
    q->addSubjob(job);
}

// Nests the jobs from the inside out: body, multipart/mixed with the attachments, Autocrypt,
// signature, encryption. The order decides what is protected: the signature covers the attachments
// and gossip headers, and the encryption covers the signature as well. A step that isn't asked for
// is left out, and `current` is the outermost job so far.
void ComposerJobPrivate::buildContentTree()
{
    Q_Q(ComposerJob);
    ContentJobBase *mainJob = nullptr;
    // Just one of the two parts may exist; with both or neither, mainJob stays null and the
    // composition fails below.
    if (textPart && !itipPart) {
        mainJob = new MainTextJob(textPart, q);
    } else if (itipPart && !textPart) {
        mainJob = new ItipJob(itipPart, q);
    }
    if (!mainJob) {
        fail(JobBase::InternalError,
            zuvoi18n("The message has no body: neither a text nor an invitation was given."));
        return;
    }

    // The inline format matters only when there is something to sign or encrypt; a plain message
    // takes the ordinary path below whatever its format.
    if ((signRequested || encryptRequested)
        && (cryptoMessageFormat & Sigvard::FormatInlineOpenPgp)) {
        qCDebug(SCRIVEL_LOG) << "sending to sign/enc inline job!";
        buildInlineTree(mainJob);
        return;
    }

    ContentJobBase *current = mainJob;
    if (!attachmentParts.isEmpty()) {
        for (auto it = attachmentParts.begin(); it != attachmentParts.end();) {
            const Medulo::AttachmentPart::Ptr &part = *it;
            qCDebug(SCRIVEL_LOG) << "Checking attachment crypto policy... signed: "
                                 << part->isSigned() << " isEncrypted : " << part->isEncrypted();
            // In a message to be signed and encrypted, an attachment marked only as encrypted
            // differs in its signed flag and becomes late. With noCrypto or autoSave the flags are
            // ignored and all attachments stay in the main tree.
            if (!noCrypto && !autoSave
                && (part->isSigned() != signRequested || part->isEncrypted() != encryptRequested)) {
                qCDebug(SCRIVEL_LOG) << "got attachment with different crypto policy!";
                // Must come before erase(): `part` refers to the list's own element, which erase()
                // removes.
                lateAttachmentParts.append(part);
                it = attachmentParts.erase(it);
            } else {
                ++it;
            }
        }
        current = wrapWithAttachments(current, attachmentParts);
    }

    if (autocryptEnabled) {
        auto *autocrypt = new AutocryptHeadersJob;
        autocrypt->setSkeletonMessage(skeletonMessage.get());
        autocrypt->setGnupgHome(gnupgHome);
        autocrypt->appendSubjob(current);
        autocrypt->setSenderKey(senderEncryptionKey);
        autocrypt->setPreferEncrypted(autocryptPreferEncrypted);
        // Gossip goes only into messages that will be encrypted as OpenPGP/MIME, since it sits on
        // the node inside the encryption and would otherwise show the recipients' keys to
        // everyone.
        if (encryptRequested && (cryptoMessageFormat & Sigvard::FormatOpenPgpMime)
            && !encryptionGroups.isEmpty()) {
            const EncryptionGroup &first = encryptionGroups.constFirst();
            qDebug() << "Add gossip: " << first.first.size() << first.second.size();
            // Two recipients with three keys get gossip; two recipients with two keys, or a single
            // recipient with any number, get none. The Autocrypt job itself leaves out the
            // sender's key.
            if (first.first.size() >= 2 && first.second.size() >= 3) {
                autocrypt->setGossipKeys(first.second);
            }
        }
        current = autocrypt;
    }

    if (signRequested) {
        auto *sign = new SignJob(q);
        sign->setCryptoMessageFormat(cryptoMessageFormat);
        sign->setSigningKeys(signingKeys);
        // The temporary home holds the recipients' public keys only; the secret key is in the
        // user's own key ring.
        sign->appendSubjob(current);
        sign->setSkeletonMessage(skeletonMessage.get());
        current = sign;
    }

    if (encryptRequested) {
        // `sign` is false here even for a signed message, because the SignJob below has already
        // made the signature.
        const QList<ContentJobBase *> jobs = makeGroupEncryptJobs(current, false);
        // An empty list means that fail() has already ended the composition.
        if (jobs.isEmpty()) {
            return;
        }
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            if (auto *encrypt = qobject_cast<EncryptJob *>(jobs.at(i)); encrypt && signRequested) {
                // The signed part below already carries the protected headers.
                encrypt->setProtectedHeaders(false);
            }
            // The jobs come in the order of the groups, so the index in the list is also the
            // group's index.
            addTopJob(jobs.at(i), i);
        }
        // Started only after the loop has registered each group's job. Otherwise an early finish
        // could leave no subjob, and slotResult() would end the composition while other copies
        // were still due.
        jobs.last()->start();
        return;
    }
    addTopJob(current);
    current->start();
}

// Lays out inline OpenPGP, where the attachments go around the signed or encrypted text and not
// inside it. When encrypting, each group gets its own job, which also signs if asked; otherwise a
// single SignJob is enough. Attachments are not sorted by their crypto flags here, so this path
// has no late ones.
void ComposerJobPrivate::buildInlineTree(ContentJobBase *mainJob)
{
    Q_Q(ComposerJob);
    // Inline OpenPGP protects the text alone; the attachments travel beside it as they are.
    unprotectedAttachmentParts = attachmentParts;
    if (encryptRequested) {
        QList<ContentJobBase *> jobs = makeGroupEncryptJobs(mainJob, signRequested);
        if (jobs.isEmpty()) {
            qCDebug(SCRIVEL_LOG) << "main job is null";
            return;
        }
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            if (!attachmentParts.isEmpty()) {
                // From here on the top job is a MultipartJob and no longer the encryption job, so
                // finishGroupMessage() has to find keys and recipients through the group index
                // passed below.
                jobs[i] = wrapWithAttachments(jobs.at(i), attachmentParts);
            }
            addTopJob(jobs.at(i), i);
        }
        jobs.last()->start();
        return;
    }
    // Reached only for signing alone: buildContentTree() comes here with at least one of the two
    // requests, and encryption has returned above.
    auto *sign = new SignJob(q);
    sign->setSigningKeys(signingKeys);
    sign->setCryptoMessageFormat(cryptoMessageFormat);
    sign->appendSubjob(mainJob);
    ContentJobBase *top = sign;
    if (!attachmentParts.isEmpty()) {
        top = wrapWithAttachments(sign, attachmentParts);
    }
    addTopJob(top);
    top->start();
}

// Makes one encryption job per recipient group, in the order of the groups; callers rely on that
// when they use the list index as the group. With `sign` a SignEncryptJob does both steps,
// otherwise an EncryptJob only encrypts. The jobs are neither registered nor started here. An
// empty list is returned only after fail(), so callers just return.
QList<ContentJobBase *> ComposerJobPrivate::makeGroupEncryptJobs(ContentJobBase *inner, bool sign)
{
    Q_Q(ComposerJob);
    qCDebug(SCRIVEL_LOG) << "starting enc jobs"
                         << "format:" << int(cryptoMessageFormat)
                         << "enc data:" << encryptionGroups.size();
    QList<ContentJobBase *> jobs;
    if (encryptionGroups.isEmpty()) {
        fail(JobBase::InputError, zuvoi18n("No key data for recipients found."));
        return jobs;
    }
    jobs.reserve(encryptionGroups.size());
    for (const EncryptionGroup &group : std::as_const(encryptionGroups)) {
        qCDebug(SCRIVEL_LOG) << "got first list of recipients:" << group.first;
        ContentJobBase *job = nullptr;
        if (sign) {
            auto *seJob = new SignEncryptJob(q);
            seJob->setCryptoMessageFormat(cryptoMessageFormat);
            seJob->setSigningKeys(signingKeys);
            seJob->setEncryptionKeys(group.second);
            seJob->setRecipients(group.first);
            seJob->setSkeletonMessage(skeletonMessage.get());
            // Signs with the user's secret key: never the temporary home of public keys.
            job = seJob;
        } else {
            auto *eJob = new EncryptJob(q);
            eJob->setCryptoMessageFormat(cryptoMessageFormat);
            eJob->setEncryptionKeys(group.second);
            eJob->setRecipients(group.first);
            eJob->setSkeletonMessage(skeletonMessage.get());
            eJob->setGnupgHome(gnupgHome);
            job = eJob;
        }
        qCDebug(SCRIVEL_LOG) << "subJob" << job;
        // One shared tree below all groups: each encryption job copies its node.
        job->appendSubjob(inner);
        jobs.append(job);
    }
    return jobs;
}

// Makes the head for one group's copy when there are several groups. Headers other than Bcc are
// recreated from their encoded form, so the copy owns its headers and the skeleton stays unchanged
// for the next group. Bcc is cut down to the group's own blind recipients, and an extra header
// lists all recipients of the copy.
std::unique_ptr<Message> ComposerJobPrivate::groupHead(const QStringList &recipients) const
{
    auto head = std::make_unique<Message>();
    const QList<Headers::Base *> headers = skeletonMessage->headers();
    for (const Headers::Base *header : headers) {
        if (header->is("Bcc")) {
            // Only this copy's own blind recipients may appear on it, never another group's.
            const auto *bcc = skeletonMessage->bcc(false);
            // Only the Bcc header that bcc(false) returns is evaluated; a further one is left out
            // of the copy altogether, so no blind recipient gets through unfiltered.
            if (!bcc || header != bcc) {
                continue;
            }
            QStringList own;
            for (const Types::Mailbox &mailbox : bcc->mailboxes()) {
                for (const QString &recipient : recipients) {
                    if (recipient.contains(
                            QString::fromLatin1(mailbox.address()), Qt::CaseInsensitive)) {
                        own.append(mailbox.prettyAddress());
                        // One match is enough; going on could list the same mailbox twice.
                        break;
                    }
                }
            }
            // A group without blind recipients gets no Bcc header at all, not even an empty one.
            if (!own.isEmpty()) {
                head->bcc()->fromUnicodeString(own.join(QStringLiteral(", ")));
            }
            continue;
        }
        Headers::Base *copy = Headers::createHeader(header->type());
        copy->from7BitString(header->as7BitString(false));
        head->appendHeader(copy);
    }
    Headers::Base *encBcc = Headers::createHeader("X-Pelorin-EncBccRecipients");
    // An address list: a '%' may stand in a local part, so it cannot separate addresses.
    encBcc->fromUnicodeString(recipients.join(QStringLiteral(", ")));
    head->appendHeader(encBcc);
    qCDebug(SCRIVEL_LOG) << "got one of multiple messages sending to:" << encBcc->asUnicodeString()
                         << "sending to recipients:" << recipients;
    // Without this the new headers would be missing from the bytes that joinHeadAndContent() takes
    // from head().
    head->assemble();
    return head;
}

// Turns the content of a finished top job into a message. With several groups each copy gets a
// head of its own from groupHead(): three groups give three heads. With one group or none, the
// skeleton message itself is the head. A failed job adds no message. Keys and recipients are
// gathered here because late attachments have to be encrypted to the same keys as the body.
void ComposerJobPrivate::finishGroupMessage(ZuvoJob *job, qsizetype group)
{
    if (job->error() != ZuvoJob::NoError) {
        return;
    }
    auto *contentJob = qobject_cast<ContentJobBase *>(job);
    if (!contentJob) {
        return;
    }
    qCDebug(SCRIVEL_LOG) << "composing final message";
    std::vector<GpgME::Key> keys;
    QStringList recipients;
    std::shared_ptr<Message> ownHead;
    Message *head = skeletonMessage.get();
    if (encryptionGroups.size() > 1) {
        // AbstractEncryptJob is a plain interface and no QObject, so qobject_cast can't be used
        // here.
        if (auto *encrypt = dynamic_cast<AbstractEncryptJob *>(job)) {
            keys = encrypt->encryptionKeys();
            recipients = encrypt->recipients();
        } else if (group >= 0 && group < encryptionGroups.size()) {
            // A wrapper around the group's encryption job (inline OpenPGP with attachments).
            keys = encryptionGroups.at(group).second;
            recipients = encryptionGroups.at(group).first;
        }
        ownHead = groupHead(recipients);
        head = ownHead.get();
    } else if (encryptionGroups.size() == 1) {
        qCDebug(SCRIVEL_LOG) << "setting enc data:" << encryptionGroups.first().first
                             << "with num keys:" << encryptionGroups.first().second.size();
        keys = encryptionGroups.first().second;
        recipients = encryptionGroups.first().first;
    }
    // Takes the node out of the job, so ownership passes through here to whichever of the two
    // paths below is chosen.
    std::unique_ptr<Content> node = contentJob->takeContent();
    if (!lateAttachmentParts.isEmpty()) {
        if (!ownHead) {
            // The skeleton belongs to the unique_ptr member. The empty deleter lets it travel as a
            // shared_ptr without being deleted a second time.
            ownHead = std::shared_ptr<Message>(skeletonMessage.get(), [](Message *) {});
        }
        wrapLateAttachments(std::move(node), ownHead, keys, recipients);
        return;
    }
    joinHeadAndContent(head, std::move(node));
}

// Builds a second tree around a finished body: a multipart/mixed with the body first, then each
// late attachment under the protection its own flags ask for. This outer multipart is itself
// neither signed nor encrypted. It runs once per group copy, since the attachments must be
// encrypted to that group's keys.
void ComposerJobPrivate::wrapLateAttachments(std::unique_ptr<Content> node,
    std::shared_ptr<Message> head, const std::vector<GpgME::Key> &keys,
    const QStringList &recipients)
{
    Q_Q(ComposerJob);
    auto *wrapper = new MultipartJob(q);
    wrapper->setMultipartSubtype("mixed");
    // The body is already complete, so this job only passes the node on and gives it a place among
    // the wrapper's subjobs.
    auto *body = new TransparentJob(q);
    body->setContent(std::move(node));
    wrapper->appendSubjob(body);
    qCDebug(SCRIVEL_LOG) << "attachment encr key size:" << keys.size()
                         << " recipients: " << recipients;
    for (const Medulo::AttachmentPart::Ptr &part : std::as_const(lateAttachmentParts)) {
        qCDebug(SCRIVEL_LOG) << "got a late attachment";
        ContentJobBase *partJob = nullptr;
        // Shared by the two encrypting branches. It captures by reference, which is fine as it is
        // called only within this iteration.
        const auto makeEncrypt = [&](ContentJobBase *inner) {
            auto *encrypt = new EncryptJob(q);
            encrypt->setCryptoMessageFormat(cryptoMessageFormat);
            encrypt->setEncryptionKeys(keys);
            encrypt->setRecipients(recipients);
            encrypt->setGnupgHome(gnupgHome);
            encrypt->appendSubjob(inner);
            return encrypt;
        };
        if (part->isSigned() && cryptoMessageFormat != 0) {
            qCDebug(SCRIVEL_LOG) << "adding signjob for late attachment";
            auto *sign = new SignJob(q);
            sign->setCryptoMessageFormat(cryptoMessageFormat);
            sign->setSigningKeys(signingKeys);
            sign->appendSubjob(new AttachmentJob(part, q));
            if (part->isEncrypted()) {
                qCDebug(SCRIVEL_LOG) << "adding sign + encrypt job for late attachment";
                // Signature inside, encryption outside: the same nesting as in the main tree.
                partJob = makeEncrypt(sign);
            } else {
                qCDebug(SCRIVEL_LOG) << "Just signing late attachment";
                partJob = sign;
            }
        } else if (part->isEncrypted() && cryptoMessageFormat != 0) {
            qCDebug(SCRIVEL_LOG) << "just encrypting late attachment";
            partJob = makeEncrypt(new AttachmentJob(part, q));
        } else {
            qCDebug(SCRIVEL_LOG) << "attaching plain non-crypto attachment";
            partJob = new AttachmentJob(part, q);
        }
        wrapper->appendSubjob(partJob);
    }
    groupHeads.push_back(head);
    // The lambda keeps its own reference to the head, which has to survive until the attachments
    // are built, long after this method has returned.
    QObject::connect(wrapper, &ZuvoJob::finished, q, [this, head](ZuvoJob *finishedJob) {
        if (finishedJob->error() != ZuvoJob::NoError) {
            return;
        }
        qCDebug(SCRIVEL_LOG) << "composing final message with late attachments";
        joinHeadAndContent(head.get(), static_cast<MultipartJob *>(finishedJob)->takeContent());
    });
    // Registering the wrapper keeps the composition open: slotResult() sees a remaining subjob and
    // waits for it.
    q->addSubjob(wrapper);
    wrapper->start();
}

// Joins head and content as bytes and parses the result into a new message. The node's own headers
// follow directly on those of the head and form one header block with them, so the order of the
// two must not change. A head of 400 bytes and a node of 1000 give a message text of 1400 bytes.
void ComposerJobPrivate::joinHeadAndContent(Message *head, std::unique_ptr<Content> node)
{
    if (!node) {
        return;
    }
    // Updates the node's encoded headers before encodedContent() reads them.
    node->assemble();
    const QByteArray headBytes = head->head();
    const QByteArray nodeBytes = node->encodedContent();
    QByteArray bytes;
    bytes.reserve(headBytes.size() + nodeBytes.size());
    bytes += headBytes;
    bytes += nodeBytes;
    auto message = std::make_shared<Message>();
    message->setContent(bytes);
    // setContent() only stores the bytes; parsing makes the headers and body available to whoever
    // reads resultMessages().
    message->parse();
    resultMessages.append(message);
}
