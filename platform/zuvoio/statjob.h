// Asking whether a URL exists and what it is, without reading it.
#pragma once

#include "zuvoio/job.h"
#include "zuvoio/zuvoio_export.h"

#include <QDateTime>
#include <QUrl>

#include <memory>

namespace ZuvoIO
{
class StatJobPrivate;

class ZUVOIO_EXPORT StatJob : public Job
{
    Q_OBJECT
public:
    // Whether the URL is about to be read (source) or written (destination); a local stat does
    // not tell them apart.
    enum StatSide
    {
        SourceSide,
        DestinationSide,
    };
    Q_ENUM(StatSide)

    ~StatJob() override;

    QUrl url() const;
    StatSide side() const;

    // Known after a successful result.
    bool isDir() const;
    qint64 size() const;
    QDateTime modificationTime() const;

    void start() override;

private:
    friend class StatJobPrivate;
    StatJob(const QUrl &url, StatSide side, JobFlags flags);
    friend ZUVOIO_EXPORT StatJob *stat(const QUrl &, StatJob::StatSide, int, JobFlags);
    std::unique_ptr<StatJobPrivate> const d;
};

enum StatDetail
{
    StatNoDetails = 0,
    StatBasic = 1,
    StatDefaultDetails = StatBasic,
};

// Succeeds exactly when the URL exists; ERR_DOES_NOT_EXIST otherwise. Reports from the event loop.
ZUVOIO_EXPORT StatJob *stat(const QUrl &url, StatJob::StatSide side = StatJob::DestinationSide,
    int details = StatDefaultDetails, JobFlags flags = DefaultFlags);
}
