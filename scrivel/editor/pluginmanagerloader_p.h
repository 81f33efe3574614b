// Private to Scrivel: not installed, not part of its API (tests may include it).
// The kind the composer's plug-in managers share: plug-ins of version "1.0", switched on or off
// by the user's choices under the manager's group and key, and a plug-in switched off is not
// loaded at all (its record is still listed, so a settings page can offer to switch it on again).
#pragma once

#include "scrivel/assembly/scrivel_debug.h"

#include "adlet/pluginloader.h"
#include "commora/pluginutil.h"

#include <functional>

namespace Scrivel::PluginManagerLoader
{
template <typename Plugin> struct Hooks
{
    std::function<void(Plugin *, bool)> setEnabled;
    std::function<bool(Plugin *)> hasConfigureDialog;
    // Metadata key of the plug-in's order and its setter; none for most kinds.
    QString orderKey;
    std::function<void(Plugin *, int)> setOrder;
};

template <typename Plugin> class Loader : public Adlet::PluginLoader<Plugin>
{
public:
    void load(QObject *owner, const QString &directory, const QString &groupName,
        const QString &prefixKey, const Hooks<Plugin> &hooks)
    {
        Adlet::PluginKind kind;
        kind.folders = QStringList { directory };
        kind.choices = Commora::PluginUtil::loadPluginSetting(groupName, prefixKey);
        kind.orderKey = hooks.orderKey;
        kind.skipDisabled = true;
        kind.logLoadFailure = false;
        kind.wrongVersion = [](const ZuvoPluginMetaData &data) {
            qCWarning(SCRIVEL_LOG).noquote() << QStringLiteral(
                "Plugin %1 doesn't have correction plugin version. It will not be loaded.")
                                                    .arg(data.name());
        };
        Adlet::PluginLoader<Plugin>::load(
            kind, owner, [&hooks](Plugin *plugin, const Adlet::LoadedPlugin<Plugin> &entry) {
                hooks.setEnabled(plugin, entry.isEnabled);
                const bool configurable = hooks.hasConfigureDialog(plugin);
                if (hooks.setOrder) {
                    hooks.setOrder(plugin, entry.order);
                }
                return configurable;
            });
    }

    [[nodiscard]] QList<Plugin *> pluginsList() const { return this->plugins(); }
};
}
