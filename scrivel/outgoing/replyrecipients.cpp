/*
 * Works out the To and Cc of a reply in two steps: the deciding headers of the answered message
 * are copied into a ReplySource, then a strategy picks addresses from it. The smart, list and all
 * strategies prefer Mail-Followup-To, then a known mailing list, then the other headers. Apart
 * from the author strategy, they also filter out the user's own addresses.
 */
#include "replyrecipients_p.h"

#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QRegularExpression>

#include <algorithm>

using ZuvoMime::Types::Mailbox;

namespace Scrivel
{
namespace
{
bool sameAddress(const Mailbox &a, const Mailbox &b)
{
    return a.addrSpec().asString() == b.addrSpec().asString();
}

bool containsAddress(const QList<Mailbox> &list, const Mailbox &mbox)
{
    return std::any_of(
        list.cbegin(), list.cend(), [&](const Mailbox &m) { return sameAddress(m, mbox); });
}

template <typename Header> QList<Mailbox> mailboxesOf(const Header *header)
{
    return header ? header->mailboxes() : QList<Mailbox>();
}

// Mail-Reply-To, else the Reply-To addresses that are not the list's, else From: a Reply-To
// that only points back at the list does not name the author.
QList<Mailbox> authorAddresses(const ReplySource &source)
{
    if (source.mailReplyTo) {
        return *source.mailReplyTo;
    }
    QList<Mailbox> result;
    for (const Mailbox &mbox : source.replyTo) {
        if (!containsAddress(source.mailingList, mbox)) {
            result.append(mbox);
        }
    }
    return result.isEmpty() ? source.from : result;
}

class Chooser
{
public:
    Chooser(const ReplySource &source, const OwnAddressTest &isOwn)
        : mSource(source)
        , mIsOwn(isOwn)
    { }

    QList<Mailbox> withoutOwn(const QList<Mailbox> &list) const
    {
        QList<Mailbox> result;
        std::copy_if(list.cbegin(), list.cend(), std::back_inserter(result),
            [this](const Mailbox &m) { return !mIsOwn(m); });
        return result;
    }
    bool anyOwn(const QList<Mailbox> &list) const
    {
        return std::any_of(list.cbegin(), list.cend(), mIsOwn);
    }

    ReplyRecipients smart() const
    {
        ReplyRecipients r;
        if (mSource.mailFollowupTo) {
            r.to = Mailbox::listFrom7BitString(*mSource.mailFollowupTo);
        } else if (!mSource.mailingList.isEmpty()) {
            // Reply-To wins over the list's own address, and of several posting addresses just the
            // first is used.
            r.to = mSource.replyTo.isEmpty() ? QList<Mailbox> { mSource.mailingList.first() }
                                             : mSource.replyTo;
        } else {
            // Answering a message the user sent to others continues the conversation with its
            // recipients instead of writing to oneself.
            r.to = sentByMeToOthers() ? mSource.to : authorAddresses(mSource);
            r.replyAll = false;
        }
        // The unfiltered list is kept for the fallback below: if both entries are the user's own,
        // filtering leaves none and the first one is put back.
        const QList<Mailbox> recipients = r.to;
        r.to = withoutOwn(recipients);
        if (r.to.isEmpty() && !recipients.isEmpty()) {
            // A reply to oneself.
            r.to << recipients.first();
        }
        return r;
    }

    ReplyRecipients author() const
    {
        ReplyRecipients r;
        // Own addresses are not filtered here, so a reply to the author of one's own message goes
        // to oneself.
        r.to = authorAddresses(mSource);
        r.replyAll = false;
        return r;
    }

    ReplyRecipients list() const
    {
        ReplyRecipients r;
        if (mSource.mailFollowupTo) {
            Mailbox mailbox;
            mailbox.from7BitString(*mSource.mailFollowupTo);
            r.to << mailbox;
        } else if (!mSource.mailingList.isEmpty()) {
            r.to << mSource.mailingList.first();
        } else {
            r.to = mSource.replyTo;
        }
        // Unlike in smart(), nothing is put back after filtering, so To can end up empty.
        r.to = withoutOwn(r.to);
        return r;
    }

