// The application's state configuration (window sizes and similar), kept apart from settings.
#pragma once

#include <QSize>
#include <QString>
#include <QVariant>

namespace Adlet::StateStorage
{
QVariant value(const QString &group, const QString &key);
QSize size(const QString &group, const QString &key);
void setSize(const QString &group, const QString &key, const QSize &value);
}
