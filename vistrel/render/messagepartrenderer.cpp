/*
 * Writes a part's text with quote marking, framed if the part is an attachment. The block has no
 * writer, so its markup is written by hand, and exit() yields nothing when enter() was skipped.
 */
#include "messagepartrenderer.h"

#include "vistrel/render/htmlblock.h"
#include "vistrel/render/htmlwriter.h"
#include "vistrel/render/quotes.h"

#include "arborel/messagepart.h"

using namespace Vistrel;

MessagePartRenderer::MessagePartRenderer() = default;

MessagePartRenderer::~MessagePartRenderer() = default;

bool MessagePartRenderer::render(const QSharedPointer<Arborel::MessagePart> &msgPart,
    HtmlWriter *htmlWriter, RenderContext *context) const
{
    AttachmentMarkBlock block(nullptr, msgPart->attachmentContent());
    if (msgPart->isAttachment()) {
        htmlWriter->write(block.enter());
    }
    writeQuoteMarkedText(msgPart->text(), context, htmlWriter);
    htmlWriter->write(block.exit());
    return true;
}
