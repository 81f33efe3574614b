/*
 * Stores a search definition, made of the query, the folders to search and whether to descend into
 * subfolders, as an attribute. The accessors work on a private object that each attribute owns
 * alone. serialized() and deserialize() pass the three values through QDataStream in the same
 * order and with the same stream version, and must be changed together.
 */
#include "persistentsearchattribute.h"

#include <QDataStream>
#include <QIODevice>

using namespace Olvenda;

class Olvenda::PersistentSearchAttributePrivate
{
public:
    QString query;
    QList<qint64> collections;
    bool recursive = false;
};

PersistentSearchAttribute::PersistentSearchAttribute()
    : d(std::make_unique<PersistentSearchAttributePrivate>())
{ }

PersistentSearchAttribute::PersistentSearchAttribute(const PersistentSearchAttribute &other)
    : Attribute(other)
    , d(std::make_unique<PersistentSearchAttributePrivate>(*other.d))
{ }

PersistentSearchAttribute::~PersistentSearchAttribute() = default;

QString PersistentSearchAttribute::queryString() const
{
    return d->query;
}

void PersistentSearchAttribute::setQueryString(const QString &query)
{
    d->query = query;
}

QList<qint64> PersistentSearchAttribute::queryCollections() const
{
    return d->collections;
}

void PersistentSearchAttribute::setQueryCollections(const QList<qint64> &ids)
{
    d->collections = ids;
}

bool PersistentSearchAttribute::isRecursive() const
{
    return d->recursive;
}

void PersistentSearchAttribute::setRecursive(bool recursive)
{
    d->recursive = recursive;
}

QByteArray PersistentSearchAttribute::type() const
{
    return QByteArrayLiteral("PERSISTENTSEARCH");
}

PersistentSearchAttribute *PersistentSearchAttribute::clone() const
{
    return new PersistentSearchAttribute(*this);
}

QByteArray PersistentSearchAttribute::serialized() const
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << d->query << d->collections << d->recursive;
    return data;
}

void PersistentSearchAttribute::deserialize(const QByteArray &data)
{
    *d = PersistentSearchAttributePrivate();
    // The state was reset just before, so empty data means an empty, non-recursive search.
    if (data.isEmpty()) {
        return;
    }
    QDataStream stream(data);
    stream.setVersion(QDataStream::Qt_6_4);
    // Reads into a separate object first, so bytes that end after the query do not leave a query
    // without its folders; the attribute then stays at its defaults.
    PersistentSearchAttributePrivate read;
    stream >> read.query >> read.collections >> read.recursive;
    if (stream.status() == QDataStream::Ok) {
        *d = read;
    }
}
