// The list of stored DKIM keys with its search filter and context menu.
#pragma once

#include "medulo/dkim/keyinfo.h"
#include "vistrel/vistrel_export.h"

#include <QTreeView>

class QMenu;

namespace Medulo
{
class DKIMManagerKeyModel;
class DKIMManagerKeyProxyModel;
}

namespace Vistrel
{
class VISTREL_EXPORT DKIMManagerKeyTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit DKIMManagerKeyTreeView(QWidget *parent = nullptr);
    ~DKIMManagerKeyTreeView() override;

    void setKeyModel(Medulo::DKIMManagerKeyModel *model);
    void setFilterStr(const QString &text);
    [[nodiscard]] QList<Medulo::KeyInfo> keyInfos() const;
    void clear();
    // Removes the rows the user selected, and only those, even when other rows hold the same key.
    void deleteSelectedItems();

    // The entries of the context menu for the row at `index` (invalid for empty space).
    void fillContextMenu(QMenu *menu, const QModelIndex &index);

private:
    void slotCustomContextMenuRequested(const QPoint &pos);
    Medulo::DKIMManagerKeyProxyModel *const mManagerKeyProxyModel;
    Medulo::DKIMManagerKeyModel *mKeyModel = nullptr;
};
}
