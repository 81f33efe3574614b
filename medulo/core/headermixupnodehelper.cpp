/*
 * Forwards each header look-up to the node helper, adding the stored node as the message to
 * search. The choice between inner and outer headers is left to that helper. Without a helper the
 * answers are empty: an invalid date, false, a null pointer or an empty list.
 */
#include "headermixupnodehelper.h"

#include "arborel/messagepart.h"
#include "arborel/nodehelper.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"

using namespace Medulo;

// Both pointers are used again at each look-up, so what they point to must outlive this object.
HeaderMixupNodeHelper::HeaderMixupNodeHelper(
    Arborel::NodeHelper *nodeHelper, const ZuvoMime::Content *node)
    : mNode(node)
    , mNodeHelper(nodeHelper)
{ }

QDateTime HeaderMixupNodeHelper::dateHeader() const
{
    return mNodeHelper ? mNodeHelper->dateHeader(mNode) : QDateTime();
}

bool HeaderMixupNodeHelper::hasMailHeader(const char *header) const
{
    return mNodeHelper && mNodeHelper->hasMailHeader(header, mNode);
}

ZuvoMime::Headers::Base *HeaderMixupNodeHelper::mailHeaderAsBase(const char *header) const
{
    return mNodeHelper ? mNodeHelper->mailHeaderAsBase(header, mNode) : nullptr;
}

QSharedPointer<ZuvoMime::Headers::Generics::AddressList>
HeaderMixupNodeHelper::mailHeaderAsAddressList(const char *header) const
{
    // The null pointer becomes a null QSharedPointer, so callers must test the result before using
    // it.
    return mNodeHelper ? mNodeHelper->mailHeaderAsAddressList(header, mNode) : nullptr;
}

QList<QSharedPointer<Arborel::MessagePart>> HeaderMixupNodeHelper::messagePartsOfMailHeader(
    const char *header) const
{
    return mNodeHelper ? mNodeHelper->messagePartsOfMailHeader(header, mNode)
                       : QList<QSharedPointer<Arborel::MessagePart>>();
}

QList<ZuvoMime::Headers::Base *> HeaderMixupNodeHelper::headers(const char *header) const
{
    return mNodeHelper ? mNodeHelper->headers(header, mNode) : QList<ZuvoMime::Headers::Base *>();
}
