// Where a file dialog starts. "zuvofiledialog:///<keyword>" stands for the folder last used with
// that keyword (remembered by ZuvoRecentDirs), the Downloads folder or home until there is one.
#pragma once

#include "zuvoio/zuvoio_export.h"

#include <QString>
#include <QUrl>

namespace ZuvoFileWidget
{
// For a keyword URL the folder to start in, and `recentDirClass` set to ":<keyword>"; any other
// URL is returned as it is, with an empty class.
ZUVOIO_EXPORT QUrl getStartUrl(const QUrl &startDir, QString &recentDirClass);
}

namespace ZuvoRecentDirs
{
// Remembers `directory` as the latest of `fileClass` (in the state configuration); the ten
// latest are kept, most recent first.
ZUVOIO_EXPORT void add(const QString &fileClass, const QString &directory);
ZUVOIO_EXPORT QStringList list(const QString &fileClass);
// The latest directory of the class, empty when there is none.
ZUVOIO_EXPORT QString dir(const QString &fileClass);
}
