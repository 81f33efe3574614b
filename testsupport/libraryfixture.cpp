/*
 * Starts this executable again with a broken file, named like one shared library, placed first on
 * the loader's search path, and returns what that child printed and how it ended. A marker
 * variable in the child's environment is what isBrokenLibraryRun() tests; unless main() asks it,
 * the child would run the tests and start children itself. The folder with the broken file lives
 * until the function returns, which is after the child has ended.
 */
#include "testsupport/libraryfixture.h"
#include "testsupport/loadedlibraries.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace
{
constexpr char childVariable[] = "ZUVO_TEST_BROKEN_LIBRARY";
}

namespace ZuvoTest
{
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
        const QString zlib = mappedLibrary(QStringLiteral("libz.so"));
        if (zlib.isEmpty() || !QFile::copy(zlib, standIn)) {
            run.errors = "cannot copy zlib to " + QFile::encodeName(standIn);
            return run;
        }
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString searched = env.value(QStringLiteral("LD_LIBRARY_PATH"));
    // No colon is added to an empty old value: the loader reads an empty entry as the current
    // folder.
    env.insert(QStringLiteral("LD_LIBRARY_PATH"),
        searched.isEmpty() ? folder.path() : folder.path() + u':' + searched);
    env.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    for (const QString &variable : environment) {
        // Splits at the first "=", so "A=b=c" sets A to "b=c"; coming last, these entries can
        // replace the two set above.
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
