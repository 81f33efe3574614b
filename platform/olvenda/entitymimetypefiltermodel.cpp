/*
 * Shows a tree model without the rows whose MIME type the filters refuse, in the source's order.
 * For each parent that was asked about, a Mapping lists the refused source rows; row numbers are
 * converted by counting these, and every proxy index carries a pointer to its Mapping. Mappings
 * are made on demand by mappingFor() and kept in step by the handlers connected in
 * setSourceModel(), which also translate the source's signals into the proxy's own. A reset throws
 * all mappings away, and so does the end of a layout change.
 */
#include "entitymimetypefiltermodel.h"

#include "olvenda/entitytreemodel.h"

#include <QPersistentModelIndex>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace Olvenda;

namespace
{
// The children of one source parent as the proxy shows them.
struct Mapping
{
    // Invalid for the top level; a persistent index follows the source's own changes.
    QPersistentModelIndex sourceParent;
    // Sorted: the source rows filtered out.
    std::vector<int> rejected;
    // All source rows under the parent, refused ones included, as of the last signal handled.
    int sourceRows = 0;

    int proxyRows() const { return sourceRows - int(rejected.size()); }
    // Filtered-out rows before the source row.
    int rejectedBefore(int sourceRow) const
    {
        return int(
            std::lower_bound(rejected.begin(), rejected.end(), sourceRow) - rejected.begin());
    }
    bool isRejected(int sourceRow) const
    {
        return std::binary_search(rejected.begin(), rejected.end(), sourceRow);
    }
    // With rejected {1, 4}, source row 5 is proxy row 5 - 2 = 3. For a refused row it gives the
    // place the row would take, and for sourceRows the number of shown rows; the handlers rely on
    // both.
    int proxyRowOf(int sourceRow) const { return sourceRow - rejectedBefore(sourceRow); }
    // The source row of the proxy row p is p plus the number of filtered-out rows before it,
    // which is the number of i with rejected[i] - i <= p (that difference never decreases).
    int sourceRowOf(int proxyRow) const
    {
        // With rejected {1, 4} the differences are 1 and 3: proxy row 2 has one refused row before
        // it and is source row 3, proxy row 3 has two and is source row 5.
        int low = 0;
        int high = int(rejected.size());
        while (low < high) {
            const int mid = (low + high) / 2;
            if (rejected[size_t(mid)] - mid <= proxyRow) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        return proxyRow + low;
    }
};

// A removal announced to the proxy's users, between the source's two signals.
struct PendingRemoval
{
    // Null when the parent has no mapping; the entry is stored all the same, so that each second
    // signal finds its own first one.
    Mapping *mapping = nullptr;
    bool announced = false;
};
}

class Olvenda::EntityMimeTypeFilterModelPrivate
{
public:
    explicit EntityMimeTypeFilterModelPrivate(EntityMimeTypeFilterModel *q)
        : q(q)
    { }

