/*
 * Builds new messages out of an existing one: replies, inline, attached and digest forwards,
 * resends, redirects, delivery receipts and read notifications. The setters store options that the
 * create methods read, so they come first. Replies and inline forwards end in a signal, because a
 * separate job may have to run a template on them; the other create methods return their result
 * directly. The MDN checks at the end work on the message passed in and use no state of the
 * factory, which lets the read-receipt advice call them without one.
 */
#include "messagefactoryng.h"

#include "messagefactoryjobs_p.h"
#include "messagehelper.h"
#include "replyrecipients_p.h"

#include "medulo/core/dateformatter.h"
#include "medulo/core/stringutil.h"
#include "medulo/core/util.h"
#include "olvenda/messagestatus.h"
#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/assembly/util.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"
#include "zuvowidgetsaddons/zuvocursorsaver.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

using namespace Scrivel;
using ZuvoMime::Types::Mailbox;

namespace
{
// Kept in step with the composer's draft crypto-state header of the same name.
constexpr const char *EncryptActionHeader = "X-Pelorin-EncryptActionEnabled";

// The header is allocated here and not deleted here: setHeader hands it over to msg.
void setGenericHeader(ZuvoMime::Content *msg, const char *name, const QString &value)
{
    auto header = new ZuvoMime::Headers::Generic(name);
    header->fromUnicodeString(value);
    msg->setHeader(header);
}

// A missing header reads as an empty string, so callers need no null check but can't tell a
// missing field from an empty one.
QString unicodeValue(const ZuvoMime::Content *msg, const char *name)
{
    const ZuvoMime::Headers::Base *h = msg->headerByType(name);
    return h ? h->asUnicodeString() : QString();
}

QByteArray encodedValue(const ZuvoMime::Content *msg, const char *name)
{
    const ZuvoMime::Headers::Base *h = msg->headerByType(name);
    return h ? h->as7BitString(false) : QByteArray();
}

// The address the source message asks its notification to be sent to, without line feeds;
// empty when it asks for none.
QString notificationAddress(const std::shared_ptr<ZuvoMime::Message> &msg)
{
    QString text = unicodeValue(msg.get(), "Disposition-Notification-To");
    // A field that holds only blanks counts as no request at all.
    if (text.trimmed().isEmpty()) {
        return QString();
    }
    // The result becomes the To field of a receipt, where a line feed from the source must not
    // turn up.
    text.remove(QLatin1Char('\n'));
    return text;
}

QString returnPath(const std::shared_ptr<ZuvoMime::Message> &msg)
{
    const auto specs = MessageHelper::extractAddrSpecs(msg, "Return-Path");
    QString result;
    if (!specs.isEmpty()) {
        result = specs.first().localPart + QLatin1Char('@') + specs.first().domain;
    }
    qCDebug(SCRIVEL_LOG) << "clean return path:" << result;
    return result;
}

// A copy to forward: the caller's message keeps its private headers and Bcc.
std::shared_ptr<ZuvoMime::Message> sendableCopy(const std::shared_ptr<ZuvoMime::Message> &msg)
{
    auto copy = std::make_shared<ZuvoMime::Message>();
    // The bytes have to be parsed before fields can be removed, and assemble has to come after the
    // removals, because callers embed the encoded content of the copy.
    copy->setContent(ZuvoMime::losslessContent(*msg));
    copy->parse();
    Medulo::StringUtil::removePrivateHeaderFields(copy, true);
    copy->removeHeader("Bcc");
    copy->assemble();
    return copy;
}

// Fills a notification text with data of the original message: "${date}" becomes a formatted date
// and any other "${name}" the value of the header of that name.
QString expandHeaderPlaceholders(const std::shared_ptr<ZuvoMime::Message> &msg, const QString &text)
{
    const ZuvoMime::Headers::Date *dateHeader = msg->date(false);
    // The false asks for the header without creating one; a message without a Date leaves the date
    // invalid.
    const QDateTime date = dateHeader ? dateHeader->dateTime() : QDateTime();
    const QString sDate = Medulo::DateFormatter::formatDate(
        Medulo::DateFormatter::LocaleFormat, date, QString(), true);
    qCDebug(SCRIVEL_LOG) << "creating mdn date:" << date.toSecsSinceEpoch() << sDate;

    QString result = text;
    // This has to run before the general pattern, which would match "${date}" as well and put the
    // plain Date header in its place.
    result.replace(QStringLiteral("${date}"), sDate);

    static const QRegularExpression rx(
        QStringLiteral("\\$\\{([a-z0-9-]+)\\}"), QRegularExpression::CaseInsensitiveOption);
    qsizetype pos = 0;
    for (;;) {
        const QRegularExpressionMatch match = rx.match(result, pos);
        if (!match.hasMatch()) {
            break;
        }
        const QByteArray name = match.captured(1).toLatin1();
        const qsizetype start = match.capturedStart();
        if (const ZuvoMime::Headers::Base *h = msg->headerByType(name.constData())) {
            const QString value = h->asUnicodeString();
            result.replace(start, match.capturedLength(), value);
            // The search goes on behind the inserted value, so header text is never expanded
            // itself: a subject that reads "${to}" stays as it is. It also keeps the loop finite,
            // since a value that contained its own placeholder would otherwise match forever.
            pos = start + value.length();
        } else {
            // A placeholder for a header the message lacks vanishes. The rest of the text moves
            // up, so the search resumes at the same position: in "a${x-foo}b" the match starts at
            // 1, and after the removal position 1 holds the "b".
            result.remove(start, match.capturedLength());
            pos = start;
        }
    }
    return result;
}
}

