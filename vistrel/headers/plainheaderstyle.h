// The header style that needs no theme: a bold subject and one line per header, for the eight
// headers the strategy lets it show; or, under a strategy that shows everything, the raw list.
#pragma once

#include "vistrel/vistrel_export.h"

#include "vistrel/headers/headerstyle.h"

#include <memory>

namespace Vistrel
{
class PlainHeaderStylePrivate;

class VISTREL_EXPORT PlainHeaderStyle : public HeaderStyle
{
public:
    PlainHeaderStyle();
    ~PlainHeaderStyle() override;

    const char *name() const override;
    // Needs a header strategy.
    QString format(ZuvoMime::Message *message) const override;

private:
    std::unique_ptr<PlainHeaderStylePrivate> const d;
};
}
