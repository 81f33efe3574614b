// The application's state configuration (window sizes and similar), kept apart from settings.
#pragma once

#include <QSize>
#include <QString>

namespace Adlet::StateStorage
{
QSize size(const QString &group, const QString &key);
void setSize(const QString &group, const QString &key, const QSize &value);
}
