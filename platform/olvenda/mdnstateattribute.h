// Whether a read receipt asked for by a received message has been dealt with, and how. At most
// one receipt goes out per message, so the state travels with the stored item.
#pragma once

#include "olvenda/attribute.h"
#include "olvenda/olvenda_export.h"

#include <memory>

namespace Olvenda
{
class MDNStateAttributePrivate;

class OLVENDA_EXPORT MDNStateAttribute : public Attribute
{
public:
    // A sent receipt is 3 plus its disposition type (displayed 0 … failed 5).
    enum MDNSentState
    {
        MDNStateUnknown = 0,
        MDNNone = 1,
        MDNIgnore = 2,
        MDNDisplayed = 3,
        MDNDeleted = 4,
        MDNDispatched = 5,
        MDNProcessed = 6,
        MDNDenied = 7,
        MDNFailed = 8,
    };

    explicit MDNStateAttribute(MDNSentState state = MDNStateUnknown);
    MDNStateAttribute(const MDNStateAttribute &other);
    ~MDNStateAttribute() override;

    MDNSentState mdnState() const;
    void setMDNState(MDNSentState state);

    // "MDNStateAttribute"; stored as the state number in decimal. Anything else reads as unknown.
    QByteArray type() const override;
    MDNStateAttribute *clone() const override;
    QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;

    bool operator==(const MDNStateAttribute &other) const;

private:
    std::unique_ptr<MDNStateAttributePrivate> const d;
};
}
