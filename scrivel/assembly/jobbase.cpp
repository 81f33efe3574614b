/*
 * Ties a job to its private object and lets it find the composer's global part by climbing the Qt
 * parents.
 */
#include "jobbase.h"
#include "jobbase_p.h"

#include "composerjob.h"
#include "globalpart.h"
#include "scrivel_debug.h"

using namespace Scrivel;

JobBase::JobBase(QObject *parent)
    : JobBase(*new JobBasePrivate(this), parent)
{ }

// Takes ownership of dd: d_ptr deletes it, so it must come from new.
JobBase::JobBase(JobBasePrivate &dd, QObject *parent)
    : ZuvoCompositeJob(parent)
    , d_ptr(&dd)
{ }

JobBase::~JobBase() = default;

GlobalPart *JobBase::globalPart() const
{
    // The climb starts at the job itself, so a ComposerJob answers with its own part.
    for (const QObject *object = this; object; object = object->parent()) {
        if (auto composer = qobject_cast<const ComposerJob *>(object)) {
            return composer->globalPart();
        }
    }
    qCCritical(SCRIVEL_LOG) << "Job is not part of a Composer.";
    return nullptr;
}
