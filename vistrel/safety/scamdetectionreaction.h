// What the viewer does with a possible scam: whether to warn at all for the shown item, storing
// the user's "not a scam" verdict, and adding the sender to the viewer's white list.
#pragma once

#include "medulo/dkim/dkimchecksignaturejob.h"
#include "vistrel/vistrel_export.h"

#include <QString>

namespace Olvenda
{
class Item;
class ItemModifyJob;
class Session;
}

namespace Vistrel
{
namespace ScamDetectionReaction
{
// The first address of the From header of the item's message; empty without a message.
VISTREL_EXPORT QString senderAddress(const Olvenda::Item &item);

// Whether a DKIM result vouches for the sender: a valid signature whose signing domain is the
// From address's domain (or a parent domain of it, as for relaxed alignment).
VISTREL_EXPORT bool signatureCoversSender(
    const QString &senderAddress, const Medulo::DKIMCheckSignatureJob::CheckSignatureResult &dkim);

// Whether the scam bar should be shown for the item once the page rules fired. An item that the
// user declared harmless never warns. A From header is easy to forge, so a sender on the white
// list ("ScamDetectionWhiteList") skips the warning only when DKIM checking is off or `dkim`
// shows a valid signature for the sender's domain.
VISTREL_EXPORT bool shouldWarn(
    const Olvenda::Item &item, const Medulo::DKIMCheckSignatureJob::CheckSignatureResult &dkim);

// Stores "not a scam" on the item: its scam attribute (added when missing) set to false, written
// with the payload ignored and without revision check. Null when the item is invalid or holds a
// foreign attribute under the scam attribute's name; the caller connects to the job's result.
VISTREL_EXPORT Olvenda::ItemModifyJob *markAsNotAScam(
    Olvenda::Item &item, Olvenda::Session *session);

// Appends the item's sender to the white list and saves the settings at once. False (and nothing
// written) for an item without message, or a sender already on the list.
VISTREL_EXPORT bool addToWhiteList(const Olvenda::Item &item);
}
}
