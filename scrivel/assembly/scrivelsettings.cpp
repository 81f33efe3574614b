#include "scrivelsettings.h"

#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvosettingsholder.h"

#include <QPointer>
#include <QTimer>

using namespace Scrivel;

ScrivelSettings *ScrivelSettings::self()
{
    // The base registers every settings object while it is constructed, so a plain base object
    // made earlier by ScrivelSettingsBase::self() gives way to this one from here on.
    static QPointer<ScrivelSettings> instance;
    if (!instance) {
        instance = new ScrivelSettings;
        // The base's holder deletes it at exit, as it does the objects its own self() makes.
        ZuvoSettingsHolder<ScrivelSettingsBase>::takeOwnership(instance);
        instance->load();
    }
    return instance;
}

ScrivelSettings::ScrivelSettings()
    : mConfigSyncTimer(new QTimer(this))
{
    mConfigSyncTimer->setSingleShot(true);
    mConfigSyncTimer->setInterval(0);
    connect(mConfigSyncTimer, &QTimer::timeout, this, &ScrivelSettings::slotSyncNow);
}

void ScrivelSettings::requestSync()
{
    if (!mConfigSyncTimer->isActive()) {
        mConfigSyncTimer->start();
    }
}

void ScrivelSettings::slotSyncNow()
{
    config()->sync();
}
