/*
 * Copies the decoded body and the descriptive headers of a MIME node into a new attachment part,
 * stores the part and emits the result within the same call. The node is only borrowed and is read
 * when doStart() runs, so it can be replaced until then.
 */
#include "attachmentfrommimecontentjob.h"

#include "zuvomime/content.h"

namespace Medulo
{
class AttachmentFromMimeContentJobPrivate
{
public:
    const ZuvoMime::Content *content = nullptr;
};

AttachmentFromMimeContentJob::AttachmentFromMimeContentJob(
    const ZuvoMime::Content *content, QObject *parent)
    : AttachmentLoadJob(parent)
    , d(std::make_unique<AttachmentFromMimeContentJobPrivate>())
{
    d->content = content;
}

AttachmentFromMimeContentJob::~AttachmentFromMimeContentJob() = default;

const ZuvoMime::Content *AttachmentFromMimeContentJob::mimeContent() const
{
    return d->content;
}

void AttachmentFromMimeContentJob::setMimeContent(const ZuvoMime::Content *content)
{
    d->content = content;
}

void AttachmentFromMimeContentJob::doStart()
{
    AttachmentPart::Ptr part(new AttachmentPart);
    const ZuvoMime::Content *content = d->content;
    // Without a node the job still succeeds and delivers a part with nothing filled in.
    if (content) {
        part->setData(content->decodedBody());
        // Each header is optional: when the lookup gives null, the part keeps its own defaults for
        // those fields.
        if (auto *contentType = content->contentType(false)) {
            part->setMimeType(contentType->mimeType());
            part->setName(contentType->name());
        }
        if (auto *encoding = content->contentTransferEncoding(false)) {
            part->setEncoding(encoding->encoding());
        }
        if (auto *disposition = content->contentDisposition(false)) {
            part->setFileName(disposition->filename());
            // Any disposition other than inline, such as attachment, leaves the part not inline.
            part->setInline(disposition->disposition() == ZuvoMime::Headers::CDinline);
        }
        if (auto *description = content->contentDescription(false)) {
            part->setDescription(description->asUnicodeString());
        }
    }
    setAttachmentPart(part);
    emitResult();
}
}
