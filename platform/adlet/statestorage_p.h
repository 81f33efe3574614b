// Private to Adlet: not installed, not part of its API (tests may include it).
// The application's state configuration (window sizes and similar), kept apart from settings.
#pragma once

#include <QSize>
#include <QString>

namespace Adlet::StateStorage
{
QSize size(const QString &group, const QString &key);
void setSize(const QString &group, const QString &key, const QSize &value);
}
