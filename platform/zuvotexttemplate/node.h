// One element of a parsed template.
#pragma once

#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QVariant>

namespace ZuvoTextTemplate
{
class Context;
class OutputStream;

// Nodes are built once by the parser and rendered many times, with many contexts, so render()
// must not change the node.
class ZUVOTEXTTEMPLATE_EXPORT Node
{
public:
    Node();
    virtual ~Node();

    virtual void render(OutputStream *stream, Context *context) const = 0;

    // Prints `value` the way `{{ value }}` does: escaped while auto-escaping is on, unless it is
    // a safe string.
    static void streamValueInContext(OutputStream *stream, const QVariant &value, Context *context);

private:
    Q_DISABLE_COPY(Node)
};
}
