#include "configurefiltersdialog.h"

#include "rostrel/search/configurefilterswidget.h"

#include "adlet/loaddialogsizeutils.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

using namespace Rostrel::Core;

ConfigureFiltersDialog::ConfigureFiltersDialog(QWidget *parent)
    : QDialog(parent)
    , mConfigureFiltersWidget(new ConfigureFiltersWidget(this))
{
    mConfigureFiltersWidget->setObjectName(QStringLiteral("mConfigureFiltersWidget"));
    setWindowTitle(zuvoi18nc("@title:window", "Configure Filter"));
    auto mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->addWidget(mConfigureFiltersWidget);

    auto buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    connect(buttonBox, &QDialogButtonBox::rejected, this, &ConfigureFiltersDialog::reject);
    mainLayout->addWidget(buttonBox);

    Adlet::LoadDialogSizeUtils::manageDialogSize(
        this, QStringLiteral("ConfigureFiltersDialog"), QSize(600, 400));
}

ConfigureFiltersDialog::~ConfigureFiltersDialog() = default;
