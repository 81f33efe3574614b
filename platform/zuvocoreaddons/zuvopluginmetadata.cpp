/*
 * Describes plug-ins by the JSON embedded in their libraries and finds them below the search
 * paths. A description is filled from a loader, a file name or ready JSON, and one without a file
 * name counts as invalid. findPlugins() returns injected lists first and otherwise scans the disk.
 * The extra path and the injected lists are shared by the whole process and guarded by one mutex.
 */
#include "zuvopluginmetadata.h"

#include "zuvocoreaddons_debug.h"
#include "zuvotesthooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QPluginLoader>

class ZuvoPluginMetaDataPrivate : public QSharedData
{
public:
    QJsonObject raw;
    QString fileName;
    QString iid;

    // A missing or wrongly typed entry gives an empty object, so the getters built on it return
    // empty texts.
    QJsonObject plugin() const { return raw.value(QLatin1String("ZuvoPlugin")).toObject(); }
};

namespace
{
struct TestState
{
    QMutex mutex;
    QString extraPath;
    QHash<QString, QList<ZuvoPluginMetaData>> injected;
    bool resetRegistered = false;
};

TestState &testState()
{
    static TestState s;
    return s;
}

// The caller must hold the mutex. The hook is registered once and stays; it takes the mutex
// itself, so it must run when the lock is free.
void registerResetLocked(TestState &s)
{
    if (!s.resetRegistered) {
        s.resetRegistered = true;
        ZuvoTestHooks::registerReset([] {
            TestState &state = testState();
            QMutexLocker locker(&state.mutex);
            state.extraPath.clear();
            state.injected.clear();
        });
    }
}

QStringList searchPaths()
{
    QStringList paths;
    // The extra path goes first, so its plug-ins win over others with the same id. Reading it
    // locks the mutex, which the caller must not hold.
    const QString extra = ZuvoPluginMetaData::extraPluginPath();
    if (!extra.isEmpty()) {
        paths.append(extra);
    }
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    for (const QString &path : libraryPaths) {
        if (!paths.contains(path)) {
            paths.append(path);
        }
    }
    return paths;
}

QString resolvePluginFile(const QString &pluginFile)
{
    const QFileInfo info(pluginFile);
    if (info.isAbsolute()) {
        // An absolute path is not searched for and only has to exist.
        return info.exists() ? info.absoluteFilePath() : QString();
    }
    const QStringList paths = searchPaths();
    for (const QString &path : paths) {
        const QString candidate = path + QLatin1Char('/') + pluginFile;
        if (QLibrary::isLibrary(candidate) && QFileInfo::exists(candidate)) {
            return candidate;
        }
        // The caller names the plug-in without its suffix; find the library of that base name.
        const QFileInfo base(candidate);
        // The name may contain a subdirectory, so the folder is taken from the candidate. For
        // "jobs/foo" this looks in "jobs" for a library such as "foo.so"; "libfoo.so" does not
        // match, as its base name is "libfoo".
        const QDir dir = base.absoluteDir();
        const QStringList entries = dir.entryList(QDir::Files, QDir::Name);
        for (const QString &entry : entries) {
            if (QFileInfo(entry).completeBaseName() == base.fileName()
                && QLibrary::isLibrary(entry)) {
                return dir.absoluteFilePath(entry);
            }
        }
    }
    return QString();
}
}

ZuvoPluginMetaData::ZuvoPluginMetaData()
    : d(new ZuvoPluginMetaDataPrivate)
{ }

ZuvoPluginMetaData::ZuvoPluginMetaData(const QString &pluginFile)
    : d(new ZuvoPluginMetaDataPrivate)
{
    const QString file = resolvePluginFile(pluginFile);
    // Nothing was found: the object stays without a file name and isValid() returns false.
    if (file.isEmpty()) {
        return;
    }
    const QPluginLoader loader(file);
    *this = ZuvoPluginMetaData(loader);
}

ZuvoPluginMetaData::ZuvoPluginMetaData(const QPluginLoader &loader)
    : d(new ZuvoPluginMetaDataPrivate)
{
    // Reads the embedded data without running the library's code. It is empty for files that are
    // not Qt plug-ins, which leaves the object invalid.
    const QJsonObject meta = loader.metaData();
    if (meta.isEmpty()) {
        return;
    }
    d->fileName = QFileInfo(loader.fileName()).absoluteFilePath();
    d->raw = meta.value(QLatin1String("MetaData")).toObject();
    d->iid = meta.value(QLatin1String("IID")).toString();
}

ZuvoPluginMetaData::ZuvoPluginMetaData(const QJsonObject &rawData, const QString &fileName)
    : d(new ZuvoPluginMetaDataPrivate)
{
    // Taken as given: the file is not checked, and the interface id stays empty.
    d->raw = rawData;
    d->fileName = fileName;
}

