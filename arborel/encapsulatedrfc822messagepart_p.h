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
