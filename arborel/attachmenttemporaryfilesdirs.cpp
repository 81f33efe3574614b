/*
 * Remembers registered file and directory paths and deletes them in one sweep. Each list has a set
 * beside it for the duplicate test, so the two must change together. The sweep takes files before
 * directories, because rmdir removes only empty ones.
 */
#include "attachmenttemporaryfilesdirs.h"
#include "attachmenttemporaryfilesdirs_p.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTimer>

using namespace Arborel;

AttachmentTemporaryFilesDirs::AttachmentTemporaryFilesDirs(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<AttachmentTemporaryFilesDirsPrivate>())
{ }

AttachmentTemporaryFilesDirs::~AttachmentTemporaryFilesDirs() = default;

void AttachmentTemporaryFilesDirs::setDelayRemoveAllInMs(int ms)
{
    d->mDelayRemoveAll = qMax(ms, 0);
}

void AttachmentTemporaryFilesDirs::removeTempFiles()
{
    // The delay is read now, so a later setDelayRemoveAllInMs() does not move a pending sweep.
    // With this object as context, nothing runs if it is destroyed first. Because of deleteLater()
    // the object must live on the heap.
    QTimer::singleShot(d->mDelayRemoveAll, this, [this]() {
        forceCleanTempFiles();
        deleteLater();
    });
}

void AttachmentTemporaryFilesDirs::forceCleanTempFiles()
{
    for (const QString &file : std::as_const(d->mTempFiles)) {
        QFile::remove(file);
    }
    d->mTempFiles.clear();
    d->mTempFileSet.clear();
    // Latest first: a folder made inside another one was registered after it.
    for (auto it = d->mTempDirs.crbegin(); it != d->mTempDirs.crend(); ++it) {
        QDir().rmdir(*it);
    }
    d->mTempDirs.clear();
    d->mTempDirSet.clear();
}

void AttachmentTemporaryFilesDirs::addTempFile(const QString &file)
{
    if (!d->mTempFileSet.contains(file)) {
        d->mTempFileSet.insert(file);
        d->mTempFiles.append(file);
    }
}

void AttachmentTemporaryFilesDirs::addTempDir(const QString &dir)
{
    if (!d->mTempDirSet.contains(dir)) {
        d->mTempDirSet.insert(dir);
        d->mTempDirs.append(dir);
    }
}

QStringList AttachmentTemporaryFilesDirs::temporaryFiles() const
{
    return d->mTempFiles;
}

QStringList AttachmentTemporaryFilesDirs::temporaryDirs() const
{
    return d->mTempDirs;
}
