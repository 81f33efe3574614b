// Makes an attachment part from an existing MIME node, which must outlive the job.
#pragma once

#include "medulo/core/attachmentloadjob.h"

#include <memory>

namespace ZuvoMime
{
class Content;
}

namespace Medulo
{
class AttachmentFromMimeContentJobPrivate;

class AttachmentFromMimeContentJob : public AttachmentLoadJob
{
    Q_OBJECT
public:
    explicit AttachmentFromMimeContentJob(
        const ZuvoMime::Content *content, QObject *parent = nullptr);
    ~AttachmentFromMimeContentJob() override;

    const ZuvoMime::Content *mimeContent() const;
    void setMimeContent(const ZuvoMime::Content *content);

protected Q_SLOTS:
    void doStart() override;

private:
    std::unique_ptr<AttachmentFromMimeContentJobPrivate> const d;
};
}
