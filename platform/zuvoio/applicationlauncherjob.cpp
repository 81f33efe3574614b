/*
 * Two jobs that start programs: one for an application with URLs, asking the user when no service
 * was given, and one for a program with its arguments. Both start() methods only schedule the work
 * for the event loop, which leaves the caller time to connect to the result after the call. The
 * work ends in launch(), and each job reports failure through its error code and text, set before
 * emitResult().
 */
#include "applicationlauncherjob.h"

#include "launcher_p.h"
#include "zuvoio/desktopexecparser.h"
#include "zuvoio/global.h"
#include "zuvoio/zuvojobwidgets.h"
#include "zuvoio/zuvoopenwithdialog.h"

#include "zuvocoreaddons/zuvodialogjobuidelegate.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QPointer>
#include <QTimer>

namespace ZuvoIO
{
namespace Internal
{
// The window set on the job itself comes first, then that of its dialog delegate; a null result
// leaves the dialog without a parent.
QWidget *jobWindow(ZuvoJob *job)
{
    if (QWidget *w = ZuvoJobWidgets::window(job)) {
        return w;
    }
    if (auto *delegate = qobject_cast<ZuvoDialogJobUiDelegate *>(job->uiDelegate())) {
        return delegate->window();
    }
    return nullptr;
}

// Starts the service on the URLs; false with *error when it could not.
bool launchService(
    const ZuvoService &service, const QList<QUrl> &urls, bool deleteTemporaryFiles, QString *error)
{
    if (!service.isValid()) {
        *error = zuvoi18n("%1 is not an application that can be started.", service.name());
        return false;
    }
    // An application that takes one file at a time is started once per file.
    QList<QList<QUrl>> batches;
    // With three files and a service that takes one at a time this makes three batches; otherwise
    // a single batch, which is empty when there are no URLs, so the application still starts once.
    if (urls.size() > 1 && !DesktopExecParser::supportsMultipleFiles(service)) {
        for (const QUrl &url : urls) {
            batches.append({ url });
        }
    } else {
        batches.append(urls);
    }
    for (const QList<QUrl> &batch : std::as_const(batches)) {
        DesktopExecParser parser(service, batch);
        parser.setUrlsAreTempFiles(deleteTemporaryFiles);
        const QStringList args = parser.resultingArguments();
        if (args.isEmpty()) {
            *error = parser.errorMessage();
            return false;
        }
        // A failure ends the loop, and batches launched before it are not taken back.
        if (!launch(args.first(), args.mid(1), batch, deleteTemporaryFiles, error)) {
            return false;
        }
    }
    return true;
}
}

class ApplicationLauncherJobPrivate
{
public:
    ZuvoService::Ptr service;
    QList<QUrl> urls;
    ApplicationLauncherJob::RunFlags flags;
    bool started = false;
};

ApplicationLauncherJob::ApplicationLauncherJob(const ZuvoService::Ptr &service, QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<ApplicationLauncherJobPrivate>())
{
    d->service = service;
}

ApplicationLauncherJob::~ApplicationLauncherJob() = default;

void ApplicationLauncherJob::setUrls(const QList<QUrl> &urls)
{
    d->urls = urls;
}

void ApplicationLauncherJob::setRunFlags(RunFlags flags)
{
    d->flags = flags;
}

void ApplicationLauncherJob::start()
{
    // A second call would otherwise schedule a second launch and a second result.
    if (d->started) {
        return;
    }
    d->started = true;
    QTimer::singleShot(0, this, [this]() {
        // The job may have been finished, for example killed, between start() and this call.
        if (isFinished()) {
            return;
        }
        ZuvoService::Ptr service = d->service;
        if (!service) {
            // exec() runs its own event loop, in which the dialog can be destroyed along with its
            // parent window; the QPointer then reads null.
            QPointer<ZuvoOpenWithDialog> dialog = new ZuvoOpenWithDialog(
                d->urls, zuvoi18n("Open with:"), QString(), Internal::jobWindow(this));
            const bool accepted = dialog->exec() == QDialog::Accepted;
            if (dialog) {
                service = dialog->service();
                delete dialog;
            }
            if (!accepted || !service) {
                setError(KilledJobError);
                setErrorText(zuvoi18n("No application was chosen."));
                emitResult();
                return;
            }
        }
        QString error;
        if (!Internal::launchService(*service, d->urls, d->flags & DeleteTemporaryFiles, &error)) {
            setError(ERR_CANNOT_LAUNCH_PROCESS);
            setErrorText(error);
        }
        emitResult();
    });
}

class CommandLauncherJobPrivate
{
public:
    QString program;
    QStringList args;
    bool started = false;
};

CommandLauncherJob::CommandLauncherJob(
    const QString &program, const QStringList &args, QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<CommandLauncherJobPrivate>())
{
    d->program = program;
    d->args = args;
}

CommandLauncherJob::~CommandLauncherJob() = default;

void CommandLauncherJob::start()
{
    if (d->started) {
        return;
    }
    d->started = true;
    QTimer::singleShot(0, this, [this]() {
        if (isFinished()) {
            return;
        }
        QString error;
        // An empty program never gets to launch(), so error is still empty and the message below
        // is chosen by the same test.
        if (d->program.isEmpty() || !Internal::launch(d->program, d->args, {}, false, &error)) {
            setError(ERR_CANNOT_LAUNCH_PROCESS);
            setErrorText(d->program.isEmpty() ? zuvoi18n("There is no program to start.") : error);
        }
        emitResult();
    });
}
}
