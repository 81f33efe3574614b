#include "dkimnodmarcaddresslist_p.h"
#include "dkimutil.h"
#include "medulo_dkimchecker_debug.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvotesthooks.h"

#include <QCoreApplication>

#include <memory>
#include <optional>

using namespace Medulo;

namespace
{
ZuvoConfigGroup settingsGroup(const ZuvoSharedConfig::Ptr &config)
{
    return config->group(QStringLiteral("NoExistingDmarcServer"));
}

std::optional<QStringList> &storage()
{
    static std::optional<QStringList> list;
    return list;
}

// Only additions reach the file, and only once per run.
void writeBack()
{
    std::optional<QStringList> &list = storage();
    if (!list) {
        return;
    }
    const ZuvoSharedConfig::Ptr config
        = ZuvoSharedConfig::openConfig(DKIMUtil::defaultConfigFileName(), ZuvoConfig::NoGlobals);
    settingsGroup(config).writeEntry(QStringLiteral("AddressList"), *list, ZuvoConfig::Persistent);
    if (!config->sync()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Impossible to write the senders without DMARC record";
    }
}
}

QStringList &Medulo::noDmarcAddressList()
{
    std::optional<QStringList> &list = storage();
    if (!list) {
        const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig(
            DKIMUtil::defaultConfigFileName(), ZuvoConfig::NoGlobals);
        list = settingsGroup(config).readEntry(QStringLiteral("AddressList"), QStringList());
        static bool registered = false;
        if (!registered) {
            registered = true;
            // The configuration objects are still usable while the application object goes;
            // they may not be in the destructors of statics.
            qAddPostRoutine([] {
                writeBack();
                storage().reset();
            });
            ZuvoTestHooks::registerReset([] {
                writeBack();
                storage().reset();
            });
        }
    }
    return *list;
}

void Medulo::addNoDmarcAddress(QStringList &list, const QString &address)
{
    if (!list.contains(address)) {
        list.append(address);
    }
}
