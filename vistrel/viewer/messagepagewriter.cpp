/*
 * Writes HTML pages through the host's writer, from begin() to end(): a message, one part alone,
 * or an empty page. The message path prepares the host, writes the head and an optional error box,
 * then either renders and ends at once or leaves the body to slices that end the page later. While
 * the host parses, it calls back into writeMessageHeader(), which loads the header style with the
 * current message's state before formatting. The head settings live on between pages, so a value
 * set for one page holds until it is set again.
 */
#include "vistrel/viewer/messagepagewriter_p.h"

#include "vistrel/headers/headerstrategy.h"
#include "vistrel/headers/headerstyle.h"
#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/headers/plainheaderstyle.h"
#include "vistrel/render/csshelper.h"
#include "vistrel/render/htmlwriter.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/viewer/pageslices_p.h"

#include "arborel/nodehelper.h"
#include "olvenda/errorattribute.h"
#include "olvenda/messagestatus.h"

#include "zuvocolorscheme/zuvocolorscheme.h"
#include "zuvomime/message.h"

using namespace Vistrel;

namespace
{
// The header of the plain style with the rich strategy: what a page shows when no header-style
// plug-in is installed.
class BuiltinHeaderStylePlugin : public HeaderStylePlugin
{
public:
    HeaderStyle *headerStyle() const override { return &mStyle; }
    HeaderStrategy *headerStrategy() const override { return &mStrategy; }
    QString name() const override { return QStringLiteral("plain"); }

private:
    mutable PlainHeaderStyle mStyle;
    mutable RichHeaderStrategy mStrategy;
};
}

MessagePageWriter::MessagePageWriter(std::unique_ptr<MessagePageWriterHost> host)
    : mHost(std::move(host))
    , mBuiltinHeaderStylePlugin(std::make_unique<BuiltinHeaderStylePlugin>())
{ }

MessagePageWriter::~MessagePageWriter()
{
    // The page's files go with the viewer's node helper; the style objects are shared and must
    // not keep a pointer to it.
    if (HeaderStyle *style = mHeaderStylePlugin ? mHeaderStylePlugin->headerStyle() : nullptr) {
        style->setNodeHelper(nullptr);
        style->setSourceObject(nullptr);
    }
}

void MessagePageWriter::setHeaderStylePlugin(HeaderStylePlugin *plugin)
{
    // A plug-in lacking either half is replaced whole, so writeMessageHeader() can use style and
    // strategy without null checks of its own.
    if (!plugin || !plugin->headerStyle() || !plugin->headerStrategy()) {
        plugin = mBuiltinHeaderStylePlugin.get();
    }
    mHeaderStylePlugin = plugin;
    // A plug-in may be set before the viewer has a CSS helper; the choice is still kept in
    // mHeaderStylePlugin.
    if (CSSHelper *css = mHost->cssHelper()) {
        css->setHeaderPlugin(plugin);
    }
}

void MessagePageWriter::setFixedFont(bool fixedFont)
{
    mHeadSettings.fixedFont = fixedFont;
}

void MessagePageWriter::readErrorColors()
{
    const ZuvoColorScheme scheme(QPalette::Active, ZuvoColorScheme::View);
    mErrorForeground = scheme.foreground(ZuvoColorScheme::NegativeText).color();
    mErrorBackground = scheme.background(ZuvoColorScheme::NegativeBackground).color();
}

bool MessagePageWriter::hasErrorColors() const
{
    // A default-constructed QColor is invalid, so this stays false until readErrorColors() has
    // run.
    return mErrorForeground.isValid();
}