MessageFactoryNG::MessageFactoryNG(const std::shared_ptr<ZuvoMime::Message> &origMsg, qint64 id,
    const Olvenda::Collection &col, QObject *parent)
    : QObject(parent)
    , mOrigMsg(origMsg)
    , mCollection(col)
    , mId(id)
{
    // The static local makes the registration run once, with the first factory. Qt needs the types
    // registered by name to carry them through queued signal connections.
    static const bool registered = [] {
        qRegisterMetaType<Scrivel::MessageFactoryNG::MessageReply>(
            "Scrivel::MessageFactoryNG::MessageReply");
        qRegisterMetaType<std::shared_ptr<ZuvoMime::Message>>("std::shared_ptr<ZuvoMime::Message>");
        return true;
    }();
    Q_UNUSED(registered)
}

MessageFactoryNG::~MessageFactoryNG() = default;

// Has to be called before any create method: identities are looked up through this pointer, and
// createRedirect and createMDN call it directly.
void MessageFactoryNG::setIdentityManager(ZuvoIdentityManagementCore::IdentityManager *ident)
{
    mIdentityManager = ident;
}

void MessageFactoryNG::setReplyStrategy(ReplyStrategy replyStrategy)
{
    mReplyStrategy = replyStrategy;
}

void MessageFactoryNG::setSelection(const QString &selection)
{
    mSelection = selection;
}

void MessageFactoryNG::setQuote(bool quote)
{
    mQuote = quote;
}

// An empty template leaves the choice to the job, which then goes by the id of the collection.
void MessageFactoryNG::setTemplate(const QString &templ)
{
    mTemplate = templ;
}

// Adds to the addresses already there, so a second call extends the list instead of replacing it.
void MessageFactoryNG::setMailingListAddresses(const QList<Mailbox> &listAddresses)
{
    mMailingListAddresses << listAddresses;
}

// The fallback for messages that name no identity themselves; sourceIdentity and
// createForwardDigestMIME use it.
void MessageFactoryNG::setFolderIdentity(uint folderIdentityId)
{
    mFolderId = folderIdentityId;
}

// Only an id above 0 has an effect: finishReply then writes it into the X-Pelorin-Fcc header of
// the reply.
void MessageFactoryNG::putRepliesInSameFolder(qint64 parentColId)
{
    mParentFolderId = parentColId;
}

void MessageFactoryNG::setReplyAsHtml(bool replyAsHtml)
{
    mReplyAsHtml = replyAsHtml;
}

bool MessageFactoryNG::replyAsHtml() const
{
    return mReplyAsHtml;
}

// The identity recorded in the message wins, provided it is a number other than 0: "42" gives 42,
// while "0", "abc" or a missing header leads to the lookup by message and folder identity.
uint MessageFactoryNG::sourceIdentity(const std::shared_ptr<ZuvoMime::Message> &msg) const
{
    if (const ZuvoMime::Headers::Base *h = msg->headerByType("X-Pelorin-Identity")) {
        bool ok = false;
        const uint id = h->asUnicodeString().trimmed().toUInt(&ok);
        if (ok && id != 0) {
            return id;
        }
    }
    return Medulo::Util::identityForMessage(msg.get(), mIdentityManager, mFolderId).uoid();
}

// Builds the References value for an answer to msg from at most three ids: the first and the last
// of the parent's References, then the parent's own id. From "<a> <b> <c>" and the Message-ID
// "<d>" comes "<a> <c> <d>", which keeps the root and the nearest ancestors while the field can't
// grow with the length of the thread.
QByteArray MessageFactoryNG::replyReferences(const std::shared_ptr<ZuvoMime::Message> &msg)
{
    const QByteArray refs = encodedValue(msg.get(), "References").trimmed();
    const QByteArray msgId = encodedValue(msg.get(), "Message-ID").trimmed();
    if (refs.isEmpty()) {
        // RFC 5322 3.6.4: a parent without References that answers one message gives that
        // message's id first, so the thread keeps its root.
        const QByteArray parentOf = encodedValue(msg.get(), "In-Reply-To").trimmed();
        // One "<" at the start and a ">" at the end mean a single id. With several ids in
        // In-Reply-To it is unclear which one the thread hangs on, so only the parent's own id is
        // used then.
        if (parentOf.count('<') == 1 && parentOf.startsWith('<') && parentOf.endsWith('>')) {
            return msgId.isEmpty() ? parentOf : parentOf + ' ' + msgId;
        }
        return msgId;
    }
    // Cuts out one id with its brackets: for "<a@x> <b@x>" the first call gets 0 and 4 and takes
    // five characters, "<a@x>". A missing bracket or a ">" ahead of the "<" gives an empty result,
    // which is left out below.
    auto between = [&refs](qsizetype open, qsizetype close) {
        return (open < 0 || close < open) ? QByteArray() : refs.mid(open, close - open + 1);
    };
    const QByteArray first = between(refs.indexOf('<'), refs.indexOf('>'));
    const QByteArray last = between(refs.lastIndexOf('<'), refs.lastIndexOf('>'));
    QByteArray result;
    if (!first.isEmpty()) {
        result += first + ' ';
    }
    // A parent with a single reference has the same first and last id, which must not appear
    // twice: "<a>" and the Message-ID "<b>" give "<a> <b>".
    if (!last.isEmpty() && last != first) {
        result += last + ' ';
    }
    return result + msgId;
}

