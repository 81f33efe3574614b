/*
 * By default a filter's output does not inherit its input's safe mark.
 */
#include "filter.h"

ZuvoTextTemplate::Filter::~Filter() = default;

bool ZuvoTextTemplate::Filter::isSafe() const
{
    return false;
}
