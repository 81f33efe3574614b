// Private to Arborel: not installed, not part of its API (tests may include it).
// The message's text content (ZuvoMime::Content::textContent()) is asked for by every text part,
// and finding it walks the message up to that part: in a message of attachments only, all of it.
// One parse asks the message once.
#pragma once

namespace ZuvoMime
{
class Content;
}

namespace Arborel
{
// Lives on the stack for one parse of a message; parses of other messages inside it have their
// own.
class TextContentScope
{
public:
    explicit TextContentScope(ZuvoMime::Content *topLevel);
    ~TextContentScope();
    TextContentScope(const TextContentScope &) = delete;
    TextContentScope &operator=(const TextContentScope &) = delete;

    // For the walk when it changed a node's type, which may change the answer.
    static void invalidate(const ZuvoMime::Content *node);

private:
    friend ZuvoMime::Content *textContentOf(const ZuvoMime::Content *node);

    ZuvoMime::Content *const mTopLevel;
    TextContentScope *const mOuter;
    ZuvoMime::Content *mTextContent = nullptr;
    bool mKnown = false;
};

// node->topLevel()->textContent(), answered once per parse for the message being parsed. Other
// top-level nodes (extra contents, which may die and be replaced during the parse) are asked
// every time.
ZuvoMime::Content *textContentOf(const ZuvoMime::Content *node);
}
