// A text part for a node shown as an attachment.
#pragma once

#include "arborel/textmessagepart.h"

namespace Arborel
{
class ARBOREL_EXPORT AttachmentMessagePart : public TextMessagePart
{
    Q_OBJECT
public:
    AttachmentMessagePart(ObjectTreeParser *otp, ZuvoMime::Content *node, bool decryptMessage);
    ~AttachmentMessagePart() override;
};
}
