// The three DKIM rule types to choose from; there is deliberately no entry for "unknown".
#pragma once

#include "medulo/dkim/dkimrule.h"
#include "vistrel/vistrel_export.h"

#include <QComboBox>

namespace Vistrel
{
class VISTREL_EXPORT DKIMManageRulesComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DKIMManageRulesComboBox(QWidget *parent = nullptr);
    ~DKIMManageRulesComboBox() override;

    [[nodiscard]] Medulo::DKIMRule::RuleType ruleType() const;
    // A type without an entry leaves the selection as it was.
    void setRuleType(Medulo::DKIMRule::RuleType type);
};

// The signing domains typed as one line separated by spaces. Runs of blanks and an empty line
// give no empty entries: an empty signing domain would never match any signature.
VISTREL_EXPORT QStringList splitSigningDomains(const QString &text);
}
