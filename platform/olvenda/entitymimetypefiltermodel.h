// Keeps the rows of an entity model whose MIME type (folders: Collection::mimeType()) passes:
// none of the excluded types, and one of the included types when any are set.
#pragma once

#include "olvenda/olvenda_export.h"

#include <QSortFilterProxyModel>
#include <QStringList>

#include <memory>

namespace Olvenda
{
class EntityMimeTypeFilterModelPrivate;

class OLVENDA_EXPORT EntityMimeTypeFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    enum HeaderGroup
    {
        EntityTreeHeaders = 0,
        CollectionTreeHeaders = 1,
        ItemListHeaders = 2,
    };

    explicit EntityMimeTypeFilterModel(QObject *parent = nullptr);
    ~EntityMimeTypeFilterModel() override;

    void addMimeTypeInclusionFilter(const QString &mimeType);
    void addMimeTypeInclusionFilters(const QStringList &mimeTypes);
    void addMimeTypeExclusionFilter(const QString &mimeType);
    void addMimeTypeExclusionFilters(const QStringList &mimeTypes);
    void clearFilters();
    QStringList mimeTypeInclusionFilters() const;
    QStringList mimeTypeExclusionFilters() const;

    // Kept for the views that ask; the headers themselves come from the source.
    void setHeaderGroup(int group);
    int headerGroup() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    std::unique_ptr<EntityMimeTypeFilterModelPrivate> const d;
};
}
