// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "textmessagepart.h"

#include <optional>

namespace Arborel
{
class TextMessagePartPrivate
{
public:
    PelorinMsgSignatureState mSignatureState = PelorinMsgNotSigned;
    PelorinMsgEncryptionState mEncryptionState = PelorinMsgNotEncrypted;
    bool mDecryptMessage = false;
    // Set by the parser at the end of the parse that built the part.
    std::optional<bool> mFirstTextPart;
};
}
