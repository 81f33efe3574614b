// Small helpers of the mail core that need the identities.
#pragma once

#include "medulo/medulo_export.h"

namespace ZuvoMime
{
class Message;
}

namespace ZuvoIdentityManagementCore
{
class Identity;
class IdentityManager;
}

namespace Medulo
{
namespace Util
{
// The identity a received message was sent to (by its To and Cc addresses); else the identity
// with the fallback id, else the default identity.
MEDULO_EXPORT const ZuvoIdentityManagementCore::Identity &identityForMessage(ZuvoMime::Message *msg,
    const ZuvoIdentityManagementCore::IdentityManager *identMan, unsigned int folderIdentityId);
}
}
