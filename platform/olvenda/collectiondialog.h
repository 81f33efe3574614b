// Asks the user for a folder: the folders of the model (or of the whole store) that pass the
// MIME type and rights filters, as a tree, with a description above.
#pragma once

#include "olvenda/collection.h"
#include "olvenda/olvenda_export.h"

#include <QAbstractItemView>
#include <QDialog>

#include <memory>

class QAbstractItemModel;
class QTreeWidget;

namespace Olvenda
{
class CollectionDialogPrivate;

class OLVENDA_EXPORT CollectionDialog : public QDialog
{
    Q_OBJECT
public:
    enum CollectionDialogOption
    {
        None = 0,
        AllowToCreateNewChildCollection = 1,
        KeepTreeExpanded = 2,
    };
    Q_DECLARE_FLAGS(CollectionDialogOptions, CollectionDialogOption)

    explicit CollectionDialog(QWidget *parent = nullptr);
    explicit CollectionDialog(QAbstractItemModel *model, QWidget *parent = nullptr);
    CollectionDialog(CollectionDialogOptions options, QAbstractItemModel *model = nullptr,
        QWidget *parent = nullptr);
    ~CollectionDialog() override;

    void setMimeTypeFilter(const QStringList &mimeTypes);
    void setAccessRightsFilter(Collection::Rights rights);
    void setDescription(const QString &text);
    void setDefaultCollection(const Collection &collection);

    // The chosen folder; invalid when none is chosen.
    Collection selectedCollection() const;
    Collection::List selectedCollections() const;
    void setSelectionMode(QAbstractItemView::SelectionMode mode);

    // The tree of folders (for tests and callers that drive the dialog).
    QTreeWidget *view() const;

private:
    std::unique_ptr<CollectionDialogPrivate> const d;
};
}

Q_DECLARE_OPERATORS_FOR_FLAGS(Olvenda::CollectionDialog::CollectionDialogOptions)
