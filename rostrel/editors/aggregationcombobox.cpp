/*
 * Fills a combo box with the manager's aggregations, sorted by name, with each set's id as item
 * data. Reading a configuration selects the entry whose id belongs to the set the manager returns;
 * writing passes an id back and commits. The methods that need the manager fetch it on each call
 * and return early if there is none.
 */
#include "aggregationcombobox.h"

#include "rostrel/model/manager.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/storagemodelbase.h"

#include <olvenda/collection.h>
#include <zuvoconfig/zuvoconfiggroup.h>

#include <QIcon>

#include <algorithm>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;

namespace Rostrel::Utils
{
class AggregationComboBoxPrivate
{
public:
    explicit AggregationComboBoxPrivate(AggregationComboBox *qq)
        : q(qq)
    { }

    void loadAggregationEntries();
    void pickAggregationEntry(const Aggregation *set);

    AggregationComboBox *const q;
};
}

void AggregationComboBoxPrivate::loadAggregationEntries()
{
    Manager *manager = Manager::instance();
    if (!manager) {
        return;
    }
    // Clearing also drops the current choice, which is not restored here.
    q->clear();
    QList<const Aggregation *> sets;
    for (const Aggregation *set : manager->aggregations()) {
        sets.append(set);
    }
    // Sorts a separate list of pointers, so the manager's own sequence stays as it is. The
    // comparison goes by character code: "Zebra" comes before "apple".
    std::sort(sets.begin(), sets.end(),
        [](const Aggregation *a, const Aggregation *b) { return a->name() < b->name(); });
    for (const Aggregation *set : std::as_const(sets)) {
        q->addItem(QIcon(), set->name(), QVariant(set->id()));
    }
}

void AggregationComboBoxPrivate::pickAggregationEntry(const Aggregation *set)
{
    // A null set, or an id that is not in the list, gives index -1, which means nothing is
    // selected.
    q->setCurrentIndex(
        set ? q->findData(set->id(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
}

AggregationComboBox::AggregationComboBox(QWidget *parent)
    : QComboBox(parent)
    , d(std::make_unique<AggregationComboBoxPrivate>(this))
{
    if (Manager::instance()) {
        d->loadAggregationEntries();
    } else {
        // Decided once: slotLoadAggregations() can fill the box later but does not enable it.
        setEnabled(false);
    }
}

AggregationComboBox::~AggregationComboBox() = default;

QString AggregationComboBox::currentAggregation() const
{
    return itemData(currentIndex(), Qt::UserRole).toString();
}

void AggregationComboBox::writeDefaultConfig() const
{
    Manager *manager = Manager::instance();
    if (!manager) {
        return;
    }
    ZuvoConfigGroup group(Rostrel::RostrelSettings::self()->config(),
        QStringLiteral("RostrelView::StorageModelAggregations"));
    group.writeEntry(QStringLiteral("DefaultSet"), currentAggregation(), ZuvoConfig::Persistent);
    manager->commitAggregations();
}

void AggregationComboBox::writeStorageModelConfig(
    Core::StorageModel *storageModel, bool isPrivateSetting) const
{
    // The model must not be null here, unlike in the matching read method.
    writeStorageModelConfig(storageModel->id(), isPrivateSetting);
}

void AggregationComboBox::writeStorageModelConfig(const QString &id, bool isPrivateSetting) const
{
    Manager *manager = Manager::instance();
    if (!manager) {
        return;
    }
    // Without a private setting the default set's id is saved, whatever the box shows; if there is
    // no default either, the id is empty.
    QString aggregationID;
    if (isPrivateSetting) {
        aggregationID = currentAggregation();
    } else if (const Aggregation *def = manager->defaultAggregation()) {
        aggregationID = def->id();
    }
    manager->saveAggregationForStorageModel(id, aggregationID, isPrivateSetting);
    manager->commitAggregations();
}

void AggregationComboBox::readStorageModelConfig(const QString &id, bool &isPrivateSetting)
{
    Manager *manager = Manager::instance();
    if (!manager) {
        return;
    }
    // The manager gets the address of the caller's flag, so one lookup can supply both the set and
    // the flag.
    d->pickAggregationEntry(manager->aggregationForStorageModel(id, &isPrivateSetting));
}

void AggregationComboBox::readStorageModelConfig(
    Core::StorageModel *storageModel, bool &isPrivateSetting)
{
    Manager *manager = Manager::instance();
    if (!manager) {
        return;
    }
    if (!storageModel) {
        // No folder means the global default, which is not private.
        isPrivateSetting = false;
        d->pickAggregationEntry(manager->defaultAggregation());
        return;
    }
    readStorageModelConfig(storageModel->id(), isPrivateSetting);
}

void AggregationComboBox::readStorageModelConfig(
    const Olvenda::Collection &col, bool &isPrivateSetting)
{
    // An invalid collection leaves both the selection and the caller's flag as they were.
    if (!col.isValid()) {
        return;
    }
    // The id is passed in decimal form, so collection 42 is looked up as "42".
    readStorageModelConfig(QString::number(col.id()), isPrivateSetting);
}

void AggregationComboBox::selectDefault()
{
    if (Manager *manager = Manager::instance()) {
        d->pickAggregationEntry(manager->defaultAggregation());
    }
}

void AggregationComboBox::slotLoadAggregations()
{
    d->loadAggregationEntries();
}
