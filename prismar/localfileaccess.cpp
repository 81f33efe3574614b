#include "localfileaccess.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>

namespace
{
QStringList &registeredDirectories()
{
    static QStringList directories;
    return directories;
}

// The viewer allows the folder of each message's attachments, and the folder is removed with
// the message's files. Kept after that, the list grew with every message read, and a folder made
// again under the same name later would be allowed without anyone asking for it.
void forgetRemovedDirectories()
{
    registeredDirectories().removeIf([](const QString &dir) { return !QFileInfo(dir).isDir(); });
}

QString normalized(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QFileInfo info(clean);
    if (info.exists()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty()) {
            clean = canonical;
        }
    }
    return clean;
}

bool isBelow(const QString &file, const QString &directory)
{
    if (directory.isEmpty() || !QDir::isAbsolutePath(directory)) {
        return false;
    }
    const QString root
        = directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
    return file.startsWith(root);
}
}

namespace Prismar::LocalFileAccess
{
void addAllowedDirectory(const QString &path)
{
    forgetRemovedDirectories();
    const QString dir = normalized(path);
    if (QDir::isAbsolutePath(dir) && dir != QLatin1String("/")
        && !registeredDirectories().contains(dir)) {
        registeredDirectories().append(dir);
    }
}

void removeAllowedDirectory(const QString &path)
{
    registeredDirectories().removeAll(normalized(path));
}

QStringList allowedDirectories()
{
    forgetRemovedDirectories();
    QStringList result = registeredDirectories();
    const QStringList iconDirs = QIcon::themeSearchPaths() + QIcon::fallbackSearchPaths();
    for (const QString &dir : iconDirs) {
        if (!dir.startsWith(QLatin1Char(':'))) {
            const QString n = normalized(dir);
            if (QDir::isAbsolutePath(n) && n != QLatin1String("/") && !result.contains(n)) {
                result.append(n);
            }
        }
    }
    return result;
}

bool isAllowed(const QUrl &url)
{
    if (!url.isLocalFile()) {
        return false;
    }
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    const QString file = normalized(url.toLocalFile());
    const QStringList dirs = allowedDirectories();
    for (const QString &dir : dirs) {
        if (isBelow(file, dir)) {
            return true;
        }
    }
    return false;
}
}
