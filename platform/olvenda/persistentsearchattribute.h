// Marks a folder as a saved search: the query and the folders it searches.
#pragma once

#include "olvenda/attribute.h"
#include "olvenda/olvenda_export.h"

#include <QList>
#include <QString>

#include <memory>

namespace Olvenda
{
class PersistentSearchAttributePrivate;

class OLVENDA_EXPORT PersistentSearchAttribute : public Attribute
{
public:
    PersistentSearchAttribute();
    PersistentSearchAttribute(const PersistentSearchAttribute &other);
    ~PersistentSearchAttribute() override;

    QString queryString() const;
    void setQueryString(const QString &query);
    // Ids of the searched folders, in the order given.
    QList<qint64> queryCollections() const;
    void setQueryCollections(const QList<qint64> &ids);
    // Whether the folders' sub-folders are searched too.
    bool isRecursive() const;
    void setRecursive(bool recursive);

    // "PERSISTENTSEARCH"; stored as a QDataStream (Qt 6.4 format) of the fields.
    QByteArray type() const override;
    PersistentSearchAttribute *clone() const override;
    QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;

private:
    std::unique_ptr<PersistentSearchAttributePrivate> const d;
};
}
