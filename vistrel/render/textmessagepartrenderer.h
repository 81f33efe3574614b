// The built-in renderer for parts of class Arborel::TextMessagePart: the text form or, by the
// display hint, the attachment form.
#pragma once

#include "vistrel/render/messagepartrendererbase.h"
#include "vistrel/vistrel_export.h"

namespace Vistrel
{
class VISTREL_EXPORT TextMessagePartRenderer : public MessagePartRendererBase
{
public:
    TextMessagePartRenderer();
    ~TextMessagePartRenderer() override;
    bool render(const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *htmlWriter,
        RenderContext *context) const override;
};
}
