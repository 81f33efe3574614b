#include "zuvoiconloader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMutex>
#include <QStringList>

namespace
{
const QString builtinPrefix = QStringLiteral(":/zuvoiconloader/icons/");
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
        const int size = (x > 0 ? part.left(x) : part).toInt(&ok);
        if (ok) {
            return size;
        }
    }
    return 0;
}
}

class ZuvoIconLoaderPrivate
{
public:
    [[nodiscard]] QString findInThemes(const QString &name, int size) const
    {
        QStringList themes;
        for (const QString &theme :
            { QIcon::themeName(), QIcon::fallbackThemeName(), QStringLiteral("hicolor") }) {
            if (!theme.isEmpty() && !themes.contains(theme)) {
                themes.append(theme);
            }
        }
        QStringList searchPaths = QIcon::themeSearchPaths();
        searchPaths.append(QIcon::fallbackSearchPaths());

        for (const QString &theme : std::as_const(themes)) {
            QString best;
            int bestDistance = INT_MAX;
            for (const QString &searchPath : std::as_const(searchPaths)) {
                const QDir themeDir(searchPath + QLatin1Char('/') + theme);
                if (!themeDir.exists()) {
                    continue;
                }
                QDirIterator it(themeDir.path(), QDir::Files, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QFileInfo info(it.next());
                    if (info.completeBaseName() != name || !iconSuffixes.contains(info.suffix())) {
                        continue;
                    }
                    const int dirSize = directorySize(themeDir.relativeFilePath(info.path()));
                    // An exact size wins, then the scalable picture, then the nearest size.
                    const int distance = dirSize == size ? 0
                        : dirSize == 0                   ? 1
                                                         : 2 + qAbs(dirSize - size);
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = info.filePath();
                    }
                }
            }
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

    mutable QMutex mutex;
    mutable QHash<QString, QString> cache;
};

ZuvoIconLoader::ZuvoIconLoader()
    : d(std::make_unique<ZuvoIconLoaderPrivate>())
{ }

ZuvoIconLoader::~ZuvoIconLoader() = default;

ZuvoIconLoader *ZuvoIconLoader::global()
{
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
    if (QDir::isAbsolutePath(name)) {
        if (QFileInfo::exists(name)) {
            return name;
        }
        return canReturnNull ? QString() : builtinPrefix + QStringLiteral("unknown.svg");
    }
    int size;
    if (groupOrSize < 0) {
        size = -groupOrSize;
    } else if (groupOrSize <= LastGroup) {
        size = currentSize(Group(groupOrSize));
    } else {
        size = groupOrSize;
    }

    const QString key = name + QLatin1Char('\n') + QString::number(size);
    QString path;
    {
        QMutexLocker locker(&d->mutex);
        const auto it = d->cache.constFind(key);
        if (it != d->cache.constEnd()) {
            path = *it;
        } else {
            path = d->findInThemes(name, size);
            if (path.isEmpty()) {
                const QString builtin = builtinPrefix + name + QStringLiteral(".svg");
                if (QFileInfo::exists(builtin)) {
                    path = builtin;
                }
            }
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
}
