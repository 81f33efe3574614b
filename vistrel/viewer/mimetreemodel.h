// The structure of a message as a tree of its MIME parts, with drag-out as temporary files.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QAbstractItemModel>

#include <memory>

namespace ZuvoMime
{
class Content;
}

namespace Vistrel
{
class MimeTreeModelPrivate;

class VISTREL_EXPORT MimeTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Roles
    {
        ContentIndexRole = Qt::UserRole + 1,
        ContentRole,
        MimeTypeRole,
        MainBodyPartRole,
        MainBodyPartOfTypeRole,
    };

    explicit MimeTreeModel(QObject *parent = nullptr);
    ~MimeTreeModel() override;

    // Not taken over: the caller keeps the root alive while it is shown.
    void setRoot(ZuvoMime::Content *root);
    [[nodiscard]] ZuvoMime::Content *root() const;

    [[nodiscard]] QModelIndex index(
        int row, int column, const QModelIndex &parent = {}) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex &index) const override;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(
        const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QStringList mimeTypes() const override;
    [[nodiscard]] QMimeData *mimeData(const QModelIndexList &indexes) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::unique_ptr<MimeTreeModelPrivate> const d;
};
}
