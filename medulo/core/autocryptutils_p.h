// Private to Medulo: not installed, not part of its API (tests may include it).
// Checks shared by the header processing and the peers it updates.
#pragma once

#include <QByteArray>

namespace Medulo
{
class HeaderMixupNodeHelper;

// Whether address is, byte for byte, one of the To or Cc addresses of the message: gossip may
// only speak about the people the sender wrote to, never plant a key for anybody else.
bool isAutocryptGossipRecipient(const HeaderMixupNodeHelper &mixup, const QByteArray &address);

// The key data of a header parameter as it is stored: base64 text without the white space of
// folded header lines.
QByteArray autocryptKeydataFromParameter(const QByteArray &value);
}
