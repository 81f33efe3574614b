// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "htmlmessagepart.h"

#include <QString>

namespace Arborel
{
class HtmlMessagePartPrivate
{
public:
    QString mBodyHtml;
};
}
