/*
 * Builds transports and works out the port in use: a positive mPort wins, otherwise the current
 * encryption decides, so changing the encryption moves an unset port too.
 */
#include "transport.h"

using namespace Sendrix;

Transport::Transport(int id, const QString &name, bool specifySenderOverwriteAddress,
    const QString &senderOverwriteAddress)
    : mId(id)
    , mName(name)
    , mOverride(specifySenderOverwriteAddress)
    , mOverrideAddress(senderOverwriteAddress)
{ }

int Transport::port() const
{
    if (mPort > 0) {
        return mPort;
    }
    switch (mEncryption) {
    case Tls:
        return 465;
    case StartTls:
        return 587;
    case NoEncryption:
        break;
    }
    return 25;
}
