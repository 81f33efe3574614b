/*
 * Finds the picture file for an icon name and size and remembers the answer. iconPath() works out
 * the size and looks in the cache; on a miss, find() tries a list of candidate names in the
 * current, fallback and hicolor themes, then a built-in picture. The cache and the theme indexes
 * hold results of Qt's icon settings at the time of lookup, so reconfigure() has to follow a
 * change to those settings. useInstalledThemes() sets them from the installed data directories and
 * ends with that call; a startup hook runs it in GUI processes outside test mode.
 */
#include "zuvoiconloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QMutex>
#include <QStandardPaths>
#include <QStringList>

namespace
{
const QString builtinPrefix = QStringLiteral(":/zuvoiconloader/icons/");
// Also the order in which loose icons are tried: png before svg before svgz. The comparison is
// case sensitive.
const QStringList iconSuffixes { QStringLiteral("png"), QStringLiteral("svg"),
    QStringLiteral("svgz") };

// The size a theme directory holds ("16x16/actions", "scalable/…", "actions/22"): 0 for
// scalable or unknown.
int directorySize(const QString &relativeDir)
{
    const QStringList parts = relativeDir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const int x = part.indexOf(QLatin1Char('x'));
        bool ok = false;
        // The first part that reads as a number wins: "16x16" is cut at the x and gives 16, while
        // in "actions/22" the first part fails and the second gives 22. Testing x > 0 leaves parts
        // without an x whole.
        const int size = (x > 0 ? part.left(x) : part).toInt(&ok);
        if (ok) {
            return size;
        }
    }
    return 0;
}

// Other names under which themes draw the pictures our pages ask for.
const QHash<QString, QStringList> &alternativeNames()
{
    // The names in each list are tried from left to right.
    static const QHash<QString, QStringList> names = {
        { QStringLiteral("dialog-xml-editor"),
            { QStringLiteral("text-html"), QStringLiteral("text-x-generic") } },
        { QStringLiteral("document-decrypt"),
            { QStringLiteral("dialog-password"), QStringLiteral("changes-allow"),
                QStringLiteral("system-lock-screen") } },
        { QStringLiteral("mail-encrypted"),
            { QStringLiteral("dialog-password"), QStringLiteral("changes-prevent"),
                QStringLiteral("system-lock-screen") } },
        { QStringLiteral("mail-signed-verified"), { QStringLiteral("mail-signed") } },
        { QStringLiteral("text-x-vcard"), { QStringLiteral("x-office-address-book") } },
    };
    return names;
}

// The names to try for `name`, in order: itself, its other spellings, its MIME type family's
// generic picture, then itself without its last "-part" ("mail-mark-unread-new" → "mail-mark-
// unread" → "mail-mark"), as the icon naming rules have it.
QStringList candidateNames(const QString &name)
{
    QStringList names { name };
    names += alternativeNames().value(name);
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    if (dash > 0) {
        // Only the first dash becomes a slash, so "text-x-vcard" is looked up as "text/x-vcard".
        const QMimeType type = QMimeDatabase().mimeTypeForName(
            name.left(dash) + QLatin1Char('/') + name.mid(dash + 1));
        if (type.isValid() && !type.genericIconName().isEmpty()) {
            names += type.genericIconName();
        }
        static const QStringList families { QStringLiteral("application"), QStringLiteral("audio"),
            QStringLiteral("font"), QStringLiteral("image"), QStringLiteral("message"),
            QStringLiteral("model"), QStringLiteral("text"), QStringLiteral("video") };
        // Gives the family picture even where the MIME database doesn't know the type.
        if (families.contains(name.left(dash))) {
            names += name.left(dash) + QStringLiteral("-x-generic");
        }
    }
    // "text-x-vcard" adds "text-x" and then "text". The loop ends when no dash is left or the only
    // one leads the name.
    for (QString shorter = name; shorter.lastIndexOf(QLatin1Char('-')) > 0;) {
        shorter.truncate(shorter.lastIndexOf(QLatin1Char('-')));
        names += shorter;
    }
    // Keeps the first of equal names, so the order of preference holds and no name is searched
    // twice.
    names.removeDuplicates();
    return names;
}
}

// The lookup methods are const but fill the theme indexes, and they take no lock themselves: the
// caller must hold the mutex throughout.
class ZuvoIconLoaderPrivate
{
public:
    struct Picture
    {
        int size = 0;
        QString path;
    };
    // Every picture of a theme by name, read once: a theme holds thousands of files, and
    // walking them for each name looked up cost more than all else a page does with icons.
    using ThemeIndex = QHash<QString, QList<Picture>>;