// Sets up identity, recipients, threading fields and subject, then leaves the body to the reply
// job or, without a quote, goes straight to finishReply. The result arrives through
// createReplyDone on both ways.
void MessageFactoryNG::createReplyAsync()
{
    auto msg = std::make_shared<ZuvoMime::Message>();
    const uint identity = sourceIdentity(mOrigMsg);
    MessageHelper::initFromSource(msg, mOrigMsg, mIdentityManager, identity);
    msg->contentType()->setCharset("utf-8");

    // The choice of recipients is made apart from the message. The lambda tells it which addresses
    // are the user's own, and the replyAll that comes back is what the template and the final
    // signal are given.
    const ReplyRecipients recipients
        = chooseReplyRecipients(replySourceOf(*mOrigMsg, mMailingListAddresses), mReplyStrategy,
            [this](const Mailbox &mbox) {
                return mIdentityManager->thatIsMe(mbox.prettyAddress(Mailbox::QuoteNever));
            });
    const bool replyAll = recipients.replyAll;
    for (const Mailbox &mbox : recipients.cc) {
        msg->cc()->addAddress(mbox);
    }
    for (const Mailbox &mbox : recipients.to) {
        msg->to()->addAddress(mbox);
    }

    const QByteArray refs = replyReferences(mOrigMsg);
    // Without any known id the field is left out instead of being written empty.
    if (!refs.isEmpty()) {
        msg->references()->from7BitString(refs);
    }
    // A source message without Message-ID gives nothing to point at: no empty In-Reply-To.
    const QByteArray origId = encodedValue(mOrigMsg.get(), "Message-ID");
    if (!origId.isEmpty()) {
        msg->inReplyTo()->from7BitString(origId);
    }
    msg->subject()->fromUnicodeString(Medulo::StringUtil::replySubject(mOrigMsg.get()));

    if (mQuote) {
        // The job has no parent and deletes itself after reporting. With this factory as the
        // receiver, Qt drops the connection if the factory is destroyed first, so finishReply
        // can't run on a dead object.
        auto job = new MessageFactoryReplyJob;
        connect(job, &MessageFactoryReplyJob::replyDone, this, &MessageFactoryNG::finishReply);
        job->setMessage(msg);
        job->setReplyAll(replyAll);
        job->setIdentityManager(mIdentityManager);
        job->setSelection(mSelection);
        job->setTemplate(mTemplate);
        job->setSourceMessage(mOrigMsg);
        job->setCollection(mCollection);
        job->setReplyAsHtml(mReplyAsHtml);
        job->start();
    } else {
        // This runs within the call, so createReplyDone is emitted before createReplyAsync
        // returns: receivers have to be connected beforehand.
        finishReply(msg, replyAll, false, QString());
    }
}

QString MessageFactoryNG::templateError() const
{
    return mTemplateError;
}

bool MessageFactoryNG::originalWasEncrypted() const
{
    return mOriginalWasEncrypted;
}

// Common end of both reply paths. An error doesn't stop the reply; it is stored, logged and passed
// on in the result, so the receiver has to look at it.
void MessageFactoryNG::finishReply(const std::shared_ptr<ZuvoMime::Message> &msg, bool replyAll,
    bool originalWasEncrypted, const QString &error)
{
    mTemplateError = error;
    mOriginalWasEncrypted = originalWasEncrypted;
    if (!error.isEmpty()) {
        qCWarning(SCRIVEL_LOG) << "The reply was made without its quote:" << error;
    }
    Util::addLinkInformation(msg, mId, Olvenda::MessageStatus::statusReplied());
    if (mParentFolderId > 0) {
        setGenericHeader(msg.get(), "X-Pelorin-Fcc", QString::number(mParentFolderId));
    }
    // An original marked for encryption hands the mark on to its reply; otherwise no such header
    // is written here.
    if (encodedValue(mOrigMsg.get(), EncryptActionHeader).contains("true")) {
        setGenericHeader(msg.get(), EncryptActionHeader, QStringLiteral("true"));
    }
    // Has to follow the header changes above, so that the encoded message contains them.
    msg->assemble();
    MessageReply reply;
    reply.msg = msg;
    reply.replyAll = replyAll;
    reply.originalWasEncrypted = originalWasEncrypted;
    reply.error = error;
    Q_EMIT createReplyDone(reply);
}

