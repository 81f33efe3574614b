// Private to ZuvoTextTemplate: not installed, not part of its API (tests may include it).
#pragma once

#include "zuvotexttemplate/nodelist.h"
#include "zuvotexttemplate/templateimpl.h"

namespace ZuvoTextTemplate
{
class TemplateImplPrivate
{
public:
    QString name;
    int error = NoError;
    QString errorString;
    NodeList nodes;
};
}
