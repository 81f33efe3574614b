#include "iconnamecache.h"

#include "prismar/localfileaccess.h"

#include "zuvocolorscheme/zuvoiconloader.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStandardPaths>

using namespace Vistrel;

namespace Vistrel
{
class IconNameCachePrivate
{
public:
    QString lookup(const IconNameCache::Entry &entry, bool *found) const
    {
        const auto it = mCachedEntries.lowerBound(entry);
        if (it != mCachedEntries.cend() && !(entry < it.key())) {
            *found = true;
            return it.value();
        }
        *found = false;
        return QString();
    }

    // The pages may load each file handed out here, and only those: a message naming another
    // file below the same icon folders gets nothing.
    QString remember(const IconNameCache::Entry &entry, const QString &path)
    {
        if (QDir::isAbsolutePath(path)) {
            Prismar::LocalFileAccess::addAllowedFile(path);
        }
        mCachedEntries.insert(entry, path);
        return path;
    }

    QMap<IconNameCache::Entry, QString> mCachedEntries;
    QString mPicsPath;
};
}

Q_GLOBAL_STATIC(IconNameCache, s_iconNameCache)

bool IconNameCache::Entry::operator<(const Entry &other) const
{
    const int fileNameCompare = fileName.compare(other.fileName, Qt::CaseSensitive);
    if (fileNameCompare != 0) {
        return fileNameCompare < 0;
    }
    return size < other.size;
}

IconNameCache *IconNameCache::instance()
{
    if (s_iconNameCache.isDestroyed()) {
        return nullptr;
    }
    return s_iconNameCache();
}

IconNameCache::IconNameCache()
    : d(new IconNameCachePrivate)
{ }

IconNameCache::~IconNameCache() = default;

QString IconNameCache::iconPath(const QString &name, int size) const
{
    const Entry entry { name, size };
    bool found = false;
    const QString cached = d->lookup(entry, &found);
    if (found) {
        return cached;
    }
    // The loader falls back to the family's picture of a type the themes lack ("x-office-
    // document" for every document type), and to an installed theme without a desktop.
    QString path = ZuvoIconLoader::global()->iconPath(name, size, false);
    if (path.startsWith(QLatin1String(":/"))) {
        path = QLatin1String("qrc") + path;
    }
    return d->remember(entry, path);
}

QString IconNameCache::iconPathFromLocal(const QString &name) const
{
    const Entry entry { name, 0 };
    bool found = false;
    const QString cached = d->lookup(entry, &found);
    if (found) {
        return cached;
    }
    if (d->mPicsPath.isEmpty()) {
        const QString dir = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
            QStringLiteral("libvistrel/pics/"), QStandardPaths::LocateDirectory);
        if (!dir.isEmpty()) {
            d->mPicsPath = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
        }
    }
    QString path = d->mPicsPath + name;
    // Without a picture folder the library's own copy is used, so the page never points at a
    // bare file name that resolves against the message's base URL.
    if (d->mPicsPath.isEmpty() && QFile::exists(QLatin1String(":/libvistrel/pics/") + name)) {
        path = QLatin1String("qrc:/libvistrel/pics/") + name;
    }
    return d->remember(entry, path);
}