// Prepares an inline forward in one of two shapes, a copy of the original or a new multipart/mixed
// around it, and has the forward job run the template on it. Unlike a reply, it goes through the
// job every time.
void MessageFactoryNG::createForwardAsync()
{
    auto msg = std::make_shared<ZuvoMime::Message>();
    const ZuvoMime::Headers::ContentType *origCt = mOrigMsg->contentType(false);
    const uint identity = sourceIdentity(mOrigMsg);
    // Multipart, text/plain and text/html originals are copied whole. Everything else, such as
    // text/calendar or a message without a Content-Type, takes the second branch.
    if (origCt
        && (origCt->isMultipart()
            || (origCt->isMediatype("text")
                && (origCt->subType() == "plain" || origCt->subType() == "html")))) {
        msg->setContent(ZuvoMime::losslessContent(*mOrigMsg));
        msg->parse();
        // The copied body is still divided by the original's boundary, so the content type is
        // saved before initFromSource works on the headers and put back after it. With another
        // boundary the parts could no longer be found.
        const QString oldContentType = msg->contentType()->asUnicodeString();
        MessageHelper::initFromSource(msg, mOrigMsg, mIdentityManager, identity);
        msg->contentType()->fromUnicodeString(oldContentType);
        // A forward starts a thread of its own: with the original's ids it would sort into a
        // thread of strangers, and with its list and follow-up headers a reply to it would go
        // to them.
        for (const char *name : { "Message-ID", "In-Reply-To", "References", "Mail-Followup-To",
                 "Mail-Reply-To", "List-Post" }) {
            msg->removeHeader(name);
        }
        msg->assemble();
    } else {
        // A calendar or other non-text message goes along as the second part, after an empty
        // text part for the template to fill.
        MessageHelper::initFromSource(msg, mOrigMsg, mIdentityManager, identity);
        // Both fields would describe a single body, while the message becomes a container whose
        // parts carry their own type and encoding.
        msg->removeHeader("Content-Type");
        msg->removeHeader("Content-Transfer-Encoding");
        msg->contentType()->setMimeType("multipart/mixed");
        auto text = new ZuvoMime::Content;
        text->contentType()->setMimeType("text/plain");
        msg->appendContent(text);
        auto original = new ZuvoMime::Content;
        original->contentType()->setMimeType(origCt ? origCt->mimeType() : QByteArray());
        original->setEncodedBody(mOrigMsg->encodedBody());
        original->setHead(mOrigMsg->head());
        msg->appendContent(original);
        msg->assemble();
    }
    // Set after both branches, since the copy in the first one brought the original's subject
    // along.
    msg->subject()->fromUnicodeString(Medulo::StringUtil::forwardSubject(mOrigMsg.get()));

    auto job = new MessageFactoryForwardJob;
    connect(job, &MessageFactoryForwardJob::forwardDone, this, &MessageFactoryNG::finishForward);
    job->setIdentityManager(mIdentityManager);
    job->setMessage(msg);
    job->setSelection(mSelection);
    job->setTemplate(mTemplate);
    job->setSourceMessage(mOrigMsg);
    job->setCollection(mCollection);
    job->start();
}

void MessageFactoryNG::finishForward(
    const std::shared_ptr<ZuvoMime::Message> &msg, bool originalWasEncrypted, const QString &error)
{
    // createForwardDone carries the message alone, so these two members must be set before it is
    // emitted: a receiver gets the error and the encryption state from templateError and
    // originalWasEncrypted.
    mTemplateError = error;
    mOriginalWasEncrypted = originalWasEncrypted;
    if (!error.isEmpty()) {
        qCWarning(SCRIVEL_LOG) << "The forward was made without the original's text:" << error;
    }
    Util::addLinkInformation(msg, mId, Olvenda::MessageStatus::statusForwarded());
    msg->assemble();
    Q_EMIT createForwardDone(msg);
}

// Wraps a message as a message/rfc822 part. The embedded bytes come from the stripped copy, while
// name and description are read from msg itself. The part has no parent, so the caller takes it
// over.
ZuvoMime::Content *MessageFactoryNG::forwardAttachmentPart(
    const std::shared_ptr<ZuvoMime::Message> &msg) const
{
    const auto copy = sendableCopy(msg);
    const QString subject = unicodeValue(msg.get(), "Subject");
    auto part = new ZuvoMime::Content;
    auto ct = part->contentType();
    ct->setMimeType("message/rfc822");
    auto cd = part->contentDisposition();
    cd->setFilename(zuvoi18n("forwarded message"));
    cd->setDisposition(ZuvoMime::Headers::CDinline);
    ct->setName(subject);
    part->contentDescription()->fromUnicodeString(
        unicodeValue(msg.get(), "From") + QStringLiteral(": ") + subject);
    part->setBody(copy->encodedContent());
    part->assemble();
    return part;
}

