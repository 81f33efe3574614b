// Marks a mail folder whose messages were sent by the user (sent mail, outbox, drafts), so lists
// show the receiver instead of the sender.
#pragma once

#include "olvenda/attribute.h"
#include "olvenda/olvenda_export.h"

#include <memory>

namespace Olvenda
{
class MessageFolderAttributePrivate;

class OLVENDA_EXPORT MessageFolderAttribute : public Attribute
{
public:
    MessageFolderAttribute();
    MessageFolderAttribute(const MessageFolderAttribute &other);
    ~MessageFolderAttribute() override;

    bool isOutboundFolder() const;
    void setOutboundFolder(bool outbound);

    // "MESSAGEFOLDER"; stored as "outbound" or "inbound".
    QByteArray type() const override;
    MessageFolderAttribute *clone() const override;
    QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;

private:
    std::unique_ptr<MessageFolderAttributePrivate> const d;
};
}
