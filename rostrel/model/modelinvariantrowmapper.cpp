#include "modelinvariantrowmapper.h"
#include "modelinvariantindex.h"
#include "modelinvariantrowmapper_p.h"

#include "rostrel_debug.h"

#include <QElapsedTimer>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

using namespace Rostrel::Core;

namespace
{
// With this many records a lookup walks too far: bring every handle up to date at once.
constexpr int MaxLazyRecords = 7;
// Bringing every handle up to date moves each handle of the oldest record, and in a large folder
// that record holds nearly all of them; after the move they sit in one record again, which is the
// oldest one eight records later. A burst of single-row removals (a thousand messages deleted)
// would so move every handle of the folder once per eight rows. While the oldest record is that
// large, records pile up to this many before the update is forced; lookups walk them meanwhile.
constexpr int MaxLazyRecordsOverLargeMaps = 2048;
constexpr int LargeMap = 4096;

// The shifts of a run of records composed into one step function: a row r of the first record's
// numbering is now r + offset of the last piece that starts at or before r. Composing h records
// costs h^2 steps once; a handle is then moved with one binary search instead of a walk over all
// of them, which is what a large folder's handles would take after a burst of removals.
class ComposedShift
{
public:
    explicit ComposedShift(const QList<RowShiftRecord *> &records)
    {
        mPieces.push_back({ std::numeric_limits<int>::min(), 0 });
        std::vector<Piece> next;
        for (const RowShiftRecord *record : records) {
            next.clear();
            for (size_t i = 0; i < mPieces.size(); ++i) {
                const Piece &piece = mPieces[i];
                const qint64 end = i + 1 < mPieces.size()
                    ? qint64(mPieces[i + 1].from)
                    : qint64(std::numeric_limits<int>::max()) + 1;
                // Rows of this piece that land at or past the record's first moved row.
                const qint64 threshold = qint64(record->firstMovedRow) - piece.offset;
                if (threshold <= piece.from) {
                    next.push_back({ piece.from, piece.offset + record->shift });
                } else if (threshold >= end) {
                    next.push_back(piece);
                } else {
                    next.push_back(piece);
                    next.push_back({ int(threshold), piece.offset + record->shift });
                }
            }
            mPieces.swap(next);
        }
    }
    int map(int row) const
    {
        const auto after = std::upper_bound(mPieces.begin(), mPieces.end(), row,
            [](int r, const Piece &piece) { return r < piece.from; });
        return row + std::prev(after)->offset;
    }

private:
    struct Piece
    {
        int from;
        int offset;
    };
    std::vector<Piece> mPieces;
};
// Below this many handles in a record, walking the records is cheaper than composing them.
constexpr int ComposeFrom = 256;
}

ModelInvariantIndex::ModelInvariantIndex() = default;

ModelInvariantIndex::~ModelInvariantIndex()
{
    if (d.mapper) {
        ModelInvariantRowMapperPrivate::get(d.mapper)->releaseInvariant(this);
    }
}

bool ModelInvariantIndex::isValid() const
{
    return d.mapper != nullptr;
}

int ModelInvariantIndex::currentModelIndexRow()
{
    return d.mapper ? d.mapper->storageRowOf(this) : -1;
}

RowShiftRecord::~RowShiftRecord()
{
    if (rowMap) {
        for (ModelInvariantIndex *invariant : std::as_const(*rowMap)) {
            if (invariant) {
                ModelInvariantRowMapperPrivate::get(invariant)->mapper = nullptr;
            }
        }
    }
    delete rowMap;
}

ModelInvariantRowMapperPrivate::ModelInvariantRowMapperPrivate(ModelInvariantRowMapper *owner)
    : q(owner)
    , currentRowMap(new QHash<int, ModelInvariantIndex *>)
{ }

void ModelInvariantRowMapperPrivate::unbindAll(QHash<int, ModelInvariantIndex *> *map)
{
    for (ModelInvariantIndex *invariant : std::as_const(*map)) {
        if (invariant) {
            get(invariant)->mapper = nullptr;
        }
    }
    map->clear();
}

void ModelInvariantRowMapperPrivate::dropOldestShiftRecord()
{
    Q_ASSERT(shiftHistory && !shiftHistory->isEmpty());
    delete shiftHistory->takeFirst();
    ++droppedRecordCount;
    if (shiftHistory->isEmpty()) {
        delete shiftHistory;
        shiftHistory = nullptr;
    }
}

