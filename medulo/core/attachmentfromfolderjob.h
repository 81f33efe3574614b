// Packs a local folder into one zip attachment, built in memory. Only plain files and folders
// below the attached folder go in: no symbolic links, hidden or special files.
#pragma once

#include "medulo/core/attachmentfromurlbasejob.h"

#include <memory>

namespace Medulo
{
class AttachmentFromFolderJobPrivate;

class AttachmentFromFolderJob : public AttachmentFromUrlBaseJob
{
    Q_OBJECT
public:
    explicit AttachmentFromFolderJob(const QUrl &url = QUrl(), QObject *parent = nullptr);
    ~AttachmentFromFolderJob() override;

protected Q_SLOTS:
    void doStart() override;

private:
    friend class AttachmentFromFolderJobPrivate;
    std::unique_ptr<AttachmentFromFolderJobPrivate> const d;
};
}
