/*
 * Remembers a message's text content while a scope for it is alive. Scopes form a stack per
 * thread, and a lookup goes from the innermost outwards to the first one with the node's top
 * level, or asks the message directly. Scopes must end in reverse order.
 */
#include "textcontent_p.h"

#include "zuvomime/content.h"

using namespace Arborel;

namespace
{
thread_local TextContentScope *sInnermost = nullptr;
}

TextContentScope::TextContentScope(ZuvoMime::Content *topLevel)
    : mTopLevel(topLevel)
    , mOuter(sInnermost)
{
    sInnermost = this;
}

TextContentScope::~TextContentScope()
{
    sInnermost = mOuter;
}

void TextContentScope::invalidate(const ZuvoMime::Content *node)
{
    if (!node) {
        return;
    }
    const ZuvoMime::Content *top = node->topLevel();
    for (TextContentScope *scope = sInnermost; scope; scope = scope->mOuter) {
        if (scope->mTopLevel == top) {
            scope->mKnown = false;
        }
    }
}

ZuvoMime::Content *Arborel::textContentOf(const ZuvoMime::Content *node)
{
    if (!node) {
        return nullptr;
    }
    ZuvoMime::Content *top = node->topLevel();
    for (TextContentScope *scope = sInnermost; scope; scope = scope->mOuter) {
        if (scope->mTopLevel == top) {
            if (!scope->mKnown) {
                scope->mTextContent = top->textContent();
                // A separate flag, because null is an answer worth remembering too.
                scope->mKnown = true;
            }
            return scope->mTextContent;
        }
    }
    return top->textContent();
}
