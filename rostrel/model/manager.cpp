/*
 * Keeps the list's aggregations and themes in two maps keyed by id, loads them from the
 * configuration and writes them back, and resolves which set a folder uses. A lookup goes from the
 * folder's own stored id to the stored default, then to the first set in the map, and creates the
 * built-in sets if the map is empty. The single instance is created by the first registered widget
 * and saves and deletes itself with the last. Editors change the maps through the add and remove
 * methods and then commit, which saves and signals. Date format changes in the settings lead to a
 * reload of the widgets.
 */
#include "manager.h"

#include "rostrel/model/rostrelsettings.h"
#include "rostrel_debug.h"
#include "storagemodelbase.h"
#include "util.h"

#include <medulo/core/dateformatter.h>
#include <medulo/core/medulosettings.h>
#include <zuvoconfig/zuvoconfiggroup.h>
#include <zuvoi18n/zuvoi18n.h>

using namespace Rostrel::Core;

// Null until the first widget registers and again after the last one leaves, so callers of
// instance() have to handle null.
Manager *Manager::mInstance = nullptr;

namespace
{
// Shared by setWidgetReloader() and reloadAllWidgets(). It is a function-local static, so it can
// be set before a manager exists and outlives each manager. While it is empty, reloads go out as a
// signal.
std::function<void(Widget *)> &widgetReloader()
{
    static std::function<void(Widget *)> reloader;
    return reloader;
}

ZuvoConfigGroup settingsGroup(const QString &name)
{
    return ZuvoConfigGroup(Rostrel::RostrelSettings::self()->config(), name);
}

// Reads "Count" and "Set%1" of a group: loaded sets go into the registry, strings that do not
// load are kept as they are.
template <typename Set>
void loadSets(const QString &groupName, QMap<QString, Set *> &registry, QStringList &unreadable,
    bool logFailures)
{
    const ZuvoConfigGroup group = settingsGroup(groupName);
    // The map holds owning raw pointers, so the sets are deleted before clear() drops the only
    // references to them. Pointers handed out earlier are dangling from here on.
    qDeleteAll(registry);
    registry.clear();
    unreadable.clear();
    // A missing "Count" reads as 0, which leaves the registry empty; loadConfiguration() then
    // creates the built-in sets.
    const int count = group.readEntry(QStringLiteral("Count"), 0);
    for (int i = 0; i < count; ++i) {
        const QString data = group.readEntry(QStringLiteral("Set%1").arg(i), QString());
        if (data.isEmpty()) {
            continue;
        }
        auto *set = new Set;
        if (set->loadFromString(data)) {
            // Two stored sets may carry the same id: the later one wins and the earlier is freed.
            // For a new id value() gives null, and deleting null does nothing.
            delete registry.value(set->id());
            registry.insert(set->id(), set);
        } else {
            if (logFailures) {
                qCWarning(ROSTREL_LOG) << "Saved theme loading failed";
            }
            // The raw string is kept so that saveSets() can write it back; dropping it here would
            // erase the set from the configuration at the next save.
            unreadable.append(data);
            delete set;
        }
    }
}

// Numbers the entries without gaps: first the loaded sets in id order, then the unreadable
// strings. With 8 loaded sets and 1 unreadable string, Count is 9, the loaded sets fill Set0 to
// Set7 and the string becomes Set8. Old entries numbered at or above Count may remain in the
// group, but loadSets() does not read them.
template <typename Set>
void saveSets(
    const QString &groupName, const QMap<QString, Set *> &registry, const QStringList &unreadable)
{
    ZuvoConfigGroup group = settingsGroup(groupName);
    group.writeEntry(QStringLiteral("Count"), int(registry.count() + unreadable.count()));
    int i = 0;
    for (const Set *set : registry) {
        group.writeEntry(QStringLiteral("Set%1").arg(i++), set->saveToString());
    }
    for (const QString &data : unreadable) {
        group.writeEntry(QStringLiteral("Set%1").arg(i++), data);
    }
}

// Returns the set named by "DefaultSet". If none is stored or its id is no longer loaded, the set
// with the lowest id is used, because QMap sorts by key. Null comes back only for an empty
// registry, which tells the caller to create the built-in sets.
template <typename Set> Set *defaultSet(const QString &groupName, QMap<QString, Set *> &registry)
{
    const QString id = settingsGroup(groupName).readEntry(QStringLiteral("DefaultSet"), QString());
    if (!id.isEmpty()) {
        if (Set *set = registry.value(id)) {
            return set;
        }
    }
    return registry.isEmpty() ? nullptr : registry.first();
}

// Finds the set stored for one folder. Null means the folder has no usable choice of its own and
// the caller falls back to the default.
template <typename Set>
Set *setForStorageModel(const QString &groupName, QMap<QString, Set *> &registry,
    const QString &storageId, bool *isPrivate)
{
    const QString id = settingsGroup(groupName).readEntry(
        Rostrel::Util::setForStorageModelConfigName().arg(storageId), QString());
    if (!id.isEmpty()) {
        // A stored id whose set has since been removed counts as no private choice: the flag
        // becomes false and the default applies, though the stale entry stays in the
        // configuration.
        if (Set *set = registry.value(id)) {
            if (isPrivate) {
                *isPrivate = true;
            }
            return set;
        }
    }
    if (isPrivate) {
        *isPrivate = false;
    }
    return nullptr;
}

// A private choice is stored under the folder's own key. A choice that is not private changes the
// default for every folder without a private one, not just for this folder.
void saveSetForStorageModel(
    const QString &groupName, const QString &storageId, const QString &id, bool isPrivate)
{
    ZuvoConfigGroup group = settingsGroup(groupName);
    const QString key = Rostrel::Util::setForStorageModelConfigName().arg(storageId);
    if (isPrivate) {
        group.writeEntry(key, id);
    } else {
        // The folder's key has to go, or setForStorageModel() would still find the old private id
        // and the new default would not show in this folder.
        group.deleteEntry(key);
        group.writeEntry(QStringLiteral("DefaultSet"), id);
    }
    group.sync();
}

// The optional arguments are pointers to boolean setters of ContentItem, each called with true
// when given. For example, passing setSoftenByBlending and setItalic yields an item with both
// switched on.
Theme::ContentItem *contentItem(Theme::ContentItem::Type type,
    void (Theme::ContentItem::*flag)(bool) = nullptr,
    void (Theme::ContentItem::*flag2)(bool) = nullptr)
{
    auto *item = new Theme::ContentItem(type);
    if (flag) {
        (item->*flag)(true);
    }
    if (flag2) {
        (item->*flag2)(true);
    }
    return item;
}

// Builds a one-icon column that is hidden until the user shows it. The icon is softened rather
// than hidden when its state is off, so the cell does not go blank.
Theme::Column *iconColumn(const QString &label, SortOrder::MessageSorting sorting,
    const char *pixmap, Theme::ContentItem::Type type)
{
    auto *column = new Theme::Column;
    column->setLabel(label);
    column->setVisibleByDefault(false);
    column->setMessageSorting(sorting);
    column->setPixmapName(QString::fromLatin1(pixmap));
    auto *row = new Theme::Row;
    row->addLeftItem(contentItem(type, &Theme::ContentItem::setSoftenByBlendingWhenDisabled));
    column->addMessageRow(row);
    return column;
}

// Builds a column with one plain text item per message. It adds no group header row; a caller that
// wants one adds it to the returned column, as the "Most Recent Date" column does.
Theme::Column *textColumn(const QString &label, bool visible, SortOrder::MessageSorting sorting,
    Theme::ContentItem::Type type)
{
    auto *column = new Theme::Column;
    column->setLabel(label);
    column->setVisibleByDefault(visible);
    column->setMessageSorting(sorting);
    auto *row = new Theme::Row;
    row->addLeftItem(contentItem(type));
    column->addMessageRow(row);
    return column;
}

// Builds a new row on each call, so that two columns never share the same row object.
Theme::Row *groupHeaderRow()
{
    auto *row = new Theme::Row;
    row->addLeftItem(contentItem(Theme::ContentItem::ExpandCollapseIcon));
    row->addLeftItem(
        contentItem(Theme::ContentItem::GroupHeaderLabel, &Theme::ContentItem::setBold));
    return row;
}
}

