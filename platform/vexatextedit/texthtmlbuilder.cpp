/*
 * Turns a stream of begin, end and insert calls into one HTML string. Each call appends its markup
 * to the shared text at once, so the output follows call order and the caller must pair and nest
 * the calls properly. Paragraphs, headers and list items also share a flag that tells whether the
 * block has shown anything, and an empty one is given a blank on closing. Lists and cells remember
 * their tag on a stack, because their end calls aren't told which kind they close. getResult hands
 * out what has been gathered so far.
 */
#include "texthtmlbuilder.h"

#include <QColor>
#include <QStringList>

using namespace VexaTextEdit;

class VexaTextEdit::TextHTMLBuilderPrivate
{
public:
    // The HTML written so far; it is only ever appended to, so an opening tag can't be changed
    // later.
    QString text;
    // Whether the open paragraph or item has shown anything yet.
    bool blockEmpty = true;
    // "ol" or "ul" of each open list, innermost last.
    QStringList mListTags;
    // "td" or "th" of each open cell.
    QStringList cellTags;

    static QString escaped(const QString &text)
    {
        // Escaping has to come first: run after the replacements below, it would turn the
        // ampersand of each &nbsp; into &amp; and the entity would show as text.
        QString result = text.toHtmlEscaped();
        result.replace(QChar::Nbsp, QStringLiteral("&nbsp;"));
        // Runs of blanks and leading blanks survive the HTML renderer only as &nbsp;.
        result.replace(QStringLiteral("  "), QStringLiteral(" &nbsp;"));
        // Looks at the start of this piece of text, not of the block. Two leading blanks have
        // become " &nbsp;" by now, and this turns them into "&nbsp;&nbsp;"; three blanks between
        // words end up as " &nbsp; ".
        if (result.startsWith(QLatin1Char(' '))) {
            result.replace(0, 1, QStringLiteral("&nbsp;"));
        }
        return result;
    }

    static QString margin(const char *name, qreal value)
    {
        // Whole pixels, rounded to nearest: "margin-top" with 12.5 gives "margin-top:13px;".
        return QLatin1String(name) + QLatin1Char(':') + QString::number(qRound(value))
            + QStringLiteral("px;");
    }

    void beginBlock() { blockEmpty = true; }
    void endBlock()
    {
        // Browsers collapse a paragraph without content to no height, so the blank keeps an empty
        // line visible. It must be added before the closing tag is written.
        if (blockEmpty) {
            text += QStringLiteral("&nbsp;");
        }
    }
};

TextHTMLBuilder::TextHTMLBuilder()
    : d(new TextHTMLBuilderPrivate)
{ }

TextHTMLBuilder::~TextHTMLBuilder() = default;

void TextHTMLBuilder::beginStrong()
{
    d->text += QStringLiteral("<strong>");
}

void TextHTMLBuilder::endStrong()
{
    d->text += QStringLiteral("</strong>");
}

void TextHTMLBuilder::beginEmph()
{
    d->text += QStringLiteral("<em>");
}

void TextHTMLBuilder::endEmph()
{
    d->text += QStringLiteral("</em>");
}

void TextHTMLBuilder::beginUnderline()
{
    d->text += QStringLiteral("<u>");
}

void TextHTMLBuilder::endUnderline()
{
    d->text += QStringLiteral("</u>");
}

void TextHTMLBuilder::beginStrikeout()
{
    d->text += QStringLiteral("<s>");
}

void TextHTMLBuilder::endStrikeout()
{
    d->text += QStringLiteral("</s>");
}

void TextHTMLBuilder::beginForeground(const QBrush &brush)
{
    // QColor::name() gives "#rrggbb", so the alpha of the brush is not carried over.
    d->text += QStringLiteral("<span style=\"color:%1;\">").arg(brush.color().name());
}

void TextHTMLBuilder::endForeground()
{
    d->text += QStringLiteral("</span>");
}

void TextHTMLBuilder::beginBackground(const QBrush &brush)
{
    d->text += QStringLiteral("<span style=\"background-color:%1;\">").arg(brush.color().name());
}

void TextHTMLBuilder::endBackground()
{
    d->text += QStringLiteral("</span>");
}

void TextHTMLBuilder::beginFontFamily(const QString &family)
{
    d->text += QStringLiteral("<span style=\"font-family:'%1';\">").arg(family.toHtmlEscaped());
}

void TextHTMLBuilder::endFontFamily()
{
    d->text += QStringLiteral("</span>");
}

