/*
 * Supplies the optional half of a check-before-deleting interface: exec() is left to the plug-in,
 * while the action and reload methods do nothing until overridden. The parent widget and the
 * parameters are only kept for reading back; nothing here passes the stored parameters on to
 * exec(), which takes its own.
 */
#include "vistrelcheckbeforedeletinginterface.h"

#include <QPointer>
#include <QWidget>

namespace Vistrel
{
class VistrelCheckBeforeDeletingInterfacePrivate
{
public:
    VistrelCheckBeforeDeletingParameters mParameters;
    // Turns null by itself when the widget is destroyed, so parentWidget() can return null even
    // after a valid widget was set.
    QPointer<QWidget> mParentWidget;
};

VistrelCheckBeforeDeletingInterface::VistrelCheckBeforeDeletingInterface(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<VistrelCheckBeforeDeletingInterfacePrivate>())
{ }

VistrelCheckBeforeDeletingInterface::~VistrelCheckBeforeDeletingInterface() = default;

QList<QAction *> VistrelCheckBeforeDeletingInterface::actions() const
{
    return {};
}

void VistrelCheckBeforeDeletingInterface::createActions(ZuvoActionCollection *ac)
{
    Q_UNUSED(ac)
}

void VistrelCheckBeforeDeletingInterface::setParentWidget(QWidget *parent)
{
    d->mParentWidget = parent;
}

QWidget *VistrelCheckBeforeDeletingInterface::parentWidget() const
{
    return d->mParentWidget;
}

void VistrelCheckBeforeDeletingInterface::setParameters(
    const VistrelCheckBeforeDeletingParameters &params)
{
    d->mParameters = params;
}

VistrelCheckBeforeDeletingParameters VistrelCheckBeforeDeletingInterface::parameters() const
{
    return d->mParameters;
}

void VistrelCheckBeforeDeletingInterface::reloadConfig() { }
}
