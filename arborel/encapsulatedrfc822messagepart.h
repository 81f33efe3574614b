// An attached message, parsed as its own tree.
#pragma once

#include "arborel/messagepart.h"

#include <memory>

namespace ZuvoMime
{
class Message;
}

namespace Arborel
{
class EncapsulatedRfc822MessagePartPrivate;

class ARBOREL_EXPORT EncapsulatedRfc822MessagePart : public MessagePart
{
    Q_OBJECT
public:
    EncapsulatedRfc822MessagePart(ObjectTreeParser *otp, ZuvoMime::Content *node,
        const std::shared_ptr<ZuvoMime::Message> &message);
    ~EncapsulatedRfc822MessagePart() override;

    QString text() const override;
    // HTML inside an attached message never reaches the parser's HTML extract.
    void fix() const override;

    std::shared_ptr<ZuvoMime::Message> message() const;

private:
    std::unique_ptr<EncapsulatedRfc822MessagePartPrivate> const d;
};
}
