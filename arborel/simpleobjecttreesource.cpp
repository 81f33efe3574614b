/*
 * Answers the questions a parse asks of its source from three stored settings and two fixed
 * replies. The setters write to the private object and the matching getters return the current
 * value, so a host should set them before it starts parsing. Key import and the formatter factory
 * cannot be changed through this class.
 */
#include "simpleobjecttreesource.h"
#include "simpleobjecttreesource_p.h"

#include "bodypartformatterfactory.h"

using namespace Arborel;

SimpleObjectTreeSource::SimpleObjectTreeSource()
    : d(std::make_unique<SimpleObjectTreeSourcePrivate>())
{ }

// Placed here, where the private class is complete, as the unique_ptr must be able to delete it.
SimpleObjectTreeSource::~SimpleObjectTreeSource() = default;

void SimpleObjectTreeSource::setHtmlMode(
    Util::HtmlMode mode, const QList<Util::HtmlMode> &availableModes)
{
    // Nothing renders for this source, so the reported mode has no one to go to.
    Q_UNUSED(mode)
    Q_UNUSED(availableModes)
}

Util::HtmlMode SimpleObjectTreeSource::preferredMode() const
{
    return d->mPreferredMode;
}

bool SimpleObjectTreeSource::decryptMessage() const
{
    return d->mDecryptMessage;
}

QByteArray SimpleObjectTreeSource::overrideCodecName() const
{
    return d->mOverrideCodecName;
}

bool SimpleObjectTreeSource::autoImportKeys() const
{
    // Fixed, and independent of decryptMessage(): switching decryption off does not change this
    // answer.
    return true;
}

BodyPartFormatterFactory *SimpleObjectTreeSource::bodyPartFormatterFactory()
{
    return BodyPartFormatterFactory::instance();
}

void SimpleObjectTreeSource::setDecryptMessage(bool decryptMessage)
{
    d->mDecryptMessage = decryptMessage;
}

void SimpleObjectTreeSource::setPreferredMode(Util::HtmlMode mode)
{
    d->mPreferredMode = mode;
}

void SimpleObjectTreeSource::setOverrideCodecName(const QByteArray &codec)
{
    d->mOverrideCodecName = codec;
}
