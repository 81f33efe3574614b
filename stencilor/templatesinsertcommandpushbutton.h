// The "Insert Command" button of the template editors, dropping down the command menu.
#pragma once

#include "stencilor/stencilor_export.h"
#include "stencilor/templatescommandmenu.h"

#include <QPushButton>

namespace Stencilor
{
class STENCILOR_EXPORT TemplatesInsertCommandPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TemplatesInsertCommandPushButton(
        QWidget *parent = nullptr, const QString &name = QString());
    ~TemplatesInsertCommandPushButton() override;

    [[nodiscard]] TemplatesCommandMenu::MenuTypes type() const;
    void setType(TemplatesCommandMenu::MenuTypes type);

Q_SIGNALS:
    // adjustCursor counts characters from the end of the inserted cmd: 0 leaves the cursor there,
    // a negative value moves it back.
    void insertCommand(const QString &cmd, int adjustCursor = 0);

private:
    // Created with the button as its parent; the pointer is const, so type() and setType() work on
    // the same menu throughout.
    TemplatesCommandMenu *const mMenuCommand;
};
}
