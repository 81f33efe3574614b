#include "configureaggregationsdialog.h"

#include "aggregationeditor.h"
#include "aggregationlistwidget.h"
#include "optionsetfile_p.h"
#include "rostrel/model/aggregation.h"
#include "rostrel/model/manager.h"

#include <zuvoi18n/zuvoi18n.h>
#include <zuvowidgetsaddons/zuvomessagebox.h>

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
class ConfigureAggregationsDialogPrivate
{
public:
    explicit ConfigureAggregationsDialogPrivate(ConfigureAggregationsDialog *qq)
        : q(qq)
    { }

    void fillAggregationList();
    void copyNewAggregationsIntoList();
    [[nodiscard]] AggregationListWidgetItem *findAggregationItemById(const QString &id) const;
    [[nodiscard]] AggregationListWidgetItem *findAggregationItemByAggregation(
        const Aggregation *set) const;
    [[nodiscard]] QString uniqueNameForAggregation(
        const QString &baseName, const Aggregation *skip = nullptr) const;
    void storeEditedSet();
    void showAggregationEntry(QListWidgetItem *item);

    void slotAggregationEntryChosen(QListWidgetItem *item);
    void slotAggregationNameTyped();
    void slotNewAggregation();
    void slotCloneAggregation();
    void slotDeleteAggregations();
    void slotImportAggregations();
    void slotExportAggregations();
    void slotAcceptSets();

