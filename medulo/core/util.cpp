/*
 * Joins a message's To and Cc text into one string for a single identity lookup, and turns to the
 * folder's id only when that lookup gives a null identity.
 */
#include "util.h"

#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvomime/message.h"

using namespace Medulo;

const ZuvoIdentityManagementCore::Identity &Util::identityForMessage(ZuvoMime::Message *msg,
    const ZuvoIdentityManagementCore::IdentityManager *identMan, unsigned int folderIdentityId)
{
    QString to;
    QString cc;
    if (msg) {
        if (const auto *header = msg->to(false)) {
            to = header->asUnicodeString();
        }
        if (const auto *header = msg->cc(false)) {
            cc = header->asUnicodeString();
        }
    }
    // With a null msg or neither header, the lookup still runs, on ", " alone; identMan is
    // dereferenced unchecked, so it must not be null.
    const ZuvoIdentityManagementCore::Identity &identity
        = identMan->identityForAddress(to + QStringLiteral(", ") + cc);
    if (identity.isNull()) {
        return identMan->identityForUoidOrDefault(folderIdentityId);
    }
    return identity;
}
