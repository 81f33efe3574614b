/*
 * Sets up the template editor from one keyword list, which feeds both the words spell checking
 * ignores and the strings the completer offers. The highlighter combines syntax colours with spell
 * checking and follows the editor's spelling switch. A key press goes to the base editor and then
 * to the completer, unless the completion popup is open and claims the key.
 */
#include "templatestexteditor.h"
#include "stencilorutil.h"

#include "plumeq/plaintextsyntaxspellcheckinghighlighter.h"
#include "plumeq/texteditorcompleter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFontDatabase>
#include <QKeyEvent>

using namespace Stencilor;

TemplatesTextEditor::TemplatesTextEditor(QWidget *parent)
    : Plumeq::PlainTextEditor(parent)
{
    setFocus();
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    const QStringList keywords = Util::commandKeywords();
    QStringList excludeWords;
    // Two entries are added per keyword, with and without the escaped parenthesis.
    excludeWords.reserve(keywords.size() * 2);
    for (const QString &keyword : keywords) {
        QString word = keyword;
        word.remove(QLatin1Char('%'));
        excludeWords << word;
        // replace() changes word in place, after the escaped form was stored: "%ABC\(" gives
        // "ABC\(" first and "ABC(" second.
        excludeWords << word.replace(QLatin1String("\\("), QLatin1String("("));
    }
    addIgnoreWords(excludeWords);
    setWordWrapMode(QTextOption::NoWrap);
    setLineWrapMode(QPlainTextEdit::NoWrap);

    QStringList completerList;
    for (const QString &keyword : keywords) {
        // Works on a copy and keeps the '%', unlike the ignored words above: "%ABC\(" is offered
        // as "%ABC(".
        completerList << QString(keyword).replace(QLatin1String("\\("), QLatin1String("("));
    }
    completerList += Util::commandKeywordsWithArguments();
    mTextEditorCompleter = new Plumeq::TextEditorCompleter(this, this);
    mTextEditorCompleter->setCompleterStringList(completerList);
    mTextEditorCompleter->setExcludeOfCharacters(QStringLiteral("~!@#$^&*()+{}|\"<>,./;'[]\\-= "));
    createHighlighter();
}

TemplatesTextEditor::~TemplatesTextEditor() = default;

Plumeq::TextEditorCompleter *TemplatesTextEditor::completer() const
{
    return mTextEditorCompleter;
}

void TemplatesTextEditor::updateHighLighter()
{
    // The cast yields null when no highlighter of this kind is set, and the call then does
    // nothing.
    if (auto hlighter
        = qobject_cast<Plumeq::PlainTextSyntaxSpellCheckingHighlighter *>(highlighter())) {
        hlighter->toggleSpellHighlighting(checkSpellingEnabled());
    }
}

void TemplatesTextEditor::clearDecorator()
{
    // The highlighter lives as long as the editor; nothing to take down.
}

void TemplatesTextEditor::createHighlighter()
{
    auto hlighter = new Plumeq::PlainTextSyntaxSpellCheckingHighlighter(this, Qt::red);
    hlighter->toggleSpellHighlighting(checkSpellingEnabled());
    hlighter->setCurrentLanguage(spellCheckingLanguage());
    hlighter->setDefinition(mSyntaxRepo.definitionForName(QStringLiteral("Pelorin Template")));
    // Lightness runs from 0 to 255: a white base (255) selects the light theme, a base of 40 the
    // dark one.
    const bool dark = palette().color(QPalette::Base).lightness() < 128;
    hlighter->setTheme(
        mSyntaxRepo.defaultTheme(dark ? ZuvoSyntaxHighlighting::Repository::DarkTheme
                                      : ZuvoSyntaxHighlighting::Repository::LightTheme));
    setHighlighter(hlighter);
}

void TemplatesTextEditor::keyPressEvent(QKeyEvent *e)
{
    if (mTextEditorCompleter->completer()->popup()->isVisible()) {
        switch (e->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            e->ignore();
            return; // the popup handles these
        default:
            break;
        }
    }
    // The base class must handle the key first, so that completeText() sees the text with the new
    // character in it.
    Plumeq::PlainTextEditor::keyPressEvent(e);
    mTextEditorCompleter->completeText();
}
