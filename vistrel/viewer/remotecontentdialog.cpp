/*
 * Edits a single rule as an address and a status, and wraps that editor in a dialog with Ok and
 * Cancel. The widget reports through updateOkButton() whether the address holds more than white
 * space, and the dialog feeds that straight into its Ok button. Neither class stores the rule
 * anywhere: a caller fills the fields with setInfo(), runs the dialog and reads info() back.
 */
#include "vistrel/viewer/remotecontentdialog.h"

#include "vistrel/viewer/remotecontentstatustypecombobox.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Vistrel;

RemoteContentWidget::RemoteContentWidget(QWidget *parent)
    : QWidget(parent)
    , mLineEdit(new QLineEdit(this))
    , mStatusComboBox(new RemoteContentStatusTypeComboBox(this))
{
    auto mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    // The dialog's own layout already keeps a margin around this row; a second one here would
    // indent it.
    mainLayout->setContentsMargins({});
    auto label = new QLabel(zuvoi18nc("@label:textbox", "Domain:"), this);
    label->setObjectName(QStringLiteral("label"));
    mainLayout->addWidget(label);
    mLineEdit->setObjectName(QStringLiteral("mLineEdit"));
    mLineEdit->setClearButtonEnabled(true);
    mainLayout->addWidget(mLineEdit);
    mStatusComboBox->setObjectName(QStringLiteral("mStatusComboBox"));
    mainLayout->addWidget(mStatusComboBox);
    // Only the trimmed text decides: three spaces give false, " a" gives true. The chosen status
    // plays no part.
    connect(mLineEdit, &QLineEdit::textChanged, this,
        [this](const QString &text) { Q_EMIT updateOkButton(!text.trimmed().isEmpty()); });
}

RemoteContentWidget::~RemoteContentWidget() = default;

RemoteContentInfo RemoteContentWidget::info() const
{
    RemoteContentInfo info;
    info.setUrl(mLineEdit->text());
    info.setStatus(mStatusComboBox->status());
    return info;
}

void RemoteContentWidget::setInfo(const RemoteContentInfo &info)
{
    // A text that differs from the current one emits textChanged, so filling in a rule's address
    // also enables Ok in the dialog.
    mLineEdit->setText(info.url());
    mStatusComboBox->setStatus(info.status());
}

RemoteContentDialog::RemoteContentDialog(QWidget *parent)
    : QDialog(parent)
    , mRemoveContentWidget(new RemoteContentWidget(this))
{
    auto mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mRemoveContentWidget->setObjectName(QStringLiteral("mRemoveContentWidget"));
    mainLayout->addWidget(mRemoveContentWidget);
    auto buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    mainLayout->addWidget(buttonBox);
    QPushButton *okButton = buttonBox->button(QDialogButtonBox::Ok);
    // The address starts empty and textChanged reports changes only, so without this line Ok could
    // be clicked before anything was typed.
    okButton->setEnabled(false);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mRemoveContentWidget, &RemoteContentWidget::updateOkButton, okButton,
        &QPushButton::setEnabled);
}

RemoteContentDialog::~RemoteContentDialog() = default;

RemoteContentInfo RemoteContentDialog::info() const
{
    return mRemoveContentWidget->info();
}

void RemoteContentDialog::setInfo(const RemoteContentInfo &info)
{
    mRemoveContentWidget->setInfo(info);
}
