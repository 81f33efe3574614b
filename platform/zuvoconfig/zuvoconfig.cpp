/*
 * Answers reads by walking the parsed files from the lowest-priority system copy up to the user's
 * own, where a later file overrides an earlier one until a lock stops the walk. resolvePaths()
 * sets the order of the files and has to run before parseAll(), which fills those layers. A write
 * changes the user layer in memory at once and is also queued as a change; sync() replays the
 * queue onto a fresh read of the user's file. The public class mostly forwards to
 * ZuvoConfigPrivate, and its destructor syncs what is still queued.
 */
#include "zuvoconfig.h"

#include "zuvoconfig_debug.h"
#include "zuvoconfig_p.h"
#include "zuvoconfiggroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

namespace
{
const QString globalsName = QStringLiteral("zuvoglobals");

// "key[de]" is a language variant of "key", "key[$i]" never reaches here.
bool isLanguageVariant(const QString &key)
{
    if (!key.endsWith(QLatin1Char(']'))) {
        return false;
    }
    const qsizetype open = key.lastIndexOf(QLatin1Char('['));
    // Asks for at least one character before the bracket and one inside it. For "key[de]" open is
    // 3 and the size 7, and 5 < 7 holds; "key[]" fails with 5 < 5, and "[de]" fails because open
    // is 0.
    return open > 0 && open + 2 < key.size() && key.at(open + 1) != QLatin1Char('$');
}

// Replays one queued change on a freshly read file. That file may have changed since the change
// was queued, so entry locks are checked again here, and a key or group that has gone meanwhile is
// no error.
void applyChange(ZuvoConfigFile::File &file, const ZuvoConfigPrivate::Change &change)
{
    switch (change.kind) {
    case ZuvoConfigPrivate::Change::Write: {
        ZuvoConfigFile::Group &group = file.ensureGroup(change.group);
        const ZuvoConfigFile::Entry *existing = group.entry(change.key);
        if (existing && existing->immutable) {
            return;
        }
        group.setEntry(change.key, change.value);
        break;
    }
    case ZuvoConfigPrivate::Change::Delete: {
        auto it = file.groups.find(change.group);
        if (it != file.groups.end()) {
            const ZuvoConfigFile::Entry *existing = it->entry(change.key);
            if (!existing || !existing->immutable) {
                it->removeEntry(change.key);
            }
        }
        break;
    }
    case ZuvoConfigPrivate::Change::DeleteGroup:
        file.removeGroup(change.group);
        break;
    }
}
}

// Fills lowerPaths from lowest to highest priority. With system folders A and B, A being the more
// important, and both flags set, file f gives B/zuvoglobals, A/zuvoglobals, the user's
// zuvoglobals, B/f, A/f, with the user's f on top as userPath. The lists are only appended to, so
// this runs once per object.
void ZuvoConfigPrivate::resolvePaths()
{
    const QString file = name.isEmpty() ? ZuvoConfig::mainConfigName() : name;
    if (QDir::isAbsolutePath(file)) {
        userPath = file;
        return;
    }
    const QString writable = QStandardPaths::writableLocation(location);
    userPath = writable + QLatin1Char('/') + file;
    QStringList systemDirs = QStandardPaths::standardLocations(location);
    // standardLocations() lists the writable folder too. Left in, the user's own file would also
    // count as one of the system defaults below it.
    systemDirs.removeAll(writable);
    // The first system folder is the most important one, so it goes on top of the others.
    auto addSystemCopies = [this, &systemDirs](const QString &fileName) {
        for (auto it = systemDirs.crbegin(); it != systemDirs.crend(); ++it) {
            lowerPaths.append(*it + QLatin1Char('/') + fileName);
        }
    };
    // The globals file must not lie below itself when it is the file being opened.
    if ((flags & ZuvoConfig::IncludeGlobals) && file != globalsName) {
        if (flags & ZuvoConfig::CascadeConfig) {
            addSystemCopies(globalsName);
        }
        lowerPaths.append(writable + QLatin1Char('/') + globalsName);
    }
    if (flags & ZuvoConfig::CascadeConfig) {
        addSystemCopies(file);
    }
}

