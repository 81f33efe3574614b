// Base of every job that produces one attachment part: start() runs doStart() from the event
// loop, the job reports once, and a failed job leaves its part null.
#pragma once

#include "medulo/core/attachmentpart.h"
#include "medulo/medulo_export.h"

#include "zuvocoreaddons/zuvojob.h"

#include <memory>

namespace Medulo
{
class AttachmentLoadJobPrivate;

class MEDULO_EXPORT AttachmentLoadJob : public ZuvoJob
{
    Q_OBJECT
public:
    explicit AttachmentLoadJob(QObject *parent = nullptr);
    ~AttachmentLoadJob() override;

    void start() override;

    AttachmentPart::Ptr attachmentPart() const;

protected:
    // Subclasses call this just before they report success.
    void setAttachmentPart(const AttachmentPart::Ptr &part);

protected Q_SLOTS:
    virtual void doStart() = 0;

private:
    std::unique_ptr<AttachmentLoadJobPrivate> const d;
};
}
