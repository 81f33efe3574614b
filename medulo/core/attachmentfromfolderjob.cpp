/*
 * Walks a local folder and packs what it finds into a zip archive in memory, which becomes the
 * data of one attachment part. doStart() checks the folder, opens the archive over a buffer and
 * writes the root entry, then addEntries() descends folder by folder. Helpers only record an error
 * and return false; doStart() alone emits the result, once on each path. The root's canonical path
 * must be set before the walk, because isInsideRoot() measures every entry against it.
 */
#include "attachmentfromfolderjob.h"

#include "medulo_debug.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvozip/zuvozip.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Medulo
{
class AttachmentFromFolderJobPrivate
{
public:
    explicit AttachmentFromFolderJobPrivate(AttachmentFromFolderJob *q)
        : q(q)
    { }

    bool fail(const QString &text);
    bool isInsideRoot(const QFileInfo &info) const;
    bool addEntries(const QString &folder, const QString &prefix);

    AttachmentFromFolderJob *const q;
    ZuvoZip::Compression compression = ZuvoZip::DeflateCompression;
    // Taken when the job is created and used for every entry, so the whole archive carries one
    // time instead of the files' own.
    const QDateTime timestamp = QDateTime::currentDateTime();
    QByteArray buffer;
    // Declared in the order buffer, device, archive, because members are destroyed in reverse: the
    // archive goes before the device it points to, and the device before its buffer.
    std::unique_ptr<QBuffer> device;
    std::unique_ptr<ZuvoZip> zip;
    QString canonicalRoot;
};

// Does not emit the result, as it may be called deep inside the recursion. It returns false so
// that a caller can record the error and leave in one statement.
bool AttachmentFromFolderJobPrivate::fail(const QString &text)
{
    q->setError(ZuvoJob::UserDefinedError);
    q->setErrorText(text);
    return false;
}

bool AttachmentFromFolderJobPrivate::isInsideRoot(const QFileInfo &info) const
{
    // The listing already leaves out symbolic links; this also catches a link that appeared
    // since, and any other way of pointing out of the folder.
    if (info.isSymLink()) {
        return false;
    }
    // The canonical path is empty when the file has vanished, which counts as outside. The added
    // slash keeps out neighbours that share a beginning: with root /a/docs, /a/docs/x passes and
    // /a/docs2/x does not.
    const QString canonical = info.canonicalFilePath();
    return !canonical.isEmpty() && canonical.startsWith(canonicalRoot + QLatin1Char('/'));
}

bool AttachmentFromFolderJobPrivate::addEntries(const QString &folder, const QString &prefix)
{
    // Hidden and special files stay out because the Hidden and System filters are not asked for.
    // Sorting makes the order of entries repeatable.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Dirs | QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot,
        QDir::DirsFirst | QDir::Name);
    const qint64 limit = q->maximumAllowedSize();
    for (const QFileInfo &info : entries) {
        // The archive reaches the buffer only when it is closed; until then the writer counts
        // the bytes it holds, which is what the buffer would have by now.
        const qint64 written = zip->writtenSize();
        qCDebug(MEDULO_LOG) << q->maximumAllowedSize() << "Attachment size : " << written;
        // A limit of -1 means none. The test comes before an entry is added and looks at what
        // earlier ones took: with a limit of 1000, 1000 bytes pass and 1001 abort the job.
        if (limit != -1 && written > limit) {
            return fail(zuvoi18n("The resulting attachment would be larger than the maximum "
                                 "allowed size, aborting."));
        }
        if (!isInsideRoot(info)) {
            qCWarning(MEDULO_LOG) << "Leaving out" << info.filePath()
                                  << "which lies outside the attached folder";
            continue;
        }
        // Names grow with the depth: prefix "docs/" and folder "img" give "docs/img", and the
        // files in it get the prefix "docs/img/".
        const QString entryName = prefix + info.fileName();
        if (info.isDir()) {
            qCDebug(MEDULO_LOG) << "adding directory " << info.fileName() << "to zip";
            if (!zip->writeDir(
                    entryName, QString(), QString(), 040755, timestamp, timestamp, timestamp)) {
                return fail(zuvoi18n("Could not add %1 to the archive", info.fileName()));
            }
            // The inner call has already set the error, so it is passed up as it is; another
            // fail() would replace the precise text.
            if (!addEntries(info.filePath(), entryName + QLatin1Char('/'))) {
                return false;
            }
        } else {
            qCDebug(MEDULO_LOG) << "Adding file " << entryName << "to zip";
            // Opened without following a link that took the file's place since it was listed,
            // and only when it is still a plain file (a pipe swapped in would block the GUI).
            const QByteArray path = QFile::encodeName(info.filePath());
            const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat st;
            // fstat() asks about the file already opened rather than the path, so a later swap of
            // the name cannot change the answer. A failed open leaves nothing to close.
            if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                if (fd >= 0) {
                    ::close(fd);
                }
                return fail(zuvoi18n("Could not open %1 for reading.", info.filePath()));
            }
            QFile file;
            // The QFile owns the descriptor only once this open succeeds; after a failure it has
            // to be closed by hand.
            if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
                ::close(fd);
                return fail(zuvoi18n("Could not open %1 for reading.", info.filePath()));
            }
            const QByteArray content = file.readAll();
            // readAll() returns what it got even if a read failed, so only the error state tells a
            // cut-off file from a whole one. It is taken before close(), which can reset it.
            const bool readFailed = file.error() != QFileDevice::NoError;
            file.close();
            if (readFailed) {
                return fail(zuvoi18n("Could not open %1 for reading.", info.filePath()));
            }
            if (!zip->writeFile(entryName, content, 0100644, QString(), QString(), timestamp,
                    timestamp, timestamp)) {
                return fail(zuvoi18n("Could not add %1 to the archive", info.filePath()));
            }
        }
    }
    return true;
}

