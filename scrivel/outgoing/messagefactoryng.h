// Builds new messages out of one source message: replies by reply strategy, inline, attached and
// digest forwards, resends, redirects, delivery receipts and disposition notifications. Replies
// and inline forwards get their body from the template job and leave by a signal (connect before
// starting: an empty template reports at once); everything else is returned at once.
#pragma once

#include "scrivel/scrivel_export.h"

#include "olvenda/collection.h"
#include "olvenda/item.h"
#include "zuvomime/mdn.h"
#include "zuvomime/types.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>
#include <utility>

namespace ZuvoIdentityManagementCore
{
class IdentityManager;
}

namespace ZuvoMime
{
class Content;
class Message;
}

namespace Scrivel
{
// Who receives a reply.
enum class ReplyStrategy : quint8
{
    // The list, the author, or (for a message the user sent) its recipients, as the source
    // message suggests.
    ReplySmart = 0,
    ReplyAuthor = 1,
    ReplyList = 2,
    // Author and all recipients.
    ReplyAll = 3,
    // Nobody: the user fills in the recipients.
    ReplyNone = 4,
};

class SCRIVEL_EXPORT MessageFactoryNG : public QObject
{
    Q_OBJECT
public:
    struct MessageReply
    {
        std::shared_ptr<ZuvoMime::Message> msg = nullptr;
        // Whether the reply went to more than the author.
        bool replyAll = false;
        // Whether the answered message was encrypted, so the composer can default to encrypting.
        bool originalWasEncrypted = false;
        // Empty when the reply was made as asked; else why its quote could not be made, for the
        // host to show: the message is then only what could be built without it.
        QString error;
    };

    MessageFactoryNG(const std::shared_ptr<ZuvoMime::Message> &origMsg, qint64 id,
        const Olvenda::Collection &col = Olvenda::Collection(), QObject *parent = nullptr);
    ~MessageFactoryNG() override;

    // Must be set before any creation operation.
    void setIdentityManager(ZuvoIdentityManagementCore::IdentityManager *ident);
    void setReplyStrategy(ReplyStrategy replyStrategy);
    // The text the user selected in the source message.
    void setSelection(const QString &selection);
    // Off: no template runs and the reply has an empty body.
    void setQuote(bool quote);
    // A custom template by name; empty: the normal template lookup.
    void setTemplate(const QString &templ);
    // Adds to (does not replace) the posting addresses of the source message's mailing list.
    void setMailingListAddresses(const QList<ZuvoMime::Types::Mailbox> &listAddresses);
    // The identity of the source message's folder; 0: none.
    void setFolderIdentity(uint folderIdentityId);
    // Replies are filed in this folder when the id is > 0.
    void putRepliesInSameFolder(qint64 parentColId = -1);
    void setReplyAsHtml(bool replyAsHtml);
    [[nodiscard]] bool replyAsHtml() const;

    // Result by createReplyDone.
    void createReplyAsync();
    // Result by createForwardDone; the two below then tell how the template went.
    void createForwardAsync();
    // Of the last reply or inline forward made: why the template could not be applied (empty
    // when it was), and whether the original was encrypted. Valid from its done signal on.
    [[nodiscard]] QString templateError() const;
    [[nodiscard]] bool originalWasEncrypted() const;
    // The new message and one message/rfc822 part per item (the source message when there are
    // none); the caller owns the parts and attaches them. The forwarded messages are not changed.
    [[nodiscard]] std::pair<std::shared_ptr<ZuvoMime::Message>, QList<ZuvoMime::Content *>>
    createAttachedForward(const QList<Olvenda::Item> &items = QList<Olvenda::Item>());
    // The new message and one multipart/digest part of the items (caller owns it).
    [[nodiscard]] std::pair<std::shared_ptr<ZuvoMime::Message>, ZuvoMime::Content *>
    createForwardDigestMIME(const QList<Olvenda::Item> &items);

    // The source message again, to be edited and sent anew (no Message-ID).
    [[nodiscard]] std::shared_ptr<ZuvoMime::Message> createResend();
    // The unchanged source message for new recipients, with Resent- headers; null without a
    // source message. identity -1: the one the message names.
    [[nodiscard]] std::shared_ptr<ZuvoMime::Message> createRedirect(const QString &toStr,
        const QString &ccStr = QString(), const QString &bccStr = QString(), int transportId = -1,
        const QString &fcc = QString(), int identity = -1);
    // Null when the source message asked for no notification.
    [[nodiscard]] std::shared_ptr<ZuvoMime::Message> createDeliveryReceipt();
    // A multipart/report disposition notification; quote 1 adds the source message, 2 its
    // header block. Null when none was asked for.
    [[nodiscard]] std::shared_ptr<ZuvoMime::Message> createMDN(ZuvoMime::MDN::ActionMode a,
        ZuvoMime::MDN::DispositionType d, ZuvoMime::MDN::SendingMode s, int mdnQuoteOriginal = 0,
        const QList<ZuvoMime::MDN::DispositionModifier> &m
        = QList<ZuvoMime::MDN::DispositionModifier>());

    // Whether and how the message asks for a disposition notification.
    [[nodiscard]] static bool MDNRequested(const std::shared_ptr<ZuvoMime::Message> &msg);
    [[nodiscard]] static bool MDNConfirmMultipleRecipients(
        const std::shared_ptr<ZuvoMime::Message> &msg);
    [[nodiscard]] static bool MDNReturnPathEmpty(const std::shared_ptr<ZuvoMime::Message> &msg);
    // True when a return path exists and is none of the addresses the notification is to go to.
    [[nodiscard]] static bool MDNReturnPathNotInRecieptTo(
        const std::shared_ptr<ZuvoMime::Message> &msg);
    [[nodiscard]] static bool MDNMDNUnknownOption(const std::shared_ptr<ZuvoMime::Message> &msg);

Q_SIGNALS:
    void createReplyDone(const Scrivel::MessageFactoryNG::MessageReply &reply);
    void createForwardDone(const std::shared_ptr<ZuvoMime::Message> &msg);

private:
    [[nodiscard]] uint sourceIdentity(const std::shared_ptr<ZuvoMime::Message> &msg) const;
    [[nodiscard]] static QByteArray replyReferences(const std::shared_ptr<ZuvoMime::Message> &msg);
    void finishReply(const std::shared_ptr<ZuvoMime::Message> &msg, bool replyAll,
        bool originalWasEncrypted, const QString &error);
    void finishForward(const std::shared_ptr<ZuvoMime::Message> &msg, bool originalWasEncrypted,
        const QString &error);
    [[nodiscard]] ZuvoMime::Content *forwardAttachmentPart(
        const std::shared_ptr<ZuvoMime::Message> &msg) const;

    ZuvoIdentityManagementCore::IdentityManager *mIdentityManager = nullptr;
    std::shared_ptr<ZuvoMime::Message> mOrigMsg;
    uint mFolderId = 0;
    qint64 mParentFolderId = 0;
    Olvenda::Collection mCollection;
    ReplyStrategy mReplyStrategy = ReplyStrategy::ReplySmart;
    QString mSelection;
    QString mTemplate;
    bool mQuote = true;
    bool mReplyAsHtml = false;
    QList<ZuvoMime::Types::Mailbox> mMailingListAddresses;
    QString mTemplateError;
    bool mOriginalWasEncrypted = false;
    qint64 mId;
};
}

Q_DECLARE_METATYPE(Scrivel::MessageFactoryNG::MessageReply)
