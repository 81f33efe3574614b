// A value with its filters: `block.label`, `"text"`, `42`, `plaintext|safe`, `x|default:"-"`.
#pragma once

#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace ZuvoTextTemplate
{
class Context;
class Parser;
class FilterExpressionPrivate;

class ZUVOTEXTTEMPLATE_EXPORT FilterExpression
{
public:
    FilterExpression();
    // Reports a malformed expression or an unknown filter through the parser and is then
    // invalid.
    FilterExpression(const QString &expression, Parser *parser);
    FilterExpression(const FilterExpression &other);
    FilterExpression &operator=(const FilterExpression &other);
    ~FilterExpression();

    bool isValid() const;
    // True for a quoted string literal without filters.
    bool isStringLiteral() const;

    // A missing variable or member gives an invalid variant before the filters run.
    QVariant resolve(Context *context) const;
    // Django's truthiness of the resolved value.
    bool isTrue(Context *context) const;

    static bool variantIsTrue(const QVariant &value);
    // The text a value prints as: numbers in decimal, byte arrays as UTF-8, objects, lists and
    // invalid values as nothing.
    static QString toText(const QVariant &value);

private:
    std::shared_ptr<const FilterExpressionPrivate> d;
};
}
