/*
 * Shows the remote content rules as rows of a tree, one per URL with a status combo box, and edits
 * them in a dialog. Rows are filled from the shared RemoteContentManager, whose rules are also
 * remembered as they were on opening. Adding and modifying change both the manager and the tree at
 * once, while removing takes away just the row. OK then replaces the manager's rules with those of
 * the tree, and rejecting the dialog puts the remembered rules back.
 */
#include "vistrel/viewer/remotecontentconfiguredialog.h"

#include "vistrel/viewer/remotecontentdialog.h"
#include "vistrel/viewer/remotecontentmanager.h"
#include "vistrel/viewer/remotecontentstatustypecombobox.h"

#include "adlet/loaddialogsizeutils.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvotreewidgetsearchline.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Vistrel;

namespace
{
// Return in the search line must not close the dialog.
class ReturnEater : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends ShortcutOverride before the key press. Accepting it claims the key for the
        // search line, so that no shortcut takes it; the KeyPress that follows is then swallowed
        // by returning true, before it can reach the dialog's default button.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                return event->type() == QEvent::KeyPress;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
}

// The base constructor has already put the row into the tree, so treeWidget() is set when the
// combo box is placed in column 1. The tree owns the combo box from then on, and the status lives
// in that widget alone, not in the item's data.
RemoteContentWidgetItem::RemoteContentWidgetItem(QTreeWidget *parent)
    : QTreeWidgetItem(parent)
    , mStatusTypeCombobox(new RemoteContentStatusTypeComboBox)
{
    treeWidget()->setItemWidget(this, 1, mStatusTypeCombobox);
}

RemoteContentWidgetItem::~RemoteContentWidgetItem() = default;

RemoteContentInfo::RemoteContentInfoStatus RemoteContentWidgetItem::status() const
{
    return mStatusTypeCombobox->status();
}

void RemoteContentWidgetItem::setStatus(RemoteContentInfo::RemoteContentInfoStatus status)
{
    mStatusTypeCombobox->setStatus(status);
}

RemoteContentConfigureWidget::RemoteContentConfigureWidget(QWidget *parent)
    : QWidget(parent)
    , mTreeWidget(new QTreeWidget(this))
{
    auto mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setContentsMargins({});
    auto searchLine = new ZuvoTreeWidgetSearchLine(this, mTreeWidget);
    searchLine->setObjectName(QStringLiteral("searchlineedit"));
    searchLine->setClearButtonEnabled(true);
    // The search line is the filter's parent, so the filter lives exactly as long as it is needed.
    searchLine->installEventFilter(new ReturnEater(searchLine));
    mainLayout->addWidget(searchLine);

    mTreeWidget->setObjectName(QStringLiteral("treewidget"));
    mTreeWidget->setRootIsDecorated(false);
    mTreeWidget->setHeaderLabels({ zuvoi18n("Domain"), zuvoi18n("Status") });
    mTreeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    mTreeWidget->setAlternatingRowColors(true);
    mTreeWidget->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    mainLayout->addWidget(mTreeWidget);
    connect(mTreeWidget, &QTreeWidget::customContextMenuRequested, this,
        &RemoteContentConfigureWidget::slotCustomContextMenuRequested);
    // The signal also carries the column, which the slot leaves out: a double click on either
    // column edits the row.
    connect(mTreeWidget, &QTreeWidget::itemDoubleClicked, this,
        &RemoteContentConfigureWidget::slotModify);
    // Must be taken before any edit, because adding and modifying write to the manager straight
    // away; discardChanges() relies on this copy to undo them.
    mOriginalRules = RemoteContentManager::self()->remoteContentInfo();
    readSettings();
}

RemoteContentConfigureWidget::~RemoteContentConfigureWidget() = default;

QTreeWidget *RemoteContentConfigureWidget::treeWidget() const
{
    return mTreeWidget;
}

