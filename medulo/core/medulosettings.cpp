#include "medulosettings.h"

#include "zuvoconfig/zuvosettingsholder.h"

#include <QPointer>

using namespace Medulo;

MeduloSettings *MeduloSettings::self()
{
    // A QPointer: test resets and the exit clean-up delete the object behind our back.
    static QPointer<MeduloSettings> instance;
    if (!instance) {
        instance = new MeduloSettings;
        // The base's holder deletes it at exit, as it does the objects its own self() makes.
        ZuvoSettingsHolder<MeduloSettingsBase>::takeOwnership(instance);
        instance->load();
    }
    return instance;
}
