/*
 * Edits DKIM rules as rows of a tree widget, which holds the working copy between loading and
 * saving. Each row spreads a rule over its columns and can build it again from what the cells
 * show. Adding, modifying and duplicating go through a rule dialog, and only a valid result
 * reaches the list. After changes to the number of rows, updateExportButton tells the owner
 * whether any are left. The rule store is read by loadSettings() and written by saveSettings().
 */
#include "dkimmanageruleswidget.h"

#include "dkimmanagerulescombobox.h"
#include "dkimruledialog.h"
#include "medulo/dkim/dkimmanagerrules.h"
#include "vistrel/support/vistrel_debug.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvolineediteventhandler.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvostandardguiitem.h"
#include "zuvowidgetsaddons/zuvotreewidgetsearchline.h"

#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Vistrel;

// One rule as a row. The check box and the rule type can be changed in place, so the current rule
// is what rule() reads from the cells, not what mRule holds.
DKIMManageRulesWidgetItem::DKIMManageRulesWidgetItem(QTreeWidget *parent)
    : QTreeWidgetItem(parent)
    , mRuleTypeCombobox(new DKIMManageRulesComboBox)
{
    // Needs the item to be in the tree already, which the base constructor sees to. The tree takes
    // ownership of the combo box, so the item does not delete it.
    treeWidget()->setItemWidget(this, 5, mRuleTypeCombobox);
}

DKIMManageRulesWidgetItem::~DKIMManageRulesWidgetItem() = default;

void DKIMManageRulesWidgetItem::setRule(const Medulo::DKIMRule &rule)
{
    if (mRule != rule) {
        mRule = rule;
        updateInfo();
    }
}

// Column numbers must agree with rule(), which reads the cells back, and with the header labels
// set in DKIMManageRulesWidget. Column 5 is the combo box and has no text.
void DKIMManageRulesWidgetItem::updateInfo()
{
    setCheckState(0, mRule.enabled() ? Qt::Checked : Qt::Unchecked);
    setText(1, mRule.domain());
    setText(2, mRule.listId());
    setText(3, mRule.from());
    setText(4, mRule.signedDomainIdentifier().join(QLatin1Char(' ')));
    setText(6, QString::number(mRule.priority()));
    mRuleTypeCombobox->setRuleType(mRule.ruleType());
}

// Builds a new rule from the cells alone, so a rule field that has no column here would be lost on
// saving.
Medulo::DKIMRule DKIMManageRulesWidgetItem::rule() const
{
    Medulo::DKIMRule rule;
    rule.setEnabled(checkState(0) == Qt::Checked);
    rule.setDomain(text(1));
    rule.setFrom(text(3));
    rule.setListId(text(2));
    bool ok = false;
    const int priority = text(6).toInt(&ok);
    // Text that is no number counts as priority 0; "1000" gives 1000.
    rule.setPriority(ok ? priority : 0);
    rule.setRuleType(mRuleTypeCombobox->ruleType());
    // Undoes the join in updateInfo(): "a.org b.org" becomes two signing domains, and an empty
    // cell gives an empty list.
    rule.setSignedDomainIdentifier(splitSigningDomains(text(4)));
    return rule;
}

DKIMManageRulesWidget::DKIMManageRulesWidget(QWidget *parent)
    : QWidget(parent)
    , mTreeWidget(new QTreeWidget(this))
{
    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setContentsMargins({});

    auto *searchLine = new ZuvoTreeWidgetSearchLine(this, mTreeWidget);
    searchLine->setObjectName(QStringLiteral("searchlineedit"));
    searchLine->setClearButtonEnabled(true);
    // Keeps Return in the search line from reaching the surrounding dialog, where it could press
    // the default button.
    ZuvoLineEditEventHandler::catchReturnKey(searchLine);
    mainLayout->addWidget(searchLine);

    mTreeWidget->setObjectName(QStringLiteral("treewidget"));
    mTreeWidget->setRootIsDecorated(false);
    mTreeWidget->setHeaderLabels({ zuvoi18n("Active"), zuvoi18n("Domain"), zuvoi18n("List-ID"),
        zuvoi18n("From"), zuvoi18n("SDID"), zuvoi18n("Rule type"), zuvoi18n("Priority") });
    mTreeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    mTreeWidget->setAlternatingRowColors(true);
    mainLayout->addWidget(mTreeWidget);

    connect(mTreeWidget, &QTreeWidget::customContextMenuRequested, this,
        &DKIMManageRulesWidget::slotCustomContextMenuRequested);
    connect(mTreeWidget, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item) {
            // The cast relies on appendRow() being the one place that adds rows, and it creates
            // only this item type.
            modifyRule(static_cast<DKIMManageRulesWidgetItem *>(item));
        }
    });
}

