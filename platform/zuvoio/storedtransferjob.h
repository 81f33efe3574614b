// Writing a whole byte array to a URL in one job.
#pragma once

#include "zuvoio/job.h"
#include "zuvoio/zuvoio_export.h"

#include <QByteArray>
#include <QUrl>

#include <memory>

namespace ZuvoIO
{
class StoredTransferJobPrivate;

class ZUVOIO_EXPORT StoredTransferJob : public Job
{
    Q_OBJECT
public:
    ~StoredTransferJob() override;

    // The bytes the job writes (kept after the result, so a caller can retry with Overwrite).
    QByteArray data() const;
    QUrl url() const;

    // The job starts by itself from the event loop; calling start() earlier changes nothing.
    void start() override;

private:
    StoredTransferJob(const QByteArray &data, const QUrl &url, int permissions, JobFlags flags);
    friend ZUVOIO_EXPORT StoredTransferJob *storedPut(
        const QByteArray &, const QUrl &, int, JobFlags);
    friend class StoredTransferJobPrivate;
    std::unique_ptr<StoredTransferJobPrivate> const d;
};

// Writes `data` to `url`. An existing target is an error (ERR_FILE_ALREADY_EXIST) unless `flags`
// holds Overwrite; the target is replaced only once everything is written. `permissions` are
// Unix mode bits (0600); -1 gives the usual ones of a new file.
ZUVOIO_EXPORT StoredTransferJob *storedPut(
    const QByteArray &data, const QUrl &url, int permissions = -1, JobFlags flags = DefaultFlags);
}
