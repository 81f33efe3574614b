/*
 * Builds the MIME content of a calendar invitation from an ItipPart. On start, the part's Outlook
 * flag selects one of two layouts, which is appended as the single direct sub-job before the base
 * class starts. The content collected from it then becomes this job's own result in process().
 */
#include "itipjob.h"

#include "contentjobbase_p.h"
#include "itippart.h"
#include "multipartjob.h"
#include "singlepartjob.h"

#include "zuvomime/headers.h"
#include "zuvomime/util.h"

using namespace Scrivel;
using namespace ZuvoMime;

class Scrivel::ItipJobPrivate : public ContentJobBasePrivate
{
public:
    ItipJobPrivate(ItipJob *qq, ItipPart *part)
        : ContentJobBasePrivate(qq)
        , itipPart(part)
    { }

    ContentJobBase *createStandardLayout();
    ContentJobBase *createOutlookLayout();

    // Not deleted here. It is read when the layout is built, so it must live until then, and
    // replacing it after the start has no effect on the message.
    ItipPart *itipPart;
};

namespace
{
// UTF-8 matches the charset both kinds of part declare, and line ends are reduced to LF before the
// text goes to a sub-job.
QByteArray toData(const QString &text)
{
    return CRLFtoLF(text.toUtf8());
}

// Sets only the content type; data, disposition and transfer encoding are left to the layouts,
// which differ in the disposition.
SinglepartJob *createCalendarJob(const QString &method)
{
    auto *job = new SinglepartJob;
    job->contentType()->setMimeType("text/calendar");
    job->contentType()->setName(QStringLiteral("cal.ics"));
    job->contentType()->setParameter(QStringLiteral("method"), method);
    job->contentType()->setCharset("utf-8");
    return job;
}
}

ContentJobBase *ItipJobPrivate::createStandardLayout()
{
    auto *bodyJob = new SinglepartJob;
    bodyJob->contentType()->setMimeType("text/plain");
    bodyJob->contentType()->setCharset("utf-8");
    bodyJob->contentType()->setParameter(QStringLiteral("method"), itipPart->method());
    bodyJob->contentTransferEncoding()->setEncoding(Headers::CEquPr);
    bodyJob->contentDisposition()->setDisposition(Headers::CDinline);
    bodyJob->setData(toData(itipPart->invitationBody()));

    // With no calendar data the text part is the whole message, with no multipart around it.
    if (itipPart->invitation().isEmpty()) {
        return bodyJob;
    }

    auto *mixedJob = new MultipartJob;
    mixedJob->setMultipartSubtype("mixed");
    // The readable text goes in before the calendar, which follows as an attachment named cal.ics.
    mixedJob->appendSubjob(bodyJob);
    SinglepartJob *calendarJob = createCalendarJob(itipPart->method());
    calendarJob->contentDisposition()->setDisposition(Headers::CDattachment);
    calendarJob->contentTransferEncoding()->setEncoding(Headers::CEquPr);
    calendarJob->setData(toData(itipPart->invitation()));
    mixedJob->appendSubjob(calendarJob);
    return mixedJob;
}

ContentJobBase *ItipJobPrivate::createOutlookLayout()
{
    // The method travels as the record says (RFC 6047): a cancellation labelled a request would
    // be read as a new invitation.
    SinglepartJob *calendarJob = createCalendarJob(itipPart->method());
    // Here the calendar is the only part and is shown inline; the invitation body text is not used
    // in this layout.
    if (!itipPart->invitation().isEmpty()) {
        calendarJob->contentDisposition()->setDisposition(Headers::CDinline);
        calendarJob->contentTransferEncoding()->setEncoding(Headers::CEquPr);
        calendarJob->setData(toData(itipPart->invitation()));
    }
    return calendarJob;
}

ItipJob::ItipJob(ItipPart *itipPart, QObject *parent)
    : ContentJobBase(*new ItipJobPrivate(this, itipPart), parent)
{ }

ItipJob::~ItipJob() = default;

ItipPart *ItipJob::itipPart() const
{
    Q_D(const ItipJob);
    return d->itipPart;
}

void ItipJob::setItipPart(ItipPart *part)
{
    Q_D(ItipJob);
    d->itipPart = part;
}

void ItipJob::doStart()
{
    Q_D(ItipJob);
    // A part must be set before the start; the assertion checks this in debug builds only.
    Q_ASSERT(d->itipPart);
    appendSubjob(d->itipPart->outlookConformInvitation() ? d->createOutlookLayout()
                                                         : d->createStandardLayout());
    ContentJobBase::doStart();
}

void ItipJob::process()
{
    Q_D(ItipJob);
    // If the sub-job delivered nothing, no content is set, but the result is still emitted so that
    // the job ends.
    if (!d->collectedContents.empty()) {
        d->producedContent = std::move(d->collectedContents.front());
        // The entry has been moved from, so it is removed rather than left behind as an empty one.
        d->collectedContents.erase(d->collectedContents.begin());
    }
    emitResult();
}