    ReplyRecipients all() const
    {
        ReplyRecipients r;
        if (mSource.mailFollowupTo) {
            r.to = Mailbox::listFrom7BitString(*mSource.mailFollowupTo);
        } else if (!mSource.mailingList.isEmpty()) {
            r.to = withoutOwn(mSource.to);
            const bool listPresent = std::any_of(r.to.cbegin(), r.to.cend(),
                [this](const Mailbox &m) { return containsAddress(mSource.mailingList, m); });
            // An original To of the user and the list already holds the list, and nothing is
            // added; an original To of bob alone becomes bob plus the first posting address.
            if (!listPresent) {
                r.to << mSource.mailingList.first();
            }
            r.cc = withoutOwn(mSource.cc) + authorAddresses(mSource);
        } else {
            if (sentByMeToOthers()) {
                r.to = mSource.to;
            } else {
                r.to = withoutOwn(mSource.to);
                const QList<Mailbox> writer = authorAddresses(mSource);
                // From bob to the user and carol gives To carol, bob. If the writer is one of the
                // user's addresses, it is added only when To would otherwise be empty.
                if (r.to.isEmpty() || !anyOwn(writer)) {
                    r.to << writer;
                }
            }
            r.cc = withoutOwn(mSource.cc);
        }
        // The user's own addresses leave every branch (the follow-up list and the author
        // included): a reply to all does not go back to its writer, unless it has nobody else.
        r.cc = withoutOwn(r.cc);
        // To may become empty as long as Cc has somebody: To {me} with Cc {carol} leaves only
        // carol in Cc, while To {me} with an empty Cc keeps me.
        if (const QList<Mailbox> others = withoutOwn(r.to); !others.isEmpty() || !r.cc.isEmpty()) {
            r.to = others;
        }
        return r;
    }

private:
    // One own address in To is enough to make this false, so a note to oneself does not count as
    // sent to others.
    bool sentByMeToOthers() const { return anyOwn(mSource.from) && !anyOwn(mSource.to); }

    // Both members are references, so the source and the test must outlive the chooser.
    const ReplySource &mSource;
    const OwnAddressTest &mIsOwn;
};
}

ReplySource replySourceOf(const ZuvoMime::Message &msg, const QList<Mailbox> &listAddresses)
{
    ReplySource source;
    // Passing false asks for a header without creating it; a missing one comes back null and
    // mailboxesOf() makes it an empty list.
    source.from = mailboxesOf(msg.from(false));
    source.to = mailboxesOf(msg.to(false));
    source.cc = mailboxesOf(msg.cc(false));
    source.replyTo = mailboxesOf(msg.replyTo(false));
    if (const ZuvoMime::Headers::Base *h = msg.headerByType("Mail-Reply-To")) {
        source.mailReplyTo = Mailbox::listFrom7BitString(h->as7BitString(false));
    }
    if (const ZuvoMime::Headers::Base *h = msg.headerByType("Mail-Followup-To")) {
        source.mailFollowupTo = h->as7BitString(false);
    }
    source.mailingList = listAddresses;
    if (const ZuvoMime::Headers::Base *listPost = msg.headerByType("List-Post")) {
        static const QRegularExpression rx(QStringLiteral("<\\s*mailto\\s*:([^@>]+@[^>]+)>"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = rx.match(listPost->asUnicodeString());
        if (match.hasMatch()) {
            Mailbox mailbox;
            mailbox.from7BitString(match.captured(1).toLatin1());
            // Appended last, so an address from the caller stays first() and is the one the
            // strategies pick.
            source.mailingList << mailbox;
        }
    }
    return source;
}

ReplyRecipients chooseReplyRecipients(
    const ReplySource &source, ReplyStrategy strategy, const OwnAddressTest &isOwn)
{
    const Chooser chooser(source, isOwn);
    switch (strategy) {
    case ReplyStrategy::ReplySmart:
        return chooser.smart();
    case ReplyStrategy::ReplyAuthor:
        return chooser.author();
    case ReplyStrategy::ReplyList:
        return chooser.list();
    case ReplyStrategy::ReplyAll:
        return chooser.all();
    case ReplyStrategy::ReplyNone:
        break;
    }
    return {};
}
}
