/*
 * Implements a rich-text editor that creates its spell highlighter on demand, and a frame that
 * forwards text and read-only calls to one editor. A change of the spell-checking switch goes
 * through updateHighLighter, which creates or deletes the highlighter. The language is stored
 * apart from the highlighter, so it outlives each one.
 */
#include "richtexteditor.h"

#include "spelvin/highlighter.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Plumeq;

class Plumeq::RichTextEditorPrivate
{
public:
    QString language = QStringLiteral("en_US");
    // Becomes null by itself when the highlighter is deleted, whoever deletes it, so the null
    // tests below stay valid.
    QPointer<Spelvin::Highlighter> highlighter;
    bool checkSpelling = false;
};

RichTextEditor::RichTextEditor(QWidget *parent)
    : QTextEdit(parent)
    , d(new RichTextEditorPrivate)
{
    setAcceptRichText(true);
}

RichTextEditor::~RichTextEditor()
{
    // Runs while the text edit and the private data still exist; deleting null does nothing.
    delete d->highlighter;
}

bool RichTextEditor::checkSpellingEnabled() const
{
    return d->checkSpelling;
}

void RichTextEditor::setCheckSpellingEnabled(bool enabled)
{
    if (enabled == d->checkSpelling) {
        return;
    }
    d->checkSpelling = enabled;
    updateHighLighter();
}

QString RichTextEditor::spellCheckingLanguage() const
{
    return d->language;
}

void RichTextEditor::setSpellCheckingLanguage(const QString &language)
{
    d->language = language;
    // Without a highlighter the language is only remembered, and createHighlighter applies it
    // later.
    if (d->highlighter) {
        d->highlighter->setCurrentLanguage(language);
    }
}

Spelvin::Highlighter *RichTextEditor::highlighter() const
{
    return d->highlighter;
}

void RichTextEditor::createHighlighter()
{
    auto *highlighter = new Spelvin::Highlighter(this);
    highlighter->setCurrentLanguage(d->language);
    d->highlighter = highlighter;
}

void RichTextEditor::updateHighLighter()
{
    if (d->checkSpelling && !isReadOnly()) {
        // Keeps an existing highlighter, so repeated updates do not stack a second one on the same
        // document.
        if (!d->highlighter) {
            createHighlighter();
        }
    } else {
        // The deletion also clears the guarded pointer, which is what makes the next switch-on
        // build a new highlighter.
        delete d->highlighter;
    }
}

class Plumeq::RichTextEditorWidgetPrivate
{
public:
    RichTextEditor *editor = nullptr;
};

RichTextEditorWidget::RichTextEditorWidget(QWidget *parent)
    : RichTextEditorWidget(new RichTextEditor, parent)
{ }

RichTextEditorWidget::RichTextEditorWidget(RichTextEditor *editor, QWidget *parent)
    : QWidget(parent)
    , d(new RichTextEditorWidgetPrivate)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    d->editor = editor;
    // The layout makes the editor a child of this frame, which then deletes it.
    layout->addWidget(editor);
}

RichTextEditorWidget::~RichTextEditorWidget() = default;

RichTextEditor *RichTextEditorWidget::editor() const
{
    return d->editor;
}

void RichTextEditorWidget::setReadOnly(bool readOnly)
{
    d->editor->setReadOnly(readOnly);
}

bool RichTextEditorWidget::isReadOnly() const
{
    return d->editor->isReadOnly();
}

void RichTextEditorWidget::setHtml(const QString &html)
{
    d->editor->setHtml(html);
}

QString RichTextEditorWidget::toHtml() const
{
    return d->editor->toHtml();
}

void RichTextEditorWidget::setPlainText(const QString &text)
{
    d->editor->setPlainText(text);
}

QString RichTextEditorWidget::toPlainText() const
{
    return d->editor->toPlainText();
}
