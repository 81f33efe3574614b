/*
 * Keeps one plug-in's menu actions and reports a choice as styleChanged() together with that
 * plug-in. The list of actions starts empty and is left to subclasses to fill, so it must be
 * complete before addActionToMenu() hands it over.
 */
#include "headerstyleinterface.h"

#include "vistrel/support/util.h"

#include "zuvoxmlgui/zuvoactionmenu.h"

#include <QActionGroup>

using namespace Vistrel;

HeaderStyleInterface::HeaderStyleInterface(HeaderStylePlugin *plugin, QObject *parent)
    : QObject(parent)
    , mHeaderStylePlugin(plugin)
{ }

HeaderStyleInterface::~HeaderStyleInterface() = default;

QList<QAction *> HeaderStyleInterface::action() const
{
    return mAction;
}

void HeaderStyleInterface::addActionToMenu(ZuvoActionMenu *menu, QActionGroup *actionGroup)
{
    // The const view keeps the loop from detaching the shared list.
    for (QAction *action : std::as_const(mAction)) {
        menu->addAction(action);
        actionGroup->addAction(action);
    }
}

HeaderStylePlugin *HeaderStyleInterface::headerStylePlugin() const
{
    return mHeaderStylePlugin;
}

void HeaderStyleInterface::addHelpTextAction(QAction *action, const QString &text)
{
    Util::addHelpTextAction(action, text);
}

void HeaderStyleInterface::slotStyleChanged()
{
    Q_EMIT styleChanged(mHeaderStylePlugin);
}
