/*
 * Implements the item value on top of implicitly shared data. Copies point to one private object;
 * a setter reaches it through the non-const pointer, which detaches first, so other copies keep
 * what they had. Setters for the remote id, flags and tags also raise a change mark, which a
 * modify job reads to decide what to write. Payloads are kept type-erased and pass through the
 * serializer of the MIME type when bytes are needed, so the MIME type has to be set before a
 * payload is built from data.
 */
#include "item.h"
#include "item_p.h"

#include "olvenda/payloadserializer.h"
#include "olvenda_debug.h"

#include <QDebug>
#include <QUrlQuery>

using namespace Olvenda;

void Internal::warnMissingPayload(const char *typeName, qint64 id)
{
    qCWarning(OLVENDA_LOG) << "Item" << id << "has no payload of type" << typeName;
}

namespace
{
// Default items (a folder's row in a tree, a value to be assigned later) share one empty value
// until a setter makes its own copy.
const QSharedDataPointer<ItemPrivate> &emptyItem()
{
    // This static pointer holds a reference for good, so the count is above one for any item
    // sharing the object, and a setter detaches instead of writing into the common default.
    static const QSharedDataPointer<ItemPrivate> empty(new ItemPrivate);
    return empty;
}
}

Item::Item()
    : d(emptyItem())
{ }

Item::Item(Id id)
    : d(new ItemPrivate)
{
    d->id = id;
}

Item::Item(const QString &mimeType)
    : d(new ItemPrivate)
{
    d->mimeType = mimeType;
}

Item::Item(const Item &other) = default;
Item::Item(Item &&other) noexcept = default;
Item &Item::operator=(const Item &other) = default;
Item &Item::operator=(Item &&other) noexcept = default;
Item::~Item() = default;

Item::Id Item::id() const
{
    return d->id;
}

void Item::setId(Id id)
{
    d->id = id;
}

bool Item::isValid() const
{
    return d->id >= 0;
}

QString Item::remoteId() const
{
    return d->remoteId;
}

void Item::setRemoteId(const QString &remoteId)
{
    d->remoteId = remoteId;
    // Raised even if the new value equals the old one; nothing is compared.
    d->remoteIdChanged = true;
}

QString Item::mimeType() const
{
    return d->mimeType;
}

void Item::setMimeType(const QString &mimeType)
{
    d->mimeType = mimeType;
}

int Item::revision() const
{
    return d->revision;
}

void Item::setRevision(int revision)
{
    d->revision = revision;
}

qint64 Item::size() const
{
    return d->size;
}

void Item::setSize(qint64 size)
{
    d->size = size;
}

Collection Item::parentCollection() const
{
    return d->parent;
}

void Item::setParentCollection(const Collection &parent)
{
    d->parent = parent;
}

Collection::Id Item::storageCollectionId() const
{
    return d->parent.id();
}

Item::Flags Item::flags() const
{
    return d->flags;
}

void Item::setFlags(const Flags &flags)
{
    d->flags = flags;
    d->flagsChanged = true;
}

bool Item::hasFlag(const QByteArray &flag) const
{
    return d->flags.contains(flag);
}

void Item::setFlag(const QByteArray &flag)
{
    d->flags.insert(flag);
    d->flagsChanged = true;
}

void Item::clearFlag(const QByteArray &flag)
{
    d->flags.remove(flag);
    d->flagsChanged = true;
}

void Item::clearFlags()
{
    // The mark below is what tells a set that was emptied on purpose from one that was never
    // filled.
    d->flags.clear();
    d->flagsChanged = true;
}

Tag::List Item::tags() const
{
    return d->tags;
}

void Item::setTags(const Tag::List &tags)
{
    // Keeps the first of equal tags and the order given: A, B, A becomes A, B. Each tag is
    // compared with those already kept, which suits short lists only.
    Tag::List unique;
    for (const Tag &tag : tags) {
        if (!unique.contains(tag)) {
            unique.append(tag);
        }
    }
    d->tags = unique;
    d->tagsChanged = true;
}

bool Item::hasTag(const Tag &tag) const
{
    return d->tags.contains(tag);
}

void Item::setTag(const Tag &tag)
{
    // edit() allocates the list if there is none, so it is called only when a tag really goes in.
    if (!d->tags.contains(tag)) {
        d->tags.edit().append(tag);
    }
    d->tagsChanged = true;
}

