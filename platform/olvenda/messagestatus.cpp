/*
 * Keeps a message's state as bits in one word and translates between these bits and an item's
 * flags by means of a single table. "Unread" is the special case: it is normally just the absence
 * of the read bit, but a separate marker bit lets it be passed around as a value. set(), clear()
 * and the intersection operator therefore treat the marker apart from the other bits. The setters
 * keep opposite states from standing side by side.
 */
#include "messagestatus.h"

#include "olvenda/messageflags.h"

#include <QDebug>

using namespace Olvenda;

namespace
{
// Fixed once: saved filters and button ids store these values.
enum : quint32
{
    Read = 0x1,
    // Has no entry in flagBits, so it is never read from or written to an item's flags.
    UnreadMarker = 0x2,
    Deleted = 0x4,
    Replied = 0x8,
    Forwarded = 0x10,
    Queued = 0x20,
    Sent = 0x40,
    Important = 0x80,
    Watched = 0x100,
    Ignored = 0x200,
    ToAct = 0x400,
    Spam = 0x800,
    Ham = 0x1000,
    HasAttachment = 0x2000,
    HasInvitation = 0x4000,
    Signed = 0x8000,
    Encrypted = 0x10000,
    // Covers the 17 bits from 0x1 to 0x10000. A new bit must be added here as well, or
    // fromQInt32() drops it.
    KnownBits = 0x1ffff,
};

struct FlagBit
{
    quint32 bit;
    const char *flag;
};

// Both directions of the flag conversion walk this table, so one new entry serves
// setStatusFromFlags() and statusFlags() alike.
constexpr FlagBit flagBits[] = {
    { Read, MessageFlags::Seen },
    { Deleted, MessageFlags::Deleted },
    { Replied, MessageFlags::Answered },
    { Forwarded, MessageFlags::Forwarded },
    { Queued, MessageFlags::Queued },
    { Sent, MessageFlags::Sent },
    { Important, MessageFlags::Flagged },
    { Watched, MessageFlags::Watched },
    { Ignored, MessageFlags::Ignored },
    { ToAct, MessageFlags::ToAct },
    { Spam, MessageFlags::Spam },
    { Ham, MessageFlags::Ham },
    { HasAttachment, MessageFlags::HasAttachment },
    { HasInvitation, MessageFlags::HasInvitation },
    { Signed, MessageFlags::Signed },
    { Encrypted, MessageFlags::Encrypted },
};

MessageStatus withBits(quint32 bits)
{
    return MessageStatus::fromQInt32(qint32(bits));
}
}

MessageStatus::MessageStatus() = default;

// Bits outside KnownBits are dropped: 0x20001 becomes 0x1, and -1 becomes 0x1ffff. Known bits are
// kept as given, with no check of how they combine.
MessageStatus MessageStatus::fromQInt32(qint32 status)
{
    MessageStatus s;
    s.mStatus = quint32(status) & KnownBits;
    return s;
}

qint32 MessageStatus::toQInt32() const
{
    return qint32(mStatus);
}

// Flags without a table entry are ignored, so they do not come back from statusFlags(). For
// example, "\SEEN" with "$SENT" gives 0x41.
void MessageStatus::setStatusFromFlags(const Item::Flags &flags)
{
    mStatus = 0;
    for (const FlagBit &entry : flagBits) {
        if (flags.contains(QByteArray(entry.flag))) {
            mStatus |= entry.bit;
        }
    }
}

// A status that holds only the unread marker gives an empty set, since the marker stands for no
// flag.
Item::Flags MessageStatus::statusFlags() const
{
    Item::Flags flags;
    for (const FlagBit &entry : flagBits) {
        if (mStatus & entry.bit) {
            flags.insert(QByteArray(entry.flag));
        }
    }
    return flags;
}

// The marker itself is not taken over; it only removes Read, and does so last. Setting
// statusUnread() on 0x81 (read, important) leaves 0x80.
void MessageStatus::set(const MessageStatus &other)
{
    mStatus |= other.mStatus & ~quint32(UnreadMarker);
    if (other.mStatus & UnreadMarker) {
        mStatus &= ~quint32(Read);
    }
}