// The attachments are returned beside the message and not added to it; the caller has to take over
// the raw pointers. An empty list stands for the factory's own original message.
std::pair<std::shared_ptr<ZuvoMime::Message>, QList<ZuvoMime::Content *>>
MessageFactoryNG::createAttachedForward(const QList<Olvenda::Item> &items)
{
    auto msg = std::make_shared<ZuvoMime::Message>();
    // Several messages have no common source, so the header is set up with identity 0 and gets no
    // subject here. A single one provides both its identity and the subject of the forward.
    if (items.size() >= 2) {
        MessageHelper::initHeader(msg, mIdentityManager, 0);
    } else if (items.size() == 1) {
        const auto firstMsg = Util::message(items.first());
        if (firstMsg) {
            MessageHelper::initFromSource(
                msg, firstMsg, mIdentityManager, sourceIdentity(firstMsg));
            msg->subject()->fromUnicodeString(Medulo::StringUtil::forwardSubject(firstMsg.get()));
        }
    }
    MessageHelper::setAutomaticMimeFields(msg, true);

    const ZuvoCursorSaver saver(Qt::WaitCursor);
    QList<ZuvoMime::Content *> parts;
    if (!items.isEmpty()) {
        for (const Olvenda::Item &item : items) {
            const auto itemMsg = Util::message(item);
            // An item without a usable message is passed over and gets no link either, so the list
            // can hold fewer parts than there were items.
            if (!itemMsg) {
                continue;
            }
            parts << forwardAttachmentPart(itemMsg);
            Util::addLinkInformation(msg, item.id(), Olvenda::MessageStatus::statusForwarded());
        }
    } else {
        parts << forwardAttachmentPart(mOrigMsg);
        Util::addLinkInformation(msg, mId, Olvenda::MessageStatus::statusForwarded());
    }
    return { msg, parts };
}

// Collects the messages in one multipart/digest, returned beside the new message and not added to
// it, so the caller has to take it over.
std::pair<std::shared_ptr<ZuvoMime::Message>, ZuvoMime::Content *>
MessageFactoryNG::createForwardDigestMIME(const QList<Olvenda::Item> &items)
{
    auto msg = std::make_shared<ZuvoMime::Message>();
    auto digest = new ZuvoMime::Content;
    auto ct = digest->contentType();
    ct->setMimeType("multipart/digest");
    ct->setBoundary(ZuvoMime::multiPartBoundary());
    digest->contentDescription()->fromUnicodeString(
        QStringLiteral("Digest of %1 messages.").arg(items.count()));
    digest->contentDisposition()->setFilename(QStringLiteral("digest"));
    const QString notice = QLatin1Char('\n')
        + zuvoi18n("This is a MIME digest forward. The content of the message is contained in the "
                   "attachment(s).")
        + QStringLiteral("\n\n\n");
    // The notice is what a reader without MIME support sees before the messages.
    digest->setPreamble(notice.toUtf8());

    uint identity = 0;
    for (const Olvenda::Item &item : items) {
        const auto itemMsg = Util::message(item);
        if (!itemMsg) {
            continue;
        }
        // The first message with a usable identity decides for the whole digest: if the headers
        // are missing, "7" and "9", the result is 7. A value that is no number leaves 0, and the
        // search goes on with the next item.
        if (identity == 0) {
            if (const ZuvoMime::Headers::Base *h = itemMsg->headerByType("X-Pelorin-Identity")) {
                bool ok = false;
                const uint id = h->asUnicodeString().trimmed().toUInt(&ok);
                identity = ok ? id : 0;
            }
        }
        const auto copy = sendableCopy(itemMsg);
        auto part = new ZuvoMime::Content;
        part->contentType()->setMimeType("message/rfc822");
        // The original's Content-ID is kept on its part; the false avoids creating an empty one
        // where there was none.
        if (const auto cid = itemMsg->contentID(false); cid && !cid->identifier().isEmpty()) {
            part->contentID()->setIdentifier(cid->identifier());
        }
        part->contentDescription()->fromUnicodeString(
            unicodeValue(itemMsg.get(), "Content-Description"));
        part->contentDisposition()->setParameter(
            QStringLiteral("name"), zuvoi18n("forwarded message"));
        part->setBody(copy->encodedContent());
        part->assemble();
        Util::addLinkInformation(msg, item.id(), Olvenda::MessageStatus::statusForwarded());
        digest->appendContent(part);
    }
    digest->assemble();
    // The header can only be set up after the loop, which finds the identity; the one of the
    // folder steps in when no message names any.
    if (identity == 0) {
        identity = mFolderId;
    }
    MessageHelper::initHeader(msg, mIdentityManager, identity);
    return { msg, digest };
}

