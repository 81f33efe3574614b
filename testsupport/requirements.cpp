/*
 * Reads CI afresh on each call, ignoring case and surrounding blanks, and searches PATH.
 */
#include "requirements.h"

#include <QStandardPaths>

namespace ZuvoTest
{
bool missingRequirementFails()
{
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return ci == "true" || ci == "1";
}

QString findTool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}
}