DKIMManageRulesWidget::~DKIMManageRulesWidget() = default;

// Meant to be called once per widget: updateRules() adds rows without clearing the list, so a
// second call would show each stored rule twice.
void DKIMManageRulesWidget::loadSettings()
{
    mTreeWidget->setSortingEnabled(true);
    mTreeWidget->header()->setSortIndicatorShown(true);
    mTreeWidget->header()->setSectionsClickable(true);
    mTreeWidget->sortByColumn(0, Qt::AscendingOrder);
    updateRules();
}

void DKIMManageRulesWidget::appendRow(const Medulo::DKIMRule &rule)
{
    // Passing the tree as parent already inserts the row. With sorting on, it moves to its sorted
    // place and need not end up last.
    auto *item = new DKIMManageRulesWidgetItem(mTreeWidget);
    item->setRule(rule);
}

void DKIMManageRulesWidget::updateRules()
{
    const QList<Medulo::DKIMRule> rules = Medulo::DKIMManagerRules::self()->rules();
    for (const Medulo::DKIMRule &rule : rules) {
        appendRow(rule);
    }
    // Also sent when the store is empty, so that the button gets a definite state.
    Q_EMIT updateExportButton(mTreeWidget->topLevelItemCount() > 0);
}

void DKIMManageRulesWidget::appendRules(const QList<Medulo::DKIMRule> &rules)
{
    for (const Medulo::DKIMRule &rule : rules) {
        appendRow(rule);
    }
    Q_EMIT updateExportButton(mTreeWidget->topLevelItemCount() > 0);
}

// Collects the rows in the order shown, so the current sorting decides the order of the list. Rows
// hidden by the search line are still top-level items and are included.
QList<Medulo::DKIMRule> DKIMManageRulesWidget::rules() const
{
    QList<Medulo::DKIMRule> rules;
    for (int i = 0, total = mTreeWidget->topLevelItemCount(); i < total; ++i) {
        rules.append(
            static_cast<DKIMManageRulesWidgetItem *>(mTreeWidget->topLevelItem(i))->rule());
    }
    return rules;
}

void DKIMManageRulesWidget::saveSettings()
{
    // Hands over the complete list, with check boxes and rule types as they are set at this
    // moment.
    Medulo::DKIMManagerRules::self()->saveRules(rules());
}

void DKIMManageRulesWidget::addRule()
{
    QPointer<DKIMRuleDialog> dialog = new DKIMRuleDialog(this);
    // exec() runs its own event loop, in which the dialog can be destroyed along with its parent.
    // The QPointer is then null, which is why it is tested after exec() and not before.
    if (dialog->exec() && dialog) {
        const Medulo::DKIMRule rule = dialog->rule();
        if (rule.isValid()) {
            appendRow(rule);
            Q_EMIT updateExportButton(true);
        } else {
            // An invalid rule is dropped with no more than this debug message; the user is not
            // told.
            qCDebug(VISTREL_DKIMCHECKER_LOG) << "Rule is not valid";
        }
    }
    delete dialog;
}

void DKIMManageRulesWidget::modifyRule(DKIMManageRulesWidgetItem *item)
{
    QPointer<DKIMRuleDialog> dialog = new DKIMRuleDialog(this);
    // Loads the rule from the cells, so a check box or rule type changed in the list shows up in
    // the dialog.
    dialog->loadRule(item->rule());
    if (dialog->exec() && dialog) {
        const Medulo::DKIMRule rule = dialog->rule();
        if (rule.isValid()) {
            item->setRule(rule);
        }
    }
    delete dialog;
}