void ZuvoConfigPrivate::parseAll()
{
    lower.clear();
    for (const QString &path : std::as_const(lowerPaths)) {
        lower.append(ZuvoConfigFile::read(path));
    }
    user = ZuvoConfigFile::read(userPath);
    // Changes not yet synced are put back on top of the file just read; otherwise a parse after a
    // failed sync would hide them from readers.
    for (const Change &change : std::as_const(changes)) {
        applyChange(user, change);
    }
}

// Returns true when a lock ended the walk. The visitor runs before the lock is checked, so the
// locked layer still has its say and only those above it are skipped: with "false" locked in a
// system copy and "true" in the user's file, the visitor sees just the "false".
template <typename Visit>
bool ZuvoConfigPrivate::forVisibleLayers(
    const QString &group, const QString &key, bool ignoreUser, Visit visit) const
{
    for (qsizetype i = 0; i < layerCount(!ignoreUser); ++i) {
        const ZuvoConfigFile::File &layer = layerAt(i);
        visit(layer);
        // A locked file, group or entry hides whatever the files above it say.
        if (layer.immutable) {
            return true;
        }
        if (const ZuvoConfigFile::Group *g = layer.group(group)) {
            if (g->immutable) {
                return true;
            }
            const ZuvoConfigFile::Entry *e = g->entry(key);
            if (e && e->immutable) {
                return true;
            }
        }
    }
    return false;
}

// Layers come lowest first, so the last one that has the key wins. No result means that no visible
// layer has the entry, which is different from an entry with an empty value.
std::optional<QByteArray> ZuvoConfigPrivate::value(
    const QString &group, const QString &key, bool ignoreUser) const
{
    std::optional<QByteArray> result;
    forVisibleLayers(group, key, ignoreUser, [&](const ZuvoConfigFile::File &layer) {
        if (const ZuvoConfigFile::Group *g = layer.group(group)) {
            if (const ZuvoConfigFile::Entry *e = g->entry(key)) {
                result = e->value;
            }
        }
    });
    return result;
}

// Each variant is looked up through the layers before the next is tried, so language counts for
// more than layer: "key[de]" in a system copy wins over a plain "key" in the user's file.
std::optional<QByteArray> ZuvoConfigPrivate::localizedValue(
    const QString &group, const QString &key) const
{
    const QStringList suffixes = languageSuffixes();
    for (const QString &suffix : suffixes) {
        const auto v = value(group, key + QLatin1Char('[') + suffix + QLatin1Char(']'));
        if (v) {
            return v;
        }
    }
    return value(group, key);
}

bool ZuvoConfigPrivate::isEntryImmutable(const QString &group, const QString &key) const
{
    // The visitor does nothing, as only the answer whether a lock was met matters. The user's
    // layer is included, so a lock in the user's own file counts as well.
    return forVisibleLayers(group, key, false, [](const ZuvoConfigFile::File &) {});
}

bool ZuvoConfigPrivate::isGroupImmutable(const QString &group) const
{
    for (qsizetype i = 0; i < layerCount(true); ++i) {
        const ZuvoConfigFile::File &layer = layerAt(i);
        if (layer.immutable) {
            return true;
        }
        const ZuvoConfigFile::Group *g = layer.group(group);
        if (g && g->immutable) {
            return true;
        }
    }
    return false;
}

bool ZuvoConfigPrivate::isFileImmutable() const
{
    for (qsizetype i = 0; i < layerCount(true); ++i) {
        if (layerAt(i).immutable) {
            return true;
        }
    }
    return false;
}

QStringList ZuvoConfigPrivate::keyList(const QString &group) const
{
    QStringList keys;
    for (qsizetype i = 0; i < layerCount(!readDefaults); ++i) {
        const ZuvoConfigFile::File &layer = layerAt(i);
        if (const ZuvoConfigFile::Group *g = layer.group(group)) {
            for (const QString &key : g->keys) {
                // The value() lookup drops keys that exist only above a lock and so cannot be
                // read. Keys are listed at their first appearance, lowest layer first, and a key
                // that exists only as "key[de]" is left out.
                if (!isLanguageVariant(key) && !keys.contains(key) && value(group, key)) {
                    keys.append(key);
                }
            }
        }
    }
    return keys;
}

