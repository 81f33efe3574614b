/*
 * Imports key bytes through the job's context, in the background or blocking. start reports
 * through the result signal inherited from the base class, exec through its return value.
 */
#include "qgpgme/importjob.h"

#include "job_p.h"

#include <gpgme++/context.h>
#include <gpgme++/data.h>

using namespace QGpgME;

ImportJob::ImportJob(GpgME::Protocol protocol, QObject *parent)
    : AbstractImportJob(protocol, parent)
{ }

ImportJob::~ImportJob() = default;

GpgME::Error ImportJob::start(const QByteArray &keyData)
{
    return startOperation([this, keyData](GpgME::Context &ctx) -> Delivery {
        const GpgME::ImportResult res = ctx.importKeys(dataFromBytes(keyData));
        return [this, res]() {
            // The cancel flag is read at delivery, so a cancel made after the import itself has
            // ended still replaces the real result.
            Q_EMIT result(cancelRequested() ? GpgME::ImportResult(canceledError()) : res);
        };
    });
}

GpgME::ImportResult ImportJob::exec(const QByteArray &keyData)
{
    const std::unique_lock gate = engineGate();
    if (const GpgME::Error err = checkCanExec(); err.code()) {
        return GpgME::ImportResult(err);
    }
    // The dereference relies on checkCanExec having refused a job without a context.
    const GpgME::ImportResult res = context(this)->importKeys(dataFromBytes(keyData));
    collectAuditLog();
    return res;
}
