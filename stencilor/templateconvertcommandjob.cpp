/*
 * Holds a text and a mail message for its caller: each setter stores its argument in a member and
 * the matching getter returns it, with no signal sent and no work started.
 */
#include "templateconvertcommandjob.h"

#include "zuvomime/message.h"

using namespace Stencilor;

TemplateConvertCommandJob::TemplateConvertCommandJob(QObject *parent)
    : QObject(parent)
{ }

TemplateConvertCommandJob::~TemplateConvertCommandJob() = default;

QString TemplateConvertCommandJob::convertText() const
{
    return {};
}

QString TemplateConvertCommandJob::currentText() const
{
    return mCurrentText;
}

void TemplateConvertCommandJob::setCurrentText(const QString &currentText)
{
    mCurrentText = currentText;
}

std::shared_ptr<ZuvoMime::Message> TemplateConvertCommandJob::originalMessage() const
{
    return mOriginalMessage;
}

void TemplateConvertCommandJob::setOriginalMessage(
    const std::shared_ptr<ZuvoMime::Message> &originalMessage)
{
    // Ownership is shared: the message stays alive while this job holds it.
    mOriginalMessage = originalMessage;
}