// Column 0 holds the rule's URL and serves as its key: addRule(), modifyRule() and saveSettings()
// read it back from there. With sorting on, setting the text may move the row, but the item
// pointer stays valid.
void RemoteContentConfigureWidget::insertItem(const RemoteContentInfo &info)
{
    auto item = new RemoteContentWidgetItem(mTreeWidget);
    item->setText(0, info.url());
    item->setToolTip(0, info.url());
    item->setStatus(info.status());
}

void RemoteContentConfigureWidget::readSettings()
{
    const QList<RemoteContentInfo> rules = RemoteContentManager::self()->remoteContentInfo();
    for (const RemoteContentInfo &info : rules) {
        insertItem(info);
    }
    // Sorting is switched on only after the rows are in, so that the tree isn't sorted again for
    // each insertion.
    mTreeWidget->setSortingEnabled(true);
    mTreeWidget->header()->setSortIndicatorShown(true);
    mTreeWidget->header()->setSectionsClickable(true);
    mTreeWidget->sortByColumn(0, Qt::AscendingOrder);
}

void RemoteContentConfigureWidget::slotCustomContextMenuRequested(const QPoint &pos)
{
    QTreeWidgetItem *item = mTreeWidget->itemAt(pos);
    QMenu menu(this);
    menu.addAction(QIcon::fromTheme(QStringLiteral("list-add")), zuvoi18n("Add..."), this,
        &RemoteContentConfigureWidget::slotAdd);
    // Over empty space there is no row to act on, so the menu offers just the Add entry.
    if (item) {
        menu.addSeparator();
        menu.addAction(QIcon::fromTheme(QStringLiteral("document-edit")), zuvoi18n("Modify..."),
            this, [this, item]() { slotModify(item); });
        menu.addSeparator();
        menu.addAction(QIcon::fromTheme(QStringLiteral("edit-delete")), zuvoi18n("Remove Rule"),
            this, [this, item]() { slotRemove(item); });
    }
    menu.exec(QCursor::pos());
}

// The URL is compared exactly with column 0 of the rows, not with the manager's list. On a match
// neither the manager nor the tree changes, and the user has to modify the existing row instead.
void RemoteContentConfigureWidget::addRule(const RemoteContentInfo &info)
{
    for (int i = 0; i < mTreeWidget->topLevelItemCount(); ++i) {
        if (mTreeWidget->topLevelItem(i)->text(0) == info.url()) {
            ZuvoMessageBox::error(this,
                zuvoi18n("An entry already defines this url. Please modify it."),
                zuvoi18nc("@title:window", "Add new Url"));
            return;
        }
    }
    RemoteContentManager::self()->addRemoteContent(info);
    insertItem(info);
}

void RemoteContentConfigureWidget::modifyRule(
    RemoteContentWidgetItem *item, const RemoteContentInfo &info)
{
    // The edited rule takes the place of the old one, so that it decides look-ups at once.
    const QString oldUrl = item->text(0);
    // Works on a copy of the manager's list and hands it back whole. The first rule with the old
    // or the new URL is overwritten and later matches are erased: with rules a, b, c, editing c
    // into a puts the new rule in the first place and drops c, leaving a, b.
    QList<RemoteContentInfo> rules = RemoteContentManager::self()->remoteContentInfo();
    bool replaced = false;
    for (auto it = rules.begin(); it != rules.end();) {
        if (it->url() == oldUrl || it->url() == info.url()) {
            if (!replaced) {
                *it = info;
                replaced = true;
                ++it;
            } else {
                // erase() returns the next element, so the iterator must not be advanced again
                // here.
                it = rules.erase(it);
            }
        } else {
            ++it;
        }
    }
    // The manager's list held neither URL, so there is no place to take over and the rule goes
    // last.
    if (!replaced) {
        rules.append(info);
    }
    RemoteContentManager::self()->setRemoteContentInfo(rules);
    item->setText(0, info.url());
    item->setToolTip(0, info.url());
    item->setStatus(info.status());
}

void RemoteContentConfigureWidget::slotAdd()
{
    QPointer<RemoteContentDialog> dlg = new RemoteContentDialog(this);
    dlg->setWindowTitle(zuvoi18nc("@title:window", "Add Remote Content"));
    // exec() runs its own event loop, in which the dialog may be destroyed along with its parent.
    // The QPointer is then null, so the dialog's answer isn't read, and the delete below does
    // nothing.
    if (dlg->exec() && dlg) {
        addRule(dlg->info());
    }
    delete dlg;
}