    // Only looks up and never makes a mapping. The handlers need that: a mapping made after the
    // source has changed would count the change already, and applying it again would count it
    // twice.
    Mapping *find(const QModelIndex &sourceParent) const
    {
        if (!sourceParent.isValid()) {
            return top.get();
        }
        for (const auto &m : children) {
            if (m->sourceParent == sourceParent) {
                return m.get();
            }
        }
        return nullptr;
    }
    // The mapping of a shown source parent, made on first use; none for a parent that is
    // filtered out or sits under one.
    Mapping *mappingFor(const QModelIndex &sourceParent) const
    {
        if (Mapping *m = find(sourceParent)) {
            return m;
        }
        QAbstractItemModel *source = q->sourceModel();
        if (!source) {
            return nullptr;
        }
        if (sourceParent.isValid()) {
            if (sourceParent.model() != source) {
                return nullptr;
            }
            // Ancestors come first, up to the top level, so a mapping below the top is made only
            // under rows that are shown.
            const Mapping *up = mappingFor(sourceParent.parent());
            if (!up || up->isRejected(sourceParent.row())) {
                return nullptr;
            }
        }
        auto m = std::make_unique<Mapping>();
        m->sourceParent = sourceParent;
        m->sourceRows = source->rowCount(sourceParent);
        // Each child is tested once here, in rising order, which leaves rejected sorted as the
        // binary searches require.
        for (int row = 0; row < m->sourceRows; ++row) {
            if (!q->filterAcceptsRow(row, sourceParent)) {
                m->rejected.push_back(row);
            }
        }
        Mapping *raw = m.get();
        if (sourceParent.isValid()) {
            children.push_back(std::move(m));
        } else {
            top = std::move(m);
        }
        return raw;
    }
    Mapping *mappingOf(const QModelIndex &proxyIndex) const
    {
        return static_cast<Mapping *>(proxyIndex.internalPointer());
    }
    QModelIndex proxyParentOf(const Mapping *m) const
    {
        return m == top.get() ? QModelIndex() : q->mapFromSource(m->sourceParent);
    }
    // A parent that went away takes the mappings of everything below it along.
    void dropOrphans()
    {
        children.erase(
            std::remove_if(children.begin(), children.end(),
                [](const std::unique_ptr<Mapping> &m) { return !m->sourceParent.isValid(); }),
            children.end());
    }
    void clear()
    {
        top.reset();
        children.clear();
        pending.clear();
        columnChanges.clear();
    }
    void beginReset()
    {
        // Resets nest by count, and only the outermost pair signals. The count is already up while
        // beginResetModel() signals, so listeners get no rows, but mapToSource() still works for
        // the indexes they hold until the mappings are cleared.
        if (resetting++ == 0) {
            q->beginResetModel();
            clear();
        }
    }
    void endReset()
    {
        // The mappings go once more before the signal, since headerData() can make some from the
        // source during the reset. The count is 0 by then, so listeners can ask for rows again.
        if (resetting > 0 && --resetting == 0) {
            clear();
            q->endResetModel();
        }
    }

