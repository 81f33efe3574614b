/*
 * Builds the button around a TemplatesCommandMenu, which keeps the type and reports the chosen
 * command; the button shows that menu and emits the choice again as its own signal. Inserting the
 * text is left to whoever is connected.
 */
#include "templatesinsertcommandpushbutton.h"

#include "zuvoi18n/zuvoi18n.h"

using namespace Stencilor;

TemplatesInsertCommandPushButton::TemplatesInsertCommandPushButton(
    QWidget *parent, const QString &name)
    : QPushButton(parent)
    , mMenuCommand(new TemplatesCommandMenu(this))
{
    setObjectName(name);
    mMenuCommand->setObjectName(QStringLiteral("templatescommandmenu"));
    setText(zuvoi18n("&Insert Command"));
    mMenuCommand->fillMenu();
    mMenuCommand->fillSubMenus();
    setMenu(mMenuCommand->menu());
    // insertCommand is overloaded in the menu, so qOverload names the variant with the cursor
    // adjustment; the lambda hands both values on unchanged.
    connect(mMenuCommand, qOverload<const QString &, int>(&TemplatesCommandMenu::insertCommand),
        this, [this](const QString &cmd, int adjust) { Q_EMIT insertCommand(cmd, adjust); });
    setToolTip(zuvoi18nc("@info:tooltip", "Select a command to insert into the template"));
    setWhatsThis(zuvoi18nc("@info:whatsthis",
        "Traverse this menu to find a command to insert into the current template being edited.  "
        "The command will be inserted at the cursor location, so you want to move your cursor to "
        "the desired insertion point first."));
}

TemplatesInsertCommandPushButton::~TemplatesInsertCommandPushButton() = default;

TemplatesCommandMenu::MenuTypes TemplatesInsertCommandPushButton::type() const
{
    return mMenuCommand->type();
}

void TemplatesInsertCommandPushButton::setType(TemplatesCommandMenu::MenuTypes type)
{
    mMenuCommand->setType(type);
    // The button keeps the QMenu it was last given, so it is set anew in case menu() returns
    // another one for this type.
    setMenu(mMenuCommand->menu());
}
