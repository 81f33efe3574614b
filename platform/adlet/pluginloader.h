// The loading every plug-in registry shares: find the plug-in files of a kind's folders, keep
// those of the kind's version, tell from the user's choices which are switched on, place them in
// their order and instantiate them, once.
#pragma once

#include "adlet/pluginutil.h"

#include "zuvocoreaddons/zuvopluginfactory.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace Adlet
{
// What tells one kind of plug-in from another.
struct PluginKind
{
    QStringList folders; // below the plug-in paths, searched in this order
    QString version = QStringLiteral("1.0"); // a plug-in of another version is left out
    // The user's switched-on and switched-off lists; without them every plug-in is on.
    std::optional<QPair<QStringList, QStringList>> choices;
    // The metadata key of a plug-in's order (-1 without it); empty for kinds without order.
    QString orderKey;
    // Placed by that order as the plug-ins are read, one before the first larger order (the
    // order users' stored lists rely on), instead of in the order the files were found.
    bool placeByOrder = false;
    // A switched-off plug-in is only listed: its code is not loaded.
    bool skipDisabled = false;
    // A file that does not load as a plug-in is logged too, not only one whose plug-in cannot be
    // created.
    bool logLoadFailure = true;
    // Says that a plug-in of another version is left out.
    std::function<void(const ZuvoPluginMetaData &)> wrongVersion;
};

template <typename Plugin> struct LoadedPlugin
{
    ZuvoPluginMetaData metaData;
    PluginUtilData data;
    QString metaDataFileName;
    QPointer<Plugin> plugin;
    int order = -1;
    bool isEnabled = true;
};

// What most registries do with a plug-in once it is made: tell it whether the user switched it
// on, and answer whether it has a configure dialog.
template <typename Plugin>
bool enableAndAskConfigure(Plugin *plugin, const LoadedPlugin<Plugin> &entry)
{
    plugin->setIsEnabled(entry.isEnabled);
    return plugin->hasConfigureDialog();
}

template <typename Plugin> class PluginLoader
{
public:
    // The plug-ins in their order, also those that were left unloaded or failed.
    QList<LoadedPlugin<Plugin>> entries;
    // The records of the plug-ins instantiated and of those switched off, in the same order.
    QList<PluginUtilData> dataList;

    // prepare sees each plug-in made (with owner as its parent) and answers whether it has a
    // configure dialog.
    void load(const PluginKind &kind, QObject *owner,
        const std::function<bool(Plugin *, const LoadedPlugin<Plugin> &)> &prepare)
    {
        QList<ZuvoPluginMetaData> found;
        for (const QString &folder : kind.folders) {
            found += ZuvoPluginMetaData::findPlugins(folder);
        }
        QList<int> orders;
        for (auto it = found.crbegin(); it != found.crend(); ++it) {
            if (it->version() != kind.version) {
                if (kind.wrongVersion) {
                    kind.wrongVersion(*it);
                }
                continue;
            }
            LoadedPlugin<Plugin> entry;
            entry.data = PluginUtil::createPluginMetaData(*it);
            if (kind.choices) {
                entry.isEnabled = PluginUtil::isPluginActivated(kind.choices->first,
                    kind.choices->second, entry.data.mEnableByDefault, entry.data.mIdentifier);
            }
            entry.metaDataFileName = it->fileName();
            entry.metaData = *it;
            if (!kind.orderKey.isEmpty()) {
                const QJsonValue order = it->rawData().value(kind.orderKey);
                entry.order = order.isUndefined() ? -1 : order.toVariant().toInt();
            }
            if (kind.placeByOrder) {
                entries.insert(placeOf(orders, entry.order), entry);
            } else {
                entries.append(entry);
            }
        }
        for (LoadedPlugin<Plugin> &entry : entries) {
            if (kind.skipDisabled && !entry.isEnabled) {
                dataList.append(entry.data);
                continue;
            }
            entry.plugin = instantiate(kind, entry, owner);
            if (!entry.plugin) {
                continue;
            }
            entry.data.mHasConfigureDialog = prepare(entry.plugin, entry);
            dataList.append(entry.data);
        }
    }

    [[nodiscard]] QList<Plugin *> plugins() const
    {
        QList<Plugin *> result;
        for (const LoadedPlugin<Plugin> &entry : entries) {
            if (entry.plugin) {
                result.append(entry.plugin);
            }
        }
        return result;
    }

    [[nodiscard]] Plugin *pluginFromIdentifier(const QString &id) const
    {
        for (const LoadedPlugin<Plugin> &entry : entries) {
            if (entry.data.mIdentifier == id) {
                return entry.plugin;
            }
        }
        return nullptr;
    }

private:
    // Inserts order into the orders placed so far and answers its index.
    static qsizetype placeOf(QList<int> &orders, int order)
    {
        qsizetype pos = orders.size();
        for (qsizetype i = 0; i < orders.size(); ++i) {
            if (orders.at(i) > order) {
                pos = qMax<qsizetype>(i - 1, 0);
                break;
            }
        }
        orders.insert(pos, order);
        return pos;
    }

    static Plugin *instantiate(
        const PluginKind &kind, const LoadedPlugin<Plugin> &entry, QObject *owner)
    {
        const QVariantList args { QVariant(entry.metaDataFileName) };
        if (kind.logLoadFailure) {
            return ZuvoPluginFactory::instantiatePlugin<Plugin>(entry.metaData, owner, args).plugin;
        }
        const auto factory = ZuvoPluginFactory::loadFactory(entry.metaData);
        if (!factory.plugin) {
            return nullptr;
        }
        Plugin *plugin = factory.plugin->template create<Plugin>(nullptr, owner, args);
        if (!plugin) {
            ZuvoPluginFactory::logFailedInstantiationMessage(
                Plugin::staticMetaObject.className(), entry.metaData);
        }
        return plugin;
    }
};
}
