/*
 * Wraps a TemplatesCommandMenu in a widget action: the constructor fills the menu, passes its
 * insertCommand signal on as the action's own and shows its QMenu. The type is kept by the menu
 * alone.
 */
#include "templatesinsertcommandaction.h"

#include <QMenu>

using namespace Stencilor;

TemplatesInsertCommandAction::TemplatesInsertCommandAction(QObject *parent)
    : QWidgetAction(parent)
    , mMenuCommand(new TemplatesCommandMenu(this))
{
    mMenuCommand->fillMenu();
    mMenuCommand->fillSubMenus();
    mMenuCommand->setObjectName(QStringLiteral("templatescommandmenu"));
    connect(mMenuCommand, qOverload<const QString &, int>(&TemplatesCommandMenu::insertCommand),
        this, &TemplatesInsertCommandAction::insertCommand);
    setMenu(mMenuCommand->menu());
}

TemplatesInsertCommandAction::~TemplatesInsertCommandAction() = default;

TemplatesCommandMenu::MenuTypes TemplatesInsertCommandAction::type() const
{
    return mMenuCommand->type();
}

void TemplatesInsertCommandAction::setType(TemplatesCommandMenu::MenuTypes type)
{
    mMenuCommand->setType(type);
    // Handed over again after the change, so that the action shows what menu() returns for the new
    // type.
    setMenu(mMenuCommand->menu());
}
