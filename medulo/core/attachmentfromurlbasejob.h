// A load job for one URL, with a size limit in bytes (-1: none).
#pragma once

#include "medulo/core/attachmentloadjob.h"
#include "medulo/medulo_export.h"

#include <QUrl>

#include <memory>

namespace Medulo
{
class AttachmentFromUrlBaseJobPrivate;

class MEDULO_EXPORT AttachmentFromUrlBaseJob : public AttachmentLoadJob
{
    Q_OBJECT
public:
    explicit AttachmentFromUrlBaseJob(const QUrl &url = QUrl(), QObject *parent = nullptr);
    ~AttachmentFromUrlBaseJob() override;

    qint64 maximumAllowedSize() const;
    void setMaximumAllowedSize(qint64 size);

    QUrl url() const;
    void setUrl(const QUrl &url);

private:
    std::unique_ptr<AttachmentFromUrlBaseJobPrivate> const d;
};
}
