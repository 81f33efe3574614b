// Private to Rostrel: not installed, not part of its API (tests may include it).
#pragma once

#include <QString>
#include <QStringList>

namespace Rostrel::Utils::OptionSetFile
{
// The set strings stored under `group` of the file at `path`, in the order of their keys. The
// file comes from outside: only the "Set<n>" keys it really holds below its "Count" are read,
// so a hostile count costs nothing. Empty when the file has no such group.
[[nodiscard]] QStringList read(const QString &path, const QString &group);

// Writes `sets` under `group` of the file at `path`; false when the file could not be written.
[[nodiscard]] bool write(const QString &path, const QString &group, const QStringList &sets);
}
