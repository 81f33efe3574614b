/*
 * Links the open scopes of a thread from the innermost outwards, so that decodedBody() can serve
 * the copy held by the scope opened for the same node.
 */
#include "decodedbody_p.h"

#include "zuvomime/content.h"

using namespace Arborel;

namespace
{
// One walk runs on one thread; another thread's walk has scopes of its own.
thread_local DecodedBodyScope *sInnermost = nullptr;
}

DecodedBodyScope::DecodedBodyScope(const ZuvoMime::Content *node)
    : mNode(node)
    , mOuter(sInnermost)
{
    sInnermost = this;
}

DecodedBodyScope::~DecodedBodyScope()
{
    // Scopes must end in the reverse order of their opening, or the chain would lead to a dead
    // one.
    sInnermost = mOuter;
}

QByteArray Arborel::decodedBody(const ZuvoMime::Content *node)
{
    if (!node) {
        return QByteArray();
    }
    for (DecodedBodyScope *scope = sInnermost; scope; scope = scope->mOuter) {
        if (scope->mNode == node) {
            // A flag marks the copy as made, so an empty body is decoded only once too.
            if (!scope->mDecoded) {
                scope->mBody = node->decodedBody();
                scope->mDecoded = true;
            }
            return scope->mBody;
        }
    }
    return node->decodedBody();
}