Manager::Manager()
    : mDateFormatter(new Medulo::DateFormatter(Medulo::DateFormatter::RelativeFormat))
    , mCachedLocalizedUnknownText(zuvoi18nc("Unknown date", "Unknown"))
{
    // Set before loading, so that code reached from loadConfiguration() already finds this object
    // through instance().
    mInstance = this;
    loadConfiguration();
    // Connected only after the first load, so nothing emitted while loading can start a reload.
    // Both settings objects lead to the same slot, which compares the date format before it acts.
    connect(Rostrel::RostrelSettings::self(), &ZuvoCoreConfigSkeleton::configChanged, this,
        &Manager::reloadGlobalConfiguration);
    connect(Medulo::MeduloSettings::self(), &ZuvoCoreConfigSkeleton::configChanged, this,
        &Manager::reloadGlobalConfiguration);
}

Manager::~Manager()
{
    // Disconnected before saving, so that a configChanged raised by the save cannot start a widget
    // reload in the middle of destruction.
    disconnect(Rostrel::RostrelSettings::self(), &ZuvoCoreConfigSkeleton::configChanged, this,
        &Manager::reloadGlobalConfiguration);
    disconnect(Medulo::MeduloSettings::self(), &ZuvoCoreConfigSkeleton::configChanged, this,
        &Manager::reloadGlobalConfiguration);
    // Must run before the maps are emptied: afterwards only the unreadable strings would be
    // written, and the user's own sets would be lost.
    saveConfiguration();
    removeAllAggregations();
    removeAllThemes();
    // Cleared so that the next registerWidget() builds a new manager and formatItemDate() switches
    // to its fallback formatter.
    mInstance = nullptr;
    delete mDateFormatter;
}

