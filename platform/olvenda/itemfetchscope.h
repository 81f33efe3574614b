// What an item fetch (or a monitor's notification) delivers besides ids, flags and tags.
#pragma once

#include "olvenda/olvenda_export.h"

#include <QByteArray>
#include <QSet>
#include <QSharedDataPointer>

namespace Olvenda
{
class ItemFetchScopePrivate;

class OLVENDA_EXPORT ItemFetchScope
{
public:
    enum AncestorRetrieval
    {
        // The parent collection carries its id only.
        None = 0,
        // The parent collection with its fields and attributes.
        Parent = 1,
        // Every ancestor up to the root.
        All = 2,
    };

    ItemFetchScope();
    ItemFetchScope(const ItemFetchScope &other);
    ItemFetchScope &operator=(const ItemFetchScope &other);
    ~ItemFetchScope();

    void fetchFullPayload(bool fetch = true);
    bool fullPayload() const;
    // Only part of the payload: "HEAD" (Olvenda::MessagePart::Header) gives a message of its
    // header alone, which is all a message list needs. A full payload wins over parts.
    void fetchPayloadPart(const QByteArray &part, bool fetch = true);
    QSet<QByteArray> payloadParts() const;
    void fetchAllAttributes(bool fetch = true);
    bool allAttributes() const;
    void fetchAttribute(const QByteArray &type, bool fetch = true);
    template <typename T> void fetchAttribute(bool fetch = true)
    {
        fetchAttribute(T().type(), fetch);
    }
    QSet<QByteArray> attributes() const;
    void setAncestorRetrieval(AncestorRetrieval retrieval);
    AncestorRetrieval ancestorRetrieval() const;

private:
    QSharedDataPointer<ItemFetchScopePrivate> d;
};
}
