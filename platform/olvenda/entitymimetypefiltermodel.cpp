#include "entitymimetypefiltermodel.h"

#include "olvenda/entitytreemodel.h"

using namespace Olvenda;

class Olvenda::EntityMimeTypeFilterModelPrivate
{
public:
    QStringList included;
    QStringList excluded;
    int headerGroup = EntityMimeTypeFilterModel::EntityTreeHeaders;
};

EntityMimeTypeFilterModel::EntityMimeTypeFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , d(std::make_unique<EntityMimeTypeFilterModelPrivate>())
{ }

EntityMimeTypeFilterModel::~EntityMimeTypeFilterModel() = default;

void EntityMimeTypeFilterModel::addMimeTypeInclusionFilter(const QString &mimeType)
{
    addMimeTypeInclusionFilters({ mimeType });
}

void EntityMimeTypeFilterModel::addMimeTypeInclusionFilters(const QStringList &mimeTypes)
{
    for (const QString &type : mimeTypes) {
        if (!d->included.contains(type)) {
            d->included.append(type);
        }
    }
    invalidateFilter();
}

void EntityMimeTypeFilterModel::addMimeTypeExclusionFilter(const QString &mimeType)
{
    addMimeTypeExclusionFilters({ mimeType });
}

void EntityMimeTypeFilterModel::addMimeTypeExclusionFilters(const QStringList &mimeTypes)
{
    for (const QString &type : mimeTypes) {
        if (!d->excluded.contains(type)) {
            d->excluded.append(type);
        }
    }
    invalidateFilter();
}

void EntityMimeTypeFilterModel::clearFilters()
{
    d->included.clear();
    d->excluded.clear();
    invalidateFilter();
}

QStringList EntityMimeTypeFilterModel::mimeTypeInclusionFilters() const
{
    return d->included;
}

QStringList EntityMimeTypeFilterModel::mimeTypeExclusionFilters() const
{
    return d->excluded;
}

void EntityMimeTypeFilterModel::setHeaderGroup(int group)
{
    d->headerGroup = group;
}

int EntityMimeTypeFilterModel::headerGroup() const
{
    return d->headerGroup;
}

bool EntityMimeTypeFilterModel::filterAcceptsRow(
    int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const QString mimeType = index.data(EntityTreeModel::MimeTypeRole).toString();
    if (d->excluded.contains(mimeType, Qt::CaseInsensitive)) {
        return false;
    }
    return d->included.isEmpty() || d->included.contains(mimeType, Qt::CaseInsensitive);
}