// The first registration creates the manager, which loads the configuration at once. Registering
// does not check for duplicates: a widget added twice is also reloaded twice by a custom reloader.
void Manager::registerWidget(Widget *pWidget)
{
    if (!mInstance) {
        mInstance = new Manager();
    }
    mInstance->mWidgetList.append(pWidget);
}

void Manager::unregisterWidget(Widget *pWidget)
{
    if (!mInstance) {
        qCWarning(ROSTREL_LOG)
            << "ERROR: Rostrel::Manager::unregisterWidget() called when Manager::mInstance is null";
        return;
    }
    // Removes every occurrence, so one call undoes any number of registrations of the same widget.
    mInstance->mWidgetList.removeAll(pWidget);
    if (mInstance->mWidgetList.isEmpty()) {
        // The last widget takes the manager with it. The destructor saves the sets and resets
        // mInstance, and every Aggregation and Theme pointer obtained from the manager becomes
        // invalid.
        delete mInstance;
    }
}

Manager *Manager::instance()
{
    return mInstance;
}

// Applies to the whole process. Passing an empty function brings back the signal path in
// reloadAllWidgets().
void Manager::setWidgetReloader(const std::function<void(Widget *)> &reloader)
{
    widgetReloader() = reloader;
}

const Medulo::DateFormatter *Manager::dateFormatter() const
{
    return mDateFormatter;
}

const QString &Manager::cachedLocalizedUnknownText() const
{
    return mCachedLocalizedUnknownText;
}

// An unknown or empty id gives the default aggregation instead of null, so the caller has to
// compare ids to learn whether its own was found.
const Aggregation *Manager::aggregation(const QString &id)
{
    if (Aggregation *set = mAggregations.value(id)) {
        return set;
    }
    return defaultAggregation();
}

const Aggregation *Manager::defaultAggregation()
{
    if (Aggregation *set
        = defaultSet(Rostrel::Util::storageModelAggregationsGroup(), mAggregations)) {
        return set;
    }
    // Reached only when the registry is empty, for instance after removeAllAggregations() without
    // a commit. It guarantees that first() has an element, and it is why this getter is not const.
    createDefaultAggregations();
    return mAggregations.first();
}

const Aggregation *Manager::aggregationForStorageModel(
    const StorageModel *storageModel, bool *storageUsesPrivateAggregation)
{
    // Cleared up front because the null-model path returns without reaching setForStorageModel(),
    // which otherwise sets the flag.
    if (storageUsesPrivateAggregation) {
        *storageUsesPrivateAggregation = false;
    }
    if (!storageModel) {
        return defaultAggregation();
    }
    return aggregationForStorageModel(storageModel->id(), storageUsesPrivateAggregation);
}

const Aggregation *Manager::aggregationForStorageModel(
    const Olvenda::Collection &col, bool *storageUsesPrivateAggregation)
{
    if (storageUsesPrivateAggregation) {
        *storageUsesPrivateAggregation = false;
    }
    if (!col.isValid()) {
        return defaultAggregation();
    }
    // The collection id becomes a decimal string, so collection 42 shares its stored choice with a
    // storage model whose id() is "42".
    return aggregationForStorageModel(QString::number(col.id()), storageUsesPrivateAggregation);
}

// The other two overloads end here. The result is never null: a folder without a usable private
// set gets the default.
const Aggregation *Manager::aggregationForStorageModel(
    const QString &storageModelId, bool *storageUsesPrivateAggregation)
{
    if (Aggregation *set = setForStorageModel(Rostrel::Util::storageModelAggregationsGroup(),
            mAggregations, storageModelId, storageUsesPrivateAggregation)) {
        return set;
    }
    return defaultAggregation();
}

