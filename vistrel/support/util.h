// Small helpers of the viewer: cutting an HTML mail into what the viewer page embeds, spotting
// external references, icon paths of parts, help texts of actions and opening URLs.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QString>

class QAction;
class QDebug;
class QUrl;

namespace ZuvoMime
{
class Content;
}

namespace Vistrel
{
namespace Util
{
struct VISTREL_EXPORT HtmlMessageInfo
{
    // The body to embed, without DOCTYPE, html, head and body tags.
    QString htmlSource;
    // The inner text of the document's head; empty when it carried body markup.
    QString extraHead;
    // The complete opening body tag, empty when the document has none.
    QString bodyStyle;
};

struct VISTREL_EXPORT AttachmentHeaderInfo
{
    QString label;
    QString iconPath;
    bool shownInHeader = false;
};

[[nodiscard]] VISTREL_EXPORT bool containsExternalReferences(
    const QString &str, const QString &extraHead);
[[nodiscard]] VISTREL_EXPORT HtmlMessageInfo processHtml(const QString &htmlSource);
[[nodiscard]] VISTREL_EXPORT bool excludeExtraHeader(const QString &head);
// Attribute text (" style=\"…;\"") for the viewer page's body, without white-space and
// text-align declarations; empty when nothing is left.
[[nodiscard]] VISTREL_EXPORT QString parseBodyStyle(const QString &bodyTag);
// What the page head may take from a message's own head: style sheets only. Anything that could
// change the viewer page itself (a base URL, http-equiv refreshes or policies, scripts, links that
// load) stays out.
[[nodiscard]] VISTREL_EXPORT QString sanitizeExtraHead(const QString &head);
// A message's HTML without the tags that act on the whole viewer page wherever they stand: <base>
// (the page's base URL) and <meta http-equiv> (refreshes, policies).
[[nodiscard]] VISTREL_EXPORT QString removePageChangingTags(const QString &html);

[[nodiscard]] VISTREL_EXPORT QString iconPathForMimetype(const QString &mimeType, int iconSize,
    const QString &fallbackFileName1 = QString(), const QString &fallbackFileName2 = QString());
[[nodiscard]] VISTREL_EXPORT QString iconPathForContent(
    const ZuvoMime::Content *node, int iconSize);
[[nodiscard]] VISTREL_EXPORT AttachmentHeaderInfo attachmentHeaderInfo(ZuvoMime::Content *node);

VISTREL_EXPORT void addHelpTextAction(QAction *action, const QString &text);
// The URL of a temporary file of the parser for the message page. The page's gates let it load
// local files only from registered directories, so the file's own directory, private to one part,
// is registered; nothing else on the disk becomes readable to the message.
[[nodiscard]] VISTREL_EXPORT QString localFileUrlForPage(const QString &path);
// Sizes the avatar cache from the avatar settings, and empties it when avatars are off.
VISTREL_EXPORT void readAvatarCacheConfig();
// Hands the URL to the desktop; false when no handler could open it.
VISTREL_EXPORT bool openUrlWithDesktopServices(const QUrl &url);
}
}

VISTREL_EXPORT QDebug operator<<(QDebug d, const Vistrel::Util::HtmlMessageInfo &info);
