/*
 * Keeps a bounded, newest-first list of addresses in memory and writes it back after a change.
 * self() creates the store on first use and binds it to a configuration; add(), clear() and
 * setMaxCount() then edit the list and save it there. Until a configuration has been given, edits
 * stay in memory and are lost at the first load.
 */
#include "recentaddresses.h"

#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvocoreaddons/zuvotesthooks.h"
#include "zuvoemailaddress/zuvoemailaddress.h"

namespace
{
const QString groupName = QStringLiteral("General");
const QString keyName = QStringLiteral("Recent Addresses");
const QString maxKeyName = QStringLiteral("Maximum Recent Addresses");
constexpr int defaultMaxCount = 40;
}

class Commora::RecentAddressesPrivate
{
public:
    void load(ZuvoConfig *c)
    {
        config = c;
        const ZuvoConfigGroup group(config, groupName);
        // A stored limit of 0 or less becomes 1, so the list can hold at least the newest address.
        maxCount = qMax(1, group.readEntry(maxKeyName, defaultMaxCount));
        addresses = group.readEntry(keyName, QStringList());
        // Newest come first, so trimming at the end drops the oldest.
        while (addresses.size() > maxCount) {
            addresses.removeLast();
        }
    }

    void save()
    {
        if (!config) {
            return;
        }
        ZuvoConfigGroup group(config, groupName);
        group.writeEntry(keyName, addresses);
        config->sync();
    }

    ZuvoConfig *config = nullptr;
    QStringList addresses;
    int maxCount = defaultMaxCount;
};

namespace Commora
{
RecentAddresses *RecentAddresses::self(ZuvoConfig *config)
{
    static RecentAddresses *instance = nullptr;
    if (!instance) {
        instance = new RecentAddresses;
        // The hook also clears the pointer, so the next self() builds a fresh store instead of
        // returning a deleted one.
        ZuvoTestHooks::registerReset([] {
            delete instance;
            instance = nullptr;
        });
    }
    // A call without a configuration, or with the current one, keeps the list in memory; a
    // different one replaces both list and limit.
    if (config && config != instance->d->config) {
        instance->d->load(config);
    }
    return instance;
}

RecentAddresses::RecentAddresses()
    : d(std::make_unique<RecentAddressesPrivate>())
{ }

RecentAddresses::~RecentAddresses() = default;

void RecentAddresses::add(const QString &addressList)
{
    const QStringList entries = ZuvoEmailAddress::splitAddressList(addressList);
    bool changed = false;
    // Entries are prepended in turn, so a text listing A and then B leaves B in front of A.
    for (const QString &entry : entries) {
        const QString bare = ZuvoEmailAddress::extractEmailAddress(entry);
        if (bare.isEmpty()) {
            continue;
        }
        // Runs backwards because removeAt() shifts the later entries down; counting up would skip
        // the one after a removal.
        for (int i = d->addresses.size() - 1; i >= 0; --i) {
            if (ZuvoEmailAddress::extractEmailAddress(d->addresses.at(i))
                    .compare(bare, Qt::CaseInsensitive)
                == 0) {
                d->addresses.removeAt(i);
            }
        }
        d->addresses.prepend(entry);
        changed = true;
    }
    if (!changed) {
        return;
    }
    while (d->addresses.size() > d->maxCount) {
        d->addresses.removeLast();
    }
    d->save();
}

QStringList RecentAddresses::addresses() const
{
    return d->addresses;
}

void RecentAddresses::clear()
{
    d->addresses.clear();
    d->save();
}

void RecentAddresses::setMaxCount(int count)
{
    d->maxCount = qMax(1, count);
    while (d->addresses.size() > d->maxCount) {
        d->addresses.removeLast();
    }
    d->save();
}

int RecentAddresses::maxCount() const
{
    return d->maxCount;
}
}
