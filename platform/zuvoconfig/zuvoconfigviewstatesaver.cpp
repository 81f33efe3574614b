/*
 * Turns the state of an item view into strings in a configuration group and applies them again as
 * the model's rows turn up. The restore methods fill the pending fields of the private object,
 * then run watchModel() and processPending(). Model signals repeat processPending() until nothing
 * is pending, and then the object deletes itself. Set the view or selection model before
 * restoring: the setters watch the model but do not try pending requests.
 */
#include "zuvoconfigviewstatesaver.h"

#include "zuvoconfiggroup.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

class ZuvoConfigViewStateSaverPrivate
{
public:
    // Runs while q is still being constructed: its QObject base is ready to receive signals, but
    // its d pointer is not set, so q's own methods must not be called here.
    explicit ZuvoConfigViewStateSaverPrivate(ZuvoConfigViewStateSaver *qq)
        : q(qq)
    {
        // Rows that never come must not keep the object alive for the rest of the session.
        giveUp.setSingleShot(true);
        // The timer is not started here. processPending() starts it, so an object that was never
        // asked to restore does not time out.
        giveUp.setInterval(60 * 1000);
        QObject::connect(&giveUp, &QTimer::timeout, q, &QObject::deleteLater);
    }

    ZuvoConfigViewStateSaver *const q;
    // The view and the models belong to others and may be destroyed first; these pointers then
    // turn null, which is why they are tested before use.
    QPointer<QAbstractItemView> view;
    QPointer<QItemSelectionModel> selectionModel;
    // The model that modelConnections belong to.
    QPointer<const QAbstractItemModel> watchedModel;
    QList<QMetaObject::Connection> modelConnections;
    QStringList pendingSelection;
    QStringList pendingExpansion;
    // Empty means that there is no request.
    QString pendingCurrent;
    // A negative position leaves that scroll bar where it is.
    int verticalScroll = -1;
    int horizontalScroll = -1;
    bool scrollPending = false;
    QTimer giveUp;

    // A selection model set on its own wins over the view. Indexes found in this model are also
    // passed to the tree for expanding, so when both are set they have to show the same model.
    const QAbstractItemModel *model() const
    {
        if (selectionModel) {
            return selectionModel->model();
        }
        return view ? view->model() : nullptr;
    }

    bool hasPending() const
    {
        return !pendingSelection.isEmpty() || !pendingExpansion.isEmpty()
            || !pendingCurrent.isEmpty() || scrollPending;
    }

    void watchModel()
    {
        const QAbstractItemModel *m = model();
        // Every restore call comes through here; without this test the same model would be
        // connected again and each signal would start several passes.
        if (m == watchedModel) {
            return;
        }
        for (const auto &c : std::as_const(modelConnections)) {
            QObject::disconnect(c);
        }
        modelConnections.clear();
        watchedModel = m;
        if (!m) {
            return;
        }
        auto retry = [this] { processPending(); };
        // A string may name a row that is not there yet, so any change that can bring rows leads
        // to another try. Once the model is destroyed there is nothing left to restore into.
        modelConnections << QObject::connect(m, &QAbstractItemModel::rowsInserted, q, retry)
                         << QObject::connect(m, &QAbstractItemModel::modelReset, q, retry)
                         << QObject::connect(m, &QAbstractItemModel::layoutChanged, q, retry)
                         << QObject::connect(m, &QObject::destroyed, q, &QObject::deleteLater);
    }

    // Tries all pending requests once and keeps those whose rows are missing. A request is dropped
    // as soon as it is applied, so a later pass does not undo what the user has changed since.
    void processPending()
    {
        const QAbstractItemModel *m = model();
        if (!m) {
            giveUp.start();
            return;
        }
        QItemSelectionModel *sm
            = selectionModel ? selectionModel.data() : (view ? view->selectionModel() : nullptr);
        for (auto it = pendingSelection.begin(); it != pendingSelection.end();) {
            const QModelIndex index = q->indexFromConfigString(m, *it);
            if (index.isValid() && sm) {
                // Select adds to the present selection without clearing it, since the rows may
                // arrive over several passes. Rows extends it to whole rows, which is what
                // saveState() collects.
                sm->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
                it = pendingSelection.erase(it);
            } else {
                ++it;
            }
        }
        if (!pendingCurrent.isEmpty() && sm) {
            const QModelIndex index = q->indexFromConfigString(m, pendingCurrent);
            if (index.isValid()) {
                // NoUpdate moves the current item without touching the selection restored above.
                sm->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
                pendingCurrent.clear();
            }
        }
        auto *tree = qobject_cast<QTreeView *>(view.data());
        for (auto it = pendingExpansion.begin(); it != pendingExpansion.end();) {
            const QModelIndex index = q->indexFromConfigString(m, *it);
            if (index.isValid() && tree) {
                tree->expand(index);
                it = pendingExpansion.erase(it);
            } else if (!tree) {
                // Only a QTreeView can expand branches. For other views the strings are dropped,
                // or they would keep the object waiting and hold back the scroll position.
                it = pendingExpansion.erase(it);
            } else {
                ++it;
            }
        }
        // The scroll position means something only once the branches it counted are open.
        if (scrollPending && pendingExpansion.isEmpty()) {
            if (view) {
                if (verticalScroll >= 0) {
                    view->verticalScrollBar()->setValue(verticalScroll);
                }
                if (horizontalScroll >= 0) {
                    view->horizontalScrollBar()->setValue(horizontalScroll);
                }
            }
            // Cleared even without a view, as there is then nothing to scroll.
            scrollPending = false;
        }
        if (!hasPending()) {
            giveUp.stop();
            // Deletion is deferred because this may run inside a model signal or one of q's own
            // methods.
            q->deleteLater();
        } else {
            // Starting again resets the timer, so the minute counts from the latest pass and not
            // from the first request.
            giveUp.start();
        }
    }