void ModelInvariantRowMapperPrivate::rebindInvariant(int row, ModelInvariantIndex *invariant)
{
    auto *ip = get(invariant);
    const quint32 position = ip->sequence - droppedRecordCount;
    if (shiftHistory && position < quint32(shiftHistory->count())) {
        RowShiftRecord *record = shiftHistory->at(int(position));
        record->rowMap->remove(ip->storageRow);
        ip->storageRow = row;
        ip->sequence = currentSequence;
        currentRowMap->insert(row, invariant);
        if (position == 0 && record->rowMap->isEmpty()) {
            dropOldestShiftRecord();
        }
        return;
    }
    ip->storageRow = row;
    ip->sequence = currentSequence;
    currentRowMap->insert(row, invariant);
}

void ModelInvariantRowMapperPrivate::releaseInvariant(ModelInvariantIndex *invariant)
{
    auto *ip = get(invariant);
    if (ip->sequence == currentSequence) {
        // Only the entry of this very handle: another one may have been bound to the row since.
        if (currentRowMap->value(ip->storageRow) == invariant) {
            currentRowMap->remove(ip->storageRow);
        }
        return;
    }
    if (!shiftHistory) {
        return;
    }
    const quint32 position = ip->sequence - droppedRecordCount;
    if (position >= quint32(shiftHistory->count())) {
        return;
    }
    RowShiftRecord *record = shiftHistory->at(int(position));
    if (record->rowMap->value(ip->storageRow) == invariant) {
        record->rowMap->remove(ip->storageRow);
    }
    if (position == 0 && record->rowMap->isEmpty()) {
        dropOldestShiftRecord();
    }
}

ModelInvariantIndex *ModelInvariantRowMapperPrivate::findInvariant(int row, bool rebind)
{
    if (ModelInvariantIndex *invariant = currentRowMap->value(row)) {
        return invariant;
    }
    if (!shiftHistory) {
        return nullptr;
    }
    int r = row;
    for (int i = int(shiftHistory->count()) - 1; i >= 0; --i) {
        const RowShiftRecord *record = shiftHistory->at(i);
        if (record->shift > 0 && r >= record->firstMovedRow
            && r < record->firstMovedRow + record->shift) {
            // The row is one of those this insertion added: no older handle belongs to it, and the
            // handle that used to carry the same number now sits further down.
            return nullptr;
        }
        if (r - record->shift >= record->firstMovedRow) {
            r -= record->shift;
        }
        if (ModelInvariantIndex *invariant = record->rowMap->value(r)) {
            if (rebind) {
                rebindInvariant(row, invariant);
            }
            return invariant;
        }
    }
    qCWarning(ROSTREL_LOG).noquote()
        << QStringLiteral("Requested invariant for storage row index %1 not found in history")
               .arg(row);
    return nullptr;
}

void ModelInvariantRowMapperPrivate::appendRecord(int firstMovedRow, int shift)
{
    auto *record = new RowShiftRecord;
    record->firstMovedRow = firstMovedRow;
    record->shift = shift;
    record->rowMap = currentRowMap;
    if (!shiftHistory) {
        shiftHistory = new QList<RowShiftRecord *>;
    }
    shiftHistory->append(record);
    ++currentSequence;
    currentRowMap = new QHash<int, ModelInvariantIndex *>;

    const int limit = shiftHistory->first()->rowMap->size() > LargeMap ? MaxLazyRecordsOverLargeMaps
                                                                       : MaxLazyRecords;
    if (shiftHistory->count() > limit) {
        updateTimer->stop();
        runLazyUpdate();
    } else if (!updateTimer->isActive()) {
        updateTimer->start(updateIdleMs);
    }
}

void ModelInvariantRowMapperPrivate::runLazyUpdate()
{
    // A monotonic clock: the wall clock's local time reads the time zone file on every look.
    QElapsedTimer start;
    start.start();
    if (!shiftHistory) {
        return;
    }
    int n = 0;
    while (shiftHistory) {
        RowShiftRecord *oldest = shiftHistory->first();
        std::optional<ComposedShift> composed;
        if (oldest->rowMap->size() >= ComposeFrom && shiftHistory->count() > 1) {
            composed.emplace(*shiftHistory);
            // The handles of a large folder move over at once: grown once, not rehashed on the way.
            currentRowMap->reserve(currentRowMap->size() + oldest->rowMap->size());
        }
        // One walk over the map: looking for its first entry again after every erase would scan
        // the emptied buckets each time.
        auto it = oldest->rowMap->begin();
        while (it != oldest->rowMap->end()) {
            ModelInvariantIndex *invariant = it.value();
            it = oldest->rowMap->erase(it);
            if (!invariant) {
                continue;
            }
            auto *ip = get(invariant);
            int row = ip->storageRow;
            if (composed) {
                row = composed->map(row);
            } else {
                for (const RowShiftRecord *record : std::as_const(*shiftHistory)) {
                    if (row >= record->firstMovedRow) {
                        row += record->shift;
                    }
                }
            }
            ip->storageRow = row;
            ip->sequence = currentSequence;
            currentRowMap->insert(row, invariant);
            if (n % 15 == 0) {
                if (start.elapsed() > updateChunkMs) {
                    updateTimer->start(updateIdleMs);
                    return;
                }
            }
            ++n;
        }
        dropOldestShiftRecord();
    }
}

