/*
 * Keeps a list of source indexes, the roots, and presents their direct children as consecutive
 * blocks of one flat list. Roots are read from the selection model and mapped down to the source.
 * A child's proxy row is the size of the blocks before it plus its own row; no counts are stored,
 * so both mapping directions work them out from the live source. Source signals come in begin and
 * end pairs, which either become matching row signals of the proxy or are folded into one reset.
 * The list of roots is replaced only inside a reset.
 */
#include "zuvoselectionproxymodel.h"

#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>

class ZuvoSelectionProxyModelPrivate
{
public:
    explicit ZuvoSelectionProxyModelPrivate(ZuvoSelectionProxyModel *q)
        : q(q)
    { }

    // Row of the first child of the root at `position` in the flat list.
    int offsetOf(int position) const
    {
        int offset = 0;
        for (int i = 0; i < position; ++i) {
            // A root that went away with a source reset has no rows until the reset is through.
            if (roots.at(i).isValid()) {
                // An invalid index stands for the top level of the source, so without the check
                // above a dead root would add all top-level rows.
                offset += q->sourceModel()->rowCount(roots.at(i));
            }
        }
        return offset;
    }
    // Place of a parent in the list of roots, or -1 if its children are not shown.
    int positionOf(const QModelIndex &sourceParent) const
    {
        // Top-level rows are never shown. Returning here also keeps an invalid parent from
        // comparing equal to a root that has become invalid.
        if (!sourceParent.isValid()) {
            return -1;
        }
        // Roots are stored by their column 0 index, so the parent is brought to that column before
        // the comparison.
        const QModelIndex first = sourceParent.sibling(sourceParent.row(), 0);
        for (int i = 0; i < roots.size(); ++i) {
            if (roots.at(i) == first) {
                return i;
            }
        }
        return -1;
    }
    // Whether one of the roots lies at or under the rows first..last of parent.
    bool touchesRoot(const QModelIndex &parent, int first, int last) const
    {
        for (const QPersistentModelIndex &root : roots) {
            // Climbs from the root to the top level, since removing any ancestor removes the root
            // too. If a selected folder is two levels down, the removal of its grandparent is
            // found on the third step.
            for (QModelIndex i = root; i.isValid(); i = i.parent()) {
                if (i.parent() == parent && i.row() >= first && i.row() <= last) {
                    return true;
                }
            }
        }
        return false;
    }
    QModelIndex toSource(const QModelIndex &index) const
    {
        // Down the proxy chain of the selection model to our source model.
        QModelIndex current = index;
        while (current.isValid() && current.model() != q->sourceModel()) {
            auto *proxy = qobject_cast<const QAbstractProxyModel *>(current.model());
            if (!proxy) {
                // The chain ended in a model that is neither a proxy nor our source, so this index
                // cannot become a root.
                return QModelIndex();
            }
            current = proxy->mapToSource(current);
        }
        return current;
    }
    // Maps the current selection to roots: one column 0 index per selected row, without
    // duplicates, in the order of the ranges. Without a selection model or a source the list is
    // empty.
    QList<QPersistentModelIndex> selectedRoots() const
    {
        QList<QPersistentModelIndex> out;
        if (!selectionModel || !q->sourceModel()) {
            return out;
        }
        const QItemSelection selection = selectionModel->selection();
        for (const QItemSelectionRange &range : selection) {
            for (int row = range.top(); row <= range.bottom(); ++row) {
                // Always takes column 0, so a row selected only in another column still counts.
                const QModelIndex selected = range.model()->index(row, 0, range.parent());
                const QModelIndex source = toSource(selected);
                if (source.isValid()) {
                    const QPersistentModelIndex root(source.sibling(source.row(), 0));
                    if (!out.contains(root)) {
                        out.append(root);
                    }
                }
            }
        }
        return out;
    }
    // Source changes can nest, and a model must not begin a second reset inside the first. Only
    // the step from 0 to 1 is announced.
    void beginReset()
    {
        if (resetting++ == 0) {
            q->beginResetModel();
        }
    }
    void endReset()
    {
        // An end without a begin is ignored, so the depth cannot fall below zero. With two nested
        // changes the depth goes 1, 2, 1, 0 and only the last step ends the reset.
        if (resetting > 0 && --resetting == 0) {
            // The roots must be current before endResetModel(), because views read the rows as
            // soon as it signals.
            roots = selectedRoots();
            q->endResetModel();
        }
    }
    void selectionChanged()
    {
        const QList<QPersistentModelIndex> now = selectedRoots();
        // Selecting a further column of a selected row leaves the roots equal, and no reset is
        // sent. During a reset nothing is lost by returning, as endReset() reads the selection
        // again.
        if (now == roots || resetting > 0) {
            return;
        }
        q->beginResetModel();
        roots = now;
        q->endResetModel();
    }

