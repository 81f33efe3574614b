// Private to Medulo: not installed, not part of its API (tests may include it).
// The fields of an autocrypt peer, shared with the store that creates peers for new addresses.
#pragma once

#include <QByteArray>
#include <QDateTime>

namespace Medulo
{
class AutocryptRecipientPrivate
{
public:
    QByteArray addr;
    QByteArray bad_user_agent;
    QByteArray keydata;
    QByteArray gossip_key;
    QDateTime last_seen;
    QDateTime autocrypt_timestamp;
    QDateTime counting_since;
    QDateTime gossip_timestamp;
    int count_have_ach = 0;
    int count_no_ach = 0;
    bool prefer_encrypt = false;
    bool changed = false;
};
}