void TextHTMLBuilder::beginFontPointSize(int size)
{
    d->text += QStringLiteral("<span style=\"font-size:%1pt;\">").arg(size);
}

void TextHTMLBuilder::endFontPointSize()
{
    d->text += QStringLiteral("</span>");
}

void TextHTMLBuilder::beginSuperscript()
{
    d->text += QStringLiteral("<sup>");
}

void TextHTMLBuilder::endSuperscript()
{
    d->text += QStringLiteral("</sup>");
}

void TextHTMLBuilder::beginSubscript()
{
    d->text += QStringLiteral("<sub>");
}

void TextHTMLBuilder::endSubscript()
{
    d->text += QStringLiteral("</sub>");
}

void TextHTMLBuilder::beginAnchor(const QString &href, const QString &name)
{
    // Either attribute is left out when its string is empty, so a pure jump target gets only a
    // name. Escaping keeps a quote in the value from ending the attribute, and "?a=1&b=2" is
    // written as "?a=1&amp;b=2".
    d->text += QStringLiteral("<a");
    if (!href.isEmpty()) {
        d->text += QStringLiteral(" href=\"%1\"").arg(href.toHtmlEscaped());
    }
    if (!name.isEmpty()) {
        d->text += QStringLiteral(" name=\"%1\"").arg(name.toHtmlEscaped());
    }
    d->text += QLatin1Char('>');
}

void TextHTMLBuilder::endAnchor()
{
    d->text += QStringLiteral("</a>");
}

void TextHTMLBuilder::beginParagraph(
    Qt::Alignment alignment, qreal top, qreal bottom, qreal left, qreal right)
{
    QString style = d->margin("margin-top", top) + d->margin("margin-bottom", bottom)
        + d->margin("margin-left", left) + d->margin("margin-right", right);
    // Drops the vertical bits. The rest is tested bit by bit rather than compared, since a flag
    // such as Qt::AlignAbsolute may be set as well. Left alignment matches no branch and gets no
    // text-align.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignRight) {
        style += QStringLiteral("text-align:right;");
    } else if (horizontal & Qt::AlignHCenter) {
        style += QStringLiteral("text-align:center;");
    } else if (horizontal & Qt::AlignJustify) {
        style += QStringLiteral("text-align:justify;");
    }
    d->text += QStringLiteral("<p style=\"%1\">").arg(style);
    d->beginBlock();
}

void TextHTMLBuilder::endParagraph()
{
    d->endBlock();
    d->text += QStringLiteral("</p>\n");
}

void TextHTMLBuilder::beginHeader(int level)
{
    // HTML has h1 to h6 only, so level 0 becomes h1 and 9 becomes h6. endHeader clamps in the same
    // way, so the tags match as long as both calls get the same level.
    d->text += QStringLiteral("<h%1>").arg(qBound(1, level, 6));
    d->beginBlock();
}

void TextHTMLBuilder::endHeader(int level)
{
    d->endBlock();
    d->text += QStringLiteral("</h%1>\n").arg(qBound(1, level, 6));
}

void TextHTMLBuilder::beginBlockQuote()
{
    d->text += QStringLiteral("<blockquote>\n");
}

void TextHTMLBuilder::endBlockQuote()
{
    d->text += QStringLiteral("</blockquote>\n");
}

void TextHTMLBuilder::addNewline()
{
    d->text += QStringLiteral("<br />");
    // A line break counts as content, so a block holding nothing else gets no extra &nbsp; at its
    // end.
    d->blockEmpty = false;
}

void TextHTMLBuilder::insertHorizontalRule(int width)
{
    // Zero or a negative width means no width attribute.
    if (width > 0) {
        d->text += QStringLiteral("<hr width=\"%1\" />\n").arg(width);
    } else {
        d->text += QStringLiteral("<hr />\n");
    }
}

void TextHTMLBuilder::insertImage(const QString &source, qreal width, qreal height)
{
    d->text += QStringLiteral("<img src=\"%1\"").arg(source.toHtmlEscaped());
    // A size that isn't positive is left out, which leaves that dimension to the renderer.
    if (width > 0) {
        d->text += QStringLiteral(" width=\"%1\"").arg(qRound(width));
    }
    if (height > 0) {
        d->text += QStringLiteral(" height=\"%1\"").arg(qRound(height));
    }
    d->text += QStringLiteral(" />");
    // An image alone is enough to make the block non-empty.
    d->blockEmpty = false;
}

