// Private to Scrivel: not installed, not part of its API (tests may include it).
// The loading shared by the composer's plug-in managers: find the plug-in files of a folder,
// keep those of version "1.0", decide from the user's choices which are on, and instantiate
// those that are.
#pragma once

#include "scrivel/assembly/scrivel_debug.h"

#include "adlet/pluginutil.h"
#include "commora/pluginutil.h"
#include "zuvocoreaddons/zuvopluginfactory.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>

namespace Scrivel::PluginManagerLoader
{
template <typename Plugin> struct Entry
{
    ZuvoPluginMetaData metaData;
    Adlet::PluginUtilData data;
    QString metaDataFileName;
    QPointer<Plugin> plugin;
    int order = -1;
    bool isEnabled = true;
};

template <typename Plugin> struct Hooks
{
    std::function<void(Plugin *, bool)> setEnabled;
    std::function<bool(Plugin *)> hasConfigureDialog;
    // Metadata key of the plug-in's order and its setter; none for most kinds.
    QString orderKey;
    std::function<void(Plugin *, int)> setOrder;
};

template <typename Plugin> class Loader
{
public:
    QList<Entry<Plugin>> entries;
    QList<Adlet::PluginUtilData> dataList;

    void load(QObject *owner, const QString &directory, const QString &groupName,
        const QString &prefixKey, const Hooks<Plugin> &hooks)
    {
        const QList<ZuvoPluginMetaData> found = ZuvoPluginMetaData::findPlugins(directory);
        const QPair<QStringList, QStringList> choices
            = Commora::PluginUtil::loadPluginSetting(groupName, prefixKey);
        for (auto it = found.crbegin(); it != found.crend(); ++it) {
            Entry<Plugin> entry;
            entry.data = Adlet::PluginUtil::createPluginMetaData(*it);
            entry.isEnabled = Adlet::PluginUtil::isPluginActivated(
                choices.first, choices.second, entry.data.mEnableByDefault, entry.data.mIdentifier);
            entry.metaDataFileName = it->fileName();
            entry.metaData = *it;
            if (!hooks.orderKey.isEmpty()) {
                const QVariant order = it->rawData().value(hooks.orderKey).toVariant();
                entry.order = order.isValid() ? order.toInt() : -1;
            }
            if (it->version() == QLatin1String("1.0")) {
                entries.append(entry);
            } else {
                qCWarning(SCRIVEL_LOG).noquote() << QStringLiteral(
                    "Plugin %1 doesn't have correction plugin version. It will not be loaded.")
                                                        .arg(it->name());
            }
        }
        for (Entry<Plugin> &entry : entries) {
            // A plug-in the user switched off is not run at all: its code stays unloaded. Its
            // record is still listed, so a settings page can offer to switch it on again.
            if (!entry.isEnabled) {
                dataList.append(entry.data);
                continue;
            }
            const auto factory = ZuvoPluginFactory::loadFactory(entry.metaData);
            if (!factory.plugin) {
                continue;
            }
            Plugin *plugin = factory.plugin->template create<Plugin>(
                nullptr, owner, QVariantList { QVariant(entry.metaDataFileName) });
            if (!plugin) {
                ZuvoPluginFactory::logFailedInstantiationMessage(
                    Plugin::staticMetaObject.className(), entry.metaData);
                continue;
            }
            entry.plugin = plugin;
            hooks.setEnabled(plugin, entry.isEnabled);
            entry.data.mHasConfigureDialog = hooks.hasConfigureDialog(plugin);
            if (hooks.setOrder) {
                hooks.setOrder(plugin, entry.order);
            }
            dataList.append(entry.data);
        }
    }

    QList<Plugin *> pluginsList() const
    {
        QList<Plugin *> result;
        for (const Entry<Plugin> &entry : entries) {
            if (entry.plugin) {
                result.append(entry.plugin);
            }
        }
        return result;
    }

    Plugin *pluginFromIdentifier(const QString &id) const
    {
        for (const Entry<Plugin> &entry : entries) {
            if (entry.data.mIdentifier == id) {
                return entry.plugin;
            }
        }
        return nullptr;
    }
};
}