    // The reference points into the themes hash and may go stale when another theme is inserted,
    // so use it before the next call.
    const ThemeIndex &index(const QString &theme) const
    {
        // A theme without pictures is stored as an empty index, so it isn't searched for on disk
        // again until reconfigure().
        const auto it = themes.constFind(theme);
        if (it != themes.constEnd()) {
            return *it;
        }
        ThemeIndex pictures;
        QStringList searchPaths = QIcon::themeSearchPaths();
        searchPaths.append(QIcon::fallbackSearchPaths());
        for (const QString &searchPath : std::as_const(searchPaths)) {
            const QDir themeDir(searchPath + QLatin1Char('/') + theme);
            // Themes in Qt resources are left out of the index, as are search paths that lack this
            // theme.
            if (searchPath.startsWith(QLatin1Char(':')) || !themeDir.exists()) {
                continue;
            }
            QDirIterator it(themeDir.path(), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo info(it.next());
                if (!iconSuffixes.contains(info.suffix())) {
                    continue;
                }
                // The size is read from the path relative to the theme, so a number in the search
                // path can't be taken for it. "16x16/actions/mail-mark.png" is filed under
                // "mail-mark" with size 16.
                pictures[info.completeBaseName()].append(
                    { directorySize(themeDir.relativeFilePath(info.path())), info.filePath() });
            }
        }
        return *themes.insert(theme, pictures);
    }

    [[nodiscard]] QString findInThemes(const QString &name, int size) const
    {
        QStringList themeNames;
        // Order of preference, with empty and repeated names dropped.
        for (const QString &theme :
            { QIcon::themeName(), QIcon::fallbackThemeName(), QStringLiteral("hicolor") }) {
            if (!theme.isEmpty() && !themeNames.contains(theme)) {
                themeNames.append(theme);
            }
        }
        for (const QString &theme : std::as_const(themeNames)) {
            // Takes a copy of the list, which stays valid when the next theme is indexed.
            const QList<Picture> pictures = index(theme).value(name);
            QString best;
            int bestDistance = INT_MAX;
            for (const Picture &picture : pictures) {
                // An exact size wins, then the scalable picture, then the nearest size.
                const int distance = picture.size == size ? 0
                    : picture.size == 0                   ? 1
                                                          : 2 + qAbs(picture.size - size);
                // For size 22, pictures of 16, 32 and scalable have distances 8, 12 and 1, so the
                // scalable one wins; without it, 16 does. On a tie the picture indexed first
                // stays.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = picture.path;
                }
            }
            // An earlier theme wins with whatever size it has, even if a later one holds the exact
            // size.
            if (!best.isEmpty()) {
                return best;
            }
        }
        // Loose icons directly in a fallback search path ("<path>/<name>.png").
        for (const QString &searchPath : QIcon::fallbackSearchPaths()) {
            for (const QString &suffix : iconSuffixes) {
                const QString path
                    = searchPath + QLatin1Char('/') + name + QLatin1Char('.') + suffix;
                if (QFileInfo::exists(path)) {
                    return path;
                }
            }
        }
        return {};
    }

    [[nodiscard]] QString find(const QString &name, int size) const
    {
        const QStringList names = candidateNames(name);
        // Names are the outer loop: the exact name in the last theme beats a substitute name in
        // the first.
        for (const QString &candidate : names) {
            const QString path = findInThemes(candidate, size);
            if (!path.isEmpty()) {
                return path;
            }
        }
        // The built-in picture is sought under the requested name only, not under the candidates.
        // An empty result means nothing was found.
        const QString builtin = builtinPrefix + name + QStringLiteral(".svg");
        return QFileInfo::exists(builtin) ? builtin : QString();
    }

    // Guards cache and themes, which the const iconPath() fills.
    mutable QMutex mutex;
    mutable QHash<QString, QString> cache;
    mutable QHash<QString, ThemeIndex> themes;
};

namespace
{
void useInstalledThemesOnStart()
{
    // In test mode Qt's icon settings are left alone, so results don't depend on the themes
    // installed on the machine.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && !QStandardPaths::isTestModeEnabled()) {
        ZuvoIconLoader::useInstalledThemes();
    }
}
}
Q_COREAPP_STARTUP_FUNCTION(useInstalledThemesOnStart)

ZuvoIconLoader::ZuvoIconLoader()
    : d(std::make_unique<ZuvoIconLoaderPrivate>())
{ }

ZuvoIconLoader::~ZuvoIconLoader() = default;

ZuvoIconLoader *ZuvoIconLoader::global()
{
    // Owned by the function and shared by its callers, who must not delete it. Loaders constructed
    // elsewhere keep their own caches.
    static ZuvoIconLoader loader;
    return &loader;
}

