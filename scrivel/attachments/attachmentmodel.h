// The composer's attachment list: the message's attachment parts in eight columns, renaming and
// the per-part flags, dragging parts out as temporary files and turning drops into attach
// requests. Loading and compressing are left to the attachment controller.
#pragma once

#include "scrivel/scrivel_export.h"

#include "medulo/core/attachmentpart.h"
#include "olvenda/item.h"

#include <QAbstractItemModel>
#include <QList>
#include <QUrl>

#include <memory>

namespace Scrivel
{
class SCRIVEL_EXPORT AttachmentModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role
    {
        AttachmentPartRole = Qt::UserRole,
        FileNameRole,
        SizeRole,
        EncodingRole,
        MimeTypeRole,
        CompressRole,
        EncryptRole,
        SignRole,
        AutoDisplayRole,
    };

    enum Column
    {
        NameColumn,
        SizeColumn,
        EncodingColumn,
        MimeTypeColumn,
        CompressColumn,
        EncryptColumn,
        SignColumn,
        AutoDisplayColumn,
        LastColumn ///< @internal
    };

    explicit AttachmentModel(QObject *parent = nullptr);
    ~AttachmentModel() override;

    // A part whose non-empty URL is already listed is not added twice.
    void addAttachment(const Medulo::AttachmentPart::Ptr &part);
    bool updateAttachment(const Medulo::AttachmentPart::Ptr &part);
    bool replaceAttachment(
        const Medulo::AttachmentPart::Ptr &oldPart, const Medulo::AttachmentPart::Ptr &newPart);
    // Removing or replacing a part also removes the temporary files a drag wrote for it.
    bool removeAttachment(const Medulo::AttachmentPart::Ptr &part);
    QList<Medulo::AttachmentPart::Ptr> attachments() const;

    bool isModified() const;
    void setModified(bool modified);
    bool isEncryptEnabled() const;
    void setEncryptEnabled(bool enabled);
    bool isSignEnabled() const;
    void setSignEnabled(bool enabled);
    bool isEncryptSelected() const;
    void setEncryptSelected(bool selected);
    bool isSignSelected() const;
    void setSignSelected(bool selected);
    bool isAutoDisplayEnabled() const;
    void setAutoDisplayEnabled(bool enabled);

    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void encryptEnabled(bool enabled);
    void signEnabled(bool enabled);
    void autoDisplayEnabled(bool enabled);
    void attachUrlsRequested(const QList<QUrl> &urls);
    void attachItemsRequester(const Olvenda::Item::List &);
    void attachmentRemoved(Medulo::AttachmentPart::Ptr part);
    void attachmentCompressRequested(Medulo::AttachmentPart::Ptr part, bool compress);

private:
    class AttachmentModelPrivate;
    std::unique_ptr<AttachmentModelPrivate> const d;
};
}
