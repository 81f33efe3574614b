/*
 * Exports the public keys that match a list of patterns, in the background or blocking. The flags
 * live in the job and are filtered when set, so exportKeys receives only what passed the filter.
 * Armor is fixed on the context at construction.
 */
#include "qgpgme/exportjob.h"

#include "job_p.h"

#include <gpgme++/context.h>
#include <gpgme++/data.h>

#include <utility>

using namespace QGpgME;

class ExportJob::Private
{
public:
    unsigned flags = 0;
};

namespace
{
constexpr unsigned secretModes = GpgME::Context::ExportSecret | GpgME::Context::ExportSecretSubkey
    | GpgME::Context::ExportPKCS12;

std::pair<GpgME::Error, QByteArray> exportKeys(
    GpgME::Context &ctx, const QStringList &patterns, unsigned flags)
{
    // Must stay alive through the export call, because the pointers it hands out refer to its own
    // storage.
    PatternList list(patterns);
    GpgME::Data out;
    const GpgME::Error err = ctx.exportPublicKeys(list.patterns(), out, flags);
    // On error any partly written output is dropped.
    return { err, err.code() ? QByteArray() : bytesFromData(out) };
}
}

ExportJob::ExportJob(GpgME::Protocol protocol, bool armor, QObject *parent)
    : Job(protocol, parent)
    , d(std::make_unique<Private>())
{
    if (GpgME::Context *ctx = context(this)) {
        ctx->setArmor(armor);
    }
}

ExportJob::~ExportJob() = default;

void ExportJob::setExportFlags(unsigned flags)
{
    // Secret modes are removed silently and the other bits stay: ExportMinimal | ExportSecret is
    // stored as ExportMinimal, which is 4.
    d->flags = flags & ~secretModes;
}

unsigned ExportJob::exportFlags() const
{
    return d->flags;
}

GpgME::Error ExportJob::start(const QStringList &patterns)
{
    // Copied here so that the worker never reads the job's own data, and a later setExportFlags
    // does not affect the operation already queued.
    const unsigned flags = d->flags;
    return startOperation([this, patterns, flags](GpgME::Context &ctx) -> Delivery {
        const auto outcome = exportKeys(ctx, patterns, flags);
        return [this, outcome]() {
            if (cancelRequested()) {
                Q_EMIT result(canceledError(), QByteArray());
                return;
            }
            Q_EMIT result(outcome.first, outcome.second);
        };
    });
}

GpgME::Error ExportJob::exec(const QStringList &patterns, QByteArray &keyData)
{
    keyData.clear();
    const std::unique_lock gate = engineGate();
    if (const GpgME::Error err = checkCanExec(); err.code()) {
        return err;
    }
    const auto outcome = exportKeys(*context(this), patterns, d->flags);
    collectAuditLog();
    keyData = outcome.second;
    return outcome.first;
}
