// A rich-text editor with spell checking, and the frame that hosts one.
#pragma once

#include "plumeq/plumeq_export.h"

#include <QTextEdit>

#include <memory>

namespace Spelvin
{
class Highlighter;
}

namespace Plumeq
{
class RichTextEditorPrivate;

class PLUMEQ_EXPORT RichTextEditor : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextEditor(QWidget *parent = nullptr);
    ~RichTextEditor() override;

    [[nodiscard]] bool checkSpellingEnabled() const;
    void setCheckSpellingEnabled(bool enabled);
    [[nodiscard]] QString spellCheckingLanguage() const;
    void setSpellCheckingLanguage(const QString &language);

    // Null while spell checking is off or the editor is read-only.
    [[nodiscard]] Spelvin::Highlighter *highlighter() const;

protected:
    // Makes the highlighter; called whenever spell checking is switched on.
    virtual void createHighlighter();
    void updateHighLighter();

private:
    std::unique_ptr<RichTextEditorPrivate> const d;
};

class RichTextEditorWidgetPrivate;

// Owns its editor, which fills the frame.
class PLUMEQ_EXPORT RichTextEditorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RichTextEditorWidget(QWidget *parent = nullptr);
    // Takes the editor over.
    RichTextEditorWidget(RichTextEditor *editor, QWidget *parent);
    ~RichTextEditorWidget() override;

    [[nodiscard]] RichTextEditor *editor() const;
    void setReadOnly(bool readOnly);
    [[nodiscard]] bool isReadOnly() const;
    void setHtml(const QString &html);
    [[nodiscard]] QString toHtml() const;
    void setPlainText(const QString &text);
    [[nodiscard]] QString toPlainText() const;

private:
    std::unique_ptr<RichTextEditorWidgetPrivate> const d;
};
}
