// A ready-made object-tree source for hosts that parse without a viewer: templates, the composer.
#pragma once

#include "arborel/arborel_export.h"
#include "arborel/objecttreesource.h"

#include <memory>

namespace Arborel
{
class SimpleObjectTreeSourcePrivate;

// Until a setter is called, decryption is off, HTML is the preferred mode and the override codec
// name is empty. The setters are not part of the source interface, so a host needs this concrete
// type to call them.
class ARBOREL_EXPORT SimpleObjectTreeSource : public Interface::ObjectTreeSource
{
public:
    SimpleObjectTreeSource();
    ~SimpleObjectTreeSource() override;

    // Ignores both arguments; the value of preferredMode() changes only through
    // setPreferredMode().
    void setHtmlMode(Util::HtmlMode mode, const QList<Util::HtmlMode> &availableModes) override;
    Util::HtmlMode preferredMode() const override;
    bool decryptMessage() const override;
    QByteArray overrideCodecName() const override;
    bool autoImportKeys() const override;
    BodyPartFormatterFactory *bodyPartFormatterFactory() override;

    void setDecryptMessage(bool decryptMessage);
    void setPreferredMode(Util::HtmlMode mode);
    void setOverrideCodecName(const QByteArray &codec);

private:
    std::unique_ptr<SimpleObjectTreeSourcePrivate> const d;
};
}
