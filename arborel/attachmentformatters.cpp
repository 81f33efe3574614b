// Formatters for leaves shown as attachments: any type, images and attached messages.
#include "bodypartformatters_p.h"

#include "attachmentmessagepart.h"
#include "bodypart.h"
#include "encapsulatedrfc822messagepart.h"
#include "nodehelper.h"
#include "objecttreesource.h"
#include "processresult.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"

using namespace Arborel;

namespace
{
// Builds the part that the any-type and image formatters both start from. Its signature and
// encryption states are copied to the process result if there is one, and a missing source means
// no decryption.
QSharedPointer<AttachmentMessagePart> attachmentPart(Interface::BodyPart &part)
{
    const bool decrypt = part.source() && part.source()->decryptMessage();
    auto mp = QSharedPointer<AttachmentMessagePart>::create(
        part.objectTreeParser(), part.content(), decrypt);
    if (ProcessResult *result = part.processResult()) {
        result->setInlineSignatureState(mp->signatureState());
        result->setInlineEncryptionState(mp->encryptionState());
    }
    return mp;
}
}

QSharedPointer<MessagePart> AnyTypeBodyPartFormatter::process(Interface::BodyPart &part) const
{
    auto mp = attachmentPart(part);
    // The part always carries the flag; the process result gets it only when there is one.
    if (ProcessResult *result = part.processResult()) {
        result->setNeverDisplayInline(true);
    }
    mp->setNeverDisplayInline(true);
    mp->setIsImage(false);
    return mp;
}

QSharedPointer<MessagePart> ImageTypeBodyPartFormatter::process(Interface::BodyPart &part) const
{
    auto mp = attachmentPart(part);
    mp->setIsImage(true);
    ZuvoMime::Content *node = part.content();
    const ZuvoMime::Content *parent = node->parent();
    if (parent) {
        const auto ct = parent->contentType(false);
        const Util::HtmlMode mode = part.source() ? part.source()->preferredMode() : Util::Normal;
        // Only an image directly below multipart/related, with Html or MultipartHtml preferred, is
        // marked embedded and hidden; its part is returned either way. Without a source the mode
        // counts as Normal, so the node stays unmarked.
        if (ct && ct->subType() == "related"
            && (mode == Util::Html || mode == Util::MultipartHtml)) {
            part.nodeHelper()->setNodeDisplayedEmbedded(node, true);
            part.nodeHelper()->setNodeDisplayedHidden(node, true);
        }
    }
    return mp;
}

QSharedPointer<MessagePart> MessageRfc822BodyPartFormatter::process(Interface::BodyPart &part) const
{
    ZuvoMime::Content *node = part.content();
    // Passes on both the node and its body as a message. Unlike the formatters above, this one
    // leaves the process result untouched.
    return QSharedPointer<EncapsulatedRfc822MessagePart>::create(
        part.objectTreeParser(), node, node->bodyAsMessage());
}
