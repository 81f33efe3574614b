// The state of a message as one 32-bit word: read, replied, important, spam and the rest. Built
// from and turned back into an item's flags; its integer form is what saved filters store.
#pragma once

#include "olvenda/item.h"
#include "olvenda/olvenda_export.h"

#include <QMetaType>

namespace Olvenda
{
class OLVENDA_EXPORT MessageStatus
{
public:
    // No flag set.
    MessageStatus();

    static MessageStatus fromQInt32(qint32 status);
    qint32 toQInt32() const;

    // Replaces the state by the one the flags stand for. Never yields the unread marker.
    void setStatusFromFlags(const Item::Flags &flags);
    Item::Flags statusFlags() const;

    // Gains the other's flags; gaining "unread" means losing "read".
    void set(const MessageStatus &other);
    // Loses the other's flags; losing "unread" means becoming read.
    void clear(const MessageStatus &other);
    // Intersection test. statusUnread() matches every status that is not read.
    bool operator&(const MessageStatus &other) const;
    bool operator==(const MessageStatus &other) const;
    bool operator!=(const MessageStatus &other) const { return !(*this == other); }

    bool isOfUnknownStatus() const;
    bool isRead() const;
    bool isDeleted() const;
    bool isReplied() const;
    bool isForwarded() const;
    bool isQueued() const;
    bool isSent() const;
    bool isImportant() const;
    bool isWatched() const;
    bool isIgnored() const;
    bool isToAct() const;
    bool isSpam() const;
    bool isHam() const;
    bool hasAttachment() const;
    bool hasInvitation() const;
    bool isSigned() const;
    bool isEncrypted() const;

    void setRead(bool read = true);
    void setDeleted(bool deleted = true);
    void setReplied(bool replied = true);
    void setForwarded(bool forwarded = true);
    void setQueued(bool queued = true);
    void setSent(bool sent = true);
    void setImportant(bool important = true);
    // Watched and ignored exclude each other, as do spam and ham.
    void setWatched(bool watched = true);
    void setIgnored(bool ignored = true);
    void setToAct(bool toAct = true);
    void setSpam(bool spam = true);
    void setHam(bool ham = true);
    void setHasAttachment(bool hasAttachment = true);
    void setHasInvitation(bool hasInvitation = true);
    void setSigned(bool isSigned = true);
    void setEncrypted(bool encrypted = true);

    static MessageStatus statusRead();
    // Carries only the unread marker, so that its integer form is a value of its own.
    static MessageStatus statusUnread();
    static MessageStatus statusDeleted();
    static MessageStatus statusReplied();
    static MessageStatus statusForwarded();
    static MessageStatus statusQueued();
    static MessageStatus statusSent();
    static MessageStatus statusImportant();
    static MessageStatus statusWatched();
    static MessageStatus statusIgnored();
    static MessageStatus statusToAct();
    static MessageStatus statusSpam();
    static MessageStatus statusHam();
    static MessageStatus statusHasAttachment();
    static MessageStatus statusHasInvitation();
    static MessageStatus statusSigned();
    static MessageStatus statusEncrypted();

private:
    quint32 mStatus = 0;
};

OLVENDA_EXPORT QDebug operator<<(QDebug debug, const MessageStatus &status);
}

Q_DECLARE_METATYPE(Olvenda::MessageStatus)
