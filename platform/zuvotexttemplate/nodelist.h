// The nodes between a block tag and its end tag.
#pragma once

#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <memory>

namespace ZuvoTextTemplate
{
class Context;
class Node;
class OutputStream;
class NodeListPrivate;

// Copies share the nodes; the list owns them.
class ZUVOTEXTTEMPLATE_EXPORT NodeList
{
public:
    NodeList();
    NodeList(const NodeList &other);
    NodeList &operator=(const NodeList &other);
    ~NodeList();

    // Takes ownership.
    void append(Node *node);
    int size() const;
    bool isEmpty() const;

    void render(OutputStream *stream, Context *context) const;

private:
    std::shared_ptr<NodeListPrivate> d;
};
}
