// The storage service's selection proxy: what the folder view selects, shown as the contents of
// the selected folders (behaviour ChildrenOfExactSelection).
#pragma once

#include "olvenda/olvenda_export.h"

#include "zuvoselectionproxymodel/zuvoselectionproxymodel.h"

namespace Olvenda
{
class OLVENDA_EXPORT SelectionProxyModel : public ZuvoSelectionProxyModel
{
    Q_OBJECT
public:
    explicit SelectionProxyModel(QItemSelectionModel *selectionModel, QObject *parent = nullptr);
    ~SelectionProxyModel() override;
};
}
