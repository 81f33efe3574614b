// What an outbox item carries for the dispatcher besides the message: the transport, when to
// send, what becomes of the sent copy, the envelope, and the status changes to make on other
// items once the message is sent.
#pragma once

#include "olvenda/attribute.h"
#include "olvenda/collection.h"
#include "olvenda/item.h"
#include "olvenda/olvenda_export.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace Olvenda
{
// Names the transport by number only; -1, the default, stands for no transport.
class OLVENDA_EXPORT TransportAttribute : public Attribute
{
public:
    explicit TransportAttribute(int id = -1);
    int transportId() const { return mId; }
    void setTransportId(int id) { mId = id; }

    // "TransportAttribute"; the id in decimal.
    QByteArray type() const override;
    // Like the other clone() overrides here, narrows the return type, so callers holding the
    // concrete class need no cast.
    TransportAttribute *clone() const override;
    QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;

private:
    int mId;
};

// Mode and time are set independently, but the time is stored only in automatic mode.
class OLVENDA_EXPORT DispatchModeAttribute : public Attribute
{
public:
    // Stored as words and not as these numbers, so the stored form depends on the texts in
    // serialized() and deserialize().
    enum DispatchMode
    {
        Automatic = 0,
        // Waits in the outbox until the user sends queued mail.
        Manual = 1,
    };
    explicit DispatchModeAttribute(DispatchMode mode = Automatic);
    DispatchMode dispatchMode() const { return mMode; }
    void setDispatchMode(DispatchMode mode) { mMode = mode; }
    // For automatic dispatch: not before this time (invalid: at once).
    QDateTime sendAfter() const { return mSendAfter; }
    // Does not change the mode; passing an invalid date takes the delay away.
    void setSendAfter(const QDateTime &date) { mSendAfter = date; }

    // "DispatchModeAttribute"; "manual", "immediately" or "after <ISO date>".
    QByteArray type() const override;
    DispatchModeAttribute *clone() const override;
    QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;

private:
    DispatchMode mMode;
    // Invalid by default, which is how "no delay" is told from a real time.
    QDateTime mSendAfter;
};

// Pairs a behaviour with a target folder that matters only for MoveToCollection.
class OLVENDA_EXPORT SentBehaviourAttribute : public Attribute
{
public:
    enum SentBehaviour
    {
        // No sent copy remains.
        Delete = 0,
        // Needs a collection set as well, because its id becomes part of the stored text.
        MoveToCollection = 1,
        MoveToDefaultSentCollection = 2,
    };
    explicit SentBehaviourAttribute(SentBehaviour behaviour = MoveToDefaultSentCollection,
        const Collection &moveToCollection = Collection());
    SentBehaviour sentBehaviour() const { return mBehaviour; }
    // Leaves the collection alone. A collection set together with another behaviour stays in
    // memory but is not written, so it is lost once the attribute is stored and read back.
    void setSentBehaviour(SentBehaviour behaviour) { mBehaviour = behaviour; }
    Collection moveToCollection() const { return mCollection; }
    void setMoveToCollection(const Collection &collection) { mCollection = collection; }

    // "SentBehaviourAttribute"; "delete", "moveToDefault" or "moveTo<id>".
    QByteArray type() const override;
    SentBehaviourAttribute *clone() const override;
    QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;

private:
    SentBehaviour mBehaviour;
    // After reading, this holds only the id, or a default collection when the behaviour names no
    // target.
    Collection mCollection;
};

// Keeps sender and recipients apart from the message itself, as the strings the caller passed;
// nothing here parses or checks them.
class OLVENDA_EXPORT AddressAttribute : public Attribute
{
public:
    AddressAttribute() = default;
    QString from() const { return mFrom; }
    void setFrom(const QString &from) { mFrom = from; }
    QStringList to() const { return mTo; }
    void setTo(const QStringList &to) { mTo = to; }
    QStringList cc() const { return mCc; }
    void setCc(const QStringList &cc) { mCc = cc; }
    QStringList bcc() const { return mBcc; }
    void setBcc(const QStringList &bcc) { mBcc = bcc; }
    bool deliveryStatusNotification() const { return mDsn; }
    void setDeliveryStatusNotification(bool dsn) { mDsn = dsn; }

    // "AddressAttribute".
    QByteArray type() const override;
    AddressAttribute *clone() const override;
    QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;

private:
    // All five fields are streamed in declaration order. Adding one to the format makes bytes
    // stored without it run short, and deserialize() then resets the whole attribute, so such a
    // change needs a way to tell the formats apart.
    QString mFrom;
    QStringList mTo;
    QStringList mCc;
    QStringList mBcc;
    bool mDsn = false;
};

// Holds follow-up actions in the order they were added, and that order survives storing.
class OLVENDA_EXPORT SentActionAttribute : public Attribute
{
public:
    // A small value type: what to do, and the item to do it to.
    class OLVENDA_EXPORT Action
    {
    public:
        // These numbers are written to the stored bytes, so existing values must not be renumbered
        // or reused.
        enum Type
        {
            // The type of a default-constructed action, which also has a null value.
            Invalid = 0,
            MarkAsReplied = 1,
            MarkAsForwarded = 2,
        };
        Action() = default;
        Action(Type type, const QVariant &value)
            : mType(type)
            , mValue(value)
        { }
        Type type() const { return mType; }
        // The id of the item to mark.
        QVariant value() const { return mValue; }
        bool operator==(const Action &other) const
        {
            return mType == other.mType && mValue == other.mValue;
        }

    private:
        Type mType = Invalid;
        QVariant mValue;
    };

    SentActionAttribute() = default;
    // Appends without looking for an equal entry, so adding the same action twice stores it twice.
    // To mark item 42 as replied, pass MarkAsReplied and 42.
    void addAction(Action::Type type, const QVariant &value)
    {
        mActions.append(Action(type, value));
    }
    // Returns a copy, so changing the result does not affect the attribute.
    QList<Action> actions() const { return mActions; }

    // "SentActionAttribute".
    QByteArray type() const override;
    SentActionAttribute *clone() const override;
    QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;

private:
    QList<Action> mActions;
};
}
