// A handle of one storage row that follows the row through insertions and removals of other rows.
// Every message item is one; the row mapper binds it and brings its row up to date on demand.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QtGlobal>

namespace Rostrel
{
namespace Core
{
class ModelInvariantRowMapper;
class ModelInvariantRowMapperPrivate;

class ROSTREL_EXPORT ModelInvariantIndex
{
public:
    ModelInvariantIndex();
    virtual ~ModelInvariantIndex();

    // True while bound to a mapper.
    [[nodiscard]] bool isValid() const;
    // The current storage row; -1 while unbound.
    [[nodiscard]] int currentModelIndexRow();

private:
    Q_DISABLE_COPY(ModelInvariantIndex)
    friend class ModelInvariantRowMapper;
    friend class ModelInvariantRowMapperPrivate;
    friend class RowShiftRecord;
    // What the mapper keeps of the handle, held in place rather than behind a private pointer:
    // every message item is a handle, and a heap block of its own would cost one a message.
    struct Binding
    {
        int storageRow = 0;
        quint32 sequence = 0;
        ModelInvariantRowMapper *mapper = nullptr;
    };
    Binding d;
};
}
}
