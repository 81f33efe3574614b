// The addresses the user sent to last, newest first, kept in a configuration file the caller
// names (the composer keeps them in its own file). They feed the address completion.
#pragma once

#include "commora/commora_export.h"

#include <QStringList>

#include <memory>

class ZuvoConfig;

namespace Commora
{
class RecentAddressesPrivate;

class COMMORA_EXPORT RecentAddresses
{
public:
    // The one store of the process; with a configuration it is (re)loaded from that file, and
    // later additions are written there.
    static RecentAddresses *self(ZuvoConfig *config = nullptr);
    ~RecentAddresses();

    // Every address of the list text goes to the front; an address already known (compared by
    // its bare address, without regard to case) moves there instead of appearing twice.
    void add(const QString &addressList);
    [[nodiscard]] QStringList addresses() const;
    void clear();
    void setMaxCount(int count);
    [[nodiscard]] int maxCount() const;

private:
    RecentAddresses();
    std::unique_ptr<RecentAddressesPrivate> const d;
};
}
