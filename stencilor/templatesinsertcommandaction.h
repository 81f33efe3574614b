// The command menu as a widget action, for hosts that put it into a menu bar or context menu.
#pragma once

#include "stencilor/stencilor_export.h"
#include "stencilor/templatescommandmenu.h"

#include <QWidgetAction>

namespace Stencilor
{
class STENCILOR_EXPORT TemplatesInsertCommandAction : public QWidgetAction
{
    Q_OBJECT
public:
    explicit TemplatesInsertCommandAction(QObject *parent = nullptr);
    ~TemplatesInsertCommandAction() override;

    [[nodiscard]] TemplatesCommandMenu::MenuTypes type() const;
    void setType(TemplatesCommandMenu::MenuTypes type);

Q_SIGNALS:
    void insertCommand(const QString &cmd, int adjustCursor);

private:
    TemplatesCommandMenu *const mMenuCommand;
};
}
