// The process-wide keeper of the list's option sets: every aggregation and theme, the built-in
// ones, the choice made per folder and the date formatter of the list. It lives while at least one
// list widget is registered.
#pragma once

#include "aggregation.h"
#include "rostrel/rostrel_export.h"
#include "sortorder.h"
#include "theme.h"

#include <olvenda/collection.h>

#include <QMap>
#include <QObject>

#include <functional>

namespace Medulo
{
class DateFormatter;
}

namespace Rostrel
{
namespace Core
{
class StorageModel;
class Widget;

class ROSTREL_EXPORT Manager : public QObject
{
    Q_OBJECT
public:
    static void registerWidget(Widget *pWidget);
    static void unregisterWidget(Widget *pWidget);
    [[nodiscard]] static Manager *instance();
    // Replaces how a registered widget refills its view (by default its view reloads); for tests.
    static void setWidgetReloader(const std::function<void(Widget *)> &reloader);

    [[nodiscard]] const Medulo::DateFormatter *dateFormatter() const;
    [[nodiscard]] const QString &cachedLocalizedUnknownText() const;

    [[nodiscard]] const Aggregation *aggregation(const QString &id);
    [[nodiscard]] const Aggregation *defaultAggregation();
    [[nodiscard]] const Aggregation *aggregationForStorageModel(
        const StorageModel *storageModel, bool *storageUsesPrivateAggregation);
    [[nodiscard]] const Aggregation *aggregationForStorageModel(
        const Olvenda::Collection &col, bool *storageUsesPrivateAggregation);
    [[nodiscard]] const Aggregation *aggregationForStorageModel(
        const QString &storageModelId, bool *storageUsesPrivateAggregation);
    void saveAggregationForStorageModel(
        const StorageModel *storageModel, const QString &id, bool storageUsesPrivateAggregation);
    void saveAggregationForStorageModel(
        const QString &index, const QString &id, bool storageUsesPrivateAggregation);
    void saveAggregationForStorageModel(
        const Olvenda::Collection &col, const QString &id, bool storageUsesPrivateAggregation);
    void addAggregation(Aggregation *set);
    void removeAllAggregations();
    void commitAggregations();
    [[nodiscard]] const QMap<QString, Aggregation *> &aggregations() const;

    [[nodiscard]] const Theme *theme(const QString &id);
    [[nodiscard]] const Theme *defaultTheme();
    [[nodiscard]] const Theme *themeForStorageModel(
        const StorageModel *storageModel, bool *storageUsesPrivateTheme);
    [[nodiscard]] const Theme *themeForStorageModel(
        const Olvenda::Collection &col, bool *storageUsesPrivateTheme);
    [[nodiscard]] const Theme *themeForStorageModel(
        const QString &id, bool *storageUsesPrivateTheme);
    void saveThemeForStorageModel(
        const StorageModel *storageModel, const QString &id, bool storageUsesPrivateTheme);
    void saveThemeForStorageModel(int index, const QString &id, bool storageUsesPrivateTheme);
    void saveThemeForStorageModel(
        const QString &storageModelIndex, const QString &id, bool storageUsesPrivateTheme);
    void addTheme(Theme *set);
    void removeAllThemes();
    void commitThemes();
    [[nodiscard]] const QMap<QString, Theme *> &themes() const;

    [[nodiscard]] SortOrder sortOrderForStorageModel(
        const StorageModel *storageModel, bool *storageUsesPrivateSortOrder);
    void saveSortOrderForStorageModel(
        const StorageModel *storageModel, SortOrder order, bool storageUsesPrivateSortOrder);

    static void saveGlobalConfiguration();

Q_SIGNALS:
    void aggregationsChanged();
    void themesChanged();
    // The registered widgets refill their views; each connects itself when it registers, so that
    // the manager does not reach up into the view.
    void widgetsReloadRequested();

public Q_SLOTS:
    void reloadGlobalConfiguration();
    void reloadAllWidgets();

private:
    Manager();
    ~Manager() override;

    void loadConfiguration();
    void loadGlobalConfiguration();
    void saveConfiguration();
    void createDefaultAggregations();
    void createDefaultThemes();

    static Manager *mInstance;
    QList<Widget *> mWidgetList;
    QMap<QString, Aggregation *> mAggregations;
    QMap<QString, Theme *> mThemes;
    // Stored sets this version cannot read (a newer version wrote them): written back as they are.
    QStringList mUnreadableAggregations;
    QStringList mUnreadableThemes;
    Medulo::DateFormatter *mDateFormatter = nullptr;
    QString mCachedLocalizedUnknownText;
};
}
}
