/*
 * Sits between DKIMManagerKeyModel and a view. A new filter text makes the base class ask
 * filterAcceptsRow() again for the source rows, and sorting goes through lessThan(). Both read the
 * source model by its KeyColumns numbers, so the two classes have to agree on that layout.
 */
#include "dkimmanagerkeyproxymodel.h"
#include "dkimmanagerkeymodel.h"

#include <QDateTime>

using namespace Medulo;

class Medulo::DKIMManagerKeyProxyModelPrivate
{
public:
    QString filterText;
};

DKIMManagerKeyProxyModel::DKIMManagerKeyProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , d(new DKIMManagerKeyProxyModelPrivate)
{ }

DKIMManagerKeyProxyModel::~DKIMManagerKeyProxyModel() = default;

QString DKIMManagerKeyProxyModel::filterText() const
{
    return d->filterText;
}

void DKIMManagerKeyProxyModel::setFilterText(const QString &text)
{
    if (d->filterText == text) {
        return;
    }
    d->filterText = text;
    invalidateRowsFilter();
}

bool DKIMManagerKeyProxyModel::filterAcceptsRow(
    int sourceRow, const QModelIndex &sourceParent) const
{
    if (d->filterText.isEmpty()) {
        return true;
    }
    // One matching column is enough. The search is case-sensitive: "exam" finds the domain
    // "example.org", "Exam" does not.
    for (const int column : { DKIMManagerKeyModel::DomainRole, DKIMManagerKeyModel::SelectorRole,
             DKIMManagerKeyModel::KeyRole }) {
        const QModelIndex index = sourceModel()->index(sourceRow, column, sourceParent);
        if (index.data().toString().contains(d->filterText)) {
            return true;
        }
    }
    return false;
}

bool DKIMManagerKeyProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The date columns hold localized text, which would sort by its letters, in English a Friday
    // before the Monday of the same week. The raw column beside each is compared instead: 3 for 4,
    // 6 for 5.
    int dateColumn = -1;
    if (left.column() == DKIMManagerKeyModel::StoredAtRole) {
        dateColumn = DKIMManagerKeyModel::StoredAtDateTimeRole;
    } else if (left.column() == DKIMManagerKeyModel::LastUsedRole) {
        dateColumn = DKIMManagerKeyModel::LastUsedDateTimeRole;
    }
    if (dateColumn >= 0) {
        const QDateTime leftDate
            = sourceModel()->index(left.row(), dateColumn, left.parent()).data().toDateTime();
        const QDateTime rightDate
            = sourceModel()->index(right.row(), dateColumn, right.parent()).data().toDateTime();
        return leftDate < rightDate;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}
