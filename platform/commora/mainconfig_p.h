// The application's main configuration file.
#pragma once

#include <QString>
#include <QVariant>

namespace Commora::MainConfig
{
QVariant value(const QString &group, const QString &key);
void setValue(const QString &group, const QString &key, const QVariant &value);
}
