/*
 * Walks the frames of a text document in order and turns them into paired begin and end calls on a
 * builder. A frame hands its blocks to the block step and its tables to the table step, which runs
 * the same block step for the blocks of a cell; a block in turn hands over its fragments. The open
 * lists and the quote depth outlive a single block, so each block first compares itself with them
 * and closes or opens what differs. Lists are closed before a quote level changes, which keeps the
 * calls properly nested.
 */
#include "markupdirector.h"

#include "abstractmarkupbuilder.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <functional>

using namespace VexaTextEdit;

// The only member of the interface with a body; it is needed because the destructor of a derived
// builder calls it.
AbstractMarkupBuilder::~AbstractMarkupBuilder() = default;

class VexaTextEdit::MarkupDirectorPrivate
{
public:
    // Not owned; processDocument does nothing while it is null.
    AbstractMarkupBuilder *builder = nullptr;
    // The lists open around the current block, outermost first.
    QList<QTextList *> openLists;
    // How deep the current block is quoted.
    int quoteDepth = 0;
    // Header cells are bold by themselves, as headings are.
    bool inHeaderCell = false;

    // Ends with no list and no quote open, whatever the last block of the frame was.
    void processFrame(QTextFrame *frame);
    void processTable(QTextTable *table);
    void processBlock(const QTextBlock &block);
    // inHeading says that the surroundings are bold already, so a bold weight is not told to the
    // builder again.
    void processFragment(const QTextFragment &fragment, bool inHeading);
    // Keeps the outermost lists up to depth and ends the others, innermost first; 0 ends them all.
    void closeListsTo(int depth);
    void quoteTo(int depth);
    int quoteDepthOf(const QTextBlock &block) const;
};

// Opens or ends one quote at a time until the depth is reached, so going from 1 to 3 gives two
// begin calls. Call closeListsTo(0) first: a list opened inside a quote has to end before that
// quote does.
void MarkupDirectorPrivate::quoteTo(int depth)
{
    for (; quoteDepth < depth; ++quoteDepth) {
        builder->beginBlockQuote();
    }
    for (; quoteDepth > depth; --quoteDepth) {
        builder->endBlockQuote();
    }
}

// A quoted block is marked, and indented by one step a level. The document forgets the mark on
// a block after a nested quote ends, so the indent carries a quote on while one is open.
int MarkupDirectorPrivate::quoteDepthOf(const QTextBlock &block) const
{
    constexpr qreal quoteIndent = 40;
    const QTextBlockFormat format = block.blockFormat();
    // The margin is rounded to whole steps: 80 gives 2, and 60 gives 1.5, which rounds to 2.
    const int byIndent = qRound(format.leftMargin() / quoteIndent);
    if (format.hasProperty(QTextFormat::BlockQuoteLevel)
        && format.intProperty(QTextFormat::BlockQuoteLevel) > 0) {
        // A marked block is quoted at least once, even with no indent.
        return qMax(1, byIndent);
    }
    // A block without the mark can keep or lower the depth but not raise it: with two quotes open,
    // a margin of 40 gives 1 and a margin of 120 still gives 2. With no quote open it is an
    // ordinary indented paragraph, so the answer is 0.
    return quoteDepth > 0 ? qMin(quoteDepth, byIndent) : 0;
}

void MarkupDirectorPrivate::closeListsTo(int depth)
{
    while (openLists.size() > depth) {
        openLists.removeLast();
        builder->endList();
    }
}

void MarkupDirectorPrivate::processFrame(QTextFrame *frame)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            // A child frame or table starts outside any list or quote, so that its own elements do
            // not end up inside one opened by an earlier block.
            closeListsTo(0);
            quoteTo(0);
            if (auto *table = qobject_cast<QTextTable *>(child)) {
                processTable(table);
            } else {
                processFrame(child);
            }
        } else {
            processBlock(it.currentBlock());
        }
    }
    // The last block may have left lists or quotes open, as nothing after it would close them.
    closeListsTo(0);
    quoteTo(0);
}

