#include "testsupport/libraryfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace
{
constexpr char childVariable[] = "ZUVO_TEST_BROKEN_LIBRARY";

// The paths of the files mapped in this process, once each.
QStringList mappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList files;
    if (!maps.open(QIODevice::ReadOnly)) {
        return files;
    }
    // "start-end perms offset dev inode   path"; the path is the sixth field, absent for
    // anonymous memory.
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0) {
            continue;
        }
        const QString file = QString::fromLocal8Bit(line.mid(slash).trimmed());
        if (!files.contains(file)) {
            files.append(file);
        }
    }
    return files;
}
}

namespace ZuvoTest
{
bool isLibraryMapped(const QString &soname)
{
    const QStringList files = mappedFiles();
    return std::any_of(files.cbegin(), files.cend(),
        [&soname](const QString &file) { return QFileInfo(file).fileName().startsWith(soname); });
}

ChildRun runWithBrokenLibrary(
    const QString &soname, BrokenLibrary kind, const QStringList &environment)
{
    ChildRun run;
    QTemporaryDir folder;
    if (!folder.isValid()) {
        run.errors = "cannot make a temporary folder";
        return run;
    }
    const QString standIn = folder.filePath(soname);
    if (kind == BrokenLibrary::NotALibrary) {
        QFile empty(standIn);
        if (!empty.open(QIODevice::WriteOnly)) {
            run.errors = "cannot write " + QFile::encodeName(standIn);
            return run;
        }
    } else {
        // Qt's core library links zlib, so every test process has it mapped.
        const QStringList files = mappedFiles();
        const auto zlib = std::find_if(files.cbegin(), files.cend(), [](const QString &file) {
            return QFileInfo(file).fileName().startsWith(QLatin1String("libz.so"));
        });
        if (zlib == files.cend() || !QFile::copy(*zlib, standIn)) {
            run.errors = "cannot copy zlib to " + QFile::encodeName(standIn);
            return run;
        }
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString searched = env.value(QStringLiteral("LD_LIBRARY_PATH"));
    env.insert(QStringLiteral("LD_LIBRARY_PATH"),
        searched.isEmpty() ? folder.path() : folder.path() + u':' + searched);
    env.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    for (const QString &variable : environment) {
        const qsizetype equals = variable.indexOf(u'=');
        env.insert(variable.left(equals), variable.mid(equals + 1));
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        run.errors = "the child did not finish: " + child.errorString().toUtf8();
        return run;
    }
    run.finished = child.exitStatus() == QProcess::NormalExit;
    run.exitCode = child.exitCode();
    run.output = child.readAllStandardOutput();
    run.errors = child.readAllStandardError();
    return run;
}

bool isBrokenLibraryRun()
{
    return qEnvironmentVariableIsSet(childVariable);
}
}
