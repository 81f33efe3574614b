// Makes a plain-text attachment of the clipboard's text, under a name the user gives.
#pragma once

#include "scrivel/scrivel_export.h"

#include "medulo/core/attachmentloadjob.h"

namespace Scrivel
{
class SCRIVEL_EXPORT AttachmentClipBoardJob : public Medulo::AttachmentLoadJob
{
    Q_OBJECT
public:
    explicit AttachmentClipBoardJob(QObject *parent = nullptr);
    ~AttachmentClipBoardJob() override;

protected Q_SLOTS:
    void doStart() override;
};
}
