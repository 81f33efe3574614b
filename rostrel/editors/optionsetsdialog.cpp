/*
 * Runs a dialog that edits copies of the manager's option sets, with the differences between kinds
 * left to virtual methods. setUp builds the widgets and fills the list with copies; from then on
 * the list entries own the sets, and the editor works on the one being shown. Before another entry
 * is shown, the editor's fields are stored into the current set and its name is made unique. OK
 * takes the sets out of the list and gives them to the manager, while Cancel leaves the manager
 * untouched.
 */
#include "optionsetsdialog_p.h"

#include "optionseteditor.h"
#include "optionsetfile_p.h"
#include "rostrel/model/manager.h"
#include "rostrel/model/optionset.h"

#include <zuvoi18n/zuvoi18n.h>
#include <zuvowidgetsaddons/zuvomessagebox.h>
#include <zuvowidgetsaddons/zuvostandardguiitem.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Rostrel::Core;

namespace Rostrel::Utils
{
namespace
{
QFrame *separator(QWidget *parent)
{
    auto line = new QFrame(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setMinimumHeight(24);
    return line;
}
}

OptionSetsDialogPrivate::OptionSetsDialogPrivate(QDialog *qq)
    : q(qq)
{ }

OptionSetsDialogPrivate::~OptionSetsDialogPrivate() = default;

void OptionSetsDialogPrivate::setUp()
{
    // The dialog deletes itself when closed, so it must be created with new, and callers must not
    // use the pointer afterwards.
    q->setAttribute(Qt::WA_DeleteOnClose);
    q->setWindowTitle(text(Text::WindowTitle));

    auto mainLayout = new QVBoxLayout(q);
    auto base = new QWidget(q);
    mainLayout->addWidget(base);

    auto buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, q);
    QPushButton *okButton = buttonBox->button(QDialogButtonBox::Ok);
    okButton->setDefault(true);
    okButton->setShortcut(Qt::CTRL | Qt::Key_Return);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, q, &QDialog::reject);
    // Connected to the button rather than to the box's accepted signal: slotAcceptSets commits
    // first and then calls accept itself.
    QObject::connect(okButton, &QPushButton::clicked, q, [this]() { slotAcceptSets(); });
    mainLayout->addWidget(buttonBox);

    auto g = new QGridLayout(base);
    g->setContentsMargins({});

    mSetList = createList(base);
    mSetList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mSetList->setSortingEnabled(true);
    g->addWidget(mSetList, 0, 0, 7, 1);
    QObject::connect(mSetList, &QListWidget::currentItemChanged, q,
        [this](QListWidgetItem *item) { slotEntryChosen(item); });
    // A click on the entry that is already current does not emit currentItemChanged but may change
    // the selection, so the buttons need this second trigger.
    QObject::connect(mSetList, &QListWidget::itemClicked, q,
        [this](QListWidgetItem *item) { slotEntryChosen(item); });

    auto addButton = [this, base, g](Text which, const char *icon, int row, auto slot) {
        auto button = new QPushButton(text(which), base);
        if (icon) {
            button->setIcon(QIcon::fromTheme(QLatin1String(icon)));
        }
        g->addWidget(button, row, 1);
        QObject::connect(button, &QPushButton::clicked, q, [this, slot]() { (this->*slot)(); });
        return button;
    };
    mNewButton = addButton(Text::NewButton, "document-new", 0, &OptionSetsDialogPrivate::slotNew);
    mCloneButton
        = addButton(Text::CloneButton, "edit-copy", 1, &OptionSetsDialogPrivate::slotClone);
    g->addWidget(separator(base), 2, 1, Qt::AlignVCenter);
    mExportButton = addButton(Text::ExportButton, nullptr, 3, &OptionSetsDialogPrivate::slotExport);
    mImportButton = addButton(Text::ImportButton, nullptr, 4, &OptionSetsDialogPrivate::slotImport);
    g->addWidget(separator(base), 5, 1, Qt::AlignVCenter);
    mDeleteButton
        = addButton(Text::DeleteButton, "edit-delete", 6, &OptionSetsDialogPrivate::slotDelete);

