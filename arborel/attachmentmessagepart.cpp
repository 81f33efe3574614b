/*
 * Passes the constructor's arguments on to TextMessagePart unchanged and adds no behaviour.
 */
#include "attachmentmessagepart.h"

using namespace Arborel;

AttachmentMessagePart::AttachmentMessagePart(
    ObjectTreeParser *otp, ZuvoMime::Content *node, bool decryptMessage)
    : TextMessagePart(otp, node, decryptMessage)
{ }

AttachmentMessagePart::~AttachmentMessagePart() = default;
