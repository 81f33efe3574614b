/*
 * Keeps the choice of attributes in implicitly shared data: copied scopes share one object until a
 * setter reaches it through the non-const d, which detaches first.
 */
#include "tagfetchscope.h"

using namespace Olvenda;

class Olvenda::TagFetchScopePrivate : public QSharedData
{
public:
    bool allAttributes = true;
    QSet<QByteArray> attributes;
};

TagFetchScope::TagFetchScope()
    : d(new TagFetchScopePrivate)
{ }

TagFetchScope::TagFetchScope(const TagFetchScope &other) = default;
TagFetchScope &TagFetchScope::operator=(const TagFetchScope &other) = default;
TagFetchScope::~TagFetchScope() = default;

void TagFetchScope::fetchAllAttributes(bool fetch)
{
    d->allAttributes = fetch;
}

bool TagFetchScope::allAttributes() const
{
    return d->allAttributes;
}

void TagFetchScope::fetchAttribute(const QByteArray &type, bool fetch)
{
    // Happens for a removal too: on a fresh scope, fetchAttribute(type, false) leaves
    // allAttributes false and the set empty.
    d->allAttributes = false;
    if (fetch) {
        d->attributes.insert(type);
    } else {
        d->attributes.remove(type);
    }
}

QSet<QByteArray> TagFetchScope::attributes() const
{
    return d->attributes;
}
