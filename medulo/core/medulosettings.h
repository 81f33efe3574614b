// The process-wide core settings object that every library reads: the settings base with the
// class's own meta-object, so that users can tell it from a plain base object.
#pragma once

#include "medulo/core/medulosettingsbase.h"
#include "medulo/medulo_export.h"

namespace Medulo
{
class MEDULO_EXPORT MeduloSettings : public MeduloSettingsBase
{
    Q_OBJECT
public:
    // Made and loaded from "medulorc" on first use; from then on also what
    // MeduloSettingsBase::self() returns.
    static MeduloSettings *self();

private:
    MeduloSettings() = default;
};
}
