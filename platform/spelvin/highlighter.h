// Marks misspelled words of a text document with a wavy underline.
#pragma once

#include "spelvin/spelvin_export.h"

#include <QColor>
#include <QSyntaxHighlighter>

#include <memory>

class QPlainTextEdit;
class QTextEdit;

namespace Spelvin
{
class HighlighterPrivate;

class SPELVIN_EXPORT Highlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit Highlighter(QTextDocument *document, const QColor &misspelledColor = Qt::red);
    explicit Highlighter(QPlainTextEdit *edit, const QColor &misspelledColor = Qt::red);
    explicit Highlighter(QTextEdit *edit, const QColor &misspelledColor = Qt::red);
    ~Highlighter() override;

    [[nodiscard]] QString currentLanguage() const;
    void setCurrentLanguage(const QString &language);
    [[nodiscard]] bool isActive() const;
    void setActive(bool active);

    // Words never marked, whatever the dictionary says.
    void addWordsToIgnore(const QStringList &words);
    [[nodiscard]] QStringList ignoredWords() const;
    void addWordToSession(const QString &word);

    [[nodiscard]] bool isWordMisspelled(const QString &word) const;
    [[nodiscard]] QColor misspelledColor() const;

protected:
    void highlightBlock(const QString &text) override;
    // Formats the block before the spelling marks go on; derived highlighters colour syntax here.
    virtual void highlightSyntax(const QString &text);

private:
    std::unique_ptr<HighlighterPrivate> const d;
};
}
