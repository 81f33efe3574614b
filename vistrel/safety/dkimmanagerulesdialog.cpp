/*
 * Wraps the rule list in a dialog that can also read rules from a file and write them to one. The
 * constructor connects the signals, loads the stored rules and then restores the saved layout.
 * Import parses the chosen file into a list of rules and appends them as rows, and export writes
 * the rows as they stand, saved or not. Only OK passes the rows on to the rule store.
 */
#include "dkimmanagerulesdialog.h"

#include "adlet/loaddialogsizeutils.h"
#include "dkimmanageruleswidget.h"
#include "medulo/dkim/dkimmanagerrules.h"
#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Vistrel;

namespace
{
// Both the column layout and the dialog size are kept under this name, so changing it loses what
// users have saved.
const char kGroupName[] = "DKIMManageRulesDialog";

// The valid rules of a rule file, read without touching the store, so that Cancel can still
// drop them.
QList<Medulo::DKIMRule> readRuleFile(const QString &fileName)
{
    // Anchored at both ends: "DKIM Rule #12" matches, while "DKIM Rule #" and "DKIM Rule #1 old"
    // are skipped.
    static const QRegularExpression groupPattern(QStringLiteral("^DKIM Rule #\\d+$"));
    const ZuvoConfig config(fileName, ZuvoConfig::SimpleConfig);
    QList<Medulo::DKIMRule> rules;
    const QStringList groups = config.groupList().filter(groupPattern);
    for (const QString &name : groups) {
        const ZuvoConfigGroup group = config.group(name);
        Medulo::DKIMRule rule;
        // Keys missing from the group get defaults: the rule is enabled, its texts and signing
        // domains are empty, and its priority is 1000.
        rule.setEnabled(group.readEntry(QStringLiteral("Enabled"), true));
        rule.setDomain(group.readEntry(QStringLiteral("Domain"), QString()));
        rule.setFrom(group.readEntry(QStringLiteral("From"), QString()));
        rule.setListId(group.readEntry(QStringLiteral("List-Id"), QString()));
        QStringList signingDomains
            = group.readEntry(QStringLiteral("SignedDomainIdentifier"), QStringList());
        // A null QString equals an empty one, so this removes every empty entry; an empty signing
        // domain would match no signature.
        signingDomains.removeAll(QString());
        rule.setSignedDomainIdentifier(signingDomains);
        rule.setRuleType(static_cast<Medulo::DKIMRule::RuleType>(
            group.readEntry(QStringLiteral("RuleType"), 0)));
        rule.setPriority(group.readEntry(QStringLiteral("Priority"), 1000));
        // Invalid rules are dropped one by one, so a file with 3 groups and 1 invalid rule still
        // imports 2.
        if (rule.isValid()) {
            rules.append(rule);
        }
    }
    return rules;
}
}

DKIMManageRulesDialog::DKIMManageRulesDialog(QWidget *parent)
    : QDialog(parent)
    , mRulesWidget(new DKIMManageRulesWidget(this))
    , mExportButton(new QPushButton(zuvoi18nc("@action:button", "Export..."), this))
{
    setWindowTitle(zuvoi18nc("@title:window", "Configure Rule"));
    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainlayout"));
    mRulesWidget->setObjectName(QStringLiteral("mRulesWidget"));
    mainLayout->addWidget(mRulesWidget);

    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    auto *addButton = new QPushButton(zuvoi18nc("@action:button", "Add Rule..."), this);
    addButton->setObjectName(QStringLiteral("addButton"));
    // The action role keeps the dialog open when the button is clicked; the same goes for import
    // and export.
    buttonBox->addButton(addButton, QDialogButtonBox::ActionRole);
    connect(addButton, &QPushButton::clicked, mRulesWidget, &DKIMManageRulesWidget::addRule);
    auto *importButton = new QPushButton(zuvoi18nc("@action:button", "Import..."), this);
    importButton->setObjectName(QStringLiteral("importButton"));
    buttonBox->addButton(importButton, QDialogButtonBox::ActionRole);
    connect(importButton, &QPushButton::clicked, this, &DKIMManageRulesDialog::slotImport);
    mExportButton->setObjectName(QStringLiteral("mExportButton"));
    buttonBox->addButton(mExportButton, QDialogButtonBox::ActionRole);
    connect(mExportButton, &QPushButton::clicked, this, &DKIMManageRulesDialog::slotExport);
    mainLayout->addWidget(buttonBox);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &DKIMManageRulesDialog::slotAccepted);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Has to be connected before loadSettings() below, which emits the signal once the rows are in
    // place.
    connect(mRulesWidget, &DKIMManageRulesWidget::updateExportButton, mExportButton,
        &QPushButton::setEnabled);
    // Starts disabled; the signal from loadSettings() enables the button if there is at least one
    // rule.
    mExportButton->setEnabled(false);
    mRulesWidget->loadSettings();
    // Runs after loadSettings(), which sorts by the first column. In the other order that would
    // replace the restored sort column.
    readConfig();
}

