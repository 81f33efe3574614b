#include "configurethemesdialog.h"

#include "rostrel/model/manager.h"
#include "rostrel/model/theme.h"
#include "themeeditor.h"
#include "themelistwidget.h"
#include "newcolumn_p.h"
#include "optionsetfile_p.h"

#include <zuvoi18n/zuvoi18n.h>
#include <zuvowidgetsaddons/zuvomessagebox.h>
#include <zuvowidgetsaddons/zuvostandardguiitem.h>

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;

namespace Rostrel::Utils
{
class ConfigureThemesDialogPrivate
{
public:
    explicit ConfigureThemesDialogPrivate(ConfigureThemesDialog *qq)
        : q(qq)
    { }

    void fillThemeList();
    void copyNewThemesIntoList();
    [[nodiscard]] ThemeListWidgetItem *findThemeItemById(const QString &id) const;
    [[nodiscard]] ThemeListWidgetItem *findThemeItemByTheme(const Theme *set) const;
    [[nodiscard]] QString uniqueNameForTheme(
        const QString &baseName, const Theme *skip = nullptr) const;
    void storeEditedSet();
    // Shows a set that has just become current and sets the buttons for it.
    void showNewEntry(ThemeListWidgetItem *item);

    void slotThemeEntryChosen(QListWidgetItem *item);
    void slotThemeNameTyped();
    void slotNewTheme();
    void slotCloneTheme();
    void slotDeleteThemes();
    void slotImportThemes();
    void slotExportThemes();
    void slotAcceptSets();

    ConfigureThemesDialog *const q;
    ThemeListWidget *mSetList = nullptr;
    ThemeEditor *mSetEditor = nullptr;
    QPushButton *mNewButton = nullptr;
    QPushButton *mCloneButton = nullptr;
    QPushButton *mDeleteButton = nullptr;
    QPushButton *mExportButton = nullptr;
    QPushButton *mImportButton = nullptr;
    // Ids of the manager's sets this dialog has copied, so sets another dialog commits meanwhile
    // can be told apart from the ones deleted here.
    QSet<QString> mSeenManagerIds;
    bool mCommitting = false;
};
}

