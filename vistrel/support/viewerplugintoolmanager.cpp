/*
 * Connects one viewer to the process-wide plug-ins: it has each enabled plug-in make an interface,
 * keeps these in a list and passes viewer events on to them. Directory and name go straight to the
 * shared ViewerPluginManager, so setting them here changes them for every tool manager. The action
 * collection has to be set and the plug-ins initialized before createView(), which uses both.
 */
#include "viewerplugintoolmanager.h"

#include "vistrel/support/viewerplugin.h"
#include "vistrel/support/viewerpluginmanager.h"

#include <QPointer>
#include <QWidget>

namespace Vistrel
{
class ViewerPluginToolManagerPrivate
{
public:
    QList<ViewerPluginInterface *> mListInterface;
    ZuvoActionCollection *mActionCollection = nullptr;
    QWidget *mParentWidget = nullptr;
};

ViewerPluginToolManager::ViewerPluginToolManager(QWidget *parentWidget, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ViewerPluginToolManagerPrivate>())
{
    d->mParentWidget = parentWidget;
}

ViewerPluginToolManager::~ViewerPluginToolManager() = default;

void ViewerPluginToolManager::setActionCollection(ZuvoActionCollection *ac)
{
    d->mActionCollection = ac;
}

void ViewerPluginToolManager::setPluginDirectory(const QString &directory)
{
    ViewerPluginManager::self()->setPluginDirectory(directory);
}

QString ViewerPluginToolManager::pluginDirectory() const
{
    return ViewerPluginManager::self()->pluginDirectory();
}

void ViewerPluginToolManager::setPluginName(const QString &pluginName)
{
    ViewerPluginManager::self()->setPluginName(pluginName);
}

QString ViewerPluginToolManager::pluginName() const
{
    return ViewerPluginManager::self()->pluginName();
}

bool ViewerPluginToolManager::initializePluginList()
{
    return ViewerPluginManager::self()->initializePluginList();
}

void ViewerPluginToolManager::createView()
{
    const QList<ViewerPlugin *> plugins = ViewerPluginManager::self()->pluginsList();
    for (ViewerPlugin *plugin : plugins) {
        // The flag is read only here, so switching a plug-in on or off later neither adds nor
        // removes an interface that this manager already has.
        if (!plugin->isEnabled()) {
            continue;
        }
        ViewerPluginInterface *interface = plugin->createView(
            d->mParentWidget, d->mActionCollection);
        if (!interface) {
            continue;
        }
        // The tool's signal is forwarded as this manager's own, with the interface as argument, so
        // a receiver needs no connection to the single tools.
        connect(interface, &ViewerPluginInterface::activatePlugin, this,
            &ViewerPluginToolManager::activatePlugin);
        // A change in one plug-in's configuration refreshes the actions of every tool in the list,
        // not just its own. qOverload<>() picks the version without parameters.
        connect(plugin, &ViewerPlugin::configChanged, this,
            qOverload<>(&ViewerPluginToolManager::refreshActionList));
        // The plug-in chose the parent; a tool destroyed with it must not stay in the list.
        connect(interface, &QObject::destroyed, this,
            [this, interface]() { d->mListInterface.removeAll(interface); });
        // Null results were skipped above, so the loops over this list call each entry without a
        // check.
        d->mListInterface.append(interface);
    }
}

void ViewerPluginToolManager::refreshActionList()
{
    for (ViewerPluginInterface *interface : std::as_const(d->mListInterface)) {
        interface->refreshActionList(d->mActionCollection);
    }
}

void ViewerPluginToolManager::closeAllTools()
{
    for (ViewerPluginInterface *interface : std::as_const(d->mListInterface)) {
        interface->closePlugin();
    }
}

void ViewerPluginToolManager::updateActions(const Olvenda::Item &messageItem)
{
    for (ViewerPluginInterface *interface : std::as_const(d->mListInterface)) {
        interface->updateAction(messageItem);
    }
}

QList<QAction *> ViewerPluginToolManager::viewerPluginActionList(
    ViewerPluginInterface::SpecificFeatureTypes features) const
{
    QList<QAction *> lstAction;
    for (ViewerPluginInterface *interface : std::as_const(d->mListInterface)) {
        // All is tested on the request alone, so it also brings in tools whose featureTypes() is
        // None.
        if (features & ViewerPluginInterface::All) {
            lstAction.append(interface->actions());
        } else if (features & interface->featureTypes()) {
            lstAction.append(interface->actions());
        }
    }
    return lstAction;
}
}
