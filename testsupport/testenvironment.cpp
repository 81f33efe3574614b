/*
 * Builds one temporary tree per process, points environment variables into it and hands out paths
 * below it. root() owns the tree: initTestEnvironment() fills it once, and testRoot() and
 * systemConfigDir() return an empty string until then. resetSingletons() does not touch the tree;
 * it clears objects between test functions.
 */
#include "testenvironment.h"

#include "zuvocoreaddons/zuvotesthooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace
{
std::unique_ptr<QTemporaryDir> &root()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

void setDir(const char *variable, const QString &path)
{
    QDir().mkpath(path);
    qputenv(variable, QFile::encodeName(path));
}
}

void ZuvoTest::initTestEnvironment()
{
    if (root()) {
        return;
    }
    // tempPath() is read before TMPDIR is redirected below, so the tree lands in the outer
    // temporary directory.
    root() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zuvotest-XXXXXX"));
    const QString base = root()->path();
    setDir("HOME", base + QStringLiteral("/home"));
    setDir("XDG_CONFIG_HOME", base + QStringLiteral("/home/.config"));
    setDir("XDG_DATA_HOME", base + QStringLiteral("/home/.local/share"));
    setDir("XDG_CACHE_HOME", base + QStringLiteral("/home/.cache"));
    setDir("XDG_STATE_HOME", base + QStringLiteral("/home/.local/state"));
    setDir("XDG_RUNTIME_DIR", base + QStringLiteral("/runtime"));
    setDir("XDG_CONFIG_DIRS", base + QStringLiteral("/etc/xdg"));
    // Tests run in parallel and some count what they leave in the temporary directory.
    setDir("TMPDIR", base + QStringLiteral("/tmp"));
    // The XDG rules want the runtime directory accessible to its owner alone.
    QFile::setPermissions(
        base + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStandardPaths::setTestModeEnabled(true);
    // Registered after root()'s static exists, so it runs before that static is destroyed.
    std::atexit([] { root().reset(); });
}

QString ZuvoTest::testRoot()
{
    return root() ? root()->path() : QString();
}

QString ZuvoTest::dataFile(const char *dataDir, const QString &name)
{
    return QString::fromUtf8(dataDir) + QLatin1Char('/') + name;
}

QString ZuvoTest::systemConfigDir()
{
    return root() ? root()->path() + QStringLiteral("/etc/xdg") : QString();
}

void ZuvoTest::resetSingletons()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ZuvoTestHooks::resetAll();
    // The second pass deletes what the resets themselves handed to deleteLater().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
