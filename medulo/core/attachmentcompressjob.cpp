/*
 * Packs the data of one attachment into a zip archive in memory and wraps it in a new part.
 * start() only schedules the work; doStart() then reads the original part, writes and closes the
 * archive, and stores the result before it emits. Each way out of doStart() emits the result once,
 * either through fail() or at the end, so callers read compressedPart() and the size flag after
 * that signal.
 */
#include "attachmentcompressjob.h"

#include "medulo_debug.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvozip/zuvozip.h"

#include <QBuffer>
#include <QDateTime>
#include <QTimer>

namespace Medulo
{
class AttachmentCompressJobPrivate
{
public:
    explicit AttachmentCompressJobPrivate(AttachmentCompressJob *q)
        : q(q)
    { }

    void doStart();
    void fail(const QString &text);

    AttachmentCompressJob *const q;
    AttachmentPart::Ptr originalPart;
    AttachmentPart::Ptr compressedPart;
    bool compressedPartLarger = false;
};

// Ends the job as well as setting the error, so the caller has to return at once or the result
// would be emitted twice.
void AttachmentCompressJobPrivate::fail(const QString &text)
{
    q->setError(ZuvoJob::UserDefinedError);
    q->setErrorText(text);
    q->emitResult();
}

void AttachmentCompressJobPrivate::doStart()
{
    if (!originalPart) {
        fail(zuvoi18n("Could not initiate attachment compression."));
        return;
    }
    const QByteArray data = originalPart->data();
    QByteArray archive;
    QBuffer device(&archive);
    ZuvoZip zip(&device);
    if (!zip.open(QIODevice::WriteOnly)) {
        qCWarning(MEDULO_LOG) << "Could not open the archive:" << zip.errorString();
        fail(zuvoi18n("Could not initiate attachment compression."));
        return;
    }
    zip.setCompression(ZuvoZip::DeflateCompression);
    const QDateTime now = QDateTime::currentDateTime();
    // close() completes the archive, so its size and bytes are used only after it succeeded. If
    // writing fails, close() is not called here.
    if (!zip.writeFile(originalPart->name(), data, 0100644, QString(), QString(), now, now, now)
        || !zip.close()) {
        qCWarning(MEDULO_LOG) << "Could not write the archive:" << zip.errorString();
        fail(zuvoi18n("Could not compress the attachment."));
        return;
    }

    // Equal size counts as larger: 100 bytes that give an archive of 100 set the flag. The part is
    // still built and handed out.
    compressedPartLarger = archive.size() >= data.size();

    AttachmentPart::Ptr part(new AttachmentPart);
    part->setName(originalPart->name() + QLatin1String(".zip"));
    part->setFileName(originalPart->fileName() + QLatin1String(".zip"));
    part->setDescription(originalPart->description());
    part->setInline(originalPart->isInline());
    part->setMimeType("application/zip");
    part->setCompressed(true);
    part->setEncrypted(originalPart->isEncrypted());
    part->setSigned(originalPart->isSigned());
    part->setData(archive);
    compressedPart = part;
    q->emitResult();
}

AttachmentCompressJob::AttachmentCompressJob(const AttachmentPart::Ptr &part, QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<AttachmentCompressJobPrivate>(this))
{
    d->originalPart = part;
}

AttachmentCompressJob::~AttachmentCompressJob() = default;

void AttachmentCompressJob::start()
{
    // Running from the event loop lets the caller connect to the job after start() returns. With
    // this as context, the call is dropped if the job is deleted first.
    QTimer::singleShot(0, this, [this]() { d->doStart(); });
}

AttachmentPart::Ptr AttachmentCompressJob::originalPart() const
{
    return d->originalPart;
}

void AttachmentCompressJob::setOriginalPart(const AttachmentPart::Ptr &part)
{
    d->originalPart = part;
}

AttachmentPart::Ptr AttachmentCompressJob::compressedPart() const
{
    return d->compressedPart;
}

bool AttachmentCompressJob::isCompressedPartLarger() const
{
    return d->compressedPartLarger;
}
}
