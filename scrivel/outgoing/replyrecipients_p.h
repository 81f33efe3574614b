// Private to Scrivel: not installed, not part of its API (tests may include it).
// Who receives a reply: the headers of the answered message that decide it, and the choice by
// reply strategy. Both are pure: reading the headers leaves the message and the factory as they
// were, so a reply made twice goes to the same people.
#pragma once

#include "scrivel/assembly/scrivel_private_export.h"
#include "scrivel/outgoing/messagefactoryng.h"

#include "zuvomime/types.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

namespace ZuvoMime
{
class Message;
}

namespace Scrivel
{
// What of the answered message decides the recipients.
struct ReplySource
{
    QList<ZuvoMime::Types::Mailbox> from;
    QList<ZuvoMime::Types::Mailbox> to;
    QList<ZuvoMime::Types::Mailbox> cc;
    QList<ZuvoMime::Types::Mailbox> replyTo;
    // Set when the header is there, even empty: then it alone names the author.
    std::optional<QList<ZuvoMime::Types::Mailbox>> mailReplyTo;
    // The raw value, set when the header is there: a list reply reads it as one mailbox, the
    // others as a list.
    std::optional<QByteArray> mailFollowupTo;
    // The list's posting addresses: the ones the caller knows first, then the List-Post one.
    QList<ZuvoMime::Types::Mailbox> mailingList;
};

struct ReplyRecipients
{
    QList<ZuvoMime::Types::Mailbox> to;
    QList<ZuvoMime::Types::Mailbox> cc;
    // Whether the reply goes to more than the author.
    bool replyAll = true;
};

// Whether an address is one of the user's own.
using OwnAddressTest = std::function<bool(const ZuvoMime::Types::Mailbox &)>;

// The deciding headers of msg; listAddresses are the list's posting addresses the caller knows.
SCRIVEL_TESTS_EXPORT ReplySource replySourceOf(
    const ZuvoMime::Message &msg, const QList<ZuvoMime::Types::Mailbox> &listAddresses);

SCRIVEL_TESTS_EXPORT ReplyRecipients chooseReplyRecipients(
    const ReplySource &source, ReplyStrategy strategy, const OwnAddressTest &isOwn);
}