std::shared_ptr<ZuvoMime::Message> MessageFactoryNG::createResend()
{
    // The original's bytes, a line that ends in a CR included: its signature goes along.
    auto msg = std::make_shared<ZuvoMime::Message>();
    msg->setContent(ZuvoMime::losslessContent(*mOrigMsg));
    msg->parse();
    // Under the old id, the resent message would pass for the same message as the original.
    msg->removeHeader("Message-ID");
    // Writes down the identity found for the original, so that later steps needn't work it out
    // again.
    setGenericHeader(msg.get(), "X-Pelorin-Identity", QString::number(sourceIdentity(mOrigMsg)));
    // Kept for the composer's Bcc field; the sender never lets Bcc into the sent bytes.
    if (const auto bcc = mOrigMsg->bcc(false)) {
        msg->bcc()->from7BitString(bcc->as7BitString(false));
    }
    return msg;
}

// Sends the original on with its body and author unchanged and describes the new journey in Resent
// fields. An identity of -1 means the one recorded in the message, a transportId of -1 and an
// empty fcc write no header, and without an original the result is null.
std::shared_ptr<ZuvoMime::Message> MessageFactoryNG::createRedirect(const QString &toStr,
    const QString &ccStr, const QString &bccStr, int transportId, const QString &fcc, int identity)
{
    if (!mOrigMsg) {
        return {};
    }
    // The original's bytes, a line that ends in a CR included: its signature goes along.
    auto msg = std::make_shared<ZuvoMime::Message>();
    msg->setContent(ZuvoMime::losslessContent(*mOrigMsg));
    msg->parse();

    // For -1 the cast gives 4294967295, the highest 32-bit value. It stays in place when the
    // message has no identity header or an empty one; a text that is no number gives 0. In each
    // case the lookup below decides what becomes of it.
    uint id = static_cast<uint>(identity);
    if (identity == -1) {
        if (const ZuvoMime::Headers::Base *h = msg->headerByType("X-Pelorin-Identity")) {
            const QString text = h->asUnicodeString().trimmed();
            if (!text.isEmpty()) {
                bool ok = false;
                id = text.toUInt(&ok);
                if (!ok) {
                    id = 0;
                }
            }
        }
    }
    const ZuvoIdentityManagementCore::Identity &ident
        = mIdentityManager->identityForUoidOrDefault(id);

    const QString strByWayOf = QStringLiteral("%1 (by way of %2 <%3>)")
                                   .arg(unicodeValue(mOrigMsg.get(), "From"), ident.fullName(),
                                       ident.primaryEmailAddress());
    const QString strFrom
        = QStringLiteral("%1 <%2>").arg(ident.fullName(), ident.primaryEmailAddress());
    const QDateTime now = QDateTime::currentDateTime();
    // Qt's RFC 2822 format leaves out the weekday, so it is put in front. The C locale keeps it
    // English, as mail dates require, whatever language the user has set.
    const QString newDate
        = QLocale::c().toString(now, QStringLiteral("ddd, ")) + now.toString(Qt::RFC2822Date);

    // One redirect block: the fields of an earlier redirect of ours would name other recipients.
    for (const char *name : { "Resent-Message-ID", "Resent-Date", "Resent-From", "Resent-To",
             "Resent-Cc", "Resent-Bcc", "Resent-Sender" }) {
        msg->removeHeader(name);
    }
    // RFC 5322 3.6.6: the resent block goes before the message's other fields.
    const QList<ZuvoMime::Headers::Base *> heads = msg->headers();
    // Read only after the old Resent fields are gone; otherwise it could name a field that no
    // longer exists.
    const QByteArray firstField
        = heads.isEmpty() ? QByteArray() : QByteArray(heads.first()->type());
    // Each call inserts before the same field, the original's first one, so the block comes out in
    // the order of the calls: Resent-Message-ID first and Resent-Bcc last.
    auto prependResent = [&msg, &firstField](const char *name, const QString &value) {
        // The typed header of the name, so addresses are written as addresses (domains in ACE).
        ZuvoMime::Headers::Base *header = ZuvoMime::Headers::createHeader(name);
        header->fromUnicodeString(value);
        msg->insertHeaderBefore(header, firstField.constData());
    };

    // The id names the host that redirects; a message without Sender takes the identity's domain.
    QByteArray domain;
    if (const auto sender = msg->sender(false); sender && !sender->isEmpty()) {
        domain = sender->mailbox().addrSpec().domain.toLatin1();
    }
    if (domain.isEmpty()) {
        const QString address = ident.primaryEmailAddress();
        domain = address.mid(address.lastIndexOf(QLatin1Char('@')) + 1).toLatin1();
    }
    ZuvoMime::Headers::MessageID resentId;
    resentId.generate(domain);
    prependResent("Resent-Message-ID", QString::fromLatin1(resentId.as7BitString(false)));
    prependResent("Resent-Date", newDate);
    prependResent("Resent-From", strFrom);
    // The To field keeps naming the original recipients; the new ones appear in the Resent fields
    // alone.
    if (msg->to(false)) {
        auto to = new ZuvoMime::Headers::To;
        to->fromUnicodeString(unicodeValue(mOrigMsg.get(), "To"));
        msg->setHeader(to);
    }
    prependResent("Resent-To", toStr);
    if (!ccStr.isEmpty()) {
        prependResent("Resent-Cc", ccStr);
    }
    if (!bccStr.isEmpty()) {
        prependResent("Resent-Bcc", bccStr);
    }
    setGenericHeader(msg.get(), "X-Pelorin-Redirect-From", strByWayOf);
    if (transportId != -1) {
        setGenericHeader(msg.get(), "X-Pelorin-Transport", QString::number(transportId));
    }
    if (!fcc.isEmpty()) {
        setGenericHeader(msg.get(), "X-Pelorin-Fcc", fcc);
    }
    // Either way the header ends up matching the identity in use: a mark left in the original by
    // another identity is removed.
    if (ident.disabledFcc()) {
        setGenericHeader(msg.get(), "X-Pelorin-FccDisabled", QStringLiteral("true"));
    } else {
        msg->removeHeader("X-Pelorin-FccDisabled");
    }
    msg->assemble();
    Util::addLinkInformation(msg, mId, Olvenda::MessageStatus::statusForwarded());
    return msg;
}

