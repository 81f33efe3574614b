/*
 * Lets the user pick folders from a tree rebuilt from the flat, depth-marked list of
 * collectionEntries(). The constructor creates the widgets, chooses the model and fills the tree;
 * model signals, filter setters and setDefaultCollection() then call refill() again. Each node
 * carries its Collection as user data, from which selectedCollections() answers. A node's
 * selectable flag says whether its folder passed the filter, and pruning, double-click and the OK
 * button depend on it.
 */
#include "collectiondialog.h"

#include "olvenda/collectionlist_p.h"
#include "olvenda/entitytreemodel.h"
#include "olvenda/monitor.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Olvenda;

class Olvenda::CollectionDialogPrivate
{
public:
    explicit CollectionDialogPrivate(CollectionDialog *q)
        : q(q)
    { }

    void refill()
    {
        // Ids are noted first because clear() deletes the nodes that hold the selection.
        QList<Collection::Id> selected;
        for (const Collection &c : q->selectedCollections()) {
            selected.append(c.id());
        }
        if (wanted.isValid()) {
            selected = { wanted.id() };
        }
        tree->clear();
        QList<QTreeWidgetItem *> parents;
        for (const CollectionEntry &entry : collectionEntries(model)) {
            // parents holds the path to the previous node, and cutting it to the entry's depth
            // leaves this entry's ancestors. With depths 0, 1, 2, 1 the list has three nodes at
            // the fourth entry and is cut to one, so the new node goes under the depth 0 folder.
            // This needs parents listed before their children.
            parents.resize(entry.depth);
            auto *node = parents.isEmpty() || !parents.constLast()
                ? new QTreeWidgetItem(tree, { entry.collection.displayName() })
                : new QTreeWidgetItem(parents.constLast(), { entry.collection.displayName() });
            node->setData(0, Qt::UserRole, QVariant::fromValue(entry.collection));
            // A folder that does not pass stays as a step on the way to one that does.
            if (!filter.accepts(entry.collection)) {
                node->setFlags(node->flags() & ~(Qt::ItemIsSelectable));
                node->setForeground(0, q->palette().brush(QPalette::Disabled, QPalette::Text));
            } else if (selected.contains(entry.collection.id())) {
                node->setSelected(true);
                tree->setCurrentItem(node);
                // The default is dropped once it is selected. One that is missing or fails the
                // filter stays pending, so a later refill, say after a filter change, can still
                // select it.
                if (wanted.isValid()) {
                    wanted = Collection();
                }
            }
            parents.append(node);
        }
        // Folders with nothing choosable below them are noise.
        prune(tree->invisibleRootItem());
        // Each refill creates new nodes, so the expansion has to be applied again.
        if (options & CollectionDialog::KeepTreeExpanded) {
            tree->expandAll();
        }
        // Called directly as well as on itemSelectionChanged, so that OK is also right after a
        // fill that selects nothing, as on first opening.
        updateButton();
    }
    // Works from the leaves up and returns whether the node stays: it is selectable itself or kept
    // a child. A greyed account with a selectable inbox stays; a greyed leaf goes. refill() calls
    // this after its loop, because parents points to nodes that may be deleted here.
    bool prune(QTreeWidgetItem *node)
    {
        bool keep = node == tree->invisibleRootItem() || (node->flags() & Qt::ItemIsSelectable);
        // Counts down because taking a child shifts the indexes of those after it.
        for (int i = node->childCount() - 1; i >= 0; --i) {
            if (prune(node->child(i))) {
                keep = true;
            } else {
                // takeChild() hands over ownership, so the detached subtree must be deleted here.
                delete node->takeChild(i);
            }
        }
        return keep;
    }
    void updateButton()
    {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!q->selectedCollections().isEmpty());
    }

    CollectionDialog *const q;
    CollectionDialog::CollectionDialogOptions options;
    std::unique_ptr<Monitor> monitor;
    // Destroyed before monitor, being declared after it; the model is built on that raw pointer.
    std::unique_ptr<EntityTreeModel> ownModel;
    // Turns null if a caller's model is deleted, and the next refill then gives an empty tree.
    QPointer<QAbstractItemModel> model;
    CollectionFilter filter;
    Collection wanted;
    // The three widgets belong to the dialog through Qt's parent-child ownership, so they are not
    // deleted here.
    QLabel *description = nullptr;
    QTreeWidget *tree = nullptr;
    QDialogButtonBox *buttons = nullptr;
};

CollectionDialog::CollectionDialog(QWidget *parent)
    : CollectionDialog(None, nullptr, parent)
{ }

CollectionDialog::CollectionDialog(QAbstractItemModel *model, QWidget *parent)
    : CollectionDialog(None, model, parent)
{ }

CollectionDialog::CollectionDialog(
    CollectionDialogOptions options, QAbstractItemModel *model, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<CollectionDialogPrivate>(this))
{
    // The options and all widgets must be set up before the first refill(), which reads the tree's
    // selection and updates the OK button.
    d->options = options;
    setWindowTitle(zuvoi18n("Select a Folder"));
    auto *layout = new QVBoxLayout(this);
    d->description = new QLabel(this);
    d->description->setWordWrap(true);
    d->description->hide();
    layout->addWidget(d->description);
    d->tree = new QTreeWidget(this);
    d->tree->setHeaderHidden(true);
    layout->addWidget(d->tree);
    d->buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(d->buttons);
    connect(d->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(d->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(d->tree, &QTreeWidget::itemSelectionChanged, this, [this] { d->updateButton(); });
    connect(d->tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // A greyed folder can still be double-clicked, but must not close the dialog as a choice.
        if (item->flags() & Qt::ItemIsSelectable) {
            accept();
        }
    });

    if (!model) {
        d->monitor = std::make_unique<Monitor>();
        d->monitor->setCollectionMonitored(Collection::root());
        d->monitor->setTypeMonitored(Monitor::Collections);
        d->ownModel = std::make_unique<EntityTreeModel>(d->monitor.get());
        d->ownModel->setItemPopulation(false);
        model = d->ownModel.get();
    }
    d->model = model;
    for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved }) {
        connect(model, signal, this, [this] { d->refill(); });
    }
    connect(model, &QAbstractItemModel::modelReset, this, [this] { d->refill(); });
    d->refill();
}

CollectionDialog::~CollectionDialog() = default;

void CollectionDialog::setMimeTypeFilter(const QStringList &mimeTypes)
{
    d->filter.mimeTypes = mimeTypes;
    d->refill();
}

void CollectionDialog::setAccessRightsFilter(Collection::Rights rights)
{
    d->filter.rights = rights;
    d->refill();
}

void CollectionDialog::setDescription(const QString &text)
{
    d->description->setText(text);
    d->description->setVisible(!text.isEmpty());
}

void CollectionDialog::setDefaultCollection(const Collection &collection)
{
    d->wanted = collection;
    d->refill();
}

Collection CollectionDialog::selectedCollection() const
{
    // value(0) gives an invalid Collection for an empty list, where at(0) would be out of range.
    // With several chosen it returns the first that the tree reports.
    return selectedCollections().value(0);
}

Collection::List CollectionDialog::selectedCollections() const
{
    Collection::List out;
    for (const QTreeWidgetItem *item : d->tree->selectedItems()) {
        // This is the copy stored at the last refill, not a fresh read from the model.
        out.append(item->data(0, Qt::UserRole).value<Collection>());
    }
    return out;
}

void CollectionDialog::setSelectionMode(QAbstractItemView::SelectionMode mode)
{
    d->tree->setSelectionMode(mode);
}

QTreeWidget *CollectionDialog::view() const
{
    return d->tree;
}