void MessagePageWriter::writeMessagePage()
{
    mHost->prepareMessagePage();
    ZuvoMime::Message *message = mHost->message();
    HtmlWriter *writer = mHost->htmlWriter();
    mHeadSettings.htmlFormat = mHost->htmlMail();
    // Reset before rendering, because the header block takes its attachment list from the host and
    // must not show the previous page's.
    mHost->resetAttachmentList();
    writer->begin();
    writer->write(mHost->cssHelper()->htmlHead(mHeadSettings));
    mHost->resetHtmlMode();

    const Olvenda::Item item = mHost->messageItem();
    if (const auto *error = item.attribute<Olvenda::ErrorAttribute>()) {
        if (!hasErrorColors()) {
            readErrorColors();
        }
        // All three values go in with one arg() call, so a "%1" inside the error text is left
        // alone; chained calls would replace it. Escaping keeps markup in the text from becoming
        // part of the page.
        writer->write(
            QStringLiteral("<div style=\"background:%1;color:%2;border:1px solid %2\">%3</div>")
                .arg(mErrorBackground.name(), mErrorForeground.name(),
                    error->message().toHtmlEscaped()));
        writer->write(QStringLiteral("<p></p>"));
    }

    if (PageSlices::needed(message)) {
        // The page is still open when this returns. The last slice calls finishMessagePage(), so
        // ending the page here as well would close it before its body is complete.
        mHost->writeInSlices();
        return;
    }
    mHost->parseAndRender(message);
    finishMessagePage();
}

void MessagePageWriter::finishMessagePage()
{
    mHost->messageBodyWritten();
    HtmlWriter *writer = mHost->htmlWriter();
    writer->write(mHost->cssHelper()->endBodyHtml());
    writer->end();
}

QString MessagePageWriter::writeMessageHeader(
    ZuvoMime::Message *message, ZuvoMime::Content *vCardNode, bool topLevel)
{
    if (!mHeaderStylePlugin) {
        qCCritical(VISTREL_LOG) << "trying to writeMessageHeader() without a header style set!";
        return {};
    }
    Arborel::NodeHelper *nodeHelper = mHost->nodeHelper();
    HeaderStyle *style = mHeaderStylePlugin->headerStyle();
    // The style object keeps what it is given from one header to the next, so each value is set
    // anew before format(), including an empty name when there is no vCard.
    style->setVCardName(
        vCardNode ? nodeHelper->asHREF(vCardNode, QStringLiteral("body")) : QString());
    style->setHeaderStrategy(mHeaderStylePlugin->headerStrategy());
    style->setPrinting(mHost->printing());
    style->setTopLevel(topLevel);
    style->setAllowAsync(true);
    style->setSourceObject(mHost->headerSource());
    style->setNodeHelper(nodeHelper);
    style->setAttachmentHtml(mHost->attachmentListHtml());
    const Olvenda::Item item = mHost->messageItem();
    style->setReadOnlyMessage(!item.isValid());
    if (item.isValid()) {
        Olvenda::MessageStatus status;
        status.setStatusFromFlags(item.flags());
        style->setMessageStatus(status);
    } else {
        // A message without storage item has no status; it must not show the last item's.
        style->setMessageStatus(Olvenda::MessageStatus());
    }
    return style->format(message);
}

// Unlike a message page, this one has no error box and no slices, and the host gets no
// messageBodyWritten() call.
void MessagePageWriter::writeSinglePartPage(ZuvoMime::Content *node)
{
    HtmlWriter *writer = mHost->htmlWriter();
    mHost->resetAttachmentList();
    writer->begin();
    mHeadSettings.htmlFormat = mHost->htmlMail();
    writer->write(mHost->cssHelper()->htmlHead(mHeadSettings));
    mHost->parseAndRender(node);
    writer->write(mHost->cssHelper()->endBodyHtml());
    writer->end();
}

void MessagePageWriter::writeEmptyPage()
{
    HtmlWriter *writer = mHost->htmlWriter();
    mHost->resetAttachmentList();
    writer->begin();
    const CSSHelper *css = mHost->cssHelper();
    // htmlFormat is not set here: the head uses the value left by the page before.
    writer->write(css->htmlHead(mHeadSettings) + css->endBodyHtml());
    writer->end();
}
