/*
 * Locates the identity signature by searching the editor's plain text for the signature's
 * plain-text form, and uses the offsets found directly as cursor positions in the document.
 * Whitespace cleaning runs one replacement loop per pattern and looks up the signature again for
 * each match, because earlier replacements shift it. Replacement picks one occurrence, removes it
 * and hands the insertion back to the editor. Both operations skip quoted lines and group their
 * edits in one edit block.
 */
#include "richtextcomposersignatures.h"

#include "richtextcomposerng.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Scrivel;
using ZuvoIdentityManagementCore::Signature;

class Scrivel::RichTextComposerSignaturesPrivate
{
public:
    RichTextComposerNg *editor = nullptr;

    // Start and end offsets of the non-overlapping occurrences, the end being one past the last
    // character. The result is empty when the signature has no text.
    QList<std::pair<int, int>> signaturePositions(const Signature &signature) const;
    void cleanWhitespaceHelper(
        const QRegularExpression &pattern, const QString &replacement, const Signature &signature);
    // Only the block holding the end of the selection is tested, so a signature of several lines
    // is judged by its last line.
    bool endsInQuotedLine(const QTextCursor &cursor) const
    {
        const QTextBlock block = editor->document()->findBlock(cursor.selectionEnd());
        return editor->isLineQuoted(block.text());
    }
};

QList<std::pair<int, int>> RichTextComposerSignaturesPrivate::signaturePositions(
    const Signature &signature) const
{
    QList<std::pair<int, int>> positions;
    if (signature.rawText().isEmpty()) {
        return positions;
    }
    const QString text = signature.toPlainText();
    // An empty search text would match at every offset without moving it forward, and the loop
    // below would not end.
    if (text.isEmpty()) {
        return positions;
    }
    qsizetype offset = 0;
    while (true) {
        const qsizetype hit
            = editor->document()->toPlainText().indexOf(text, offset, Qt::CaseSensitive);
        if (hit < 0) {
            break;
        }
        positions.append({ int(hit), int(hit + text.size()) });
        offset = hit + text.size();
    }
    return positions;
}

void RichTextComposerSignaturesPrivate::cleanWhitespaceHelper(
    const QRegularExpression &pattern, const QString &replacement, const Signature &signature)
{
    // The text is read afresh on each round because replacements change it. The offset moves past
    // the replacement, which matters for blanks: the single space put in matches the pattern
    // again.
    qsizetype offset = 0;
    while (true) {
        const QRegularExpressionMatch match
            = pattern.match(editor->document()->toPlainText(), offset);
        if (!match.hasMatch()) {
            break;
        }
        const int start = int(match.capturedStart(0));
        const int length = int(match.capturedLength(0));
        QTextCursor cursor(editor->document());
        cursor.setPosition(start);
        cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, length);
        if (endsInQuotedLine(cursor)) {
            offset = start + length;
            continue;
        }
        // Both bounds are inclusive. In "-- \nAnn" the match " \n" ends at 4, exactly where the
        // signature starts, so the separator keeps its trailing blank.
        const int end = cursor.selectionEnd();
        bool inSignature = false;
        const auto positions = signaturePositions(signature);
        for (const auto &[signatureStart, signatureEnd] : positions) {
            inSignature = inSignature || (signatureStart <= end && end <= signatureEnd);
        }
        if (inSignature) {
            offset = start + length;
            continue;
        }
        cursor.insertText(replacement);
        offset = start + replacement.size();
    }
}

RichTextComposerSignatures::RichTextComposerSignatures(RichTextComposerNg *editor, QObject *parent)
    : QObject(parent)
    , d(new RichTextComposerSignaturesPrivate)
{
    d->editor = editor;
}

// Defined here, where the private class is complete, as the unique_ptr in the header needs it for
// deletion.
RichTextComposerSignatures::~RichTextComposerSignatures() = default;

