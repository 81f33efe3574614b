/*
 * Offers the DKIM rule types as a combo box, with the enum value stored as the data of each entry,
 * so that reading and selecting do not depend on the translated text.
 */
#include "dkimmanagerulescombobox.h"

#include "zuvoi18n/zuvoi18n.h"

using namespace Vistrel;

DKIMManageRulesComboBox::DKIMManageRulesComboBox(QWidget *parent)
    : QComboBox(parent)
{
    addItem(
        zuvoi18n("Must be signed"), QVariant::fromValue(Medulo::DKIMRule::RuleType::MustBeSigned));
    addItem(
        zuvoi18n("Can be signed"), QVariant::fromValue(Medulo::DKIMRule::RuleType::CanBeSigned));
    addItem(zuvoi18n("Ignore if not signed"),
        QVariant::fromValue(Medulo::DKIMRule::RuleType::IgnoreEmailNotSigned));
}

DKIMManageRulesComboBox::~DKIMManageRulesComboBox() = default;

Medulo::DKIMRule::RuleType DKIMManageRulesComboBox::ruleType() const
{
    const QVariant data = currentData(Qt::UserRole);
    // Without a current entry the data is an invalid QVariant, which ends up here as Unknown.
    if (!data.canConvert<Medulo::DKIMRule::RuleType>()) {
        return Medulo::DKIMRule::RuleType::Unknown;
    }
    return data.value<Medulo::DKIMRule::RuleType>();
}

void DKIMManageRulesComboBox::setRuleType(Medulo::DKIMRule::RuleType type)
{
    // No match gives -1; a newly built box then stays on its first entry, "Must be signed".
    const int index = findData(QVariant::fromValue(type), Qt::UserRole, Qt::MatchExactly);
    if (index != -1) {
        setCurrentIndex(index);
    }
}

QStringList Vistrel::splitSigningDomains(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