AttachmentFromFolderJob::AttachmentFromFolderJob(const QUrl &url, QObject *parent)
    : AttachmentFromUrlBaseJob(url, parent)
    , d(std::make_unique<AttachmentFromFolderJobPrivate>(this))
{ }

AttachmentFromFolderJob::~AttachmentFromFolderJob() = default;

void AttachmentFromFolderJob::doStart()
{
    qCDebug(MEDULO_LOG) << "starting compression";
    const QUrl source = url();
    // Only a folder on this machine: another URL's path must not name a local folder by chance.
    const QString folder = source.isLocalFile() ? QDir::cleanPath(source.toLocalFile()) : QString();
    const QFileInfo folderInfo(folder);
    // One test covers a URL that is not local, a missing path and a path that is a plain file.
    if (folder.isEmpty() || !folderInfo.isDir()) {
        setError(UserDefinedError);
        setErrorText(
            zuvoi18n("\"%1\" not found. Please specify the full path.", source.toDisplayString()));
        emitResult();
        return;
    }
    // Resolved once here because entries are compared by their resolved paths; attaching a folder
    // through a symbolic link would otherwise leave out everything in it.
    d->canonicalRoot = folderInfo.canonicalFilePath();
    // isInsideRoot() appends a slash. For the file system root that would give "//", which no
    // canonical path starts with; an empty string gives "/".
    if (d->canonicalRoot == QLatin1String("/")) {
        d->canonicalRoot.clear();
    }

    d->buffer.clear();
    d->device = std::make_unique<QBuffer>(&d->buffer);
    d->zip = std::make_unique<ZuvoZip>(d->device.get());
    if (!d->zip->open(QIODevice::WriteOnly)) {
        qCWarning(MEDULO_LOG) << "Could not open the archive:" << d->zip->errorString();
        setError(UserDefinedError);
        setErrorText(zuvoi18n("Could not create compressed file."));
        emitResult();
        return;
    }
    d->zip->setCompression(d->compression);

    // The folder's own name, also for a URL ending in "/"; entries are relative to where the
    // archive is unpacked.
    const QString rootName = folderInfo.fileName();
    QString prefix;
    // The file system root has no name of its own, so its entries go in without a prefix.
    if (!rootName.isEmpty()) {
        if (!d->zip->writeDir(
                rootName, QString(), QString(), 040755, d->timestamp, d->timestamp, d->timestamp)) {
            qCWarning(MEDULO_LOG) << " Impossible to write file " << rootName;
        }
        qCDebug(MEDULO_LOG) << "writing root directory : " << rootName;
        prefix = rootName + QLatin1Char('/');
    }

    if (!d->addEntries(folder, prefix)) {
        // The archive is dropped before the device it was given, and the half-built bytes are
        // released. addEntries() has already set the error to report.
        d->zip.reset();
        d->device.reset();
        d->buffer.clear();
        emitResult();
        return;
    }
    if (!d->zip->close()) {
        qCWarning(MEDULO_LOG) << "Could not finish the archive:" << d->zip->errorString();
        d->zip.reset();
        setError(UserDefinedError);
        setErrorText(zuvoi18n("Could not create compressed file."));
        emitResult();
        return;
    }
    d->zip.reset();
    d->device.reset();

    AttachmentPart::Ptr part(new AttachmentPart);
    part->setName(rootName + QLatin1String(".zip"));
    part->setFileName(rootName + QLatin1String(".zip"));
    part->setMimeType("application/zip");
    part->setUrl(source);
    part->setData(d->buffer);
    d->buffer.clear();
    setAttachmentPart(part);
    emitResult();
}
}
