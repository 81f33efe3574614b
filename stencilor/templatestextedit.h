// The frame in which the template forms show a template editor.
#pragma once

#include "stencilor/stencilor_export.h"

#include "plumeq/plaintexteditor.h"

namespace Stencilor
{
class STENCILOR_EXPORT TemplatesTextEdit : public Plumeq::PlainTextEditorWidget
{
    Q_OBJECT
public:
    explicit TemplatesTextEdit(QWidget *parent = nullptr);
    ~TemplatesTextEdit() override;

    // Inserts a chosen command at the cursor and moves the cursor by adjustCursor after it
    // (negative: back into a command that awaits its argument).
    static void insertCommand(QPlainTextEdit *editor, const QString &cmd, int adjustCursor = 0);
};
}
