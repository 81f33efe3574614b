/*
 * Loads the header-style plug-ins while the manager is being constructed and afterwards answers
 * from that list without loading again. self() makes the shared manager on first use and keeps it
 * in a static pointer, which a test hook can empty. The settings group and key that loading reads
 * come from the manager itself.
 */
#include "headerstylepluginmanager.h"

#include "headerstyleplugin.h"

#include "vistrel/support/vistrel_debug.h"

#include "adlet/pluginloader.h"
#include "commora/pluginutil.h"
#include "zuvocoreaddons/zuvotesthooks.h"

using namespace Vistrel;

namespace
{
// Returns a reference, so that self() fills and the reset hook empties the same pointer.
std::unique_ptr<HeaderStylePluginManager> &instance()
{
    static std::unique_ptr<HeaderStylePluginManager> manager;
    return manager;
}
}

class Vistrel::HeaderStylePluginManagerPrivate
{
public:
    explicit HeaderStylePluginManagerPrivate(HeaderStylePluginManager *q)
        : q(q)
    { }
    void initializePluginList();

    HeaderStylePluginManager *const q;
    Adlet::PluginLoader<HeaderStylePlugin> mPlugins;
};

void HeaderStylePluginManagerPrivate::initializePluginList()
{
    Adlet::PluginKind kind;
    kind.folders = QStringList { QStringLiteral("vexa6/vistrel/headerstyle") };
    kind.choices
        = Commora::PluginUtil::loadPluginSetting(q->configGroupName(), q->configPrefixSettingKey());
    kind.orderKey = QStringLiteral("X-Zuvo-Vistrel-Header-Order");
    // One place before the first greater order, as plug-ins have always been ordered; the stored
    // orders of existing plug-ins depend on it.
    kind.placeByOrder = true;
    kind.logLoadFailure = false;
    kind.wrongVersion = [](const ZuvoPluginMetaData &data) {
        qCWarning(VISTREL_LOG).noquote().nospace()
            << "Plugin " << data.name()
            << " doesn't have correction plugin version. It will not be loaded.";
    };
    mPlugins.load(kind, q, [](HeaderStylePlugin *plugin, const auto &entry) {
        // Disabled plug-ins stay in the list with the flag off, so whoever walks pluginsList() has
        // to look at isEnabled().
        plugin->setIsEnabled(entry.isEnabled);
        return false;
    });
}

HeaderStylePluginManager *HeaderStylePluginManager::self()
{
    std::unique_ptr<HeaderStylePluginManager> &manager = instance();
    if (!manager) {
        // Outlives the manager: after a reset the next call builds a new manager but does not
        // register the hook a second time. A pointer taken from self() before a reset is dead
        // after it.
        static bool registered = false;
        if (!registered) {
            registered = true;
            ZuvoTestHooks::registerReset([] { instance().reset(); });
        }
        manager = std::make_unique<HeaderStylePluginManager>();
    }
    return manager.get();
}

HeaderStylePluginManager::HeaderStylePluginManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<HeaderStylePluginManagerPrivate>(this))
{
    // Needs d complete, and calls back into this object for the settings group and key.
    d->initializePluginList();
}

HeaderStylePluginManager::~HeaderStylePluginManager() = default;

QList<HeaderStylePlugin *> HeaderStylePluginManager::pluginsList() const
{
    return d->mPlugins.plugins();
}

QStringList HeaderStylePluginManager::pluginListName() const
{
    QStringList names;
    for (const HeaderStylePlugin *plugin : d->mPlugins.plugins()) {
        names.append(plugin->name());
    }
    return names;
}

// Together with configPrefixSettingKey() this names where the user's choice is read; with a
// changed text the stored choices would no longer be found.
QString HeaderStylePluginManager::configGroupName() const
{
    return QStringLiteral("HeaderStylePlugins");
}

QString HeaderStylePluginManager::configPrefixSettingKey() const
{
    return QStringLiteral("PluginHeaderStyle");
}

QList<Adlet::PluginUtilData> HeaderStylePluginManager::pluginsDataList() const
{
    return d->mPlugins.dataList;
}

HeaderStylePlugin *HeaderStylePluginManager::pluginFromIdentifier(const QString &id) const
{
    return d->mPlugins.pluginFromIdentifier(id);
}