void Item::clearTag(const Tag &tag)
{
    d->tags.removeAll(tag);
    d->tagsChanged = true;
}

void Item::clearTags()
{
    d->tags.clear();
    d->tagsChanged = true;
}

QUrl Item::url(UrlType type) const
{
    QUrl url;
    url.setScheme(QStringLiteral("olvenda"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("item"), QString::number(d->id));
    if (type == UrlWithMimeType && !d->mimeType.isEmpty()) {
        query.addQueryItem(QStringLiteral("type"), d->mimeType);
    }
    url.setQuery(query);
    return url;
}

Item Item::fromUrl(const QUrl &url)
{
    if (url.scheme() != QLatin1String("olvenda")) {
        return Item();
    }
    const QUrlQuery query(url);
    bool ok = false;
    const Id id = query.queryItemValue(QStringLiteral("item")).toLongLong(&ok);
    // A missing or non-numeric id clears ok, and a negative one is refused as well, so "item=42"
    // gives item 42 while "item=-1" gives an invalid item.
    return ok && id >= 0 ? Item(id) : Item();
}

bool Item::hasPayload() const
{
    return d->payload != nullptr;
}

const std::any *Item::payloadAny() const
{
    return d->payload ? &d->payload->value : nullptr;
}

void Item::setPayloadAny(std::any payload, const void *identity)
{
    // A fresh holder each time, since copies of this item may still point to the old one.
    auto *holder = new PayloadHolder;
    holder->value = std::move(payload);
    holder->identity = identity;
    d->payload.reset(holder);
    // A new payload counts as complete. Code that loads just a header must therefore set this mark
    // after the payload, not before.
    d->headerOnly = false;
}

void Item::clearPayload()
{
    d->payload.reset();
}

QByteArray Item::payloadData() const
{
    if (const PayloadSerializer *serializer = PayloadSerializer::forItem(*this)) {
        return serializer->serialize(*this);
    }
    return QByteArray();
}

bool Item::setPayloadFromData(const QByteArray &data)
{
    const PayloadSerializer *serializer = PayloadSerializer::forMimeType(d->mimeType);
    if (!serializer) {
        qCWarning(OLVENDA_LOG) << "No payload serializer for MIME type" << d->mimeType;
        return false;
    }
    return serializer->deserialize(*this, data);
}

QSet<QByteArray> Item::loadedPayloadParts() const
{
    // Checked before the header mark, which says nothing without a payload.
    if (!d->payload) {
        return {};
    }
    if (d->headerOnly) {
        return { QByteArrayLiteral("HEAD") };
    }
    return { QByteArray(FullPayload) };
}

bool Item::hasAttribute(const QByteArray &type) const
{
    return d->attributes.contains(type);
}

const Attribute *Item::attribute(const QByteArray &type) const
{
    return d->attributes.get(type);
}

Attribute *Item::attribute(const QByteArray &type)
{
    return d->attributes.get(type);
}

void Item::addAttribute(Attribute *attribute)
{
    d->attributes.add(attribute);
}

void Item::removeAttribute(const QByteArray &type)
{
    d->attributes.remove(type);
}

void Item::clearAttributes()
{
    d->attributes.clear();
}

QList<const Attribute *> Item::attributes() const
{
    return d->attributes.all();
}

bool Item::operator==(const Item &other) const
{
    // Copies that still share their data are equal without a look at the fields.
    if (d == other.d) {
        return true;
    }
    // One stored side is enough to decide by id: 5 against -1 is unequal, whatever the payloads
    // are.
    if (d->id >= 0 || other.d->id >= 0) {
        return d->id == other.d->id;
    }
    // For a payload without a smart pointer the identity is its holder, so copies of an item
    // match, but two items given equal strings separately do not. Two items without payload
    // compare null with null and are equal.
    return d->payloadIdentity() == other.d->payloadIdentity();
}

size_t Olvenda::qHash(const Item &item, size_t seed) noexcept
{
    // Items without an id all hash as -1 and land in one bucket, where operator== tells them
    // apart; large sets of them get slow.
    return ::qHash(item.id(), seed);
}

QDebug Olvenda::operator<<(QDebug debug, const Item &item)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "Item(" << item.id() << ", " << item.mimeType() << ", rev "
                    << item.revision() << ")";
    return debug;
}