    ZuvoSelectionProxyModel *const q;
    // Becomes null when the selection model is deleted elsewhere; selectedRoots() then gives an
    // empty list.
    QPointer<QItemSelectionModel> selectionModel;
    ZuvoSelectionProxyModel::FilterBehavior behavior
        = ZuvoSelectionProxyModel::ChildrenOfExactSelection;
    // Column 0 indexes of the source, each at most once. Being persistent, they follow their rows
    // when others are inserted or removed around them.
    QList<QPersistentModelIndex> roots;
    // Connections to the current source only; setSourceModel() drops them before it takes another.
    QList<QMetaObject::Connection> connections;
    // Depth of source changes under way that are shown as a reset. While it is above zero, row and
    // data signals are not forwarded.
    int resetting = 0;
    // A removal that takes a root away is shown as a reset: set between the two removal signals.
    bool removalResets = false;
};

ZuvoSelectionProxyModel::ZuvoSelectionProxyModel(
    QItemSelectionModel *selectionModel, QObject *parent)
    : QAbstractProxyModel(parent)
    , d(std::make_unique<ZuvoSelectionProxyModelPrivate>(this))
{
    d->selectionModel = selectionModel;
    // No roots are read here: they need a source model, so the list stays empty until
    // setSourceModel() is called.
    if (selectionModel) {
        connect(selectionModel, &QItemSelectionModel::selectionChanged, this,
            [this] { d->selectionChanged(); });
        connect(selectionModel, &QItemSelectionModel::modelChanged, this,
            [this] { d->selectionChanged(); });
    }
}

// Defined here because the unique_ptr needs the complete private class to delete it.
ZuvoSelectionProxyModel::~ZuvoSelectionProxyModel() = default;

QItemSelectionModel *ZuvoSelectionProxyModel::selectionModel() const
{
    return d->selectionModel;
}

void ZuvoSelectionProxyModel::setFilterBehavior(FilterBehavior behavior)
{
    d->behavior = behavior;
}

ZuvoSelectionProxyModel::FilterBehavior ZuvoSelectionProxyModel::filterBehavior() const
{
    return d->behavior;
}

QModelIndexList ZuvoSelectionProxyModel::sourceRootIndexes() const
{
    QModelIndexList out;
    for (const QPersistentModelIndex &root : d->roots) {
        // The copies are plain indexes and do not follow later changes of the source.
        out.append(root);
    }
    return out;
}

