// Reloads an attachment from its source URL and keeps what the user set on it (names,
// description, flags, encoding, MIME type). The original part is never changed.
#pragma once

#include "medulo/core/attachmentpart.h"
#include "medulo/medulo_export.h"

#include "zuvocoreaddons/zuvojob.h"

#include <memory>

namespace Medulo
{
class AttachmentUpdateJobPrivate;

class MEDULO_EXPORT AttachmentUpdateJob : public ZuvoJob
{
    Q_OBJECT
public:
    explicit AttachmentUpdateJob(const AttachmentPart::Ptr &part, QObject *parent = nullptr);
    ~AttachmentUpdateJob() override;

    void start() override;

    AttachmentPart::Ptr originalPart() const;
    // Null until the job succeeded.
    AttachmentPart::Ptr updatedPart() const;

private:
    friend class AttachmentUpdateJobPrivate;
    std::unique_ptr<AttachmentUpdateJobPrivate> const d;
};
}
