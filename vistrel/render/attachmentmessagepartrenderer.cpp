/*
 * Writes an attachment into the page as an icon or an inline picture: the display hint picks the
 * form, properties set on the part carry it to the template, and the template's output goes to the
 * writer's stream.
 */
#include "attachmentmessagepartrenderer.h"

#include "vistrel/render/htmlwriter.h"
#include "vistrel/render/messagepartrenderermanager.h"
#include "vistrel/render/rendercontext.h"
#include "vistrel/support/util.h"

#include "arborel/nodehelper.h"
#include "arborel/textmessagepart.h"

#include "zuvotexttemplate/outputstream.h"

#include <QUrl>

using namespace Vistrel;

AttachmentMessagePartRenderer::AttachmentMessagePartRenderer() = default;

AttachmentMessagePartRenderer::~AttachmentMessagePartRenderer() = default;

bool AttachmentMessagePartRenderer::render(const QSharedPointer<Arborel::MessagePart> &msgPart,
    HtmlWriter *htmlWriter, RenderContext *context) const
{
    // A null part fails this cast too, so it returns false like a part of another class.
    auto *textPart = qobject_cast<Arborel::TextMessagePart *>(msgPart.data());
    if (!textPart) {
        return false;
    }
    // Nothing is written, yet true reports the part as dealt with.
    if (context->isHiddenHint(msgPart)) {
        return true;
    }
    const PartIconHint hint = context->displayHint(msgPart);
    if (hint == ShowContent) {
        return context->renderWithFactory<Arborel::TextMessagePart>(msgPart, htmlWriter);
    }

    const ZuvoTextTemplate::Template t
        = MessagePartRendererManager::self()->loadByName(QStringLiteral("asiconpart.html"));
    ZuvoTextTemplate::Context c = MessagePartRendererManager::self()->createContext();
    c.insert(QStringLiteral("block"), msgPart.data());
    msgPart->setProperty("inline", hint == ShowImage);

    ZuvoMime::Content *node = msgPart->content();
    QString iconPath;
    if (hint == ShowImage) {
        iconPath = Vistrel::Util::localFileUrlForPage(textPart->temporaryFilePath());
    } else {
        iconPath = Util::iconPathForContent(node, 0);
        // For the empty-type icon the node's type is set anew and the lookup repeated, since the
        // icon depends on that type.
        if (iconPath.endsWith(QLatin1String("mime_empty.png")) && node) {
            Arborel::NodeHelper::magicSetType(node, true);
            iconPath = Util::iconPathForContent(node, 0);
        }
    }
    // Both properties must be set before render(), where the template gets the part as "block".
    msgPart->setProperty("iconPath", iconPath);
    ZuvoTextTemplate::OutputStream s(htmlWriter->stream());
    t->render(&s, &c);
    return true;
}
