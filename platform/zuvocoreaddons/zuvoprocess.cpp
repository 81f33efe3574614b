/*
 * Adapts QProcess so that a program and its arguments travel together: the setters store both in
 * the base class, where program() reads them back and start() launches them. A blocking execute()
 * adds the waiting and folds the outcomes into one number.
 */
#include "zuvoprocess.h"

// Complete before the constructor and destructor, because the unique_ptr member needs the full
// type to delete it.
class ZuvoProcessPrivate
{
public:
};

ZuvoProcess::ZuvoProcess(QObject *parent)
    : QProcess(parent)
    , d(std::make_unique<ZuvoProcessPrivate>())
{ }

ZuvoProcess::~ZuvoProcess()
{
    // A process still running when its owner goes must not outlive it as a zombie.
    if (state() != QProcess::NotRunning) {
        kill();
        waitForFinished(1000);
    }
}

void ZuvoProcess::setProgram(const QStringList &argv)
{
    if (argv.isEmpty()) {
        clearProgram();
        return;
    }
    QProcess::setProgram(argv.first());
    setArguments(argv.mid(1));
}

void ZuvoProcess::setProgram(const QString &program, const QStringList &args)
{
    QProcess::setProgram(program);
    setArguments(args);
}

void ZuvoProcess::setShellCommand(const QString &command)
{
    QProcess::setProgram(QStringLiteral("/bin/sh"));
    setArguments({ QStringLiteral("-c"), command });
}

QStringList ZuvoProcess::program() const
{
    // After clearProgram() this gives a list with one empty string, not an empty list.
    QStringList argv = arguments();
    argv.prepend(QProcess::program());
    return argv;
}

void ZuvoProcess::clearProgram()
{
    QProcess::setProgram(QString());
    setArguments({});
}

void ZuvoProcess::setOutputChannelMode(OutputChannelMode mode)
{
    setProcessChannelMode(QProcess::ProcessChannelMode(mode));
}

ZuvoProcess::OutputChannelMode ZuvoProcess::outputChannelMode() const
{
    return OutputChannelMode(processChannelMode());
}

void ZuvoProcess::start()
{
    QProcess::start();
}

int ZuvoProcess::execute(int msecs)
{
    start();
    if (!waitForStarted()) {
        return -2;
    }
    if (!waitForFinished(msecs)) {
        // The second wait lets the killed process be reaped, and lasts one second at most.
        kill();
        waitForFinished(1000);
        return -1;
    }
    return exitStatus() == QProcess::NormalExit ? exitCode() : -1;
}
