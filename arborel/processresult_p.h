// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "processresult.h"

namespace Arborel
{
class ProcessResultPrivate
{
public:
    NodeHelper *mNodeHelper = nullptr;
    PelorinMsgSignatureState mInlineSignatureState = PelorinMsgNotSigned;
    PelorinMsgEncryptionState mInlineEncryptionState = PelorinMsgNotEncrypted;
    bool mNeverDisplayInline = false;
};
}
