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
