/*
 * Underlines misspelled words block by block. highlightBlock() first lets highlightSyntax() format
 * the block, then cuts it into words and asks isWordMisspelled(), which consults the ignore set
 * before the speller. The setters change that shared state and then call rehighlight(), since
 * marks already drawn would otherwise stay as they are.
 */
#include "highlighter.h"
#include "speller.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTextEdit>

using namespace Spelvin;

class Spelvin::HighlighterPrivate
{
public:
    explicit HighlighterPrivate(const QColor &c)
        : color(c)
    { }
    Speller speller;
    QSet<QString> ignored;
    QColor color;
    bool active = true;
};

Highlighter::Highlighter(QTextDocument *document, const QColor &misspelledColor)
    : QSyntaxHighlighter(document)
    , d(new HighlighterPrivate(misspelledColor))
{ }

// The document, not the edit, becomes the parent, so the highlighter is deleted with that
// document.
Highlighter::Highlighter(QPlainTextEdit *edit, const QColor &misspelledColor)
    : QSyntaxHighlighter(edit->document())
    , d(new HighlighterPrivate(misspelledColor))
{ }

Highlighter::Highlighter(QTextEdit *edit, const QColor &misspelledColor)
    : QSyntaxHighlighter(edit->document())
    , d(new HighlighterPrivate(misspelledColor))
{ }

Highlighter::~Highlighter() = default;

QString Highlighter::currentLanguage() const
{
    return d->speller.language();
}

void Highlighter::setCurrentLanguage(const QString &language)
{
    // Setting the language reloads the dictionary, which would drop the session words even when
    // the name is unchanged.
    if (language == d->speller.language()) {
        return;
    }
    d->speller.setLanguage(language);
    rehighlight();
}

bool Highlighter::isActive() const
{
    return d->active;
}

void Highlighter::setActive(bool active)
{
    if (active == d->active) {
        return;
    }
    d->active = active;
    rehighlight();
}

void Highlighter::addWordsToIgnore(const QStringList &words)
{
    for (const QString &w : words) {
        d->ignored.insert(w);
    }
    rehighlight();
}

QStringList Highlighter::ignoredWords() const
{
    return d->ignored.values();
}

void Highlighter::addWordToSession(const QString &word)
{
    d->speller.addToSession(word);
    rehighlight();
}

bool Highlighter::isWordMisspelled(const QString &word) const
{
    // The ignore set matches exactly: ignoring "Zuvo" leaves "zuvo" to the speller.
    return !d->ignored.contains(word) && d->speller.isMisspelled(word);
}

QColor Highlighter::misspelledColor() const
{
    return d->color;
}

void Highlighter::highlightSyntax(const QString &text)
{
    Q_UNUSED(text)
}

void Highlighter::highlightBlock(const QString &text)
{
    highlightSyntax(text);
    // Only the spelling marks depend on the flag; the syntax formatting is already done here.
    if (!d->active) {
        return;
    }
    static const QRegularExpression word(QStringLiteral("[\\p{L}']+"));
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        QString w = m.captured();
        // Apostrophes inside a word stay, those around it go: "'don't'" is checked as "don't".
        while (w.startsWith(QLatin1Char('\''))) {
            w.remove(0, 1);
        }
        while (w.endsWith(QLatin1Char('\''))) {
            w.chop(1);
        }
        if (w.isEmpty() || !isWordMisspelled(w)) {
            continue;
        }
        // One character at a time, because highlightSyntax() may have given neighbours different
        // formats, which the underline must extend rather than replace.
        for (int i = 0; i < m.capturedLength(); ++i) {
            QTextCharFormat f = format(int(m.capturedStart()) + i);
            f.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
            f.setUnderlineColor(d->color);
            setFormat(int(m.capturedStart()) + i, 1, f);
        }
    }
}