void ZuvoSelectionProxyModel::setSourceModel(QAbstractItemModel *source)
{
    // One reset covers the whole swap, so views never see the roots of one model with the rows of
    // another.
    beginResetModel();
    for (const QMetaObject::Connection &c : std::as_const(d->connections)) {
        disconnect(c);
    }
    d->connections.clear();
    d->roots.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        auto &c = d->connections;
        c << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                // The source still has its old rows here, so the offset is that of the list before
                // the insert. With offset 2, a child going to row 1 is announced as proxy row 3.
                const int position = d->positionOf(parent);
                if (position >= 0 && d->resetting == 0) {
                    const int offset = d->offsetOf(position);
                    beginInsertRows(QModelIndex(), offset + first, offset + last);
                }
            });
        c << connect(
            source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent) {
                // Must be the same test as in the slot before the insert, or begin and end would
                // not pair up.
                if (d->positionOf(parent) >= 0 && d->resetting == 0) {
                    endInsertRows();
                }
            });
        c << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (d->resetting > 0) {
                    return;
                }
                // Checked before the plain removal: the source reports only the topmost removed
                // rows, not the children of a root below them, so no row span could describe the
                // loss. This holds too when one root lies under another.
                if (d->touchesRoot(parent, first, last)) {
                    d->removalResets = true;
                    d->beginReset();
                    return;
                }
                const int position = d->positionOf(parent);
                if (position >= 0) {
                    const int offset = d->offsetOf(position);
                    beginRemoveRows(QModelIndex(), offset + first, offset + last);
                }
            });
        c << connect(
            source, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &parent) {
                // Tested first, because the depth is above zero here through our own beginReset()
                // and the check below would leave the reset open.
                if (d->removalResets) {
                    d->removalResets = false;
                    d->endReset();
                    return;
                }
                if (d->resetting == 0 && d->positionOf(parent) >= 0) {
                    endRemoveRows();
                }
            });
        // Moves, layout changes, column changes and resets: shown as a reset.
        auto begin = [this] { d->beginReset(); };
        auto end = [this] { d->endReset(); };
        c << connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, begin);
        c << connect(source, &QAbstractItemModel::rowsMoved, this, end);
        c << connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, begin);
        c << connect(source, &QAbstractItemModel::columnsInserted, this, end);
        c << connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, begin);
        c << connect(source, &QAbstractItemModel::columnsRemoved, this, end);
        c << connect(source, &QAbstractItemModel::columnsAboutToBeMoved, this, begin);
        c << connect(source, &QAbstractItemModel::columnsMoved, this, end);
        c << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
        c << connect(source, &QAbstractItemModel::layoutChanged, this, end);
        c << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, begin);
        c << connect(source, &QAbstractItemModel::modelReset, this, end);
        c << connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                const QList<int> &roles) {
                if (d->resetting > 0) {
                    return;
                }
                const int position = d->positionOf(topLeft.parent());
                // Also true for changes at the top level, so renaming a selected folder is not
                // forwarded.
                if (position < 0) {
                    return;
                }
                const int offset = d->offsetOf(position);
                const int columns = columnCount();
                // Children may have more columns than the proxy shows. The span is cut to the
                // shown ones, and a change wholly to the right of them is dropped.
                const int lastColumn = qMin(bottomRight.column(), columns - 1);
                if (topLeft.column() > lastColumn) {
                    return;
                }
                Q_EMIT dataChanged(index(offset + topLeft.row(), topLeft.column()),
                    index(offset + bottomRight.row(), lastColumn), roles);
            });
        c << connect(source, &QAbstractItemModel::headerDataChanged, this,
            &QAbstractItemModel::headerDataChanged);
        // Has to follow the base class call, since selectedRoots() maps down to whatever
        // sourceModel() returns.
        d->roots = d->selectedRoots();
    }
    endResetModel();
}

QModelIndex ZuvoSelectionProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.model() != this) {
        return QModelIndex();
    }
    // Takes the block sizes off the row until it falls inside one. Row 2 over blocks of 1 and 2
    // rows becomes row 1 of the second root.
    int row = proxyIndex.row();
    for (const QPersistentModelIndex &root : d->roots) {
        if (!root.isValid()) {
            continue;
        }
        const int count = sourceModel()->rowCount(root);
        if (row < count) {
            return sourceModel()->index(row, proxyIndex.column(), root);
        }
        row -= count;
    }
    return QModelIndex();
}

QModelIndex ZuvoSelectionProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    // During a reset the roots and the source rows may disagree, so no index is given out.
    if (!sourceIndex.isValid() || !sourceModel() || d->resetting > 0) {
        return QModelIndex();
    }
    const int position = d->positionOf(sourceIndex.parent());
    if (position < 0 || sourceIndex.column() >= columnCount()) {
        return QModelIndex();
    }
    return index(d->offsetOf(position) + sourceIndex.row(), sourceIndex.column());
}

QModelIndex ZuvoSelectionProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) {
        return QModelIndex();
    }
    // The index carries only row and column; mapToSource() finds the root again on each call.
    return createIndex(row, column);
}

QModelIndex ZuvoSelectionProxyModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int ZuvoSelectionProxyModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel()) {
        return 0;
    }
    return d->offsetOf(d->roots.size());
}

int ZuvoSelectionProxyModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel()) {
        return 0;
    }
    // Taken from the top level of the source, not from the roots, so it stays the same whichever
    // folders are selected.
    return sourceModel()->columnCount(QModelIndex());
}

bool ZuvoSelectionProxyModel::hasChildren(const QModelIndex &parent) const
{
    // The base class would ask the source about its top level, which can have rows while this list
    // is empty.
    return rowCount(parent) > 0 && columnCount(parent) > 0;
}

QVariant ZuvoSelectionProxyModel::headerData(
    int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel() || (orientation == Qt::Vertical)) {
        return QAbstractProxyModel::headerData(section, orientation, role);
    }
    // Columns match those of the source, so the section is passed on unchanged and headings exist
    // even without rows.
    return sourceModel()->headerData(section, orientation, role);
}

QModelIndex ZuvoSelectionProxyModel::sibling(int row, int column, const QModelIndex &idx) const
{
    return idx.isValid() ? index(row, column) : QModelIndex();
}
