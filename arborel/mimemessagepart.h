// The parsed children of a node: a multipart's parts, or a decrypted sub-tree.
#pragma once

#include "arborel/messagepart.h"

namespace Arborel
{
class MimeMessagePartPrivate;

class ARBOREL_EXPORT MimeMessagePart : public MessagePart
{
    Q_OBJECT
public:
    // Parses the node, and without onlyThisNode its following siblings as well.
    MimeMessagePart(ObjectTreeParser *otp, ZuvoMime::Content *node, bool onlyThisNode);
    ~MimeMessagePart() override;

    QString text() const override;
    QString plaintextContent() const override;
    QString htmlContent() const override;

    bool onlyThisNode() const;

private:
    std::unique_ptr<MimeMessagePartPrivate> const d;
};
}