ModelInvariantRowMapper::ModelInvariantRowMapper()
    : d(new ModelInvariantRowMapperPrivate(this))
{
    d->updateTimer = new QTimer(this);
    d->updateTimer->setSingleShot(true);
    connect(d->updateTimer, &QTimer::timeout, this, [this]() { d->runLazyUpdate(); });
}

ModelInvariantRowMapper::~ModelInvariantRowMapper()
{
    d->updateTimer->stop();
    d->unbindAll(d->currentRowMap);
    delete d->currentRowMap;
    if (d->shiftHistory) {
        qDeleteAll(*d->shiftHistory);
        delete d->shiftHistory;
    }
}

void ModelInvariantRowMapper::setUpdateChunkMs(int ms)
{
    d->updateChunkMs = ms;
}

void ModelInvariantRowMapper::setUpdateIdleMs(int ms)
{
    d->updateIdleMs = ms;
}

void ModelInvariantRowMapper::createModelInvariantIndex(int row, ModelInvariantIndex *invariant)
{
    auto *ip = ModelInvariantRowMapperPrivate::get(invariant);
    ip->storageRow = row;
    ip->sequence = d->currentSequence;
    ip->mapper = this;
    d->currentRowMap->insert(row, invariant);
}

int ModelInvariantRowMapper::storageRowOf(ModelInvariantIndex *invariant)
{
    auto *ip = ModelInvariantRowMapperPrivate::get(invariant);
    if (ip->mapper != this) {
        return -1;
    }
    if (ip->sequence == d->currentSequence) {
        return ip->storageRow;
    }
    int row = ip->storageRow;
    if (d->shiftHistory) {
        const quint32 position = ip->sequence - d->droppedRecordCount;
        for (qsizetype i = position; i < d->shiftHistory->count(); ++i) {
            const RowShiftRecord *record = d->shiftHistory->at(i);
            if (row >= record->firstMovedRow) {
                row += record->shift;
            }
        }
    }
    d->rebindInvariant(row, invariant);
    return row;
}

ModelInvariantIndex *ModelInvariantRowMapper::invariantAtStorageRow(int row)
{
    return d->findInvariant(row, false);
}

QList<ModelInvariantIndex *> *ModelInvariantRowMapper::invariantsInStorageRows(
    int firstRow, int count)
{
    if (!d->shiftHistory && d->currentRowMap->isEmpty()) {
        return nullptr;
    }
    QList<ModelInvariantIndex *> *found = nullptr;
    for (int row = firstRow; row < firstRow + count; ++row) {
        if (ModelInvariantIndex *invariant = d->findInvariant(row, true)) {
            if (!found) {
                found = new QList<ModelInvariantIndex *>;
            }
            found->append(invariant);
        }
    }
    return found;
}

void ModelInvariantRowMapper::storageRowsInserted(int firstRow, int count)
{
    if (!d->shiftHistory && d->currentRowMap->isEmpty()) {
        return;
    }
    if (d->shiftHistory && d->currentRowMap->isEmpty()) {
        RowShiftRecord *newest = d->shiftHistory->last();
        if (newest->shift > 0 && firstRow == newest->firstMovedRow + newest->shift) {
            newest->shift += count;
            return;
        }
    }
    d->appendRecord(firstRow, count);
}

QList<ModelInvariantIndex *> *ModelInvariantRowMapper::storageRowsRemoved(int firstRow, int count)
{
    if (!d->shiftHistory && d->currentRowMap->isEmpty()) {
        return nullptr;
    }
    QList<ModelInvariantIndex *> *removed = nullptr;
    for (int row = firstRow; row < firstRow + count; ++row) {
        ModelInvariantIndex *invariant = d->findInvariant(row, false);
        if (!invariant) {
            continue;
        }
        d->releaseInvariant(invariant);
        ModelInvariantRowMapperPrivate::get(invariant)->mapper = nullptr;
        if (!removed) {
            removed = new QList<ModelInvariantIndex *>;
        }
        removed->append(invariant);
    }
    if (!d->shiftHistory && d->currentRowMap->isEmpty()) {
        return removed;
    }
    d->appendRecord(firstRow + count, -count);
    return removed;
}

void ModelInvariantRowMapper::storageReset()
{
    d->unbindAll(d->currentRowMap);
    if (d->shiftHistory) {
        qDeleteAll(*d->shiftHistory);
        delete d->shiftHistory;
        d->shiftHistory = nullptr;
    }
    d->currentSequence = 0;
    d->droppedRecordCount = 0;
}
