/*
 * Stores a single yes-or-no flag as one signed byte in a QDataStream, and reads it back the same
 * way.
 */
#include "scamattribute.h"

#include <QDataStream>
#include <QIODevice>

using namespace Vistrel;

ScamAttribute::ScamAttribute() = default;

ScamAttribute::~ScamAttribute() = default;

QByteArray ScamAttribute::type() const
{
    static const QByteArray sType("ScamAttribute");
    return sType;
}

ScamAttribute *ScamAttribute::clone() const
{
    auto *attribute = new ScamAttribute;
    attribute->setIsAScam(mIsAScam);
    return attribute;
}

QByteArray ScamAttribute::serialized() const
{
    QByteArray result;
    QDataStream s(&result, QIODevice::WriteOnly);
    // Writer and reader must name the same stream version, so that stored data stays readable
    // under a newer Qt.
    s.setVersion(QDataStream::Qt_5_13);
    s << qint8(mIsAScam ? 1 : 0);
    return result;
}

void ScamAttribute::deserialize(const QByteArray &data)
{
    QDataStream s(data);
    s.setVersion(QDataStream::Qt_5_13);
    qint8 value = 0;
    // Empty data leaves the value at 0, so the flag becomes false.
    s >> value;
    mIsAScam = value != 0;
}

bool ScamAttribute::isAScam() const
{
    return mIsAScam;
}

void ScamAttribute::setIsAScam(bool isAScam)
{
    mIsAScam = isAScam;
}
