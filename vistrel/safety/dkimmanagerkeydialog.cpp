/*
 * Lets the user edit the stored DKIM keys on a copy held by the embedded widget. The constructor
 * fills the list, then restores the column layout and the dialog size. OK writes the list back
 * before the dialog closes, while the layout is saved on destruction whichever button was used.
 */
#include "dkimmanagerkeydialog.h"

#include "adlet/loaddialogsizeutils.h"
#include "dkimmanagerkeywidget.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

using namespace Vistrel;

namespace
{
const char kGroupName[] = "DKIMManagerKeyDialog";
}

DKIMManagerKeyDialog::DKIMManagerKeyDialog(QWidget *parent)
    : QDialog(parent)
    , mManagerWidget(new DKIMManagerKeyWidget(this))
{
    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainlayout"));
    mManagerWidget->setObjectName(QStringLiteral("managerWidget"));
    mainLayout->addWidget(mManagerWidget);
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonbox"));
    mainLayout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &DKIMManagerKeyDialog::slotAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    mManagerWidget->loadKeys();
    readConfig();
}

DKIMManagerKeyDialog::~DKIMManagerKeyDialog()
{
    // The key widget is a child and still exists here; the base class destructors delete it only
    // after this body.
    writeConfig();
}

void DKIMManagerKeyDialog::slotAccept()
{
    mManagerWidget->saveKeys();
    accept();
}

void DKIMManagerKeyDialog::readConfig()
{
    const ZuvoConfigGroup group(ZuvoSharedConfig::openStateConfig(), QLatin1String(kGroupName));
    // Without a saved entry this passes an empty array, which QHeaderView refuses, so the default
    // columns stay.
    mManagerWidget->restoreHeaders(group.readEntry(QStringLiteral("Header"), QByteArray()));
    Adlet::LoadDialogSizeUtils::manageDialogSize(this, QLatin1String(kGroupName), QSize(600, 400));
}

void DKIMManagerKeyDialog::writeConfig()
{
    ZuvoConfigGroup group(ZuvoSharedConfig::openStateConfig(), QLatin1String(kGroupName));
    group.writeEntry(QStringLiteral("Header"), mManagerWidget->saveHeaders());
    group.sync();
}
