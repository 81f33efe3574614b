/*
 * Gives option sets their ids and converts a set to and from hexadecimal text. saveToString()
 * writes a marker, the format version, the common fields, the subclass data from save() and an end
 * marker. loadFromString() reads them back in the same order, so the two must change together.
 */
#include "optionset.h"

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QIODevice>

using namespace Rostrel::Core;

namespace
{
constexpr qint32 Magic = 0xCAFE;
constexpr qint32 FormatVersion = 0x1002;
constexpr qint32 EndMarker = 0xBABE;
// Option sets are made on the GUI thread only.
qint32 idCounter = 0;
}

OptionSet::OptionSet()
{
    generateUniqueId();
}

OptionSet::OptionSet(const OptionSet &other) = default;

OptionSet::OptionSet(const QString &name, const QString &description, bool readOnly)
    : mName(name)
    , mDescription(description)
    , mReadOnly(readOnly)
{
    generateUniqueId();
}

OptionSet::~OptionSet() = default;

const QString &OptionSet::id() const
{
    return mId;
}

const QString &OptionSet::name() const
{
    return mName;
}

void OptionSet::setName(const QString &name)
{
    mName = name;
}

const QString &OptionSet::description() const
{
    return mDescription;
}

void OptionSet::setDescription(const QString &description)
{
    mDescription = description;
}

bool OptionSet::readOnly() const
{
    return mReadOnly;
}

void OptionSet::setReadOnly(bool readOnly)
{
    mReadOnly = readOnly;
}

void OptionSet::generateUniqueId()
{
    // The counter keeps ids made within the same second apart, the time those of different runs;
    // the third id of a run ends in "-3".
    ++idCounter;
    mId = QStringLiteral("%1-%2").arg(quint32(QDateTime::currentSecsSinceEpoch())).arg(idCounter);
}

QString OptionSet::saveToString() const
{
    QByteArray raw;
    {
        QDataStream s(&raw, QIODevice::WriteOnly);
        s << Magic << FormatVersion << mId << mName << mDescription << qint8(mReadOnly ? 1 : 0);
        save(s);
        s << EndMarker;
    }
    return QString::fromLatin1(raw.toHex());
}

bool OptionSet::loadFromString(const QString &data)
{
    // fromHex skips whatever is not a hex digit, so wrapped or spaced strings read the same.
    const QByteArray raw = QByteArray::fromHex(data.toLatin1());
    QDataStream s(raw);
    qint32 value = 0;
    s >> value;
    if (value != Magic) {
        return false;
    }
    qint32 version = 0;
    s >> version;
    if (version > FormatVersion) {
        return false;
    }
    s >> mId;
    if (mId.isEmpty()) {
        return false;
    }
    s >> mName;
    if (mName.isEmpty()) {
        return false;
    }
    s >> mDescription;
    // Lower versions are read as having no read-only byte, so for them load() starts right after
    // the description.
    if (version == FormatVersion) {
        bool readOnly = false;
        s >> readOnly;
        mReadOnly = readOnly;
    } else {
        mReadOnly = false;
    }
    if (!load(s)) {
        return false;
    }
    // A match shows that load() stopped where save() had; a stream that ends early yields 0 and
    // fails.
    value = 0;
    s >> value;
    return value == EndMarker;
}
