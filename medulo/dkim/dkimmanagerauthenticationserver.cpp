/*
 * Keeps the list of authentication servers in memory and in the shared settings file. self()
 * creates the instance and loads the list; from then on serverList() answers from memory, and
 * setServerList() changes memory first and the file after it. Reading and writing go through the
 * same group and key names.
 */
#include "dkimmanagerauthenticationserver.h"
#include "dkimutil.h"
#include "medulo_dkimchecker_debug.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvotesthooks.h"

using namespace Medulo;

namespace
{
// Used by both load() and setServerList(); a changed name would leave lists already saved unread.
const QString groupName()
{
    return QStringLiteral("AuthenticationServer");
}
const QString keyName()
{
    return QStringLiteral("ServerList");
}
}

class Medulo::DKIMManagerAuthenticationServerPrivate
{
public:
    QList<QString> serverList;
};

DKIMManagerAuthenticationServer::DKIMManagerAuthenticationServer(QObject *parent)
    : QObject(parent)
    , d(new DKIMManagerAuthenticationServerPrivate)
{ }

DKIMManagerAuthenticationServer::~DKIMManagerAuthenticationServer() = default;

DKIMManagerAuthenticationServer *DKIMManagerAuthenticationServer::self()
{
    // The reset hook empties this pointer, so the next self() call builds a new instance and reads
    // the file again. The separate flag outlives the instance and keeps the hook from being
    // registered twice.
    static std::unique_ptr<DKIMManagerAuthenticationServer> instance;
    if (!instance) {
        instance.reset(new DKIMManagerAuthenticationServer);
        instance->load();
        static bool registered = false;
        if (!registered) {
            registered = true;
            ZuvoTestHooks::registerReset([] { instance.reset(); });
        }
    }
    return instance.get();
}

void DKIMManagerAuthenticationServer::load()
{
    const ZuvoSharedConfig::Ptr config
        = ZuvoSharedConfig::openConfig(DKIMUtil::defaultConfigFileName(), ZuvoConfig::NoGlobals);
    // A missing entry gives an empty list.
    d->serverList = config->group(groupName()).readEntry(keyName(), QStringList());
}

QList<QString> DKIMManagerAuthenticationServer::serverList() const
{
    return d->serverList;
}

void DKIMManagerAuthenticationServer::setServerList(const QList<QString> &lst)
{
    d->serverList = lst;
    const ZuvoSharedConfig::Ptr config
        = ZuvoSharedConfig::openConfig(DKIMUtil::defaultConfigFileName(), ZuvoConfig::NoGlobals);
    config->group(groupName()).writeEntry(keyName(), QStringList(lst), ZuvoConfig::Persistent);
    // A failed write is only logged: the new list stays in force in memory for this run.
    if (!config->sync()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Impossible to write the authentication servers";
    }
}