void RemoteContentConfigureWidget::slotModify(QTreeWidgetItem *item)
{
    // The cast relies on the rows having been created by insertItem(), which makes
    // RemoteContentWidgetItem objects. A null item stays null through the cast and is caught
    // below.
    auto *rcItem = static_cast<RemoteContentWidgetItem *>(item);
    if (!rcItem) {
        return;
    }
    QPointer<RemoteContentDialog> dlg = new RemoteContentDialog(this);
    dlg->setWindowTitle(zuvoi18nc("@title:window", "Edit Remote Content"));
    // Built from the row rather than from the manager, so a status just changed in the combo box
    // but not yet saved is what the dialog starts with.
    RemoteContentInfo info;
    info.setUrl(rcItem->text(0));
    info.setStatus(rcItem->status());
    dlg->setInfo(info);
    if (dlg->exec() && dlg) {
        modifyRule(rcItem, dlg->info());
    }
    delete dlg;
}

void RemoteContentConfigureWidget::slotRemove(QTreeWidgetItem *item)
{
    if (!item) {
        return;
    }
    const auto answer = ZuvoMessageBox::warningTwoActions(this,
        zuvoi18n("Do you want to delete this rule '%1'?", item->text(0)),
        zuvoi18nc("@title:window", "Delete Rule"), ZuvoStandardGuiItem::del(),
        ZuvoStandardGuiItem::cancel());
    if (answer == ZuvoMessageBox::PrimaryAction) {
        // Deleting the item takes it out of the tree. The manager keeps the rule until
        // saveSettings() runs, so cancelling the dialog leaves it in force.
        delete item;
    }
}

// The tree decides the result: removed rows are missing from the new list, and combo box changes,
// which nothing else here passes on, reach the manager now. Rules are stored in the order in which
// the rows stand, and an empty tree stores an empty list.
void RemoteContentConfigureWidget::saveSettings()
{
    QList<RemoteContentInfo> rules;
    rules.reserve(mTreeWidget->topLevelItemCount());
    for (int i = 0; i < mTreeWidget->topLevelItemCount(); ++i) {
        auto *item = static_cast<RemoteContentWidgetItem *>(mTreeWidget->topLevelItem(i));
        RemoteContentInfo info;
        info.setUrl(item->text(0));
        info.setStatus(item->status());
        rules.append(info);
    }
    RemoteContentManager::self()->setRemoteContentInfo(rules);
}

void RemoteContentConfigureWidget::discardChanges()
{
    RemoteContentManager::self()->setRemoteContentInfo(mOriginalRules);
}

RemoteContentConfigureDialog::RemoteContentConfigureDialog(QWidget *parent)
    : QDialog(parent)
    , mRemoteContentConfigureWidget(new RemoteContentConfigureWidget(this))
{
    setWindowTitle(zuvoi18nc("@title:window", "Configure Remote Content"));
    auto mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mRemoteContentConfigureWidget->setObjectName(QStringLiteral("mRemoteContentConfigureWidget"));
    mainLayout->addWidget(mRemoteContentConfigureWidget);
    auto buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    mainLayout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, [this]() {
        // Saving comes before accept(), so the manager already has the new rules when the dialog
        // reports that it was accepted.
        mRemoteContentConfigureWidget->saveSettings();
        accept();
    });
    // The Cancel button only calls reject(); the dialog's own rejected signal then triggers the
    // undo, which therefore runs once whichever way the dialog is dismissed.
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Cancel, Escape and closing the window alike.
    connect(this, &QDialog::rejected, this,
        [this]() { mRemoteContentConfigureWidget->discardChanges(); });
    Adlet::LoadDialogSizeUtils::manageDialogSize(
        this, QStringLiteral("RemoteContentConfigureDialog"), QSize(600, 200));
}

RemoteContentConfigureDialog::~RemoteContentConfigureDialog() = default;
