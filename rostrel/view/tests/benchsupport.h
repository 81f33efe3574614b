// What the list benchmarks share: the environment of the processes they start over one stored
// folder and the runs of those processes, the cores and load they report, and the count of
// message items a list holds.
#pragma once

#include "rostrel/model/item.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QThread>

#include <sched.h>

namespace RostrelBench
{

// The environment of the processes that import and open the store: one data, configuration and
// cache folder of their own, the same for each of them.
inline QProcessEnvironment storeEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QStringList dirs = { QStringLiteral("HOME=") + home,
        QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config"),
        QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/.local/share"),
        QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/.cache"),
        QStringLiteral("XDG_STATE_HOME=") + home + QStringLiteral("/.local/state"),
        QStringLiteral("XDG_RUNTIME_DIR=") + home + QStringLiteral("/runtime") };
    for (const QString &entry : dirs) {
        const QString path = entry.section(QLatin1Char('='), 1);
        QDir().mkpath(path);
        env.insert(entry.section(QLatin1Char('='), 0, 0), path);
    }
    QFile::setPermissions(
        home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// The CPUs this process may run on: `taskset` narrows them, and the processes it starts (the
// stored-folder runs and NeoMutt) inherit them.
inline int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) {
        return QThread::idealThreadCount();
    }
    return CPU_COUNT(&set);
}

inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("?");
    }
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The message items below `root`, counted without recursion: a thread may be as deep as the
// folder.
inline int messageItems(const Rostrel::Core::Item *root)
{
    int n = 0;
    QList<const Rostrel::Core::Item *> pending { root };
    while (!pending.isEmpty()) {
        const Rostrel::Core::Item *item = pending.takeLast();
        if (const QList<Rostrel::Core::Item *> *children = item->childItems()) {
            for (const Rostrel::Core::Item *child : *children) {
                n += child->type() == Rostrel::Core::Item::Message ? 1 : 0;
                pending << child;
            }
        }
    }
    return n;
}

// Runs this program again in the given mode; its output is relayed line by line, and the words of
// its "RESULT " line go to `result` when given.
inline bool runChild(const QProcessEnvironment &env, const QStringList &arguments, QTextStream &out,
    QList<QByteArray> *result)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(3600000) || child.exitCode() != 0) {
        out << "The run " << arguments.value(0) << " failed (" << child.errorString()
            << ", exit code " << child.exitCode() << "): " << child.readAllStandardOutput()
            << Qt::endl;
        return false;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("RESULT ")) {
            if (result) {
                *result = line.mid(7).split(' ');
            }
        } else if (!line.isEmpty()) {
            out << "  " << line << Qt::endl;
        }
    }
    return true;
}

} // namespace RostrelBench
