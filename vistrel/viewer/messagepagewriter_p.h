// Private to Vistrel: not installed, not part of its API (tests may include it).
// The pages the viewer writes into its HTML writer: a message's page (the head, the box of a stored
// item's error, the header block by the header style, and the end once the body is written), the
// page of one part and the empty page. It keeps the header style the pages are written with, the
// settings of their head and the colours of the error box, and sees the viewer only through
// MessagePageWriterHost. Internal to the viewer.
#pragma once

#include "vistrel/render/csshelperbase.h"
#include "vistrel/vistrel_export.h"

#include "olvenda/item.h"

#include <QColor>
#include <QString>

#include <memory>

class QObject;

namespace Arborel
{
class NodeHelper;
}

namespace ZuvoMime
{
class Content;
class Message;
}

namespace Vistrel
{
class CSSHelper;
class HeaderStylePlugin;
class HtmlWriter;

// The viewer as its page writer sees it.
class MessagePageWriterHost
{
public:
    virtual ~MessagePageWriterHost() = default;

    // The message on show, null between messages, and its stored item: invalid for a message
    // shown without storage.
    [[nodiscard]] virtual ZuvoMime::Message *message() const = 0;
    [[nodiscard]] virtual Olvenda::Item messageItem() const = 0;
    [[nodiscard]] virtual Arborel::NodeHelper *nodeHelper() const = 0;
    [[nodiscard]] virtual HtmlWriter *htmlWriter() const = 0;
    // None before the viewer made its first.
    [[nodiscard]] virtual CSSHelper *cssHelper() const = 0;
    [[nodiscard]] virtual bool printing() const = 0;
    // The message is shown as HTML; asked after prepareMessagePage().
    [[nodiscard]] virtual bool htmlMail() const = 0;
    // What the header style's contact look-ups report to: its update slot and its
    // changeDisplayMail signal.
    [[nodiscard]] virtual QObject *headerSource() const = 0;
    // The header's attachment list of the page being written.
    [[nodiscard]] virtual QString attachmentListHtml() = 0;

    // Before a message page: the structure tree, the codec, and a display format stored with the
    // item, which may change what htmlMail() answers.
    virtual void prepareMessagePage() = 0;
    // A page begins; its attachment list is built afresh.
    virtual void resetAttachmentList() = 0;
    // The bar of HTML modes shows plain text until the body says otherwise.
    virtual void resetHtmlMode() = 0;
    // Parses `node` and writes its header (through writeMessageHeader()) and its body.
    virtual void parseAndRender(ZuvoMime::Content *node) = 0;
    // The same for a message of many parts over several turns of the event loop; the last turn
    // ends the page with finishMessagePage().
    virtual void writeInSlices() = 0;
    // The body of a message page is written: the tree shows the parts the parse added, the bar
    // the modes found, and the viewer follows the page from here on.
    virtual void messageBodyWritten() = 0;
};

class VISTREL_EXPORT MessagePageWriter
{
public:
    explicit MessagePageWriter(std::unique_ptr<MessagePageWriterHost> host);
    ~MessagePageWriter();

    // The page of the host's message. A message of many parts is handed to writeInSlices() once
    // its head is written; any other is finished at once.
    void writeMessagePage();
    // The end of a message page, once its body is written: the page goes to the view.
    void finishMessagePage();
    // The header block; empty without a header style.
    [[nodiscard]] QString writeMessageHeader(
        ZuvoMime::Message *message, ZuvoMime::Content *vCardNode, bool topLevel);
    // One part on a page of its own.
    void writeSinglePartPage(ZuvoMime::Content *node);
    // The page between messages: head and end, nothing else.
    void writeEmptyPage();

    // A plug-in without style or strategy, or none, gives the built-in plain style, so that a
    // message never loses its sender and subject. The CSS helper takes the plug-in's CSS.
    void setHeaderStylePlugin(HeaderStylePlugin *plugin);
    // None until the first setHeaderStylePlugin().
    [[nodiscard]] HeaderStylePlugin *headerStylePlugin() const { return mHeaderStylePlugin; }

    [[nodiscard]] const HtmlHeadSettings &headSettings() const { return mHeadSettings; }
    void setFixedFont(bool fixedFont);

    // The error box's colours, from the colour scheme; read again when the palette changes.
    void readErrorColors();
    [[nodiscard]] bool hasErrorColors() const;

private:
    Q_DISABLE_COPY(MessagePageWriter)
    const std::unique_ptr<MessagePageWriterHost> mHost;
    const std::unique_ptr<HeaderStylePlugin> mBuiltinHeaderStylePlugin;
    HeaderStylePlugin *mHeaderStylePlugin = nullptr;
    HtmlHeadSettings mHeadSettings;
    QColor mErrorForeground;
    QColor mErrorBackground;
};
}
