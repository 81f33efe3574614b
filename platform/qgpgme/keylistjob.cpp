/*
 * Lists keys on the job's context and hands them out either one signal at a time or as a vector.
 * The constructor folds its flags into one mode word, and start() and exec() both pass it to
 * listKeys(), which drains the engine's listing completely. With start(), the first nextKey() is
 * therefore emitted only after the whole listing has ended on the worker.
 */
#include "qgpgme/keylistjob.h"

#include "job_p.h"

#include <gpgme++/context.h>

#include <QPointer>

#include <utility>

using namespace QGpgME;

class KeyListJob::Private
{
public:
    unsigned mode = GpgME::Local;
};

namespace
{
std::pair<GpgME::KeyListResult, std::vector<GpgME::Key>> listKeys(
    GpgME::Context &ctx, unsigned mode, const QStringList &patterns, bool secretOnly)
{
    ctx.setKeyListMode(mode);
    // Kept as a named local so that the strings behind patterns() outlive the call that reads
    // them.
    PatternList list(patterns);
    std::vector<GpgME::Key> keys;
    GpgME::Error err = ctx.startKeyListing(list.patterns(), secretOnly);
    if (err.code()) {
        return { GpgME::KeyListResult(err), keys };
    }
    for (;;) {
        GpgME::Key key = ctx.nextKey(err);
        if (err.code() || key.isNull()) {
            break;
        }
        keys.push_back(key);
    }
    GpgME::KeyListResult res = ctx.endKeyListing();
    // End of data is how every listing ends; anything else is worth reporting.
    if (err.code() && err.code() != GPG_ERR_EOF && !res.error().code()) {
        // Reached only if endKeyListing() reported no error, so its own error takes precedence
        // over the loop's.
        res = GpgME::KeyListResult(err);
    }
    return { res, keys };
}
}

KeyListJob::KeyListJob(
    GpgME::Protocol protocol, bool remote, bool includeSigs, bool validate, QObject *parent)
    : Job(protocol, parent)
    , d(std::make_unique<Private>())
{
    // Extern replaces Local, while the flags below are added: local with includeSigs and validate
    // gives Local | Signatures | SignatureNotations | Validate.
    d->mode = remote ? GpgME::Extern : GpgME::Local;
    if (includeSigs) {
        d->mode |= GpgME::Signatures | GpgME::SignatureNotations;
    }
    if (validate) {
        d->mode |= GpgME::Validate;
    }
}

KeyListJob::~KeyListJob() = default;

GpgME::Error KeyListJob::start(const QStringList &patterns, bool secretOnly)
{
    // Copied because the worker may outlive the job and must not reach through d.
    const unsigned mode = d->mode;
    return startOperation([this, mode, patterns, secretOnly](GpgME::Context &ctx) -> Delivery {
        const auto outcome = listKeys(ctx, mode, patterns, secretOnly);
        return [this, outcome]() {
            // A cancelled listing reports no keys at all, even if some were found.
            if (cancelRequested()) {
                Q_EMIT result(GpgME::KeyListResult(canceledError()));
                return;
            }
            // A slot connected to nextKey() may delete the job; the guard then turns null and no
            // member may be touched.
            QPointer<KeyListJob> guard(this);
            for (const GpgME::Key &key : outcome.second) {
                Q_EMIT nextKey(key);
                if (!guard) {
                    return;
                }
            }
            Q_EMIT result(outcome.first);
        };
    });
}

GpgME::KeyListResult KeyListJob::exec(
    const QStringList &patterns, bool secretOnly, std::vector<GpgME::Key> &keys)
{
    keys.clear();
    const std::unique_lock gate = engineGate();
    if (const GpgME::Error err = checkCanExec(); err.code()) {
        return GpgME::KeyListResult(err);
    }
    auto outcome = listKeys(*context(this), d->mode, patterns, secretOnly);
    collectAuditLog();
    // After an error in mid-listing this still holds the keys read before it, so check the result
    // too.
    keys = std::move(outcome.second);
    return outcome.first;
}
