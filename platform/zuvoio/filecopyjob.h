// Copying one file from a URL to another. The copy is written next to the destination and renamed
// over it only when complete, so a failed copy never leaves a half-written destination behind.
#pragma once

#include "zuvoio/job.h"
#include "zuvoio/zuvoio_export.h"

#include <QUrl>

#include <memory>

namespace ZuvoIO
{
class FileCopyJobPrivate;

class ZUVOIO_EXPORT FileCopyJob : public Job
{
    Q_OBJECT
public:
    ~FileCopyJob() override;

    QUrl srcUrl() const;
    QUrl destUrl() const;

    void start() override;

private:
    friend class FileCopyJobPrivate;
    FileCopyJob(const QUrl &src, const QUrl &dest, int permissions, JobFlags flags);
    friend ZUVOIO_EXPORT FileCopyJob *file_copy(const QUrl &, const QUrl &, int, JobFlags);
    std::unique_ptr<FileCopyJobPrivate> const d;
};

// Copies `src` to `dest`. An existing destination is an error (ERR_FILE_ALREADY_EXIST) unless
// `flags` holds Overwrite. `permissions` -1 keeps those of the source.
ZUVOIO_EXPORT FileCopyJob *file_copy(
    const QUrl &src, const QUrl &dest, int permissions = -1, JobFlags flags = DefaultFlags);
}