void MarkupDirectorPrivate::processTable(QTextTable *table)
{
    const QTextTableFormat format = table->format();
    // A border width can be set while the border style is none; the builder is then told 0.
    builder->beginTable(table->columns(), table->rows(),
        format.borderStyle() == QTextFrameFormat::BorderStyle_None ? 0 : format.border(),
        format.cellPadding());
    for (int row = 0; row < table->rows(); ++row) {
        builder->beginTableRow();
        for (int column = 0; column < table->columns(); ++column) {
            // cellAt gives the same cell for every position it covers. For a cell spanning columns
            // 0 and 1, the lookup at column 1 returns a cell whose column() is 0, so that position
            // is skipped. The row is still begun and ended when all of its positions are covered.
            const QTextTableCell cell = table->cellAt(row, column);
            // A merged cell is written once, at its first row and column.
            if (cell.row() != row || cell.column() != column) {
                continue;
            }
            // A header cell ("th") is one the document makes bold as a whole, or one of the
            // header rows.
            const QTextCharFormat cellFormat = cell.format();
            // With a header row count of 1, row 0 is all headers; in later rows the weight of the
            // cell's own format decides.
            const bool header = row < format.headerRowCount()
                || (cellFormat.hasProperty(QTextFormat::FontWeight)
                    && cellFormat.fontWeight() >= QFont::Bold);
            builder->beginTableCell(cell.columnSpan(), cell.rowSpan(), header);
            inHeaderCell = header;
            // The cell starts with empty state of its own, and what it opens is closed before
            // endTableCell. The outer state is put back only after that, or the closing calls
            // would end the wrong elements.
            const QList<QTextList *> outer = std::exchange(openLists, {});
            const int outerQuote = std::exchange(quoteDepth, 0);
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (it.currentFrame()) {
                    continue;
                }
                processBlock(it.currentBlock());
            }
            closeListsTo(0);
            quoteTo(0);
            inHeaderCell = false;
            openLists = outer;
            quoteDepth = outerQuote;
            builder->endTableCell();
        }
        builder->endTableRow();
    }
    builder->endTable();
}

void MarkupDirectorPrivate::processBlock(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    // A rule stands for the whole block: the return comes before any paragraph, header or item is
    // begun, so there is no end call to match.
    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        closeListsTo(0);
        builder->insertHorizontalRule(
            format.property(QTextFormat::BlockTrailingHorizontalRulerWidth).toInt());
        return;
    }
    const int depth = quoteDepthOf(block);
    if (depth != quoteDepth) {
        // This must come before quoteTo: the open lists lie inside the present quote level, and a
        // list must not run across a change of level.
        closeListsTo(0);
        quoteTo(depth);
    }
    QTextList *list = block.textList();
    if (list) {
        // Lists nest by their indent; a list that is not open yet opens inside the deepest
        // open one with a smaller indent.
        const int index = openLists.indexOf(list);
        if (index >= 0) {
            // The block goes on with a list that is still open, so only the lists nested in it are
            // ended and its numbering continues.
            closeListsTo(index + 1);
        } else {
            // With lists of indent 1, 2 and 3 open, a new list of indent 2 brings depth from 3
            // down to 1. The two deeper lists are closed and the new one opens inside the list of
            // indent 1. A list of equal indent is a sibling, hence the >=.
            int depth = openLists.size();
            while (depth > 0
                && openLists.at(depth - 1)->format().indent() >= list->format().indent()) {
                --depth;
            }
            closeListsTo(depth);
            openLists.append(list);
            builder->beginList(list->format().style());
        }
        builder->beginListItem();
    } else {
        closeListsTo(0);
        if (format.headingLevel() > 0) {
            builder->beginHeader(format.headingLevel());
        } else {
            // A quote's own indent is said by the quote.
            const qreal left = qMax<qreal>(0, format.leftMargin() - 40 * quoteDepth);
            // With a left margin of 100 at quote depth 2, 20 remains for the paragraph; a margin
            // smaller than the quote's indent gives 0 instead of a negative value.
            builder->beginParagraph(format.alignment(), format.topMargin(), format.bottomMargin(),
                left, quoteDepth > 0 ? 0 : format.rightMargin());
        }
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid()) {
            processFragment(fragment, format.headingLevel() > 0 || inHeaderCell);
        }
    }
    // The same tests as at the opening, in the same order, so the end call matches the begin call.
    if (list) {
        builder->endListItem();
    } else if (format.headingLevel() > 0) {
        builder->endHeader(format.headingLevel());
    } else {
        builder->endParagraph();
    }
}