void Manager::saveAggregationForStorageModel(
    const StorageModel *storageModel, const QString &id, bool storageUsesPrivateAggregation)
{
    saveSetForStorageModel(Rostrel::Util::storageModelAggregationsGroup(), storageModel->id(), id,
        storageUsesPrivateAggregation);
}

void Manager::saveAggregationForStorageModel(
    const QString &index, const QString &id, bool storageUsesPrivateAggregation)
{
    saveSetForStorageModel(
        Rostrel::Util::storageModelAggregationsGroup(), index, id, storageUsesPrivateAggregation);
}

void Manager::saveAggregationForStorageModel(
    const Olvenda::Collection &col, const QString &id, bool storageUsesPrivateAggregation)
{
    // Nothing is stored for an invalid collection, not even a new default when the choice is not
    // private.
    if (!col.isValid()) {
        return;
    }
    saveSetForStorageModel(Rostrel::Util::storageModelAggregationsGroup(),
        QString::number(col.id()), id, storageUsesPrivateAggregation);
}

// Takes ownership of the set and frees the one it replaces under the same id. The change stays in
// memory until commitAggregations() or the destructor saves it.
void Manager::addAggregation(Aggregation *set)
{
    delete mAggregations.value(set->id());
    mAggregations.insert(set->id(), set);
}

// Leaves mUnreadableAggregations alone, so the strings that could not be loaded survive a full
// replacement of the list.
void Manager::removeAllAggregations()
{
    qDeleteAll(mAggregations);
    mAggregations.clear();
}

// Ends an edit made with removeAllAggregations() and addAggregation(). An emptied list gets the
// built-in sets back before saving, so listeners never see an empty registry. The save covers the
// themes as well.
void Manager::commitAggregations()
{
    if (mAggregations.isEmpty()) {
        createDefaultAggregations();
    }
    saveConfiguration();
    Q_EMIT aggregationsChanged();
}

const QMap<QString, Aggregation *> &Manager::aggregations() const
{
    return mAggregations;
}

// Works as aggregation() does: an id that is not loaded gives the default theme, not null.
const Theme *Manager::theme(const QString &id)
{
    if (Theme *set = mThemes.value(id)) {
        return set;
    }
    return defaultTheme();
}

const Theme *Manager::defaultTheme()
{
    if (Theme *set = defaultSet(Rostrel::Util::storageModelThemesGroup(), mThemes)) {
        return set;
    }
    // Which built-in theme comes first depends on the ids, as the map is sorted by them, and not
    // on the order in which createDefaultThemes() adds them.
    createDefaultThemes();
    return mThemes.first();
}

const Theme *Manager::themeForStorageModel(
    const StorageModel *storageModel, bool *storageUsesPrivateTheme)
{
    if (storageUsesPrivateTheme) {
        *storageUsesPrivateTheme = false;
    }
    if (!storageModel) {
        return defaultTheme();
    }
    return themeForStorageModel(storageModel->id(), storageUsesPrivateTheme);
}

const Theme *Manager::themeForStorageModel(
    const Olvenda::Collection &col, bool *storageUsesPrivateTheme)
{
    if (storageUsesPrivateTheme) {
        *storageUsesPrivateTheme = false;
    }
    if (!col.isValid()) {
        return defaultTheme();
    }
    return themeForStorageModel(QString::number(col.id()), storageUsesPrivateTheme);
}

// The model and collection overloads end here after turning their argument into an id string. The
// flag is true only when the folder's stored theme is still loaded.
const Theme *Manager::themeForStorageModel(const QString &id, bool *storageUsesPrivateTheme)
{
    if (Theme *set = setForStorageModel(
            Rostrel::Util::storageModelThemesGroup(), mThemes, id, storageUsesPrivateTheme)) {
        return set;
    }
    return defaultTheme();
}

void Manager::saveThemeForStorageModel(
    const StorageModel *storageModel, const QString &id, bool storageUsesPrivateTheme)
{
    saveSetForStorageModel(
        Rostrel::Util::storageModelThemesGroup(), storageModel->id(), id, storageUsesPrivateTheme);
}

// The index is used as a decimal string, so 7 and "7" address the same entry.
void Manager::saveThemeForStorageModel(int index, const QString &id, bool storageUsesPrivateTheme)
{
    saveSetForStorageModel(Rostrel::Util::storageModelThemesGroup(), QString::number(index), id,
        storageUsesPrivateTheme);
}

