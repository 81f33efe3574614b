// Where in the composer's menus and tool bars a plug-in's action goes.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QString>

#include <cstdint>

class QAction;

namespace Scrivel
{
class SCRIVEL_EXPORT PluginActionType
{
public:
    enum Type : std::uint8_t
    {
        Tools = 0,
        Edit,
        File,
        Actions,
        PopupMenu,
        ToolBar,
        Options,
        None,
        Insert,
        View,
    };

    PluginActionType();
    // The action is not owned.
    PluginActionType(QAction *action, Type type);

    [[nodiscard]] QAction *action() const;
    [[nodiscard]] Type type() const;

    // The name of the container in the host's menu and tool-bar description; empty for None
    // and for values without one.
    [[nodiscard]] static QString actionXmlExtension(Type type);

private:
    QAction *mAction = nullptr;
    Type mType = Tools;
};
}
