// The DKIM rule list in a dialog with import and export. Nothing reaches the rule store before
// OK, imported rules included.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QDialog>

class QPushButton;

namespace Vistrel
{
class DKIMManageRulesWidget;

class VISTREL_EXPORT DKIMManageRulesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DKIMManageRulesDialog(QWidget *parent = nullptr);
    ~DKIMManageRulesDialog() override;

private:
    void slotAccepted();
    void slotImport();
    void slotExport();
    void readConfig();
    void writeConfig();
    DKIMManageRulesWidget *const mRulesWidget;
    QPushButton *const mExportButton;
};
}