bool ZuvoConfigPrivate::groupHasEntries(const QString &group) const
{
    // The separator at the end keeps a group "Foo" from matching "Foobar", while groups nested in
    // "Foo" still count for it.
    const QString prefix = group + ZuvoConfigFile::groupSeparator;
    for (qsizetype i = 0; i < layerCount(!readDefaults); ++i) {
        const ZuvoConfigFile::File &layer = layerAt(i);
        for (auto it = layer.groups.cbegin(); it != layer.groups.cend(); ++it) {
            if ((it.key() == group || it.key().startsWith(prefix)) && !it->keys.isEmpty()) {
                return true;
            }
        }
    }
    return false;
}

QStringList ZuvoConfigPrivate::groupList(const QString &parent) const
{
    QStringList result;
    const QString prefix = parent.isEmpty() ? QString() : parent + ZuvoConfigFile::groupSeparator;
    for (qsizetype i = 0; i < layerCount(!readDefaults); ++i) {
        const ZuvoConfigFile::File &layer = layerAt(i);
        for (const QString &name : layer.groupOrder) {
            if (name == ZuvoConfigFile::defaultGroup || !name.startsWith(prefix)
                || name.size() == prefix.size()) {
                continue;
            }
            // Keeps the first part of the name after the prefix. A group "B" nested in "A"
            // therefore yields "A" at the top level, even if "A" has no entries of its own, and
            // yields "B" when the parent is "A".
            const QString child
                = name.mid(prefix.size()).section(ZuvoConfigFile::groupSeparator, 0, 0);
            if (!result.contains(child) && groupHasEntries(prefix + child)) {
                result.append(child);
            }
        }
    }
    return result;
}

// False means that the entry is locked. Writing the value the user's file already has succeeds
// without queuing anything, so the configuration does not become dirty.
bool ZuvoConfigPrivate::writeEntry(
    const QString &group, const QString &key, const QByteArray &newValue)
{
    if (isEntryImmutable(group, key)) {
        qCDebug(ZUVOCONFIG_LOG) << "Not writing immutable entry" << group << key;
        return false;
    }
    if (const ZuvoConfigFile::Group *g = user.group(group)) {
        const ZuvoConfigFile::Entry *e = g->entry(key);
        // Compared with the user's layer only: a value equal to a system default is still stored,
        // and so outlasts a later change of that default.
        if (e && e->value == newValue) {
            return true;
        }
    }
    // Both steps are needed: the first makes the value visible to reads right away, the second
    // carries it to the file at the next sync().
    user.ensureGroup(group).setEntry(key, newValue);
    changes.append(Change { Change::Write, group, key, newValue });
    return true;
}

// Removes the entry from the user's layer only, so a value from a system copy shows through again.
// An entry that is not there counts as deleted.
bool ZuvoConfigPrivate::deleteEntry(const QString &group, const QString &key)
{
    if (isEntryImmutable(group, key)) {
        return false;
    }
    auto it = user.groups.find(group);
    if (it == user.groups.end() || !it->entry(key)) {
        return true;
    }
    it->removeEntry(key);
    changes.append(Change { Change::Delete, group, key, {} });
    return true;
}

void ZuvoConfigPrivate::deleteGroup(const QString &group)
{
    if (isGroupImmutable(group)) {
        return;
    }
    // Queued only when a group was really removed, so deleting an unknown one leaves the
    // configuration clean.
    if (user.removeGroup(group)) {
        changes.append(Change { Change::DeleteGroup, group, {}, {} });
    }
}

// Most specific first: a locale "de_DE" gives "de_DE" and then "de". The C locale gives no
// suffixes, so only plain keys are read.
QStringList ZuvoConfigPrivate::languageSuffixes()
{
    const QLocale locale;
    if (locale.language() == QLocale::C) {
        return {};
    }
    const QString name = locale.name();
    QStringList suffixes { name };
    const QString language = name.section(QLatin1Char('_'), 0, 0);
    if (language != name) {
        suffixes.append(language);
    }
    return suffixes;
}

ZuvoConfig::ZuvoConfig(const QString &file, OpenFlags mode, QStandardPaths::StandardLocation type)
    : d(std::make_unique<ZuvoConfigPrivate>())
{
    d->name = file;
    d->flags = mode;
    d->location = type;
    // Needs the three fields above, and parseAll() needs the paths found here. For an empty name
    // the application name has to be set by now, since the path is not worked out again later.
    d->resolvePaths();
    d->parseAll();
}