void RichTextComposerSignatures::cleanWhitespace(const Signature &signature)
{
    QTextCursor cursor(d->editor->document());
    cursor.beginEditBlock();
    static const QRegularExpression blanks(QStringLiteral("[\t ]+"));
    static const QRegularExpression blankBeforeBreak(QStringLiteral("[\t ][\n]"));
    static const QRegularExpression emptyLines(QStringLiteral("[\n]{3,}"));
    // The order matters: blanks are first cut to one, so the second pattern needs to match only
    // one before a break, and lines holding only blanks are empty before breaks are counted. "a
    // \n \n\nb" becomes "a \n \n\nb", then "a\n\n\nb", then "a\n\nb".
    d->cleanWhitespaceHelper(blanks, QStringLiteral(" "), signature);
    d->cleanWhitespaceHelper(blankBeforeBreak, QStringLiteral("\n"), signature);
    d->cleanWhitespaceHelper(emptyLines, QStringLiteral("\n\n"), signature);
    QTextCursor editorCursor = d->editor->textCursor();
    if (editorCursor.hasSelection()) {
        editorCursor.clearSelection();
        d->editor->setTextCursor(editorCursor);
    }
    cursor.endEditBlock();
}

bool RichTextComposerSignatures::replaceSignature(
    const Signature &oldSignature, const Signature &newSignature)
{
    if (oldSignature == newSignature) {
        return false;
    }
    const QString oldText = oldSignature.toPlainText();
    if (oldText.isEmpty()) {
        return false;
    }
    QTextDocument *document = d->editor->document();
    const QString text = document->toPlainText();
    static const QString separator = QStringLiteral("-- \n");

    // Only the signature block is replaced: the user may have written the signature's words
    // (a name, say) into the text, and those stay as written.
    int chosen = -1;
    bool chosenAfterSeparator = false;
    qsizetype offset = 0;
    while (true) {
        const qsizetype hit = text.indexOf(oldText, offset, Qt::CaseSensitive);
        if (hit < 0) {
            break;
        }
        offset = hit + oldText.size();
        const qsizetype end = hit + oldText.size();
        const bool wholeLines = (hit == 0 || text.at(hit - 1) == QLatin1Char('\n'))
            && (end == text.size() || text.at(end) == QLatin1Char('\n'));
        if (!wholeLines) {
            continue;
        }
        QTextCursor probe(document);
        probe.setPosition(int(hit));
        probe.setPosition(int(end), QTextCursor::KeepAnchor);
        if (d->endsInQuotedLine(probe)) {
            continue;
        }
        const bool afterSeparator = hit >= separator.size()
            && QStringView(text).mid(hit - separator.size(), separator.size()) == separator;
        // A hit after the separator always wins over one without it; among equals the later wins.
        // For "Ann" in "Ann\nHi\n-- \nAnn\nAnn" the hits are 0, 11 and 15, and 11 is chosen.
        if (afterSeparator || !chosenAfterSeparator) {
            chosen = int(hit);
            chosenAfterSeparator = afterSeparator;
        }
    }
    if (chosen < 0) {
        return false;
    }

    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.setPosition(chosen);
    int extra = 0;
    if (newSignature.rawText().isEmpty()) {
        if (chosenAfterSeparator) {
            // Four is the length of "-- \n". In "Hi\n-- \nAnn" the cursor goes from 7 back to 3
            // and selects 3 + 4 characters, leaving "Hi\n".
            cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 4);
            extra = 4;
        } else if (chosen > 0 && text.at(chosen - 1) == QLatin1Char('\n')) {
            cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 1);
            extra = 1;
        }
    }
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, int(oldText.size()) + extra);
    cursor.removeSelectedText();
    // The insertion is made at the editor's own cursor, so that must first be moved here. Nothing
    // is added around the new text, as a separator and line breaks already there were left in
    // place.
    d->editor->setTextCursor(cursor);
    d->editor->insertSignature(newSignature, Signature::AtCursor, Signature::AddNothing);
    cursor.endEditBlock();
    return true;
}
