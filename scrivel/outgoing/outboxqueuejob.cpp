/*
 * Strips a message of its private and blind-copy headers just before the base queue job runs. The
 * start hook cleans the job's own message first and only then hands over to the base class, so
 * cleaning comes before queueing.
 */
#include "outboxqueuejob_p.h"

#include "medulo/core/stringutil.h"
#include "zuvomime/message.h"

#include <QList>

using namespace Scrivel;

OutboxQueueJob::OutboxQueueJob(QObject *parent)
    : Olvenda::MessageQueueJob(parent)
{ }

OutboxQueueJob::~OutboxQueueJob() = default;

void OutboxQueueJob::removeUnsendableHeaders(const std::shared_ptr<ZuvoMime::Message> &message)
{
    if (!message) {
        return;
    }
    Medulo::StringUtil::removePrivateHeaderFields(message, true);
    QList<QByteArray> names;
    const auto headers = message->headers();
    for (const ZuvoMime::Headers::Base *header : headers) {
        const QByteArray name(header->type());
        if (name.toLower().startsWith("x-pelorin-")) {
            names << name;
        }
    }
    // Names are collected first and removed here, so no header is removed while the loop above
    // still reads the header pointers.
    for (const QByteArray &name : std::as_const(names)) {
        message->removeHeader(name.constData());
    }
    message->removeHeader("Bcc");
    message->removeHeader("Resent-Bcc");
    message->assemble();
}

void OutboxQueueJob::doStart()
{
    removeUnsendableHeaders(message());
    Olvenda::MessageQueueJob::doStart();
}
