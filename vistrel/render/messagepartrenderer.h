// The built-in renderer for parts of class Arborel::MessagePart: their text through quote marking.
#pragma once

#include "vistrel/render/messagepartrendererbase.h"
#include "vistrel/vistrel_export.h"

namespace Vistrel
{
class VISTREL_EXPORT MessagePartRenderer : public MessagePartRendererBase
{
public:
    MessagePartRenderer();
    ~MessagePartRenderer() override;
    bool render(const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *htmlWriter,
        RenderContext *context) const override;
};
}
