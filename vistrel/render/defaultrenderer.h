// Turns a parsed message-part tree into HTML in a page writer, part by part through the renderer
// registry and its own renderings of containers, HTML and crypto parts.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QSharedPointer>
#include <QString>

#include <functional>
#include <memory>

namespace Arborel
{
class MessagePart;
}

namespace ZuvoMime
{
class Message;
}

namespace Vistrel
{
class AttachmentStrategy;
class CSSHelperBase;
class DefaultRendererPrivate;
class HtmlWriter;

class VISTREL_EXPORT DefaultRenderer
{
public:
    // The CSS helper is not owned and may be null.
    explicit DefaultRenderer(CSSHelperBase *cssHelper);
    ~DefaultRenderer();

    void setShowOnlyOneMimePart(bool onlyOneMimePart);
    void setAttachmentStrategy(const AttachmentStrategy *strategy);
    void setShowEmoticons(bool showEmoticons);
    void setIsPrinting(bool isPrinting);
    void setShowExpandQuotesMark(bool showExpandQuotesMark);
    void setShowEncryptionDetails(bool showEncryptionDetails);
    void setShowSignatureDetails(bool showSignatureDetails);
    void setLevelQuote(int levelQuote);
    void setHtmlLoadExternal(bool htmlLoadExternal);
    // The header block of an encapsulated message; without one such messages get no header.
    void setCreateMessageHeader(
        const std::function<QString(ZuvoMime::Message *)> &createMessageHeader);

    // The writer must be between its begin() and end().
    void render(const QSharedPointer<Arborel::MessagePart> &msgPart, HtmlWriter *writer);

private:
    Q_DISABLE_COPY(DefaultRenderer)
    std::unique_ptr<DefaultRendererPrivate> const d;
};
}