    void sourceRowsInserted(const QModelIndex &sourceParent, int first, int last)
    {
        Mapping *m = resetting > 0 ? nullptr : find(sourceParent);
        if (!m) {
            return;
        }
        const int count = last - first + 1;
        // The rows already shown follow the source at once, and the new ones count as filtered
        // out until they are announced: whoever hears of the insertion finds every row shown
        // where it is in the source.
        const auto at = std::lower_bound(m->rejected.begin(), m->rejected.end(), first);
        // With rejected {1, 4} and new rows 2 to 3, the 4 becomes 6, then 2 and 3 are put in: {1,
        // 2, 3, 6}.
        for (auto it = at; it != m->rejected.end(); ++it) {
            *it += count;
        }
        const auto added = m->rejected.insert(at, size_t(count), 0);
        std::iota(added, added + count, first);
        m->sourceRows += count;
        std::vector<int> accepted;
        for (int row = first; row <= last; ++row) {
            if (q->filterAcceptsRow(row, sourceParent)) {
                accepted.push_back(row);
            }
        }
        if (accepted.empty()) {
            return;
        }
        // Going on from {1, 2, 3, 6} with only row 2 accepted: one refused row lies before it, so
        // proxy row 1 is announced and rejected ends as {1, 3, 6}. Several accepted rows form one
        // block in the proxy, because only refused rows lie between them.
        const int proxyFirst = m->proxyRowOf(first);
        q->beginInsertRows(proxyParentOf(m), proxyFirst, proxyFirst + int(accepted.size()) - 1);
        const auto from = std::lower_bound(m->rejected.begin(), m->rejected.end(), first);
        const auto to = std::upper_bound(from, m->rejected.end(), last);
        const auto kept = std::set_difference(from, to, accepted.begin(), accepted.end(), from);
        m->rejected.erase(kept, to);
        q->endInsertRows();
    }
    void sourceRowsAboutToBeRemoved(const QModelIndex &sourceParent, int first, int last)
    {
        PendingRemoval removal;
        removal.mapping = resetting > 0 ? nullptr : find(sourceParent);
        if (Mapping *m = removal.mapping) {
            // The source still has the rows here, so the shown ones can be counted before they go.
            // With rejected {1, 4} and source rows 3 to 5 leaving, proxyRowOf() gives 2 for row 3
            // and 4 for row 6, so proxy rows 2 and 3 are announced.
            const int proxyFirst = m->proxyRowOf(first);
            const int shown = m->proxyRowOf(last + 1) - proxyFirst;
            if (shown > 0) {
                q->beginRemoveRows(proxyParentOf(m), proxyFirst, proxyFirst + shown - 1);
                removal.announced = true;
            }
        }
        pending.push_back(removal);
    }
    void sourceRowsRemoved(int first, int last)
    {
        if (pending.empty()) {
            return;
        }
        // Last in, first out, so a removal nested in another finds its own entry.
        const PendingRemoval removal = pending.back();
        pending.pop_back();
        if (Mapping *m = removal.mapping) {
            // The entries of the removed rows are erased and later ones move down before
            // endRemoveRows() tells the users. The shift comes before erase(), which makes the
            // iterator to invalid.
            const int count = last - first + 1;
            const auto from = std::lower_bound(m->rejected.begin(), m->rejected.end(), first);
            const auto to = std::upper_bound(from, m->rejected.end(), last);
            for (auto it = to; it != m->rejected.end(); ++it) {
                *it -= count;
            }
            m->rejected.erase(from, to);
            m->sourceRows -= count;
        }
        if (removal.announced) {
            q->endRemoveRows();
        }
        // Done after endRemoveRows(), which invalidates the persistent proxy indexes below the
        // removed rows; until then these point to the mappings dropped here.
        dropOrphans();
    }
    // A row whose type changes is removed or inserted (a MIME type hardly ever changes).
    void sourceDataChanged(
        const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
    {
        const QModelIndex sourceParent = topLeft.parent();
        Mapping *m = resetting > 0 ? nullptr : find(sourceParent);
        if (!m) {
            return;
        }
        int first = -1;
        int last = -1;
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            const bool accepted = q->filterAcceptsRow(row, sourceParent);
            const auto at = std::lower_bound(m->rejected.begin(), m->rejected.end(), row);
            const bool wasRejected = at != m->rejected.end() && *at == row;
            if (accepted && wasRejected) {
                // With rejected {1, 3} and row 3 now accepted, the row enters at 3 - 1 = 2. The
                // mapping changes between the begin and end calls, so listeners to the first
                // signal find the old rows and listeners to the second the new ones.
                const int proxyRow = m->proxyRowOf(row);
                q->beginInsertRows(proxyParentOf(m), proxyRow, proxyRow);
                m->rejected.erase(at);
                q->endInsertRows();
            } else if (!accepted && !wasRejected) {
                const int proxyRow = m->proxyRowOf(row);
                q->beginRemoveRows(proxyParentOf(m), proxyRow, proxyRow);
                m->rejected.insert(at, row);
                q->endRemoveRows();
                // The row's children may have been shown until now; their mappings go with it.
                dropHidden();
                continue;
            }
            if (accepted) {
                // Only shown rows set the range. Refused rows between first and last take no proxy
                // row, so one dataChanged covers the block without gaps.
                first = first < 0 ? row : first;
                last = row;
            }
        }
        if (first < 0) {
            return;
        }
        const int lastColumn = std::min(bottomRight.column(), q->columnCount(proxyParentOf(m)) - 1);
        if (topLeft.column() > lastColumn) {
            return;
        }
        Q_EMIT q->dataChanged(q->createIndex(m->proxyRowOf(first), topLeft.column(), m),
            q->createIndex(m->proxyRowOf(last), lastColumn, m), roles);
    }
    // The mappings of rows no longer shown go: their parent went away or is filtered out now.
    void dropHidden()
    {
        dropOrphans();
        // Dropping one mapping can leave those beneath it without a mapped parent, so the search
        // starts over until a pass drops none. The break is needed because erase() invalidates the
        // iterator.
        bool dropped = true;
        while (dropped) {
            dropped = false;
            for (auto it = children.begin(); it != children.end(); ++it) {
                const QModelIndex sourceParent = (*it)->sourceParent;
                const Mapping *up = find(sourceParent.parent());
                if (!up || up->isRejected(sourceParent.row())) {
                    children.erase(it);
                    dropped = true;
                    break;
                }
            }
        }
    }
    // Moves and layout changes: the shown rows held by persistent indexes are found again
    // through the source's own persistent indexes once the source is through.
    void beginLayoutChange()
    {
        if (resetting > 0 || layoutChanging++ > 0) {
            return;
        }
        Q_EMIT q->layoutAboutToBeChanged();
        // Read after the signal, since views and other proxies make persistent indexes in answer
        // to it; read earlier, the list would miss those.
        heldProxy = q->persistentIndexList();
        heldSource.clear();
        for (const QModelIndex &index : std::as_const(heldProxy)) {
            heldSource.append(QPersistentModelIndex(q->mapToSource(index)));
        }
    }
    void endLayoutChange()
    {
        if (resetting > 0 || layoutChanging == 0 || --layoutChanging > 0) {
            return;
        }
        // The refused rows were numbered in the old order, so the mappings go; mapFromSource()
        // builds new ones from the source as it is now.
        top.reset();
        children.clear();
        QModelIndexList now;
        now.reserve(heldSource.size());
        for (const QPersistentModelIndex &source : std::as_const(heldSource)) {
            // Appended even when invalid because the row is gone or hidden now:
            // changePersistentIndexList() pairs the two lists by position, so none may be skipped.
            now.append(q->mapFromSource(source));
        }
        q->changePersistentIndexList(heldProxy, now);
        heldProxy.clear();
        heldSource.clear();
        Q_EMIT q->layoutChanged();
    }

