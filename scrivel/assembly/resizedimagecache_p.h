// Private to Scrivel: not installed, not part of its API (tests may include it).
// Private to the library: the resized copies of image attachments. Resizing works on a copy, so
// the part the attachment list shows keeps its original data for later sends; the copy is made
// once per part, data and settings, so a retried send or a second crypto format reuses it
// instead of renaming and re-encoding lossy data again.
#pragma once

#include "scrivel/scrivel_export.h"

#include "medulo/core/attachmentpart.h"

namespace Scrivel::ResizedImageCache
{
// The part to put into the message: a resized copy, or `part` itself when the policy or the
// resizer leaves it as it is. Never changes `part`.
SCRIVEL_EXPORT Medulo::AttachmentPart::Ptr partForMessage(const Medulo::AttachmentPart::Ptr &part);
// The copy partForMessage() made for `part`, null when there is none.
SCRIVEL_EXPORT Medulo::AttachmentPart::Ptr cachedCopy(const Medulo::AttachmentPart::Ptr &part);
SCRIVEL_EXPORT void clear();
}
