// Which local files a shown message may load: only those below the directories the viewer writes
// a render's files to, and below the icon directories its pages use. A mail must never read
// other files of the user through "file:" references.
#pragma once

#include "prismar/prismar_export.h"

#include <QStringList>
#include <QUrl>

namespace Prismar::LocalFileAccess
{
// The viewer registers each directory it writes a render's files to, and removes it again.
PRISMAR_EXPORT void addAllowedDirectory(const QString &path);
PRISMAR_EXPORT void removeAllowedDirectory(const QString &path);
// The registered directories followed by the icon theme directories.
PRISMAR_EXPORT QStringList allowedDirectories();
// True for a local "file:" URL that lies below an allowed directory.
PRISMAR_EXPORT bool isAllowed(const QUrl &url);
}
