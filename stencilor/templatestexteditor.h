// The plain-text editor in which templates are written: fixed-width, unwrapped, with the
// template commands completed, highlighted and kept out of spell checking.
#pragma once

#include "stencilor/stencilor_export.h"

#include "plumeq/plaintexteditor.h"
#include "zuvosyntaxhighlighting/repository.h"

namespace Plumeq
{
class TextEditorCompleter;
}

namespace Stencilor
{
class STENCILOR_EXPORT TemplatesTextEditor : public Plumeq::PlainTextEditor
{
    Q_OBJECT
public:
    explicit TemplatesTextEditor(QWidget *parent = nullptr);
    ~TemplatesTextEditor() override;

    [[nodiscard]] Plumeq::TextEditorCompleter *completer() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void createHighlighter() override;
    void updateHighLighter() override;
    void clearDecorator() override;

private:
    Plumeq::TextEditorCompleter *mTextEditorCompleter = nullptr;
    ZuvoSyntaxHighlighting::Repository mSyntaxRepo;
};
}
