/*
 * Decides whether a suspicious item deserves a warning and carries out the user's two ways of
 * silencing it. Both shouldWarn() and addToWhiteList() get the sender through senderAddress(), so
 * an address is looked up in the same form in which it was stored. The verdict lives on the item
 * as a ScamAttribute, while the white list lives in VistrelSettings.
 */
#include "scamdetectionreaction.h"

#include "olvenda/item.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/session.h"
#include "scamattribute.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/support/vistrelsettings.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvomime/message.h"

using namespace Vistrel;

namespace
{
ZuvoMime::Message::Ptr messageOf(const Olvenda::Item &item)
{
    // The payload type is tested first because an item may be valid yet carry no message; callers
    // get a null pointer in both cases.
    if (!item.isValid() || !item.hasPayload<ZuvoMime::Message::Ptr>()) {
        return {};
    }
    return item.payload<ZuvoMime::Message::Ptr>();
}
}

QString ScamDetectionReaction::senderAddress(const Olvenda::Item &item)
{
    const ZuvoMime::Message::Ptr message = messageOf(item);
    if (!message) {
        return {};
    }
    const auto *from = message->from(false);
    if (!from) {
        return {};
    }
    const QByteArray first = ZuvoEmailAddress::firstEmailAddress(from->as7BitString(false));
    if (!first.isEmpty()) {
        // value(0) gives an empty result when the header holds no address, so callers need only
        // test for an empty string.
        return QString::fromLatin1(first);
    }
    // The header's own parse, for forms the plain address splitter does not take apart.
    return QString::fromLatin1(from->addresses().value(0));
}

bool ScamDetectionReaction::signatureCoversSender(
    const QString &senderAddress, const Medulo::DKIMCheckSignatureJob::CheckSignatureResult &dkim)
{
    if (dkim.status != Medulo::DKIMCheckSignatureJob::DKIMStatus::Valid
        || dkim.signedBy.isEmpty()) {
        return false;
    }
    // The last '@' is taken because a quoted local part may itself contain one; what follows it is
    // the domain.
    const int at = senderAddress.lastIndexOf(QLatin1Char('@'));
    if (at < 0) {
        return false;
    }
    const QString domain = senderAddress.mid(at + 1).toLower();
    const QString signedBy = dkim.signedBy.toLower();
    // The added dot keeps the match on a label boundary. With signedBy "example.org", the domain
    // "mail.example.org" is covered, but "notexample.org" is not.
    return domain == signedBy || domain.endsWith(QLatin1Char('.') + signedBy);
}

bool ScamDetectionReaction::shouldWarn(
    const Olvenda::Item &item, const Medulo::DKIMCheckSignatureJob::CheckSignatureResult &dkim)
{
    if (!item.isValid()) {
        return true;
    }
    // The user's verdict comes before the sender checks, so it holds even for an item whose
    // message isn't loaded. An attribute that still says scam doesn't end the decision; the white
    // list is consulted next.
    if (const auto *attribute = item.attribute<ScamAttribute>();
        attribute && !attribute->isAScam()) {
        return false;
    }
    const QString sender = senderAddress(item);
    // The comparison is exact and case-sensitive. An unreadable sender warns, as no list entry can
    // speak for it.
    if (sender.isEmpty() || !VistrelSettings::self()->scamDetectionWhiteList().contains(sender)) {
        return true;
    }
    if (!VistrelSettings::self()->enabledDkim()) {
        return false;
    }
    return !signatureCoversSender(sender, dkim);
}

Olvenda::ItemModifyJob *ScamDetectionReaction::markAsNotAScam(
    Olvenda::Item &item, Olvenda::Session *session)
{
    if (!item.isValid()) {
        return nullptr;
    }
    auto *attribute = item.attribute<ScamAttribute>(Olvenda::Item::AddIfMissing);
    if (!attribute) {
        return nullptr;
    }
    // This changes the caller's item at once, before the job has run, so shouldWarn() on that same
    // item already returns false. A failed job is logged and doesn't undo it.
    attribute->setIsAScam(false);
    auto *job = new Olvenda::ItemModifyJob(item, session);
    job->setIgnorePayload(true);
    job->disableRevisionCheck();
    QObject::connect(job, &ZuvoJob::result, job, [](ZuvoJob *job) {
        if (job->error()) {
            qCWarning(VISTREL_LOG) << " Error trying to change attribute:" << job->errorText();
        }
    });
    return job;
}

bool ScamDetectionReaction::addToWhiteList(const Olvenda::Item &item)
{
    const QString sender = senderAddress(item);
    if (sender.isEmpty()) {
        return false;
    }
    QStringList list = VistrelSettings::self()->scamDetectionWhiteList();
    if (list.contains(sender)) {
        return false;
    }
    list.append(sender);
    VistrelSettings::self()->setScamDetectionWhiteList(list);
    VistrelSettings::self()->save();
    return true;
}
