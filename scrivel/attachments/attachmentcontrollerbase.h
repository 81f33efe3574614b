// The non-widget controller of one composer window's attachment list: the attachment actions and
// the context menu, every way of attaching something (dialogs, URLs, drops, keys, contacts, the
// clipboard), and the operations on attached parts (open, view, edit in an outside editor, save,
// properties, compress, reload, remove) with the temporary files they need.
#pragma once

#include "scrivel/attachments/editorwatcher.h"
#include "scrivel/scrivel_export.h"

#include "medulo/core/attachmentpart.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

class QWidget;
class ZuvoActionCollection;
class ZuvoJob;

namespace ZuvoMime
{
class Content;
}

namespace Scrivel
{
class AttachmentModel;
class AttachmentControllerBasePrivate;

class SCRIVEL_EXPORT AttachmentControllerBase : public QObject
{
    Q_OBJECT
public:
    AttachmentControllerBase(
        AttachmentModel *model, QWidget *wParent, ZuvoActionCollection *actionCollection);
    ~AttachmentControllerBase() override;

    void createActions();
    void setSelectedParts(const QList<Medulo::AttachmentPart::Ptr> &selectedParts);
    void enableAttachPublicKey(bool enable);
    void enableAttachMyPublicKey(bool enable);
    void setIdentityHasOwnVcard(bool state);
    void setAttachOwnVcard(bool attachVcard);
    [[nodiscard]] bool attachOwnVcard() const;
    void exportPublicKey(const QString &fingerprint);
    // Writes the bytes to the URL; an existing target is replaced only with `overwrite` (or after
    // the user agreed).
    void byteArrayToRemoteFile(const QByteArray &aData, const QUrl &aURL, bool overwrite = false);

Q_SIGNALS:
    void actionsCreated();
    void refreshSelection();
    void showAttachment(std::shared_ptr<ZuvoMime::Content> content, const QByteArray &charset);
    void selectedAllAttachment();
    void addOwnVcard(bool);
    void fileAttached();

public Q_SLOTS:
    void setEncryptEnabled(bool enabled);
    void setSignEnabled(bool enabled);
    void compressAttachment(const Medulo::AttachmentPart::Ptr &part, bool compress);
    void showContextMenu();
    void openAttachment(const Medulo::AttachmentPart::Ptr &part);
    void viewAttachment(const Medulo::AttachmentPart::Ptr &part);
    void editAttachment(Medulo::AttachmentPart::Ptr part,
        Scrivel::EditorWatcher::OpenWithOption option
        = Scrivel::EditorWatcher::UsePreferredApplication);
    void editAttachmentWith(const Medulo::AttachmentPart::Ptr &part);
    void saveAttachmentAs(const Medulo::AttachmentPart::Ptr &part);
    void attachmentProperties(const Medulo::AttachmentPart::Ptr &part);
    void showAddAttachmentFileDialog();
    void showAddAttachmentCompressedDirectoryDialog();
    void addAttachment(const Medulo::AttachmentPart::Ptr &part);
    void addAttachment(const QUrl &url);
    void addAttachmentUrlSync(const QUrl &url);
    void addAttachments(const QList<QUrl> &urls);
    void showAttachPublicKeyDialog();
    void showAttachVcard();
    void showAttachClipBoard();
    virtual void attachMyPublicKey();

private:
    friend class AttachmentControllerBasePrivate;
    std::unique_ptr<AttachmentControllerBasePrivate> const d;
};
}
