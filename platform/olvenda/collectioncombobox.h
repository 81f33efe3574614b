// Chooses a folder. Lists the folders of the given entity model (or of one of its own over the
// whole store) by path, those that take one of the MIME types and allow all of the rights asked
// for, and follows the model as folders come and go.
#pragma once

#include "olvenda/collection.h"
#include "olvenda/olvenda_export.h"

#include <QComboBox>

#include <memory>

class QAbstractItemModel;

namespace Olvenda
{
class CollectionComboBoxPrivate;

class OLVENDA_EXPORT CollectionComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CollectionComboBox(QAbstractItemModel *model = nullptr, QWidget *parent = nullptr);
    explicit CollectionComboBox(QWidget *parent);
    ~CollectionComboBox() override;

    void setMimeTypeFilter(const QStringList &mimeTypes);
    QStringList mimeTypeFilter() const;
    void setAccessRightsFilter(Collection::Rights rights);
    Collection::Rights accessRightsFilter() const;

    // Chosen now, or as soon as the folder is listed.
    void setDefaultCollection(const Collection &collection);
    Collection currentCollection() const;

private:
    std::unique_ptr<CollectionComboBoxPrivate> const d;
};
}
