/*
 * Helps tag factories take a tag's content apart: smartSplit() cuts it into words, and
 * getFilterExpressionList() turns such words into expressions in the same order, with the parser
 * passed to each.
 */
#include "abstractnodefactory.h"

#include "filterexpression.h"

namespace ZuvoTextTemplate
{
AbstractNodeFactory::~AbstractNodeFactory() = default;

QStringList AbstractNodeFactory::smartSplit(const QString &text)
{
    // Empty or all-blank text gives an empty list. For example `with a="x y" b` gives `with`,
    // `a="x y"` and `b`.
    QStringList parts;
    QString current;
    QChar quote;
    bool inPart = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            current += c;
            // A backslash inside quotes takes the next character along, so `\"` does not end the
            // string. An unclosed quote runs to the end of the text as one piece.
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                current += text.at(++i);
            } else if (c == quote) {
                quote = QChar();
            }
            continue;
        }
        if (c.isSpace()) {
            if (inPart) {
                parts.append(current);
                current.clear();
                inPart = false;
            }
            continue;
        }
        inPart = true;
        current += c;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        }
    }
    if (inPart) {
        parts.append(current);
    }
    return parts;
}

QList<FilterExpression> AbstractNodeFactory::getFilterExpressionList(
    const QStringList &list, Parser *parser)
{
    QList<FilterExpression> out;
    out.reserve(list.size());
    for (const QString &item : list) {
        out.append(FilterExpression(item, parser));
    }
    return out;
}
}
