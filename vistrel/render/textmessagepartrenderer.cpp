/*
 * Tries the cases in turn: a part of another class is refused with false, a hidden one is accepted
 * without output, one not to be shown as content goes to the attachment renderer, and the rest
 * fill the "textmessagepart.html" template. The template's output and the sub-parts go through the
 * same HtmlWriter.
 */
#include "textmessagepartrenderer.h"

#include "vistrel/render/htmlwriter.h"
#include "vistrel/render/messagepartrenderermanager.h"
#include "vistrel/render/rendercontext.h"
#include "vistrel/render/zuvotexttemplatecallback.h"

#include "arborel/attachmentmessagepart.h"
#include "arborel/textmessagepart.h"

#include "zuvotexttemplate/outputstream.h"

using namespace Vistrel;

TextMessagePartRenderer::TextMessagePartRenderer() = default;

TextMessagePartRenderer::~TextMessagePartRenderer() = default;

bool TextMessagePartRenderer::render(const QSharedPointer<Arborel::MessagePart> &msgPart,
    HtmlWriter *htmlWriter, RenderContext *context) const
{
    if (!qobject_cast<Arborel::TextMessagePart *>(msgPart.data())) {
        return false;
    }
    // Returns true although nothing is written: the part counts as handled, whereas false means
    // that it is not a text part.
    if (context->isHiddenHint(msgPart)) {
        return true;
    }
    if (context->displayHint(msgPart) != ShowContent) {
        return context->renderWithFactory<Arborel::AttachmentMessagePart>(msgPart, htmlWriter);
    }

    ZuvoTextTemplate::Context c = MessagePartRendererManager::self()->createContext();
    c.insert(QStringLiteral("block"), msgPart.data());
    c.insert(QStringLiteral("showOnlyOneMimePart"), context->showOnlyOneMimePart());
    // Sub-parts are rendered only when the template asks for "content", and appear at that place.
    // The captured raw pointers stay valid because the template is rendered before this method
    // returns.
    c.insert(QStringLiteral("content"),
        QVariant::fromValue<ZuvoTextTemplateCallback>(
            [msgPart, htmlWriter, context](ZuvoTextTemplate::OutputStream *) {
                context->renderSubParts(msgPart, htmlWriter);
            }));
    const ZuvoTextTemplate::Template t
        = MessagePartRendererManager::self()->loadByName(QStringLiteral("textmessagepart.html"));
    ZuvoTextTemplate::OutputStream s(htmlWriter->stream());
    t->render(&s, &c);
    return true;
}
