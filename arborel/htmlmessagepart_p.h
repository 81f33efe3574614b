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
