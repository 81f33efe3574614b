// The composer's settings object: the generated settings over "mailcomposerrc" with a sync that
// several callers can ask for at once and that runs once, on the next turn of the event loop.
#pragma once

#include "scrivel/assembly/scrivelsettingsbase.h"
#include "scrivel/scrivel_export.h"

class QTimer;

namespace Scrivel
{
class SCRIVEL_EXPORT ScrivelSettings : public ScrivelSettingsBase
{
    Q_OBJECT
public:
    // Made and loaded from "mailcomposerrc" on first use; from then on also what
    // ScrivelSettingsBase::self() returns.
    static ScrivelSettings *self();

    // Writes the configuration to disk soon; requests while one is pending add nothing.
    void requestSync();

private Q_SLOTS:
    void slotSyncNow();

private:
    ScrivelSettings();

    QTimer *mConfigSyncTimer;
};
}
