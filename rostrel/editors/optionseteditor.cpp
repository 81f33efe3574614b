/*
 * Builds the "General" page with the name and description fields that concrete editors build on.
 * Loading and storing the texts is left to subclasses, which reach the fields through the two
 * accessors.
 */
#include "optionseteditor.h"

#include <zuvoi18n/zuvoi18n.h>
#include <zuvowidgetsaddons/zuvotextedit.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Rostrel::Utils;

OptionSetEditor::OptionSetEditor(QWidget *parent)
    : QTabWidget(parent)
{
    auto tab = new QWidget(this);
    addTab(tab, zuvoi18nc("@title:tab General options of a view mode", "General"));

    auto tabg = new QGridLayout(tab);
    tabg->addWidget(new QLabel(zuvoi18nc("@label:textbox Name of the option", "Name:"), tab), 0, 0);
    mNameField = new QLineEdit(tab);
    tabg->addWidget(mNameField, 0, 1);
    connect(mNameField, &QLineEdit::textEdited, this, &OptionSetEditor::slotNameEditTextEdited);

    tabg->addWidget(
        new QLabel(zuvoi18nc("@label:textbox Description of the option", "Description:"), tab), 1,
        0);
    mDescriptionField = new ZuvoTextEdit(tab);
    mDescriptionField->setAcceptRichText(false);
    // The description spans rows 1 and 2 while its label sits in row 1, so the stretch on row 2
    // makes the text box grow.
    tabg->addWidget(mDescriptionField, 1, 1, 2, 1);

    tabg->setColumnStretch(1, 1);
    tabg->setRowStretch(2, 1);
}

OptionSetEditor::~OptionSetEditor() = default;

QLineEdit *OptionSetEditor::nameField() const
{
    return mNameField;
}

ZuvoTextEdit *OptionSetEditor::descriptionField() const
{
    return mDescriptionField;
}

// Affects just these two fields; their text can still be selected and copied. Widgets added by a
// subclass are its own concern.
void OptionSetEditor::setReadOnly(bool readOnly)
{
    mDescriptionField->setReadOnly(readOnly);
    mNameField->setReadOnly(readOnly);
}
