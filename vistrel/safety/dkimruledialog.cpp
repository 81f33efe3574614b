/*
 * Wraps the rule form in one dialog that serves both adding and modifying: it opens as an empty
 * Add Rule form, and loadRule retitles and fills it. The form's signal drives the OK button, and
 * rule() reads whatever the form holds at the time of the call, so ask for it while the dialog
 * still exists.
 */
#include "dkimruledialog.h"

#include "adlet/loaddialogsizeutils.h"
#include "dkimrulewidget.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Vistrel;

DKIMRuleDialog::DKIMRuleDialog(QWidget *parent)
    : QDialog(parent)
    , mRuleWidget(new DKIMRuleWidget(this))
{
    setWindowTitle(zuvoi18nc("@title:window", "Add Rule"));
    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainlayout"));
    mRuleWidget->setObjectName(QStringLiteral("rulewidget"));
    mainLayout->addWidget(mRuleWidget);

    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    mOkButton = buttonBox->button(QDialogButtonBox::Ok);
    // The form signals only when a text changes, so an untouched empty form needs this starting
    // state.
    mOkButton->setEnabled(false);
    mainLayout->addWidget(buttonBox);
    connect(
        mRuleWidget, &DKIMRuleWidget::updateOkButtonRequested, mOkButton, &QPushButton::setEnabled);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Adlet::LoadDialogSizeUtils::manageDialogSize(
        this, QStringLiteral("DKIMRuleDialog"), QSize(600, 400));
}

DKIMRuleDialog::~DKIMRuleDialog() = default;

void DKIMRuleDialog::loadRule(const Medulo::DKIMRule &rule)
{
    setWindowTitle(zuvoi18nc("@title:window", "Modify Rule"));
    // Filling in domain and sender makes the form signal, which turns OK on for a complete rule.
    mRuleWidget->loadRule(rule);
}

Medulo::DKIMRule DKIMRuleDialog::rule() const
{
    return mRuleWidget->rule();
}
