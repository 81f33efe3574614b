// Zips one attachment into a new part holding a zip archive with that one file. The original
// part is never changed.
#pragma once

#include "medulo/core/attachmentpart.h"
#include "medulo/medulo_export.h"

#include "zuvocoreaddons/zuvojob.h"

#include <memory>

namespace Medulo
{
class AttachmentCompressJobPrivate;

class MEDULO_EXPORT AttachmentCompressJob : public ZuvoJob
{
    Q_OBJECT
public:
    explicit AttachmentCompressJob(const AttachmentPart::Ptr &part, QObject *parent = nullptr);
    ~AttachmentCompressJob() override;

    void start() override;

    AttachmentPart::Ptr originalPart() const;
    void setOriginalPart(const AttachmentPart::Ptr &part);
    // Null before success and after a failure.
    AttachmentPart::Ptr compressedPart() const;
    // Whether the archive came out at least as large as the data; the caller decides what to do.
    bool isCompressedPartLarger() const;

private:
    friend class AttachmentCompressJobPrivate;
    std::unique_ptr<AttachmentCompressJobPrivate> const d;
};
}
