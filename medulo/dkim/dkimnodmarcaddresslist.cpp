#include "dkimnodmarcaddresslist_p.h"
#include "dkimutil.h"
#include "medulo_dkimchecker_debug.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvotesthooks.h"

#include <QCoreApplication>

#include <optional>

using namespace Medulo;

namespace
{
const QString groupName()
{
    return QStringLiteral("NoExistingDmarcServer");
}

const QString keyName()
{
    return QStringLiteral("AddressList");
}

struct Storage
{
    QStringList list;
    // As read from the file, to tell whether this run added anything.
    QStringList loaded;
};

std::optional<Storage> &storage()
{
    static std::optional<Storage> s;
    return s;
}

QStringList readList(const ZuvoSharedConfig::Ptr &config)
{
    return config->group(groupName()).readEntry(keyName(), QStringList());
}

// Adds this run's addresses to those in the file, which another process may have added to
// meanwhile; nothing ever removes an address.
void writeBack()
{
    std::optional<Storage> &s = storage();
    if (!s || s->list == s->loaded) {
        return;
    }
    const ZuvoSharedConfig::Ptr config
        = ZuvoSharedConfig::openConfig(DKIMUtil::defaultConfigFileName(), ZuvoConfig::NoGlobals);
    config->reparseConfiguration();
    QStringList merged = readList(config);
    for (const QString &address : std::as_const(s->list)) {
        if (!merged.contains(address)) {
            merged.append(address);
        }
    }
    config->group(groupName()).writeEntry(keyName(), merged, ZuvoConfig::Persistent);
    if (!config->sync()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Impossible to write the senders without DMARC record";
    }
}

void writeBackAndForget()
{
    writeBack();
    storage().reset();
}
}

QStringList &Medulo::noDmarcAddressList()
{
    std::optional<Storage> &s = storage();
    if (!s) {
        const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig(
            DKIMUtil::defaultConfigFileName(), ZuvoConfig::NoGlobals);
        const QStringList list = readList(config);
        s = Storage { list, list };
        static bool registered = false;
        if (!registered) {
            registered = true;
            // Written when the application object goes: the configuration objects still work
            // then, unlike in the destructors of statics.
            qAddPostRoutine(writeBackAndForget);
            ZuvoTestHooks::registerReset(writeBackAndForget);
        }
    }
    return s->list;
}

void Medulo::addNoDmarcAddress(QStringList &list, const QString &address)
{
    if (!list.contains(address)) {
        list.append(address);
    }
}
