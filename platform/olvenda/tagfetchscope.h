// Which attributes a tag fetch (or a monitor's tag notification) delivers.
#pragma once

#include "olvenda/olvenda_export.h"

#include <QByteArray>
#include <QSet>
#include <QSharedDataPointer>

namespace Olvenda
{
class TagFetchScopePrivate;

class OLVENDA_EXPORT TagFetchScope
{
public:
    TagFetchScope();
    TagFetchScope(const TagFetchScope &other);
    TagFetchScope &operator=(const TagFetchScope &other);
    ~TagFetchScope();

    // Default: all attributes. Asking for one attribute narrows the scope to the ones asked for.
    void fetchAllAttributes(bool fetch = true);
    bool allAttributes() const;
    void fetchAttribute(const QByteArray &type, bool fetch = true);
    template <typename T> void fetchAttribute(bool fetch = true)
    {
        fetchAttribute(T().type(), fetch);
    }
    QSet<QByteArray> attributes() const;

private:
    QSharedDataPointer<TagFetchScopePrivate> d;
};
}
