// Private to QGpgMEQt6: not installed, not part of its API (tests may include it).
// Worker plumbing shared by the jobs.
#pragma once

#include "qgpgme/job.h"

#include <QString>

#include <gpgme++/context.h>

#include <memory>
#include <mutex>

#include <QByteArray>
#include <QStringList>

namespace QGpgME
{
// What a job shares with its worker. The worker keeps it alive after the job is gone; the job
// clears `receiver` in its destructor, so a late result has nobody to go to and is dropped.
struct JobShared
{
    std::mutex mutex;
    Job *receiver = nullptr;
    std::shared_ptr<GpgME::Context> context;
};

class JobPrivate
{
public:
    JobPrivate(Job *q, GpgME::Protocol protocol);

    void deliver(const Job::Delivery &delivery, const GpgME::Error &logError, const QString &log);

    static void fetchAuditLog(GpgME::Context &context, GpgME::Error &error, QString &log);

    Job *const q;
    const GpgME::Protocol protocol;
    std::shared_ptr<JobShared> shared;
    bool running = false;
    bool started = false;
    bool canceled = false;
    GpgME::Error auditLogError;
    QString auditLog;
};

// Held while an operation runs in the engine, on the pool or in exec(). Under AddressSanitizer,
// whose allocator in this toolchain is not safe across fork(), it lets one operation run at a
// time: the engine's child process sets an environment variable before it runs gpg or gpgsm, and
// would wait for ever on an allocator lock that another operation's thread held at the fork.
// Otherwise it holds nothing.
std::unique_lock<std::mutex> engineGate();

// Helpers for moving bytes and patterns in and out of GpgME.
GpgME::Data dataFromBytes(const QByteArray &bytes);
QByteArray bytesFromData(GpgME::Data &data);

// Patterns as GpgME wants them: a null-terminated array of UTF-8 strings. Empty patterns are
// dropped; an empty list gives a null array, which means "all keys".
class PatternList
{
public:
    explicit PatternList(const QStringList &patterns);
    const char **patterns();

private:
    std::vector<QByteArray> mStorage;
    std::vector<const char *> mPointers;
};

// Makes sure GpgME is initialised before the first context exists.
void initializeGpgME();
}
