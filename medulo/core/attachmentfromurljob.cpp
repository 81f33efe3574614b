/*
 * Reads the file behind a URL into memory through a ZuvoIO transfer and turns the bytes into an
 * attachment part. doStart() refuses an invalid URL or an oversized local file at once; otherwise
 * chunks gather in the private object until transferResult() builds the part. The job reports
 * through emitResult() once, so a path that gives up early must first cut off the running
 * transfer.
 */
#include "attachmentfromurljob.h"

#include "medulo_debug.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvoio/global.h"
#include "zuvoio/transferjob.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QUrlQuery>

namespace Medulo
{
class AttachmentFromUrlJobPrivate
{
public:
    explicit AttachmentFromUrlJobPrivate(AttachmentFromUrlJob *q)
        : q(q)
    { }

    void tooLarge();
    void transferResult(ZuvoJob *job);

    AttachmentFromUrlJob *const q;
    QByteArray data;
    // Set only while a transfer is running and still wanted; the destructor and the size check
    // rely on that.
    QPointer<ZuvoIO::TransferJob> transfer;
};

void AttachmentFromUrlJobPrivate::tooLarge()
{
    q->setError(ZuvoJob::UserDefinedError);
    q->setErrorText(
        zuvoi18n("You may not attach files bigger than %1. Share it with storage service.",
            ZuvoIO::convertSize(q->maximumAllowedSize())));
    q->emitResult();
}

void AttachmentFromUrlJobPrivate::transferResult(ZuvoJob *job)
{
    // Cleared first, so that the destructor does not kill a transfer that has already reported.
    transfer = nullptr;
    if (job->error()) {
        q->setError(job->error());
        q->setErrorText(job->errorString());
        q->emitResult();
        return;
    }
    auto *transferJob = static_cast<ZuvoIO::TransferJob *>(job);
    const QString mimeTypeName = transferJob->mimetype();
    qCDebug(MEDULO_LOG) << "Mimetype is" << mimeTypeName;

    const QUrl url = q->url();
    QString fileName = url.fileName(QUrl::FullyDecoded);
    fileName.replace(QLatin1Char('\n'), QLatin1Char('_'));
    if (fileName.isEmpty()) {
        // The URL names no file, so the type supplies the suffix: image/png gives "unknown.png".
        const QMimeType mimeType = QMimeDatabase().mimeTypeForName(mimeTypeName);
        if (mimeType.isValid()) {
            fileName = zuvoi18nc(
                "a file called 'unknown.ext'", "unknown.%1", mimeType.preferredSuffix());
        } else {
            fileName = zuvoi18nc("a file called 'unknown'", "unknown");
        }
    }

    AttachmentPart::Ptr part(new AttachmentPart);
    part->setCharset(QUrlQuery(url).queryItemValue(QStringLiteral("charset")).toLatin1());
    part->setMimeType(mimeTypeName.toLatin1());
    part->setName(fileName);
    part->setFileName(fileName);
    part->setData(data);
    part->setUrl(url);
    data.clear();
    q->setAttachmentPart(part);
    q->emitResult();
}

AttachmentFromUrlJob::AttachmentFromUrlJob(const QUrl &url, QObject *parent)
    : AttachmentFromUrlBaseJob(url, parent)
    , d(std::make_unique<AttachmentFromUrlJobPrivate>(this))
{ }

AttachmentFromUrlJob::~AttachmentFromUrlJob()
{
    // Disconnected before the quiet kill, so that nothing calls back into a job that is being
    // destroyed.
    if (d->transfer) {
        d->transfer->disconnect(this);
        d->transfer->kill(ZuvoJob::Quietly);
    }
}

void AttachmentFromUrlJob::doStart()
{
    const QUrl source = url();
    if (!source.isValid()) {
        setError(UserDefinedError);
        setErrorText(
            zuvoi18n("\"%1\" not found. Please specify the full path.", source.toDisplayString()));
        emitResult();
        return;
    }

    const qint64 limit = maximumAllowedSize();
    // Refused before any byte is read: with a limit of 1000, a file of 1001 bytes fails here and
    // one of 1000 goes on.
    if (limit != -1 && source.isLocalFile() && QFileInfo(source.toLocalFile()).size() > limit) {
        d->tooLarge();
        return;
    }

    const ZuvoIO::JobFlags flags = uiDelegate() ? ZuvoIO::DefaultFlags : ZuvoIO::HideProgressInfo;
    d->transfer = ZuvoIO::get(source, ZuvoIO::NoReload, flags);
    connect(d->transfer, &ZuvoIO::TransferJob::data, this,
        [this](ZuvoIO::Job *, const QByteArray &chunk) {
            d->data.append(chunk);
            // Remote files and files that grew since they were measured: stop reading as soon as
            // the data passes the limit instead of holding all of it in memory.
            const qint64 max = maximumAllowedSize();
            if (max != -1 && d->data.size() > max && d->transfer) {
                // With a limit of 1000, chunks of 600 and 500 bytes add up to 1100 and end here.
                // The member is cleared before the kill so that the destructor leaves this
                // transfer alone, and disconnecting keeps its result from reaching
                // transferResult() after tooLarge() has reported.
                ZuvoIO::TransferJob *transfer = d->transfer;
                d->transfer = nullptr;
                transfer->disconnect(this);
                transfer->kill(ZuvoJob::Quietly);
                d->data.clear();
                d->tooLarge();
            }
        });
    connect(d->transfer, &ZuvoJob::result, this, [this](ZuvoJob *job) { d->transferResult(job); });
}
}
