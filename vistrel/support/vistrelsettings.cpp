#include "vistrelsettings.h"

#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvosettingsholder.h"

#include <QPointer>
#include <QTimer>

using namespace Vistrel;

VistrelSettings *VistrelSettings::self()
{
    // A QPointer: test resets and the exit clean-up delete the object behind our back.
    static QPointer<VistrelSettings> instance;
    if (!instance) {
        // A host may have set values through the static setters before anything asked for
        // this object; they went to a plain settings base, which this object now replaces.
        // Its values carry over, so that what the host set is what the viewer reads.
        const QPointer<VistrelSettingsBase> earlier
            = ZuvoSettingsHolder<VistrelSettingsBase>::registered();
        instance = new VistrelSettings;
        // Deleted at exit and by test resets, like the objects the base makes.
        ZuvoSettingsHolder<VistrelSettingsBase>::takeOwnership(instance);
        instance->load();
        if (earlier && earlier.data() != instance.data()) {
            const auto items = earlier->items();
            for (const ZuvoConfigSkeletonItem *item : items) {
                if (ZuvoConfigSkeletonItem *own = instance->findItem(item->name())) {
                    own->setProperty(item->property());
                }
            }
            delete earlier.data();
        }
    }
    return instance;
}

VistrelSettings::VistrelSettings()
    : mConfigSyncTimer(new QTimer(this))
{
    mConfigSyncTimer->setSingleShot(true);
    mConfigSyncTimer->setInterval(0);
    connect(mConfigSyncTimer, &QTimer::timeout, this, &VistrelSettings::slotSyncNow);
}

void VistrelSettings::requestSync()
{
    if (!mConfigSyncTimer->isActive()) {
        mConfigSyncTimer->start();
    }
}

void VistrelSettings::slotSyncNow()
{
    config()->sync();
}
