// A folder of the storage service: a node in the folder tree that holds items. A value: copies
// are cheap and independent; two collections are equal when they have the same id.
#pragma once

#include "olvenda/attribute.h"
#include "olvenda/cachepolicy.h"
#include "olvenda/collectionstatistics.h"
#include "olvenda/olvenda_export.h"

#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace Olvenda
{
class CollectionPrivate;

class OLVENDA_EXPORT Collection
{
public:
    using Id = qint64;
    using List = QList<Collection>;

    enum Right
    {
        ReadOnly = 0x0,
        CanChangeItem = 0x1,
        CanCreateItem = 0x2,
        CanDeleteItem = 0x4,
        CanChangeCollection = 0x8,
        CanCreateCollection = 0x10,
        CanDeleteCollection = 0x20,
        AllRights = 0x3f,
    };
    Q_DECLARE_FLAGS(Rights, Right)

    enum CreateOption
    {
        AddIfMissing,
        DontCreate
    };

    // Invalid (id -1).
    Collection();
    explicit Collection(Id id);
    Collection(const Collection &other);
    Collection(Collection &&other) noexcept;
    Collection &operator=(const Collection &other);
    Collection &operator=(Collection &&other) noexcept;
    ~Collection();

    // The top of the tree (id 0); its parent is an invalid collection.
    static Collection root();
    // The MIME type that marks folders in content type lists: "inode/directory".
    static QString mimeType();
    // A folder URL of the form "olvenda:?collection=<id>"; anything else gives an invalid one.
    static Collection fromUrl(const QUrl &url);
    QUrl url() const;

    Id id() const;
    void setId(Id id);
    bool isValid() const;

    QString remoteId() const;
    void setRemoteId(const QString &remoteId);
    QString name() const;
    void setName(const QString &name);
    // What views show; the service keeps no separate display name, so this is the name.
    QString displayName() const;

    Collection parentCollection() const;
    void setParentCollection(const Collection &parent);

    // Identifier of the resource that owns the folder, for example "olvenda_maildir_resource_0".
    QString resource() const;
    void setResource(const QString &resource);
    bool isVirtual() const;
    void setVirtual(bool isVirtual);
    Rights rights() const;
    void setRights(Rights rights);
    // MIME types of the items (and "inode/directory" for sub-folders) the folder can hold.
    QStringList contentMimeTypes() const;
    void setContentMimeTypes(const QStringList &mimeTypes);
    CachePolicy cachePolicy() const;
    void setCachePolicy(const CachePolicy &policy);
    CollectionStatistics statistics() const;
    void setStatistics(const CollectionStatistics &statistics);

    // Attributes by type name. `addAttribute` takes ownership and replaces one of the same type.
    bool hasAttribute(const QByteArray &type) const;
    const Attribute *attribute(const QByteArray &type) const;
    Attribute *attribute(const QByteArray &type);
    void addAttribute(Attribute *attribute);
    void removeAttribute(const QByteArray &type);
    void clearAttributes();
    QList<const Attribute *> attributes() const;

    template <typename T> bool hasAttribute() const { return hasAttribute(T().type()); }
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

    bool operator==(const Collection &other) const;
    bool operator!=(const Collection &other) const { return !(*this == other); }

private:
    friend class CollectionPrivate;
    QSharedDataPointer<CollectionPrivate> d;
};

OLVENDA_EXPORT size_t qHash(const Collection &collection, size_t seed = 0) noexcept;
OLVENDA_EXPORT QDebug operator<<(QDebug debug, const Collection &collection);
}

Q_DECLARE_OPERATORS_FOR_FLAGS(Olvenda::Collection::Rights)
Q_DECLARE_METATYPE(Olvenda::Collection)
Q_DECLARE_METATYPE(Olvenda::Collection::List)