    EntityMimeTypeFilterModel *const q;
    QStringList included;
    QStringList excluded;
    int headerGroup = EntityMimeTypeFilterModel::EntityTreeHeaders;
    mutable std::unique_ptr<Mapping> top;
    // Held through unique_ptr so that a Mapping keeps its address when the vector grows or
    // shrinks: proxy indexes and pending removals point to it.
    mutable std::vector<std::unique_ptr<Mapping>> children;
    std::vector<PendingRemoval> pending;
    QList<QMetaObject::Connection> connections;
    int resetting = 0;
    int layoutChanging = 0;
    // Between a source's two column signals: whether its users were told.
    std::vector<bool> columnChanges;
    QModelIndexList heldProxy;
    QList<QPersistentModelIndex> heldSource;
};

EntityMimeTypeFilterModel::EntityMimeTypeFilterModel(QObject *parent)
    : QAbstractProxyModel(parent)
    , d(std::make_unique<EntityMimeTypeFilterModelPrivate>(this))
{ }

EntityMimeTypeFilterModel::~EntityMimeTypeFilterModel() = default;

void EntityMimeTypeFilterModel::addMimeTypeInclusionFilter(const QString &mimeType)
{
    addMimeTypeInclusionFilters({ mimeType });
}

void EntityMimeTypeFilterModel::addMimeTypeInclusionFilters(const QStringList &mimeTypes)
{
    for (const QString &type : mimeTypes) {
        if (!d->included.contains(type)) {
            d->included.append(type);
        }
    }
    invalidateFilter();
}

void EntityMimeTypeFilterModel::addMimeTypeExclusionFilter(const QString &mimeType)
{
    addMimeTypeExclusionFilters({ mimeType });
}

void EntityMimeTypeFilterModel::addMimeTypeExclusionFilters(const QStringList &mimeTypes)
{
    for (const QString &type : mimeTypes) {
        if (!d->excluded.contains(type)) {
            d->excluded.append(type);
        }
    }
    invalidateFilter();
}

void EntityMimeTypeFilterModel::clearFilters()
{
    d->included.clear();
    d->excluded.clear();
    invalidateFilter();
}

QStringList EntityMimeTypeFilterModel::mimeTypeInclusionFilters() const
{
    return d->included;
}

QStringList EntityMimeTypeFilterModel::mimeTypeExclusionFilters() const
{
    return d->excluded;
}

void EntityMimeTypeFilterModel::setHeaderGroup(int group)
{
    d->headerGroup = group;
}

int EntityMimeTypeFilterModel::headerGroup() const
{
    return d->headerGroup;
}

void EntityMimeTypeFilterModel::invalidateFilter()
{
    // Mappings are dropped at the end of the reset under way, so the changed filters take effect
    // then.
    if (d->resetting > 0) {
        return;
    }
    // Nothing was shown yet: nobody needs to hear of it.
    if (!d->top && d->children.empty()) {
        return;
    }
    // A full reset instead of single inserts and removals: persistent indexes into the proxy, and
    // with them selections and expanded items in views, are lost.
    d->beginReset();
    d->endReset();
}

bool EntityMimeTypeFilterModel::filterAcceptsRow(
    int sourceRow, const QModelIndex &sourceParent) const
{
    // The type is read from column 0 and decides for the row alone; a row that passes is still
    // hidden under a refused parent, which mappingFor() sees to.
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const QString mimeType = index.data(EntityTreeModel::MimeTypeRole).toString();
    // Exclusion wins: a type in both lists is refused. Types are compared whole and without regard
    // to case; with no inclusion filter, everything not excluded passes.
    if (d->excluded.contains(mimeType, Qt::CaseInsensitive)) {
        return false;
    }
    return d->included.isEmpty() || d->included.contains(mimeType, Qt::CaseInsensitive);
}

void EntityMimeTypeFilterModel::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    for (const QMetaObject::Connection &c : std::as_const(d->connections)) {
        disconnect(c);
    }
    d->connections.clear();
    d->clear();
    // The old source may have been in the middle of a reset or layout change, whose second signal
    // no longer arrives; a count left above 0 would keep the proxy empty or make it ignore later
    // layout changes.
    d->resetting = 0;
    d->layoutChanging = 0;
    if (source) {
        // Connected before the base class connects its own: it tells of header changes from
        // the same signals, and whoever hears of them must find the rows already updated.
        auto &c = d->connections;
        c << connect(source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                d->sourceRowsInserted(parent, first, last);
            });
        c << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                d->sourceRowsAboutToBeRemoved(parent, first, last);
            });
        c << connect(source, &QAbstractItemModel::rowsRemoved, this,
            [this](
                const QModelIndex &, int first, int last) { d->sourceRowsRemoved(first, last); });
        c << connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                const QList<int> &roles) { d->sourceDataChanged(topLeft, bottomRight, roles); });
        auto beginLayout = [this] { d->beginLayoutChange(); };
        auto endLayout = [this] { d->endLayoutChange(); };
        c << connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, beginLayout);
        c << connect(source, &QAbstractItemModel::rowsMoved, this, endLayout);
        c << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, beginLayout);
        c << connect(source, &QAbstractItemModel::layoutChanged, this, endLayout);
        c << connect(source, &QAbstractItemModel::columnsAboutToBeMoved, this, beginLayout);
        c << connect(source, &QAbstractItemModel::columnsMoved, this, endLayout);
        // Columns are never filtered: the proxy's are the source's.
        c << connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                // The answer is kept for the second signal, so that begin and end calls stay
                // paired even if a mapping is made in between.
                const Mapping *m = d->resetting > 0 ? nullptr : d->find(parent);
                d->columnChanges.push_back(m != nullptr);
                if (m) {
                    beginInsertColumns(d->proxyParentOf(m), first, last);
                }
            });
        c << connect(source, &QAbstractItemModel::columnsInserted, this, [this] {
            if (!d->columnChanges.empty() && d->columnChanges.back()) {
                endInsertColumns();
            }
            if (!d->columnChanges.empty()) {
                d->columnChanges.pop_back();
            }
        });
        c << connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                const Mapping *m = d->resetting > 0 ? nullptr : d->find(parent);
                d->columnChanges.push_back(m != nullptr);
                if (m) {
                    beginRemoveColumns(d->proxyParentOf(m), first, last);
                }
            });
        c << connect(source, &QAbstractItemModel::columnsRemoved, this, [this] {
            if (!d->columnChanges.empty() && d->columnChanges.back()) {
                endRemoveColumns();
            }
            if (!d->columnChanges.empty()) {
                d->columnChanges.pop_back();
            }
        });
        auto begin = [this] { d->beginReset(); };
        auto end = [this] { d->endReset(); };
        c << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, begin);
        c << connect(source, &QAbstractItemModel::modelReset, this, end);
    }
    QAbstractProxyModel::setSourceModel(source);
    endResetModel();
}

QModelIndex EntityMimeTypeFilterModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this || !sourceModel()) {
        return QModelIndex();
    }
    const Mapping *m = d->mappingOf(proxyIndex);
    // A mapping below the top whose parent has gone would otherwise look like the top level, and
    // the index would map to a top-level row.
    if (m != d->top.get() && !m->sourceParent.isValid()) {
        return QModelIndex();
    }
    return sourceModel()->index(
        m->sourceRowOf(proxyIndex.row()), proxyIndex.column(), m->sourceParent);
}

QModelIndex EntityMimeTypeFilterModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || d->resetting > 0) {
        return QModelIndex();
    }
    Mapping *m = d->mappingFor(sourceIndex.parent());
    // The source can have rows that the handlers have not been told of yet; those are not shown
    // until they are.
    if (!m || sourceIndex.row() >= m->sourceRows || m->isRejected(sourceIndex.row())) {
        return QModelIndex();
    }
    return createIndex(m->proxyRowOf(sourceIndex.row()), sourceIndex.column(), m);
}

QModelIndex EntityMimeTypeFilterModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || !sourceModel() || d->resetting > 0) {
        return QModelIndex();
    }
    const QModelIndex sourceParent = mapToSource(parent);
    // A failed mapping gives the same invalid index that stands for the top level; without this
    // check a dead parent would list the top-level rows. rowCount(), columnCount() and
    // hasChildren() check the same.
    if (parent.isValid() && !sourceParent.isValid()) {
        return QModelIndex();
    }
    Mapping *m = d->mappingFor(sourceParent);
    if (!m || row >= m->proxyRows() || column >= sourceModel()->columnCount(sourceParent)) {
        return QModelIndex();
    }
    return createIndex(row, column, m);
}

QModelIndex EntityMimeTypeFilterModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.model() != this) {
        return QModelIndex();
    }
    const Mapping *m = d->mappingOf(child);
    if (m == d->top.get() || !m->sourceParent.isValid()) {
        return QModelIndex();
    }
    return mapFromSource(m->sourceParent);
}

QModelIndex EntityMimeTypeFilterModel::sibling(int row, int column, const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this) {
        return QModelIndex();
    }
    if (row == index.row() && column == index.column()) {
        return index;
    }
    // The mapping comes straight from the index, which saves the way over the parent to the source
    // and back.
    Mapping *m = d->mappingOf(index);
    if (m != d->top.get() && !m->sourceParent.isValid()) {
        return QModelIndex();
    }
    if (row < 0 || column < 0 || row >= m->proxyRows()
        || column >= sourceModel()->columnCount(m->sourceParent)) {
        return QModelIndex();
    }
    return createIndex(row, column, m);
}

int EntityMimeTypeFilterModel::rowCount(const QModelIndex &parent) const
{
    if (!sourceModel() || d->resetting > 0) {
        return 0;
    }
    const QModelIndex sourceParent = mapToSource(parent);
    if (parent.isValid() && !sourceParent.isValid()) {
        return 0;
    }
    const Mapping *m = d->mappingFor(sourceParent);
    return m ? m->proxyRows() : 0;
}

int EntityMimeTypeFilterModel::columnCount(const QModelIndex &parent) const
{
    if (!sourceModel()) {
        return 0;
    }
    const QModelIndex sourceParent = mapToSource(parent);
    if (parent.isValid() && !sourceParent.isValid()) {
        return 0;
    }
    return sourceModel()->columnCount(sourceParent);
}

bool EntityMimeTypeFilterModel::hasChildren(const QModelIndex &parent) const
{
    if (!sourceModel()) {
        return false;
    }
    const QModelIndex sourceParent = mapToSource(parent);
    if (parent.isValid() && !sourceParent.isValid()) {
        return false;
    }
    if (!sourceModel()->hasChildren(sourceParent)) {
        return false;
    }
    // Rows still to be fetched: the source knows better than an empty mapping.
    if (sourceModel()->canFetchMore(sourceParent)) {
        return true;
    }
    // A parent whose children are all filtered out has none here, though the source says
    // otherwise.
    return rowCount(parent) > 0 && columnCount(parent) > 0;
}

QVariant EntityMimeTypeFilterModel::headerData(
    int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel()) {
        return QVariant();
    }
    if (orientation == Qt::Vertical) {
        // Vertical sections are top-level rows: with rejected {1}, section 1 takes the header of
        // source row 2. Horizontal sections pass unchanged, as columns are not filtered.
        const Mapping *m = d->mappingFor(QModelIndex());
        if (!m || section < 0 || section >= m->proxyRows()) {
            return QAbstractItemModel::headerData(section, orientation, role);
        }
        section = m->sourceRowOf(section);
    }
    return sourceModel()->headerData(section, orientation, role);
}
