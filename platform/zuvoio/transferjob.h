// Reading a URL: local files directly, http and https through Qt's network access. The data
// arrives in chunks through data(), an empty chunk marks its end, then the job reports.
#pragma once

#include "zuvoio/job.h"
#include "zuvoio/zuvoio_export.h"

#include <QByteArray>
#include <QUrl>

#include <memory>

namespace ZuvoIO
{
class TransferJobPrivate;

class ZUVOIO_EXPORT TransferJob : public Job
{
    Q_OBJECT
public:
    ~TransferJob() override;

    QUrl url() const;
    // Known once mimeTypeFound() was emitted, at the latest before the first chunk of data.
    QString mimetype() const;

    // The job starts by itself from the event loop; calling start() earlier changes nothing.
    void start() override;

Q_SIGNALS:
    void data(ZuvoIO::Job *job, const QByteArray &data);
    void mimeTypeFound(ZuvoIO::Job *job, const QString &mimeType);

protected:
    TransferJob(const QUrl &url, LoadType reload, JobFlags flags, QObject *parent = nullptr);
    bool doKill() override;

private:
    friend class TransferJobPrivate;
    friend ZUVOIO_EXPORT TransferJob *get(const QUrl &url, LoadType reload, JobFlags flags);
    std::unique_ptr<TransferJobPrivate> const d;
};

// Reads the URL. Without a cache both load types behave the same.
ZUVOIO_EXPORT TransferJob *get(
    const QUrl &url, LoadType reload = NoReload, JobFlags flags = DefaultFlags);
}
