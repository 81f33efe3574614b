// Starting an application, with files or URLs to open. Without an application the open-with
// dialog asks for one. The command line comes from the application's Exec line and is run
// directly, never through a shell.
#pragma once

#include "zuvoio/zuvoio_export.h"
#include "zuvoio/zuvoservice.h"

#include "zuvocoreaddons/zuvojob.h"

#include <QList>
#include <QUrl>

#include <memory>

namespace ZuvoIO
{
class ApplicationLauncherJobPrivate;

class ZUVOIO_EXPORT ApplicationLauncherJob : public ZuvoJob
{
    Q_OBJECT
public:
    enum RunFlag
    {
        // The local files are removed once the application has exited.
        DeleteTemporaryFiles = 1,
    };
    Q_DECLARE_FLAGS(RunFlags, RunFlag)

    explicit ApplicationLauncherJob(
        const ZuvoService::Ptr &service = {}, QObject *parent = nullptr);
    ~ApplicationLauncherJob() override;

    void setUrls(const QList<QUrl> &urls);
    void setRunFlags(RunFlags flags);

    // Reports from the event loop: 0 when the application was started, KilledJobError when the
    // open-with dialog was cancelled, ERR_CANNOT_LAUNCH_PROCESS otherwise.
    void start() override;

private:
    std::unique_ptr<ApplicationLauncherJobPrivate> const d;
};

// Starts a program with arguments (no shell) and deletes itself.
class CommandLauncherJobPrivate;

class ZUVOIO_EXPORT CommandLauncherJob : public ZuvoJob
{
    Q_OBJECT
public:
    CommandLauncherJob(const QString &program, const QStringList &args, QObject *parent = nullptr);
    ~CommandLauncherJob() override;

    void start() override;

private:
    std::unique_ptr<CommandLauncherJobPrivate> const d;
};
}

Q_DECLARE_OPERATORS_FOR_FLAGS(ZuvoIO::ApplicationLauncherJob::RunFlags)
