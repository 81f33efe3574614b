/*
 * Stores the policy in implicitly shared data: copies use one CachePolicyPrivate until a setter's
 * non-const access to d detaches its own.
 */
#include "cachepolicy.h"

using namespace Olvenda;

class Olvenda::CachePolicyPrivate : public QSharedData
{
public:
    bool inherit = true;
    QStringList localParts;
};

CachePolicy::CachePolicy()
    : d(new CachePolicyPrivate)
{ }

CachePolicy::CachePolicy(const CachePolicy &other) = default;
CachePolicy &CachePolicy::operator=(const CachePolicy &other) = default;
CachePolicy::~CachePolicy() = default;

bool CachePolicy::inheritFromParent() const
{
    return d->inherit;
}

void CachePolicy::setInheritFromParent(bool inherit)
{
    d->inherit = inherit;
}

QStringList CachePolicy::localParts() const
{
    return d->localParts;
}

void CachePolicy::setLocalParts(const QStringList &parts)
{
    d->localParts = parts;
}

bool CachePolicy::operator==(const CachePolicy &other) const
{
    // Both fields count, so two inheriting policies with different localParts are unequal; the
    // order of the parts matters too.
    return d->inherit == other.d->inherit && d->localParts == other.d->localParts;
}
