// Binds row handles to the rows of a storage model and keeps a short history of the row shifts the
// storage made, so that a handle's row is translated when it is asked for instead of every handle
// being renumbered on every change. Out-of-date handles are brought up to date in time slices.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QList>
#include <QObject>

#include <memory>

namespace Rostrel
{
namespace Core
{
class ModelInvariantIndex;
class ModelInvariantRowMapperPrivate;

class ROSTREL_EXPORT ModelInvariantRowMapper : public QObject
{
    Q_OBJECT
public:
    explicit ModelInvariantRowMapper();
    ~ModelInvariantRowMapper() override;

    void setUpdateChunkMs(int ms);
    void setUpdateIdleMs(int ms);

    // The handle must not be bound yet.
    void createModelInvariantIndex(int row, ModelInvariantIndex *invariant);
    [[nodiscard]] int storageRowOf(ModelInvariantIndex *invariant);
    // The handle bound to the row, or none; a row inside freshly inserted rows has none until it
    // is bound.
    [[nodiscard]] ModelInvariantIndex *invariantAtStorageRow(int row);
    // A new list owned by the caller, or none when nothing was found.
    [[nodiscard]] QList<ModelInvariantIndex *> *invariantsInStorageRows(int firstRow, int count);

    void storageRowsInserted(int firstRow, int count);
    // The handles of the removed rows, unbound; a new list owned by the caller, or none.
    [[nodiscard]] QList<ModelInvariantIndex *> *storageRowsRemoved(int firstRow, int count);
    void storageReset();

private:
    friend class ModelInvariantIndex;
    friend class ModelInvariantRowMapperPrivate;
    std::unique_ptr<ModelInvariantRowMapperPrivate> const d;
};
}
}
