// A QProcess that takes its program as an argument vector or as a shell command line.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"

#include <QProcess>
#include <QStringList>

#include <memory>

class ZuvoProcessPrivate;

class ZUVOCOREADDONS_EXPORT ZuvoProcess : public QProcess
{
    Q_OBJECT
public:
    enum OutputChannelMode
    {
        SeparateChannels = QProcess::SeparateChannels,
        MergedChannels = QProcess::MergedChannels,
        ForwardedChannels = QProcess::ForwardedChannels,
        OnlyStdoutChannel = QProcess::ForwardedErrorChannel,
        OnlyStderrChannel = QProcess::ForwardedOutputChannel,
    };

    explicit ZuvoProcess(QObject *parent = nullptr);
    ~ZuvoProcess() override;

    // The first element is the program, the rest its arguments.
    void setProgram(const QStringList &argv);
    void setProgram(const QString &program, const QStringList &args = QStringList());
    // Runs the command line through "/bin/sh -c": the text is shell syntax, so callers quote
    // anything that comes from outside (ZuvoShell::quoteArg, ZuvoMacroExpander).
    void setShellCommand(const QString &command);
    // The program and arguments that start() will run.
    QStringList program() const;
    void clearProgram();

    void setOutputChannelMode(OutputChannelMode mode);
    OutputChannelMode outputChannelMode() const;

    void start();
    // Starts, waits up to msecs (-1 without limit) and returns the exit code; -2 when the
    // process could not be started, -1 when it crashed or did not finish in time (it is killed).
    int execute(int msecs = -1);

private:
    std::unique_ptr<ZuvoProcessPrivate> const d;
};
