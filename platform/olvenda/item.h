// A stored entity of the storage service — a message, a contact, a to-do — as a value: ids, MIME
// type, flags, tags, typed payload and attributes. An item built in memory around a payload has no
// id and is not valid; only the store hands out valid items.
#pragma once

#include "olvenda/attribute.h"
#include "olvenda/collection.h"
#include "olvenda/olvenda_export.h"
#include "olvenda/tag.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QSharedDataPointer>
#include <QSharedPointer>
#include <QString>
#include <QUrl>

#include <any>
#include <memory>
#include <typeinfo>

namespace Olvenda
{
class ItemPrivate;

namespace Internal
{
// What makes two unstored items the same: the object a smart-pointer payload points to.
template <typename T> struct PayloadIdentity
{
    static const void *of(const T &) { return nullptr; }
};
template <typename T> struct PayloadIdentity<std::shared_ptr<T>>
{
    static const void *of(const std::shared_ptr<T> &p) { return p.get(); }
};
template <typename T> struct PayloadIdentity<QSharedPointer<T>>
{
    static const void *of(const QSharedPointer<T> &p) { return p.data(); }
};

OLVENDA_EXPORT void warnMissingPayload(const char *typeName, qint64 id);
}

class OLVENDA_EXPORT Item
{
public:
    using Id = qint64;
    using List = QList<Item>;
    using Flag = QByteArray;
    using Flags = QSet<QByteArray>;

    enum UrlType
    {
        UrlShort = 0,
        // Also carries the MIME type, for drag and drop.
        UrlWithMimeType = 1,
    };
    enum CreateOption
    {
        AddIfMissing,
        DontCreate
    };

    // The payload part that stands for the whole payload.
    static constexpr const char *FullPayload = "RFC822";

    Item();
    explicit Item(Id id);
    explicit Item(const QString &mimeType);
    Item(const Item &other);
    Item(Item &&other) noexcept;
    Item &operator=(const Item &other);
    Item &operator=(Item &&other) noexcept;
    ~Item();

    Id id() const;
    void setId(Id id);
    bool isValid() const;

    QString remoteId() const;
    void setRemoteId(const QString &remoteId);
    QString mimeType() const;
    void setMimeType(const QString &mimeType);
    // Raised by the store on every write; -1 for an item the store never saw.
    int revision() const;
    void setRevision(int revision);
    // Bytes of the stored payload.
    qint64 size() const;
    void setSize(qint64 size);

    // The folder that holds the item. Fetches fill in more than the id when asked for ancestors.
    Collection parentCollection() const;
    void setParentCollection(const Collection &parent);
    Collection::Id storageCollectionId() const;

    Flags flags() const;
    void setFlags(const Flags &flags);
    bool hasFlag(const QByteArray &flag) const;
    void setFlag(const QByteArray &flag);
    void clearFlag(const QByteArray &flag);
    void clearFlags();

    // Tag identities in stored order.
    Tag::List tags() const;
    void setTags(const Tag::List &tags);
    bool hasTag(const Tag &tag) const;
    void setTag(const Tag &tag);
    void clearTag(const Tag &tag);
    void clearTags();

    QUrl url(UrlType type = UrlShort) const;
    // The id of a storage item URL ("olvenda:?item=<id>", other query items ignored); an invalid
    // item for any other URL.
    static Item fromUrl(const QUrl &url);

    bool hasPayload() const;
    template <typename T> bool hasPayload() const
    {
        const std::any *p = payloadAny();
        return p && std::any_cast<T>(p) != nullptr;
    }
    // The payload as T; a default T (and a warning) when the item holds none of that type.
    template <typename T> T payload() const
    {
        const std::any *p = payloadAny();
        if (const T *value = p ? std::any_cast<T>(p) : nullptr) {
            return *value;
        }
        Internal::warnMissingPayload(typeid(T).name(), id());
        return T();
    }
    // Copies share the payload object; a new setPayload on one copy does not touch the others.
    template <typename T> void setPayload(const T &payload)
    {
        setPayloadAny(std::any(payload), Internal::PayloadIdentity<T>::of(payload));
    }
    void clearPayload();
    // The payload in its byte form (a message's encoded content), through the payload serializer
    // of its type; empty when there is none.
    QByteArray payloadData() const;
    // Builds the payload from bytes with the serializer for the item's MIME type; false when
    // there is no such serializer.
    bool setPayloadFromData(const QByteArray &data);
    // Contains FullPayload once the payload is present.
    QSet<QByteArray> loadedPayloadParts() const;

    bool hasAttribute(const QByteArray &type) const;
    const Attribute *attribute(const QByteArray &type) const;
    Attribute *attribute(const QByteArray &type);
    // Takes ownership; replaces an attribute of the same type.
    void addAttribute(Attribute *attribute);
    // Also removes it from the store on the next modify job.
    void removeAttribute(const QByteArray &type);
    void clearAttributes();
    QList<const Attribute *> attributes() const;

    template <typename T> bool hasAttribute() const { return hasAttribute(T().type()); }
    // Null when missing, or when the attribute of that type name is not a T (logged).
    template <typename T> const T *attribute() const
    {
        const QByteArray type = T().type();
        return Internal::attributeCast<T>(attribute(type), type);
    }
    template <typename T> T *attribute(CreateOption option)
    {
        return Internal::typedAttribute<T>(*this, option != DontCreate);
    }
    template <typename T> void removeAttribute() { removeAttribute(T().type()); }

    // Stored items: same id. Unstored items: the same payload object (or both without payload).
    bool operator==(const Item &other) const;
    bool operator!=(const Item &other) const { return !(*this == other); }

private:
    friend class ItemPrivate;
    const std::any *payloadAny() const;
    void setPayloadAny(std::any payload, const void *identity);

    QSharedDataPointer<ItemPrivate> d;
};

OLVENDA_EXPORT size_t qHash(const Item &item, size_t seed = 0) noexcept;
OLVENDA_EXPORT QDebug operator<<(QDebug debug, const Item &item);
}

Q_DECLARE_METATYPE(Olvenda::Item)
Q_DECLARE_METATYPE(Olvenda::Item::List)