void Manager::saveThemeForStorageModel(
    const QString &storageModelIndex, const QString &id, bool storageUsesPrivateTheme)
{
    saveSetForStorageModel(
        Rostrel::Util::storageModelThemesGroup(), storageModelIndex, id, storageUsesPrivateTheme);
}

// Same ownership rule as addAggregation(): the manager deletes the theme later, and an older theme
// with the same id is deleted now.
void Manager::addTheme(Theme *set)
{
    delete mThemes.value(set->id());
    mThemes.insert(set->id(), set);
}

void Manager::removeAllThemes()
{
    // Frees the themes, so a widget that still holds one must fetch it again by the time
    // themesChanged() arrives.
    qDeleteAll(mThemes);
    mThemes.clear();
}

// The counterpart of commitAggregations(): fills an empty registry, saves both kinds of sets, then
// signals. The signal comes last so that listeners read the final state.
void Manager::commitThemes()
{
    if (mThemes.isEmpty()) {
        createDefaultThemes();
    }
    saveConfiguration();
    Q_EMIT themesChanged();
}

const QMap<QString, Theme *> &Manager::themes() const
{
    return mThemes;
}

// Sort orders are small values read from the configuration on each call, with no registry behind
// them. Without a model the result is a default-constructed SortOrder and the flag is false.
SortOrder Manager::sortOrderForStorageModel(
    const StorageModel *storageModel, bool *storageUsesPrivateSortOrder)
{
    if (storageUsesPrivateSortOrder) {
        *storageUsesPrivateSortOrder = false;
    }
    SortOrder ret;
    if (!storageModel) {
        return ret;
    }
    ZuvoConfigGroup group = settingsGroup(Rostrel::Util::storageModelSortOrderGroup());
    ret.readConfig(group, storageModel->id(), storageUsesPrivateSortOrder);
    return ret;
}

void Manager::saveSortOrderForStorageModel(
    const StorageModel *storageModel, SortOrder order, bool storageUsesPrivateSortOrder)
{
    ZuvoConfigGroup group = settingsGroup(Rostrel::Util::storageModelSortOrderGroup());
    order.writeConfig(group, storageModel->id(), storageUsesPrivateSortOrder);
}

void Manager::saveGlobalConfiguration()
{
    Rostrel::RostrelSettings::self()->save();
}

void Manager::reloadGlobalConfiguration()
{
    // The old values are copied before loadGlobalConfiguration() overwrites the formatter in
    // place. If another setting changed and both values stay equal, the costly refill of the lists
    // is skipped.
    const Medulo::DateFormatter::FormatType oldFormat = mDateFormatter->format();
    const QString oldCustomFormat = mDateFormatter->customFormat();
    loadGlobalConfiguration();
    if (oldFormat != mDateFormatter->format()
        || oldCustomFormat != mDateFormatter->customFormat()) {
        reloadAllWidgets();
    }
}

void Manager::reloadAllWidgets()
{
    if (!widgetReloader()) {
        // Every date shown was formatted with the old format: the lists are filled again.
        Q_EMIT widgetsReloadRequested();
        return;
    }
    // Loops over a copy, so a reloader that registers or unregisters widgets does not disturb the
    // iteration.
    const QList<Widget *> widgets = mWidgetList;
    for (Widget *widget : widgets) {
        widgetReloader()(widget);
    }
}

// Updates the existing formatter instead of making a new one, so pointers obtained from
// dateFormatter() stay valid.
void Manager::loadGlobalConfiguration()
{
    mDateFormatter->setCustomFormat(Medulo::MeduloSettingsBase::customDateFormat());
    mDateFormatter->setFormat(
        static_cast<Medulo::DateFormatter::FormatType>(Medulo::MeduloSettingsBase::dateFormat()));
}

void Manager::loadConfiguration()
{
    loadGlobalConfiguration();
    loadSets(
        QStringLiteral("RostrelView::Aggregations"), mAggregations, mUnreadableAggregations, false);
    // Also true when sets were stored but none could be read. The built-in ones are then used, and
    // the unreadable strings are still written back next to them.
    if (mAggregations.isEmpty()) {
        createDefaultAggregations();
    }
    loadSets(QStringLiteral("RostrelView::Themes"), mThemes, mUnreadableThemes, true);
    if (mThemes.isEmpty()) {
        createDefaultThemes();
    }
}

