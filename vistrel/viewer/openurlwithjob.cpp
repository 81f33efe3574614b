/*
 * Runs one rule's program with a link filled into its arguments. The caller sets rule and link,
 * then calls start(), after which the job deletes itself whether or not the program started. It
 * must therefore be created with new and not be used after control returns to the event loop.
 */
#include "vistrel/viewer/openurlwithjob.h"

#include "vistrel/support/vistrel_debug.h"

#include "zuvocoreaddons/zuvoshell.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QProcess>

using namespace Vistrel;

OpenUrlWithJob::OpenUrlWithJob(QObject *parent)
    : QObject(parent)
{ }

OpenUrlWithJob::~OpenUrlWithJob() = default;

void OpenUrlWithJob::setInfo(const OpenWithUrlInfo &info)
{
    mInfo = info;
}

OpenWithUrlInfo OpenUrlWithJob::info() const
{
    return mInfo;
}

void OpenUrlWithJob::setUrl(const QUrl &url)
{
    mUrl = url;
}

bool OpenUrlWithJob::canStart() const
{
    return mInfo.isValid() && !mUrl.isEmpty();
}

QStringList OpenUrlWithJob::arguments(const QString &commandLine, const QUrl &url)
{
    const QString link = url.toString();
    QStringList args = ZuvoShell::splitArgs(commandLine);
    for (QString &arg : args) {
        QString expanded;
        // One pass over the word, without rescanning what was inserted, so a "%u" within the link
        // stays as it is. The word "50%%" becomes "50%"; a lone "%" at the end or before another
        // character is kept.
        for (qsizetype i = 0; i < arg.size(); ++i) {
            const QChar c = arg.at(i);
            if (c == QLatin1Char('%') && i + 1 < arg.size()) {
                const QChar next = arg.at(i + 1);
                if (next == QLatin1Char('u')) {
                    expanded += link;
                    ++i;
                    continue;
                }
                if (next == QLatin1Char('%')) {
                    expanded += QLatin1Char('%');
                    ++i;
                    continue;
                }
            }
            expanded += c;
        }
        arg = expanded;
    }
    return args;
}

void OpenUrlWithJob::start()
{
    if (!canStart()) {
        deleteLater();
        qCWarning(VISTREL_LOG) << " Impossible to start OpenUrlWithJob";
        return;
    }
    const QStringList args = arguments(mInfo.commandLine(), mUrl);
    // The program is detached and outlives this job. Command and arguments are passed separately,
    // so the command line holds arguments only.
    if (!QProcess::startDetached(mInfo.command(), args)) {
        qCWarning(VISTREL_LOG) << "Could not start" << mInfo.command();
        ZuvoMessageBox::error(nullptr, zuvoi18n("Could not start %1.", mInfo.command()));
    }
    deleteLater();
}
