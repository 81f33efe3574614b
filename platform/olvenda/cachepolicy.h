// Which parts of a folder's items the service keeps locally.
#pragma once

#include "olvenda/olvenda_export.h"

#include <QSharedDataPointer>
#include <QStringList>

namespace Olvenda
{
class CachePolicyPrivate;

class OLVENDA_EXPORT CachePolicy
{
public:
    CachePolicy();
    CachePolicy(const CachePolicy &other);
    CachePolicy &operator=(const CachePolicy &other);
    ~CachePolicy();

    // Whether the folder takes its parent's policy; then the other values are not used.
    bool inheritFromParent() const;
    void setInheritFromParent(bool inherit);
    // Part names kept locally, for example "RFC822" for whole messages.
    QStringList localParts() const;
    void setLocalParts(const QStringList &parts);

    bool operator==(const CachePolicy &other) const;

private:
    QSharedDataPointer<CachePolicyPrivate> d;
};
}
