// Private to Rostrel: not installed, not part of its API (tests may include it).
#pragma once

#include "modelinvariantindex.h"
#include "modelinvariantrowmapper.h"

#include <QHash>
#include <QTimer>

namespace Rostrel
{
namespace Core
{
// One insertion or removal of rows, with the handles bound just before it.
class RowShiftRecord
{
public:
    ~RowShiftRecord();

    int firstMovedRow = 0;
    int shift = 0;
    QHash<int, ModelInvariantIndex *> *rowMap = nullptr;
};

class ModelInvariantRowMapperPrivate
{
public:
    explicit ModelInvariantRowMapperPrivate(ModelInvariantRowMapper *owner);

    static ModelInvariantRowMapperPrivate *get(ModelInvariantRowMapper *mapper)
    {
        return mapper->d.get();
    }
    static auto *get(ModelInvariantIndex *index) { return &index->d; }

    ModelInvariantIndex *findInvariant(int row, bool rebind);
    void rebindInvariant(int row, ModelInvariantIndex *invariant);
    void releaseInvariant(ModelInvariantIndex *invariant);
    void dropOldestShiftRecord();
    void runLazyUpdate();
    void appendRecord(int firstMovedRow, int shift);
    void unbindAll(QHash<int, ModelInvariantIndex *> *map);

    ModelInvariantRowMapper *const q;
    QHash<int, ModelInvariantIndex *> *currentRowMap = nullptr;
    QList<RowShiftRecord *> *shiftHistory = nullptr;
    quint32 currentSequence = 0;
    quint32 droppedRecordCount = 0;
    int updateChunkMs = 50;
    int updateIdleMs = 50;
    QTimer *updateTimer = nullptr;
};
}
}
