// Reading the Autocrypt and Autocrypt-Gossip headers of a received message into the peer store.
#pragma once

#include "medulo/medulo_export.h"

#include <QByteArray>
#include <QHash>

namespace ZuvoMime
{
namespace Headers
{
class Base;
}
}

namespace Medulo
{
class HeaderMixupNodeHelper;

// Attribute names and values as written in the header (names keep their case). A "=" padding at
// the end of the key data is lost; the base64 decoder does without it.
MEDULO_EXPORT QHash<QByteArray, QByteArray> paramsFromAutocryptHeader(
    const ZuvoMime::Headers::Base *header);

// Updates the store from one parsed top-level message and saves it; the outcome shows only in
// the store and in the log.
MEDULO_EXPORT void processAutocryptfromMail(const HeaderMixupNodeHelper &mixup);
}
