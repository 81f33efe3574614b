// The interface of built-in and plug-in part renderers.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QSharedPointer>

namespace Arborel
{
class MessagePart;
}

namespace Vistrel
{
class HtmlWriter;
class RenderContext;

class VISTREL_EXPORT MessagePartRendererBase
{
public:
    MessagePartRendererBase();
    virtual ~MessagePartRendererBase();
    // True when the part was handled, also when the renderer chose to write nothing; false
    // passes the part on to the next renderer.
    virtual bool render(const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *htmlWriter,
        RenderContext *context) const = 0;

private:
    Q_DISABLE_COPY(MessagePartRendererBase)
};
}
