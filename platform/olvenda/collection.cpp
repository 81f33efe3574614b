/*
 * Implements the folder value as a handle on an implicitly shared CollectionPrivate. Getters read
 * the shared data; setters go through the non-const d, which detaches first, so a change does not
 * show in other copies. Setters for the fields named in CollectionPrivate::Change also set a bit
 * in changes, while those for id, parent, statistics and attributes leave that mask alone.
 * Validity, equality, hashing and the URL form all rest on the id.
 */
#include "collection.h"
#include "collection_p.h"

#include <QDebug>
#include <QUrlQuery>

using namespace Olvenda;

namespace
{
// Every item carries a parent folder and most of them are never given one of their own; they
// share one empty value until a setter makes its own copy.
const QSharedDataPointer<CollectionPrivate> &emptyCollection()
{
    // The static keeps a reference of its own, so the count is above one whenever a collection
    // uses this value, and a setter's detach copies it instead of writing into it.
    static const QSharedDataPointer<CollectionPrivate> empty(new CollectionPrivate);
    return empty;
}
}

Collection::Collection()
    : d(emptyCollection())
{ }

Collection::Collection(Id id)
    : d(new CollectionPrivate)
{
    d->id = id;
}

Collection::Collection(const Collection &other) = default;
// Moving leaves the source with a null d: assign to it or destroy it, since even id() would
// dereference null.
Collection::Collection(Collection &&other) noexcept = default;
Collection &Collection::operator=(const Collection &other) = default;
Collection &Collection::operator=(Collection &&other) noexcept = default;
Collection::~Collection() = default;

Collection Collection::root()
{
    return Collection(0);
}

QString Collection::mimeType()
{
    return QStringLiteral("inode/directory");
}

Collection Collection::fromUrl(const QUrl &url)
{
    if (url.scheme() != QLatin1String("olvenda")) {
        return Collection();
    }
    const QUrlQuery query(url);
    bool ok = false;
    const Id id = query.queryItemValue(QStringLiteral("collection")).toLongLong(&ok);
    // "olvenda:?collection=42" gives Collection(42). A missing or non-numeric value leaves ok
    // false, and "-1", which url() writes for an invalid collection, fails the range test.
    return ok && id >= 0 ? Collection(id) : Collection();
}

QUrl Collection::url() const
{
    QUrl url;
    url.setScheme(QStringLiteral("olvenda"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("collection"), QString::number(d->id));
    url.setQuery(query);
    return url;
}

Collection::Id Collection::id() const
{
    return d->id;
}

void Collection::setId(Id id)
{
    d->id = id;
}

bool Collection::isValid() const
{
    return d->id >= 0;
}

QString Collection::remoteId() const
{
    return d->remoteId;
}

void Collection::setRemoteId(const QString &remoteId)
{
    d->remoteId = remoteId;
    // The bit records the call, not a difference: setting the value the field already has marks it
    // as well.
    d->changes |= CollectionPrivate::RemoteIdChanged;
}

QString Collection::name() const
{
    return d->name;
}

void Collection::setName(const QString &name)
{
    d->name = name;
    d->changes |= CollectionPrivate::NameChanged;
}

QString Collection::displayName() const
{
    return d->name;
}

Collection Collection::parentCollection() const
{
    return d->parent ? *d->parent : Collection();
}

void Collection::setParentCollection(const Collection &parent)
{
    // Stores a snapshot: later changes to the caller's object do not show here, and copies of this
    // collection made earlier keep the parent they had.
    d->parent = std::make_shared<const Collection>(parent);
}

QString Collection::resource() const
{
    return d->resource;
}

void Collection::setResource(const QString &resource)
{
    d->resource = resource;
    d->changes |= CollectionPrivate::ResourceChanged;
}

bool Collection::isVirtual() const
{
    return d->isVirtual;
}

void Collection::setVirtual(bool isVirtual)
{
    d->isVirtual = isVirtual;
    d->changes |= CollectionPrivate::VirtualChanged;
}

Collection::Rights Collection::rights() const
{
    return d->rights;
}

void Collection::setRights(Rights rights)
{
    d->rights = rights;
    d->changes |= CollectionPrivate::RightsChanged;
}

QStringList Collection::contentMimeTypes() const
{
    return d->contentMimeTypes;
}

void Collection::setContentMimeTypes(const QStringList &mimeTypes)
{
    d->contentMimeTypes = mimeTypes;
    d->changes |= CollectionPrivate::ContentMimeTypesChanged;
}

CachePolicy Collection::cachePolicy() const
{
    return d->cachePolicy;
}

void Collection::setCachePolicy(const CachePolicy &policy)
{
    d->cachePolicy = policy;
    d->changes |= CollectionPrivate::CachePolicyChanged;
}

CollectionStatistics Collection::statistics() const
{
    return d->statistics;
}

void Collection::setStatistics(const CollectionStatistics &statistics)
{
    d->statistics = statistics;
}

bool Collection::hasAttribute(const QByteArray &type) const
{
    return d->attributes.contains(type);
}

const Attribute *Collection::attribute(const QByteArray &type) const
{
    return d->attributes.get(type);
}

Attribute *Collection::attribute(const QByteArray &type)
{
    // The non-const d detaches before the lookup, even if nothing is found, so this data is no
    // longer shared when a writable pointer leaves. The const overload reads without detaching.
    return d->attributes.get(type);
}

void Collection::addAttribute(Attribute *attribute)
{
    d->attributes.add(attribute);
}

void Collection::removeAttribute(const QByteArray &type)
{
    d->attributes.remove(type);
}

void Collection::clearAttributes()
{
    d->attributes.clear();
}

QList<const Attribute *> Collection::attributes() const
{
    return d->attributes.all();
}

bool Collection::operator==(const Collection &other) const
{
    return d->id == other.d->id;
}

size_t Olvenda::qHash(const Collection &collection, size_t seed) noexcept
{
    // Must use nothing but the id, as operator== does; mixing in the name could give equal
    // collections different hashes.
    return ::qHash(collection.id(), seed);
}

QDebug Olvenda::operator<<(QDebug debug, const Collection &collection)
{
    // Puts the caller's stream settings back on return, so nospace() affects this output alone.
    QDebugStateSaver saver(debug);
    debug.nospace() << "Collection(" << collection.id() << ", " << collection.name() << ")";
    return debug;
}
