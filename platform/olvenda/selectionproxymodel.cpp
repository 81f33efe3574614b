/*
 * Sets the filter behaviour once, at construction, and leaves the rest to the base class.
 */
#include "selectionproxymodel.h"

using namespace Olvenda;

SelectionProxyModel::SelectionProxyModel(QItemSelectionModel *selectionModel, QObject *parent)
    : ZuvoSelectionProxyModel(selectionModel, parent)
{
    setFilterBehavior(ChildrenOfExactSelection);
}

SelectionProxyModel::~SelectionProxyModel() = default;
