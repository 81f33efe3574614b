// Display modes, attachment tests, labels and icon names shared by the parser and the viewer.
#pragma once

#include "arborel/arborel_export.h"

#include <QMimeType>
#include <QString>

namespace ZuvoMime
{
class Content;
}

namespace Arborel
{
namespace Util
{
// The display mode of a message.
enum HtmlMode
{
    Normal = 0, // plain-text message, not multipart
    Html = 1, // HTML message, not multipart
    MultipartPlain = 2, // multipart/alternative showing its plain-text child
    MultipartHtml = 3, // multipart/alternative showing its HTML child
    MultipartIcal = 4, // multipart/alternative showing its calendar child
};

// An untranslated description; a null string for a value outside the enum.
ARBOREL_EXPORT QString htmlModeToString(HtmlMode mode);

// Nodes that are never listed as attachments: multiparts, crypto parts, the message itself and the
// text body of an attached message.
ARBOREL_EXPORT bool isTypeBlacklisted(const ZuvoMime::Content *node);

// Content-Type name, else file name, else Content-Description; empty when none. Creates no header.
// Shown as nameForDisplay gives it.
ARBOREL_EXPORT QString labelForContent(const ZuvoMime::Content *node);
// The characters that set or override the direction of text (embeddings, overrides, isolates,
// marks): in a name they can make "invoice\u202Efdp.sh" read "invoicehs.pdf".
ARBOREL_EXPORT bool isBidiControl(QChar c);
// A name from a message as it is shown: each direction control made visible as "[U+202E]",
// so that the extension a user reads is the one the file has.
ARBOREL_EXPORT QString nameForDisplay(const QString &name);

// The type Qt's MIME database gives a local file: by its name first, by its content otherwise.
// Only for files of the user; a name taken from a message must not be passed here.
ARBOREL_EXPORT QMimeType mimetype(const QString &fileName);

// Icon name for a MIME type; the fallback file names are only matched by name, never opened.
ARBOREL_EXPORT QString iconNameForMimetype(const QString &mimeType,
    const QString &fallbackFileName1 = QString(), const QString &fallbackFileName2 = QString());

ARBOREL_EXPORT QString iconNameForContent(const ZuvoMime::Content *node);
}
}
