// Saves and restores which folders and items of an entity model a view selects, as "c<id>" for
// a folder and "i<id>" for an item. Restoring waits for rows that are not there yet.
#pragma once

#include "olvenda/collection.h"
#include "olvenda/item.h"
#include "olvenda/olvenda_export.h"

#include "zuvoconfig/zuvoconfigviewstatesaver.h"

namespace Olvenda
{
class OLVENDA_EXPORT ETMViewStateSaver : public ZuvoConfigViewStateSaver
{
    Q_OBJECT
public:
    explicit ETMViewStateSaver(QObject *parent = nullptr);
    ~ETMViewStateSaver() override;

    void selectCollections(const Collection::List &collections);
    void selectCollections(const QList<Collection::Id> &collections);
    void selectItems(const Item::List &items);
    void setCurrentIndex(const QString &indexString);

protected:
    QModelIndex indexFromConfigString(
        const QAbstractItemModel *model, const QString &key) const override;
    QString indexToConfigString(const QModelIndex &index) const override;
};
}
