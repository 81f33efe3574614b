// The process-wide viewer settings: the settings base plus a write to disk that coalesces all
// requests made within one turn of the event loop.
#pragma once

#include "vistrel/support/vistrelsettingsbase.h"
#include "vistrel/vistrel_export.h"

class QTimer;

namespace Vistrel
{
class VISTREL_EXPORT VistrelSettings : public VistrelSettingsBase
{
    Q_OBJECT
public:
    // Made and loaded from "mailviewerrc" on first use; from then on also what
    // VistrelSettingsBase::self() returns.
    static VistrelSettings *self();

    // Writes the configuration's pending changes on the next turn of the event loop; item
    // values are not copied into the configuration (save() does that).
    void requestSync();

private Q_SLOTS:
    void slotSyncNow();

private:
    VistrelSettings();
    QTimer *const mConfigSyncTimer;
};
}
