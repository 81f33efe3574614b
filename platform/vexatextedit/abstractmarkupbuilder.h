// What a markup director tells a builder while it walks a text document; each builder writes
// one markup (plain text, HTML) of what it is told.
#pragma once

#include "vexatextedit/vexatextedit_export.h"

#include <QBrush>
#include <QString>
#include <QTextListFormat>

namespace VexaTextEdit
{
class VEXATEXTEDIT_EXPORT AbstractMarkupBuilder
{
public:
    virtual ~AbstractMarkupBuilder();

    virtual void beginStrong() = 0;
    virtual void endStrong() = 0;
    virtual void beginEmph() = 0;
    virtual void endEmph() = 0;
    virtual void beginUnderline() = 0;
    virtual void endUnderline() = 0;
    virtual void beginStrikeout() = 0;
    virtual void endStrikeout() = 0;
    virtual void beginForeground(const QBrush &brush) = 0;
    virtual void endForeground() = 0;
    virtual void beginBackground(const QBrush &brush) = 0;
    virtual void endBackground() = 0;
    virtual void beginFontFamily(const QString &family) = 0;
    virtual void endFontFamily() = 0;
    virtual void beginFontPointSize(int size) = 0;
    virtual void endFontPointSize() = 0;
    virtual void beginSuperscript() = 0;
    virtual void endSuperscript() = 0;
    virtual void beginSubscript() = 0;
    virtual void endSubscript() = 0;
    virtual void beginAnchor(const QString &href, const QString &name) = 0;
    virtual void endAnchor() = 0;

    // Margins in pixels; the alignment is the block's.
    virtual void beginParagraph(
        Qt::Alignment alignment, qreal top, qreal bottom, qreal left, qreal right)
        = 0;
    virtual void endParagraph() = 0;
    virtual void beginHeader(int level) = 0;
    virtual void endHeader(int level) = 0;
    // Quoted text around the blocks that follow; quotes nest.
    virtual void beginBlockQuote() = 0;
    virtual void endBlockQuote() = 0;
    // A line separator inside a paragraph.
    virtual void addNewline() = 0;
    virtual void insertHorizontalRule(int width) = 0;
    // width and height 0 when the document does not fix them.
    virtual void insertImage(const QString &source, qreal width, qreal height) = 0;

    virtual void beginList(QTextListFormat::Style style) = 0;
    virtual void endList() = 0;
    virtual void beginListItem() = 0;
    virtual void endListItem() = 0;

    // border and cellPadding in pixels, 0 for none.
    virtual void beginTable(int columns, int rows, qreal border, qreal cellPadding) = 0;
    virtual void endTable() = 0;
    virtual void beginTableRow() = 0;
    virtual void endTableRow() = 0;
    // A header cell names its column or row (a "th" of HTML).
    virtual void beginTableCell(int columnSpan, int rowSpan, bool header) = 0;
    virtual void endTableCell() = 0;

    // Text of the document, to be escaped as the markup needs.
    virtual void appendLiteralText(const QString &text) = 0;

    [[nodiscard]] virtual QString getResult() = 0;
};
}
