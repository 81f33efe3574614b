// Private to Vistrel: not installed, not part of its API (tests may include it).
// The attachment list of a message header: a link with icon and name for every attachment, the
// parts of a multipart or an encapsulated message in a box a shade of colour on from the box
// around it. Internal to the viewer.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QColor>
#include <QString>

#include <optional>

class QFont;
class QFontMetrics;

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
class HeaderStylePlugin;

class VISTREL_EXPORT AttachmentQuickList
{
public:
    // The helper names the parts in the links and writes the temporary files they open.
    explicit AttachmentQuickList(Arborel::NodeHelper *nodeHelper);

    // Every message header on a page shows the same list, and a digest of thousands of messages
    // must not build it from the whole message for each: it is built on the first call of a page
    // and kept until reset(). The style's heading comes first; empty when nothing is listed.
    QString pageList(ZuvoMime::Message *message, const HeaderStylePlugin *style, const QFont &font);
    [[nodiscard]] bool hasPageList() const;
    // A new page is begun.
    void reset();

    // The entries of `node` and its parts, `node`'s box in `color`; `message` is the top of the
    // page, whose box follows the style's margin rule. Listed parts get their temporary file.
    QString entries(ZuvoMime::Content *node, const QColor &color, const QFontMetrics &metrics,
        const ZuvoMime::Message *message, const HeaderStylePlugin *style) const;

    // The colour of the outermost box, from the colour scheme; read again when the palette changes.
    [[nodiscard]] QColor background() const;
    void readColors();

private:
    Arborel::NodeHelper *const mNodeHelper;
    QColor mBackground;
    std::optional<QString> mPageList;
};
}
