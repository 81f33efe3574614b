// Tells about changes in the store: items added, changed, moved and removed, folders and tags.
// Notifications arrive through the event loop, after the call that made the change has returned,
// for changes from every session.
#pragma once

#include "olvenda/collection.h"
#include "olvenda/collectionfetchscope.h"
#include "olvenda/item.h"
#include "olvenda/itemfetchscope.h"
#include "olvenda/olvenda_export.h"
#include "olvenda/tag.h"
#include "olvenda/tagfetchscope.h"

#include <QObject>
#include <QSet>

#include <memory>

namespace Olvenda
{
class MonitorPrivate;
class Session;

class OLVENDA_EXPORT Monitor : public QObject
{
    Q_OBJECT
public:
    enum Type
    {
        Collections = 1,
        Items = 2,
        Tags = 3,
    };
    Q_ENUM(Type)

    // Watches nothing until told what to watch.
    explicit Monitor(QObject *parent = nullptr);
    ~Monitor() override;

    void setSession(Session *session);
    Session *session() const;

    // How the items, folders and tags in notifications are filled in.
    ItemFetchScope &itemFetchScope();
    void setItemFetchScope(const ItemFetchScope &scope);
    CollectionFetchScope &collectionFetchScope();
    void setCollectionFetchScope(const CollectionFetchScope &scope);
    TagFetchScope &tagFetchScope();
    void setTagFetchScope(const TagFetchScope &scope);

    void setItemMonitored(const Item &item, bool monitored = true);
    QList<Item::Id> itemsMonitoredEx() const;
    // Items in the folder and changes of the folder itself; the root stands for every folder.
    void setCollectionMonitored(const Collection &collection, bool monitored = true);
    Collection::List collectionsMonitored() const;
    void setMimeTypeMonitored(const QString &mimeType, bool monitored = true);
    QStringList mimeTypesMonitored() const;
    void setTypeMonitored(Type type, bool monitored = true);
    QList<Type> typesMonitored() const;
    void setAllMonitored(bool monitored = true);
    bool isAllMonitored() const;

Q_SIGNALS:
    void itemAdded(const Olvenda::Item &item, const Olvenda::Collection &collection);
    // Part names: "FLAGS", "TAGS", "REMOTEID", "PLD:RFC822" for the payload, "ATR:<type>".
    void itemChanged(const Olvenda::Item &item, const QSet<QByteArray> &partIdentifiers);
    void itemRemoved(const Olvenda::Item &item);
    void itemMoved(
        const Olvenda::Item &item, const Olvenda::Collection &from, const Olvenda::Collection &to);
    void collectionAdded(const Olvenda::Collection &collection, const Olvenda::Collection &parent);
    void collectionChanged(
        const Olvenda::Collection &collection, const QSet<QByteArray> &partIdentifiers);
    void collectionRemoved(const Olvenda::Collection &collection);
    void tagAdded(const Olvenda::Tag &tag);
    void tagChanged(const Olvenda::Tag &tag);
    void tagRemoved(const Olvenda::Tag &tag);

private:
    friend class MonitorPrivate;
    std::unique_ptr<MonitorPrivate> const d;
};
}