    mSetEditor = createEditor(base);
    g->addWidget(mSetEditor, 8, 0, 1, 2);

    g->setColumnStretch(0, 1);
    g->setRowStretch(stretchRow(), 1);

    // Comes after the buttons and the editor exist, because a change of the current entry leads to
    // showEntry, which uses them all.
    fillList();
    if (Manager *manager = Manager::instance()) {
        connectManager(manager);
    }
}

void OptionSetsDialogPrivate::tearDown()
{
    // Destroying the list can still change its current entry, and the lambdas would then run on a
    // private object that is gone. The editor lets go of its set here, before the entries delete
    // theirs.
    mSetList->disconnect(q);
    mSetEditor->disconnect(q);
    showSet(nullptr);
}

void OptionSetsDialogPrivate::selectSet(const QString &id)
{
    QListWidgetItem *item = findItemById(id);
    if (!item) {
        return;
    }
    mSetList->setCurrentItem(item);
    // Needed even though setCurrentItem may already have triggered it: the item may have been
    // current before, and showEntry counts the selection before it selects the item, so a second
    // pass sets Clone and Export correctly.
    slotEntryChosen(item);
}

void OptionSetsDialogPrivate::fillList()
{
    Manager *manager = Manager::instance();
    if (!manager) {
        return;
    }
    for (const OptionSet *set : managerSets(manager)) {
        addEntry(copyOf(*set));
        mSeenManagerIds.insert(set->id());
    }
}

void OptionSetsDialogPrivate::copyNewSetsIntoList()
{
    // Another dialog committed while this one is open: the sets it added are shown here too, so
    // OK here does not silently drop them.
    Manager *manager = Manager::instance();
    if (!manager || mCommitting) {
        return;
    }
    for (const OptionSet *set : managerSets(manager)) {
        // An id stays in the set after its entry is deleted here, so that deletion is not undone.
        // Sets already copied are not refreshed from the manager either, which keeps the edits
        // made here.
        if (mSeenManagerIds.contains(set->id())) {
            continue;
        }
        mSeenManagerIds.insert(set->id());
        std::unique_ptr<OptionSet> copy = copyOf(*set);
        copy->setName(uniqueName(copy->name()));
        addEntry(std::move(copy));
    }
}

QListWidgetItem *OptionSetsDialogPrivate::findItemById(const QString &id) const
{
    for (int i = 0; i < mSetList->count(); ++i) {
        QListWidgetItem *item = mSetList->item(i);
        if (const OptionSet *set = setOf(item); set && set->id() == id) {
            return item;
        }
    }
    return nullptr;
}

QListWidgetItem *OptionSetsDialogPrivate::findItemBySet(const OptionSet *set) const
{
    for (int i = 0; i < mSetList->count(); ++i) {
        QListWidgetItem *item = mSetList->item(i);
        if (setOf(item) == set) {
            return item;
        }
    }
    return nullptr;
}

// Numbers a name until no other entry has it: with "Foo" and "Foo 2" listed, another "Foo" becomes
// "Foo 3". Pass a set that is already in the list as skip, or it would count as its own duplicate.
QString OptionSetsDialogPrivate::uniqueName(const QString &baseName, const OptionSet *skip) const
{
    QString ret = baseName.isEmpty() ? text(Text::UnnamedSet) : baseName;
    auto taken = [this, skip](const QString &name) {
        for (int i = 0; i < mSetList->count(); ++i) {
            const OptionSet *set = setOf(mSetList->item(i));
            if (set && set != skip && set->name() == name) {
                return true;
            }
        }
        return false;
    };
    int idx = 1;
    while (taken(ret)) {
        ++idx;
        // One substitution of both: a "%1" typed into the name must stay as it was.
        ret = QStringLiteral("%1 %2").arg(baseName, QString::number(idx));
    }
    return ret;
}

