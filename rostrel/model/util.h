// Helpers shared by the message list: the names of the per-folder configuration groups and keys,
// their removal, the default message colours, a short text summary for tool tips and the view menu.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QColor>
#include <QString>

class QMenu;
class QObject;

namespace Olvenda
{
class Item;
}

namespace Rostrel
{
namespace Util
{
[[nodiscard]] QString messageSortingConfigName();
[[nodiscard]] QString messageSortDirectionConfigName();
[[nodiscard]] QString groupSortingConfigName();
[[nodiscard]] QString groupSortDirectionConfigName();
[[nodiscard]] QString messageUniqueIdConfigName();
// Beside that key: the store the message was in.
[[nodiscard]] QString messageStoreConfigName();
[[nodiscard]] QString storageModelSortOrderGroup();
[[nodiscard]] QString storageModelThemesGroup();
[[nodiscard]] QString storageModelAggregationsGroup();
[[nodiscard]] QString setForStorageModelConfigName();
[[nodiscard]] QString storageModelSelectedMessageGroup();

// Forgets every per-folder choice of the storage id; the configuration is not synced here.
ROSTREL_EXPORT void deleteConfig(const QString &collectionId);

[[nodiscard]] ROSTREL_EXPORT QColor unreadDefaultMessageColor();
[[nodiscard]] ROSTREL_EXPORT QColor importantDefaultMessageColor();
[[nodiscard]] ROSTREL_EXPORT QColor todoDefaultMessageColor();

// HTML text of the first lines the author wrote; empty when there is nothing to show.
[[nodiscard]] ROSTREL_EXPORT QString contentSummary(const Olvenda::Item &item);

// Adds the sorting, aggregation and theme sub-menus; the receiver fills them in its
// sortOrderMenuAboutToShow(), aggregationMenuAboutToShow() and themeMenuAboutToShow() slots.
ROSTREL_EXPORT void fillViewMenu(QMenu *menu, QObject *receiver);
}
}
