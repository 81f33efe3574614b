// The form that edits one DKIM rule. It only reads and returns rules; the store is untouched.
#pragma once

#include "medulo/dkim/dkimrule.h"
#include "vistrel/vistrel_export.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace Vistrel
{
class DKIMManageRulesComboBox;

class VISTREL_EXPORT DKIMRuleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DKIMRuleWidget(QWidget *parent = nullptr);
    ~DKIMRuleWidget() override;

    void loadRule(const Medulo::DKIMRule &rule);
    [[nodiscard]] Medulo::DKIMRule rule() const;

Q_SIGNALS:
    void updateOkButtonRequested(bool enabled);

private:
    void updateOkButton();
    QCheckBox *const mEnabled;
    QLineEdit *const mDomain;
    QLineEdit *const mSignatureDomainIdentifier;
    QLineEdit *const mFrom;
    QLineEdit *const mListId;
    QSpinBox *const mPriority;
    DKIMManageRulesComboBox *const mRuleType;
};
}
