// Turns one composer attachment into one MIME part: attached messages and digests as the MIME
// entities they already are, every other attachment as a leaf built from its data and properties.
#pragma once

#include "scrivel/assembly/contentjobbase.h"
#include "scrivel/scrivel_export.h"

#include "medulo/core/attachmentpart.h"

namespace Scrivel
{
class AttachmentJobPrivate;

class SCRIVEL_EXPORT AttachmentJob : public ContentJobBase
{
    Q_OBJECT
public:
    explicit AttachmentJob(Medulo::AttachmentPart::Ptr part, QObject *parent = nullptr);
    ~AttachmentJob() override;

    // Must be set before the job starts.
    Medulo::AttachmentPart::Ptr attachmentPart() const;
    void setAttachmentPart(const Medulo::AttachmentPart::Ptr &part);

protected Q_SLOTS:
    void doStart() override;
    void process() override;

private:
    Q_DECLARE_PRIVATE(AttachmentJob)
};
}
