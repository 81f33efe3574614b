// A plain-text editor with spell checking, and the frame that hosts it.
#pragma once

#include "plumeq/plumeq_export.h"

#include <QPlainTextEdit>

#include <memory>

// Declares a plain-text editing widget with spell-checking state, plus a frame widget that holds
// one such editor. The editor keeps its data behind a private pointer and leaves the making,
// refreshing and clearing of the spell-check helpers to protected virtual methods, so a subclass
// can put in its own. The frame's editor is fixed at construction.
class QMenu;

namespace Spelvin
{
class Highlighter;
}

namespace Plumeq
{
class PlainTextEditorPrivate;

class PLUMEQ_EXPORT PlainTextEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit PlainTextEditor(QWidget *parent = nullptr);
    ~PlainTextEditor() override;

    // QPlainTextEdit's own setReadOnly is not virtual, so a call through a QPlainTextEdit pointer
    // runs the base version and not this one.
    virtual void setReadOnly(bool readOnly);

    void addIgnoreWords(const QStringList &ignoreWords);
    [[nodiscard]] QStringList ignoreWords() const;

    [[nodiscard]] bool checkSpellingEnabled() const;
    void setCheckSpellingEnabled(bool enabled);
    [[nodiscard]] QString spellCheckingLanguage() const;
    void setSpellCheckingLanguage(const QString &language);

    // Takes ownership; the previous highlighter is deleted.
    void setHighlighter(Spelvin::Highlighter *highlighter);
    [[nodiscard]] Spelvin::Highlighter *highlighter() const;

protected:
    virtual void createHighlighter();
    virtual void addExtraMenuEntry(QMenu *menu, QPoint pos);
    virtual void createSpellCheckDecorator();
    virtual void updateHighLighter();
    virtual void clearDecorator();

    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The pointed-to type is incomplete here, so the destructor has to be defined where the full
    // type is known.
    std::unique_ptr<PlainTextEditorPrivate> const d;
};

class PLUMEQ_EXPORT PlainTextEditorWidget : public QWidget
{
    Q_OBJECT
public:
    // Hosts and owns the editor.
    explicit PlainTextEditorWidget(PlainTextEditor *customEditor, QWidget *parent = nullptr);
    explicit PlainTextEditorWidget(QWidget *parent = nullptr);
    ~PlainTextEditorWidget() override;

    [[nodiscard]] PlainTextEditor *editor() const;
    [[nodiscard]] QString toPlainText() const;
    void setPlainText(const QString &text);
    void setReadOnly(bool readOnly);
    [[nodiscard]] bool isReadOnly() const;
    void clear();

private:
    PlainTextEditor *const mEditor;
};
}
