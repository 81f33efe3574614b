/*
 * Writes bytes to the local file behind a URL. The constructor queues start(), which in turn
 * queues run(), so the result comes from the event loop even after a start() by hand. run() checks
 * URL, protocol, folder and existing target in that order, then writes through QSaveFile. A failed
 * step sets the error code and text and ends the job.
 */
#include "storedtransferjob.h"

#include "zuvoio/zuvoiotesting.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

namespace
{
// Maps Unix mode bits to Qt's flags: 0600 gives read and write for owner and user, nothing for
// group or other. Qt keeps the owner and the current user apart, so an owner bit sets both.
QFileDevice::Permissions fromMode(int mode)
{
    QFileDevice::Permissions p;
    const std::pair<int, QFileDevice::Permission> bits[] = {
        { 0400, QFileDevice::ReadOwner },
        { 0200, QFileDevice::WriteOwner },
        { 0100, QFileDevice::ExeOwner },
        { 040, QFileDevice::ReadGroup },
        { 020, QFileDevice::WriteGroup },
        { 010, QFileDevice::ExeGroup },
        { 04, QFileDevice::ReadOther },
        { 02, QFileDevice::WriteOther },
        { 01, QFileDevice::ExeOther },
    };
    for (const auto &[bit, permission] : bits) {
        if (mode & bit) {
            p |= permission;
            if (permission == QFileDevice::ReadOwner) {
                p |= QFileDevice::ReadUser;
            } else if (permission == QFileDevice::WriteOwner) {
                p |= QFileDevice::WriteUser;
            } else if (permission == QFileDevice::ExeOwner) {
                p |= QFileDevice::ExeUser;
            }
        }
    }
    return p;
}
}

namespace ZuvoIO
{
class StoredTransferJobPrivate
{
public:
    void run(StoredTransferJob *q);

    QByteArray data;
    QUrl url;
    // Only -1 means "not given"; 0 is a real mode that grants nothing.
    int permissions = -1;
    bool started = false;
};

void StoredTransferJobPrivate::run(StoredTransferJob *q)
{
    // The job may have finished between start() and this queued call, and must not report twice.
    if (q->isFinished()) {
        return;
    }
    auto fail = [q](int code, const QString &text) {
        q->setError(code);
        q->setErrorText(text);
        q->emitResult();
    };
    if (!url.isValid() || url.isEmpty()) {
        fail(ERR_MALFORMED_URL, zuvoi18n("Malformed URL %1.", url.toDisplayString()));
        return;
    }
    const QString path = Internal::backingFile(url);
    if (path.isEmpty()) {
        fail(ERR_UNSUPPORTED_PROTOCOL, zuvoi18n("The protocol %1 is not supported.", url.scheme()));
        return;
    }
    const QFileInfo info(path);
    // Tested before the Overwrite flag, which therefore cannot replace a folder.
    if (info.isDir()) {
        fail(ERR_IS_DIRECTORY, zuvoi18n("%1 is a folder, but a file was expected.", path));
        return;
    }
    if (info.exists() && !(q->flags() & Overwrite)) {
        fail(ERR_FILE_ALREADY_EXIST, zuvoi18n("The file %1 already exists.", path));
        return;
    }
    // The bytes go to a temporary file that commit() renames over the target. A return before that
    // leaves the old target untouched, and the destructor discards the temporary file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(ERR_CANNOT_OPEN_FOR_WRITING,
            zuvoi18n("Could not write to %1: %2", path, file.errorString()));
        return;
    }
    // Set before the first byte is written, so a 0600 file is not readable by others while it is
    // still temporary.
    if (permissions != -1) {
        file.setPermissions(fromMode(permissions));
    }
    if (file.write(data) != data.size() || !file.commit()) {
        fail(ERR_CANNOT_WRITE, zuvoi18n("Could not write to %1: %2", path, file.errorString()));
        return;
    }
    if (permissions != -1) {
        QFile::setPermissions(path, fromMode(permissions));
    }
    q->emitResult();
}

StoredTransferJob::StoredTransferJob(
    const QByteArray &data, const QUrl &url, int permissions, JobFlags flags)
    : Job(flags)
    , d(std::make_unique<StoredTransferJobPrivate>())
{
    d->data = data;
    d->url = url;
    d->permissions = permissions;
    QTimer::singleShot(0, this, &StoredTransferJob::start);
}

StoredTransferJob::~StoredTransferJob() = default;

QByteArray StoredTransferJob::data() const
{
    return d->data;
}

QUrl StoredTransferJob::url() const
{
    return d->url;
}

void StoredTransferJob::start()
{
    if (d->started) {
        return;
    }
    d->started = true;
    QTimer::singleShot(0, this, [this]() { d->run(this); });
}

StoredTransferJob *storedPut(
    const QByteArray &data, const QUrl &url, int permissions, JobFlags flags)
{
    return new StoredTransferJob(data, url, permissions, flags);
}
}
