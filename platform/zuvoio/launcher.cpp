/*
 * Starts programs detached and records the requests, with a launcher that can be put in their
 * place. launch() checks its input, records the request and takes the first way that applies: the
 * launcher from setLauncher(), plain success in Qt's test mode, the desktop's opener for an empty
 * program, or a detached process. The launcher and the record share one static state until
 * resetLaunching() clears it.
 */
#include "launcher_p.h"

#include "zuvoio/zuvoiotesting.h"
#include "zuvoio_debug.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <signal.h>

namespace
{
struct LaunchState
{
    ZuvoIO::Testing::Launcher launcher;
    QList<ZuvoIO::Testing::LaunchRequest> requests;
};

LaunchState &state()
{
    static LaunchState s;
    return s;
}

// Removes temporary files once the detached program that opened them has gone. A detached program
// is not our child, so its end is only seen by asking whether the process still exists.
class TemporaryFileReaper : public QObject
{
public:
    static TemporaryFileReaper *instance()
    {
        static QPointer<TemporaryFileReaper> reaper;
        // Made on first use as a child of the application object, which deletes it; the QPointer
        // then turns null, so a later application gets a new one. Without an application the
        // result is null.
        if (!reaper && QCoreApplication::instance()) {
            reaper = new TemporaryFileReaper(QCoreApplication::instance());
        }
        return reaper;
    }

    void watch(qint64 pid, const QStringList &files)
    {
        mWatched.append({ pid, files });
        // The timer runs only while something is watched; poll() stops it once the list is empty.
        if (!mTimer.isActive()) {
            mTimer.start();
        }
    }

private:
    explicit TemporaryFileReaper(QObject *parent)
        : QObject(parent)
    {
        mTimer.setInterval(1000);
        connect(&mTimer, &QTimer::timeout, this, [this]() { poll(); });
    }

    void poll()
    {
        for (auto it = mWatched.begin(); it != mWatched.end();) {
            // Signal 0 delivers nothing and only checks the process. Any failure other than ESRCH,
            // such as EPERM for another user's process, leaves the files in place.
            if (::kill(pid_t(it->first), 0) != 0 && errno == ESRCH) {
                for (const QString &file : std::as_const(it->second)) {
                    QFile::remove(file);
                }
                it = mWatched.erase(it);
            } else {
                ++it;
            }
        }
        if (mWatched.isEmpty()) {
            mTimer.stop();
        }
    }

    QTimer mTimer;
    QList<QPair<qint64, QStringList>> mWatched;
};

bool programExists(const QString &program)
{
    // With a slash the name is a path and must be an executable file; a bare name is searched for
    // in PATH.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}
}

namespace ZuvoIO::Testing
{
void setLauncher(const Launcher &launcher)
{
    state().launcher = launcher;
}

QList<LaunchRequest> launchRequests()
{
    return state().requests;
}
}

namespace ZuvoIO::Internal
{
void resetLaunching()
{
    state().launcher = nullptr;
    state().requests.clear();
}

bool launch(const QString &program, const QStringList &args, const QList<QUrl> &urls,
    bool deleteTemporaryFiles, QString *error)
{
    // Checked before the request is recorded, so a program that is not found never shows up in
    // launchRequests(), even with a launcher set.
    if (!program.isEmpty() && !programExists(program)) {
        *error = zuvoi18n("Could not find the program '%1'.", program);
        return false;
    }
    if (program.isEmpty() && urls.isEmpty()) {
        *error = zuvoi18n("There is nothing to open.");
        return false;
    }
    // Recorded before the attempt, so a request the launcher turns down is listed too.
    state().requests.append({ program, args, urls, deleteTemporaryFiles });
    if (state().launcher) {
        if (!state().launcher(program, args, urls)) {
            *error = program.isEmpty()
                ? zuvoi18n("Could not open %1.", urls.first().toDisplayString())
                : zuvoi18n("Could not start the program '%1'.", program);
            return false;
        }
        return true;
    }
    // In test mode nothing is really started, yet the caller sees success and can inspect the
    // record.
    if (QStandardPaths::isTestModeEnabled()) {
        return true;
    }
    if (program.isEmpty()) {
        if (!QDesktopServices::openUrl(urls.first())) {
            *error = zuvoi18n("Could not open %1.", urls.first().toDisplayString());
            return false;
        }
        return true;
    }
    // The process id is what the reaper later uses to notice the program's end.
    qint64 pid = 0;
    if (!QProcess::startDetached(program, args, QString(), &pid)) {
        *error = zuvoi18n("Could not start the program '%1'.", program);
        return false;
    }
    qCDebug(ZUVOIO_LOG) << "started" << program << "as" << pid;
    if (deleteTemporaryFiles) {
        QStringList files;
        for (const QUrl &url : urls) {
            if (url.isLocalFile()) {
                files.append(url.toLocalFile());
            }
        }
        if (auto *reaper = TemporaryFileReaper::instance(); reaper && !files.isEmpty()) {
            reaper->watch(pid, files);
        }
    }
    return true;
}
}
