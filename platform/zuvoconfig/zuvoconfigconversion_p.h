// Private to ZuvoConfig: not installed, not part of its API (tests may include it).
// Text forms of the value types a configuration entry can hold (see zuvoconfiggroup.h).
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariant>

namespace ZuvoConfigConversion
{
QByteArray toText(const QVariant &value);
// The value of the default's type that the text stands for, or the default.
QVariant fromText(const QByteArray &text, const QVariant &aDefault);

QByteArray joinList(const QList<QByteArray> &items);
QList<QByteArray> splitList(const QByteArray &text);
}
