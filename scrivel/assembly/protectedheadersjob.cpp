/*
 * Prepares a node for signing or encryption by giving it copies of outer headers and, on request,
 * a readable subject part. doStart() adds a sub-job when the subject is to be hidden, and its
 * finished handler wraps the content in multipart/mixed. process() then writes the headers to
 * whatever node the content is by then, so they land on the wrapper when there is one. Both steps
 * read the real subject, so it is overwritten on the skeleton message only at the end.
 */
#include "protectedheadersjob.h"

#include "contentjobbase_p.h"
#include "scrivel_debug.h"
#include "singlepartjob.h"

#include "zuvomime/message.h"
#include "zuvomime/util.h"

using namespace Scrivel;
using namespace ZuvoMime;

class Scrivel::ProtectedHeadersJobPrivate : public ContentJobBasePrivate
{
public:
    explicit ProtectedHeadersJobPrivate(ProtectedHeadersJob *qq)
        : ContentJobBasePrivate(qq)
    { }

    // Owned here until process() moves it into producedContent; the wrapping replaces it with the
    // multipart that holds it.
    std::unique_ptr<Content> content;
    Message *skeletonMessage = nullptr;
    bool obvoscate = false;
};

ProtectedHeadersJob::ProtectedHeadersJob(QObject *parent)
    : ContentJobBase(*new ProtectedHeadersJobPrivate(this), parent)
{ }

ProtectedHeadersJob::~ProtectedHeadersJob() = default;

void ProtectedHeadersJob::setContent(std::unique_ptr<Content> content)
{
    Q_D(ProtectedHeadersJob);
    d->content = std::move(content);
}

void ProtectedHeadersJob::setSkeletonMessage(Message *skeletonMessage)
{
    Q_D(ProtectedHeadersJob);
    d->skeletonMessage = skeletonMessage;
}

void ProtectedHeadersJob::setObvoscate(bool obvoscate)
{
    Q_D(ProtectedHeadersJob);
    d->obvoscate = obvoscate;
}

void ProtectedHeadersJob::doStart()
{
    Q_D(ProtectedHeadersJob);
    const Headers::Subject *subject
        = d->skeletonMessage ? d->skeletonMessage->subject(false) : nullptr;
    // Without a Subject header there is nothing to hide, so no sub-job is made and the content is
    // not wrapped.
    if (d->obvoscate && subject) {
        auto *subjectJob = new SinglepartJob;
        subjectJob->contentType()->setMimeType("text/plain");
        subjectJob->contentType()->setCharset(subject->rfc2047Charset());
        subjectJob->contentType()->setParameter(
            QStringLiteral("protected-headers"), QStringLiteral("v1"));
        subjectJob->contentDisposition()->setDisposition(Headers::CDinline);
        // Repeats the header as readable text: the subject "Plan" gives the line "Subject: Plan".
        subjectJob->setData(
            QByteArray(subject->type()) + ": " + subject->asUnicodeString().toUtf8());
        // finished() comes before result(), so the wrapping is done before the base collects the
        // (then empty) entry of this job.
        connect(subjectJob, &ZuvoJob::finished, this, [this, subjectJob]() {
            Q_D(ProtectedHeadersJob);
            // After a failed sub-job the content stays as it is, unwrapped.
            if (subjectJob->error() != NoError) {
                return;
            }
            auto mixed = std::make_unique<Content>();
            mixed->contentType()->setMimeType("multipart/mixed");
            mixed->contentType()->setBoundary(multiPartBoundary());
            // The subject part is appended before the content, so it precedes the body in reading
            // order.
            mixed->appendContent(subjectJob->takeContent().release());
            if (d->content) {
                mixed->appendContent(d->content.release());
            }
            d->content = std::move(mixed);
        });
        appendSubjob(subjectJob);
    }
    ContentJobBase::doStart();
}

void ProtectedHeadersJob::process()
{
    Q_D(ProtectedHeadersJob);
    if (!d->content) {
        // The headers need a node to sit on, so an empty one stands in and the job goes on without
        // an error.
        d->content = std::make_unique<Content>();
        qCWarning(SCRIVEL_LOG) << "Protected headers job without content";
    }
    if (d->skeletonMessage) {
        Headers::Subject *subject = d->skeletonMessage->subject(false);
        const QList<Headers::Base *> headers = d->skeletonMessage->headers();
        for (const Headers::Base *header : headers) {
            const QByteArray name(header->type());
            // The private headers, the blind copies and the MIME framing of the outer message
            // have no place inside; MIME-Version belongs to the top level only.
            if (name.startsWith("X-Pelorin-") || name == "Bcc" || name.startsWith("Content-")
                || name == "MIME-Version") {
                continue;
            }
            const QByteArray value = header->as7BitString(false);
            if (value.size() > 70) {
                continue;
            }
            // A new header object is needed because the original still belongs to the skeleton
            // message.
            Headers::Base *copy = Headers::createHeader(name);
            copy->from7BitString(value);
            d->content->appendHeader(copy);
        }
        // This has to follow the loop: the copying reads the real subject from the same header
        // object, and an earlier overwrite would put "..." inside the protection too.
        if (d->obvoscate && subject) {
            subject->fromUnicodeString(QStringLiteral("..."));
        }
    }
    // Set on the outermost node, which is the multipart/mixed wrapper when the subject is hidden.
    d->content->contentType()->setParameter(
        QStringLiteral("protected-headers"), QStringLiteral("v1"));
    d->producedContent = std::move(d->content);
    emitResult();
}
