/*
 * Builds the nested HTML list of a message's attachments. entries() walks the part tree depth
 * first: a leaf becomes a link with icon and name, a node with children passes on their output,
 * usually inside a coloured box, and the node helper's extra parts follow. pageList() starts that
 * walk at the message, puts the style's heading in front and keeps the result, so reset() must
 * come before the list of another message is asked for.
 */
#include "vistrel/viewer/attachmentquicklist_p.h"

#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/support/util.h"
#include "vistrel/viewer/attachmentnodes_p.h"

#include "arborel/nodehelper.h"
#include "arborel/util.h"

#include "zuvocolorscheme/zuvocolorscheme.h"
#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <QFontMetrics>

using namespace Vistrel;
using namespace Vistrel::AttachmentNodes;

AttachmentQuickList::AttachmentQuickList(Arborel::NodeHelper *nodeHelper)
    : mNodeHelper(nodeHelper)
{ }

QString AttachmentQuickList::pageList(
    ZuvoMime::Message *message, const HeaderStylePlugin *style, const QFont &font)
{
    // Nothing is kept here, so a later call with both pointers set still builds the list.
    if (!message || !style) {
        return {};
    }
    // Once a list is kept, the message, style and font passed in are ignored.
    if (mPageList) {
        return *mPageList;
    }
    if (!mBackground.isValid()) {
        readColors();
    }
    const QString list = entries(message, mBackground, QFontMetrics(font), message, style);
    // An empty result is kept as well: the optional then holds an empty string, which spares a
    // second walk and keeps the heading from standing alone.
    mPageList = list.isEmpty() ? QString() : style->attachmentHtml() + list;
    return *mPageList;
}

bool AttachmentQuickList::hasPageList() const
{
    return mPageList.has_value();
}

void AttachmentQuickList::reset()
{
    // The background colour stays, as it depends on the palette and not on the page.
    mPageList.reset();
}

QColor AttachmentQuickList::background() const
{
    return mBackground;
}

void AttachmentQuickList::readColors()
{
    // A list already kept has the old colours in its HTML until reset() is called.
    const ZuvoColorScheme scheme(QPalette::Active, ZuvoColorScheme::View);
    mBackground = scheme.background(ZuvoColorScheme::NormalBackground).color();
}

QString AttachmentQuickList::entries(ZuvoMime::Content *node, const QColor &color,
    const QFontMetrics &metrics, const ZuvoMime::Message *message,
    const HeaderStylePlugin *style) const
{
    if (!node) {
        return {};
    }
    // Turns the hue by 50 degrees and wraps at 360, so 330 becomes 20. Greys have hue -1 in Qt and
    // start at 49; the minimum saturation of 64 makes the hue visible on them. White (-1, 0, 255)
    // gives (49, 64, 255), and the next child gets (99, 64, 255).
    const auto shifted = [](const QColor &c) {
        int h = 0;
        int s = 0;
        int v = 0;
        c.getHsv(&h, &s, &v);
        h = h < 0 ? 49 : (h + 50) % 360;
        if (s < 65) {
            s = 64;
        }
        return QColor::fromHsv(h, s, v, 255);
    };
    QString html;
    const auto children = node->contents();
    if (!children.isEmpty()) {
        // Each child a shade on from the one before it.
        QString inner;
        QColor childColor = color;
        for (ZuvoMime::Content *child : children) {
            childColor = shifted(childColor);
            inner += entries(child, childColor, metrics, message, style);
        }
        // A container with no listed parts leaves no empty box behind.
        if (!inner.isEmpty()) {
            const bool topLevel = node == message;
            QString margin = QStringLiteral("padding:2px; margin:2px; ");
            // Only the outermost box can lose its padding and margin; nested boxes keep theirs
            // whatever the style says.
            if (topLevel && !style->hasMargin()) {
                margin.clear();
            }
            const QByteArray type = mimeTypeOf(node);
            // The part before the slash: "message/rfc822" gives "message".
            const QByteArray media = type.left(type.indexOf('/'));
            if (media == "multipart" || media == "message" || topLevel) {
                html += QStringLiteral(
                    "<div style=\"background:%1; %2vertical-align:middle; float:%3;\">")
                            .arg(color.name(), margin, style->alignment());
                html += inner;
                html += QLatin1String("</div>");
            } else {
                html += inner;
            }
        }
    } else {
        const QString label = Arborel::Util::labelForContent(node);
        const QString icon = Util::iconPathForContent(node, 16);
        if (!label.isEmpty() && !icon.isEmpty() && !Arborel::Util::isTypeBlacklisted(node)) {
            // Its link opens the part's file, written when it is first asked for.
            mNodeHelper->promiseTempFile(node);
            const int elide = style->elidedTextSize();
            // -1 means no limit; other values are a width in pixels. The text is shortened before
            // it is escaped, since a cut through an escape sequence would break the markup.
            const QString shown
                = elide == -1 ? label : metrics.elidedText(label, Qt::ElideRight, elide);
            html += QStringLiteral("<div style=\"float:left;\">");
            html += QStringLiteral(
                "<span style=\"white-space:nowrap; border-width: 0px; border-left-width: 5px; "
                "border-color: %1; 2px; border-left-style: solid;\">")
                        .arg(color.name());
            html += QStringLiteral("<a href=\"");
            html += mNodeHelper->asHREF(node, QStringLiteral("header"));
            html += QStringLiteral("\">");
            html += QStringLiteral("<img %1 style=\"vertical-align:middle;\" src=\"")
                        .arg(QStringLiteral("width=\"16\" height=\"16\""));
            html += icon;
            html += QStringLiteral("\"/>&nbsp;");
            // The label is the sender's text.
            html += shown.toHtmlEscaped();
            html += QStringLiteral("</a></span></div> ");
        }
    }
    // Reached by leaves and containers alike. The extra parts take the node's own colour, not a
    // shifted one, and come after its box.
    const auto extras = mNodeHelper->extraContents(node);
    for (ZuvoMime::Content *extra : extras) {
        html += entries(extra, color, metrics, message, style);
    }
    return html;
}