// False for no item, for an entry without a set, for a read-only set, and for the last entry when
// the kind has to keep one.
bool OptionSetsDialogPrivate::deletable(QListWidgetItem *item) const
{
    const OptionSet *set = item ? setOf(item) : nullptr;
    return set && !set->readOnly() && (!keepsLastSet() || mSetList->count() > 1);
}

void OptionSetsDialogPrivate::storeEditedSet()
{
    OptionSet *set = shownSet();
    if (!set) {
        return;
    }
    storeEditorFields();
    QListWidgetItem *item = findItemBySet(set);
    // A shown set without a list entry has nothing to rename, so the work ends here.
    if (!item) {
        return;
    }
    resetRuntimeState(set);
    // Done after the fields are stored, so that the final name is the one checked for duplicates.
    set->setName(uniqueName(set->name(), set));
    // The list is sorted, so a new text can move the entry to another row; hold on to items, not
    // row numbers.
    item->setText(set->name());
}

void OptionSetsDialogPrivate::showEntry(QListWidgetItem *item)
{
    const int selected = mSetList->selectedItems().count();
    mDeleteButton->setEnabled(deletable(item));
    mCloneButton->setEnabled(selected == 1);
    mExportButton->setEnabled(selected > 0);
    showSet(item ? setOf(item) : nullptr);
    if (item && !item->isSelected()) {
        item->setSelected(true);
    }
}

void OptionSetsDialogPrivate::showMadeEntry(QListWidgetItem *item)
{
    // This already runs showEntry if the current entry changes, but the buttons are set again
    // below, now that the new entry is selected.
    mSetList->setCurrentItem(item);
    showSet(setOf(item));
    // A set just made is writable and may go even when it is the only one.
    mDeleteButton->setEnabled(!setOf(item)->readOnly());
    mExportButton->setEnabled(true);
    mCloneButton->setEnabled(mSetList->selectedItems().count() == 1);
}

void OptionSetsDialogPrivate::slotEntryChosen(QListWidgetItem *item)
{
    // The order matters: storing works on the set the editor shows, and showEntry replaces that
    // set.
    storeEditedSet();
    showEntry(item);
}

void OptionSetsDialogPrivate::slotNameTyped()
{
    OptionSet *set = shownSet();
    QListWidgetItem *item = set ? findItemBySet(set) : nullptr;
    if (!item) {
        return;
    }
    // Only the list shows the numbered name while the user types. The set itself gets it in
    // storeEditedSet, so the name field is not rewritten under the cursor.
    item->setText(uniqueName(set->name(), set));
}

void OptionSetsDialogPrivate::slotNew()
{
    std::unique_ptr<OptionSet> set = emptySet();
    // Named before it joins the list, so it cannot collide with itself.
    set->setName(uniqueName(text(Text::NewSet)));
    addNewSetContents(set.get());
    QListWidgetItem *item = addEntry(std::move(set));
    // Drops the old selection, so that the new entry ends up as the only one selected.
    mSetList->clearSelection();
    showMadeEntry(item);
}

void OptionSetsDialogPrivate::slotClone()
{
    QListWidgetItem *item = mSetList->currentItem();
    const OptionSet *source = item ? setOf(item) : nullptr;
    if (!source) {
        return;
    }
    // Puts pending edits into the source first, so the copy includes them. The source pointer
    // stays valid because the set is changed in place.
    storeEditedSet();
    item->setSelected(false);
    std::unique_ptr<OptionSet> copy = copyOf(*source);
    // A clone of a read-only set can be edited and deleted.
    copy->setReadOnly(false);
    detach(copy.get());
    // Entries are looked up by id and the manager's sets are recognised by it, so the clone needs
    // its own.
    copy->generateUniqueId();
    copy->setName(uniqueName(source->name()));
    showMadeEntry(addEntry(std::move(copy)));
}

