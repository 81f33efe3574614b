// Writes a document as plain text: paragraphs as lines, *bold*, /italic/, _underlined_ and
// -struck out- text, links as "text [url]", list items with "* " or "1. " indented by depth,
// table cells separated by tabs, one row a line. Images are left out.
#pragma once

#include "vexatextedit/abstractmarkupbuilder.h"

#include <memory>

namespace VexaTextEdit
{
class PlainTextMarkupBuilderPrivate;

class VEXATEXTEDIT_EXPORT PlainTextMarkupBuilder : public AbstractMarkupBuilder
{
public:
    PlainTextMarkupBuilder();
    ~PlainTextMarkupBuilder() override;

    void beginStrong() override;
    void endStrong() override;
    void beginEmph() override;
    void endEmph() override;
    void beginUnderline() override;
    void endUnderline() override;
    void beginStrikeout() override;
    void endStrikeout() override;
    void beginForeground(const QBrush &brush) override;
    void endForeground() override;
    void beginBackground(const QBrush &brush) override;
    void endBackground() override;
    void beginFontFamily(const QString &family) override;
    void endFontFamily() override;
    void beginFontPointSize(int size) override;
    void endFontPointSize() override;
    void beginSuperscript() override;
    void endSuperscript() override;
    void beginSubscript() override;
    void endSubscript() override;
    void beginAnchor(const QString &href, const QString &name) override;
    void endAnchor() override;
    void beginParagraph(
        Qt::Alignment alignment, qreal top, qreal bottom, qreal left, qreal right) override;
    void endParagraph() override;
    void beginHeader(int level) override;
    void endHeader(int level) override;
    void beginBlockQuote() override;
    void endBlockQuote() override;
    void addNewline() override;
    void insertHorizontalRule(int width) override;
    void insertImage(const QString &source, qreal width, qreal height) override;
    void beginList(QTextListFormat::Style style) override;
    void endList() override;
    void beginListItem() override;
    void endListItem() override;
    void beginTable(int columns, int rows, qreal border, qreal cellPadding) override;
    void endTable() override;
    void beginTableRow() override;
    void endTableRow() override;
    void beginTableCell(int columnSpan, int rowSpan, bool header) override;
    void endTableCell() override;
    void appendLiteralText(const QString &text) override;

    // The lines joined by line breaks, without a final one.
    [[nodiscard]] QString getResult() override;

private:
    std::unique_ptr<PlainTextMarkupBuilderPrivate> const d;
};
}
