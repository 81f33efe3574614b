/*
 * Hands a prepared node through the job interface: setContent() parks it in heldContent, and
 * process() moves it to producedContent and ends the job.
 */
#include "transparentjob.h"

#include "contentjobbase_p.h"

using namespace Scrivel;

class Scrivel::TransparentJobPrivate : public ContentJobBasePrivate
{
public:
    explicit TransparentJobPrivate(TransparentJob *qq)
        : ContentJobBasePrivate(qq)
    { }

    std::unique_ptr<ZuvoMime::Content> heldContent;
};

TransparentJob::TransparentJob(QObject *parent)
    : ContentJobBase(*new TransparentJobPrivate(this), parent)
{ }

TransparentJob::~TransparentJob() = default;

void TransparentJob::setContent(std::unique_ptr<ZuvoMime::Content> content)
{
    Q_D(TransparentJob);
    d->heldContent = std::move(content);
}

void TransparentJob::process()
{
    Q_D(TransparentJob);
    // Moved before emitResult(), so listeners already find it; with nothing held the result is
    // null.
    d->producedContent = std::move(d->heldContent);
    emitResult();
}