void OptionSetsDialogPrivate::slotDelete()
{
    const QList<QListWidgetItem *> selected = mSetList->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    // Deleted sets are gone once the dialog is accepted, with no way back: ask first.
    const QString question = selected.count() == 1
        ? zuvoi18n("Do you want to delete \"%1\"?", selected.first()->text())
        : text(Text::DeleteSeveral);
    if (ZuvoMessageBox::questionTwoActions(q, question, text(Text::DeleteTitle),
            ZuvoStandardGuiItem::del(), ZuvoStandardGuiItem::cancel())
        != ZuvoMessageBox::PrimaryAction) {
        return;
    }
    // The editor must not keep pointing to a set that is about to be deleted with its entry.
    showSet(nullptr);
    {
        // Deleting the current entry would show the next one while it may still be deleted.
        const QSignalBlocker blocker(mSetList);
        for (QListWidgetItem *item : selected) {
            // A selection may mix read-only and writable sets; the read-only ones are left in
            // place.
            if (const OptionSet *set = setOf(item); set && !set->readOnly()) {
                delete item;
            }
            if (mSetList->count() < 2) {
                break;
            }
        }
    }
    // No signal reported the new current entry while the list was blocked, so the buttons are
    // updated by hand.
    QListWidgetItem *current = mSetList->currentItem();
    mDeleteButton->setEnabled(deletable(current));
    mExportButton->setEnabled(current && setOf(current));
    mCloneButton->setEnabled(mSetList->selectedItems().count() == 1);
}

void OptionSetsDialogPrivate::slotImport()
{
    const QString path = ZuvoMessageBox::getOpenFileName(q, text(Text::ImportTitle));
    if (path.isEmpty()) {
        return;
    }
    int refused = 0;
    for (const QString &data : OptionSetFile::read(path, fileGroup())) {
        std::unique_ptr<OptionSet> set = emptySet();
        // A damaged string is counted and skipped, the rest are still imported, and a single
        // message at the end gives the number.
        if (!set->loadFromString(data)) {
            ++refused;
            continue;
        }
        set->setReadOnly(false);
        detach(set.get());
        // With fresh ids and unique names, importing the same file twice gives separate sets
        // instead of two with one identity.
        set->generateUniqueId();
        set->setName(uniqueName(set->name()));
        addEntry(std::move(set));
    }
    if (refused > 0) {
        ZuvoMessageBox::error(q, damagedText(refused), text(Text::ImportTitle));
    }
}

void OptionSetsDialogPrivate::slotExport()
{
    const QList<QListWidgetItem *> selected = mSetList->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    const QString path = ZuvoMessageBox::getSaveFileName(
        q, text(Text::ExportTitle), QString(), zuvoi18n("All Files (*)"));
    if (path.isEmpty()) {
        return;
    }
    QStringList sets;
    for (QListWidgetItem *item : selected) {
        // Read-only sets can be exported too; slotImport makes its copies writable.
        if (const OptionSet *set = setOf(item)) {
            sets.append(set->saveToString());
        }
    }
    if (!OptionSetFile::write(path, fileGroup(), sets)) {
        ZuvoMessageBox::error(q, writeFailedText(path), text(Text::ExportTitle));
    }
}

void OptionSetsDialogPrivate::slotAcceptSets()
{
    // Without a manager there is nothing to commit, yet OK still announces itself and closes the
    // dialog.
    if (Manager *manager = Manager::instance()) {
        storeEditedSet();
        // The commit replaces the manager's whole collection, so sets added there in the meantime
        // have to be in the list by now.
        copyNewSetsIntoList();
        // The editor releases its set before ownership leaves the list.
        showSet(nullptr);
        // Keeps change signals raised during the commit from copying sets back into the list.
        mCommitting = true;
        QList<OptionSet *> sets;
        for (int i = 0; i < mSetList->count(); ++i) {
            if (OptionSet *set = takeSet(mSetList->item(i))) {
                sets.append(set);
            }
        }
        commitToManager(manager, std::move(sets));
    }
    // Sent after the commit, so receivers already find the new sets in the manager, and before
    // accept closes the dialog.
    emitOkClicked();
    q->accept();
}
}
