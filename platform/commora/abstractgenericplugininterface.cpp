/*
 * Remembers the widget that a plug-in's windows should be parented to and leaves the configure
 * dialog empty for subclasses to fill.
 */
#include "abstractgenericplugininterface.h"

#include <QPointer>
#include <QWidget>

using namespace Commora;

class Commora::AbstractGenericPluginInterfacePrivate
{
public:
    // Turns null by itself when the widget is destroyed, so parentWidget() can return null even
    // after a parent was set.
    QPointer<QWidget> parentWidget;
};

AbstractGenericPluginInterface::AbstractGenericPluginInterface(QObject *parent)
    : QObject(parent)
    , d(new AbstractGenericPluginInterfacePrivate)
{ }

AbstractGenericPluginInterface::~AbstractGenericPluginInterface() = default;

void AbstractGenericPluginInterface::showConfigureDialog(QWidget *parentWidget)
{
    Q_UNUSED(parentWidget)
}

void AbstractGenericPluginInterface::setParentWidget(QWidget *parent)
{
    d->parentWidget = parent;
}

QWidget *AbstractGenericPluginInterface::parentWidget() const
{
    return d->parentWidget;
}
