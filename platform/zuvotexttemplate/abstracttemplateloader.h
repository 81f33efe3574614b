// Where templates come from.
#pragma once

#include "zuvotexttemplate/templateimpl.h"
#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QString>

namespace ZuvoTextTemplate
{
class Engine;

class ZUVOTEXTTEMPLATE_EXPORT AbstractTemplateLoader
{
public:
    virtual ~AbstractTemplateLoader();

    virtual bool canLoadTemplate(const QString &name) const = 0;
    // Parses through `engine` (Engine::newTemplate); a null template when the loader has none.
    virtual Template loadByName(const QString &name, const Engine *engine) const = 0;
};
}
