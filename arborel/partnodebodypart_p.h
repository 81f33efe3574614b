// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "partnodebodypart.h"

namespace Arborel
{
class PartNodeBodyPartPrivate
{
public:
    ObjectTreeParser *mParser = nullptr;
    ProcessResult *mProcessResult = nullptr;
    ZuvoMime::Content *mTopLevelContent = nullptr;
    ZuvoMime::Content *mContent = nullptr;
    NodeHelper *mNodeHelper = nullptr;
};
}
