// How many items of a folder the full-text index holds, for the warning that a folder is not
// fully searchable yet, and whether the index is behind the store.
#pragma once

#include "olvenda/olvenda_export.h"

#include <QObject>

namespace Olvenda::Search::Vexa
{
class OLVENDA_EXPORT IndexedItems : public QObject
{
    Q_OBJECT
public:
    explicit IndexedItems(QObject *parent = nullptr);
    ~IndexedItems() override;

    qint64 indexedItems(qint64 collectionId);
    // The index could not write some changes (a full disk) and misses them until it catches up,
    // which it does by itself once there is room again.
    bool isBehind() const;

Q_SIGNALS:
    void behindChanged(bool behind);
};
}
