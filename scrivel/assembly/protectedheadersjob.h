// Copies the headers of the message being composed into the node that is about to be signed or
// encrypted, so they travel inside the protection, and marks that node protected-headers="v1".
// On request it hides the subject: a small text part inside repeats it, the outer one reads "...".
#pragma once

#include "scrivel/assembly/contentjobbase.h"
#include "scrivel/scrivel_export.h"

#include <memory>

namespace ZuvoMime
{
class Message;
}

namespace Scrivel
{
class ProtectedHeadersJobPrivate;

class SCRIVEL_EXPORT ProtectedHeadersJob : public ContentJobBase
{
    Q_OBJECT
public:
    explicit ProtectedHeadersJob(QObject *parent = nullptr);
    ~ProtectedHeadersJob() override;

    // The node to protect; one held before is deleted.
    void setContent(std::unique_ptr<ZuvoMime::Content> content);
    // The header-only message of the composition; it must outlive the job. Its Subject becomes
    // "..." when the subject is obscured.
    void setSkeletonMessage(ZuvoMime::Message *skeletonMessage);
    void setObvoscate(bool obvoscate);

protected Q_SLOTS:
    void doStart() override;
    void process() override;

private:
    Q_DECLARE_PRIVATE(ProtectedHeadersJob)
};
}
