/*
 * Edits a single theme column through a small form. The constructor builds the widgets and loads
 * them from the column, and the column then stays unchanged until OK is clicked. The OK handler
 * copies the widget values back and closes the dialog as accepted, while Cancel closes it without
 * writing anything.
 */
#include "themecolumnpropertiesdialog.h"

#include "optionchoices.h"
#include "rostrel/model/sortorder.h"

#include <zuvoi18n/zuvoi18n.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;

// The column is kept as a pointer, not copied. It must be non-null, since its values are read
// here, and must stay alive until the dialog closes, since OK writes through the same pointer.
ThemeColumnPropertiesDialog::ThemeColumnPropertiesDialog(
    QWidget *parent, Theme::Column *column, const QString &title)
    : QDialog(parent)
    , mEditedColumn(column)
{
    auto mainLayout = new QVBoxLayout(this);
    auto base = new QWidget(this);
    mainLayout->addWidget(base);

    auto buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *okButton = buttonBox->button(QDialogButtonBox::Ok);
    okButton->setDefault(true);
    okButton->setShortcut(Qt::CTRL | Qt::Key_Return);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &ThemeColumnPropertiesDialog::reject);
    // OK is wired to the slot rather than straight to accept(), so the column is updated before
    // the dialog closes.
    connect(
        okButton, &QPushButton::clicked, this, &ThemeColumnPropertiesDialog::slotOkButtonClicked);
    mainLayout->addWidget(buttonBox);

    setWindowTitle(title);

    auto g = new QGridLayout(base);

    g->addWidget(new QLabel(zuvoi18nc("@label:textbox Property name", "Name:"), base), 0, 0);
    mLabelField = new QLineEdit(base);
    mLabelField->setToolTip(
        zuvoi18nc("@info:tooltip", "The label that will be displayed in the column header."));
    g->addWidget(mLabelField, 0, 1);

    g->addWidget(
        new QLabel(zuvoi18nc("@label:textbox", "Header click sorts messages:"), base), 1, 0);
    mSortingBox = new QComboBox(base);
    mSortingBox->setToolTip(
        zuvoi18n("The sorting order that clicking on this column header will switch to."));
    g->addWidget(mSortingBox, 1, 1);

    mVisibleBox = new QCheckBox(zuvoi18nc("@option:check", "Visible by default"), base);
    mVisibleBox->setToolTip(
        zuvoi18n("Check this if this column should be visible when the theme is selected."));
    g->addWidget(mVisibleBox, 2, 1);

    mSenderReceiverBox
        = new QCheckBox(zuvoi18nc("@option:check", "Contains \"Sender or Receiver\" field"), base);
    mSenderReceiverBox->setToolTip(
        zuvoi18n("Check this if this column label should be updated depending on the folder "
                 "\"inbound\"/\"outbound\" type."));
    g->addWidget(mSenderReceiverBox, 3, 1);

    g->setColumnStretch(1, 1);
    // The fields occupy rows 0 to 3, so stretching the empty row 10 sends spare height below them
    // and keeps them together at the top.
    g->setRowStretch(10, 1);

    mLabelField->setText(mEditedColumn->label());
    mVisibleBox->setChecked(mEditedColumn->visibleByDefault());
    mSenderReceiverBox->setChecked(mEditedColumn->isSenderOrReceiver());
    // Fill the box before choosing a value, because the current sorting can only be selected among
    // entries already present. The threading argument is fixed, so it does not vary with the
    // edited column.
    OptionChoices::fillChoices(mSortingBox,
        SortOrder::enumerateMessageSortingOptions(Aggregation::PerfectReferencesAndSubject));
    OptionChoices::chooseValue(mSortingBox, mEditedColumn->messageSorting());
}

void ThemeColumnPropertiesDialog::slotOkButtonClicked()
{
    QString text = mLabelField->text();
    // A zero-length name is replaced by a translated default, so this dialog never stores an empty
    // label.
    if (text.isEmpty()) {
        text = zuvoi18n("Unnamed Column");
    }
    mEditedColumn->setLabel(text);
    mEditedColumn->setVisibleByDefault(mVisibleBox->isChecked());
    mEditedColumn->setIsSenderOrReceiver(mSenderReceiverBox->isChecked());
    mEditedColumn->setMessageSorting(
        static_cast<SortOrder::MessageSorting>(OptionChoices::chosenValue(mSortingBox, 0)));
    // Accept comes last, so code reacting to the accepted result already sees the new values in
    // the column.
    accept();
}