    ConfigureAggregationsDialog *const q;
    AggregationListWidget *mSetList = nullptr;
    AggregationEditor *mSetEditor = nullptr;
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
const QString groupName = QStringLiteral("RostrelView::Aggregations");

AggregationListWidgetItem *aggregationItem(QListWidgetItem *item)
{
    return dynamic_cast<AggregationListWidgetItem *>(item);
}

QFrame *separator(QWidget *parent)
{
    auto line = new QFrame(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setMinimumHeight(24);
    return line;
}
}

ConfigureAggregationsDialog::ConfigureAggregationsDialog(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<ConfigureAggregationsDialogPrivate>(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(zuvoi18nc("@title:window", "Customize Message Aggregation Modes"));

    auto mainLayout = new QVBoxLayout(this);
    auto base = new QWidget(this);
    mainLayout->addWidget(base);

    auto buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *okButton = buttonBox->button(QDialogButtonBox::Ok);
    okButton->setDefault(true);
    okButton->setShortcut(Qt::CTRL | Qt::Key_Return);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &ConfigureAggregationsDialog::reject);
    connect(okButton, &QPushButton::clicked, this, [this]() { d->slotAcceptSets(); });
    mainLayout->addWidget(buttonBox);

    auto g = new QGridLayout(base);
    g->setContentsMargins({});

    d->mSetList = new AggregationListWidget(base);
    d->mSetList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    d->mSetList->setSortingEnabled(true);
    g->addWidget(d->mSetList, 0, 0, 7, 1);
    connect(d->mSetList, &QListWidget::currentItemChanged, this,
        [this](QListWidgetItem *item) { d->slotAggregationEntryChosen(item); });
    connect(d->mSetList, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { d->slotAggregationEntryChosen(item); });

    d->mNewButton = new QPushButton(zuvoi18nc("@action:button", "New Aggregation"), base);
    d->mNewButton->setIcon(QIcon::fromTheme(QStringLiteral("document-new")));
    g->addWidget(d->mNewButton, 0, 1);
    connect(d->mNewButton, &QPushButton::clicked, this, [this]() { d->slotNewAggregation(); });

    d->mCloneButton = new QPushButton(zuvoi18nc("@action:button", "Clone Aggregation"), base);
    d->mCloneButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    g->addWidget(d->mCloneButton, 1, 1);
    connect(d->mCloneButton, &QPushButton::clicked, this, [this]() { d->slotCloneAggregation(); });

    g->addWidget(separator(base), 2, 1, Qt::AlignVCenter);

    d->mExportButton = new QPushButton(zuvoi18nc("@action:button", "Export Aggregation..."), base);
    g->addWidget(d->mExportButton, 3, 1);
    connect(
        d->mExportButton, &QPushButton::clicked, this, [this]() { d->slotExportAggregations(); });

    d->mImportButton = new QPushButton(zuvoi18nc("@action:button", "Import Aggregation..."), base);
    g->addWidget(d->mImportButton, 4, 1);
    connect(
        d->mImportButton, &QPushButton::clicked, this, [this]() { d->slotImportAggregations(); });

    g->addWidget(separator(base), 5, 1, Qt::AlignVCenter);

    d->mDeleteButton = new QPushButton(zuvoi18nc("@action:button", "Delete Aggregation"), base);
    d->mDeleteButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
    g->addWidget(d->mDeleteButton, 6, 1);
    connect(
        d->mDeleteButton, &QPushButton::clicked, this, [this]() { d->slotDeleteAggregations(); });

    d->mSetEditor = new AggregationEditor(base);
    g->addWidget(d->mSetEditor, 8, 0, 1, 2);
    connect(d->mSetEditor, &AggregationEditor::aggregationNameChanged, this,
        [this]() { d->slotAggregationNameTyped(); });

    g->setColumnStretch(0, 1);
    g->setRowStretch(7, 1);

    d->fillAggregationList();
    if (Manager *manager = Manager::instance()) {
        connect(manager, &Manager::aggregationsChanged, this,
            [this]() { d->copyNewAggregationsIntoList(); });
    }
}

ConfigureAggregationsDialog::~ConfigureAggregationsDialog()
{
    // The entries go with the list after this body, when the private object is gone already.
    d->mSetList->disconnect(this);
    d->mSetEditor->disconnect(this);
    d->mSetEditor->showAggregation(nullptr);
}

void ConfigureAggregationsDialog::selectAggregation(const QString &aggregationId)
{
    AggregationListWidgetItem *item = d->findAggregationItemById(aggregationId);
    if (!item) {
        return;
    }
    d->mSetList->setCurrentItem(item);
    d->storeEditedSet();
    d->showAggregationEntry(item);
}

void ConfigureAggregationsDialogPrivate::fillAggregationList()
{
    Manager *manager = Manager::instance();
    if (!manager) {
        return;
    }
    for (const Aggregation *set : manager->aggregations()) {
        new AggregationListWidgetItem(mSetList, new Aggregation(*set));
        mSeenManagerIds.insert(set->id());
    }
}

void ConfigureAggregationsDialogPrivate::copyNewAggregationsIntoList()
{
    // Another dialog committed while this one is open: the sets it added are shown here too, so
    // OK here does not silently drop them.
    Manager *manager = Manager::instance();
    if (!manager || mCommitting) {
        return;
    }
    for (const Aggregation *set : manager->aggregations()) {
        if (mSeenManagerIds.contains(set->id())) {
            continue;
        }
        mSeenManagerIds.insert(set->id());
        auto copy = new Aggregation(*set);
        copy->setName(uniqueNameForAggregation(copy->name()));
        new AggregationListWidgetItem(mSetList, copy);
    }
}

AggregationListWidgetItem *ConfigureAggregationsDialogPrivate::findAggregationItemById(
    const QString &id) const
{
    for (int i = 0; i < mSetList->count(); ++i) {
        auto item = aggregationItem(mSetList->item(i));
        if (item && item->aggregation() && item->aggregation()->id() == id) {
            return item;
        }
    }
    return nullptr;
}

AggregationListWidgetItem *ConfigureAggregationsDialogPrivate::findAggregationItemByAggregation(
    const Aggregation *set) const
{
    for (int i = 0; i < mSetList->count(); ++i) {
        auto item = aggregationItem(mSetList->item(i));
        if (item && item->aggregation() == set) {
            return item;
        }
    }
    return nullptr;
}

QString ConfigureAggregationsDialogPrivate::uniqueNameForAggregation(
    const QString &baseName, const Aggregation *skip) const
{
    QString ret = baseName.isEmpty() ? zuvoi18n("Unnamed Aggregation") : baseName;
    auto taken = [this, skip](const QString &name) {
        for (int i = 0; i < mSetList->count(); ++i) {
            auto item = aggregationItem(mSetList->item(i));
            if (item && item->aggregation() && item->aggregation() != skip
                && item->aggregation()->name() == name) {
                return true;
            }
        }
        return false;
    };
    int idx = 1;
    while (taken(ret)) {
        ++idx;
        ret = QStringLiteral("%1 %2").arg(baseName).arg(idx);
    }
    return ret;
}

void ConfigureAggregationsDialogPrivate::storeEditedSet()
{
    Aggregation *set = mSetEditor->shownAggregation();
    if (!set) {
        return;
    }
    mSetEditor->storeFields();
    AggregationListWidgetItem *item = findAggregationItemByAggregation(set);
    if (!item) {
        return;
    }
    set->setName(uniqueNameForAggregation(set->name(), set));
    item->setText(set->name());
}

void ConfigureAggregationsDialogPrivate::showAggregationEntry(QListWidgetItem *item)
{
    const int selected = mSetList->selectedItems().count();
    AggregationListWidgetItem *entry = aggregationItem(item);
    mDeleteButton->setEnabled(entry && entry->aggregation() && !entry->aggregation()->readOnly()
        && mSetList->count() > 1);
    mCloneButton->setEnabled(selected == 1);
    mExportButton->setEnabled(selected > 0);
    mSetEditor->showAggregation(entry ? entry->aggregation() : nullptr);
    if (item && !item->isSelected()) {
        item->setSelected(true);
    }
}

void ConfigureAggregationsDialogPrivate::slotAggregationEntryChosen(QListWidgetItem *item)
{
    storeEditedSet();
    showAggregationEntry(item);
}

void ConfigureAggregationsDialogPrivate::slotAggregationNameTyped()
{
    Aggregation *set = mSetEditor->shownAggregation();
    AggregationListWidgetItem *item = set ? findAggregationItemByAggregation(set) : nullptr;
    if (!item) {
        return;
    }
    item->setText(uniqueNameForAggregation(set->name(), set));
}

void ConfigureAggregationsDialogPrivate::slotNewAggregation()
{
    Aggregation set;
    set.setName(uniqueNameForAggregation(zuvoi18n("New Aggregation")));
    auto item = new AggregationListWidgetItem(mSetList, new Aggregation(set));
    mSetList->clearSelection();
    mSetList->setCurrentItem(item);
    mDeleteButton->setEnabled(!item->aggregation()->readOnly());
}

void ConfigureAggregationsDialogPrivate::slotCloneAggregation()
{
    AggregationListWidgetItem *item = aggregationItem(mSetList->currentItem());
    if (!item || !item->aggregation()) {
        return;
    }
    storeEditedSet();
    item->setSelected(false);
    Aggregation copy(*item->aggregation());
    copy.setReadOnly(false);
    copy.generateUniqueId();
    copy.setName(uniqueNameForAggregation(item->aggregation()->name()));
    auto newItem = new AggregationListWidgetItem(mSetList, new Aggregation(copy));
    mSetList->setCurrentItem(newItem);
    storeEditedSet();
    showAggregationEntry(newItem);
}

void ConfigureAggregationsDialogPrivate::slotDeleteAggregations()
{
    const QList<QListWidgetItem *> selected = mSetList->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    mSetEditor->showAggregation(nullptr);
    {
        // Deleting the current entry would show the next one while it may still be deleted.
        const QSignalBlocker blocker(mSetList);
        for (QListWidgetItem *it : selected) {
            if (mSetList->count() < 2) {
                break;
            }
            AggregationListWidgetItem *item = aggregationItem(it);
            if (item && item->aggregation() && !item->aggregation()->readOnly()) {
                delete item;
            }
        }
    }
    showAggregationEntry(mSetList->currentItem());
}

void ConfigureAggregationsDialogPrivate::slotImportAggregations()
{
    const QString path
        = ZuvoMessageBox::getOpenFileName(q, zuvoi18nc("@title:window", "Import Aggregation"));
    if (path.isEmpty()) {
        return;
    }
    int refused = 0;
    for (const QString &data : OptionSetFile::read(path, groupName)) {
        auto set = std::make_unique<Aggregation>();
        if (!set->loadFromString(data)) {
            ++refused;
            continue;
        }
        set->setReadOnly(false);
        set->generateUniqueId();
        set->setName(uniqueNameForAggregation(set->name()));
        new AggregationListWidgetItem(mSetList, set.release());
    }
    if (refused > 0) {
        ZuvoMessageBox::error(q,
            zuvoi18np("One aggregation in the file is damaged and was not imported.",
                "%1 aggregations in the file are damaged and were not imported.", refused),
            zuvoi18nc("@title:window", "Import Aggregation"));
    }
}

void ConfigureAggregationsDialogPrivate::slotExportAggregations()
{
    const QList<QListWidgetItem *> selected = mSetList->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    const QString path = ZuvoMessageBox::getSaveFileName(
        q, zuvoi18nc("@title:window", "Export Aggregation"), QString(), zuvoi18n("All Files (*)"));
    if (path.isEmpty()) {
        return;
    }
    QStringList sets;
    for (QListWidgetItem *it : selected) {
        AggregationListWidgetItem *item = aggregationItem(it);
        if (item && item->aggregation()) {
            sets.append(item->aggregation()->saveToString());
        }
    }
    if (!OptionSetFile::write(path, groupName, sets)) {
        ZuvoMessageBox::error(q, zuvoi18n("The aggregations could not be written to \"%1\".", path),
            zuvoi18nc("@title:window", "Export Aggregation"));
    }
}

void ConfigureAggregationsDialogPrivate::slotAcceptSets()
{
    if (Manager *manager = Manager::instance()) {
        storeEditedSet();
        copyNewAggregationsIntoList();
        mSetEditor->showAggregation(nullptr);
        mCommitting = true;
        manager->removeAllAggregations();
        for (int i = 0; i < mSetList->count(); ++i) {
            AggregationListWidgetItem *item = aggregationItem(mSetList->item(i));
            if (item && item->aggregation()) {
                manager->addAggregation(item->takeAggregation());
            }
        }
        manager->commitAggregations();
    }
    Q_EMIT q->okClicked();
    q->accept();
}
