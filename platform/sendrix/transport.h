// One configured outgoing transport: its id and name, and whether it puts its own address in
// place of the message's sender.
#pragma once

#include "sendrix/sendrix_export.h"

#include <QString>

namespace Sendrix
{
class SENDRIX_EXPORT Transport
{
public:
    Transport(int id, const QString &name, bool specifySenderOverwriteAddress = false,
        const QString &senderOverwriteAddress = QString());

    [[nodiscard]] int id() const { return mId; }
    [[nodiscard]] QString name() const { return mName; }
    void setName(const QString &name) { mName = name; }
    // Whether the envelope sender is senderOverwriteAddress() rather than the message's From.
    [[nodiscard]] bool specifySenderOverwriteAddress() const { return mOverride; }
    void setSpecifySenderOverwriteAddress(bool override) { mOverride = override; }
    [[nodiscard]] QString senderOverwriteAddress() const { return mOverrideAddress; }
    void setSenderOverwriteAddress(const QString &address) { mOverrideAddress = address; }

private:
    int mId;
    QString mName;
    bool mOverride;
    QString mOverrideAddress;
};
}