// Writes the general settings and both registries, then syncs once at the end so that all of it
// reaches the storage together.
void Manager::saveConfiguration()
{
    saveGlobalConfiguration();
    saveSets(QStringLiteral("RostrelView::Aggregations"), mAggregations, mUnreadableAggregations);
    saveSets(QStringLiteral("RostrelView::Themes"), mThemes, mUnreadableThemes);
    Rostrel::RostrelSettings::self()->config()->sync();
}

// Adds eight sets. Those grouped by date expand recent groups and sort out threads by the most
// recent message, while the other four use the topmost message and never expand groups. Each flat
// set pairs NoThreading with NeverExpandThreads.
void Manager::createDefaultAggregations()
{
    addAggregation(new Aggregation(zuvoi18n("Current Activity, Threaded"),
        zuvoi18n("This view uses smart date range groups. Messages are threaded. So for example, "
                 "in \"Today\" "
                 "you will find all the messages arrived today and all the threads that have been "
                 "active today."),
        Aggregation::GroupByDateRange, Aggregation::ExpandRecentGroups,
        Aggregation::PerfectReferencesAndSubject, Aggregation::MostRecentMessage,
        Aggregation::ExpandThreadsWithUnreadOrImportantMessages, Aggregation::FavorInteractivity,
        true));
    addAggregation(new Aggregation(zuvoi18n("Current Activity, Flat"),
        zuvoi18n("This view uses smart date range groups. Messages are not threaded. So for "
                 "example, in \"Today\" "
                 "you will simply find all the messages arrived today."),
        Aggregation::GroupByDateRange, Aggregation::ExpandRecentGroups, Aggregation::NoThreading,
        Aggregation::MostRecentMessage, Aggregation::NeverExpandThreads,
        Aggregation::FavorInteractivity, true));
    addAggregation(new Aggregation(zuvoi18n("Activity by Date, Threaded"),
        zuvoi18n(
            "This view uses day-by-day groups. Messages are threaded. So for example, in \"Today\" "
            "you will find all the messages arrived today and all the threads that have been "
            "active today."),
        Aggregation::GroupByDate, Aggregation::ExpandRecentGroups,
        Aggregation::PerfectReferencesAndSubject, Aggregation::MostRecentMessage,
        Aggregation::ExpandThreadsWithUnreadOrImportantMessages, Aggregation::FavorInteractivity,
        true));
    addAggregation(new Aggregation(zuvoi18n("Activity by Date, Flat"),
        zuvoi18n("This view uses day-by-day groups. Messages are not threaded. So for example, in "
                 "\"Today\" "
                 "you will simply find all the messages arrived today."),
        Aggregation::GroupByDate, Aggregation::ExpandRecentGroups, Aggregation::NoThreading,
        Aggregation::MostRecentMessage, Aggregation::NeverExpandThreads,
        Aggregation::FavorInteractivity, true));
    addAggregation(new Aggregation(zuvoi18n("Standard Mailing List"),
        zuvoi18n("This is a plain and old mailing list view: no groups and heavy threading."),
        Aggregation::NoGrouping, Aggregation::NeverExpandGroups,
        Aggregation::PerfectReferencesAndSubject, Aggregation::TopmostMessage,
        Aggregation::ExpandThreadsWithUnreadOrImportantMessages, Aggregation::FavorInteractivity,
        true));
    addAggregation(new Aggregation(zuvoi18n("Flat Date View"),
        zuvoi18n(
            "This is a plain and old list of messages sorted by date: no groups and no threading."),
        Aggregation::NoGrouping, Aggregation::NeverExpandGroups, Aggregation::NoThreading,
        Aggregation::TopmostMessage, Aggregation::NeverExpandThreads,
        Aggregation::FavorInteractivity, true));
    // The two sets grouped by sender or receiver are the ones that favor speed over interactivity.
    addAggregation(new Aggregation(zuvoi18n("Senders/Receivers, Flat"),
        zuvoi18n(
            "This view groups the messages by senders or receivers (depending on the folder type). "
            "Messages are not threaded."),
        Aggregation::GroupBySenderOrReceiver, Aggregation::NeverExpandGroups,
        Aggregation::NoThreading, Aggregation::TopmostMessage, Aggregation::NeverExpandThreads,
        Aggregation::FavorSpeed, true));
    // Threads messages like the mailing list view, but keeps the threads collapsed under their
    // group.
    addAggregation(new Aggregation(zuvoi18n("Thread Starters"),
        zuvoi18n("This view groups the messages in threads and then groups the threads by the "
                 "starting user."),
        Aggregation::GroupBySenderOrReceiver, Aggregation::NeverExpandGroups,
        Aggregation::PerfectReferencesAndSubject, Aggregation::TopmostMessage,
        Aggregation::NeverExpandThreads, Aggregation::FavorSpeed, true));
}

