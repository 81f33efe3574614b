// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "simpleobjecttreesource.h"

namespace Arborel
{
class SimpleObjectTreeSourcePrivate
{
public:
    bool mDecryptMessage = false;
    Util::HtmlMode mPreferredMode = Util::Html;
    QByteArray mOverrideCodecName;
};
}
