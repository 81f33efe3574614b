// The built-in renderer for parts of class Arborel::AttachmentMessagePart: an icon or an inline
// image with its link.
#pragma once

#include "vistrel/render/messagepartrendererbase.h"
#include "vistrel/vistrel_export.h"

namespace Vistrel
{
class VISTREL_EXPORT AttachmentMessagePartRenderer : public MessagePartRendererBase
{
public:
    AttachmentMessagePartRenderer();
    ~AttachmentMessagePartRenderer() override;
    bool render(const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *htmlWriter,
        RenderContext *context) const override;
};
}
