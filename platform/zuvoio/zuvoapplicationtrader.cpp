/*
 * Works out which desktop applications open a MIME type, from the mimeapps.list files and the
 * .desktop entries on disk. A query widens the wanted type to its ancestors, loads the
 * associations and the catalogue of entries, then walks the types from the most specific on:
 * defaults first, added associations next, the entries' own MimeType lists last. Associations and
 * catalogue meet through the desktop ID, so both sides have to arrive at the same spelling. No
 * state outlives a call, so two calls return distinct service objects for the same application.
 */
#include "zuvoapplicationtrader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>

namespace
{
// An unset and an empty variable both give the fallback. Empty entries vanish, so "/a::/b" gives
// "/a" and "/b". A value with nothing but relative entries gives an empty list, not the fallback.
QStringList envDirs(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    QStringList dirs
        = (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Relative entries are invalid by the base directory rules and would depend on the working
    // folder.
    dirs.erase(std::remove_if(dirs.begin(), dirs.end(),
                   [](const QString &d) { return QDir::isRelativePath(d); }),
        dirs.end());
    return dirs;
}

QString home()
{
    return QDir::homePath();
}

// Data folders, most important first.
QStringList dataDirs()
{
    QStringList dirs = envDirs("XDG_DATA_HOME", home() + QStringLiteral("/.local/share"));
    dirs.append(envDirs("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")));
    return dirs;
}

// Keeps the order of dataDirs(), which readCatalogue relies on to let the first folder win.
QStringList applicationDirs()
{
    QStringList dirs;
    for (const QString &dir : dataDirs()) {
        dirs.append(dir + QStringLiteral("/applications"));
    }
    return dirs;
}

// The mimeapps.list files, most important first.
QStringList mimeAppsFiles()
{
    QStringList desktops;
    for (const QString &desktop :
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // The file names use the lower-case form: "ABC:Def" looks for abc-mimeapps.list, then
        // def-mimeapps.list, then the plain mimeapps.list, in each folder before moving to the
        // next.
        desktops.append(desktop.toLower());
    }
    QStringList folders = envDirs("XDG_CONFIG_HOME", home() + QStringLiteral("/.config"));
    folders.append(envDirs("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")));
    folders.append(applicationDirs());
    QStringList files;
    for (const QString &folder : folders) {
        for (const QString &desktop : std::as_const(desktops)) {
            files.append(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
        }
        files.append(folder + QStringLiteral("/mimeapps.list"));
    }
    return files;
}

// Resolves aliases to the canonical name, so that types from a query, a mimeapps.list and a
// desktop entry can be compared as plain strings. A type the database does not know is trimmed and
// lowercased and can still match itself; a blank name gives an empty string.
QString normalisedType(const QMimeDatabase &db, const QString &name)
{
    const QMimeType type = db.mimeTypeForName(name.trimmed());
    return type.isValid() ? type.name() : name.trimmed().toLower();
}

// The keys are names from normalisedType. The IDs are kept as the files write them, trimmed but
// with no suffix added, which is why lookups in the catalogue go through withSuffix.
struct Associations
{
    // type -> desktop IDs, in order of precedence
    QHash<QString, QStringList> defaults;
    QHash<QString, QStringList> added;
    QHash<QString, QSet<QString>> removed;
};

Associations readAssociations(const QMimeDatabase &db)
{
    Associations result;
    for (const QString &path : mimeAppsFiles()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        // Both start afresh for each file, so a group never runs on into the next one. Lines
        // before the first group header find neither set and are skipped.
        QHash<QString, QStringList> *target = nullptr;
        bool removing = false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
                continue;
            }
            if (line.startsWith(QLatin1Char('['))) {
                removing = line == QLatin1String("[Removed Associations]");
                target = line == QLatin1String("[Default Applications]") ? &result.defaults
                    : line == QLatin1String("[Added Associations]")      ? &result.added
                                                                         : nullptr;
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // An index of -1 is a line without "=", 0 one without a type in front of it.
            if (eq <= 0 || (!target && !removing)) {
                continue;
            }
            const QString type = normalisedType(db, line.left(eq));
            const QStringList ids = line.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (const QString &rawId : ids) {
                const QString id = rawId.trimmed();
                if (id.isEmpty()) {
                    continue;
                }
                // One header sets either removing or target, never both, and the check above
                // skipped lines with neither, so target is not null in the other branch.
                if (removing) {
                    result.removed[type].insert(id);
                } else if (!result.removed.value(type).contains(id)) {
                    // A removal in a more important file hides the association of a lesser one.
                    QStringList &list = (*target)[type];
                    // The first mention keeps its place: "a.desktop;b.desktop" followed by
                    // "b.desktop;c.desktop" in a lesser file gives a, b, c.
                    if (!list.contains(id)) {
                        list.append(id);
                    }
                }
            }
        }
    }
    return result;
}

