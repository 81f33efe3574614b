// The shared configuration objects of the process: every openConfig() of the same file, flags
// and location returns the same object while anyone holds it, so all readers see one state.
// The last holder to let go writes pending changes.
#pragma once

#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfig_export.h"
#include "zuvoconfig/zuvoconfiggroup.h"

#include <QSharedPointer>

class ZUVOCONFIG_EXPORT ZuvoSharedConfig : public ZuvoConfig,
                                           public QEnableSharedFromThis<ZuvoSharedConfig>
{
public:
    using Ptr = QSharedPointer<ZuvoSharedConfig>;

    // See ZuvoConfig for how the name resolves. An empty name is the application's main file.
    static Ptr openConfig(const QString &fileName = QString(), OpenFlags mode = FullConfig,
        QStandardPaths::StandardLocation type = QStandardPaths::GenericConfigLocation);
    // The application's state file ("<application name>staterc", or fileName) in
    // $XDG_STATE_HOME (default ~/.local/state): window sizes, header layouts and other things the
    // program remembers rather than the user chose.
    static Ptr openStateConfig(const QString &fileName = QString());

    // Forgets every shared object, so the next openConfig() reads the files afresh. Objects still
    // held elsewhere stay valid and write their changes when released. For test resets.
    static void dropAll();

    ~ZuvoSharedConfig() override;

private:
    ZuvoSharedConfig(
        const QString &fileName, OpenFlags mode, QStandardPaths::StandardLocation type);
};