// Gives null when the original asks for no notification, so callers have to check the result.
std::shared_ptr<ZuvoMime::Message> MessageFactoryNG::createDeliveryReceipt()
{
    const QString receiptTo = notificationAddress(mOrigMsg);
    if (receiptTo.isEmpty()) {
        return {};
    }
    auto receipt = std::make_shared<ZuvoMime::Message>();
    MessageHelper::initFromSource(receipt, mOrigMsg, mIdentityManager, sourceIdentity(mOrigMsg));
    // A receipt goes to whoever asked for it, not to the identity's usual copies.
    receipt->removeHeader("Cc");
    receipt->removeHeader("Bcc");
    receipt->to()->fromUnicodeString(receiptTo);
    receipt->subject()->fromUnicodeString(
        zuvoi18n("Receipt: ") + unicodeValue(mOrigMsg.get(), "Subject"));

    QString body = QStringLiteral("Your message was successfully delivered.");
    body += QLatin1String("\n\n---------- Message header follows ----------\n");
    // Latin-1 maps each byte to one character and back, so the header passes through the string
    // and the toLatin1 below with its bytes unchanged.
    body += QString::fromLatin1(mOrigMsg->head());
    // 44 dashes are exactly as wide as the heading line above: 10 dashes, a space, 22 characters
    // of text, a space and 10 dashes.
    body += QString(44, QLatin1Char('-')) + QLatin1Char('\n');
    receipt->setBody(body.toLatin1());
    MessageHelper::setAutomaticMimeFields(receipt, false);
    receipt->assemble();
    return receipt;
}

