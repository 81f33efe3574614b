// A tag of the storage service that items can carry. Items hold tag identities; the display data
// (name, look) lives with the tag in the store and is fetched with tag fetch jobs.
#pragma once

#include "olvenda/attribute.h"
#include "olvenda/olvenda_export.h"

#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>
#include <QUrl>

namespace Olvenda
{
class TagPrivate;

class OLVENDA_EXPORT Tag
{
public:
    using Id = qint64;
    using List = QList<Tag>;

    enum CreateOption
    {
        AddIfMissing,
        DontCreate
    };

    Tag();
    explicit Tag(Id id);
    // A tag not yet stored, with its name.
    explicit Tag(const QString &name);
    Tag(const Tag &other);
    Tag(Tag &&other) noexcept;
    Tag &operator=(const Tag &other);
    Tag &operator=(Tag &&other) noexcept;
    ~Tag();

    Id id() const;
    void setId(Id id);
    bool isValid() const;

    QString name() const;
    void setName(const QString &name);
    // Stable identity across stores; defaults to the UTF-8 name when not set.
    QByteArray gid() const;
    void setGid(const QByteArray &gid);
    QByteArray remoteId() const;
    void setRemoteId(const QByteArray &remoteId);

    // "olvenda:?tag=<id>"; its text form is how the system names a tag.
    QUrl url() const;
    static Tag fromUrl(const QUrl &url);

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

    // Same id; tags not yet stored compare by gid.
    bool operator==(const Tag &other) const;
    bool operator!=(const Tag &other) const { return !(*this == other); }

private:
    friend class TagPrivate;
    QSharedDataPointer<TagPrivate> d;
};

OLVENDA_EXPORT size_t qHash(const Tag &tag, size_t seed = 0) noexcept;
OLVENDA_EXPORT QDebug operator<<(QDebug debug, const Tag &tag);
}

Q_DECLARE_METATYPE(Olvenda::Tag)
Q_DECLARE_METATYPE(Olvenda::Tag::List)
