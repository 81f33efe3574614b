#include "jobbase.h"
#include "jobbase_p.h"

#include "globalpart.h"
#include "scrivel_debug.h"

#include <QMetaObject>

using namespace Scrivel;

JobBase::JobBase(QObject *parent)
    : JobBase(*new JobBasePrivate(this), parent)
{ }

JobBase::JobBase(JobBasePrivate &dd, QObject *parent)
    : ZuvoCompositeJob(parent)
    , d_ptr(&dd)
{ }

JobBase::~JobBase() = default;

GlobalPart *JobBase::globalPart() const
{
    // The composer job lives above this class in the library's layering, so it is recognised by
    // its class name and asked through the meta-object rather than by a cast.
    for (const QObject *object = this; object; object = object->parent()) {
        if (object->inherits("Scrivel::ComposerJob")) {
            GlobalPart *part = nullptr;
            QMetaObject::invokeMethod(const_cast<QObject *>(object), "globalPart",
                Qt::DirectConnection, Q_RETURN_ARG(Scrivel::GlobalPart *, part));
            return part;
        }
    }
    qCCritical(SCRIVEL_LOG) << "Job is not part of a Composer.";
    return nullptr;
}
