#include "medulosettings.h"

#include <QPointer>

using namespace Medulo;

MeduloSettings *MeduloSettings::self()
{
    // A QPointer: test resets and the exit clean-up delete the object behind our back.
    static QPointer<MeduloSettings> instance;
    if (!instance) {
        instance = new MeduloSettings;
        instance->load();
    }
    return instance;
}
