/*
 * Tag is a value class whose copies share one TagPrivate until a non-const access through `d`
 * detaches it. A stored tag is identified by its id, one with a negative id by its gid, which
 * falls back to the name. url() and fromUrl() carry only the id, so a tag read from a URL has no
 * name or attributes.
 */
#include "tag.h"
#include "tag_p.h"

#include <QDebug>
#include <QUrlQuery>

using namespace Olvenda;

Tag::Tag()
    : d(new TagPrivate)
{ }

Tag::Tag(Id id)
    : d(new TagPrivate)
{
    d->id = id;
}

Tag::Tag(const QString &name)
    : d(new TagPrivate)
{
    d->name = name;
}

Tag::Tag(const Tag &other) = default;
Tag::Tag(Tag &&other) noexcept = default;
Tag &Tag::operator=(const Tag &other) = default;
Tag &Tag::operator=(Tag &&other) noexcept = default;
Tag::~Tag() = default;

Tag::Id Tag::id() const
{
    return d->id;
}

void Tag::setId(Id id)
{
    d->id = id;
}

bool Tag::isValid() const
{
    return d->id >= 0;
}

QString Tag::name() const
{
    return d->name;
}

void Tag::setName(const QString &name)
{
    d->name = name;
}

QByteArray Tag::gid() const
{
    return d->gid.isEmpty() ? d->name.toUtf8() : d->gid;
}

// An empty gid brings the fallback back, so gid() then follows later renames.
void Tag::setGid(const QByteArray &gid)
{
    d->gid = gid;
}

QByteArray Tag::remoteId() const
{
    return d->remoteId;
}

void Tag::setRemoteId(const QByteArray &remoteId)
{
    d->remoteId = remoteId;
}

QUrl Tag::url() const
{
    QUrl url;
    url.setScheme(QStringLiteral("olvenda"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("tag"), QString::number(d->id));
    url.setQuery(query);
    return url;
}

Tag Tag::fromUrl(const QUrl &url)
{
    if (url.scheme() != QLatin1String("olvenda")) {
        return Tag();
    }
    bool ok = false;
    const Id id = QUrlQuery(url).queryItemValue(QStringLiteral("tag")).toLongLong(&ok);
    // "olvenda:?tag=12" gives tag 12; a missing, non-numeric or negative value gives an invalid
    // tag.
    return ok && id >= 0 ? Tag(id) : Tag();
}

bool Tag::hasAttribute(const QByteArray &type) const
{
    return d->attributes.contains(type);
}

const Attribute *Tag::attribute(const QByteArray &type) const
{
    return d->attributes.get(type);
}

Attribute *Tag::attribute(const QByteArray &type)
{
    return d->attributes.get(type);
}

void Tag::addAttribute(Attribute *attribute)
{
    d->attributes.add(attribute);
}

void Tag::removeAttribute(const QByteArray &type)
{
    d->attributes.remove(type);
}

void Tag::clearAttributes()
{
    d->attributes.clear();
}

QList<const Attribute *> Tag::attributes() const
{
    return d->attributes.all();
}

bool Tag::operator==(const Tag &other) const
{
    // One stored side is enough to compare ids: tag 5 named "Work" differs from an unstored
    // "Work", while two unstored ones with that name and no gid of their own are equal.
    if (d->id >= 0 || other.d->id >= 0) {
        return d->id == other.d->id;
    }
    return gid() == other.gid();
}

size_t Olvenda::qHash(const Tag &tag, size_t seed) noexcept
{
    // Tags left at id -1 all share one hash value, and operator== tells them apart by gid.
    return ::qHash(tag.id(), seed);
}

QDebug Olvenda::operator<<(QDebug debug, const Tag &tag)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "Tag(" << tag.id() << ", " << tag.name() << ")";
    return debug;
}
