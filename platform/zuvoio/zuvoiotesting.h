// Test control of ZuvoIO: a URL scheme that stands for a remote file system, served from a local
// folder, so the remote branches of callers (stat, copy, read) run for real without a network.
#pragma once

#include "zuvoio/zuvoio_export.h"

#include <QString>
#include <QUrl>

namespace ZuvoIO::Testing
{
// URLs "<scheme>://<any host>/<path>" map to "<rootDir>/<path>"; an empty rootDir removes it.
ZUVOIO_EXPORT void setRemoteRoot(const QString &scheme, const QString &rootDir);
ZUVOIO_EXPORT void reset();
}

namespace ZuvoIO::Internal
{
// The local file behind a local URL or a URL of a mapped scheme; empty when there is none.
QString backingFile(const QUrl &url);
}