    // Appends a parent before its children and goes down only into expanded branches, so what is
    // open below a collapsed branch is not recorded. Column 0 stands for the row.
    void collectExpanded(QTreeView *tree, const QModelIndex &parent, QStringList &out) const
    {
        const QAbstractItemModel *m = tree->model();
        const int rows = m->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = m->index(row, 0, parent);
            if (tree->isExpanded(index)) {
                out.append(q->indexToConfigString(index));
                collectExpanded(tree, index, out);
            }
        }
    }
};

ZuvoConfigViewStateSaver::ZuvoConfigViewStateSaver(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZuvoConfigViewStateSaverPrivate>(this))
{ }

ZuvoConfigViewStateSaver::~ZuvoConfigViewStateSaver() = default;

void ZuvoConfigViewStateSaver::setView(QAbstractItemView *view)
{
    d->view = view;
    d->watchModel();
}

QAbstractItemView *ZuvoConfigViewStateSaver::view() const
{
    return d->view;
}

void ZuvoConfigViewStateSaver::setSelectionModel(QItemSelectionModel *selectionModel)
{
    d->selectionModel = selectionModel;
    d->watchModel();
}

QItemSelectionModel *ZuvoConfigViewStateSaver::selectionModel() const
{
    if (d->selectionModel) {
        return d->selectionModel;
    }
    return d->view ? d->view->selectionModel() : nullptr;
}

void ZuvoConfigViewStateSaver::saveState(ZuvoConfigGroup &configGroup)
{
    if (QItemSelectionModel *sm = selectionModel()) {
        QStringList selection;
        // Holds the rows whose columns are all selected; a row with just some cells selected is
        // not saved.
        const QModelIndexList rows = sm->selectedRows();
        for (const QModelIndex &index : rows) {
            selection.append(indexToConfigString(index));
        }
        configGroup.writeEntry(QStringLiteral("Selection"), selection);
        const QModelIndex current = sm->currentIndex();
        // Without a current item an empty string is stored, which restoring takes as no request.
        configGroup.writeEntry(QStringLiteral("CurrentIndex"),
            current.isValid() ? indexToConfigString(current) : QString());
    }
    if (auto *tree = qobject_cast<QTreeView *>(d->view.data()); tree && tree->model()) {
        QStringList expanded;
        d->collectExpanded(tree, QModelIndex(), expanded);
        configGroup.writeEntry(QStringLiteral("Expansion"), expanded);
    }
    if (d->view) {
        // Vertical first, then horizontal, the order restoreState() reads: "120,0" is 120 down and
        // 0 across.
        configGroup.writeEntry(QStringLiteral("ScrollState"),
            QList<int> {
                d->view->verticalScrollBar()->value(), d->view->horizontalScrollBar()->value() });
    }
}

// Fills all pending fields before the single pass at the end. A pass after each key could find
// nothing left to do and schedule the deletion too early.
void ZuvoConfigViewStateSaver::restoreState(const ZuvoConfigGroup &configGroup)
{
    if (configGroup.hasKey(QStringLiteral("Selection"))) {
        d->pendingSelection = configGroup.readEntry(QStringLiteral("Selection"), QStringList());
    }
    if (configGroup.hasKey(QStringLiteral("CurrentIndex"))) {
        d->pendingCurrent = configGroup.readEntry(QStringLiteral("CurrentIndex"), QString());
    }
    if (configGroup.hasKey(QStringLiteral("Expansion"))) {
        d->pendingExpansion = configGroup.readEntry(QStringLiteral("Expansion"), QStringList());
    }
    const QList<int> scroll = configGroup.readEntry(QStringLiteral("ScrollState"), QList<int>());
    // Any other size means that the entry is missing or malformed, and scrolling is left out. With
    // two numbers restoreScrollState() runs the pass itself, hence the return.
    if (scroll.size() == 2) {
        restoreScrollState(scroll.at(0), scroll.at(1));
        return;
    }
    d->watchModel();
    d->processPending();
}

void ZuvoConfigViewStateSaver::restoreSelection(const QStringList &indexStrings)
{
    // Replaces an earlier request that is still waiting; the two lists are not merged.
    d->pendingSelection = indexStrings;
    d->watchModel();
    d->processPending();
}

void ZuvoConfigViewStateSaver::restoreCurrentItem(const QString &indexString)
{
    d->pendingCurrent = indexString;
    d->watchModel();
    d->processPending();
}

void ZuvoConfigViewStateSaver::restoreExpanded(const QStringList &indexStrings)
{
    d->pendingExpansion = indexStrings;
    d->watchModel();
    d->processPending();
}

void ZuvoConfigViewStateSaver::restoreScrollState(int verticalScroll, int horizontalScroll)
{
    d->verticalScroll = verticalScroll;
    d->horizontalScroll = horizontalScroll;
    // A flag of its own is needed because 0 is a real position and -1 means leave alone.
    d->scrollPending = true;
    d->watchModel();
    d->processPending();
}
