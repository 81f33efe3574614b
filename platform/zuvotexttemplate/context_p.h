// Private to ZuvoTextTemplate: not installed, not part of its API (tests may include it).
#pragma once

#include "zuvotexttemplate/abstractlocalizer.h"
#include "zuvotexttemplate/context.h"

#include <QList>
#include <QSharedPointer>
#include <QVariantHash>

namespace ZuvoTextTemplate
{
class ContextPrivate
{
public:
    static ContextPrivate *get(Context *context) { return context->d.get(); }

    QList<QVariantHash> scopes { QVariantHash() };
    QSharedPointer<AbstractLocalizer> localizer;
    bool autoEscape = true;
    // Guards against templates that include each other by variable name at render time.
    int includeDepth = 0;
};
}
