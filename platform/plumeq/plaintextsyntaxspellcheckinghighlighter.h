// Colours a syntax definition's rules and underlines misspelled words in one pass.
#pragma once

#include "plumeq/plumeq_export.h"
#include "spelvin/highlighter.h"
#include "zuvosyntaxhighlighting/repository.h"

namespace Plumeq
{
// Extends the spell-checking highlighter with syntax colouring driven by a stored definition and
// theme. Both start out default-constructed and are replaced through their setters, while the
// spelling side is switched on its own.
class PlainTextEditor;

class PLUMEQ_EXPORT PlainTextSyntaxSpellCheckingHighlighter : public Spelvin::Highlighter
{
    Q_OBJECT
public:
    explicit PlainTextSyntaxSpellCheckingHighlighter(
        PlainTextEditor *plainText, const QColor &misspelledColor = Qt::red);
    ~PlainTextSyntaxSpellCheckingHighlighter() override;

    // Sets the state rather than flipping it: two calls with true leave the highlighting on.
    void toggleSpellHighlighting(bool on);
    [[nodiscard]] bool spellHighlighting() const;

    void setDefinition(const ZuvoSyntaxHighlighting::Definition &definition);
    [[nodiscard]] ZuvoSyntaxHighlighting::Definition definition() const;
    void setTheme(const ZuvoSyntaxHighlighting::Theme &theme);
    [[nodiscard]] ZuvoSyntaxHighlighting::Theme theme() const;

protected:
    void highlightSyntax(const QString &text) override;

private:
    ZuvoSyntaxHighlighting::Definition mDefinition;
    ZuvoSyntaxHighlighting::Theme mTheme;
};
}