namespace
{
// Picks the element: the five numbered styles give "ol", all others "ul". A numbered style added
// to listStyle must be added here too, or its list would be written as "ul".
QString listTag(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        return QStringLiteral("ol");
    default:
        return QStringLiteral("ul");
    }
}

// The CSS name of the marker; a style not listed falls back to "disc".
QString listStyle(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
        return QStringLiteral("decimal");
    case QTextListFormat::ListLowerAlpha:
        return QStringLiteral("lower-alpha");
    case QTextListFormat::ListUpperAlpha:
        return QStringLiteral("upper-alpha");
    case QTextListFormat::ListLowerRoman:
        return QStringLiteral("lower-roman");
    case QTextListFormat::ListUpperRoman:
        return QStringLiteral("upper-roman");
    case QTextListFormat::ListCircle:
        return QStringLiteral("circle");
    case QTextListFormat::ListSquare:
        return QStringLiteral("square");
    default:
        return QStringLiteral("disc");
    }
}
}

void TextHTMLBuilder::beginList(QTextListFormat::Style style)
{
    // Remembered for endList, which gets no style. With a decimal list inside a disc list the
    // stack is "ul", "ol", and the inner end call takes "ol" first.
    d->mListTags.append(listTag(style));
    d->text += QStringLiteral("<%1 style=\"list-style-type:%2;\">\n")
                   .arg(listTag(style), listStyle(style));
}

void TextHTMLBuilder::endList()
{
    // takeLast() must not be called on an empty list, so an end without a begin writes "</ul>"
    // instead.
    const QString tag = d->mListTags.isEmpty() ? QStringLiteral("ul") : d->mListTags.takeLast();
    d->text += QStringLiteral("</%1>\n").arg(tag);
}

void TextHTMLBuilder::beginListItem()
{
    d->text += QStringLiteral("<li>");
    d->beginBlock();
}

void TextHTMLBuilder::endListItem()
{
    d->endBlock();
    d->text += QStringLiteral("</li>\n");
}

// The first two arguments are ignored; the table's shape comes from the rows and cells written
// afterwards.
void TextHTMLBuilder::beginTable(int, int, qreal border, qreal cellPadding)
{
    d->text += QStringLiteral("<table");
    if (border > 0) {
        // Collapsed, as the editor draws it: one line between two cells.
        d->text += QStringLiteral(" border=\"%1\" style=\"border-collapse:collapse;\"")
                       .arg(qRound(border));
    }
    if (cellPadding > 0) {
        d->text += QStringLiteral(" cellpadding=\"%1\"").arg(qRound(cellPadding));
    }
    d->text += QStringLiteral(">\n");
}

void TextHTMLBuilder::endTable()
{
    d->text += QStringLiteral("</table>\n");
}

void TextHTMLBuilder::beginTableRow()
{
    d->text += QStringLiteral("<tr>");
}

void TextHTMLBuilder::endTableRow()
{
    d->text += QStringLiteral("</tr>\n");
}

void TextHTMLBuilder::beginTableCell(int columnSpan, int rowSpan, bool header)
{
    // A stack rather than a single value, since a cell may hold a table with cells of its own.
    d->cellTags.append(header ? QStringLiteral("th") : QStringLiteral("td"));
    d->text += QLatin1Char('<') + d->cellTags.constLast();
    // A span of 1 is the HTML default and is not written.
    if (columnSpan > 1) {
        d->text += QStringLiteral(" colspan=\"%1\"").arg(columnSpan);
    }
    if (rowSpan > 1) {
        d->text += QStringLiteral(" rowspan=\"%1\"").arg(rowSpan);
    }
    d->text += QLatin1Char('>');
}

void TextHTMLBuilder::endTableCell()
{
    // As in endList, the fallback keeps takeLast() off an empty stack.
    d->text += QStringLiteral("</%1>").arg(
        d->cellTags.isEmpty() ? QStringLiteral("td") : d->cellTags.takeLast());
}

void TextHTMLBuilder::appendLiteralText(const QString &text)
{
    // Returning early leaves blockEmpty untouched, so a paragraph given only empty strings still
    // gets its &nbsp;.
    if (text.isEmpty()) {
        return;
    }
    d->text += d->escaped(text);
    d->blockEmpty = false;
}

QString TextHTMLBuilder::getResult()
{
    // Nothing is reset: later calls go on appending to the same text.
    return d->text;
}
