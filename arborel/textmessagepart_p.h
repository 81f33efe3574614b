#pragma once

#include "textmessagepart.h"

namespace Arborel
{
class TextMessagePartPrivate
{
public:
    PelorinMsgSignatureState mSignatureState = PelorinMsgNotSigned;
    PelorinMsgEncryptionState mEncryptionState = PelorinMsgNotEncrypted;
    bool mDecryptMessage = false;
};
}
