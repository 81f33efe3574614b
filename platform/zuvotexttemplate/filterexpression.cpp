/*
 * Parses an expression once into an operand and a chain of filter calls, then evaluates it against
 * a context as often as needed. The constructor scans left to right with one shared position:
 * scanOperand() cuts out a literal or name, makeVariable() classifies it, and each "|" adds a
 * filter obtained from the parser. The first malformed piece is reported to the parser and leaves
 * the expression invalid, so that resolve() gives an invalid variant. During evaluation each
 * filter receives the previous one's output, and the safe mark is carried along where the filter
 * allows it.
 */
#include "filterexpression.h"

#include "context.h"
#include "filter.h"
#include "parser.h"
#include "safestring.h"
#include "util_p.h"

#include <QList>

namespace ZuvoTextTemplate
{
namespace
{
// Holds either a constant or a dotted path. A parsed path has at least one part, which resolve()
// needs for first(); a constant with an invalid variant stands for None.
struct Variable
{
    bool isConstant = false;
    QVariant constant;
    QList<Util::MemberName> parts;

    QVariant resolve(Context *context) const
    {
        if (isConstant) {
            return constant;
        }
        QVariant value = context->lookup(parts.first().name);
        // Only the first part is looked up in the context; the others are members of the value
        // before them. For block.label.x the walk stops as soon as one step gives an invalid
        // value, and that value is the result.
        for (qsizetype i = 1; i < parts.size() && value.isValid(); ++i) {
            value = Util::lookUpMember(value, parts.at(i));
        }
        return value;
    }
};

struct FilterCall
{
    QSharedPointer<Filter> filter;
    bool hasArgument = false;
    Variable argument;
};

bool isVariableChar(QChar c)
{
    // The dot belongs to the token, so block.label and 3.5 are each scanned in one piece and split
    // or converted later.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

// Scans a quoted literal starting at `pos`; returns its unquoted text, or false when unterminated.
bool scanString(const QString &text, qsizetype &pos, QString *out)
{
    const QChar quote = text.at(pos);
    QString value;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash makes the next character literal without translating it: \" does not end the
        // string, and \n gives the letter n.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            value += text.at(++i);
            continue;
        }
        if (c == quote) {
            // The position moves only on success, to just behind the closing quote.
            pos = i + 1;
            *out = value;
            return true;
        }
        value += c;
    }
    return false;
}

// A constant or a variable path from `token`; reports malformed names.
bool makeVariable(
    const QString &token, bool quoted, const QString &unquoted, Variable *var, Parser *parser)
{
    if (quoted) {
        // Literal text is the template author's own, as in Django: printed without escaping.
        var->isConstant = true;
        var->constant = QVariant::fromValue(SafeString(unquoted, SafeString::IsSafe));
        return true;
    }
    // Matched with exact case, so true in lower case is an ordinary variable name.
    if (token == QLatin1String("True") || token == QLatin1String("False")) {
        var->isConstant = true;
        var->constant = token == QLatin1String("True");
        return true;
    }
    if (token == QLatin1String("None")) {
        var->isConstant = true;
        // The constant stays an invalid variant, the same value a missing variable resolves to.
        return true;
    }
    // Needs a token that is not empty; scanOperand() reports an empty one before it gets here.
    const QChar first = token.at(0);
    if (first.isDigit() || first == QLatin1Char('-') || first == QLatin1Char('+')
        || (first == QLatin1Char('.') && token.size() > 1 && token.at(1).isDigit())) {
        bool ok = false;
        if (!token.contains(QLatin1Char('.'))
            && !token.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
            const qlonglong n = token.toLongLong(&ok);
            if (ok) {
                var->isConstant = true;
                // Small integers stay int: 7 is stored as int, 3000000000 as qlonglong. A number
                // too large for qlonglong fails the conversion above and is read as a double
                // below.
                var->constant = (n >= INT_MIN && n <= INT_MAX) ? QVariant(int(n)) : QVariant(n);
                return true;
            }
        }
        const double d = token.toDouble(&ok);
        if (ok) {
            var->isConstant = true;
            var->constant = d;
            return true;
        }
        // A token such as 2nd starts with a digit but is no number, and goes on as a variable
        // name. One such as -x cannot be a name and is reported here.
        if (!first.isDigit()) {
            parser->reportError(QStringLiteral("Could not parse some characters: '%1'").arg(token));
            return false;
        }
    }
    const QStringList pieces = token.split(QLatin1Char('.'));
    for (const QString &piece : pieces) {
        // Catches a leading, trailing or doubled dot, as in .a, a. and a..b, since the split then
        // yields an empty piece.
        if (piece.isEmpty()) {
            parser->reportError(
                QStringLiteral("Could not parse the variable name '%1'").arg(token));
            return false;
        }
        if (piece.startsWith(QLatin1Char('_'))) {
            parser->reportError(
                QStringLiteral("Variables and attributes may not begin with underscores: '%1'")
                    .arg(token));
            return false;
        }
        Util::MemberName member;
        member.name = piece;
        member.utf8 = piece.toUtf8();
        bool ok = false;
        // The piece is kept as text and, where it converts, as a number: items.1 stores "1" and
        // index 1. Doing this while parsing spares each render the conversions.
        member.index = piece.toInt(&ok);
        member.isIndex = ok;
        var->parts.append(member);
    }
    return true;
}

// Reads one operand (literal or variable) at `pos`.
bool scanOperand(const QString &text, qsizetype &pos, Variable *var, bool *quoted, Parser *parser)
{
    const qsizetype start = pos;
    if (pos < text.size()
        && (text.at(pos) == QLatin1Char('"') || text.at(pos) == QLatin1Char('\''))) {
        QString value;
        if (!scanString(text, pos, &value)) {
            parser->reportError(QStringLiteral("Unterminated string in '%1'").arg(text));
            return false;
        }
        *quoted = true;
        return makeVariable(text.mid(start, pos - start), true, value, var, parser);
    }
    *quoted = false;
    // A sign is accepted only in front of the operand, because isVariableChar() does not include
    // it.
    if (pos < text.size()
        && (text.at(pos) == QLatin1Char('-') || text.at(pos) == QLatin1Char('+'))) {
        ++pos;
    }
    while (pos < text.size() && isVariableChar(text.at(pos))) {
        ++pos;
    }
    // Nothing was consumed, as with "|upper", where the operand is missing, or "x|default:", where
    // the argument is.
    if (pos == start) {
        parser->reportError(
            QStringLiteral("Could not parse some characters: '%1'").arg(text.mid(start)));
        return false;
    }
    return makeVariable(text.mid(start, pos - start), false, {}, var, parser);
}

void skipSpaces(const QString &text, qsizetype &pos)
{
    while (pos < text.size() && text.at(pos).isSpace()) {
        ++pos;
    }
}
}