DKIMManageRulesDialog::~DKIMManageRulesDialog()
{
    // Runs for OK and Cancel alike: the layout is kept even when the rule changes are dropped. The
    // rules widget is a child and still exists at this point.
    writeConfig();
}

void DKIMManageRulesDialog::slotAccepted()
{
    // Saves before accept(), so the store is already up to date when code waiting for the dialog
    // continues.
    mRulesWidget->saveSettings();
    accept();
}

void DKIMManageRulesDialog::slotImport()
{
    const QString fileName
        = ZuvoMessageBox::getOpenFileName(this, zuvoi18nc("@title:window", "Import Rules"));
    // An empty name means the user cancelled the file dialog, which is no error.
    if (fileName.isEmpty()) {
        return;
    }
    const QList<Medulo::DKIMRule> rules = readRuleFile(fileName);
    // A file without matching groups and a file with only invalid rules both end here, and the
    // list stays unchanged.
    if (rules.isEmpty()) {
        ZuvoMessageBox::error(
            this, zuvoi18n("No rules imported."), zuvoi18nc("@title:window", "Import Rules"));
        return;
    }
    // Adds to the rows already shown and does not look for duplicates: importing the same file
    // twice lists its rules twice.
    mRulesWidget->appendRules(rules);
}

void DKIMManageRulesDialog::slotExport()
{
    // Takes the rows from the widget, not from the store, so unsaved edits and imported rules are
    // exported too.
    const QList<Medulo::DKIMRule> rules = mRulesWidget->rules();
    if (rules.isEmpty()) {
        ZuvoMessageBox::error(
            this, zuvoi18n("No rules found"), zuvoi18nc("@title:window", "Export Rules"));
        return;
    }
    const QString fileName = ZuvoMessageBox::getSaveFileName(this, zuvoi18n("Export Rules"));
    // Cancelling the file dialog gives an empty name, and nothing is written.
    if (!fileName.isEmpty()) {
        Medulo::DKIMManagerRules::self()->exportRules(fileName, rules);
    }
}

void DKIMManageRulesDialog::readConfig()
{
    const ZuvoConfigGroup group(ZuvoSharedConfig::openStateConfig(), QLatin1String(kGroupName));
    // With no saved entry the array is empty, QHeaderView refuses it, and the columns keep their
    // defaults.
    mRulesWidget->restoreHeaders(group.readEntry(QStringLiteral("Header"), QByteArray()));
    Adlet::LoadDialogSizeUtils::manageDialogSize(this, QLatin1String(kGroupName), QSize(600, 400));
}

void DKIMManageRulesDialog::writeConfig()
{
    ZuvoConfigGroup group(ZuvoSharedConfig::openStateConfig(), QLatin1String(kGroupName));
    group.writeEntry(QStringLiteral("Header"), mRulesWidget->saveHeaders());
    group.sync();
}