// Here the marker adds Read, and any marker held is dropped: clearing statusUnread() turns both
// 0x0 and 0x2 into 0x1. Clearing statusRead() just removes Read and adds no marker.
void MessageStatus::clear(const MessageStatus &other)
{
    mStatus &= ~(other.mStatus & ~quint32(UnreadMarker));
    if (other.mStatus & UnreadMarker) {
        mStatus = (mStatus | Read) & ~quint32(UnreadMarker);
    }
}

// Shared bits other than the marker decide first. After that, a marker on either side matches if
// the other side lacks Read, so the test gives the same answer both ways round. 0x8 (replied)
// matches statusUnread(), 0x9 (replied and read) does not, and an empty status does.
bool MessageStatus::operator&(const MessageStatus &other) const
{
    if ((mStatus & other.mStatus) & ~quint32(UnreadMarker)) {
        return true;
    }
    return ((mStatus & UnreadMarker) && !other.isRead())
        || ((other.mStatus & UnreadMarker) && !isRead());
}

// Compares the whole word, marker included: a default status and statusUnread() differ, although
// neither is read.
bool MessageStatus::operator==(const MessageStatus &other) const
{
    return mStatus == other.mStatus;
}

// Also true for an item that has none of the flags in the table, such as a plain unread message.
bool MessageStatus::isOfUnknownStatus() const
{
    return mStatus == 0;
}

bool MessageStatus::isRead() const
{
    return mStatus & Read;
}

bool MessageStatus::isDeleted() const
{
    return mStatus & Deleted;
}

bool MessageStatus::isReplied() const
{
    return mStatus & Replied;
}

bool MessageStatus::isForwarded() const
{
    return mStatus & Forwarded;
}

bool MessageStatus::isQueued() const
{
    return mStatus & Queued;
}

bool MessageStatus::isSent() const
{
    return mStatus & Sent;
}

bool MessageStatus::isImportant() const
{
    return mStatus & Important;
}

bool MessageStatus::isWatched() const
{
    return mStatus & Watched;
}

bool MessageStatus::isIgnored() const
{
    return mStatus & Ignored;
}

bool MessageStatus::isToAct() const
{
    return mStatus & ToAct;
}

bool MessageStatus::isSpam() const
{
    return mStatus & Spam;
}

bool MessageStatus::isHam() const
{
    return mStatus & Ham;
}

bool MessageStatus::hasAttachment() const
{
    return mStatus & HasAttachment;
}

bool MessageStatus::hasInvitation() const
{
    return mStatus & HasInvitation;
}

bool MessageStatus::isSigned() const
{
    return mStatus & Signed;
}

bool MessageStatus::isEncrypted() const
{
    return mStatus & Encrypted;
}

// Changes just the given bit. Setters whose state has an opposite remove that opposite themselves.
static void setBit(quint32 &status, quint32 bit, bool on)
{
    if (on) {
        status |= bit;
    } else {
        status &= ~bit;
    }
}

// Turning read on drops the marker, which would contradict it. Turning it off only removes Read,
// so 0x1 becomes 0x0 and not the 0x2 of statusUnread().
void MessageStatus::setRead(bool read)
{
    setBit(mStatus, Read, read);
    if (read) {
        mStatus &= ~quint32(UnreadMarker);
    }
}

void MessageStatus::setDeleted(bool deleted)
{
    setBit(mStatus, Deleted, deleted);
}

void MessageStatus::setReplied(bool replied)
{
    setBit(mStatus, Replied, replied);
}

void MessageStatus::setForwarded(bool forwarded)
{
    setBit(mStatus, Forwarded, forwarded);
}

void MessageStatus::setQueued(bool queued)
{
    setBit(mStatus, Queued, queued);
}

void MessageStatus::setSent(bool sent)
{
    setBit(mStatus, Sent, sent);
}

void MessageStatus::setImportant(bool important)
{
    setBit(mStatus, Important, important);
}

