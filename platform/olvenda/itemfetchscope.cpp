/*
 * Keeps the fetch settings in a shared data block that setters write and getters read back;
 * nothing is fetched or checked here. Copies of a scope share one block until a setter's non-const
 * access detaches it, so changing one scope leaves its earlier copies as they were.
 */
#include "itemfetchscope.h"

using namespace Olvenda;

class Olvenda::ItemFetchScopePrivate : public QSharedData
{
public:
    bool fullPayload = false;
    QSet<QByteArray> parts;
    bool allAttributes = false;
    QSet<QByteArray> attributes;
    ItemFetchScope::AncestorRetrieval ancestors = ItemFetchScope::None;
};

ItemFetchScope::ItemFetchScope()
    : d(new ItemFetchScopePrivate)
{ }

// Defaulted here because the header only forward-declares ItemFetchScopePrivate, and
// QSharedDataPointer needs the complete type to copy or delete the block.
ItemFetchScope::ItemFetchScope(const ItemFetchScope &other) = default;
ItemFetchScope &ItemFetchScope::operator=(const ItemFetchScope &other) = default;
ItemFetchScope::~ItemFetchScope() = default;

void ItemFetchScope::fetchPayloadPart(const QByteArray &part, bool fetch)
{
    if (fetch) {
        // A set, so a part asked for twice and dropped once is no longer requested.
        d->parts.insert(part);
    } else {
        d->parts.remove(part);
    }
}

QSet<QByteArray> ItemFetchScope::payloadParts() const
{
    return d->parts;
}

void ItemFetchScope::fetchFullPayload(bool fetch)
{
    d->fullPayload = fetch;
}

bool ItemFetchScope::fullPayload() const
{
    return d->fullPayload;
}

void ItemFetchScope::fetchAllAttributes(bool fetch)
{
    d->allAttributes = fetch;
}

bool ItemFetchScope::allAttributes() const
{
    return d->allAttributes;
}

void ItemFetchScope::fetchAttribute(const QByteArray &type, bool fetch)
{
    if (fetch) {
        d->attributes.insert(type);
    } else {
        d->attributes.remove(type);
    }
}

QSet<QByteArray> ItemFetchScope::attributes() const
{
    return d->attributes;
}

void ItemFetchScope::setAncestorRetrieval(AncestorRetrieval retrieval)
{
    d->ancestors = retrieval;
}

ItemFetchScope::AncestorRetrieval ItemFetchScope::ancestorRetrieval() const
{
    return d->ancestors;
}
