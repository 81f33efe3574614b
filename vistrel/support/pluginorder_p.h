// Private to Vistrel: not installed, not part of its API (tests may include it).
// The kind of the viewer's settings plug-ins (configure-settings and check-before-deleting): the
// place of a plug-in among those already accepted comes from the order value in its metadata
// ("X-Zuvo-Vistrel-Configure-Order", -1 when absent), one before the first larger value, at the
// end when there is none.
#pragma once

#include "vistrel/support/vistrel_debug.h"

#include "adlet/pluginloader.h"

#include <optional>

namespace Vistrel::PluginOrder
{
// With choices (the enabled and disabled lists of the user's settings) each plug-in is told
// whether the user switched it on; without them every one is on.
inline Adlet::PluginKind settingsPluginKind(
    const QString &folder, const std::optional<QPair<QStringList, QStringList>> &choices)
{
    Adlet::PluginKind kind;
    kind.folders = QStringList { folder };
    kind.choices = choices;
    kind.orderKey = QStringLiteral("X-Zuvo-Vistrel-Configure-Order");
    kind.placeByOrder = true;
    kind.wrongVersion = [](const ZuvoPluginMetaData &data) {
        qCWarning(VISTREL_LOG) << "Plugin " << data.name()
                               << " doesn't have correction plugin version. It will not be loaded.";
    };
    return kind;
}

// Loads the plug-ins of a settings kind; every one counts as having a configure dialog.
template <typename Plugin>
void loadSettingsPlugins(Adlet::PluginLoader<Plugin> &loader, const QString &folder, QObject *owner,
    const std::optional<QPair<QStringList, QStringList>> &choices = std::nullopt)
{
    loader.load(settingsPluginKind(folder, choices), owner, [](Plugin *plugin, const auto &entry) {
        if constexpr (requires(Plugin * p) { p->setIsEnabled(true); }) {
            plugin->setIsEnabled(entry.isEnabled);
        }
        return true;
    });
}
}