// Composes a read notification as a multipart/report: a text for people, a part for programs and,
// if wanted, the original or its headers. The result is null when the original asks for none.
// Whether one should be sent is not decided here; the caller passes in the decision as a, d, s and
// m.
std::shared_ptr<ZuvoMime::Message> MessageFactoryNG::createMDN(ZuvoMime::MDN::ActionMode a,
    ZuvoMime::MDN::DispositionType d, ZuvoMime::MDN::SendingMode s, int mdnQuoteOriginal,
    const QList<ZuvoMime::MDN::DispositionModifier> &m)
{
    const QString receiptTo = notificationAddress(mOrigMsg);
    if (receiptTo.isEmpty()) {
        return {};
    }
    // The same identity fills the header of the notification and the final recipient, so the
    // report speaks for the address it is sent from.
    const uint identity = sourceIdentity(mOrigMsg);
    const QString finalRecipient
        = mIdentityManager->identityForUoidOrDefault(identity).fullEmailAddr();

    auto receipt = std::make_shared<ZuvoMime::Message>();
    MessageHelper::initFromSource(receipt, mOrigMsg, mIdentityManager, identity);
    // RFC 8098 §2.1: the notification goes to the requester alone.
    receipt->removeHeader("Cc");
    receipt->removeHeader("Bcc");
    auto ct = receipt->contentType();
    ct->from7BitString("multipart/report");
    ct->setBoundary(ZuvoMime::multiPartBoundary());
    ct->setCharset("us-ascii");
    // The encoding is stated on the parts; the container is set up anew and must not keep a field
    // made for another body.
    receipt->removeHeader("Content-Transfer-Encoding");
    ct->setParameter(QStringLiteral("report-type"), QStringLiteral("disposition-notification"));

    const QString description
        = expandHeaderPlaceholders(mOrigMsg, ZuvoMime::MDN::descriptionFor(d, m));
    const QByteArray descriptionBytes = description.toUtf8();
    auto firstMsgPart = new ZuvoMime::Content;
    auto firstCt = firstMsgPart->contentType();
    firstCt->setMimeType("text/plain");
    firstCt->setCharset("utf-8");
    // Subjects and names from the original can make the text 8-bit: label it by what it is.
    const bool ascii = std::none_of(descriptionBytes.cbegin(), descriptionBytes.cend(),
        [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // One byte of 0x80 or above, such as the two that UTF-8 uses for "é", is enough to switch from
    // 7bit to quoted-printable.
    firstMsgPart->contentTransferEncoding()->setEncoding(
        ascii ? ZuvoMime::Headers::CE7Bit : ZuvoMime::Headers::CEquPr);
    firstMsgPart->setBody(descriptionBytes);
    receipt->appendContent(firstMsgPart);

    auto secondMsgPart = new ZuvoMime::Content;
    secondMsgPart->contentType()->setMimeType("message/disposition-notification");
    secondMsgPart->contentTransferEncoding()->setEncoding(ZuvoMime::Headers::CE7Bit);
    // The ids go in as encoded bytes, so the requester can match the report with the message sent.
    // A header the original lacks is passed as an empty value.
    secondMsgPart->setBody(ZuvoMime::MDN::dispositionNotificationBodyContent(finalRecipient,
        encodedValue(mOrigMsg.get(), "Original-Recipient"),
        encodedValue(mOrigMsg.get(), "Message-ID"), d, a, s, m, QString()));
    receipt->appendContent(secondMsgPart);

    // 1 returns the whole original and 2 only its headers; with any other value the report ends
    // after the second part. Both forms come from the helpers for sendable text and not from the
    // stored bytes.
    if (mdnQuoteOriginal == 1 || mdnQuoteOriginal == 2) {
        auto thirdMsgPart = new ZuvoMime::Content;
        if (mdnQuoteOriginal == 1) {
            thirdMsgPart->contentType()->setMimeType("message/rfc822");
            thirdMsgPart->setBody(Medulo::StringUtil::asSendableString(mOrigMsg));
        } else {
            thirdMsgPart->contentType()->setMimeType("text/rfc822-headers");
            thirdMsgPart->setBody(Medulo::StringUtil::headerAsSendableString(mOrigMsg));
        }
        receipt->appendContent(thirdMsgPart);
    }

    receipt->to()->fromUnicodeString(receiptTo);
    receipt->subject()->from7BitString("Message Disposition Notification");
    const QString origId = unicodeValue(mOrigMsg.get(), "Message-ID");
    if (!origId.isEmpty()) {
        auto inReplyTo = new ZuvoMime::Headers::InReplyTo;
        inReplyTo->fromUnicodeString(origId);
        receipt->setHeader(inReplyTo);
    }
    // The notification is threaded like a reply, by the same rule for choosing the ids.
    const QByteArray refs = replyReferences(mOrigMsg);
    if (!refs.isEmpty()) {
        receipt->references()->from7BitString(refs);
    }
    receipt->assemble();
    qCDebug(SCRIVEL_LOG) << "final message:" + receipt->encodedContent();
    return receipt;
}

// Uses the same test as createMDN and createDeliveryReceipt, so a true here means that those find
// an address to answer to.
bool MessageFactoryNG::MDNRequested(const std::shared_ptr<ZuvoMime::Message> &msg)
{
    return !notificationAddress(msg).isEmpty();
}

bool MessageFactoryNG::MDNConfirmMultipleRecipients(const std::shared_ptr<ZuvoMime::Message> &msg)
{
    const QString receiptTo = notificationAddress(msg);
    if (receiptTo.isEmpty()) {
        return false;
    }
    // A plain split at commas would count a quoted name such as "Doe, Ann" twice, hence the
    // address parser.
    const QStringList list = ZuvoEmailAddress::splitAddressList(receiptTo);
    qCDebug(SCRIVEL_LOG) << "Disposition-Notification-To list:" << list;
    return list.count() > 1;
}

// False also when no notification is requested: an empty return path matters only if there is
// something to answer.
bool MessageFactoryNG::MDNReturnPathEmpty(const std::shared_ptr<ZuvoMime::Message> &msg)
{
    if (notificationAddress(msg).isEmpty()) {
        return false;
    }
    return returnPath(msg).isEmpty();
}

// True when a notification is requested and the return path is known but equals none of the
// addresses it should go to. A single match is enough for false.
bool MessageFactoryNG::MDNReturnPathNotInRecieptTo(const std::shared_ptr<ZuvoMime::Message> &msg)
{
    const QString receiptTo = notificationAddress(msg);
    if (receiptTo.isEmpty()) {
        return false;
    }
    const QString path = returnPath(msg);
    if (path.isEmpty()) {
        // Told apart by MDNReturnPathEmpty.
        return false;
    }
    // Whole addresses are compared: "ann@example.org" is not in "joann@example.org.evil".
    const QStringList addresses = ZuvoEmailAddress::splitAddressList(receiptTo);
    return std::none_of(addresses.cbegin(), addresses.cend(), [&path](const QString &address) {
        return ZuvoEmailAddress::extractEmailAddress(address).compare(path, Qt::CaseInsensitive)
            == 0;
    });
}

// No option names are known here, so an option marked as required is taken for one that can't be
// honoured.
bool MessageFactoryNG::MDNMDNUnknownOption(const std::shared_ptr<ZuvoMime::Message> &msg)
{
    return unicodeValue(msg.get(), "Disposition-Notification-Options")
        .contains(QLatin1String("required"));
}

#include "moc_messagefactoryng.cpp"