// Builds three themes and hands each to addTheme(), which takes ownership. Columns are shown in
// the order they are added here, and resetColumnState() follows the last addColumn() of each theme
// so that it covers every column.
void Manager::createDefaultThemes()
{
    using CI = Theme::ContentItem;
    // Classic
    auto *classic = new Theme(zuvoi18nc("Default theme name", "Classic"),
        zuvoi18n("A simple, backward compatible, single row theme"), true);
    {
        auto *subject = new Theme::Column;
        subject->setLabel(zuvoi18nc("@title:column Subject of messages", "Subject"));
        subject->setMessageSorting(SortOrder::SortMessagesBySubject);
        subject->addGroupHeaderRow(groupHeaderRow());
        auto *row = new Theme::Row;
        row->addLeftItem(contentItem(CI::CombinedStatusIcon));
        // These icons disappear when their state is off, leaving the room to the subject. The
        // separate icon columns further down use softening for the same states instead.
        row->addLeftItem(contentItem(CI::AttachmentIcon, &CI::setHideWhenDisabled));
        row->addLeftItem(contentItem(CI::InvitationIcon, &CI::setHideWhenDisabled));
        row->addLeftItem(contentItem(CI::SignatureStateIcon, &CI::setHideWhenDisabled));
        row->addLeftItem(contentItem(CI::EncryptionStateIcon, &CI::setHideWhenDisabled));
        row->addLeftItem(contentItem(CI::Subject));
        subject->addMessageRow(row);
        classic->addColumn(subject);

        Theme::Column *senderOrReceiver = textColumn(zuvoi18n("Sender/Receiver"), true,
            SortOrder::SortMessagesBySenderOrReceiver, CI::SenderOrReceiver);
        // The flag goes on this combined column only; the plain Sender and Receiver columns below
        // are ordinary text columns.
        senderOrReceiver->setIsSenderOrReceiver(true);
        classic->addColumn(senderOrReceiver);
        classic->addColumn(textColumn(zuvoi18nc("Sender of a message", "Sender"), false,
            SortOrder::SortMessagesBySender, CI::Sender));
        classic->addColumn(textColumn(zuvoi18nc("Receiver of a message", "Receiver"), false,
            SortOrder::SortMessagesByReceiver, CI::Receiver));
        classic->addColumn(textColumn(zuvoi18nc("Date of a message", "Date"), true,
            SortOrder::SortMessagesByDateTime, CI::Date));
        Theme::Column *mostRecent = textColumn(zuvoi18n("Most Recent Date"), false,
            SortOrder::SortMessagesByDateTimeOfMostRecent, CI::MaxDate);
        // Gives group headers a date in this column too, beside the label that the subject column
        // shows.
        auto *maxDateHeader = new Theme::Row;
        maxDateHeader->addLeftItem(contentItem(CI::MaxDate));
        mostRecent->addGroupHeaderRow(maxDateHeader);
        classic->addColumn(mostRecent);
        classic->addColumn(textColumn(zuvoi18nc("Size of a message", "Size"), false,
            SortOrder::SortMessagesBySize, CI::Size));
        classic->addColumn(iconColumn(zuvoi18nc("Attachment indication", "Attachment"),
            SortOrder::SortMessagesByAttachmentStatus, "mail-attachment", CI::AttachmentIcon));
        classic->addColumn(iconColumn(zuvoi18n("Read/Unread"),
            SortOrder::SortMessagesByUnreadStatus, "mail-mark-unread-new", CI::UnreadReadIcon));
        // NoMessageSorting means that this column offers no sort order of its own, unlike the
        // attachment, unread, important and action item columns.
        classic->addColumn(iconColumn(zuvoi18n("Replied"), SortOrder::NoMessageSorting,
            "mail-replied", CI::RepliedForwardedIcon));
        classic->addColumn(iconColumn(zuvoi18nc("Message importance indication", "Important"),
            SortOrder::SortMessagesByImportantStatus, "mail-mark-important", CI::ImportantIcon));
        classic->addColumn(iconColumn(zuvoi18n("Action Item"),
            SortOrder::SortMessagesByActionItemStatus, "mail-task", CI::ActionItemIcon));
        classic->addColumn(iconColumn(
            zuvoi18n("Spam/Ham"), SortOrder::NoMessageSorting, "mail-mark-junk", CI::SpamHamIcon));
        classic->addColumn(iconColumn(zuvoi18n("Watched/Ignored"), SortOrder::NoMessageSorting,
            "mail-thread-watch", CI::WatchedIgnoredIcon));
        classic->addColumn(iconColumn(zuvoi18n("Encryption"), SortOrder::NoMessageSorting,
            "mail-encrypted-full", CI::EncryptionStateIcon));
        classic->addColumn(iconColumn(zuvoi18n("Signature"), SortOrder::NoMessageSorting,
            "mail-signed-verified", CI::SignatureStateIcon));
        classic->addColumn(iconColumn(
            zuvoi18n("Tag List"), SortOrder::NoMessageSorting, "feed-subscribe", CI::MessageTags));
    }
    classic->resetColumnState();
    addTheme(classic);

    // Smart, and the clickable-status variant copied from it before its last status icons
    auto *smart
        = new Theme(zuvoi18n("Smart"), zuvoi18n("A smart multiline and multi item theme"), true);
    auto *message = new Theme::Column;
    message->setLabel(zuvoi18n("Message"));
    message->addGroupHeaderRow(groupHeaderRow());
    // The pointer is needed again after the row is in the theme: the loop further down adds four
    // more icons to it for Smart alone.
    auto *first = new Theme::Row;
    first->addLeftItem(contentItem(CI::Subject));
    first->addRightItem(contentItem(CI::UnreadReadIcon));
    for (CI::Type type : { CI::RepliedForwardedIcon, CI::AttachmentIcon, CI::InvitationIcon,
             CI::EncryptionStateIcon, CI::SignatureStateIcon, CI::MessageTags }) {
        first->addRightItem(contentItem(type, &CI::setHideWhenDisabled));
    }
    message->addMessageRow(first);
    auto *second = new Theme::Row;
    second->addLeftItem(
        contentItem(CI::SenderOrReceiver, &CI::setSoftenByBlending, &CI::setItalic));
    second->addRightItem(contentItem(CI::Date, &CI::setSoftenByBlending, &CI::setItalic));
    message->addMessageRow(second);
    smart->addColumn(message);

    auto *clickable = new Theme(*smart);
    // The copy must be made and detached before that loop runs, as its rows must not change along
    // with Smart's. At this point the first row has 7 right-hand items: the read state and the 6
    // from the loop above.
    clickable->detach();
    // With Smart's id, addTheme(clickable) would delete the registered Smart and take its place.
    clickable->generateUniqueId();
    clickable->setName(zuvoi18n("Smart with Clickable Status"));
    clickable->setDescription(
        zuvoi18n("A smart multiline and multi item theme with a clickable status column"));
    clickable->setReadOnly(true);
    clickable->setViewHeaderPolicy(Theme::ShowHeaderAlways);

    // Brings Smart's first row to 11 right-hand items. The clickable variant shows these four
    // states in its Status column instead.
    for (CI::Type type :
        { CI::ActionItemIcon, CI::ImportantIcon, CI::SpamHamIcon, CI::WatchedIgnoredIcon }) {
        first->addRightItem(contentItem(type, &CI::setHideWhenDisabled));
    }
    // Smart has a single column, so it goes without a header; the clickable variant has two and
    // always shows one.
    smart->setViewHeaderPolicy(Theme::NeverShowHeader);
    smart->resetColumnState();
    addTheme(smart);

    // Two rows of two icons, matching the two message rows beside them. They are softened instead
    // of hidden when off, so there is still an icon to click.
    auto *status = new Theme::Column;
    status->setLabel(zuvoi18n("Status"));
    status->setVisibleByDefault(true);
    auto *statusFirst = new Theme::Row;
    statusFirst->addLeftItem(contentItem(CI::ActionItemIcon, &CI::setSoftenByBlendingWhenDisabled));
    statusFirst->addLeftItem(contentItem(CI::ImportantIcon, &CI::setSoftenByBlendingWhenDisabled));
    status->addMessageRow(statusFirst);
    auto *statusSecond = new Theme::Row;
    statusSecond->addLeftItem(contentItem(CI::SpamHamIcon, &CI::setSoftenByBlendingWhenDisabled));
    statusSecond->addLeftItem(
        contentItem(CI::WatchedIgnoredIcon, &CI::setSoftenByBlendingWhenDisabled));
    status->addMessageRow(statusSecond);
    clickable->addColumn(status);
    clickable->resetColumnState();
    addTheme(clickable);
}
