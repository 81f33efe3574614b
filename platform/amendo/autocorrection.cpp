/*
 * Looks up the word before a given position in a table of rules and replaces it in the document.
 * The work is confined to the text block that holds the position, and the settings object is read
 * afresh on each call, so changes made through its pointer count from the next call on. The result
 * only says whether the typed blank should still go in, not whether a word was replaced.
 */
#include "autocorrection.h"

#include "autocorrectionsettings.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Amendo;

class Amendo::AutoCorrectionPrivate
{
public:
    // Made together with the engine, because autocorrect() uses it without a null check.
    std::unique_ptr<AutoCorrectionSettings> settings = std::make_unique<AutoCorrectionSettings>();
};

AutoCorrection::AutoCorrection()
    : d(new AutoCorrectionPrivate)
{ }

AutoCorrection::~AutoCorrection() = default;

AutoCorrectionSettings *AutoCorrection::autoCorrectionSettings() const
{
    return d->settings.get();
}

void AutoCorrection::setAutoCorrectionSettings(AutoCorrectionSettings *settings)
{
    // Null leaves the current settings in place. The same pointer must be caught too, since
    // reset() would delete the very object it is asked to keep.
    if (!settings || settings == d->settings.get()) {
        return;
    }
    d->settings.reset(settings);
}

bool AutoCorrection::autocorrect(bool richMode, QTextDocument &document, int &position)
{
    Q_UNUSED(richMode)
    if (!d->settings->isEnabledAutoCorrection()) {
        return true;
    }
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid()) {
        return true;
    }
    const QString text = block.text();
    const int inBlock = position - block.position();
    // An offset equal to the text size is valid: it is the end of the block.
    if (inBlock < 0 || inBlock > text.size()) {
        return true;
    }
    if (d->settings->isSingleSpaces() && inBlock > 0 && text.at(inBlock - 1).isSpace()) {
        return false;
    }
    // On demand the position stands after the blank that ends the word.
    int wordEnd = inBlock;
    while (wordEnd > 0 && text.at(wordEnd - 1).isSpace()) {
        --wordEnd;
    }
    // For "teh cat" at position 4 the blank is skipped first, so wordEnd is 3, and start then runs
    // back to 0.
    int start = wordEnd;
    while (start > 0 && !text.at(start - 1).isSpace()) {
        --start;
    }
    const QString word = text.mid(start, wordEnd - start);
    const auto entries = d->settings->autocorrectEntries();
    // The whole word must equal a key, including case and punctuation.
    const auto it = entries.constFind(word);
    if (word.isEmpty() || it == entries.constEnd()) {
        return true;
    }
    QTextCursor cursor(&document);
    // Offsets within the block become document positions again by adding the block's own position.
    cursor.setPosition(block.position() + start);
    cursor.setPosition(block.position() + wordEnd, QTextCursor::KeepAnchor);
    // The replacement keeps the word's character format.
    cursor.insertText(it.value());
    // The caller's position moves by the change in length: "btw" to "by the way" is 10 - 3, so 5
    // becomes 12.
    position += int(it.value().size() - word.size());
    return true;
}
