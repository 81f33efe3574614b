// A filter of the `{{ value|name:argument }}` syntax.
#pragma once

#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QVariant>

namespace ZuvoTextTemplate
{
class ZUVOTEXTTEMPLATE_EXPORT Filter
{
public:
    virtual ~Filter();

    // `argument` is invalid when the filter was given none.
    virtual QVariant doFilter(
        const QVariant &input, const QVariant &argument, bool autoescape) const = 0;

    // Whether the output of a safe input may stay safe: true for filters that cannot introduce
    // markup characters.
    virtual bool isSafe() const;
};
}
