// Private to Olvenda: not installed, not part of its API (tests may include it).
#pragma once

#include "olvenda/monitor.h"

#include <QPointer>

namespace Olvenda
{
struct Notification;

class MonitorPrivate
{
public:
    explicit MonitorPrivate(Monitor *q)
        : q(q)
    { }
    // Works because Monitor names this class a friend; the monitor keeps ownership of the result.
    static MonitorPrivate *get(Monitor *monitor) { return monitor->d.get(); }

    void deliver(const Notification &notification);

    Monitor *const q;
    // Does not own the session, and turns null when it is deleted.
    QPointer<Session> session;
    ItemFetchScope itemScope;
    CollectionFetchScope collectionScope;
    TagFetchScope tagScope;
    // Free of duplicates, as the setters add through toggle().
    QList<Item::Id> items;
    QList<Collection::Id> collections;
    QStringList mimeTypes;
    QSet<Monitor::Type> types;
    // Overrides every filter above while true.
    bool all = false;

private:
    bool watchesCollection(Collection::Id id) const;
    bool acceptsItem(const Notification &notification) const;
    bool acceptsCollection(const Notification &notification) const;
};
}
