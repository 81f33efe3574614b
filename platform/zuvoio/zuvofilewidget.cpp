/*
 * Turns a keyword URL into a real folder to start in and remembers the folders used last for each
 * keyword. getStartUrl hands out the class ":keyword"; a folder later added under that class heads
 * its list and is what the next lookup finds. The lists are kept in the state configuration, not
 * in memory here.
 */
#include "zuvofilewidget.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QDir>
#include <QStandardPaths>

namespace
{
constexpr int maxRecentDirs = 10;

ZuvoConfigGroup recentDirsGroup()
{
    return ZuvoConfigGroup(ZuvoSharedConfig::openStateConfig(), QStringLiteral("Recent Dirs"));
}

QString defaultStartDir()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The location is only a path and may name a folder that was never created.
    if (!downloads.isEmpty() && QDir(downloads).exists()) {
        return downloads;
    }
    return QDir::homePath();
}
}

QUrl ZuvoFileWidget::getStartUrl(const QUrl &startDir, QString &recentDirClass)
{
    recentDirClass.clear();
    if (startDir.scheme() != QLatin1String("zuvofiledialog")) {
        return startDir;
    }
    QString keyword = startDir.path();
    while (keyword.startsWith(QLatin1Char('/'))) {
        keyword.remove(0, 1);
    }
    if (keyword.isEmpty()) {
        keyword = startDir.host();
    }
    recentDirClass = QLatin1Char(':') + keyword;
    const QString remembered = ZuvoRecentDirs::dir(recentDirClass);
    // A remembered folder that was removed meanwhile would make the dialog start nowhere.
    if (!remembered.isEmpty() && QDir(remembered).exists()) {
        return QUrl::fromLocalFile(remembered);
    }
    return QUrl::fromLocalFile(defaultStartDir());
}

void ZuvoRecentDirs::add(const QString &fileClass, const QString &dirPath)
{
    if (fileClass.isEmpty() || dirPath.isEmpty()) {
        return;
    }
    // "/a/b/" and "/a/b" are one folder; callers append "/" + a file name to what they get.
    const QString directory = QDir::cleanPath(dirPath);
    QStringList dirs = list(fileClass);
    // Removing before prepending moves a known folder to the front instead of listing it twice:
    // "/b" added to "/a", "/b" gives "/b", "/a".
    dirs.removeAll(directory);
    dirs.prepend(directory);
    // A loop, so that a stored list that is longer still gets cut to the limit.
    while (dirs.size() > maxRecentDirs) {
        dirs.removeLast();
    }
    ZuvoConfigGroup group = recentDirsGroup();
    group.writeEntry(fileClass, dirs);
    group.sync();
}

QStringList ZuvoRecentDirs::list(const QString &fileClass)
{
    return recentDirsGroup().readEntry(fileClass, QStringList());
}

QString ZuvoRecentDirs::dir(const QString &fileClass)
{
    const QStringList dirs = list(fileClass);
    return dirs.isEmpty() ? QString() : dirs.constFirst();
}
