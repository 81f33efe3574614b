#include "transport.h"

using namespace Sendrix;

Transport::Transport(
    int id, const QString &name, bool specifySenderOverwriteAddress, const QString &senderOverwriteAddress)
    : mId(id)
    , mName(name)
    , mOverride(specifySenderOverwriteAddress)
    , mOverrideAddress(senderOverwriteAddress)
{
}