void MarkupDirectorPrivate::processFragment(const QTextFragment &fragment, bool inHeading)
{
    const QTextCharFormat format = fragment.charFormat();
    if (format.isImageFormat()) {
        const QTextImageFormat image = format.toImageFormat();
        // Equal images next to each other share one fragment, one character for each image, so the
        // length is the number of images.
        for (int i = 0; i < fragment.length(); ++i) {
            builder->insertImage(image.name(), image.width(), image.height());
        }
        return;
    }
    // Elements open in this order and close in the reverse one, so the markup nests.
    QList<std::function<void()>> closers;
    // An anchor may be a link, a named target or both; a mere target passes an empty href, and a
    // link without a name passes an empty name.
    if (format.isAnchor() || !format.anchorHref().isEmpty()) {
        const QStringList names = format.anchorNames();
        builder->beginAnchor(format.anchorHref(), names.isEmpty() ? QString() : names.first());
        // Prepending puts the newest closer first: strong, then emph, leaves endEmph before
        // endStrong in the list.
        closers.prepend([this] { builder->endAnchor(); });
    }
    // Headings are bold by themselves.
    if (format.fontWeight() > QFont::Normal && !inHeading) {
        builder->beginStrong();
        closers.prepend([this] { builder->endStrong(); });
    }
    if (format.fontItalic()) {
        builder->beginEmph();
        closers.prepend([this] { builder->endEmph(); });
    }
    // A link's own underline is no underline of the text.
    if (format.fontUnderline() && !format.isAnchor() && format.anchorHref().isEmpty()) {
        builder->beginUnderline();
        closers.prepend([this] { builder->endUnderline(); });
    }
    if (format.fontStrikeOut()) {
        builder->beginStrikeout();
        closers.prepend([this] { builder->endStrikeout(); });
    }
    // The colour of an anchor is left out, as its underline is.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && !format.isAnchor()) {
        builder->beginForeground(format.foreground());
        closers.prepend([this] { builder->endForeground(); });
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush)) {
        builder->beginBackground(format.background());
        closers.prepend([this] { builder->endBackground(); });
    }
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty()) {
            builder->beginFontFamily(families.first());
            closers.prepend([this] { builder->endFontFamily(); });
        }
    }
    if (format.hasProperty(QTextFormat::FontPointSize)) {
        // Builders take whole points, so 10.5 is passed as 11.
        builder->beginFontPointSize(qRound(format.fontPointSize()));
        closers.prepend([this] { builder->endFontPointSize(); });
    }
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
        builder->beginSuperscript();
        closers.prepend([this] { builder->endSuperscript(); });
    } else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) {
        builder->beginSubscript();
        closers.prepend([this] { builder->endSubscript(); });
    }
    // Text is cut at line separators: "a", separator, "b" becomes the text "a", a newline and the
    // text "b". A separator at either end gives an empty piece of text there, which builders must
    // accept.
    const QString text = fragment.text();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QChar::LineSeparator) {
            builder->appendLiteralText(text.mid(start, i - start));
            builder->addNewline();
            start = i + 1;
        }
    }
    builder->appendLiteralText(text.mid(start));
    // Every fragment closes what it opened, so no character formatting carries over to the next
    // fragment.
    for (const auto &close : std::as_const(closers)) {
        close();
    }
}

MarkupDirector::MarkupDirector(AbstractMarkupBuilder *builder)
    : d(new MarkupDirectorPrivate)
{
    d->builder = builder;
}

// Defined here because the unique_ptr can delete MarkupDirectorPrivate only where that type is
// complete.
MarkupDirector::~MarkupDirector() = default;

void MarkupDirector::processDocument(QTextDocument *document)
{
    if (!document || !d->builder) {
        return;
    }
    // The list pointers belong to the document walked before, so they are dropped without being
    // used.
    d->openLists.clear();
    d->quoteDepth = 0;
    d->processFrame(document->rootFrame());
}
