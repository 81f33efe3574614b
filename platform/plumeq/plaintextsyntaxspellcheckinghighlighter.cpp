/*
 * Lets a syntax definition and a theme decide the formats laid over each text passed to
 * highlightSyntax, on top of a spell-checking highlighter. The setters store their value and then
 * ask for a new pass, which reads both members again.
 */
#include "plaintextsyntaxspellcheckinghighlighter.h"
#include "plaintexteditor.h"

using namespace Plumeq;

PlainTextSyntaxSpellCheckingHighlighter::PlainTextSyntaxSpellCheckingHighlighter(
    PlainTextEditor *plainText, const QColor &misspelledColor)
    : Spelvin::Highlighter(plainText, misspelledColor)
{ }

PlainTextSyntaxSpellCheckingHighlighter::~PlainTextSyntaxSpellCheckingHighlighter() = default;

void PlainTextSyntaxSpellCheckingHighlighter::toggleSpellHighlighting(bool on)
{
    setActive(on);
}

bool PlainTextSyntaxSpellCheckingHighlighter::spellHighlighting() const
{
    return isActive();
}

void PlainTextSyntaxSpellCheckingHighlighter::setDefinition(
    const ZuvoSyntaxHighlighting::Definition &definition)
{
    mDefinition = definition;
    // Text already coloured keeps its old formats until it is highlighted again. Setting both a
    // definition and a theme therefore costs two full passes.
    rehighlight();
}

ZuvoSyntaxHighlighting::Definition PlainTextSyntaxSpellCheckingHighlighter::definition() const
{
    return mDefinition;
}

void PlainTextSyntaxSpellCheckingHighlighter::setTheme(const ZuvoSyntaxHighlighting::Theme &theme)
{
    mTheme = theme;
    rehighlight();
}

ZuvoSyntaxHighlighting::Theme PlainTextSyntaxSpellCheckingHighlighter::theme() const
{
    return mTheme;
}

void PlainTextSyntaxSpellCheckingHighlighter::highlightSyntax(const QString &text)
{
    const auto ranges = ZuvoSyntaxHighlighting::formatRanges(mDefinition, mTheme, text);
    for (const auto &range : ranges) {
        // Range positions count from the start of the text passed in, not of the document.
        setFormat(range.start, range.length, range.format);
    }
}
