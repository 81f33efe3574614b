/*
 * Builds one multipart node from what its sub-jobs produced. process() sets up the container,
 * moves the collected nodes into it in order, and only then settles what depends on them: the type
 * parameter of multipart/related and the transfer encoding. The subtype has to be set before that
 * point.
 */
#include "multipartjob.h"

#include "contentjobbase_p.h"
#include "scrivel_debug.h"

#include "zuvomime/util.h"

using namespace Scrivel;
using namespace ZuvoMime;

class Scrivel::MultipartJobPrivate : public ContentJobBasePrivate
{
public:
    explicit MultipartJobPrivate(MultipartJob *qq)
        : ContentJobBasePrivate(qq)
    { }

    QByteArray subtype;
};

MultipartJob::MultipartJob(QObject *parent)
    : ContentJobBase(*new MultipartJobPrivate(this), parent)
{ }

MultipartJob::~MultipartJob() = default;

QByteArray MultipartJob::multipartSubtype() const
{
    Q_D(const MultipartJob);
    return d->subtype;
}

void MultipartJob::setMultipartSubtype(const QByteArray &subtype)
{
    Q_D(MultipartJob);
    d->subtype = subtype;
}

void MultipartJob::process()
{
    Q_D(MultipartJob);
    d->producedContent = std::make_unique<Content>();
    Content *multipart = d->producedContent.get();
    multipart->contentType()->setMimeType("multipart/" + d->subtype);
    multipart->contentType()->setBoundary(multiPartBoundary());
    // 7bit is the starting claim; it is raised after the loop when a child turns out to be 8bit.
    multipart->contentTransferEncoding()->setEncoding(Headers::CE7Bit);
    multipart->setPreamble("This is a multi-part message in MIME format.\n");

    bool has8BitChild = false;
    for (std::unique_ptr<Content> &child : d->collectedContents) {
        if (!child) {
            // A sub-job that produced nothing leaves no part behind.
            continue;
        }
        // The false argument asks for the header without creating one, so a child that has none
        // stays unchanged and does not count as 8bit.
        const Headers::ContentTransferEncoding *cte = child->contentTransferEncoding(false);
        has8BitChild |= cte && cte->encoding() == Headers::CE8Bit;
        // release() hands the child over to the multipart and leaves a null entry, which the
        // clear() below drops.
        multipart->appendContent(child.release());
    }
    d->collectedContents.clear();
    // A receiver finds the root of multipart/related by the type it is told (RFC 2387); the
    // root is the first part.
    if (d->subtype == "related" && !multipart->contents().isEmpty()) {
        const Headers::ContentType *rootType
            = multipart->contents().constFirst()->contentType(false);
        if (rootType && !rootType->mimeType().isEmpty()) {
            // For a body with embedded images the first part is multipart/alternative, so the
            // container's content type gains type="multipart/alternative".
            multipart->contentType()->setParameter(
                QStringLiteral("type"), QString::fromLatin1(rootType->mimeType()));
        }
    }
    // A container may not claim less than what one of its parts carries (an attached message).
    if (has8BitChild) {
        multipart->contentTransferEncoding()->setEncoding(Headers::CE8Bit);
    }
    qCDebug(SCRIVEL_LOG) << "Created" << multipart->contentType()->mimeType() << "content with"
                         << multipart->contents().count() << "subjobContents.";
    emitResult();
}
