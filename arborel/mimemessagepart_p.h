// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "mimemessagepart.h"

namespace Arborel
{
class MimeMessagePartPrivate
{
public:
    bool mOnlyThisNode = false;
};
}
