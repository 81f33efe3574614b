/*
 * Builds plain text line by line from the calls of a markup director. Text and inline marks gather
 * in an open line; ending a block or a line break moves it to the finished lines, with its quote
 * marks in front, or into the current table cell, whose row becomes one line. Space between blocks
 * is settled late: a block leaves a request for a gap, and the next one decides whether a blank
 * line is written. Colours, fonts and images leave no trace.
 */
#include "plaintextmarkupbuilder.h"

#include <QStringList>

using namespace VexaTextEdit;

class VexaTextEdit::PlainTextMarkupBuilderPrivate
{
public:
    struct List
    {
        QTextListFormat::Style style;
        // Items marked so far; 0 means that the first item is still to come.
        int counter = 0;
    };

    // Finished lines, quote marks included; the open line holds its text without them.
    QStringList lines;
    QString line;
    QList<List> lists;
    // One entry for each open anchor, innermost last. It grows and shrinks together with
    // anchorHrefs, so both must be changed in pairs.
    QStringList anchorTexts;
    QStringList anchorHrefs;
    bool inCell = false;
    QString cell;
    QStringList rowCells;
    // Quoted text is marked with one ">" a level, as mail readers and writers expect.
    int quoteDepth = 0;
    // Depth of the last line written by appendLine; separate compares it with the present depth.
    int lastLineDepth = 0;
    bool lastLineBlank = true;
    // Whether the block before asked for space below it, and the open paragraph's own ask.
    bool gapPending = false;
    // Held apart from gapPending, which still speaks for the block before while this paragraph is
    // being opened.
    bool paragraphGap = false;

    // Depth 2 gives ">> ", depth 0 an empty string.
    static QString quoteMarks(int depth)
    {
        return depth > 0 ? QString(depth, QLatin1Char('>')) + QLatin1Char(' ') : QString();
    }

    void appendLine(const QString &text)
    {
        const QString marks = quoteMarks(quoteDepth);
        // Trimming leaves an empty quoted line as ">" without a trailing space.
        lines.append(text.isEmpty() ? marks.trimmed() : marks + text);
        lastLineDepth = quoteDepth;
        lastLineBlank = text.isEmpty();
    }

    // In a cell, lines are joined by a space, "a" and "b" becoming "a b", because a table row has
    // to stay on one line. Quote marks are not added there.
    void endLine()
    {
        if (inCell) {
            if (!cell.isEmpty() && !line.isEmpty()) {
                cell += QLatin1Char(' ');
            }
            cell += line;
        } else {
            appendLine(line);
        }
        line.clear();
    }

    // A blank line between two blocks that the document shows apart; between an answer and a
    // quote it belongs to the less quoted side.
    void separate(bool wanted)
    {
        if (wanted && !inCell && !lines.isEmpty() && !lastLineBlank) {
            // Added directly, since appendLine would use the present depth. Going from depth 2 to
            // 1 the blank line is ">", going from 1 to 0 it is empty.
            lines.append(quoteMarks(qMin(lastLineDepth, quoteDepth)).trimmed());
            lastLineBlank = true;
        }
        // The request is used up even when no line was written, so it cannot reach a later block.
        gapPending = false;
    }

    // Counts the item as it makes the marker, so call it exactly once for each item.
    QString itemMarker(List &list) const
    {
        ++list.counter;
        switch (list.style) {
        case QTextListFormat::ListDecimal:
            return QString::number(list.counter) + QStringLiteral(". ");
        case QTextListFormat::ListLowerAlpha:
            // Item 3 is "c"; the remainder starts again at "a" with item 27, which keeps the
            // character a letter.
            return QString(QChar(u'a' + (list.counter - 1) % 26)) + QStringLiteral(". ");
        case QTextListFormat::ListUpperAlpha:
            return QString(QChar(u'A' + (list.counter - 1) % 26)) + QStringLiteral(". ");
        case QTextListFormat::ListLowerRoman:
            return roman(list.counter).toLower() + QStringLiteral(". ");
        case QTextListFormat::ListUpperRoman:
            return roman(list.counter) + QStringLiteral(". ");
        default:
            // The bullet styles share one mark.
            return QStringLiteral("* ");
        }
    }

