// Which local files a shown message may load: only those below the directories the viewer writes
// a render's files to, and the very files (icons, pictures) the viewer itself puts in its pages.
// A mail must never read other files of the user through "file:" references, nor list a folder.
#pragma once

#include "prismar/prismar_export.h"

#include <QStringList>
#include <QUrl>

namespace Prismar::LocalFileAccess
{
// The viewer registers each directory it writes a render's files to, and removes it again.
PRISMAR_EXPORT void addAllowedDirectory(const QString &path);
PRISMAR_EXPORT void removeAllowedDirectory(const QString &path);
// A file the viewer puts in its pages by its path (an icon of the theme, a picture of its own):
// that one file is allowed, nothing beside or below it. It stays allowed for the process.
PRISMAR_EXPORT void addAllowedFile(const QString &path);
// The registered directories, oldest first.
PRISMAR_EXPORT QStringList allowedDirectories();
// True for a local "file:" URL that lies below an allowed directory or names an allowed file.
PRISMAR_EXPORT bool isAllowed(const QUrl &url);
}
