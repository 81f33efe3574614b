/*
 * Converts the outbox attributes to the bytes kept with an item and back. Transport, dispatch mode
 * and sent behaviour are written as short text, while addresses and sent actions go through
 * QDataStream. Each deserialize() replaces the whole earlier state, and unreadable input leads to
 * a default or, for the action list, to the entries read so far. Type names and formats must stay
 * stable, or stored attributes can no longer be read.
 */
#include "outboxattributes.h"

#include <QDataStream>
#include <QIODevice>

using namespace Olvenda;

namespace
{
// Pinned so that the layout does not follow the Qt version in use; writing and reading must use
// the same value.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;
}

TransportAttribute::TransportAttribute(int id)
    : mId(id)
{ }

QByteArray TransportAttribute::type() const
{
    return QByteArrayLiteral("TransportAttribute");
}

TransportAttribute *TransportAttribute::clone() const
{
    return new TransportAttribute(mId);
}

QByteArray TransportAttribute::serialized() const
{
    return QByteArray::number(mId);
}

void TransportAttribute::deserialize(const QByteArray &data)
{
    bool ok = false;
    const int id = data.toInt(&ok);
    // Text that is not an int, empty text included, gives -1, the same as a default-constructed
    // attribute: "7" gives 7, "7x" gives -1.
    mId = ok ? id : -1;
}

DispatchModeAttribute::DispatchModeAttribute(DispatchMode mode)
    : mMode(mode)
{ }

QByteArray DispatchModeAttribute::type() const
{
    return QByteArrayLiteral("DispatchModeAttribute");
}

DispatchModeAttribute *DispatchModeAttribute::clone() const
{
    auto *copy = new DispatchModeAttribute(mMode);
    // The constructor takes only the mode, so the time has to be copied separately.
    copy->setSendAfter(mSendAfter);
    return copy;
}

QByteArray DispatchModeAttribute::serialized() const
{
    // Manual mode wins over a send time, which is then not written and is gone after a round trip.
    if (mMode == Manual) {
        return QByteArrayLiteral("manual");
    }
    if (mSendAfter.isValid()) {
        // Stored in UTC so that the moment does not depend on the reader's time zone: 14:30 at
        // UTC+2 is written as 12:30 with a trailing Z.
        return "after " + mSendAfter.toUTC().toString(Qt::ISODate).toLatin1();
    }
    return QByteArrayLiteral("immediately");
}

void DispatchModeAttribute::deserialize(const QByteArray &data)
{
    // Cleared first, so no time from an earlier state survives when the new text has none.
    mSendAfter = QDateTime();
    if (data == "manual") {
        mMode = Manual;
        return;
    }
    mMode = Automatic;
    if (data.startsWith("after ")) {
        // Skips the six characters of "after ". A date that cannot be parsed gives an invalid
        // time, which means sending at once.
        mSendAfter = QDateTime::fromString(QString::fromLatin1(data.mid(6)), Qt::ISODate);
    }
}

SentBehaviourAttribute::SentBehaviourAttribute(
    SentBehaviour behaviour, const Collection &moveToCollection)
    : mBehaviour(behaviour)
    , mCollection(moveToCollection)
{ }

QByteArray SentBehaviourAttribute::type() const
{
    return QByteArrayLiteral("SentBehaviourAttribute");
}

SentBehaviourAttribute *SentBehaviourAttribute::clone() const
{
    return new SentBehaviourAttribute(mBehaviour, mCollection);
}

QByteArray SentBehaviourAttribute::serialized() const
{
    switch (mBehaviour) {
    case Delete:
        return QByteArrayLiteral("delete");
    case MoveToCollection:
        // Only the id is stored: collection 42 gives "moveTo42".
        return "moveTo" + QByteArray::number(mCollection.id());
    case MoveToDefaultSentCollection:
        break;
    }
    return QByteArrayLiteral("moveToDefault");
}

void SentBehaviourAttribute::deserialize(const QByteArray &data)
{
    mCollection = Collection();
    if (data == "delete") {
        // "moveToDefault" shares the prefix and is kept out of the id branch. "moveTo42" leaves
        // "42" and selects collection 42; "moveToabc" has no number and falls back to the default
        // sent folder.
        mBehaviour = Delete;
    } else if (data.startsWith("moveTo") && data != "moveToDefault") {
        bool ok = false;
        const qint64 id = data.mid(6).toLongLong(&ok);
        mBehaviour = ok ? MoveToCollection : MoveToDefaultSentCollection;
        if (ok) {
            mCollection = Collection(id);
        }
    } else {
        mBehaviour = MoveToDefaultSentCollection;
    }
}

QByteArray AddressAttribute::type() const
{
    return QByteArrayLiteral("AddressAttribute");
}

AddressAttribute *AddressAttribute::clone() const
{
    return new AddressAttribute(*this);
}

QByteArray AddressAttribute::serialized() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(StreamVersion);
    // deserialize() must read the fields in exactly this order, since the stream carries no field
    // names.
    stream << mFrom << mTo << mCc << mBcc << mDsn;
    return bytes;
}

void AddressAttribute::deserialize(const QByteArray &data)
{
    QDataStream stream(data);
    stream.setVersion(StreamVersion);
    stream >> mFrom >> mTo >> mCc >> mBcc >> mDsn;
    // Truncated or damaged bytes would leave some fields filled and others not, so everything is
    // reset.
    if (stream.status() != QDataStream::Ok) {
        *this = AddressAttribute();
    }
}

QByteArray SentActionAttribute::type() const
{
    return QByteArrayLiteral("SentActionAttribute");
}

SentActionAttribute *SentActionAttribute::clone() const
{
    return new SentActionAttribute(*this);
}

QByteArray SentActionAttribute::serialized() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(StreamVersion);
    // The cast fixes the count at 32 bits on disk, whatever the width of the list's size type.
    stream << qint32(mActions.size());
    for (const Action &action : mActions) {
        stream << qint32(action.type()) << action.value();
    }
    return bytes;
}

void SentActionAttribute::deserialize(const QByteArray &data)
{
    mActions.clear();
    QDataStream stream(data);
    stream.setVersion(StreamVersion);
    qint32 count = 0;
    stream >> count;
    // Stops at the first failed read, so a count larger than the data does no harm: with a count
    // of 3 and bytes for two actions, two are kept. A negative count gives an empty list.
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint32 type = 0;
        QVariant value;
        stream >> type >> value;
        if (stream.status() == QDataStream::Ok) {
            mActions.append(Action(Action::Type(type), value));
        }
    }
}
