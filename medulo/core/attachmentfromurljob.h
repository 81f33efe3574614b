// Loads an attachment from the file at a URL, local or remote, within the size limit.
#pragma once

#include "medulo/core/attachmentfromurlbasejob.h"

#include <memory>

namespace Medulo
{
class AttachmentFromUrlJobPrivate;

class AttachmentFromUrlJob : public AttachmentFromUrlBaseJob
{
    Q_OBJECT
public:
    explicit AttachmentFromUrlJob(const QUrl &url = QUrl(), QObject *parent = nullptr);
    ~AttachmentFromUrlJob() override;

protected Q_SLOTS:
    void doStart() override;

private:
    friend class AttachmentFromUrlJobPrivate;
    std::unique_ptr<AttachmentFromUrlJobPrivate> const d;
};
}
