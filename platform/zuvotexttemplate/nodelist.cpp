/*
 * Stores nodes in a vector behind a shared pointer and renders them in the order they were
 * appended. Copying a list copies only the pointer, so a node appended through one copy shows up
 * in all of them, and the nodes die with the last copy.
 */
#include "nodelist.h"

#include "node.h"

#include <vector>

namespace ZuvoTextTemplate
{
class NodeListPrivate
{
public:
    std::vector<std::unique_ptr<Node>> nodes;
};

NodeList::NodeList()
    : d(std::make_shared<NodeListPrivate>())
{ }

NodeList::NodeList(const NodeList &other) = default;
NodeList &NodeList::operator=(const NodeList &other) = default;
NodeList::~NodeList() = default;

void NodeList::append(Node *node)
{
    // A null node is dropped, so render() needs no check.
    if (node) {
        d->nodes.emplace_back(node);
    }
}

int NodeList::size() const
{
    return int(d->nodes.size());
}

bool NodeList::isEmpty() const
{
    return d->nodes.empty();
}

void NodeList::render(OutputStream *stream, Context *context) const
{
    for (const auto &node : d->nodes) {
        node->render(stream, context);
    }
}
}
