// Private to ZuvoIO: not installed, not part of its API (tests may include it).
// Private to ZuvoIO: the one place where its jobs start applications.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace ZuvoIO::Internal
{
// Starts `program` with `args` directly (detached, no shell), or hands the first URL to the desktop
// when `program` is empty. With deleteTemporaryFiles the local files of `urls` are removed once
// the started program has exited. Returns false with *error set when nothing was started.
bool launch(const QString &program, const QStringList &args, const QList<QUrl> &urls,
    bool deleteTemporaryFiles, QString *error);
void resetLaunching();
}

class QWidget;
class ZuvoJob;
class ZuvoService;

namespace ZuvoIO::Internal
{
// The window set for the job, else that of its dialog delegate.
QWidget *jobWindow(ZuvoJob *job);
bool launchService(
    const ZuvoService &service, const QList<QUrl> &urls, bool deleteTemporaryFiles, QString *error);
}
