// The editable list of DKIM rules: one row per rule with its switch and type in place, a search
// line, and a context menu to add, modify, duplicate and delete rules.
#pragma once

#include "medulo/dkim/dkimrule.h"
#include "vistrel/vistrel_export.h"

#include <QTreeWidgetItem>
#include <QWidget>

class QMenu;
class QTreeWidget;

namespace Vistrel
{
class DKIMManageRulesComboBox;

class VISTREL_EXPORT DKIMManageRulesWidgetItem : public QTreeWidgetItem
{
public:
    explicit DKIMManageRulesWidgetItem(QTreeWidget *parent);
    ~DKIMManageRulesWidgetItem() override;

    void setRule(const Medulo::DKIMRule &rule);
    // Built from what the row shows now, so in-place edits count.
    [[nodiscard]] Medulo::DKIMRule rule() const;

private:
    void updateInfo();
    Medulo::DKIMRule mRule;
    DKIMManageRulesComboBox *const mRuleTypeCombobox;
};

class VISTREL_EXPORT DKIMManageRulesWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DKIMManageRulesWidget(QWidget *parent = nullptr);
    ~DKIMManageRulesWidget() override;

    void loadSettings();
    void updateRules();
    [[nodiscard]] QList<Medulo::DKIMRule> rules() const;
    void saveSettings();
    // Appends rows for rules that are not in the store yet (an import); the store changes only
    // when the list is saved.
    void appendRules(const QList<Medulo::DKIMRule> &rules);

    void addRule();
    void modifyRule(DKIMManageRulesWidgetItem *item);
    void duplicateRule(DKIMManageRulesWidgetItem *item);

    [[nodiscard]] QByteArray saveHeaders() const;
    void restoreHeaders(const QByteArray &header);

    // The entries of the context menu for the row `item` (or empty space when null).
    void fillContextMenu(QMenu *menu, QTreeWidgetItem *item);

Q_SIGNALS:
    void updateExportButton(bool enabled);

private:
    void slotCustomContextMenuRequested(const QPoint &pos);
    void appendRow(const Medulo::DKIMRule &rule);
    QTreeWidget *const mTreeWidget;
};
}