    // Takes the largest value that still fits, again and again: 14 gives X, then IV. The table
    // must stay in falling order with the pairs such as IV in it, or 4 would come out as IIII.
    static QString roman(int n)
    {
        static const std::pair<int, const char *> table[] = { { 1000, "M" }, { 900, "CM" },
            { 500, "D" }, { 400, "CD" }, { 100, "C" }, { 90, "XC" }, { 50, "L" }, { 40, "XL" },
            { 10, "X" }, { 9, "IX" }, { 5, "V" }, { 4, "IV" }, { 1, "I" } };
        QString result;
        for (const auto &[value, digits] : table) {
            while (n >= value) {
                result += QLatin1String(digits);
                n -= value;
            }
        }
        return result;
    }

    // Inline marks and text must come through here, so that an open anchor learns its text as well
    // as the line.
    void append(const QString &text)
    {
        line += text;
        if (!anchorTexts.isEmpty()) {
            anchorTexts.last() += text;
        }
    }
};

PlainTextMarkupBuilder::PlainTextMarkupBuilder()
    : d(new PlainTextMarkupBuilderPrivate)
{ }

PlainTextMarkupBuilder::~PlainTextMarkupBuilder() = default;

void PlainTextMarkupBuilder::beginStrong()
{
    d->append(QStringLiteral("*"));
}

void PlainTextMarkupBuilder::endStrong()
{
    d->append(QStringLiteral("*"));
}

void PlainTextMarkupBuilder::beginEmph()
{
    d->append(QStringLiteral("/"));
}

void PlainTextMarkupBuilder::endEmph()
{
    d->append(QStringLiteral("/"));
}

void PlainTextMarkupBuilder::beginUnderline()
{
    d->append(QStringLiteral("_"));
}

void PlainTextMarkupBuilder::endUnderline()
{
    d->append(QStringLiteral("_"));
}

void PlainTextMarkupBuilder::beginStrikeout()
{
    d->append(QStringLiteral("-"));
}

void PlainTextMarkupBuilder::endStrikeout()
{
    d->append(QStringLiteral("-"));
}

// Colours and fonts have no plain form, so these calls do nothing and only the text between them
// is kept.
void PlainTextMarkupBuilder::beginForeground(const QBrush &) { }

void PlainTextMarkupBuilder::endForeground() { }

void PlainTextMarkupBuilder::beginBackground(const QBrush &) { }

void PlainTextMarkupBuilder::endBackground() { }

void PlainTextMarkupBuilder::beginFontFamily(const QString &) { }

void PlainTextMarkupBuilder::endFontFamily() { }

void PlainTextMarkupBuilder::beginFontPointSize(int) { }

void PlainTextMarkupBuilder::endFontPointSize() { }

// A raised 2 after x comes out as "x^{2}"; the braces show where the raised text ends.
void PlainTextMarkupBuilder::beginSuperscript()
{
    d->append(QStringLiteral("^{"));
}

void PlainTextMarkupBuilder::endSuperscript()
{
    d->append(QStringLiteral("}"));
}

void PlainTextMarkupBuilder::beginSubscript()
{
    d->append(QStringLiteral("_{"));
}

void PlainTextMarkupBuilder::endSubscript()
{
    d->append(QStringLiteral("}"));
}

void PlainTextMarkupBuilder::beginAnchor(const QString &href, const QString &)
{
    d->anchorTexts.append(QString());
    d->anchorHrefs.append(href);
}

void PlainTextMarkupBuilder::endAnchor()
{
    if (d->anchorTexts.isEmpty()) {
        return;
    }
    // Taken off before the address is appended, so the address is added to the text of an
    // enclosing anchor, if any, and not to its own.
    const QString text = d->anchorTexts.takeLast();
    const QString href = d->anchorHrefs.takeLast();
    // A link that shows its own address is not written twice, and a mere named target has no
    // address to show.
    if (!href.isEmpty() && href != text) {
        d->append(QStringLiteral(" [") + href + QLatin1Char(']'));
    }
}

