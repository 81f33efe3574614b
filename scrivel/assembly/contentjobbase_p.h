// Private to Scrivel: not installed, not part of its API (tests may include it).
// Not part of the API: the private side of the content jobs.
#pragma once

#include "contentjobbase.h"
#include "jobbase_p.h"

#include "zuvomime/content.h"

#include <memory>
#include <vector>

namespace Scrivel
{
class ContentJobBase;

class ContentJobBasePrivate : public JobBasePrivate
{
public:
    explicit ContentJobBasePrivate(ContentJobBase *qq);
    ~ContentJobBasePrivate() override;

    // Joins the parent's sub-jobs when the parent is a content job.
    void attachToParent(QObject *parent);
    // Starts the earliest unfinished sub-job, or calls process() when none is left.
    void runNextSubjob();

    // One entry per finished sub-job, in the order they finished; null where one produced
    // nothing. Declared before producedContent so that the produced node dies first.
    std::vector<std::unique_ptr<ZuvoMime::Content>> collectedContents;
    std::unique_ptr<ZuvoMime::Content> producedContent;

private:
    Q_DECLARE_PUBLIC(ContentJobBase)
};
}
