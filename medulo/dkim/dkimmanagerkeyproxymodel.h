// Filters the stored-key list by a text and sorts its date columns by date.
#pragma once

#include "medulo/medulo_export.h"

#include <QSortFilterProxyModel>

#include <memory>

namespace Medulo
{
class DKIMManagerKeyProxyModelPrivate;

class MEDULO_EXPORT DKIMManagerKeyProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit DKIMManagerKeyProxyModel(QObject *parent = nullptr);
    ~DKIMManagerKeyProxyModel() override;

    [[nodiscard]] QString filterText() const;
    // Case matters; an empty text lets every row through, and setting the current text again does
    // nothing.
    void setFilterText(const QString &text);

protected:
    // The source model must use the column layout of DKIMManagerKeyModel, since both overrides
    // address its columns by number.
    [[nodiscard]] bool filterAcceptsRow(
        int sourceRow, const QModelIndex &sourceParent) const override;
    [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    std::unique_ptr<DKIMManagerKeyProxyModelPrivate> const d;
};
}
