// Private to Vistrel: not installed, not part of its API (tests may include it).
// The settings plug-ins of the viewer (configure-settings and check-before-deleting) in their
// order: the place of a plug-in among those already accepted comes from the order value in its
// metadata ("X-Zuvo-Vistrel-Configure-Order", -1 when absent), one before the first larger value,
// at the end when there is none.
#pragma once

#include "vistrel/support/vistrel_debug.h"

#include "adlet/pluginutil.h"
#include "zuvocoreaddons/zuvopluginfactory.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QStringList>

namespace Vistrel::PluginOrder
{
inline int orderOf(const ZuvoPluginMetaData &data)
{
    const QJsonValue value = data.rawData().value(QLatin1String("X-Zuvo-Vistrel-Configure-Order"));
    if (value.isUndefined()) {
        return -1;
    }
    return value.isString() ? value.toString().toInt() : value.toInt();
}

// Inserts `order` into `orders` and returns the index it went to.
inline qsizetype insertOrder(QList<int> &orders, int order)
{
    qsizetype pos = orders.size();
    for (qsizetype i = 0; i < orders.size(); ++i) {
        if (orders.at(i) > order) {
            pos = i - 1;
            break;
        }
    }
    if (pos < 0) {
        pos = 0;
    }
    orders.insert(pos, order);
    return pos;
}

// The plug-ins of one folder, loaded once in their order. With `activation` (the enabled and
// disabled lists of the user's settings) each plug-in is told whether the user switched it on.
template <typename Plugin> class OrderedPlugins
{
public:
    void load(const QString &folder, QObject *owner,
        const QPair<QStringList, QStringList> *activation = nullptr)
    {
        const QList<ZuvoPluginMetaData> plugins = ZuvoPluginMetaData::findPlugins(folder);
        QList<int> orders;
        for (auto it = plugins.crbegin(), end = plugins.crend(); it != end; ++it) {
            Entry info;
            info.pluginData = Adlet::PluginUtil::createPluginMetaData(*it);
            if (activation) {
                info.isEnabled
                    = Adlet::PluginUtil::isPluginActivated(activation->first, activation->second,
                        info.pluginData.mEnableByDefault, info.pluginData.mIdentifier);
            }
            info.metaDataFileName = it->fileName();
            info.data = *it;
            if (it->version() == QLatin1String("1.0")) {
                mEntries.insert(insertOrder(orders, orderOf(*it)), info);
            } else {
                qCWarning(VISTREL_LOG)
                    << "Plugin " << it->name()
                    << " doesn't have correction plugin version. It will not be loaded.";
            }
        }
        for (Entry &entry : mEntries) {
            const auto result = ZuvoPluginFactory::instantiatePlugin<Plugin>(
                entry.data, owner, QVariantList { entry.metaDataFileName });
            if (result.plugin) {
                entry.plugin = result.plugin;
                if constexpr (requires(Plugin * p) { p->setIsEnabled(true); }) {
                    entry.plugin->setIsEnabled(entry.isEnabled);
                }
                entry.pluginData.mHasConfigureDialog = true;
                mDataList.append(entry.pluginData);
            }
        }
    }

    QList<Plugin *> plugins() const
    {
        QList<Plugin *> lst;
        for (const Entry &entry : mEntries) {
            if (entry.plugin) {
                lst.append(entry.plugin);
            }
        }
        return lst;
    }

    QList<Adlet::PluginUtilData> dataList() const { return mDataList; }

    Plugin *pluginFromIdentifier(const QString &id) const
    {
        for (const Entry &entry : mEntries) {
            if (entry.pluginData.mIdentifier == id) {
                return entry.plugin;
            }
        }
        return nullptr;
    }

private:
    struct Entry
    {
        ZuvoPluginMetaData data;
        Adlet::PluginUtilData pluginData;
        QString metaDataFileName;
        Plugin *plugin = nullptr;
        bool isEnabled = true;
    };
    QList<Entry> mEntries;
    QList<Adlet::PluginUtilData> mDataList;
};
}
