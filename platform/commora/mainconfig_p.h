// Private to Commora: not installed, not part of its API (tests may include it).
// The application's main configuration file.
#pragma once

#include <QString>
#include <QStringList>

namespace Commora::MainConfig
{
QStringList stringList(const QString &group, const QString &key);
void setStringList(const QString &group, const QString &key, const QStringList &value);
}
