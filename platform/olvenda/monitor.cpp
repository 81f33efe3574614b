/*
 * Holds the filters and fetch scopes of a monitor and turns store notifications into Qt signals.
 * The setters only edit the state in MonitorPrivate; deliver() reads that state for each
 * notification, so a changed filter or scope counts from the next delivery on. deliver() checks
 * the filters first and builds the objects for the signal only on a match. The constructor
 * registers the monitor with the StoreBackend and the destructor takes it out again.
 */
#include "monitor.h"
#include "monitor_p.h"

#include "olvenda/session.h"
#include "olvenda/storebackend_p.h"

using namespace Olvenda;

Monitor::Monitor(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<MonitorPrivate>(this))
{
    // d is already built here, so a notification can be filtered as soon as the store knows this
    // monitor.
    StoreBackend::self()->registerMonitor(this);
}

Monitor::~Monitor()
{
    // Members are destroyed after the destructor body, so the store lets go of the monitor while d
    // is still whole.
    StoreBackend::self()->unregisterMonitor(this);
}

void Monitor::setSession(Session *session)
{
    d->session = session;
}

Session *Monitor::session() const
{
    // The QPointer turns null when the session is deleted, so the default session is returned then
    // as well as when none was set.
    return d->session ? d->session.data() : Session::defaultSession();
}

ItemFetchScope &Monitor::itemFetchScope()
{
    return d->itemScope;
}

void Monitor::setItemFetchScope(const ItemFetchScope &scope)
{
    d->itemScope = scope;
}

CollectionFetchScope &Monitor::collectionFetchScope()
{
    return d->collectionScope;
}

void Monitor::setCollectionFetchScope(const CollectionFetchScope &scope)
{
    d->collectionScope = scope;
}

TagFetchScope &Monitor::tagFetchScope()
{
    return d->tagScope;
}

void Monitor::setTagFetchScope(const TagFetchScope &scope)
{
    d->tagScope = scope;
}

// Keeps the list free of duplicates, so monitoring is a switch and not a count: turning a value on
// twice and off once leaves it off. Turning off a value that is absent changes nothing.
template <typename T> static void toggle(QList<T> &list, const T &value, bool on)
{
    if (on) {
        if (!list.contains(value)) {
            list.append(value);
        }
    } else {
        list.removeAll(value);
    }
}

void Monitor::setItemMonitored(const Item &item, bool monitored)
{
    // An invalid item is ignored without an error, whether it is to be turned on or off.
    if (item.isValid()) {
        toggle(d->items, item.id(), monitored);
    }
}

QList<Item::Id> Monitor::itemsMonitoredEx() const
{
    return d->items;
}

void Monitor::setCollectionMonitored(const Collection &collection, bool monitored)
{
    if (collection.isValid()) {
        toggle(d->collections, collection.id(), monitored);
    }
}

Collection::List Monitor::collectionsMonitored() const
{
    Collection::List list;
    for (Collection::Id id : std::as_const(d->collections)) {
        // Only ids are kept, so the returned collections carry an id and no fetched details such
        // as a name.
        list.append(Collection(id));
    }
    return list;
}

void Monitor::setMimeTypeMonitored(const QString &mimeType, bool monitored)
{
    toggle(d->mimeTypes, mimeType, monitored);
}

QStringList Monitor::mimeTypesMonitored() const
{
    return d->mimeTypes;
}

void Monitor::setTypeMonitored(Type type, bool monitored)
{
    if (monitored) {
        d->types.insert(type);
    } else {
        d->types.remove(type);
    }
}

QList<Monitor::Type> Monitor::typesMonitored() const
{
    // The values come from a QSet, so their order is unspecified.
    return d->types.values();
}

void Monitor::setAllMonitored(bool monitored)
{
    // The other filters stay as they are, so switching this off again returns to them.
    d->all = monitored;
}

bool Monitor::isAllMonitored() const
{
    return d->all;
}

// The id 0 in the list matches every folder, but a negative id never matches. With collections
// holding only 0, id 42 is watched and id -1 is not, so an absent folder in a notification does
// not count as a hit.
bool MonitorPrivate::watchesCollection(Collection::Id id) const
{
    return id >= 0 && (collections.contains(id) || collections.contains(0));
}

// One matching filter is enough; the filters widen each other and do not narrow. Both ends of a
// move are tested, so an item going from folder 5 to folder 9 is reported to a monitor that
// watches either one.
bool MonitorPrivate::acceptsItem(const Notification &n) const
{
    return all || types.contains(Monitor::Items) || items.contains(n.item.id)
        || mimeTypes.contains(n.item.mimeType, Qt::CaseInsensitive)
        || watchesCollection(n.item.collection) || watchesCollection(n.from)
        || watchesCollection(n.to);
}

// The parent is tested too, so a monitor on folder 5 also hears of subfolders added, changed or
// removed directly under it, but not of deeper levels.
bool MonitorPrivate::acceptsCollection(const Notification &n) const
{
    return all || types.contains(Monitor::Collections) || watchesCollection(n.collection.id)
        || watchesCollection(n.collection.parent);
}

void MonitorPrivate::deliver(const Notification &n)
{
    const StoreBackend *store = StoreBackend::self();
    switch (n.type) {
    case Notification::ItemAdded:
    case Notification::ItemChanged:
    case Notification::ItemRemoved:
    case Notification::ItemMoved: {
        if (!acceptsItem(n)) {
            return;
        }
        const Item item = store->makeItem(n.item, itemScope);
        if (n.type == Notification::ItemAdded) {
            // The folder passed along is the target in n.to, the same field that names the
            // destination of a move.
            Q_EMIT q->itemAdded(item, store->makeCollection(n.to, 1));
        } else if (n.type == Notification::ItemChanged) {
            Q_EMIT q->itemChanged(item, n.parts);
        } else if (n.type == Notification::ItemRemoved) {
            Q_EMIT q->itemRemoved(item);
        } else {
            Q_EMIT q->itemMoved(
                item, store->makeCollection(n.from, 1), store->makeCollection(n.to, 1));
        }
        return;
    }
    case Notification::CollectionAdded:
    case Notification::CollectionChanged:
    case Notification::CollectionRemoved: {
        if (!acceptsCollection(n)) {
            return;
        }
        // Statistics are requested only when the scope asks for them, and not for a removed
        // folder.
        const bool statistics
            = collectionScope.includeStatistics() && n.type != Notification::CollectionRemoved;
        // A removed folder is built with depth 0, the others with 1.
        const int depth = n.type == Notification::CollectionRemoved ? 0 : 1;
        const Collection collection = store->makeCollection(n.collection, depth, statistics);
        if (n.type == Notification::CollectionAdded) {
            Q_EMIT q->collectionAdded(collection, store->makeCollection(n.collection.parent, 1));
        } else if (n.type == Notification::CollectionChanged) {
            Q_EMIT q->collectionChanged(collection, n.parts);
        } else {
            Q_EMIT q->collectionRemoved(collection);
        }
        return;
    }
    case Notification::TagAdded:
    case Notification::TagChanged:
    case Notification::TagRemoved: {
        // Tags have no filter by id: it takes the Tags type or the all switch to hear of them.
        if (!all && !types.contains(Monitor::Tags)) {
            return;
        }
        const Tag tag = store->makeTag(n.tag, tagScope);
        if (n.type == Notification::TagAdded) {
            Q_EMIT q->tagAdded(tag);
        } else if (n.type == Notification::TagChanged) {
            Q_EMIT q->tagChanged(tag);
        } else {
            Q_EMIT q->tagRemoved(tag);
        }
        return;
    }
    }
}
