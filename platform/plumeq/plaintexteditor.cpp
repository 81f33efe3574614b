/*
 * Adds spell checking to a plain text editor and wraps that editor in a widget that forwards a few
 * calls to it. The ignored words, the language and the on/off setting live in the private object
 * and outlast any one highlighter, which is dropped when the editor turns read-only and made again
 * when it becomes writable. createHighlighter gives a new highlighter its language and active
 * state, then setHighlighter puts it in place of the old one and adds the ignored words. Changed
 * settings are stored first and passed on if a highlighter exists.
 */
#include "plaintexteditor.h"

#include "spelvin/highlighter.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

using namespace Plumeq;

class Plumeq::PlainTextEditorPrivate
{
public:
    QStringList ignoreWords;
    QString language = QStringLiteral("en_US");
    // QPointer turns null when the highlighter is destroyed, so the deletes below leave no
    // dangling pointer and a plain test for null stays valid.
    QPointer<Spelvin::Highlighter> highlighter;
    bool checkSpelling = true;
};

PlainTextEditor::PlainTextEditor(QWidget *parent)
    : QPlainTextEdit(parent)
    , d(new PlainTextEditorPrivate)
{ }

PlainTextEditor::~PlainTextEditor()
{
    delete d->highlighter;
}

void PlainTextEditor::setReadOnly(bool readOnly)
{
    // A repeated call must stop here, or asking for a writable editor twice would replace the
    // current highlighter with a new one.
    if (readOnly == isReadOnly()) {
        return;
    }
    if (readOnly) {
        clearDecorator();
        delete d->highlighter;
    } else {
        createHighlighter();
    }
    QPlainTextEdit::setReadOnly(readOnly);
}

void PlainTextEditor::addIgnoreWords(const QStringList &ignoreWords)
{
    // Kept even without a highlighter, since setHighlighter passes the whole list to the next one.
    d->ignoreWords += ignoreWords;
    if (d->highlighter) {
        d->highlighter->addWordsToIgnore(ignoreWords);
    }
}

QStringList PlainTextEditor::ignoreWords() const
{
    return d->ignoreWords;
}

bool PlainTextEditor::checkSpellingEnabled() const
{
    return d->checkSpelling;
}

void PlainTextEditor::setCheckSpellingEnabled(bool enabled)
{
    if (enabled == d->checkSpelling) {
        return;
    }
    d->checkSpelling = enabled;
    updateHighLighter();
}

QString PlainTextEditor::spellCheckingLanguage() const
{
    return d->language;
}

void PlainTextEditor::setSpellCheckingLanguage(const QString &language)
{
    d->language = language;
    if (d->highlighter) {
        d->highlighter->setCurrentLanguage(language);
    }
}

void PlainTextEditor::setHighlighter(Spelvin::Highlighter *highlighter)
{
    if (highlighter == d->highlighter) {
        return;
    }
    // The old highlighter is deleted, so the editor owns the one it is given. Null is accepted and
    // leaves the editor without one.
    delete d->highlighter;
    d->highlighter = highlighter;
    if (highlighter) {
        highlighter->addWordsToIgnore(d->ignoreWords);
    }
}

Spelvin::Highlighter *PlainTextEditor::highlighter() const
{
    return d->highlighter;
}

void PlainTextEditor::createHighlighter()
{
    auto h = new Spelvin::Highlighter(this);
    h->setActive(checkSpellingEnabled());
    h->setCurrentLanguage(spellCheckingLanguage());
    setHighlighter(h);
}

void PlainTextEditor::addExtraMenuEntry(QMenu *menu, QPoint pos)
{
    Q_UNUSED(menu)
    Q_UNUSED(pos)
}

void PlainTextEditor::createSpellCheckDecorator()
{
    if (!d->highlighter) {
        createHighlighter();
    }
}

void PlainTextEditor::updateHighLighter()
{
    if (d->highlighter) {
        d->highlighter->setActive(checkSpellingEnabled());
    }
}

void PlainTextEditor::clearDecorator() { }

void PlainTextEditor::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    if (!isReadOnly()) {
        menu->addSeparator();
        QAction *spell = menu->addAction(tr("Check Spelling While Typing"));
        spell->setCheckable(true);
        spell->setChecked(checkSpellingEnabled());
        // Connected after setChecked(), so showing the current state is not taken for a change by
        // the user.
        connect(spell, &QAction::toggled, this, &PlainTextEditor::setCheckSpellingEnabled);
    }
    addExtraMenuEntry(menu.get(), event->pos());
    menu->exec(event->globalPos());
}

PlainTextEditorWidget::PlainTextEditorWidget(PlainTextEditor *customEditor, QWidget *parent)
    : QWidget(parent)
    , mEditor(customEditor ? customEditor : new PlainTextEditor)
{
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    // The widget becomes the parent and so the owner of the editor, including one passed in by the
    // caller.
    mEditor->setParent(this);
    layout->addWidget(mEditor);
    setFocusProxy(mEditor);
}

PlainTextEditorWidget::PlainTextEditorWidget(QWidget *parent)
    : PlainTextEditorWidget(nullptr, parent)
{ }

PlainTextEditorWidget::~PlainTextEditorWidget() = default;

PlainTextEditor *PlainTextEditorWidget::editor() const
{
    return mEditor;
}

QString PlainTextEditorWidget::toPlainText() const
{
    return mEditor->toPlainText();
}

void PlainTextEditorWidget::setPlainText(const QString &text)
{
    mEditor->setPlainText(text);
}

void PlainTextEditorWidget::setReadOnly(bool readOnly)
{
    mEditor->setReadOnly(readOnly);
}

bool PlainTextEditorWidget::isReadOnly() const
{
    return mEditor->isReadOnly();
}

void PlainTextEditorWidget::clear()
{
    mEditor->clear();
}
