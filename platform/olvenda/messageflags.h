// The flags that mark the state of a message item, as the store keeps them, and the copy of a
// message's own status headers onto an item.
#pragma once

#include "olvenda/olvenda_export.h"

namespace ZuvoMime
{
class Message;
}

namespace Olvenda
{
class Item;

namespace MessageFlags
{
inline constexpr char Seen[] = "\\SEEN";
inline constexpr char Deleted[] = "\\DELETED";
inline constexpr char Answered[] = "\\ANSWERED";
inline constexpr char Flagged[] = "\\FLAGGED";
inline constexpr char HasAttachment[] = "$ATTACHMENT";
inline constexpr char HasInvitation[] = "$INVITATION";
inline constexpr char Sent[] = "$SENT";
inline constexpr char Queued[] = "$QUEUED";
inline constexpr char Forwarded[] = "$FORWARDED";
inline constexpr char ToAct[] = "$TODO";
inline constexpr char Watched[] = "$WATCHED";
inline constexpr char Ignored[] = "$IGNORED";
inline constexpr char Signed[] = "$SIGNED";
inline constexpr char Encrypted[] = "$ENCRYPTED";
inline constexpr char Spam[] = "$JUNK";
inline constexpr char Ham[] = "$NOTJUNK";

// Sets the flags the message itself tells of: "R" in its Status or X-Status header (read),
// "A" (answered) and "F" (flagged) in X-Status, a signed or encrypted top-level structure, and
// attachments. Flags the item already has stay.
OLVENDA_EXPORT void copyMessageFlags(const ZuvoMime::Message &message, Item &item);
}
}
