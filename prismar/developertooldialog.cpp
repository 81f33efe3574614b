/*
 * Shows the inspector widget in a window of its own, above a Close button. The button and a close
 * request from the widget both lead to reject(), so either ends the dialog in the same way.
 * enginePage() reaches through to the widget's page, which the dialog itself never configures.
 */
#include "developertooldialog.h"

#include "developertoolwidget.h"

#include "adlet/loaddialogsizeutils.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace Prismar
{
class DeveloperToolDialogPrivate
{
public:
    DeveloperToolWidget *mDeveloperToolWidget = nullptr;
};

DeveloperToolDialog::DeveloperToolDialog(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<DeveloperToolDialogPrivate>())
{
    setWindowTitle(zuvoi18nc("@title:window", "Developer Tool"));
    auto mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    d->mDeveloperToolWidget = new DeveloperToolWidget(this);
    d->mDeveloperToolWidget->setObjectName(QStringLiteral("mDeveloperToolWidget"));
    mainLayout->addWidget(d->mDeveloperToolWidget);
    auto buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    mainLayout->addWidget(buttonBox);
    // Close carries the reject role, so a click arrives as rejected and never as accepted.
    connect(buttonBox, &QDialogButtonBox::rejected, this, &DeveloperToolDialog::reject);
    connect(d->mDeveloperToolWidget, &DeveloperToolWidget::closeRequested, this,
        &DeveloperToolDialog::reject);
    Adlet::LoadDialogSizeUtils::manageDialogSize(
        this, QStringLiteral("DeveloperToolDialog"), QSize(800, 600));
}

DeveloperToolDialog::~DeveloperToolDialog() = default;

QWebEnginePage *DeveloperToolDialog::enginePage() const
{
    // The widget owns the page, so the pointer is good only while this dialog lives.
    return d->mDeveloperToolWidget->enginePage();
}
}
