/*
 * Shows a key model through a sorting and filtering proxy and offers to copy or delete its rows.
 * The view deals in proxy rows while the keys sit in the source model, so an index from the view
 * is mapped before it picks a key. Deleting changes only the model in memory, not the key store.
 * setKeyModel() comes first: before it there are no keys to list or delete.
 */
#include "dkimmanagerkeytreeview.h"

#include "medulo/dkim/dkimmanagerkeymodel.h"
#include "medulo/dkim/dkimmanagerkeyproxymodel.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvostandardguiitem.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>

using namespace Vistrel;

DKIMManagerKeyTreeView::DKIMManagerKeyTreeView(QWidget *parent)
    : QTreeView(parent)
    , mManagerKeyProxyModel(new Medulo::DKIMManagerKeyProxyModel(this))
{
    mManagerKeyProxyModel->setObjectName(QStringLiteral("mManagerKeyProxyModel"));
    setRootIsDecorated(false);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    setSortingEnabled(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTreeView::customContextMenuRequested, this,
        &DKIMManagerKeyTreeView::slotCustomContextMenuRequested);
}

DKIMManagerKeyTreeView::~DKIMManagerKeyTreeView() = default;

void DKIMManagerKeyTreeView::setKeyModel(Medulo::DKIMManagerKeyModel *model)
{
    mKeyModel = model;
    mManagerKeyProxyModel->setSourceModel(mKeyModel);
    setModel(mManagerKeyProxyModel);
    // The header has no sections until a model is set, so columns can be hidden only after
    // setModel().
    hideColumn(Medulo::DKIMManagerKeyModel::LastUsedDateTimeRole);
    hideColumn(Medulo::DKIMManagerKeyModel::StoredAtDateTimeRole);
}

void DKIMManagerKeyTreeView::setFilterStr(const QString &text)
{
    // The filter acts on the proxy alone. keyInfos() reads the source model, so keys hidden by a
    // search are still in the list that gets saved.
    mManagerKeyProxyModel->setFilterText(text);
}

QList<Medulo::KeyInfo> DKIMManagerKeyTreeView::keyInfos() const
{
    return mKeyModel ? mKeyModel->keyInfos() : QList<Medulo::KeyInfo>();
}

void DKIMManagerKeyTreeView::clear()
{
    if (mKeyModel) {
        mKeyModel->clear();
    }
}

void DKIMManagerKeyTreeView::deleteSelectedItems()
{
    if (!mKeyModel) {
        return;
    }
    // Gives one index per selected row instead of one per cell, so no row is listed twice.
    const QModelIndexList selected = selectionModel()->selectedRows(0);
    if (selected.isEmpty()) {
        return;
    }
    QList<int> rows;
    for (const QModelIndex &index : selected) {
        // Sorting or filtering makes proxy row numbers differ from source rows, and the key list
        // below is indexed by source row.
        rows.append(mManagerKeyProxyModel->mapToSource(index).row());
    }
    std::sort(rows.begin(), rows.end());
    QList<Medulo::KeyInfo> remaining = mKeyModel->keyInfos();
    // Going from the highest row down keeps the remaining numbers valid. With rows 1 and 3 of five
    // keys, 3 goes first, then 1; starting with 1 would move the key of row 4 to row 3, and that
    // one would be removed instead.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it >= 0 && *it < remaining.size()) {
            remaining.removeAt(*it);
        }
    }
    mKeyModel->setKeyInfos(remaining);
}

void DKIMManagerKeyTreeView::fillContextMenu(QMenu *menu, const QModelIndex &proxyIndex)
{
    const QModelIndex index = mManagerKeyProxyModel->mapToSource(proxyIndex);
    // The selection model is null until setKeyModel() has run.
    const int count = selectionModel() ? selectionModel()->selectedRows(0).count() : 0;
    if (index.isValid()) {
        // Copying puts one key on the clipboard, so the entry is left out when several rows are
        // selected.
        if (count == 1) {
            menu->addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), zuvoi18n("Copy Key"),
                this, [this, index]() {
                    const QString key
                        = mKeyModel->index(index.row(), Medulo::DKIMManagerKeyModel::KeyRole)
                              .data()
                              .toString();
                    QGuiApplication::clipboard()->setText(key, QClipboard::Clipboard);
                });
            menu->addSeparator();
        }
        menu->addAction(QIcon::fromTheme(QStringLiteral("edit-delete")),
            zuvoi18np("Remove Key", "Remove Keys", count), this, [this, count]() {
                const int answer = ZuvoMessageBox::questionTwoActions(this,
                    zuvoi18np("Do you want to delete this key?",
                        "Do you want to delete these keys?", count),
                    zuvoi18np("Delete Key", "Delete Keys", count), ZuvoStandardGuiItem::del(),
                    ZuvoStandardGuiItem::cancel(), QString(), ZuvoMessageBox::Notify);
                if (answer == ZuvoMessageBox::PrimaryAction) {
                    // Works on the whole selection, not just on the row that was clicked.
                    deleteSelectedItems();
                }
            });
        menu->addSeparator();
    }
    // Counts the rows that pass the filter, but clear() empties the source model, so keys hidden
    // by a search go as well.
    if (mManagerKeyProxyModel->rowCount() > 0) {
        menu->addAction(zuvoi18n("Delete All"), this, [this]() {
            const int answer = ZuvoMessageBox::warningTwoActions(this,
                zuvoi18n("Do you want to delete all keys?"),
                zuvoi18nc("@title:window", "Delete Keys"), ZuvoStandardGuiItem::del(),
                ZuvoStandardGuiItem::cancel(), QString(),
                ZuvoMessageBox::Options(ZuvoMessageBox::Notify | ZuvoMessageBox::Dangerous));
            if (answer == ZuvoMessageBox::PrimaryAction) {
                clear();
            }
        });
    }
}

void DKIMManagerKeyTreeView::slotCustomContextMenuRequested(const QPoint &pos)
{
    QMenu menu(this);
    fillContextMenu(&menu, indexAt(pos));
    // A click on empty space with no visible rows adds no entries, and then no menu opens.
    if (!menu.isEmpty()) {
        menu.exec(QCursor::pos());
    }
}
