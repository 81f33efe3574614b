/*
 * Copies one file in a single pass when the event loop first reaches the job. The constructor
 * schedules start(), which runs copy() to the end and then emits the result, whether or not the
 * copy worked. copy() maps both URLs to local paths, checks them, writes through a QSaveFile and
 * leaves any error code and text in the job.
 */
#include "filecopyjob.h"

#include "zuvoiotesting.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

namespace
{
// Unix mode bits as Qt permissions; the owner's bits count for the user as well.
QFile::Permissions permissionsFromMode(int mode)
{
    QFile::Permissions perms;
    const struct
    {
        int bit;
        QFile::Permissions flags;
    } table[] = {
        { 0400, QFile::ReadOwner | QFile::ReadUser },
        { 0200, QFile::WriteOwner | QFile::WriteUser },
        { 0100, QFile::ExeOwner | QFile::ExeUser },
        { 040, QFile::ReadGroup },
        { 020, QFile::WriteGroup },
        { 010, QFile::ExeGroup },
        { 04, QFile::ReadOther },
        { 02, QFile::WriteOther },
        { 01, QFile::ExeOther },
    };
    // Each set bit adds its flags: 0644 matches 0400, 0200, 040 and 04, so the owner reads and
    // writes while group and others only read. Bits outside the table are ignored.
    for (const auto &entry : table) {
        if (mode & entry.bit) {
            perms |= entry.flags;
        }
    }
    return perms;
}
}

namespace ZuvoIO
{
class FileCopyJobPrivate
{
public:
    bool copy(FileCopyJob *q);

    QUrl src;
    QUrl dest;
    // -1 means the source's permissions are used; other values are Unix mode bits.
    int permissions = -1;
    bool started = false;
};

bool FileCopyJobPrivate::copy(FileCopyJob *q)
{
    auto fail = [q](int code, const QString &text) {
        q->setError(code);
        q->setErrorText(text);
        return false;
    };
    const QString srcPath = Internal::backingFile(src);
    // An empty path is taken to mean that the URL has no local file behind it, and is reported as
    // an unsupported protocol.
    if (srcPath.isEmpty()) {
        return fail(
            ERR_UNSUPPORTED_PROTOCOL, zuvoi18n("The protocol %1 is not supported.", src.scheme()));
    }
    const QString destPath = Internal::backingFile(dest);
    if (destPath.isEmpty()) {
        return fail(
            ERR_UNSUPPORTED_PROTOCOL, zuvoi18n("The protocol %1 is not supported.", dest.scheme()));
    }
    const QFileInfo srcInfo(srcPath);
    if (!srcInfo.exists()) {
        return fail(ERR_DOES_NOT_EXIST,
            zuvoi18n("The file or folder %1 does not exist.", src.toDisplayString()));
    }
    if (srcInfo.isDir()) {
        return fail(ERR_IS_DIRECTORY,
            zuvoi18n("%1 is a folder, but a file was expected.", src.toDisplayString()));
    }
    const QFileInfo destInfo(destPath);
    if (destInfo.isDir()) {
        return fail(ERR_IS_DIRECTORY,
            zuvoi18n("%1 is a folder, but a file was expected.", dest.toDisplayString()));
    }
    // exists() follows links and is false for a dangling one, so isSymLink() is asked too;
    // otherwise such a link would be replaced without Overwrite.
    if ((destInfo.exists() || destInfo.isSymLink()) && !(q->flags() & Overwrite)) {
        return fail(ERR_FILE_ALREADY_EXIST,
            zuvoi18n("The file %1 already exists.", dest.toDisplayString()));
    }
    // Canonical paths see through links and "..", so this holds even with Overwrite. A destination
    // that does not exist has an empty canonical path and cannot match the source, which exists.
    if (QFileInfo(srcPath).canonicalFilePath() == destInfo.canonicalFilePath()) {
        return fail(ERR_FILE_ALREADY_EXIST,
            zuvoi18n("%1 cannot be copied onto itself.", dest.toDisplayString()));
    }
    QFile in(srcPath);
    if (!in.open(QIODevice::ReadOnly)) {
        return fail(ERR_CANNOT_OPEN_FOR_READING,
            zuvoi18n("Could not read %1: %2", src.toDisplayString(), in.errorString()));
    }
    // Data goes to a temporary file until commit(); leaving earlier keeps the old destination.
    QSaveFile out(destPath);
    if (!out.open(QIODevice::WriteOnly)) {
        return fail(ERR_CANNOT_OPEN_FOR_WRITING,
            zuvoi18n("Could not write to %1: %2", dest.toDisplayString(), out.errorString()));
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(64 * 1024);
        // An empty chunk alone is no failure; only the device's error tells a failed read from the
        // end of the data.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return fail(ERR_CANNOT_READ,
                zuvoi18n("Could not read %1: %2", src.toDisplayString(), in.errorString()));
        }
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return fail(ERR_CANNOT_OPEN_FOR_WRITING,
                zuvoi18n("Could not write to %1: %2", dest.toDisplayString(), out.errorString()));
        }
    }
    const QFile::Permissions perms
        = permissions == -1 ? in.permissions() : permissionsFromMode(permissions);
    // Set before commit() so that the file already has its final permissions when it takes the
    // destination's name.
    out.setPermissions(perms);
    if (!out.commit()) {
        return fail(ERR_CANNOT_OPEN_FOR_WRITING,
            zuvoi18n("Could not write to %1: %2", dest.toDisplayString(), out.errorString()));
    }
    return true;
}

FileCopyJob::FileCopyJob(const QUrl &src, const QUrl &dest, int permissions, JobFlags flags)
    : Job(flags)
    , d(std::make_unique<FileCopyJobPrivate>())
{
    d->src = src;
    d->dest = dest;
    d->permissions = permissions;
    // Deferred so that the caller can connect to the job first. If start() is called by hand
    // before that, the timer's call finds `started` set and does nothing.
    QTimer::singleShot(0, this, &FileCopyJob::start);
}

FileCopyJob::~FileCopyJob() = default;

QUrl FileCopyJob::srcUrl() const
{
    return d->src;
}

QUrl FileCopyJob::destUrl() const
{
    return d->dest;
}

void FileCopyJob::start()
{
    if (d->started) {
        return;
    }
    d->started = true;
    // The return value is not needed: a failure is already recorded in the job.
    d->copy(this);
    emitResult();
}

FileCopyJob *file_copy(const QUrl &src, const QUrl &dest, int permissions, JobFlags flags)
{
    return new FileCopyJob(src, dest, permissions, flags);
}
}