// Only switching on touches the opposite: with 0x200 (ignored) held, setWatched(true) gives 0x100,
// while setWatched(false) leaves 0x200. setIgnored(), setSpam() and setHam() follow the same
// pattern.
void MessageStatus::setWatched(bool watched)
{
    setBit(mStatus, Watched, watched);
    if (watched) {
        mStatus &= ~quint32(Ignored);
    }
}

void MessageStatus::setIgnored(bool ignored)
{
    setBit(mStatus, Ignored, ignored);
    if (ignored) {
        mStatus &= ~quint32(Watched);
    }
}

void MessageStatus::setToAct(bool toAct)
{
    setBit(mStatus, ToAct, toAct);
}

void MessageStatus::setSpam(bool spam)
{
    setBit(mStatus, Spam, spam);
    if (spam) {
        mStatus &= ~quint32(Ham);
    }
}

void MessageStatus::setHam(bool ham)
{
    setBit(mStatus, Ham, ham);
    if (ham) {
        mStatus &= ~quint32(Spam);
    }
}

void MessageStatus::setHasAttachment(bool hasAttachment)
{
    setBit(mStatus, HasAttachment, hasAttachment);
}

void MessageStatus::setHasInvitation(bool hasInvitation)
{
    setBit(mStatus, HasInvitation, hasInvitation);
}

void MessageStatus::setSigned(bool isSigned)
{
    setBit(mStatus, Signed, isSigned);
}

void MessageStatus::setEncrypted(bool encrypted)
{
    setBit(mStatus, Encrypted, encrypted);
}

// This and the factories below each give a status with exactly one bit, ready as the operand of
// set(), clear() or the intersection test.
MessageStatus MessageStatus::statusRead()
{
    return withBits(Read);
}

MessageStatus MessageStatus::statusUnread()
{
    return withBits(UnreadMarker);
}

MessageStatus MessageStatus::statusDeleted()
{
    return withBits(Deleted);
}

MessageStatus MessageStatus::statusReplied()
{
    return withBits(Replied);
}

MessageStatus MessageStatus::statusForwarded()
{
    return withBits(Forwarded);
}

MessageStatus MessageStatus::statusQueued()
{
    return withBits(Queued);
}

MessageStatus MessageStatus::statusSent()
{
    return withBits(Sent);
}

MessageStatus MessageStatus::statusImportant()
{
    return withBits(Important);
}

MessageStatus MessageStatus::statusWatched()
{
    return withBits(Watched);
}

MessageStatus MessageStatus::statusIgnored()
{
    return withBits(Ignored);
}

MessageStatus MessageStatus::statusToAct()
{
    return withBits(ToAct);
}

MessageStatus MessageStatus::statusSpam()
{
    return withBits(Spam);
}

MessageStatus MessageStatus::statusHam()
{
    return withBits(Ham);
}

MessageStatus MessageStatus::statusHasAttachment()
{
    return withBits(HasAttachment);
}

MessageStatus MessageStatus::statusHasInvitation()
{
    return withBits(HasInvitation);
}

MessageStatus MessageStatus::statusSigned()
{
    return withBits(Signed);
}

MessageStatus MessageStatus::statusEncrypted()
{
    return withBits(Encrypted);
}

QDebug Olvenda::operator<<(QDebug debug, const MessageStatus &status)
{
    // Restores the caller's spacing and number base on return; otherwise later numbers in the same
    // debug line would come out in hexadecimal.
    QDebugStateSaver saver(debug);
    debug.nospace() << "MessageStatus(0x" << Qt::hex << status.toQInt32();
    // The marker needs its own word because statusFlags() never reports it.
    if (status.toQInt32() & UnreadMarker) {
        debug << " unread";
    }
    const QList<QByteArray> flags = status.statusFlags().values();
    QList<QByteArray> sorted = flags;
    // The flags come from a set without a fixed order; sorting gives equal statuses equal text.
    // 0x81 prints as MessageStatus(0x81 \FLAGGED \SEEN).
    std::sort(sorted.begin(), sorted.end());
    for (const QByteArray &flag : sorted) {
        debug << ' ' << flag.constData();
    }
    debug << ')';
    return debug;
}
