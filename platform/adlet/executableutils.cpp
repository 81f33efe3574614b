/*
 * Asks Qt to search the directories of the PATH variable.
 */
#include "executableutils.h"

#include <QStandardPaths>

namespace Adlet::ExecutableUtils
{
QString findExecutable(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}
}
