// The rule form with OK and Cancel; OK stays off until the rule has a domain and a sender.
#pragma once

#include "medulo/dkim/dkimrule.h"
#include "vistrel/vistrel_export.h"

#include <QDialog>

class QPushButton;

namespace Vistrel
{
class DKIMRuleWidget;

class VISTREL_EXPORT DKIMRuleDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DKIMRuleDialog(QWidget *parent = nullptr);
    ~DKIMRuleDialog() override;

    void loadRule(const Medulo::DKIMRule &rule);
    [[nodiscard]] Medulo::DKIMRule rule() const;

private:
    DKIMRuleWidget *const mRuleWidget;
    QPushButton *mOkButton = nullptr;
};
}
