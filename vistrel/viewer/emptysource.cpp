/*
 * Answers an object-tree source's questions with fixed values, apart from the decryption flag, and
 * renders a parsed part tree. render() asks through virtual calls, copies the answers into a
 * DefaultRenderer and lets it write into htmlWriter(). As that is null here, output needs a
 * subclass that supplies a writer.
 */
#include "emptysource.h"

#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/defaultrenderer.h"
#include "vistrel/support/vistrel_debug.h"

#include "arborel/bodypartformatterfactory.h"

using namespace Vistrel;

namespace Vistrel
{
class EmptySourcePrivate
{
public:
    // Off until setAllowDecryption() turns it on; decryptMessage() reports it.
    bool mAllowDecryption = false;
};
}

EmptySource::EmptySource()
    : d(new EmptySourcePrivate)
{ }

EmptySource::~EmptySource() = default;

// The requested mode is dropped, so preferredMode() goes on answering Html.
void EmptySource::setHtmlMode(Arborel::Util::HtmlMode, const QList<Arborel::Util::HtmlMode> &) { }

Arborel::Util::HtmlMode EmptySource::preferredMode() const
{
    return Arborel::Util::Html;
}

bool EmptySource::decryptMessage() const
{
    return d->mAllowDecryption;
}

QByteArray EmptySource::overrideCodecName() const
{
    return QByteArray();
}

bool EmptySource::autoImportKeys() const
{
    return true;
}

Arborel::BodyPartFormatterFactory *EmptySource::bodyPartFormatterFactory()
{
    return Arborel::BodyPartFormatterFactory::instance();
}

QString EmptySource::createMessageHeader(ZuvoMime::Message *)
{
    return QString();
}

const AttachmentStrategy *EmptySource::attachmentStrategy() const
{
    return AttachmentStrategy::smart();
}

HtmlWriter *EmptySource::htmlWriter() const
{
    return nullptr;
}

CSSHelperBase *EmptySource::cssHelper() const
{
    return nullptr;
}

bool EmptySource::htmlLoadExternal() const
{
    return false;
}

bool EmptySource::showSignatureDetails() const
{
    return false;
}

bool EmptySource::showEncryptionDetails() const
{
    return false;
}

bool EmptySource::showEmoticons() const
{
    return false;
}

bool EmptySource::showExpandQuotesMark() const
{
    return false;
}

bool EmptySource::isPrinting() const
{
    return false;
}

int EmptySource::levelQuote() const
{
    return 1;
}

void EmptySource::setAllowDecryption(bool allowDecryption)
{
    // Changes only what decryptMessage() answers from now on; it does not start a new rendering.
    d->mAllowDecryption = allowDecryption;
}

void EmptySource::render(const QSharedPointer<Arborel::MessagePart> &part, bool showOnlyOneMimePart)
{
    // The null writer of this class ends the call here, before a renderer is built.
    if (!htmlWriter()) {
        qCWarning(VISTREL_LOG) << "no htmlWriter - skipping rendering.";
        return;
    }
    // Built anew for each call, so changed answers take effect at the next render. Being local, it
    // is gone before this object, which the header callback captures by pointer.
    DefaultRenderer renderer(cssHelper());
    renderer.setAttachmentStrategy(attachmentStrategy());
    // Through the virtual call, so that a subclass writes the headers of encapsulated messages.
    renderer.setCreateMessageHeader(
        [this](ZuvoMime::Message *message) { return createMessageHeader(message); });
    renderer.setHtmlLoadExternal(htmlLoadExternal());
    renderer.setIsPrinting(isPrinting());
    renderer.setLevelQuote(levelQuote());
    renderer.setShowEmoticons(showEmoticons());
    renderer.setShowExpandQuotesMark(showExpandQuotesMark());
    renderer.setShowOnlyOneMimePart(showOnlyOneMimePart);
    renderer.setShowSignatureDetails(showSignatureDetails());
    renderer.setShowEncryptionDetails(showEncryptionDetails());
    // Comes last, so that the settings above are in place when writing starts.
    renderer.render(part, htmlWriter());
}
