/*
 * Pairs an action with the place it belongs to and maps each place to the name of its container.
 */
#include "pluginactiontype.h"

using namespace Scrivel;

// Leaves a null action and the type Tools, so an unset object is told by its action, not by its
// type.
PluginActionType::PluginActionType() = default;

PluginActionType::PluginActionType(QAction *action, Type type)
    : mAction(action)
    , mType(type)
{ }

QAction *PluginActionType::action() const
{
    return mAction;
}

PluginActionType::Type PluginActionType::type() const
{
    return mType;
}

QString PluginActionType::actionXmlExtension(Type type)
{
    switch (type) {
    case Tools:
        return QStringLiteral("_plugins_tools");
    case Edit:
        return QStringLiteral("_plugins_edit");
    case File:
        return QStringLiteral("_plugins_file");
    case Actions:
        return QStringLiteral("_plugins_actions");
    case PopupMenu:
        return QStringLiteral("_popupmenu_actions");
    case ToolBar:
        return QStringLiteral("_toolbar_actions");
    case Options:
        return QStringLiteral("_plugins_options");
    // Has the same result as the fallback below, which serves values outside the enumeration.
    case None:
        return {};
    case Insert:
        return QStringLiteral("_plugins_insert");
    case View:
        return QStringLiteral("_plugins_view");
    }
    return {};
}