// `services` holds the valid entries in order of precedence. `byId` also holds a null pointer for
// each unusable entry, so contains() tells whether an ID is taken and value() whether it can be
// started.
struct Catalogue
{
    QList<ZuvoService::Ptr> services;
    QHash<QString, ZuvoService::Ptr> byId;
};

Catalogue readCatalogue()
{
    Catalogue catalogue;
    for (const QString &dir : applicationDirs()) {
        QDirIterator it(dir, { QStringLiteral("*.desktop") }, QDir::Files | QDir::Readable,
            QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        QStringList paths;
        while (it.hasNext()) {
            paths.append(it.next());
        }
        // The iterator promises no order; sorting makes the order within a folder the same on each
        // run.
        paths.sort();
        for (const QString &path : std::as_const(paths)) {
            // The ID is the path below the folder with "/" turned into "-": "foo/bar.desktop"
            // becomes "foo-bar.desktop". The 1 skips the slash after the folder.
            QString id = path.mid(dir.size() + 1);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            // The folder of higher precedence shadows the same ID further down, also when its
            // entry is hidden: that is how a user removes a system application.
            if (catalogue.byId.contains(id)) {
                continue;
            }
            auto service = ZuvoService::Ptr::create(path, id);
            catalogue.byId.insert(id, service->isValid() ? service : ZuvoService::Ptr());
            if (service->isValid()) {
                catalogue.services.append(service);
            }
        }
    }
    return catalogue;
}

// Catalogue keys end in ".desktop", as only such files are read, so "foo" and "foo.desktop" have
// to lead to the same key.
QString withSuffix(const QString &storageId)
{
    return storageId.endsWith(QLatin1String(".desktop")) ? storageId
                                                         : storageId + QStringLiteral(".desktop");
}
}

QList<ZuvoService::Ptr> ZuvoApplicationTrader::queryByMimeType(const QString &mimeType)
{
    const QMimeDatabase db;
    const QString wanted = normalisedType(db, mimeType);
    if (wanted.isEmpty()) {
        return {};
    }
    // The order of this list is the order of the answer: any application found for the type itself
    // comes before the default of an ancestor.
    QStringList types { wanted };
    const QMimeType type = db.mimeTypeForName(wanted);
    if (type.isValid()) {
        for (const QString &ancestor : type.allAncestors()) {
            // Everything is a stream of bytes; a viewer for "anything" is no answer for a type.
            if (ancestor != QLatin1String("application/octet-stream")
                && !types.contains(ancestor)) {
                types.append(ancestor);
            }
        }
    }
    const Associations associations = readAssociations(db);
    const Catalogue catalogue = readCatalogue();

    QList<ZuvoService::Ptr> result;
    QSet<QString> seen;
    // Adds a service once, at the best place it earns. An ID without a usable entry arrives as
    // null and is dropped. Removals are looked up under the type being walked, so an application
    // removed for "text/x-csrc" can still come in through "text/plain".
    auto add = [&](const ZuvoService::Ptr &service, const QString &forType) {
        if (!service || seen.contains(service->storageId())
            || associations.removed.value(forType).contains(service->storageId())) {
            return;
        }
        seen.insert(service->storageId());
        result.append(service);
    };
    for (const QString &t : std::as_const(types)) {
        for (const QString &id : associations.defaults.value(t)) {
            add(catalogue.byId.value(withSuffix(id)), t);
        }
        for (const QString &id : associations.added.value(t)) {
            add(catalogue.byId.value(withSuffix(id)), t);
        }
        for (const ZuvoService::Ptr &service : catalogue.services) {
            const QStringList listed = service->mimeTypes();
            // The entry's types are normalised too, so one that lists an alias still matches the
            // canonical name.
            const bool handles = std::any_of(listed.cbegin(), listed.cend(),
                [&](const QString &m) { return normalisedType(db, m) == t; });
            if (handles) {
                add(service, t);
            }
        }
    }
    return result;
}

// Runs the full query and takes its head. Entries marked NoDisplay count as well, since the query
// does not filter them.
ZuvoService::Ptr ZuvoApplicationTrader::preferredService(const QString &mimeType)
{
    const QList<ZuvoService::Ptr> services = queryByMimeType(mimeType);
    return services.isEmpty() ? ZuvoService::Ptr() : services.first();
}

// NoDisplay entries are included; callers that show a list filter them.
QList<ZuvoService::Ptr> ZuvoApplicationTrader::allServices()
{
    return readCatalogue().services;
}

// An empty ID is turned away first, as the suffix would make it ".desktop". Hidden or invalid
// entries give null through their empty place in the catalogue.
ZuvoService::Ptr ZuvoApplicationTrader::serviceByStorageId(const QString &storageId)
{
    if (storageId.isEmpty()) {
        return {};
    }
    return readCatalogue().byId.value(withSuffix(storageId));
}
