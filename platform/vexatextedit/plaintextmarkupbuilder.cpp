#include "plaintextmarkupbuilder.h"

#include <QStringList>

using namespace VexaTextEdit;

class VexaTextEdit::PlainTextMarkupBuilderPrivate
{
public:
    struct List {
        QTextListFormat::Style style;
        int counter = 0;
    };

    QStringList lines;
    QString line;
    QList<List> lists;
    QStringList anchorTexts;
    QStringList anchorHrefs;
    bool inCell = false;
    QString cell;
    QStringList rowCells;

    void endLine()
    {
        if (inCell) {
            if (!cell.isEmpty() && !line.isEmpty()) {
                cell += QLatin1Char(' ');
            }
            cell += line;
        } else {
            lines.append(line);
        }
        line.clear();
    }

    QString itemMarker(List &list) const
    {
        ++list.counter;
        switch (list.style) {
        case QTextListFormat::ListDecimal:
            return QString::number(list.counter) + QStringLiteral(". ");
        case QTextListFormat::ListLowerAlpha:
            return QString(QChar(u'a' + (list.counter - 1) % 26)) + QStringLiteral(". ");
        case QTextListFormat::ListUpperAlpha:
            return QString(QChar(u'A' + (list.counter - 1) % 26)) + QStringLiteral(". ");
        case QTextListFormat::ListLowerRoman:
            return roman(list.counter).toLower() + QStringLiteral(". ");
        case QTextListFormat::ListUpperRoman:
            return roman(list.counter) + QStringLiteral(". ");
        default:
            return QStringLiteral("* ");
        }
    }

    static QString roman(int n)
    {
        static const std::pair<int, const char *> table[] = {{1000, "M"}, {900, "CM"}, {500, "D"},
            {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"},
            {5, "V"}, {4, "IV"}, {1, "I"}};
        QString result;
        for (const auto &[value, digits] : table) {
            while (n >= value) {
                result += QLatin1String(digits);
                n -= value;
            }
        }
        return result;
    }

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
{
}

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

void PlainTextMarkupBuilder::beginForeground(const QBrush &)
{
}

void PlainTextMarkupBuilder::endForeground()
{
}

void PlainTextMarkupBuilder::beginBackground(const QBrush &)
{
}

void PlainTextMarkupBuilder::endBackground()
{
}

void PlainTextMarkupBuilder::beginFontFamily(const QString &)
{
}

void PlainTextMarkupBuilder::endFontFamily()
{
}

void PlainTextMarkupBuilder::beginFontPointSize(int)
{
}

void PlainTextMarkupBuilder::endFontPointSize()
{
}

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
    const QString text = d->anchorTexts.takeLast();
    const QString href = d->anchorHrefs.takeLast();
    if (!href.isEmpty() && href != text) {
        d->append(QStringLiteral(" [") + href + QLatin1Char(']'));
    }
}

void PlainTextMarkupBuilder::beginParagraph(Qt::Alignment, qreal, qreal, qreal, qreal)
{
}

void PlainTextMarkupBuilder::endParagraph()
{
    d->endLine();
}

void PlainTextMarkupBuilder::beginHeader(int)
{
}

void PlainTextMarkupBuilder::endHeader(int)
{
    d->endLine();
}

void PlainTextMarkupBuilder::addNewline()
{
    d->endLine();
}

void PlainTextMarkupBuilder::insertHorizontalRule(int)
{
    if (!d->line.isEmpty()) {
        d->endLine();
    }
    d->line = QStringLiteral("--------------------");
    d->endLine();
}

void PlainTextMarkupBuilder::insertImage(const QString &, qreal, qreal)
{
}

void PlainTextMarkupBuilder::beginList(QTextListFormat::Style style)
{
    d->lists.append({style, 0});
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
    d->line += QString((d->lists.size() - 1) * 2, QLatin1Char(' ')) + d->itemMarker(d->lists.last());
}

void PlainTextMarkupBuilder::endListItem()
{
    d->endLine();
}

void PlainTextMarkupBuilder::beginTable(int, int)
{
}

void PlainTextMarkupBuilder::endTable()
{
}

void PlainTextMarkupBuilder::beginTableRow()
{
    d->rowCells.clear();
}

void PlainTextMarkupBuilder::endTableRow()
{
    d->lines.append(d->rowCells.join(QLatin1Char('\t')));
    d->rowCells.clear();
}

void PlainTextMarkupBuilder::beginTableCell(int, int)
{
    d->inCell = true;
    d->cell.clear();
}

void PlainTextMarkupBuilder::endTableCell()
{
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
    plain.replace(QChar::Nbsp, QLatin1Char(' '));
    d->append(plain);
}

QString PlainTextMarkupBuilder::getResult()
{
    QStringList lines = d->lines;
    if (!d->line.isEmpty()) {
        lines.append(d->line);
    }
    return lines.join(QLatin1Char('\n'));
}