class FilterExpressionPrivate
{
public:
    Variable variable;
    QList<FilterCall> filters;
    bool valid = false;
    bool stringLiteral = false;
};

FilterExpression::FilterExpression()
    : d(std::make_shared<FilterExpressionPrivate>())
{ }

FilterExpression::FilterExpression(const QString &expression, Parser *parser)
{
    auto p = std::make_shared<FilterExpressionPrivate>();
    // Set before parsing, so that every early return leaves usable data with valid still false.
    // Filling goes through p because d points to const.
    d = p;
    const QString text = expression.trimmed();
    if (text.isEmpty()) {
        parser->reportError(QStringLiteral("Empty expression"));
        return;
    }
    qsizetype pos = 0;
    bool quoted = false;
    if (!scanOperand(text, pos, &p->variable, &quoted, parser)) {
        return;
    }
    while (true) {
        skipSpaces(text, pos);
        if (pos >= text.size()) {
            break;
        }
        if (text.at(pos) != QLatin1Char('|')) {
            parser->reportError(QStringLiteral("Could not parse the remainder: '%1' from '%2'")
                                    .arg(text.mid(pos), text));
            return;
        }
        ++pos;
        skipSpaces(text, pos);
        const qsizetype nameStart = pos;
        while (pos < text.size()
            && (text.at(pos).isLetterOrNumber() || text.at(pos) == QLatin1Char('_'))) {
            ++pos;
        }
        const QString name = text.mid(nameStart, pos - nameStart);
        if (name.isEmpty()) {
            parser->reportError(QStringLiteral("Could not parse the remainder: '%1' from '%2'")
                                    .arg(text.mid(nameStart - 1), text));
            return;
        }
        FilterCall call;
        // Filters are looked up while parsing, so an unknown name is an error of the template and
        // not of one render. The shared pointer keeps the filter alive as long as the expression.
        call.filter = parser->filter(name);
        if (!call.filter) {
            parser->reportError(
                QStringLiteral("Invalid filter: '%1'").arg(name), UnknownFilterError);
            return;
        }
        // Spaces are skipped around "|" but not around the colon: x|default:"-" parses, while a
        // space on either side of the colon is reported as an error.
        if (pos < text.size() && text.at(pos) == QLatin1Char(':')) {
            ++pos;
            bool argQuoted = false;
            if (!scanOperand(text, pos, &call.argument, &argQuoted, parser)) {
                return;
            }
            call.hasArgument = true;
        }
        p->filters.append(call);
    }
    p->stringLiteral = quoted && p->filters.isEmpty();
    // Set last, after the whole text has been consumed.
    p->valid = true;
}

// Copies share the parsed data, which is not changed after construction.
FilterExpression::FilterExpression(const FilterExpression &other) = default;
FilterExpression &FilterExpression::operator=(const FilterExpression &other) = default;
FilterExpression::~FilterExpression() = default;

bool FilterExpression::isValid() const
{
    return d->valid;
}

bool FilterExpression::isStringLiteral() const
{
    return d->stringLiteral;
}

QVariant FilterExpression::resolve(Context *context) const
{
    if (!d->valid) {
        return {};
    }
    QVariant value = d->variable.resolve(context);
    for (const FilterCall &call : d->filters) {
        // A filter given None gets the same invalid variant as a filter without an argument.
        const QVariant argument = call.hasArgument ? call.argument.resolve(context) : QVariant();
        // Read before the filter runs, because value is overwritten for the next round.
        const bool inputSafe = SafeString::isSafeString(value);
        QVariant out = call.filter->doFilter(value, argument, context->autoEscape());
        // All three conditions are needed to renew the mark. Quoted text starts out safe, so it
        // stays safe through a filter whose isSafe() is true; otherwise the output is passed on
        // just as the filter returned it. Output that is not like a string, such as a number, is
        // not marked.
        if (inputSafe && call.filter->isSafe() && Util::isStringLike(out)) {
            out = SafeString::markSafe(out);
        }
        value = out;
    }
    return value;
}

bool FilterExpression::isTrue(Context *context) const
{
    return Util::isTrue(resolve(context));
}

bool FilterExpression::variantIsTrue(const QVariant &value)
{
    return Util::isTrue(value);
}

QString FilterExpression::toText(const QVariant &value)
{
    return Util::toText(value);
}
}
