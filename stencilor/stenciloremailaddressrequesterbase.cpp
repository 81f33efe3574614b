/*
 * Supplies neutral defaults for an address entry: the text reads as empty, and setting or clearing
 * it does nothing. A subclass overrides these and emits textChanged() itself, since nothing here
 * does.
 */
#include "stenciloremailaddressrequesterbase.h"

using namespace Stencilor;

StencilorEmailAddressRequesterBase::StencilorEmailAddressRequesterBase(QWidget *parent)
    : QWidget(parent)
{ }

StencilorEmailAddressRequesterBase::~StencilorEmailAddressRequesterBase() = default;

QString StencilorEmailAddressRequesterBase::text() const
{
    return {};
}

void StencilorEmailAddressRequesterBase::setText(const QString &text)
{
    Q_UNUSED(text)
}

void StencilorEmailAddressRequesterBase::clear() { }