// Opens the dialog with a copy of the rule. The new row appears only after the dialog is accepted
// with a valid rule; cancelling leaves the list as it was, and the original row is not touched in
// either case.
void DKIMManageRulesWidget::duplicateRule(DKIMManageRulesWidgetItem *item)
{
    QPointer<DKIMRuleDialog> dialog = new DKIMRuleDialog(this);
    dialog->loadRule(item->rule());
    if (dialog->exec() && dialog) {
        const Medulo::DKIMRule rule = dialog->rule();
        if (rule.isValid()) {
            appendRow(rule);
            Q_EMIT updateExportButton(true);
        }
    }
    delete dialog;
}

QByteArray DKIMManageRulesWidget::saveHeaders() const
{
    return mTreeWidget->header()->saveState();
}

void DKIMManageRulesWidget::restoreHeaders(const QByteArray &header)
{
    mTreeWidget->header()->restoreState(header);
}

void DKIMManageRulesWidget::fillContextMenu(QMenu *menu, QTreeWidgetItem *item)
{
    menu->addAction(QIcon::fromTheme(QStringLiteral("list-add")), zuvoi18n("Add..."), this,
        &DKIMManageRulesWidget::addRule);
    // Gives null for a null item too, so a click on empty space offers only "Add..." and, if there
    // are rows, "Delete All".
    auto *rulesItem = dynamic_cast<DKIMManageRulesWidgetItem *>(item);
    if (rulesItem) {
        menu->addAction(QIcon::fromTheme(QStringLiteral("document-edit")), zuvoi18n("Modify..."),
            this, [this, rulesItem]() { modifyRule(rulesItem); });
        menu->addSeparator();
        menu->addAction(QIcon::fromTheme(QStringLiteral("edit-duplicate")),
            zuvoi18n("Duplicate Rule"), this, [this, rulesItem]() { duplicateRule(rulesItem); });
        menu->addSeparator();
        menu->addAction(QIcon::fromTheme(QStringLiteral("edit-delete")), zuvoi18n("Remove Rule"),
            this, [this, rulesItem]() {
                const int answer = ZuvoMessageBox::warningTwoActions(this,
                    zuvoi18n("Do you want to delete this rule?"),
                    zuvoi18nc("@title:window", "Delete Rule"), ZuvoStandardGuiItem::del(),
                    ZuvoStandardGuiItem::cancel());
                if (answer == ZuvoMessageBox::PrimaryAction) {
                    // The item's destructor takes the row out of the tree, so the count below is
                    // already the new one: deleting the last row gives 0 and disables export.
                    delete rulesItem;
                    Q_EMIT updateExportButton(mTreeWidget->topLevelItemCount() > 0);
                }
            });
    }
    if (mTreeWidget->topLevelItemCount() > 0) {
        menu->addSeparator();
        menu->addAction(zuvoi18n("Delete All"), this, [this]() {
            const int answer = ZuvoMessageBox::warningTwoActions(this,
                zuvoi18n("Do you want to delete all the rules?"),
                zuvoi18nc("@title:window", "Delete Rules"), ZuvoStandardGuiItem::del(),
                ZuvoStandardGuiItem::cancel());
            if (answer == ZuvoMessageBox::PrimaryAction) {
                // Deletes every row, including those hidden by the search line; the store keeps
                // its rules until saveSettings().
                mTreeWidget->clear();
                Q_EMIT updateExportButton(false);
            }
        });
    }
}

void DKIMManageRulesWidget::slotCustomContextMenuRequested(const QPoint &pos)
{
    QMenu menu(this);
    fillContextMenu(&menu, mTreeWidget->itemAt(pos));
    // No check for an empty menu is needed, as "Add..." is in it whatever was clicked. exec()
    // returns only after the menu has closed, so the menu can live on the stack.
    menu.exec(QCursor::pos());
}
