/*
 * Keeps one configuration object per combination of file name, flags and location, so separate
 * callers work on the same in-memory state. The process-wide registry holds only weak references
 * and therefore never keeps a configuration alive. State files take the same path: their name is
 * made absolute first and then handed to the common open function.
 */
#include "zuvosharedconfig.h"

#include "zuvocoreaddons/zuvotesthooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QWeakPointer>

namespace
{
struct Key
{
    QString name;
    int flags;
    int location;
    bool operator==(const Key &other) const = default;
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.flags, key.location);
}

struct Registry
{
    QMutex mutex;
    QHash<Key, QWeakPointer<ZuvoSharedConfig>> configs;
    bool resetRegistered = false;
};

Registry &registry()
{
    static Registry r;
    return r;
}

QString stateDirectory()
{
    const QByteArray env = qgetenv("XDG_STATE_HOME");
    const QString fromEnv = QFile::decodeName(env);
    // An empty or relative value is ignored in favour of the default under the home directory.
    if (!fromEnv.isEmpty() && QDir::isAbsolutePath(fromEnv)) {
        return fromEnv;
    }
    return QDir::homePath() + QStringLiteral("/.local/state");
}
}

ZuvoSharedConfig::ZuvoSharedConfig(
    const QString &fileName, OpenFlags mode, QStandardPaths::StandardLocation type)
    : ZuvoConfig(fileName, mode, type)
{ }

ZuvoSharedConfig::~ZuvoSharedConfig() = default;

ZuvoSharedConfig::Ptr ZuvoSharedConfig::openConfig(
    const QString &fileName, OpenFlags mode, QStandardPaths::StandardLocation type)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    if (!r.resetRegistered) {
        r.resetRegistered = true;
        ZuvoTestHooks::registerReset(&ZuvoSharedConfig::dropAll);
    }
    // An empty name is replaced by the main file's name, so opening with no name and opening with
    // that name find the same entry.
    const Key key { fileName.isEmpty() ? ZuvoConfig::mainConfigName() : fileName, int(mode),
        int(type) };
    // Lookup and insertion happen under one lock, so two threads cannot create two objects for one
    // key. An expired entry gives null here and is overwritten below.
    if (Ptr existing = r.configs.value(key).toStrongRef()) {
        return existing;
    }
    Ptr config(new ZuvoSharedConfig(fileName, mode, type));
    r.configs.insert(key, config.toWeakRef());
    return config;
}

ZuvoSharedConfig::Ptr ZuvoSharedConfig::openStateConfig(const QString &fileName)
{
    QString name = fileName;
    if (name.isEmpty()) {
        QString app = QCoreApplication::applicationName();
        if (app.isEmpty()) {
            app = QStringLiteral("zuvo");
        }
        name = app + QStringLiteral("staterc");
    }
    if (!QDir::isAbsolutePath(name)) {
        name = stateDirectory() + QLatin1Char('/') + name;
    }
    return openConfig(name, SimpleConfig);
}

void ZuvoSharedConfig::dropAll()
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    r.configs.clear();
}
