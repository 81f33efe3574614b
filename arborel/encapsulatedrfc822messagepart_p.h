// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "encapsulatedrfc822messagepart.h"

#include <memory>

namespace Arborel
{
class EncapsulatedRfc822MessagePartPrivate
{
public:
    std::shared_ptr<ZuvoMime::Message> mMessage;
};
}