int ZuvoIconLoader::currentSize(Group group) const
{
    switch (group) {
    case Desktop:
    case Dialog:
        return SizeMedium;
    case Toolbar:
    case MainToolbar:
        return SizeSmallMedium;
    case Small:
        return SizeSmall;
    case Panel:
        return SizeLarge;
    case NoGroup:
        break;
    }
    return SizeSmall;
}

QString ZuvoIconLoader::iconPath(const QString &name, int groupOrSize, bool canReturnNull) const
{
    if (name.isEmpty()) {
        return canReturnNull ? QString() : builtinPrefix + QStringLiteral("unknown.svg");
    }
    // An absolute path bypasses the themes and the cache, and the size plays no part.
    if (QDir::isAbsolutePath(name)) {
        if (QFileInfo::exists(name)) {
            return name;
        }
        return canReturnNull ? QString() : builtinPrefix + QStringLiteral("unknown.svg");
    }
    int size;
    // One number carries either meaning: negative is a size (-22 means 22), 0 to LastGroup is a
    // group, and anything larger is a size. A size no larger than LastGroup can therefore be asked
    // for only as a negative number.
    if (groupOrSize < 0) {
        size = -groupOrSize;
    } else if (groupOrSize <= LastGroup) {
        size = currentSize(Group(groupOrSize));
    } else {
        size = groupOrSize;
    }

    // Uses the resolved size, so a group and an explicit size of the same number share an entry.
    const QString key = name + QLatin1Char('\n') + QString::number(size);
    QString path;
    {
        QMutexLocker locker(&d->mutex);
        const auto it = d->cache.constFind(key);
        if (it != d->cache.constEnd()) {
            path = *it;
        } else {
            // Runs under the lock, so two threads can't index the same theme at once; others wait
            // while a large theme is read.
            path = d->find(name, size);
            // A miss is stored as an empty path, before the unknown picture is put in its place,
            // so the entry serves both values of canReturnNull.
            d->cache.insert(key, path);
        }
    }
    if (path.isEmpty() && !canReturnNull) {
        return builtinPrefix + QStringLiteral("unknown.svg");
    }
    return path;
}

void ZuvoIconLoader::reconfigure()
{
    QMutexLocker locker(&d->mutex);
    d->cache.clear();
    // The indexes must go along with the cache, or new lookups would still see the old list of
    // files.
    d->themes.clear();
}

void ZuvoIconLoader::useInstalledThemes()
{
    // Without a platform theme Qt looks for themes in its resources only.
    QStringList searchPaths = QIcon::themeSearchPaths();
    const QStringList dataDirs
        = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &dir : dataDirs) {
        const QString icons = dir + QStringLiteral("/icons");
        // Paths already set keep their place ahead of the added ones.
        if (QFileInfo::exists(icons) && !searchPaths.contains(icons)) {
            searchPaths.append(icons);
        }
    }
    if (searchPaths != QIcon::themeSearchPaths()) {
        QIcon::setThemeSearchPaths(searchPaths);
    }
    // Qt looks nothing up, not even in the fallback theme, while the theme has no name.
    if (QIcon::themeName().isEmpty()) {
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    const QString fallback = QIcon::fallbackThemeName();
    // A fallback theme other than hicolor that is already set is kept.
    if (fallback.isEmpty() || fallback == QLatin1String("hicolor")) {
        // Adwaita is what a Debian system without a desktop most often has; any other complete
        // theme will do.
        QStringList installed;
        for (const QString &path : std::as_const(searchPaths)) {
            const QStringList themes = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString &theme : themes) {
                static const QStringList partial { QStringLiteral("hicolor"),
                    QStringLiteral("locolor"), QStringLiteral("default") };
                // A directory counts as a theme only if it has an index.theme file.
                if (!partial.contains(theme)
                    && QFileInfo::exists(
                        path + QLatin1Char('/') + theme + QStringLiteral("/index.theme"))
                    && !installed.contains(theme)) {
                    installed.append(theme);
                }
            }
        }
        // Without Adwaita the first theme found is taken, in search path order; with none
        // installed the name is empty and the fallback stays as it is.
        const QString preferred = installed.contains(QLatin1String("Adwaita"))
            ? QStringLiteral("Adwaita")
            : installed.value(0);
        if (!preferred.isEmpty() && preferred != QIcon::themeName()) {
            QIcon::setFallbackThemeName(preferred);
        }
    }
    // Comes last, so that lookups made under the former paths and names are forgotten once the new
    // settings are in place.
    global()->reconfigure();
}
