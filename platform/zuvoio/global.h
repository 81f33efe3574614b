// Enumerations, error codes and small helpers shared by the transfer jobs of ZuvoIO.
#pragma once

#include "zuvoio/zuvoio_export.h"

#include <QFlags>
#include <QString>

namespace ZuvoIO
{
enum LoadType
{
    Reload = 0,
    NoReload = 1,
};

enum JobFlag
{
    DefaultFlags = 0,
    HideProgressInfo = 1,
    Resume = 2,
    Overwrite = 4,
};
Q_DECLARE_FLAGS(JobFlags, JobFlag)

// Error codes of the transfer jobs, after the job base's own (UserDefinedError is 100).
enum Error
{
    ERR_CANNOT_OPEN_FOR_READING = 101,
    ERR_CANNOT_OPEN_FOR_WRITING = 102,
    ERR_CANNOT_LAUNCH_PROCESS = 103,
    ERR_INTERNAL = 104,
    ERR_MALFORMED_URL = 105,
    ERR_UNSUPPORTED_PROTOCOL = 106,
    ERR_IS_DIRECTORY = 109,
    ERR_DOES_NOT_EXIST = 111,
    ERR_FILE_ALREADY_EXIST = 112,
    ERR_CANNOT_READ = 113,
    ERR_CONNECTION_BROKEN = 114,
    ERR_CANNOT_WRITE = 115,
};

// A size for people, "1.5 KiB" style (1024-based units, one decimal, plain bytes without).
ZUVOIO_EXPORT QString convertSize(qint64 size);
}

Q_DECLARE_OPERATORS_FOR_FLAGS(ZuvoIO::JobFlags)

class QUrl;

namespace ZuvoIO
{
// The folder that holds the URL's file (or folder), with a trailing slash; a URL with a query
// loses only the query. The root stays the root.
ZUVOIO_EXPORT QUrl upUrl(const QUrl &url);
}
