// The form of the templates configuration widget: its child widgets under the names hosts use to
// reach them.
#pragma once

#include "stencilor/stencilor_export.h"

class QLabel;
class QLineEdit;
class QToolBox;
class QWidget;

namespace Stencilor
{
class TemplatesInsertCommandPushButton;
class TemplatesTextEdit;
}

namespace Ui
{
// The form holds plain pointers and deletes none of them itself. TemplatesConfiguration inherits
// it publicly, so these names are members of the widget too.
class STENCILOR_EXPORT TemplatesConfigurationBase
{
public:
    // Every pointer below starts out null, so nothing may reach through them before this has run.
    void setupUi(QWidget *form);

    QToolBox *toolBox1 = nullptr;
    QWidget *page_new = nullptr;
    Stencilor::TemplatesTextEdit *textEdit_new = nullptr;
    QWidget *page_reply = nullptr;
    Stencilor::TemplatesTextEdit *textEdit_reply = nullptr;
    QWidget *page_reply_all = nullptr;
    Stencilor::TemplatesTextEdit *textEdit_reply_all = nullptr;
    QWidget *page_forward = nullptr;
    Stencilor::TemplatesTextEdit *textEdit_forward = nullptr;
    QLabel *help = nullptr;
    // Its insertCommand signal carries the two arguments that
    // TemplatesConfiguration::slotInsertCommand() takes.
    Stencilor::TemplatesInsertCommandPushButton *insertCommandButton = nullptr;
    QLabel *textLabel1 = nullptr;
    QLineEdit *lineEdit_quote = nullptr;
};
}