ZuvoPluginMetaData::ZuvoPluginMetaData(const ZuvoPluginMetaData &other) = default;
ZuvoPluginMetaData &ZuvoPluginMetaData::operator=(const ZuvoPluginMetaData &other) = default;
ZuvoPluginMetaData::~ZuvoPluginMetaData() = default;

QList<ZuvoPluginMetaData> ZuvoPluginMetaData::findPlugins(const QString &directory,
    std::function<bool(const ZuvoPluginMetaData &)> filter, Options options)
{
    QList<ZuvoPluginMetaData> found;
    {
        // This block ends the lock before searchPaths() runs, which locks the same non-recursive
        // mutex.
        TestState &s = testState();
        QMutexLocker locker(&s.mutex);
        const auto it = s.injected.constFind(directory);
        // An injected list replaces the disk scan, even when it is empty; only the filter applies
        // to it. The filter runs under the lock here, so it must not call functions that take the
        // mutex.
        if (it != s.injected.constEnd()) {
            for (const ZuvoPluginMetaData &md : it.value()) {
                if (!filter || filter(md)) {
                    found.append(md);
                }
            }
            return found;
        }
    }
    QStringList seenIds;
    const QStringList paths = searchPaths();
    for (const QString &path : paths) {
        const QDir dir(path + QLatin1Char('/') + directory);
        if (!dir.exists()) {
            continue;
        }
        // Sorted by name, so that the result and the choice between equal ids do not depend on the
        // file system.
        const QStringList entries = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &entry : entries) {
            // Judges by the file suffix alone; whether it really is a plug-in shows once the
            // metadata is read.
            if (!QLibrary::isLibrary(entry)) {
                continue;
            }
            const QPluginLoader loader(dir.absoluteFilePath(entry));
            const ZuvoPluginMetaData md(loader);
            if (md.d->fileName.isEmpty()) {
                qCDebug(ZUVOCOREADDONS_LOG) << "Not a plug-in:" << dir.absoluteFilePath(entry);
                continue;
            }
            if (md.rawData().isEmpty() && !(options & AllowEmptyMetaData)) {
                continue;
            }
            // The first plug-in with an id hides later ones, in this folder or in later search
            // paths.
            if (seenIds.contains(md.pluginId())) {
                continue;
            }
            if (filter && !filter(md)) {
                continue;
            }
            // Recorded only after the filter, so a rejected plug-in does not hide a later one with
            // the same id.
            seenIds.append(md.pluginId());
            found.append(md);
        }
    }
    return found;
}

void ZuvoPluginMetaData::setExtraPluginPath(const QString &path)
{
    TestState &s = testState();
    QMutexLocker locker(&s.mutex);
    registerResetLocked(s);
    s.extraPath = path;
}

QString ZuvoPluginMetaData::extraPluginPath()
{
    TestState &s = testState();
    QMutexLocker locker(&s.mutex);
    return s.extraPath;
}

void ZuvoPluginMetaData::setTestPlugins(
    const QString &directory, const QList<ZuvoPluginMetaData> &plugins)
{
    TestState &s = testState();
    QMutexLocker locker(&s.mutex);
    registerResetLocked(s);
    s.injected.insert(directory, plugins);
}

bool ZuvoPluginMetaData::isValid() const
{
    return !d->fileName.isEmpty();
}

QString ZuvoPluginMetaData::fileName() const
{
    return d->fileName;
}

QString ZuvoPluginMetaData::pluginId() const
{
    const QString id = d->plugin().value(QLatin1String("Id")).toString();
    if (!id.isEmpty()) {
        return id;
    }
    // Without an "Id" the file name serves: "foo.so" gives "foo", and "foo.1.so" gives "foo.1".
    return QFileInfo(d->fileName).completeBaseName();
}

QString ZuvoPluginMetaData::name() const
{
    return d->plugin().value(QLatin1String("Name")).toString();
}

QString ZuvoPluginMetaData::description() const
{
    return d->plugin().value(QLatin1String("Description")).toString();
}

QString ZuvoPluginMetaData::version() const
{
    return d->plugin().value(QLatin1String("Version")).toString();
}

bool ZuvoPluginMetaData::isEnabledByDefault() const
{
    const QJsonValue v = d->plugin().value(QLatin1String("EnabledByDefault"));
    // The JSON may hold a boolean or a text. "True" counts as true, while "yes", the number 1 and
    // a missing entry give false.
    if (v.isString()) {
        return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool(false);
}

QJsonObject ZuvoPluginMetaData::rawData() const
{
    return d->raw;
}

QString ZuvoPluginMetaData::interfaceId() const
{
    return d->iid;
}

bool ZuvoPluginMetaData::operator==(const ZuvoPluginMetaData &other) const
{
    // The interface id is not compared.
    return d->fileName == other.d->fileName && d->raw == other.d->raw;
}
