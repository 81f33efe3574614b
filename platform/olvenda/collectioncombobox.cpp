/*
 * Shows a model's folders as a flat combo box list, one path per entry with the Collection as its
 * data. The constructor picks the model and ties its change signals to refill(); the filter
 * setters and setDefaultCollection() end there too. refill() rebuilds the whole list from
 * collectionEntries() and tries to select the same folder again, or a pending default.
 */
#include "collectioncombobox.h"

#include "olvenda/collectionlist_p.h"
#include "olvenda/entitytreemodel.h"
#include "olvenda/monitor.h"

#include <QPointer>

using namespace Olvenda;

class Olvenda::CollectionComboBoxPrivate
{
public:
    explicit CollectionComboBoxPrivate(CollectionComboBox *q)
        : q(q)
    { }

    void setModel(QAbstractItemModel *given)
    {
        if (!given) {
            monitor = std::make_unique<Monitor>();
            monitor->setCollectionMonitored(Collection::root());
            monitor->setTypeMonitored(Monitor::Collections);
            ownModel = std::make_unique<EntityTreeModel>(monitor.get());
            ownModel->setItemPopulation(false);
            given = ownModel.get();
        }
        model = given;
        // These two signals have the same parameters, so one list can hold both; the others differ
        // in type and are connected one by one.
        for (auto signal :
            { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved }) {
            QObject::connect(model, signal, q, [this] { refill(); });
        }
        QObject::connect(model, &QAbstractItemModel::rowsMoved, q, [this] { refill(); });
        QObject::connect(model, &QAbstractItemModel::dataChanged, q, [this] { refill(); });
        QObject::connect(model, &QAbstractItemModel::modelReset, q, [this] { refill(); });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, q, [this] { refill(); });
        refill();
    }

    void refill()
    {
        const Collection before = q->currentCollection();
        // A pending default goes before the present choice. If both are invalid, keep has id -1
        // and matches no entry, as collectionEntries() lists valid folders.
        const Collection keep = wanted.isValid() ? wanted : before;
        int select = -1;
        {
            // Rebuilding is no choice of the user's: only a changed result is told.
            const QSignalBlocker blocker(q);
            q->clear();
            for (const CollectionEntry &entry : collectionEntries(model)) {
                if (!filter.accepts(entry.collection)) {
                    continue;
                }
                q->addItem(entry.path, QVariant::fromValue(entry.collection));
                if (entry.collection.id() == keep.id()) {
                    select = q->count() - 1;
                }
            }
            if (select >= 0) {
                q->setCurrentIndex(select);
                // True when the match was the pending default. Forgetting it lets later refills
                // keep what the user has chosen since; while it is unlisted it stays and is tried
                // again.
                if (keep.id() == wanted.id()) {
                    wanted = Collection();
                }
            }
        }
        // Compares folders, not positions: if a new folder moves the chosen one from index 2 to 3,
        // nothing is emitted.
        if (q->currentCollection().id() != before.id()) {
            Q_EMIT q->currentIndexChanged(q->currentIndex());
        }
    }

    CollectionComboBox *const q;
    std::unique_ptr<Monitor> monitor;
    // Declared after monitor and so destroyed before it, because the model is built on a raw
    // pointer to it.
    std::unique_ptr<EntityTreeModel> ownModel;
    // Becomes null if a caller's model is deleted; collectionEntries() then returns an empty list.
    QPointer<QAbstractItemModel> model;
    CollectionFilter filter;
    // A default folder not listed yet.
    Collection wanted;
};

CollectionComboBox::CollectionComboBox(QAbstractItemModel *model, QWidget *parent)
    : QComboBox(parent)
    , d(std::make_unique<CollectionComboBoxPrivate>(this))
{
    d->setModel(model);
}

CollectionComboBox::CollectionComboBox(QWidget *parent)
    : CollectionComboBox(nullptr, parent)
{ }

CollectionComboBox::~CollectionComboBox() = default;

void CollectionComboBox::setMimeTypeFilter(const QStringList &mimeTypes)
{
    d->filter.mimeTypes = mimeTypes;
    d->refill();
}

QStringList CollectionComboBox::mimeTypeFilter() const
{
    return d->filter.mimeTypes;
}

void CollectionComboBox::setAccessRightsFilter(Collection::Rights rights)
{
    d->filter.rights = rights;
    d->refill();
}

Collection::Rights CollectionComboBox::accessRightsFilter() const
{
    return d->filter.rights;
}

void CollectionComboBox::setDefaultCollection(const Collection &collection)
{
    d->wanted = collection;
    d->refill();
}

Collection CollectionComboBox::currentCollection() const
{
    // An empty box has no current data, which converts to a default, invalid Collection.
    return currentData().value<Collection>();
}