ZuvoConfig::~ZuvoConfig()
{
    if (isDirty()) {
        // The result is dropped here. Code that has to know whether the write worked calls sync()
        // itself beforehand.
        sync();
    }
}

QString ZuvoConfig::mainConfigName()
{
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty()) {
        app = QStringLiteral("zuvo");
    }
    return app + QStringLiteral("rc");
}

QString ZuvoConfig::name() const
{
    return d->name.isEmpty() ? mainConfigName() : d->name;
}

ZuvoConfig::OpenFlags ZuvoConfig::openFlags() const
{
    return d->flags;
}

QStandardPaths::StandardLocation ZuvoConfig::locationType() const
{
    return d->location;
}

QString ZuvoConfig::filePath() const
{
    return d->userPath;
}

bool ZuvoConfig::sync()
{
    // With nothing queued the file is not even read, so this does not pick up what other processes
    // wrote; reparseConfiguration() does.
    if (d->changes.isEmpty()) {
        return true;
    }
    // Start from what is on disk now, so entries another process wrote meanwhile survive.
    ZuvoConfigFile::File onDisk = ZuvoConfigFile::read(d->userPath);
    if (onDisk.immutable) {
        qCWarning(ZUVOCONFIG_LOG) << d->userPath << "is immutable; changes not written";
        // A locked file would refuse these changes at every later sync too, so they are dropped,
        // and memory goes back to what is on disk.
        d->changes.clear();
        d->user = onDisk;
        return false;
    }
    for (const ZuvoConfigPrivate::Change &change : std::as_const(d->changes)) {
        applyChange(onDisk, change);
    }
    // Returning before the queue is cleared keeps the changes for another try.
    if (!ZuvoConfigFile::write(d->userPath, onDisk)) {
        return false;
    }
    d->changes.clear();
    // Also brings entries that other processes added to the user's file into view. Done only after
    // the write succeeded.
    d->user = onDisk;
    return true;
}

bool ZuvoConfig::isDirty() const
{
    return !d->changes.isEmpty();
}

void ZuvoConfig::markAsClean()
{
    d->changes.clear();
    // Emptying the queue is not enough, because the changes were already made in the user layer;
    // it has to be read again to lose them.
    d->user = ZuvoConfigFile::read(d->userPath);
}

void ZuvoConfig::reparseConfiguration()
{
    // If this fails, the changes stay queued and parseAll() applies them again, so readers still
    // see them.
    sync();
    d->parseAll();
}

ZuvoConfigGroup ZuvoConfig::group(const QString &name)
{
    return ZuvoConfigGroup(this, name);
}

const ZuvoConfigGroup ZuvoConfig::group(const QString &name) const
{
    return ZuvoConfigGroup(const_cast<ZuvoConfig *>(this), name);
}

QStringList ZuvoConfig::groupList() const
{
    return d->groupList(QString());
}

bool ZuvoConfig::hasGroup(const QString &name) const
{
    return !name.isEmpty() && d->groupHasEntries(name);
}

void ZuvoConfig::deleteGroup(const QString &name, WriteConfigFlags flags)
{
    Q_UNUSED(flags)
    d->deleteGroup(name);
}

bool ZuvoConfig::isImmutable() const
{
    return d->isFileImmutable();
}

bool ZuvoConfig::isGroupImmutable(const QString &name) const
{
    return d->isGroupImmutable(name);
}

void ZuvoConfig::setReadDefaults(bool readDefaults)
{
    d->readDefaults = readDefaults;
}

bool ZuvoConfig::readDefaults() const
{
    return d->readDefaults;
}

QMap<QString, QString> ZuvoConfig::entryMap(const QString &group) const
{
    // An empty name stands for the entries that belong to no named group.
    const QString name = group.isEmpty() ? ZuvoConfigFile::defaultGroup : group;
    QMap<QString, QString> map;
    const QStringList keys = d->keyList(name);
    for (const QString &key : keys) {
        // The map uses the plain key even when the value comes from a language variant. It is
        // sorted by key, so the order of the file is lost.
        map.insert(key, QString::fromUtf8(d->localizedValue(name, key).value_or(QByteArray())));
    }
    return map;
}
