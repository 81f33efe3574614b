#include "encapsulatedrfc822messagepart.h"
#include "encapsulatedrfc822messagepart_p.h"

#include "arborel_debug.h"
#include "nodehelper.h"
#include "partmetadata.h"

#include "zuvomime/message.h"

using namespace Arborel;

EncapsulatedRfc822MessagePart::EncapsulatedRfc822MessagePart(ObjectTreeParser *otp,
    ZuvoMime::Content *node, const std::shared_ptr<ZuvoMime::Message> &message)
    : MessagePart(otp, QString())
    , d(std::make_unique<EncapsulatedRfc822MessagePartPrivate>())
{
    d->mMessage = message;
    setContent(node);
    PartMetaData *metaData = partMetaData();
    metaData->isEncrypted = false;
    metaData->isSigned = false;
    metaData->isEncapsulatedRfc822Message = true;

    NodeHelper *helper = nodeHelper();
    if (helper) {
        helper->setNodeDisplayedEmbedded(node, true);
        helper->setPartMetaData(node, *metaData);
    }
    if (!d->mMessage) {
        qCWarning(ARBOREL_LOG) << "Node is of type message/rfc822 but doesn't have a message!";
        return;
    }
    if (helper) {
        // Written when a page or an action asks for it: a digest of thousands of messages would
        // otherwise make a folder and a file for each before the page shows.
        helper->promiseTempFile(d->mMessage.get());
    }
    parseInternal(d->mMessage.get(), false);
}

EncapsulatedRfc822MessagePart::~EncapsulatedRfc822MessagePart() = default;

QString EncapsulatedRfc822MessagePart::text() const
{
    return renderInternalText();
}

void EncapsulatedRfc822MessagePart::fix() const { }

std::shared_ptr<ZuvoMime::Message> EncapsulatedRfc822MessagePart::message() const
{
    return d->mMessage;
}
