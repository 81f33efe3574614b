// Which applications open a MIME type, after the desktop's rules: the desktop entries under the
// "applications" folders of XDG_DATA_HOME and XDG_DATA_DIRS, ordered and filtered by the
// "mimeapps.list" files (Default Applications, Added and Removed Associations) of the XDG config
// and data folders. Nothing is cached: the files are read on each query, so a test or the user
// changing an association is seen at once.
#pragma once

#include "zuvoio/zuvoio_export.h"
#include "zuvoio/zuvoservice.h"

#include <QList>
#include <QString>

namespace ZuvoApplicationTrader
{
// The applications for the type, best first: those for the type itself, then those for the types
// it inherits from ("text/x-csrc" falls back to "text/plain"). Aliases count as the type.
ZUVOIO_EXPORT QList<ZuvoService::Ptr> queryByMimeType(const QString &mimeType);
// The first of queryByMimeType, null when no application handles the type.
ZUVOIO_EXPORT ZuvoService::Ptr preferredService(const QString &mimeType);
// Every valid application, in the order of its folder's precedence.
ZUVOIO_EXPORT QList<ZuvoService::Ptr> allServices();
// "x.desktop" or "x"; null when there is no such application.
ZUVOIO_EXPORT ZuvoService::Ptr serviceByStorageId(const QString &storageId);
}
