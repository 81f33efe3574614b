/*
 * Lays out one rule as form fields and converts in both directions: loadRule spreads a rule over
 * the fields, and rule() builds a new one from them. Nothing is kept besides the fields
 * themselves, so rule() reflects every edit at once. Each change of the domain or sender text
 * emits whether both are filled, which lets a host switch its OK button.
 */
#include "dkimrulewidget.h"

#include "dkimmanagerulescombobox.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

using namespace Vistrel;

DKIMRuleWidget::DKIMRuleWidget(QWidget *parent)
    : QWidget(parent)
    , mEnabled(new QCheckBox(zuvoi18nc("@option:check", "Enabled"), this))
    , mDomain(new QLineEdit(this))
    , mSignatureDomainIdentifier(new QLineEdit(this))
    , mFrom(new QLineEdit(this))
    , mListId(new QLineEdit(this))
    , mPriority(new QSpinBox(this))
    , mRuleType(new DKIMManageRulesComboBox(this))
{
    auto *layout = new QFormLayout(this);
    layout->setObjectName(QStringLiteral("layout"));
    layout->setContentsMargins({});

    mEnabled->setObjectName(QStringLiteral("enabled"));
    mEnabled->setChecked(true);
    layout->addRow(mEnabled);

    mDomain->setObjectName(QStringLiteral("domain"));
    mDomain->setClearButtonEnabled(true);
    layout->addRow(zuvoi18n("Domain:"), mDomain);

    mListId->setObjectName(QStringLiteral("listid"));
    mListId->setClearButtonEnabled(true);
    layout->addRow(zuvoi18n("List-Id:"), mListId);

    mFrom->setObjectName(QStringLiteral("from"));
    mFrom->setClearButtonEnabled(true);
    mFrom->setPlaceholderText(
        zuvoi18nc("@info:placeholder", "Use '*' to specify all emails from domain"));
    layout->addRow(zuvoi18n("From:"), mFrom);

    mSignatureDomainIdentifier->setObjectName(QStringLiteral("signaturedomainidentifier"));
    mSignatureDomainIdentifier->setClearButtonEnabled(true);
    layout->addRow(zuvoi18n("SDID:"), mSignatureDomainIdentifier);

    mRuleType->setObjectName(QStringLiteral("ruletype"));
    layout->addRow(zuvoi18n("Rule:"), mRuleType);

    mPriority->setObjectName(QStringLiteral("priority"));
    // The spin box clamps to this range, so loading a rule with priority 0 shows 1, and rule()
    // then returns 1.
    mPriority->setRange(1, 9999);
    mPriority->setValue(1000);
    layout->addRow(zuvoi18n("Priority:"), mPriority);

    connect(mDomain, &QLineEdit::textChanged, this, &DKIMRuleWidget::updateOkButton);
    connect(mFrom, &QLineEdit::textChanged, this, &DKIMRuleWidget::updateOkButton);
}

DKIMRuleWidget::~DKIMRuleWidget() = default;

// Blanks do not count: a domain of two spaces with sender "*" still emits false. The other fields
// have no say in this.
void DKIMRuleWidget::updateOkButton()
{
    Q_EMIT updateOkButtonRequested(
        !mFrom->text().trimmed().isEmpty() && !mDomain->text().trimmed().isEmpty());
}

void DKIMRuleWidget::loadRule(const Medulo::DKIMRule &rule)
{
    // Each setText that changes a text emits at once. Loading "example.org" and "*" into an empty
    // form therefore emits false after the domain and true after the sender.
    mEnabled->setChecked(rule.enabled());
    mDomain->setText(rule.domain());
    // Several signing domains share one line, as in "a.org b.org"; rule() passes that line to
    // splitSigningDomains to get a list again.
    mSignatureDomainIdentifier->setText(rule.signedDomainIdentifier().join(QLatin1Char(' ')));
    mFrom->setText(rule.from());
    mListId->setText(rule.listId());
    mRuleType->setRuleType(rule.ruleType());
    mPriority->setValue(rule.priority());
}

Medulo::DKIMRule DKIMRuleWidget::rule() const
{
    // Starts from a default rule, so only the seven values set below come back to the caller.
    Medulo::DKIMRule rule;
    rule.setEnabled(mEnabled->isChecked());
    rule.setDomain(mDomain->text());
    rule.setSignedDomainIdentifier(splitSigningDomains(mSignatureDomainIdentifier->text()));
    rule.setFrom(mFrom->text());
    rule.setListId(mListId->text());
    rule.setRuleType(mRuleType->ruleType());
    rule.setPriority(mPriority->value());
    return rule;
}
