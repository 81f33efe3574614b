/*
 * Builds the MIME node of one attachment along two paths. For an attached message or digest,
 * doStart() parses the data into a node, puts it in collectedContents and calls process() itself.
 * For other types it sets up a SinglepartJob from the part's properties and hands over to
 * ContentJobBase::doStart(). process() then moves the first collected node into producedContent
 * and ends the job.
 */
#include "attachmentjob.h"

#include "contentjobbase_p.h"
#include "scrivel_debug.h"
#include "singlepartjob.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"

using namespace Scrivel;
using namespace ZuvoMime;

class Scrivel::AttachmentJobPrivate : public ContentJobBasePrivate
{
public:
    AttachmentJobPrivate(AttachmentJob *qq, Medulo::AttachmentPart::Ptr part)
        : ContentJobBasePrivate(qq)
        , part(std::move(part))
    { }

    Medulo::AttachmentPart::Ptr part;
};

AttachmentJob::AttachmentJob(Medulo::AttachmentPart::Ptr part, QObject *parent)
    : ContentJobBase(*new AttachmentJobPrivate(this, std::move(part)), parent)
{ }

AttachmentJob::~AttachmentJob() = default;

Medulo::AttachmentPart::Ptr AttachmentJob::attachmentPart() const
{
    Q_D(const AttachmentJob);
    return d->part;
}

void AttachmentJob::setAttachmentPart(const Medulo::AttachmentPart::Ptr &part)
{
    Q_D(AttachmentJob);
    d->part = part;
}

void AttachmentJob::doStart()
{
    Q_D(AttachmentJob);
    Q_ASSERT(d->part);
    const Medulo::AttachmentPart::Ptr part = d->part;

    if (part->mimeType() == "multipart/digest" || part->mimeType() == "message/rfc822") {
        // The data is the whole entity, headers included; it goes in as it is.
        auto content = std::make_unique<Content>();
        content->setContent(part->data());
        // Splits the bytes set above into headers and body, so the attached entity's own headers
        // become the node's.
        content->parse();
        d->collectedContents.push_back(std::move(content));
        process();
        return;
    }

    auto *job = new SinglepartJob(this);
    job->setData(part->data());
    job->contentTransferEncoding()->setEncoding(part->encoding());

    Headers::ContentType *contentType = job->contentType();
    contentType->setMimeType(part->mimeType());
    contentType->setName(part->name());
    // Only text types carry a charset; a part that names none is labelled UTF-8, with a warning.
    if (contentType->isText()) {
        if (part->charset().isEmpty()) {
            qCWarning(SCRIVEL_LOG) << "No charset specified. Using UTF-8.";
            contentType->setCharset("utf-8");
        } else {
            contentType->setCharset(part->charset());
        }
    }

    job->contentDescription()->fromUnicodeString(part->description());

    Headers::ContentDisposition *disposition = job->contentDisposition();
    disposition->setRFC2047Charset("utf-8");
    // The file name goes here and the part's name into Content-Type above: they are separate
    // properties and may differ.
    disposition->setFilename(part->fileName());
    disposition->setDisposition(part->isInline() ? Headers::CDinline : Headers::CDattachment);

    ContentJobBase::doStart();
}

void AttachmentJob::process()
{
    Q_D(AttachmentJob);
    // With nothing collected, producedContent stays empty and the job still ends.
    if (!d->collectedContents.empty()) {
        d->producedContent = std::move(d->collectedContents.front());
        d->collectedContents.erase(d->collectedContents.begin());
    }
    emitResult();
}
