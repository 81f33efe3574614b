/*
 * Implements the address entry with a single QLineEdit that fills the widget. Text goes straight
 * to and from the line edit, and its textChanged signal is passed on as the base class's own until
 * the destructor cuts the connection.
 */
#include "stenciloremailaddressrequesterlineedit.h"

#include <QHBoxLayout>
#include <QLineEdit>

using namespace Stencilor;

StencilorEmailAddressRequesterLineEdit::StencilorEmailAddressRequesterLineEdit(QWidget *parent)
    : StencilorEmailAddressRequesterBase(parent)
    , mLineEdit(new QLineEdit(this))
{
    auto mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainlayout"));
    mainLayout->setContentsMargins({});
    mLineEdit->setObjectName(QStringLiteral("lineedit"));
    mainLayout->addWidget(mLineEdit);
    // The line edit's signal carries the new text and the base's carries nothing; Qt lets the
    // receiving signal drop the argument.
    connect(
        mLineEdit, &QLineEdit::textChanged, this, &StencilorEmailAddressRequesterBase::textChanged);
}

StencilorEmailAddressRequesterLineEdit::~StencilorEmailAddressRequesterLineEdit()
{
    // The owner must not hear of the text vanishing while the children are destroyed.
    disconnect(
        mLineEdit, &QLineEdit::textChanged, this, &StencilorEmailAddressRequesterBase::textChanged);
}

QString StencilorEmailAddressRequesterLineEdit::text() const
{
    return mLineEdit->text();
}

void StencilorEmailAddressRequesterLineEdit::setText(const QString &text)
{
    // QLineEdit emits textChanged for a change made by code too, so a host hears of this as it
    // does of typing.
    mLineEdit->setText(text);
}

void StencilorEmailAddressRequesterLineEdit::clear()
{
    mLineEdit->clear();
}