namespace
{
const QString groupName = QStringLiteral("RostrelView::Themes");

ThemeListWidgetItem *themeItem(QListWidgetItem *item)
{
    return dynamic_cast<ThemeListWidgetItem *>(item);
}

QFrame *separator(QWidget *parent)
{
    auto line = new QFrame(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setMinimumHeight(24);
    return line;
}
}

ConfigureThemesDialog::ConfigureThemesDialog(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<ConfigureThemesDialogPrivate>(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(zuvoi18nc("@title:window", "Customize Themes"));

    auto mainLayout = new QVBoxLayout(this);
    auto base = new QWidget(this);
    mainLayout->addWidget(base);

    auto buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *okButton = buttonBox->button(QDialogButtonBox::Ok);
    okButton->setDefault(true);
    okButton->setShortcut(Qt::CTRL | Qt::Key_Return);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &ConfigureThemesDialog::reject);
    connect(okButton, &QPushButton::clicked, this, [this]() { d->slotAcceptSets(); });
    mainLayout->addWidget(buttonBox);

    auto g = new QGridLayout(base);
    g->setContentsMargins({});

    d->mSetList = new ThemeListWidget(base);
    d->mSetList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    d->mSetList->setSortingEnabled(true);
    g->addWidget(d->mSetList, 0, 0, 7, 1);
    connect(d->mSetList, &QListWidget::currentItemChanged, this,
        [this](QListWidgetItem *item) { d->slotThemeEntryChosen(item); });
    connect(d->mSetList, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { d->slotThemeEntryChosen(item); });

    d->mNewButton = new QPushButton(zuvoi18nc("@action:button", "New Theme"), base);
    d->mNewButton->setIcon(QIcon::fromTheme(QStringLiteral("document-new")));
    g->addWidget(d->mNewButton, 0, 1);
    connect(d->mNewButton, &QPushButton::clicked, this, [this]() { d->slotNewTheme(); });

    d->mCloneButton = new QPushButton(zuvoi18nc("@action:button", "Clone Theme"), base);
    d->mCloneButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    g->addWidget(d->mCloneButton, 1, 1);
    connect(d->mCloneButton, &QPushButton::clicked, this, [this]() { d->slotCloneTheme(); });

    g->addWidget(separator(base), 2, 1, Qt::AlignVCenter);

    d->mExportButton = new QPushButton(zuvoi18nc("@action:button", "Export Theme..."), base);
    g->addWidget(d->mExportButton, 3, 1);
    connect(d->mExportButton, &QPushButton::clicked, this, [this]() { d->slotExportThemes(); });

    d->mImportButton = new QPushButton(zuvoi18nc("@action:button", "Import Theme..."), base);
    g->addWidget(d->mImportButton, 4, 1);
    connect(d->mImportButton, &QPushButton::clicked, this, [this]() { d->slotImportThemes(); });

    g->addWidget(separator(base), 5, 1, Qt::AlignVCenter);

    d->mDeleteButton = new QPushButton(zuvoi18nc("@action:button", "Delete Theme"), base);
    d->mDeleteButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
    g->addWidget(d->mDeleteButton, 6, 1);
    connect(d->mDeleteButton, &QPushButton::clicked, this, [this]() { d->slotDeleteThemes(); });

    d->mSetEditor = new ThemeEditor(base);
    g->addWidget(d->mSetEditor, 8, 0, 1, 2);
    connect(
        d->mSetEditor, &ThemeEditor::themeNameChanged, this, [this]() { d->slotThemeNameTyped(); });

    g->setColumnStretch(0, 1);
    g->setRowStretch(4, 1);

    d->fillThemeList();
    if (Manager *manager = Manager::instance()) {
        connect(manager, &Manager::themesChanged, this, [this]() { d->copyNewThemesIntoList(); });
    }
}

ConfigureThemesDialog::~ConfigureThemesDialog()
{
    // The entries go with the list after this body, when the private object is gone already.
    d->mSetList->disconnect(this);
    d->mSetEditor->disconnect(this);
    d->mSetEditor->showTheme(nullptr);
}

void ConfigureThemesDialog::selectTheme(const QString &themeId)
{
    ThemeListWidgetItem *item = d->findThemeItemById(themeId);
    if (!item) {
        return;
    }
    d->mSetList->setCurrentItem(item);
    d->slotThemeEntryChosen(item);
}

void ConfigureThemesDialogPrivate::fillThemeList()
{
    Manager *manager = Manager::instance();
    if (!manager) {
        return;
    }
    for (const Theme *set : manager->themes()) {
        new ThemeListWidgetItem(mSetList, new Theme(*set));
        mSeenManagerIds.insert(set->id());
    }
}

void ConfigureThemesDialogPrivate::copyNewThemesIntoList()
{
    // Another dialog committed while this one is open: the sets it added are shown here too, so
    // OK here does not silently drop them.
    Manager *manager = Manager::instance();
    if (!manager || mCommitting) {
        return;
    }
    for (const Theme *set : manager->themes()) {
        if (mSeenManagerIds.contains(set->id())) {
            continue;
        }
        mSeenManagerIds.insert(set->id());
        auto copy = new Theme(*set);
        copy->setName(uniqueNameForTheme(copy->name()));
        new ThemeListWidgetItem(mSetList, copy);
    }
}

ThemeListWidgetItem *ConfigureThemesDialogPrivate::findThemeItemById(const QString &id) const
{
    for (int i = 0; i < mSetList->count(); ++i) {
        auto item = themeItem(mSetList->item(i));
        if (item && item->theme() && item->theme()->id() == id) {
            return item;
        }
    }
    return nullptr;
}

ThemeListWidgetItem *ConfigureThemesDialogPrivate::findThemeItemByTheme(const Theme *set) const
{
    for (int i = 0; i < mSetList->count(); ++i) {
        auto item = themeItem(mSetList->item(i));
        if (item && item->theme() == set) {
            return item;
        }
    }
    return nullptr;
}

QString ConfigureThemesDialogPrivate::uniqueNameForTheme(
    const QString &baseName, const Theme *skip) const
{
    QString ret = baseName.isEmpty() ? zuvoi18n("Unnamed Theme") : baseName;
    auto taken = [this, skip](const QString &name) {
        for (int i = 0; i < mSetList->count(); ++i) {
            auto item = themeItem(mSetList->item(i));
            if (item && item->theme() && item->theme() != skip && item->theme()->name() == name) {
                return true;
            }
        }
        return false;
    };
    int idx = 1;
    while (taken(ret)) {
        ++idx;
        ret = QStringLiteral("%1 %2").arg(baseName, QString::number(idx));
    }
    return ret;
}

void ConfigureThemesDialogPrivate::storeEditedSet()
{
    Theme *set = mSetEditor->shownTheme();
    if (!set) {
        return;
    }
    mSetEditor->storeFields();
    ThemeListWidgetItem *item = findThemeItemByTheme(set);
    if (!item) {
        return;
    }
    set->resetColumnState();
    set->setName(uniqueNameForTheme(set->name(), set));
    item->setText(set->name());
}

void ConfigureThemesDialogPrivate::slotThemeEntryChosen(QListWidgetItem *item)
{
    storeEditedSet();
    const int selected = mSetList->selectedItems().count();
    ThemeListWidgetItem *entry = themeItem(item);
    mDeleteButton->setEnabled(entry && entry->theme() && !entry->theme()->readOnly());
    mCloneButton->setEnabled(selected == 1);
    mSetEditor->showTheme(entry ? entry->theme() : nullptr);
    mExportButton->setEnabled(selected > 0);
    if (item && !item->isSelected()) {
        item->setSelected(true);
    }
}

void ConfigureThemesDialogPrivate::slotThemeNameTyped()
{
    Theme *set = mSetEditor->shownTheme();
    ThemeListWidgetItem *item = set ? findThemeItemByTheme(set) : nullptr;
    if (!item) {
        return;
    }
    item->setText(uniqueNameForTheme(set->name(), set));
}

void ConfigureThemesDialogPrivate::showNewEntry(ThemeListWidgetItem *item)
{
    mSetEditor->showTheme(item->theme());
    mDeleteButton->setEnabled(!item->theme()->readOnly());
    mExportButton->setEnabled(true);
    mCloneButton->setEnabled(mSetList->selectedItems().count() == 1);
}

void ConfigureThemesDialogPrivate::slotNewTheme()
{
    Theme set;
    set.setName(uniqueNameForTheme(zuvoi18n("New Theme")));
    set.addColumn(newDefaultColumn().release());
    auto item = new ThemeListWidgetItem(mSetList, new Theme(set));
    mSetList->clearSelection();
    mSetList->setCurrentItem(item);
    showNewEntry(item);
}

void ConfigureThemesDialogPrivate::slotCloneTheme()
{
    ThemeListWidgetItem *item = themeItem(mSetList->currentItem());
    if (!item || !item->theme()) {
        return;
    }
    storeEditedSet();
    item->setSelected(false);
    Theme copy(*item->theme());
    copy.setReadOnly(false);
    copy.detach();
    copy.generateUniqueId();
    copy.setName(uniqueNameForTheme(item->theme()->name()));
    auto newItem = new ThemeListWidgetItem(mSetList, new Theme(copy));
    mSetList->setCurrentItem(newItem);
    showNewEntry(newItem);
}

void ConfigureThemesDialogPrivate::slotDeleteThemes()
{
    const QList<QListWidgetItem *> selected = mSetList->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    const QString question = selected.count() == 1
        ? zuvoi18n("Do you want to delete \"%1\"?", selected.first()->text())
        : zuvoi18n("Do you want to delete selected themes?");
    if (ZuvoMessageBox::questionTwoActions(q, question, zuvoi18nc("@title:window", "Delete Theme"),
            ZuvoStandardGuiItem::del(), ZuvoStandardGuiItem::cancel())
        != ZuvoMessageBox::PrimaryAction) {
        return;
    }
    mSetEditor->showTheme(nullptr);
    {
        // Deleting the current entry would show the next one while it may still be deleted.
        const QSignalBlocker blocker(mSetList);
        for (QListWidgetItem *it : selected) {
            ThemeListWidgetItem *item = themeItem(it);
            if (item && item->theme() && !item->theme()->readOnly()) {
                delete item;
            }
            if (mSetList->count() < 2) {
                break;
            }
        }
    }
    ThemeListWidgetItem *current = themeItem(mSetList->currentItem());
    mDeleteButton->setEnabled(current && current->theme() && !current->theme()->readOnly());
    mExportButton->setEnabled(current && current->theme());
    mCloneButton->setEnabled(mSetList->selectedItems().count() == 1);
}

void ConfigureThemesDialogPrivate::slotImportThemes()
{
    const QString path
        = ZuvoMessageBox::getOpenFileName(q, zuvoi18nc("@title:window", "Import Theme"));
    if (path.isEmpty()) {
        return;
    }
    int refused = 0;
    for (const QString &data : OptionSetFile::read(path, groupName)) {
        auto set = std::make_unique<Theme>();
        if (!set->loadFromString(data)) {
            ++refused;
            continue;
        }
        set->setReadOnly(false);
        set->detach();
        set->generateUniqueId();
        set->setName(uniqueNameForTheme(set->name()));
        new ThemeListWidgetItem(mSetList, set.release());
    }
    if (refused > 0) {
        ZuvoMessageBox::error(q,
            zuvoi18np("One theme in the file is damaged and was not imported.",
                "%1 themes in the file are damaged and were not imported.", refused),
            zuvoi18nc("@title:window", "Import Theme"));
    }
}

void ConfigureThemesDialogPrivate::slotExportThemes()
{
    const QList<QListWidgetItem *> selected = mSetList->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    const QString path = ZuvoMessageBox::getSaveFileName(
        q, zuvoi18nc("@title:window", "Export Theme"), QString(), zuvoi18n("All Files (*)"));
    if (path.isEmpty()) {
        return;
    }
    QStringList sets;
    for (QListWidgetItem *it : selected) {
        ThemeListWidgetItem *item = themeItem(it);
        if (item && item->theme()) {
            sets.append(item->theme()->saveToString());
        }
    }
    if (!OptionSetFile::write(path, groupName, sets)) {
        ZuvoMessageBox::error(q, zuvoi18n("The themes could not be written to \"%1\".", path),
            zuvoi18nc("@title:window", "Export Theme"));
    }
}

void ConfigureThemesDialogPrivate::slotAcceptSets()
{
    if (Manager *manager = Manager::instance()) {
        storeEditedSet();
        copyNewThemesIntoList();
        mSetEditor->showTheme(nullptr);
        mCommitting = true;
        manager->removeAllThemes();
        for (int i = 0; i < mSetList->count(); ++i) {
            ThemeListWidgetItem *item = themeItem(mSetList->item(i));
            if (item && item->theme()) {
                manager->addTheme(item->takeTheme());
            }
        }
        manager->commitThemes();
    }
    Q_EMIT q->okClicked();
    q->accept();
}
