// A content job that reports a node handed to it, unchanged, so that a finished node can take a
// place in a new tree of jobs.
#pragma once

#include "scrivel/assembly/contentjobbase.h"
#include "scrivel/scrivel_export.h"

namespace Scrivel
{
class TransparentJobPrivate;

class SCRIVEL_EXPORT TransparentJob : public ContentJobBase
{
    Q_OBJECT
public:
    explicit TransparentJob(QObject *parent = nullptr);
    ~TransparentJob() override;

    // Holds the node until the job runs; a node held before is deleted.
    void setContent(std::unique_ptr<ZuvoMime::Content> content);

protected Q_SLOTS:
    void process() override;

private:
    Q_DECLARE_PRIVATE(TransparentJob)
};
}
