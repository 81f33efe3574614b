// The per-message display override stored with a message item: HTML or text, and whether its
// external content may be loaded.
#pragma once

#include "vistrel/vistrel_export.h"

#include "olvenda/attribute.h"

#include <memory>

namespace Vistrel
{
class MessageDisplayFormatAttributePrivate;

class VISTREL_EXPORT MessageDisplayFormatAttribute : public Olvenda::Attribute
{
public:
    MessageDisplayFormatAttribute();
    ~MessageDisplayFormatAttribute() override;

    QByteArray type() const override;
    MessageDisplayFormatAttribute *clone() const override;
    // Five bytes: the format as a big-endian 32-bit integer, then 1 or 0 for remote content.
    QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;

    // A Viewer::DisplayFormatMessage value: UseGlobalSetting 0, Text 1, Html 2, Unknown 3, ICal 4.
    [[nodiscard]] int messageFormat() const;
    void setMessageFormat(int format);
    [[nodiscard]] bool remoteContent() const;
    void setRemoteContent(bool remote);

    bool operator==(const MessageDisplayFormatAttribute &other) const;

private:
    std::unique_ptr<MessageDisplayFormatAttributePrivate> const d;
};
}
