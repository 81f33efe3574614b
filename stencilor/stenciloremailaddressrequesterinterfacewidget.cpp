/*
 * Puts one address entry inside a plain widget and passes text, changes and clearing through to
 * it. The constructor asks the plug-in factory for the entry and falls back to the built-in line
 * edit, so the other methods can rely on having one. Hosts talk to this widget alone and need not
 * know which kind they got.
 */
#include "stenciloremailaddressrequesterinterfacewidget.h"
#include "stenciloremailaddressrequesterlineedit.h"

#include "zuvocoreaddons/zuvopluginfactory.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"

#include <QHBoxLayout>

using namespace Stencilor;

StencilorEmailAddressRequesterInterfaceWidget::StencilorEmailAddressRequesterInterfaceWidget(
    QWidget *parent)
    : QWidget(parent)
{
    auto mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainlayout"));
    mainLayout->setContentsMargins({});

    const ZuvoPluginMetaData data(
        QStringLiteral("vexa6/stencilor/stenciloraddressrequesterplugin"));
    const auto factory = ZuvoPluginFactory::loadFactory(data);
    if (factory) {
        // create<T> deletes an object of the wrong type and logs why.
        mStencilorEmailAddressRequesterBase
            = factory.plugin->create<StencilorEmailAddressRequesterBase>(this, this, {});
    }
    // Covers both a plug-in that could not be loaded and one that gave no object of the right
    // type.
    if (!mStencilorEmailAddressRequesterBase) {
        mStencilorEmailAddressRequesterBase = new StencilorEmailAddressRequesterLineEdit(this);
    }
    mStencilorEmailAddressRequesterBase->setObjectName(QStringLiteral("stenciloremailbase"));
    // Signal to signal, so a change inside the entry reaches the host as this widget's own.
    connect(mStencilorEmailAddressRequesterBase, &StencilorEmailAddressRequesterBase::textChanged,
        this, &StencilorEmailAddressRequesterInterfaceWidget::textChanged);
    mainLayout->addWidget(mStencilorEmailAddressRequesterBase);
}

StencilorEmailAddressRequesterInterfaceWidget::~StencilorEmailAddressRequesterInterfaceWidget()
    = default;

QString StencilorEmailAddressRequesterInterfaceWidget::text() const
{
    // Needs no null check: the constructor leaves an entry in place on either road.
    return mStencilorEmailAddressRequesterBase->text();
}

void StencilorEmailAddressRequesterInterfaceWidget::setText(const QString &str)
{
    mStencilorEmailAddressRequesterBase->setText(str);
}

void StencilorEmailAddressRequesterInterfaceWidget::clear()
{
    mStencilorEmailAddressRequesterBase->clear();
}
