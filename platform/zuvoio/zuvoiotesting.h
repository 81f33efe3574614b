// Test control of ZuvoIO: a URL scheme that stands for a remote file system, served from a local
// folder, so the remote branches of callers (stat, copy, read) run for real without a network;
// and the launch hook every application start of the open and launcher jobs passes through.
#pragma once

#include "zuvoio/zuvoio_export.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace ZuvoIO::Testing
{
// URLs "<scheme>://<any host>/<path>" map to "<rootDir>/<path>"; an empty rootDir removes it.
ZUVOIO_EXPORT void setRemoteRoot(const QString &scheme, const QString &rootDir);

// One start of an application: `program` and `arguments` as they would be run (no shell), or an
// empty program for a URL handed to the desktop (QDesktopServices::openUrl).
struct ZUVOIO_EXPORT LaunchRequest
{
    QString program;
    QStringList arguments;
    QList<QUrl> urls;
    bool deleteTemporaryFiles = false;
};
using Launcher
    = std::function<bool(const QString &program, const QStringList &args, const QList<QUrl> &urls)>;
// Replaces the real start; returning false makes the job fail as if the program did not start.
// Without a launcher, QStandardPaths' test mode records and succeeds and starts nothing.
ZUVOIO_EXPORT void setLauncher(const Launcher &launcher);
// Every start that reached the hook, in order.
ZUVOIO_EXPORT QList<LaunchRequest> launchRequests();
// Drops the remote roots, the launcher and the record.
ZUVOIO_EXPORT void reset();
}

namespace ZuvoIO::Internal
{
// The local file behind a local URL or a URL of a mapped scheme; empty when there is none.
QString backingFile(const QUrl &url);
}
