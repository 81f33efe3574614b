// The user's saved quick-search filters, kept in the application's main configuration as the
// groups "Filter_0" .. "Filter_(n-1)" with the count n in "General/NumberFilter". Every
// operation reads and writes the configuration directly; nothing is cached.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

namespace Rostrel::Core
{
class Filter;

class ROSTREL_EXPORT FilterSavedManager : public QObject
{
    Q_OBJECT
public:
    struct FilterInfo
    {
        QString filterName;
        QString identifier;
        QString iconName;
    };

    explicit FilterSavedManager(QObject *parent = nullptr);
    ~FilterSavedManager() override;

    static FilterSavedManager *self();

    [[nodiscard]] QStringList existingFilterNames() const;
    // Appends the filter as the last saved filter.
    void saveFilter(Filter *filter, const QString &filtername, const QString &iconName);
    // One action per saved filter; choosing one emits activateFilter with its identifier.
    void fillMenu(QMenu *menu);
    [[nodiscard]] QList<FilterInfo> filterInfos() const;
    // A new filter owned by the caller, or null when no saved filter has that identifier.
    [[nodiscard]] Filter *loadFilter(const QString &identifier);
    // An empty icon name keeps the stored one.
    void updateFilter(
        const QString &identifier, const QString &newName, const QString &newIconName);
    // Removes the one saved filter with that identifier and renumbers the others in their order.
    void removeFilter(const QString &identifier);

Q_SIGNALS:
    void activateFilter(const QString &identifier);
};
}
