/*
 * Copies attachment data into fresh private directories and removes them again. Each object lists
 * the directories it made; removeAll(), which the destructor also calls, deletes those that no
 * other process has open and hands the rest to a list shared by the whole process. That list is
 * guarded by a mutex, retried on each removeAll() and cleared when the application object is
 * destroyed.
 */
#include "vistrel/viewer/attachmenttemporaryfiles_p.h"

#include "vistrel/support/vistrel_debug.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>

#include <unistd.h>

using namespace Vistrel;

namespace
{
// Shared by all AttachmentTemporaryFiles objects and outliving them; the mutex guards both other
// fields.
struct Deferred
{
    QMutex mutex;
    QStringList directories;
    bool cleanupRegistered = false;
};

Deferred &deferred()
{
    static Deferred d;
    return d;
}

void removeDeferredAtExit()
{
    AttachmentTemporaryFiles::removeDeferredDirectories();
}

// Takes the mutex itself, so a caller must not already hold it.
void defer(const QString &directory)
{
    Deferred &d = deferred();
    const QMutexLocker locker(&d.mutex);
    if (!d.directories.contains(directory)) {
        d.directories.append(directory);
    }
    // Without an application object the flag stays false, and a later call tries again. Once set,
    // it keeps the routine from being added twice.
    if (!d.cleanupRegistered && QCoreApplication::instance()) {
        // Runs while the application object is destroyed, the last moment the files are ours.
        qAddPostRoutine(removeDeferredAtExit);
        d.cleanupRegistered = true;
    }
}

bool removeDirectory(const QString &directory)
{
    QDir dir(directory);
    // A directory that is already gone counts as removed.
    if (!dir.exists()) {
        return true;
    }
    // The copies are left read-only by some callers; the directory itself is ours to empty.
    QFile::setPermissions(
        directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!dir.removeRecursively()) {
        qCWarning(VISTREL_LOG) << "Cannot remove temporary attachment folder" << directory;
        return false;
    }
    return true;
}
}

AttachmentTemporaryFiles::AttachmentTemporaryFiles() = default;

AttachmentTemporaryFiles::~AttachmentTemporaryFiles()
{
    removeAll();
}

QString AttachmentTemporaryFiles::copyIntoPrivateDirectory(
    const QString &source, const QString &fileName, const QString &nameTemplate)
{
    // QTemporaryDir makes the directory with a fresh name and mode 0700 in one step.
    QTemporaryDir dir(QDir::tempPath() + QLatin1Char('/') + nameTemplate);
    if (!dir.isValid()) {
        qCWarning(VISTREL_LOG) << "Cannot create temporary attachment folder:" << dir.errorString();
        return {};
    }
    // Only the last path component is used, so "../../x.pdf" becomes "x.pdf" and the copy stays
    // inside the new directory. A name ending in a slash yields an empty one and gets the
    // fallback.
    QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        name = QStringLiteral("attachment");
    }
    const QString target = dir.path() + QLatin1Char('/') + name;
    QFile in(source);
    QFile out(target);
    // The source is opened first, so an unreadable one creates no target. NewOnly refuses an
    // existing file.
    if (!in.open(QIODevice::ReadOnly)
        || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCDebug(VISTREL_LOG) << " File was not able to copy: filename: " << source << target;
        return {};
    }
    const QByteArray data = in.readAll();
    // A full disk may show only at the flush, so both results count.
    if (out.write(data) != data.size() || !out.flush()) {
        qCDebug(VISTREL_LOG) << " File was not able to copy: filename: " << source << target;
        return {};
    }
    out.close();
    // A umask cannot widen 0600, but an odd file system may have ignored the mode.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Until here each early return lets QTemporaryDir delete the directory with any partial copy.
    // From here on, removal depends on the entry in mDirectories.
    dir.setAutoRemove(false);
    mDirectories.append(dir.path());
    return target;
}

void AttachmentTemporaryFiles::remove(const QString &directory)
{
    // A path this object did not make is not in its list and is left alone.
    if (mDirectories.removeAll(directory) > 0) {
        removeDirectory(directory);
    }
}

void AttachmentTemporaryFiles::removeAll()
{
    const QStringList directories = std::exchange(mDirectories, {});
    for (const QString &directory : directories) {
        if (isHeldByAnotherProcess(directory)) {
            defer(directory);
        } else {
            removeDirectory(directory);
        }
    }
    // Programs that held files of older messages may have let go since.
    Deferred &d = deferred();
    // Locked only after the loop above, because defer() takes the same non-recursive mutex and
    // would deadlock.
    const QMutexLocker locker(&d.mutex);
    for (auto it = d.directories.begin(); it != d.directories.end();) {
        if (!isHeldByAnotherProcess(*it)) {
            removeDirectory(*it);
            // erase() returns the next element, so the iterator advances by itself only when an
            // entry stays.
            it = d.directories.erase(it);
        } else {
            ++it;
        }
    }
}

QStringList AttachmentTemporaryFiles::directories() const
{
    return mDirectories;
}

bool AttachmentTemporaryFiles::isHeldByAnotherProcess(const QString &directory)
{
    // The links under /proc show resolved paths, hence the canonical form. The final slash keeps
    // "/tmp/a" from matching "/tmp/ab/file".
    const QString prefix = QFileInfo(directory).canonicalFilePath() + QLatin1Char('/');
    // A missing directory has an empty canonical path, leaving just "/", which would match every
    // absolute path.
    if (prefix.size() == 1) {
        return false;
    }
    const QString self = QString::number(::getpid());
    // Every open file of every process shows as a link under /proc/<pid>/fd; only processes
    // of the same user can be read, which are the only ones that could open these files.
    const QStringList pids
        = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool isNumber = false;
        pid.toLongLong(&isNumber);
        if (!isNumber || pid == self) {
            continue;
        }
        const QDir fds(QStringLiteral("/proc/") + pid + QStringLiteral("/fd"));
        const QStringList entries
            = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            const QString target = QFile::symLinkTarget(fds.filePath(entry));
            if (target.startsWith(prefix)) {
                return true;
            }
        }
    }
    // Also the answer where /proc does not exist, since the list of processes is then empty.
    return false;
}

QStringList AttachmentTemporaryFiles::deferredDirectories()
{
    Deferred &d = deferred();
    const QMutexLocker locker(&d.mutex);
    // A copy made under the lock, which the caller can read without it.
    return d.directories;
}

void AttachmentTemporaryFiles::removeDeferredDirectories()
{
    Deferred &d = deferred();
    const QMutexLocker locker(&d.mutex);
    // No check for open files here: this is the last attempt, whoever still holds them.
    for (const QString &directory : std::as_const(d.directories)) {
        removeDirectory(directory);
    }
    d.directories.clear();
}
