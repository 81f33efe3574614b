/*
 * Turns a certificate node into a message part and, when asked, runs the import inside the
 * constructor, so the outcome is settled before anyone can read it. The part gives no text of its
 * own; readers take the outcome from the import result, which stays default-constructed whenever
 * the constructor returns early.
 */
#include "certmessagepart.h"

#include "arborel_debug.h"
#include "qgpgmejobexecutor.h"

#include "qgpgme/importjob.h"
#include "qgpgme/protocol.h"
#include "zuvomime/content.h"

#include <QPointer>

using namespace Arborel;

namespace Arborel
{
class CertMessagePartPrivate
{
public:
    const QGpgME::Protocol *mCryptoBackend = nullptr;
    GpgME::ImportResult mImportResult;
    bool mAutoImport = false;
};
}

CertMessagePart::CertMessagePart(ObjectTreeParser *otp, ZuvoMime::Content *node,
    const QGpgME::Protocol *cryptoBackend, bool autoImport)
    : MessagePart(otp, QString())
    , d(std::make_unique<CertMessagePartPrivate>())
{
    d->mAutoImport = autoImport;
    d->mCryptoBackend = cryptoBackend;
    if (!node) {
        qCWarning(ARBOREL_LOG) << "not a valid node";
        return;
    }
    setContent(node);
    if (!d->mAutoImport || !d->mCryptoBackend) {
        return;
    }
    // Held in a QPointer because the job can be gone when execImport() returns; a raw pointer
    // would dangle in the check that follows.
    const QPointer<QGpgME::ImportJob> job = d->mCryptoBackend->importJob();
    if (!job) {
        return;
    }
    QGpgMEJobExecutor executor;
    d->mImportResult = executor.execImport(job, node->decodedBody());
    // A job that reported deletes itself; one that never started is still ours.
    if (job) {
        job->deleteLater();
    }
}

CertMessagePart::~CertMessagePart() = default;

const GpgME::ImportResult &CertMessagePart::importResult() const
{
    return d->mImportResult;
}

QString CertMessagePart::text() const
{
    return QString();
}
