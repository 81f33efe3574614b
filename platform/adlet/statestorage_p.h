// The application's state configuration (window sizes and similar), kept apart from settings.
#pragma once

#include <QString>
#include <QVariant>

namespace Adlet::StateStorage
{
QVariant value(const QString &group, const QString &key);
void setValue(const QString &group, const QString &key, const QVariant &value);
}
