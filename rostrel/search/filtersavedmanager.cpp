#include "filtersavedmanager.h"

#include "rostrel/model/filter.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QIcon>
#include <QMenu>
#include <QRegularExpression>

#include <algorithm>

using namespace Rostrel::Core;

namespace
{
const QString generalGroup = QStringLiteral("General");
const QString numberKey = QStringLiteral("NumberFilter");
const QString nameKey = QStringLiteral("name");
const QString iconKey = QStringLiteral("iconName");
const QString identifierKey = QStringLiteral("identifier");

QString groupName(int i)
{
    return QStringLiteral("Filter_%1").arg(i);
}

int numberOfFilters(const ZuvoSharedConfig::Ptr &config)
{
    bool ok = false;
    const int n
        = ZuvoConfigGroup(config, generalGroup).readEntry(numberKey, QString()).toInt(&ok, 10);
    return ok ? n : 0;
}

const QRegularExpression &filterGroupPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("Filter_(\\d+)")));
    return pattern;
}

QStringList filterGroups(const ZuvoSharedConfig::Ptr &config)
{
    QStringList groups;
    const QStringList all = config->groupList();
    for (const QString &group : all) {
        if (filterGroupPattern().match(group).hasMatch()) {
            groups << group;
        }
    }
    return groups;
}

// The number of a "Filter_N" group as a sort key that no number of digits can overflow.
QString numberKeyOf(const QString &group)
{
    QString digits = filterGroupPattern().match(group).captured(1);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) {
        digits.remove(0, 1);
    }
    return QString(QChar(ushort(qMin<qsizetype>(digits.size(), 0xffff)))) + digits;
}
}

Q_GLOBAL_STATIC(FilterSavedManager, s_filterSavedManager)

FilterSavedManager::FilterSavedManager(QObject *parent)
    : QObject(parent)
{ }

FilterSavedManager::~FilterSavedManager() = default;

FilterSavedManager *FilterSavedManager::self()
{
    return s_filterSavedManager();
}

QStringList FilterSavedManager::existingFilterNames() const
{
    const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    const int n = numberOfFilters(config);
    QStringList names;
    names.reserve(qMax(n, 0));
    for (int i = 0; i < n; ++i) {
        names << ZuvoConfigGroup(config, groupName(i)).readEntry(nameKey, QString());
    }
    return names;
}

void FilterSavedManager::saveFilter(
    Filter *filter, const QString &filtername, const QString &iconName)
{
    filter->save(ZuvoSharedConfig::openConfig(), filtername, iconName);
}

void FilterSavedManager::fillMenu(QMenu *menu)
{
    const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    const int n = numberOfFilters(config);
    for (int i = 0; i < n; ++i) {
        const ZuvoConfigGroup grp(config, groupName(i));
        const QString iconName = grp.readEntry(iconKey, QString());
        QAction *action = menu->addAction(iconName.isEmpty() ? QIcon() : QIcon::fromTheme(iconName),
            grp.readEntry(nameKey, QString()));
        const QString identifier = grp.readEntry(identifierKey, QString());
        connect(action, &QAction::triggered, this,
            [this, identifier]() { Q_EMIT activateFilter(identifier); });
    }
}

QList<FilterSavedManager::FilterInfo> FilterSavedManager::filterInfos() const
{
    const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    const int n = numberOfFilters(config);
    QList<FilterInfo> infos;
    infos.reserve(qMax(n, 0));
    for (int i = 0; i < n; ++i) {
        const ZuvoConfigGroup grp(config, groupName(i));
        infos.append({ grp.readEntry(nameKey, QString()), grp.readEntry(identifierKey, QString()),
            grp.readEntry(iconKey, QString()) });
    }
    return infos;
}

Filter *FilterSavedManager::loadFilter(const QString &identifier)
{
    const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    const QStringList groups = filterGroups(config);
    for (const QString &group : groups) {
        const ZuvoConfigGroup grp(config, group);
        if (grp.readEntry(identifierKey, QString()) == identifier) {
            return Filter::loadFromConfigGroup(grp);
        }
    }
    return nullptr;
}

void FilterSavedManager::updateFilter(
    const QString &identifier, const QString &newName, const QString &newIconName)
{
    const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    const int n = numberOfFilters(config);
    for (int i = 0; i < n; ++i) {
        ZuvoConfigGroup grp(config, groupName(i));
        if (grp.readEntry(identifierKey, QString()) == identifier) {
            grp.writeEntry(nameKey, newName);
            if (!newIconName.isEmpty()) {
                grp.writeEntry(iconKey, newIconName);
            }
            grp.sync();
            return;
        }
    }
}

void FilterSavedManager::removeFilter(const QString &identifier)
{
    // The groups on disk are the truth, not "NumberFilter": a missing or damaged count must not
    // cost the user the filters it fails to count. Filters are moved with all their entries, so
    // nothing a filter stores is lost and none of them is searched again just to be renumbered.
    if (identifier.isEmpty()) {
        return;
    }
    const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig();
    QStringList groups = filterGroups(config);
    std::stable_sort(groups.begin(), groups.end(),
        [](const QString &a, const QString &b) { return numberKeyOf(a) < numberKeyOf(b); });
    const auto removed = std::find_if(
        groups.cbegin(), groups.cend(), [&config, &identifier](const QString &group) {
            return ZuvoConfigGroup(config, group).readEntry(identifierKey, QString()) == identifier;
        });
    if (removed == groups.cend()) {
        return;
    }
    const qsizetype removedIndex = removed - groups.cbegin();

    QList<QMap<QString, QString>> kept;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (i != removedIndex) {
            kept << ZuvoConfigGroup(config, groups.at(i)).entryMap();
        }
    }
    for (const QString &group : std::as_const(groups)) {
        config->deleteGroup(group, ZuvoConfig::Normal);
    }
    for (qsizetype k = 0; k < kept.size(); ++k) {
        ZuvoConfigGroup grp(config, groupName(int(k)));
        const QMap<QString, QString> &entries = kept.at(k);
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            grp.writeEntry(it.key(), it.value());
        }
    }
    ZuvoConfigGroup general(config, generalGroup);
    general.writeEntry(numberKey, int(kept.size()));
    general.sync();
}
