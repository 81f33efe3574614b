// Small helpers of the viewer: cutting an HTML mail into what the viewer page embeds, spotting
// external references, icon paths of parts, help texts of actions and opening URLs.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QList>
#include <QString>

class QAction;
class QObject;
class QDebug;
class QUrl;
class QWidget;

namespace Olvenda
{
class Item;
class ItemModifyJob;
}

namespace ZuvoMime
{
class Content;
class Message;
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
// Escaped text for the page (character references, and tags whose attribute values are escaped)
// with a break opportunity ("<wbr>") in every run of more than 64 characters without a blank or
// a tag: the engine lays out one unbroken line in a time that grows faster than its length.
// Past 256 of them the text goes on in boxes a full line wide (spans, never inside an element of
// the text), for a paragraph of that many opportunities is slow in the same way. Nothing of the
// text changes.
[[nodiscard]] VISTREL_EXPORT QString withBreakOpportunities(const QString &escaped);
// Sizes the avatar cache from the avatar settings, and empties it when avatars are off.
VISTREL_EXPORT void readAvatarCacheConfig();
// Hands the URL to the desktop; false when no handler could open it.
VISTREL_EXPORT bool openUrlWithDesktopServices(const QUrl &url);

// Saving parts of the shown message. Everything is modal and done when the function returns.
// File names come from the sender and are cleaned so that a part is never written outside the
// folder the user chose.
//
// Asks for a file (one part) or a folder (several) and writes the parts there, resolving clashes
// of names inside the call with "_2", "_3", … and clashes with existing files through the rename
// dialog. True when every part that was attempted was written; false when the user cancelled.
VISTREL_EXPORT bool saveContentsToDisk(
    QWidget *parent, const QList<ZuvoMime::Content *> &contents, QList<QUrl> &savedUrls);
// As saveContentsToDisk, with a notice when there is nothing to save.
VISTREL_EXPORT bool saveAttachments(
    const QList<ZuvoMime::Content *> &contents, QWidget *parent, QList<QUrl> &savedUrls);
// Writes one part to a local or remote URL; an existing remote file is replaced only with
// `overwrite`. Errors are shown to the user.
VISTREL_EXPORT bool saveContent(
    QWidget *parent, ZuvoMime::Content *content, const QUrl &url, bool overwrite = false);
// False only when the file exists and the user does not want it overwritten.
VISTREL_EXPORT bool checkOverwrite(const QUrl &url, QWidget *parent);

// "<cleaned subject><extension>", or "message<extension>" for an item without message.
[[nodiscard]] VISTREL_EXPORT QString generateFileNameForExtension(
    const Olvenda::Item &item, const QString &extension);
[[nodiscard]] VISTREL_EXPORT QString generateMboxFileName(const Olvenda::Item &item);
// Asks for an mbox file and writes the items' messages into it (added to its end with
// `appendMessages`, else replacing it once the new file is complete). `url` is the file written.
VISTREL_EXPORT bool saveMessageInMboxAndGetUrl(
    QUrl &url, const QList<Olvenda::Item> &items, QWidget *parent, bool appendMessages = false);
VISTREL_EXPORT bool saveMessageInMbox(
    const QList<Olvenda::Item> &items, QWidget *parent, bool appendMessages = false);

// Replaces the part by a small "text/x-moz-deleted" part that records its headers, at the end
// of its parent. False for the message itself and for a part already deleted. The caller stores
// the changed message (see storeMessageAfterDeletion).
VISTREL_EXPORT bool deleteAttachment(ZuvoMime::Content *node);
// The number of parts replaced.
VISTREL_EXPORT int deleteAttachments(const QList<ZuvoMime::Content *> &nodes);
// Writes `message` (changed by deleteAttachment) as the new payload of `item`, the copy it was
// shown from, in `session`. The write keeps the revision check: when the stored message changed
// since, nothing is overwritten and the job fails with RevisionConflict. The caller shows the
// stored message again on failure instead of the placeholder. The job starts by itself.
VISTREL_EXPORT Olvenda::ItemModifyJob *storeMessageAfterDeletion(
    const Olvenda::Item &item, const ZuvoMime::Message &message, QObject *session);
}
}

VISTREL_EXPORT QDebug operator<<(QDebug d, const Vistrel::Util::HtmlMessageInfo &info);
