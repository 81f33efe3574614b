/*
 * Keeps one receipt state in a private object and converts it to decimal text and back. Copies and
 * clones get a private object of their own, so changing one leaves the other as it was.
 */
#include "mdnstateattribute.h"

using namespace Olvenda;

class Olvenda::MDNStateAttributePrivate
{
public:
    MDNStateAttribute::MDNSentState state = MDNStateAttribute::MDNStateUnknown;
};

MDNStateAttribute::MDNStateAttribute(MDNSentState state)
    : d(std::make_unique<MDNStateAttributePrivate>())
{
    d->state = state;
}

MDNStateAttribute::MDNStateAttribute(const MDNStateAttribute &other)
    : Attribute(other)
    , d(std::make_unique<MDNStateAttributePrivate>(*other.d))
{ }

MDNStateAttribute::~MDNStateAttribute() = default;

MDNStateAttribute::MDNSentState MDNStateAttribute::mdnState() const
{
    return d->state;
}

void MDNStateAttribute::setMDNState(MDNSentState state)
{
    d->state = state;
}

QByteArray MDNStateAttribute::type() const
{
    return QByteArrayLiteral("MDNStateAttribute");
}

MDNStateAttribute *MDNStateAttribute::clone() const
{
    return new MDNStateAttribute(*this);
}

QByteArray MDNStateAttribute::serialized() const
{
    return QByteArray::number(int(d->state));
}

void MDNStateAttribute::deserialize(const QByteArray &data)
{
    // The range is checked before the cast, so "9", "-1" and "abc" all give MDNStateUnknown, while
    // " 3 " is trimmed and gives MDNDisplayed. A state added after MDNFailed reads back as unknown
    // until the upper bound moves with it.
    bool ok = false;
    const int value = data.trimmed().toInt(&ok);
    d->state = (ok && value >= MDNStateUnknown && value <= MDNFailed) ? MDNSentState(value)
                                                                      : MDNStateUnknown;
}

bool MDNStateAttribute::operator==(const MDNStateAttribute &other) const
{
    return d->state == other.d->state;
}
