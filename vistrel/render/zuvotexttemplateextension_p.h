// Private to Vistrel: not installed, not part of its API (tests may include it).
// The tag library "vistrel_zuvotexttemplate_extension": `callback` calls a context callback with
// the output stream, `icon` writes a theme icon at the large size.
#pragma once

#include "zuvotexttemplate/taglibraryinterface.h"

namespace Vistrel
{
class ZuvoTextTemplateExtension : public ZuvoTextTemplate::TagLibraryInterface
{
public:
    QHash<QString, QSharedPointer<ZuvoTextTemplate::AbstractNodeFactory>>
    nodeFactories() const override;
};
}
