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
        instance = new VistrelSettings;
        // Deleted at exit and by test resets, like the objects the base makes.
        ZuvoSettingsHolder<VistrelSettingsBase>::takeOwnership(instance);
        instance->load();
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