void PlainTextMarkupBuilder::beginParagraph(Qt::Alignment, qreal top, qreal bottom, qreal, qreal)
{
    // One blank line is enough when both neighbours ask for space, so the two requests are joined
    // and not added up.
    d->separate(top > 0 || d->gapPending);
    d->paragraphGap = bottom > 0;
}

void PlainTextMarkupBuilder::endParagraph()
{
    // An empty paragraph next to a blank line is that blank line.
    if (!(d->line.isEmpty() && d->lastLineBlank && !d->lines.isEmpty() && !d->inCell)) {
        d->endLine();
    }
    // Passed on even if the empty paragraph wrote no line of its own.
    d->gapPending = d->paragraphGap;
}

void PlainTextMarkupBuilder::beginHeader(int)
{
    d->separate(true);
}

void PlainTextMarkupBuilder::endHeader(int)
{
    d->endLine();
    d->gapPending = true;
}

void PlainTextMarkupBuilder::beginBlockQuote()
{
    // Marks are added when a line is finished, so the depth has to change between lines, as the
    // director does between blocks.
    ++d->quoteDepth;
}

void PlainTextMarkupBuilder::endBlockQuote()
{
    if (d->quoteDepth > 0) {
        --d->quoteDepth;
    }
}

void PlainTextMarkupBuilder::addNewline()
{
    // In a quote, each part of the paragraph thus gets marks of its own.
    d->endLine();
}

void PlainTextMarkupBuilder::insertHorizontalRule(int)
{
    if (!d->line.isEmpty()) {
        d->endLine();
    }
    d->separate(d->gapPending);
    // Sent through the open line, so that the rule is quoted like text.
    d->line = QStringLiteral("--------------------");
    d->endLine();
}

void PlainTextMarkupBuilder::insertImage(const QString &, qreal, qreal) { }

void PlainTextMarkupBuilder::beginList(QTextListFormat::Style style)
{
    d->lists.append({ style, 0 });
}

void PlainTextMarkupBuilder::endList()
{
    if (!d->lists.isEmpty()) {
        d->lists.removeLast();
    }
}

void PlainTextMarkupBuilder::beginListItem()
{
    if (d->lists.isEmpty()) {
        return;
    }
    // Only the start of an outermost list may be set apart; further items and nested lists follow
    // without a blank line. The test needs the counter before itemMarker raises it.
    if (d->lists.size() == 1 && d->lists.constLast().counter == 0) {
        d->separate(d->gapPending);
    }
    // Two spaces for each enclosing list: an item on the third level starts with four.
    d->line
        += QString((d->lists.size() - 1) * 2, QLatin1Char(' ')) + d->itemMarker(d->lists.last());
}

void PlainTextMarkupBuilder::endListItem()
{
    d->endLine();
}

void PlainTextMarkupBuilder::beginTable(int, int, qreal, qreal) { }

void PlainTextMarkupBuilder::endTable() { }

void PlainTextMarkupBuilder::beginTableRow()
{
    d->rowCells.clear();
}

void PlainTextMarkupBuilder::endTableRow()
{
    d->appendLine(d->rowCells.join(QLatin1Char('\t')));
    d->rowCells.clear();
}

void PlainTextMarkupBuilder::beginTableCell(int, int, bool)
{
    d->inCell = true;
    d->cell.clear();
}

void PlainTextMarkupBuilder::endTableCell()
{
    // endLine must run while inCell is still set, or the rest of the text would become a line of
    // its own outside the row.
    if (!d->line.isEmpty()) {
        d->endLine();
    }
    d->rowCells.append(d->cell);
    d->cell.clear();
    d->inCell = false;
}

void PlainTextMarkupBuilder::appendLiteralText(const QString &text)
{
    QString plain = text;
    // Only the document's text is changed this way; an address in brackets keeps its characters.
    plain.replace(QChar::Nbsp, QLatin1Char(' '));
    d->append(plain);
}

QString PlainTextMarkupBuilder::getResult()
{
    // Works on a copy, so asking for the result changes nothing and an unfinished line is included
    // without being ended.
    QStringList lines = d->lines;
    if (!d->line.isEmpty()) {
        lines.append(PlainTextMarkupBuilderPrivate::quoteMarks(d->quoteDepth) + d->line);
    }
    return lines.join(QLatin1Char('\n'));
}
