// Private to Arborel: not installed, not part of its API (tests may include it).
// Decoding a body costs about as much as parsing it. While one node is formatted, the type
// sniffing and the formatters tried on it one after the other share one decoded copy.
#pragma once

#include <QByteArray>

namespace ZuvoMime
{
class Content;
}

namespace Arborel
{
// Lives on the stack for the formatting of one node; scopes nest as the walk descends.
class DecodedBodyScope
{
public:
    explicit DecodedBodyScope(const ZuvoMime::Content *node);
    ~DecodedBodyScope();
    DecodedBodyScope(const DecodedBodyScope &) = delete;
    DecodedBodyScope &operator=(const DecodedBodyScope &) = delete;

private:
    friend QByteArray decodedBody(const ZuvoMime::Content *node);

    const ZuvoMime::Content *const mNode;
    DecodedBodyScope *const mOuter;
    QByteArray mBody;
    bool mDecoded = false;
};

// The node's decoded body: the copy of an open scope for the node, else decoded afresh.
QByteArray decodedBody(const ZuvoMime::Content *node);
}
