/*
 * Frames a TemplatesTextEditor and inserts commands into the editor a caller passes.
 */
#include "templatestextedit.h"
#include "templatestexteditor.h"

using namespace Stencilor;

TemplatesTextEdit::TemplatesTextEdit(QWidget *parent)
    : Plumeq::PlainTextEditorWidget(new TemplatesTextEditor, parent)
{ }

TemplatesTextEdit::~TemplatesTextEdit() = default;

void TemplatesTextEdit::insertCommand(QPlainTextEdit *editor, const QString &cmd, int adjustCursor)
{
    QTextCursor cursor = editor->textCursor();
    cursor.insertText(cmd);
    // Ten characters inserted at position 5 leave the cursor at 15; an adjustCursor of -2 makes it
    // 13.
    cursor.setPosition(cursor.position() + adjustCursor);
    editor->setTextCursor(cursor);
    editor->setFocus();
}
