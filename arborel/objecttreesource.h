// What the object tree parser asks its host for: display settings and the formatter registry.
#pragma once

#include "arborel/arborel_export.h"
#include "arborel/util.h"

#include <QByteArray>
#include <QList>

namespace Arborel
{
class BodyPartFormatterFactory;

namespace Interface
{
class ARBOREL_EXPORT ObjectTreeSource
{
public:
    ObjectTreeSource();
    virtual ~ObjectTreeSource();

    // The renderer reports the display mode it used and the modes the message offers.
    virtual void setHtmlMode(Util::HtmlMode mode, const QList<Util::HtmlMode> &availableModes) = 0;
    virtual Util::HtmlMode preferredMode() const = 0;
    virtual bool decryptMessage() const = 0;
    // Overrides every node's own charset; empty for none.
    virtual QByteArray overrideCodecName() const = 0;
    virtual bool autoImportKeys() const = 0;
    // Not owned by the caller.
    virtual BodyPartFormatterFactory *bodyPartFormatterFactory() = 0;

private:
    Q_DISABLE_COPY(ObjectTreeSource)
};
}
}
