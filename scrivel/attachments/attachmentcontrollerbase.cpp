/*
 * Connects an attachment model to the user's actions: loading parts from files, keys, vCards and
 * the clipboard, and opening, editing, compressing, saving and removing them. Loaded parts end in
 * addAttachment(), which gives them the model's sign and encrypt choice before adding them. Later
 * changes reach the model through updateAttachment() or replaceAttachment(). Temporary files are
 * tied to a part or to a running editor, and the model's attachmentRemoved signal clears those of
 * a removed part. createActions() has to run before the methods that touch the actions,
 * setSelectedParts() among them.
 */
#include "attachmentcontrollerbase.h"

#include "attachmentclipboardjob.h"
#include "attachmentfrompublickeyjob.h"
#include "attachmentmodel.h"
#include "attachmentvcardfromaddressbookjob.h"
#include "scrivel/assembly/attachmentjob.h"
#include "scrivel/assembly/composerjob.h"
#include "scrivel/assembly/scrivel_debug.h"

#include "medulo/core/attachmentcompressjob.h"
#include "medulo/core/attachmentfromurlbasejob.h"
#include "medulo/core/attachmentfromurlutils.h"
#include "medulo/core/attachmentpropertiesdialog.h"
#include "medulo/core/attachmentupdatejob.h"
#include "medulo/core/stringutil.h"
#include "olvenda/emailaddressselectionwidget.h"
#include "qgpgme/protocol.h"
#include "sigvard/keyselectiondialog.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoio/global.h"
#include "zuvoio/jobuidelegatefactory.h"
#include "zuvoio/openurljob.h"
#include "zuvoio/storedtransferjob.h"
#include "zuvoio/zuvofileitemactions.h"
#include "zuvomime/content.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvostandardguiitem.h"
#include "zuvoxmlgui/zuvoactioncollection.h"
#include "zuvoxmlgui/zuvoactionmenu.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QMimeDatabase>
#include <QPointer>
#include <QStringConverter>
#include <QTemporaryFile>
#include <QTreeView>

#include <map>

using namespace Scrivel;

namespace Scrivel
{
// State behind the controller and the steps that several of its slots share. The maps identify
// parts by pointer and not by content, so two parts with equal data stay separate.
class AttachmentControllerBasePrivate
{
public:
    explicit AttachmentControllerBasePrivate(AttachmentControllerBase *qq)
        : q(qq)
    { }

    // A file holding the part's data: the one of the map, else a new one (entered into the map
    // when `keep`). Empty on failure.
    QTemporaryFile *writeTemporaryFile(const Medulo::AttachmentPart::Ptr &part);
    QString temporaryFileName(const Medulo::AttachmentPart::Ptr &part);
    void attachmentRemoved(const Medulo::AttachmentPart::Ptr &part);
    void editDone(EditorWatcher *watcher);
    void watchedFileChanged(EditorWatcher *watcher);
    bool readBack(EditorWatcher *watcher, const Medulo::AttachmentPart::Ptr &part);
    void endEdit(EditorWatcher *watcher);
    void loadJobResult(ZuvoJob *job, const QString &caption);
    void startLoadJob(const QUrl &url);
    void putResult(ZuvoJob *job);
    void removeSelected();
    void reloadFirst();
    void viewSelected();
    bool confirmDirectory(const QUrl &url);

    AttachmentControllerBase *const q;
    // The selection last passed to setSelectedParts(). Actions read it when they are triggered,
    // not when the menu is built.
    QList<Medulo::AttachmentPart::Ptr> selectedParts;
    // Not owned. It is used without a null check throughout, so it must be valid from construction
    // on.
    AttachmentModel *model = nullptr;
    // A QPointer, so it turns null when the window is destroyed instead of dangling.
    QPointer<QWidget> wParent;
    // One entry per running editor. The shared pointer keeps an edited part alive until endEdit()
    // takes the entry, even if nothing else holds the part.
    QHash<EditorWatcher *, Medulo::AttachmentPart::Ptr> editorPart;
    // The writable file each editor works on, entered together with editorPart and deleted by
    // endEdit().
    QHash<EditorWatcher *, QTemporaryFile *> editorTempFile;
    // Read-only copies written to open a part, keyed by its bare address. An entry must not
    // outlive its part, or a new part at the same address would be given the old file. Erasing an
    // entry also deletes the file from disk.
    std::map<const Medulo::AttachmentPart *, std::unique_ptr<QTemporaryFile>> tempFileForPart;
    // May be null; createActions() then skips the registration.
    ZuvoActionCollection *actionCollection = nullptr;

    QAction *attachPublicKeyAction = nullptr;
    QAction *attachMyPublicKeyAction = nullptr;
    QAction *openContextAction = nullptr;
    QAction *viewContextAction = nullptr;
    QAction *editContextAction = nullptr;
    QAction *editWithContextAction = nullptr;
    QAction *removeAction = nullptr;
    QAction *removeContextAction = nullptr;
    QAction *saveAsAction = nullptr;
    QAction *saveAsContextAction = nullptr;
    QAction *propertiesAction = nullptr;
    QAction *propertiesContextAction = nullptr;
    QAction *addAttachmentFileAction = nullptr;
    QAction *addAttachmentDirectoryAction = nullptr;
    QAction *addContextAction = nullptr;
    QAction *selectAllAction = nullptr;
    ZuvoActionMenu *attachmentMenu = nullptr;
    QAction *addOwnVcardAction = nullptr;
    QAction *reloadAttachmentAction = nullptr;
    QAction *attachVCardsAction = nullptr;
    QAction *attachClipBoardAction = nullptr;

    // Maps a compressed part to the original it replaced, so uncompressing hands back the original
    // and decodes nothing.
    QHash<Medulo::AttachmentPart::Ptr, Medulo::AttachmentPart::Ptr> compressedParts;
    // Passed on to the properties dialog, as signEnabled is. A newly added part takes its flags
    // from the model instead.
    bool encryptEnabled = false;
    bool signEnabled = false;
};
}

// Creates a new file at each call and gives it to the caller; the look-up of an existing one is in
// temporaryFileName(). Until release() the unique_ptr owns the file, so an early return also
// removes what was written.
QTemporaryFile *AttachmentControllerBasePrivate::writeTemporaryFile(
    const Medulo::AttachmentPart::Ptr &part)
{
    auto file = std::make_unique<QTemporaryFile>();
    if (!file->open()) {
        qCCritical(SCRIVEL_LOG) << "Could not open tempfile" << file->fileName();
        return nullptr;
    }
    const QByteArray data = part->data();
    // The flush matters because another program reads the file by name while this object keeps it
    // open. A short write counts as failure: 10 of 12 bytes written gives null, not a truncated
    // attachment.
    if (file->write(data) != data.size() || !file->flush()) {
        qCCritical(SCRIVEL_LOG) << "Could not dump attachment to tempfile.";
        return nullptr;
    }
    // Nothing reads a viewer's changes back, so the copy is read-only; editAttachment() adds write
    // permission when it takes a file over.
    file->setPermissions(QFileDevice::ReadOwner);
    return file.release();
}

// Gives the same path for a part until its entry is erased, so opening it twice writes one file. A
// failure returns an empty string and leaves no entry, so the next call tries again.
QString AttachmentControllerBasePrivate::temporaryFileName(const Medulo::AttachmentPart::Ptr &part)
{
    const auto it = tempFileForPart.find(part.data());
    if (it != tempFileForPart.end()) {
        return it->second->fileName();
    }
    QTemporaryFile *file = writeTemporaryFile(part);
    if (!file) {
        return QString();
    }
    tempFileForPart[part.data()].reset(file);
    return file->fileName();
}

void AttachmentControllerBasePrivate::attachmentRemoved(const Medulo::AttachmentPart::Ptr &part)
{
    // If this was a compressed part, its kept original is given up here and can no longer be
    // restored.
    compressedParts.remove(part);
    // The files written to open a part go with the part, not with the window.
    tempFileForPart.erase(part.data());
    // A watched edit of a removed part has nothing left to write to.
    const QList<EditorWatcher *> watchers = editorPart.keys(part);
    // keys() returned a separate list, so endEdit() may take entries out of editorPart during the
    // loop.
    for (EditorWatcher *watcher : watchers) {
        if (watcher->isWatchingFile()) {
            endEdit(watcher);
            watcher->deleteLater();
        }
    }
}

// Replaces the part's data with the whole file and then tells the model, in that order, so that
// whatever refreshes sees the new data. If the file cannot be opened, the user is told and the
// part keeps its old data.
bool AttachmentControllerBasePrivate::readBack(
    EditorWatcher *watcher, const Medulo::AttachmentPart::Ptr &part)
{
    // Opened afresh by name and not through the QTemporaryFile, because an editor that saves by
    // replacing the file leaves the old handle on the old contents. Full decoding turns an escape
    // such as %20 back into the character used in the file name.
    QFile file(watcher->fileUrl().path(QUrl::FullyDecoded));
    if (!file.open(QIODevice::ReadOnly)) {
        ZuvoMessageBox::error(wParent,
            zuvoi18n("The edited attachment could not be read back: %1", file.errorString()),
            zuvoi18nc("@title:window", "Unable to edit attachment"));
        return false;
    }
    part->setData(file.readAll());
    model->updateAttachment(part);
    return true;
}

// Forgets the watcher's part and deletes its file. take() yields null for an unknown watcher, so a
// second call for the same one does nothing.
void AttachmentControllerBasePrivate::endEdit(EditorWatcher *watcher)
{
    const Medulo::AttachmentPart::Ptr part = editorPart.take(watcher);
    delete editorTempFile.take(watcher);
    if (part) {
        // A copy written for viewing may hold the data from before the edit. Erasing it makes the
        // next open write a new one.
        tempFileForPart.erase(part.data());
    }
}

// Last read of a finished edit, which picks up a change that watchedFileChanged() has not read. It
// has to come before endEdit(), which deletes the file.
void AttachmentControllerBasePrivate::editDone(EditorWatcher *watcher)
{
    const Medulo::AttachmentPart::Ptr part = editorPart.value(watcher);
    // A file the editor left as it was leaves the part as it was.
    if (part && watcher->hasChangedFile()) {
        qCDebug(SCRIVEL_LOG) << "File has changed.";
        readBack(watcher, part);
    }
    endEdit(watcher);
}

// Takes over a change while the editor is still running, so the part need not wait for the editor
// to close. Once endEdit() has run, the look-up gives null and the signal is ignored.
void AttachmentControllerBasePrivate::watchedFileChanged(EditorWatcher *watcher)
{
    const Medulo::AttachmentPart::Ptr part = editorPart.value(watcher);
    if (part) {
        readBack(watcher, part);
    }
}

// Common end of the asynchronous load jobs. Cancellation is tested first because it is an error
// code too and would otherwise raise a message box. A job that succeeds without a part adds
// nothing.
void AttachmentControllerBasePrivate::loadJobResult(ZuvoJob *job, const QString &caption)
{
    // A load the user cancelled (the clipboard's name question) ends quietly.
    if (job->error() == ZuvoJob::KilledJobError) {
        return;
    }
    if (job->error()) {
        ZuvoMessageBox::error(wParent, job->errorString(), caption);
        return;
    }
    auto *ajob = qobject_cast<Medulo::AttachmentLoadJob *>(job);
    if (ajob && ajob->attachmentPart()) {
        q->addAttachment(ajob->attachmentPart());
    }
}

// Returns before the part exists; it arrives later through loadJobResult(). When several URLs are
// attached their jobs can overlap, so parts may be added in another order than the URLs were
// given.
void AttachmentControllerBasePrivate::startLoadJob(const QUrl &url)
{
    Medulo::AttachmentFromUrlBaseJob *job
        = Medulo::AttachmentFromUrlUtils::createAttachmentJob(url, q);
    QObject::connect(job, &ZuvoJob::result, q, [this](ZuvoJob *j) {
        loadJobResult(j, zuvoi18nc("@title:window", "Failed to attach file"));
    });
    job->start();
}

// Outcome of a save begun in byteArrayToRemoteFile(). The first attempt does not overwrite, so an
// existing target comes back as ERR_FILE_ALREADY_EXIST. If the user agrees, the same data goes to
// the same URL again with overwrite set.
void AttachmentControllerBasePrivate::putResult(ZuvoJob *job)
{
    if (job->error() == 0) {
        return;
    }
    auto *put = qobject_cast<ZuvoIO::StoredTransferJob *>(job);
    if (job->error() == ZuvoIO::ERR_FILE_ALREADY_EXIST && put) {
        const int answer = ZuvoMessageBox::warningContinueCancel(nullptr,
            zuvoi18n("File %1 exists.\nDo you want to replace it?", put->url().toLocalFile()),
            zuvoi18nc("@title:window", "Save to File"),
            ZuvoGuiItem(zuvoi18nc("@action:button", "&Replace")));
        if (answer == ZuvoMessageBox::Continue) {
            q->byteArrayToRemoteFile(put->data(), put->url(), true);
        }
        return;
    }
    // Automatic error handling was switched off for this job, so the message has to be asked for
    // here.
    if (job->uiDelegate()) {
        job->uiDelegate()->showErrorMessage();
    } else {
        ZuvoMessageBox::error(wParent, job->errorString());
    }
}

// Loops over a copy, because a removal can lead to a setSelectedParts() call that replaces the
// list. One part that cannot be removed does not stop the rest.
void AttachmentControllerBasePrivate::removeSelected()
{
    const QList<Medulo::AttachmentPart::Ptr> toRemove = selectedParts;
    bool allRemoved = true;
    for (const Medulo::AttachmentPart::Ptr &part : toRemove) {
        if (!model->removeAttachment(part)) {
            allRemoved = false;
        }
    }
    if (!allRemoved) {
        qCWarning(SCRIVEL_LOG) << "Failed to remove at least 1 attachment part";
    }
}

// Loads the first selected part again from its source and swaps the result into the model; further
// selected parts are left alone.
void AttachmentControllerBasePrivate::reloadFirst()
{
    if (selectedParts.isEmpty()) {
        return;
    }
    auto *job = new Medulo::AttachmentUpdateJob(selectedParts.first(), q);
    QObject::connect(job, &ZuvoJob::result, q, [this](ZuvoJob *j) {
        if (j->error()) {
            ZuvoMessageBox::error(wParent, j->errorString(),
                zuvoi18nc("@title:window", "Failed to reload attachment"));
            return;
        }
        auto *ujob = static_cast<Medulo::AttachmentUpdateJob *>(j);
        const Medulo::AttachmentPart::Ptr oldPart = ujob->originalPart();
        // The kept original dates from before the reload, so uncompressing later must not bring it
        // back.
        compressedParts.remove(oldPart);
        // The swap can fail because the part was removed while the job ran; the new part is then
        // dropped.
        if (!model->replaceAttachment(oldPart, ujob->updatedPart())) {
            qCDebug(SCRIVEL_LOG) << "Updated a zombie.";
        }
    });
    job->start();
}

void AttachmentControllerBasePrivate::viewSelected()
{
    // Copied for the same reason as in removeSelected().
    const QList<Medulo::AttachmentPart::Ptr> parts = selectedParts;
    for (const Medulo::AttachmentPart::Ptr &part : parts) {
        q->viewAttachment(part);
    }
}

// True for the Attach button alone; any other answer counts as a refusal.
bool AttachmentControllerBasePrivate::confirmDirectory(const QUrl &url)
{
    return ZuvoMessageBox::warningTwoActions(wParent,
               zuvoi18n("Do you really want to attach this directory \"%1\"?", url.toLocalFile()),
               zuvoi18nc("@title:window", "Attach directory"),
               ZuvoGuiItem(zuvoi18nc("@action:button", "Attach")), ZuvoStandardGuiItem::cancel(),
               QString(),
               ZuvoMessageBox::Options(ZuvoMessageBox::Notify | ZuvoMessageBox::Dangerous))
        == ZuvoMessageBox::PrimaryAction;
}

// The controller becomes a child of the window and is deleted with it. Requests raised in the
// model, such as attaching URLs or compressing a part, are routed to the slots here. The action
// pointers stay null until createActions() is called.
AttachmentControllerBase::AttachmentControllerBase(
    AttachmentModel *model, QWidget *wParent, ZuvoActionCollection *actionCollection)
    : QObject(wParent)
    , d(std::make_unique<AttachmentControllerBasePrivate>(this))
{
    d->model = model;
    d->wParent = wParent;
    d->actionCollection = actionCollection;
    connect(model, &AttachmentModel::attachUrlsRequested, this,
        &AttachmentControllerBase::addAttachments);
    connect(model, &AttachmentModel::attachmentRemoved, this,
        [this](const Medulo::AttachmentPart::Ptr &part) { d->attachmentRemoved(part); });
    connect(model, &AttachmentModel::attachmentCompressRequested, this,
        &AttachmentControllerBase::compressAttachment);
    connect(model, &AttachmentModel::encryptEnabled, this,
        &AttachmentControllerBase::setEncryptEnabled);
    connect(model, &AttachmentModel::signEnabled, this, &AttachmentControllerBase::setSignEnabled);
}

AttachmentControllerBase::~AttachmentControllerBase()
{
    // The watchers are children and go with the controller; nothing is written back.
    const QList<EditorWatcher *> watchers = d->editorPart.keys();
    // Cut while d still exists: the lambdas connected in editAttachment() go through it, whereas
    // the watchers are deleted later, with the other QObject children.
    for (EditorWatcher *watcher : watchers) {
        watcher->disconnect(this);
    }
}

// Creates and wires the actions, then registers part of them. Several exist twice, once for the
// context menu with a shorter text, and both lead to the same code. Call it before
// setSelectedParts(), showContextMenu() and the methods that enable or check actions, since those
// use the pointers unchecked.
void AttachmentControllerBase::createActions()
{
    d->attachPublicKeyAction = new QAction(zuvoi18nc("@action", "Attach &Public Key..."), this);
    connect(d->attachPublicKeyAction, &QAction::triggered, this,
        &AttachmentControllerBase::showAttachPublicKeyDialog);
    d->attachMyPublicKeyAction = new QAction(zuvoi18nc("@action", "Attach &My Public Key"), this);
    connect(d->attachMyPublicKeyAction, &QAction::triggered, this,
        &AttachmentControllerBase::attachMyPublicKey);

    d->attachmentMenu = new ZuvoActionMenu(
        QIcon::fromTheme(QStringLiteral("mail-attachment")), zuvoi18n("Attach"), this);
    connect(d->attachmentMenu, &QAction::triggered, this,
        &AttachmentControllerBase::showAddAttachmentFileDialog);
    // With a delayed popup a plain click on the tool button triggers the menu action itself, which
    // opens the file dialog; holding the button down shows the list of other sources.
    d->attachmentMenu->setPopupMode(QToolButton::DelayedPopup);

    d->addAttachmentFileAction = new QAction(
        QIcon::fromTheme(QStringLiteral("mail-attachment")), zuvoi18n("&Attach File..."), this);
    d->addAttachmentFileAction->setIconText(zuvoi18n("Attach"));
    d->addContextAction = new QAction(
        QIcon::fromTheme(QStringLiteral("mail-attachment")), zuvoi18n("Add Attachment..."), this);
    connect(d->addAttachmentFileAction, &QAction::triggered, this,
        &AttachmentControllerBase::showAddAttachmentFileDialog);
    connect(d->addContextAction, &QAction::triggered, this,
        &AttachmentControllerBase::showAddAttachmentFileDialog);

    d->addAttachmentDirectoryAction
        = new QAction(QIcon::fromTheme(QStringLiteral("mail-attachment")),
            zuvoi18n("&Attach Directory..."), this);
    d->addAttachmentDirectoryAction->setIconText(zuvoi18n("Attach"));
    connect(d->addAttachmentDirectoryAction, &QAction::triggered, this,
        &AttachmentControllerBase::showAddAttachmentCompressedDirectoryDialog);

    d->addOwnVcardAction = new QAction(zuvoi18nc("@action", "Attach Own vCard"), this);
    d->addOwnVcardAction->setIconText(zuvoi18n("Own vCard"));
    // The check mark is the store of the own-vCard choice: setAttachOwnVcard() sets it and
    // attachOwnVcard() reads it, with no separate flag to keep in step.
    d->addOwnVcardAction->setCheckable(true);
    connect(
        d->addOwnVcardAction, &QAction::triggered, this, &AttachmentControllerBase::addOwnVcard);

    d->attachVCardsAction = new QAction(
        QIcon::fromTheme(QStringLiteral("mail-attachment")), zuvoi18n("&Attach vCards..."), this);
    d->attachVCardsAction->setIconText(zuvoi18n("Attach"));
    connect(d->attachVCardsAction, &QAction::triggered, this,
        &AttachmentControllerBase::showAttachVcard);

    d->attachClipBoardAction = new QAction(QIcon::fromTheme(QStringLiteral("mail-attachment")),
        zuvoi18n("&Attach Text From Clipboard..."), this);
    d->attachClipBoardAction->setIconText(zuvoi18n("Attach Text From Clipboard"));
    connect(d->attachClipBoardAction, &QAction::triggered, this,
        &AttachmentControllerBase::showAttachClipBoard);

    d->attachmentMenu->addAction(d->addAttachmentFileAction);
    d->attachmentMenu->addAction(d->addAttachmentDirectoryAction);
    d->attachmentMenu->addSeparator();
    d->attachmentMenu->addAction(d->addOwnVcardAction);
    d->attachmentMenu->addSeparator();
    d->attachmentMenu->addAction(d->attachVCardsAction);
    d->attachmentMenu->addSeparator();
    d->attachmentMenu->addAction(d->attachClipBoardAction);

    d->removeAction = new QAction(
        QIcon::fromTheme(QStringLiteral("edit-delete")), zuvoi18n("&Remove Attachment"), this);
    d->removeContextAction
        = new QAction(QIcon::fromTheme(QStringLiteral("edit-delete")), zuvoi18n("Remove"), this);
    connect(d->removeAction, &QAction::triggered, this, [this]() { d->removeSelected(); });
    connect(d->removeContextAction, &QAction::triggered, this, [this]() { d->removeSelected(); });

    d->viewContextAction = new QAction(zuvoi18nc("to view", "View"), this);
    connect(d->viewContextAction, &QAction::triggered, this, [this]() { d->viewSelected(); });
    d->editContextAction = new QAction(zuvoi18nc("to edit", "Edit"), this);
    connect(d->editContextAction, &QAction::triggered, this, [this]() {
        // Tested again when triggered, although the action is disabled without a selection,
        // because first() must not be called on an empty list.
        if (!d->selectedParts.isEmpty()) {
            editAttachment(d->selectedParts.first(), EditorWatcher::UsePreferredApplication);
        }
    });
    d->editWithContextAction = new QAction(zuvoi18nc("@action", "Edit With..."), this);
    connect(d->editWithContextAction, &QAction::triggered, this, [this]() {
        if (!d->selectedParts.isEmpty()) {
            editAttachment(d->selectedParts.first(), EditorWatcher::AskForApplication);
        }
    });

    d->saveAsAction = new QAction(QIcon::fromTheme(QStringLiteral("document-save-as")),
        zuvoi18n("&Save Attachment As..."), this);
    d->saveAsContextAction = new QAction(
        QIcon::fromTheme(QStringLiteral("document-save-as")), zuvoi18n("Save As..."), this);
    for (QAction *action : { d->saveAsAction, d->saveAsContextAction }) {
        connect(action, &QAction::triggered, this, [this]() {
            if (!d->selectedParts.isEmpty()) {
                saveAttachmentAs(d->selectedParts.first());
            }
        });
    }
    d->propertiesAction = new QAction(zuvoi18nc("@action", "Attachment Pr&operties..."), this);
    d->propertiesContextAction = new QAction(zuvoi18nc("@action", "Properties"), this);
    for (QAction *action : { d->propertiesAction, d->propertiesContextAction }) {
        connect(action, &QAction::triggered, this, [this]() {
            if (!d->selectedParts.isEmpty()) {
                attachmentProperties(d->selectedParts.first());
            }
        });
    }
    d->selectAllAction = new QAction(zuvoi18nc("@action", "Select All"), this);
    connect(d->selectAllAction, &QAction::triggered, this,
        &AttachmentControllerBase::selectedAllAttachment);
    d->reloadAttachmentAction
        = new QAction(QIcon::fromTheme(QStringLiteral("view-refresh")), zuvoi18n("Reload"), this);
    connect(d->reloadAttachmentAction, &QAction::triggered, this, [this]() { d->reloadFirst(); });

    // Without a collection the actions still work, but the file action gets no default shortcut.
    // The context-menu variants are not registered.
    if (ZuvoActionCollection *c = d->actionCollection) {
        c->addAction(QStringLiteral("attach_public_key"), d->attachPublicKeyAction);
        c->addAction(QStringLiteral("attach_my_public_key"), d->attachMyPublicKeyAction);
        c->addAction(QStringLiteral("attach"), d->addAttachmentFileAction);
        ZuvoActionCollection::setDefaultShortcut(
            d->addAttachmentFileAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
        c->addAction(QStringLiteral("attach_directory"), d->addAttachmentDirectoryAction);
        c->addAction(QStringLiteral("remove"), d->removeAction);
        c->addAction(QStringLiteral("attach_save"), d->saveAsAction);
        c->addAction(QStringLiteral("attach_properties"), d->propertiesAction);
        c->addAction(QStringLiteral("select_all_attachment"), d->selectAllAction);
        c->addAction(QStringLiteral("attach_menu"), d->attachmentMenu);
        c->addAction(QStringLiteral("attach_own_vcard"), d->addOwnVcardAction);
        c->addAction(QStringLiteral("attach_vcards"), d->attachVCardsAction);
    }
    // Starts from an empty selection, which disables the actions that need one. It has to follow
    // their creation, because setSelectedParts() dereferences them.
    setSelectedParts({});
    // Emitted last, so a listener finds the complete set of actions.
    Q_EMIT actionsCreated();
}

// Stores the selection and works out which actions apply. With two parts, viewing and removing are
// enabled, while editing, saving and properties need exactly one. A part that is itself a message
// can be saved but not edited.
void AttachmentControllerBase::setSelectedParts(
    const QList<Medulo::AttachmentPart::Ptr> &selectedParts)
{
    d->selectedParts = selectedParts;
    const int n = selectedParts.size();
    // The count is tested first, so first() is not reached for an empty list.
    const bool enableEditAction = n == 1 && !selectedParts.first()->isMessageOrMessageCollection();
    d->viewContextAction->setEnabled(n > 0);
    d->editContextAction->setEnabled(enableEditAction);
    d->editWithContextAction->setEnabled(enableEditAction);
    d->removeAction->setEnabled(n > 0);
    d->removeContextAction->setEnabled(n > 0);
    d->saveAsAction->setEnabled(n == 1);
    d->saveAsContextAction->setEnabled(n == 1);
    d->propertiesAction->setEnabled(n == 1);
    d->propertiesContextAction->setEnabled(n == 1);
}

void AttachmentControllerBase::enableAttachPublicKey(bool enable)
{
    d->attachPublicKeyAction->setEnabled(enable);
}

void AttachmentControllerBase::enableAttachMyPublicKey(bool enable)
{
    d->attachMyPublicKeyAction->setEnabled(enable);
}

void AttachmentControllerBase::setIdentityHasOwnVcard(bool state)
{
    d->addOwnVcardAction->setEnabled(state);
}

// setChecked() does not emit triggered(), so a choice set from code does not run what a click by
// the user runs.
void AttachmentControllerBase::setAttachOwnVcard(bool attachVcard)
{
    d->addOwnVcardAction->setChecked(attachVcard);
}

bool AttachmentControllerBase::attachOwnVcard() const
{
    return d->addOwnVcardAction->isChecked();
}

// Changes what later properties dialogs are told, as setSignEnabled() does; the flags of parts
// already in the model are not touched.
void AttachmentControllerBase::setEncryptEnabled(bool enabled)
{
    d->encryptEnabled = enabled;
}

void AttachmentControllerBase::setSignEnabled(bool enabled)
{
    d->signEnabled = enabled;
}

// Swaps a part for its compressed form or back. Compressing runs as a job, and the model changes
// when its result arrives. Uncompressing is immediate, because the original was kept in
// compressedParts.
void AttachmentControllerBase::compressAttachment(
    const Medulo::AttachmentPart::Ptr &part, bool compress)
{
    if (compress) {
        qCDebug(SCRIVEL_LOG) << "Compressing part.";
        auto *ajob = new Medulo::AttachmentCompressJob(part, this);
        connect(ajob, &ZuvoJob::result, this, [this](ZuvoJob *job) {
            if (job->error()) {
                ZuvoMessageBox::error(d->wParent, job->errorString(),
                    zuvoi18nc("@title:window", "Failed to compress attachment"));
                return;
            }
            auto *cjob = static_cast<Medulo::AttachmentCompressJob *>(job);
            const Medulo::AttachmentPart::Ptr originalPart = cjob->originalPart();
            const Medulo::AttachmentPart::Ptr compressedPart = cjob->compressedPart();
            if (cjob->isCompressedPartLarger()) {
                const int result = ZuvoMessageBox::questionTwoActions(d->wParent,
                    zuvoi18n("The compressed attachment is larger than the original. Do you want "
                             "to keep the original one?"),
                    QString(), ZuvoGuiItem(zuvoi18nc("Do not compress", "Keep")),
                    ZuvoGuiItem(zuvoi18nc("@action:button", "Compress")));
                // The primary button is "Keep": returning here leaves both the map and the model
                // untouched, and the compressed data is dropped.
                if (result == ZuvoMessageBox::PrimaryAction) {
                    return;
                }
            }
            qCDebug(SCRIVEL_LOG) << "Replacing uncompressed part in model.";
            // Keyed by the compressed part, because that is the one a later request to uncompress
            // passes in.
            d->compressedParts[compressedPart] = originalPart;
            if (!d->model->replaceAttachment(originalPart, compressedPart)) {
                qCDebug(SCRIVEL_LOG) << "Compressed a zombie.";
            }
        });
        ajob->start();
        return;
    }
    qCDebug(SCRIVEL_LOG) << "Uncompressing part.";
    // take() also drops the entry, as the compressed part is about to be replaced in the model.
    const Medulo::AttachmentPart::Ptr originalPart = d->compressedParts.take(part);
    // Only a part this controller compressed has an original to give back; the model must never
    // receive an empty part.
    if (!originalPart) {
        qCWarning(SCRIVEL_LOG) << "No uncompressed part known for" << part->name();
        return;
    }
    d->model->replaceAttachment(part, originalPart);
}

// Builds the menu from the current selection. A single part gets opening, saving and properties
// besides removal, several parts get removal, and an empty selection gets the entry for adding a
// file.
void AttachmentControllerBase::showContextMenu()
{
    // Emitted before the selection is read, so a directly connected listener can bring it up to
    // date through setSelectedParts().
    Q_EMIT refreshSelection();
    const int numberOfParts = d->selectedParts.count();
    QMenu menu;
    ZuvoFileItemActions fileItemActions;
    fileItemActions.setParentWidget(d->wParent);
    if (numberOfParts == 1) {
        const Medulo::AttachmentPart::Ptr part = d->selectedParts.first();
        const bool isMessage = part->isMessageOrMessageCollection();
        const QString mimetype = QString::fromLatin1(part->mimeType());
        const QMimeType mime = QMimeDatabase().mimeTypeForName(mimetype);
        // The ancestors widen the three viewable types to types derived from them: text/x-csrc
        // descends from text/plain, so C source gets the View entry too. An unknown type has no
        // ancestors and must match by name.
        const QStringList parentMimeType = mime.isValid() ? mime.allAncestors() : QStringList();
        if (mimetype == QLatin1String("image/png") || mimetype == QLatin1String("text/plain")
            || mimetype == QLatin1String("image/jpeg")
            || parentMimeType.contains(QLatin1String("text/plain"))
            || parentMimeType.contains(QLatin1String("image/png"))
            || parentMimeType.contains(QLatin1String("image/jpeg"))) {
            menu.addAction(d->viewContextAction);
        }
        // The open-with entries need a real file, so merely showing the menu for one part can
        // write its temporary copy. If that fails the URL is empty and the menu still appears.
        const QString fileName = d->temporaryFileName(part);
        const QUrl url = fileName.isEmpty() ? QUrl() : QUrl::fromLocalFile(fileName);
        fileItemActions.setItemListProperties(
            ZuvoFileItemListProperties({ ZuvoFileItem(url, mimetype, 0xffff) }));
        fileItemActions.insertOpenWithActionsTo(nullptr, &menu, QStringList());
        if (!isMessage) {
            menu.addAction(d->editWithContextAction);
            menu.addAction(d->editContextAction);
        }
    }
    menu.addSeparator();
    if (numberOfParts == 1) {
        // A part without a URL, such as clipboard text, has no source to be read from again.
        if (!d->selectedParts.first()->url().isEmpty()) {
            menu.addAction(d->reloadAttachmentAction);
        }
        menu.addAction(d->saveAsContextAction);
        menu.addSeparator();
        menu.addAction(d->propertiesContextAction);
        menu.addSeparator();
    }
    if (numberOfParts > 0) {
        menu.addAction(d->removeContextAction);
        menu.addSeparator();
    }
    // Left out when all parts are selected, and also for an empty model, where both counts are 0.
    if (d->model->rowCount() != numberOfParts) {
        menu.addAction(d->selectAllAction);
        menu.addSeparator();
    }
    if (numberOfParts == 0) {
        menu.addAction(d->addContextAction);
    }
    // exec() returns when the menu closes, so the menu and the file actions may live on the stack.
    // The controller's own actions are merely shown in the menu and outlive it.
    menu.exec(QCursor::pos());
}

// Opens the read-only copy, so nothing the application does comes back into the part; changes go
// through editAttachment().
void AttachmentControllerBase::openAttachment(const Medulo::AttachmentPart::Ptr &part)
{
    const QString fileName = d->temporaryFileName(part);
    if (fileName.isEmpty()) {
        ZuvoMessageBox::error(d->wParent,
            zuvoi18n("Pelorin was unable to write the attachment to a temporary file."),
            zuvoi18nc("@title:window", "Unable to open attachment"));
        return;
    }
    // The application is chosen for the data, not for the declared type. The file stays the
    // controller's: it goes with the part, so the job must not delete it when the viewer exits.
    auto *job = new ZuvoIO::OpenUrlJob(
        QUrl::fromLocalFile(fileName), QString::fromLatin1(part->mimeType()));
    // Errors are shown once, below, with this window's caption.
    job->setUiDelegate(
        ZuvoIO::createDefaultJobUiDelegate(ZuvoJobUiDelegate::AutoHandlingDisabled, d->wParent));
    connect(job, &ZuvoJob::result, this, [this](ZuvoJob *j) {
        // A killed job means that the user cancelled, which needs no message, as in
        // loadJobResult().
        if (j->error() != 0 && j->error() != ZuvoJob::KilledJobError) {
            ZuvoMessageBox::error(d->wParent, j->errorString(),
                zuvoi18nc("@title:window", "Unable to open attachment"));
        }
    });
    job->start();
}

// Builds the part's MIME node and passes it on with showAttachment() once the job has ended. No
// temporary file is written. A failure is logged and not shown to the user.
void AttachmentControllerBase::viewAttachment(const Medulo::AttachmentPart::Ptr &part)
{
    auto *composer = new ComposerJob;
    auto *attachmentJob = new AttachmentJob(part, composer);
    connect(attachmentJob, &ZuvoJob::result, this, [this, composer](ZuvoJob *job) {
        if (job->error()) {
            qCWarning(SCRIVEL_LOG)
                << "Error creating ZuvoMime::Content for attachment:" << job->errorText();
        } else {
            auto *ajob = static_cast<AttachmentJob *>(job);
            // The job gives up its sole ownership, and the shared pointer lets any number of
            // receivers of the signal keep the node.
            std::shared_ptr<ZuvoMime::Content> content(ajob->takeContent().release());
            Q_EMIT showAttachment(content, QByteArray());
        }
        // The composer job only held the attachment job; it was never started.
        composer->deleteLater();
    });
    attachmentJob->start();
}

// Starts an editor on a writable file. That file belongs to the edit and not to tempFileForPart,
// so opening the part meanwhile writes a separate copy. If no editor starts, the watcher and the
// file are deleted and the part stays as it was.
void AttachmentControllerBase::editAttachment(
    Medulo::AttachmentPart::Ptr part, EditorWatcher::OpenWithOption option)
{
    QTemporaryFile *tempFile = nullptr;
    const auto it = d->tempFileForPart.find(part.data());
    if (it != d->tempFileForPart.end()) {
        // Ownership leaves the map before the entry is erased; otherwise erase() would delete the
        // file the editor is about to open.
        tempFile = it->second.release();
        d->tempFileForPart.erase(it);
    } else {
        tempFile = d->writeTemporaryFile(part);
    }
    if (!tempFile) {
        ZuvoMessageBox::error(d->wParent,
            zuvoi18n("Pelorin was unable to write the attachment to a temporary file."),
            zuvoi18nc("@title:window", "Unable to edit attachment"));
        return;
    }
    // writeTemporaryFile() leaves its files read-only, so this has to come before the editor
    // starts, or the user could not save.
    tempFile->setPermissions(
        QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner);
    auto *watcher = new EditorWatcher(QUrl::fromLocalFile(tempFile->fileName()),
        QString::fromLatin1(part->mimeType()), option, this, d->wParent);
    connect(watcher, &EditorWatcher::editDone, this, [this](EditorWatcher *w) { d->editDone(w); });
    connect(watcher, &EditorWatcher::fileChanged, this,
        [this](EditorWatcher *w) { d->watchedFileChanged(w); });
    switch (watcher->startEditor()) {
    case EditorWatcher::EditorStartOk:
        // Recorded after a successful start, so the entries stand for running edits. As a child of
        // the controller the file is deleted even if the edit never reports its end.
        d->editorPart[watcher] = part;
        tempFile->setParent(this);
        d->editorTempFile[watcher] = tempFile;
        break;
    case EditorWatcher::EditorStartFailed:
        qCWarning(SCRIVEL_LOG) << "Could not start EditorWatcher.";
        [[fallthrough]];
    case EditorWatcher::EditorStartCancelled:
    case EditorWatcher::EditorStartNoApplication:
    case EditorWatcher::EditorStartNone:
        // Reached by a failed start as well as a cancelled one. Neither object has been entered in
        // a map, so both can be deleted directly.
        delete watcher;
        delete tempFile;
        break;
    }
}

void AttachmentControllerBase::editAttachmentWith(const Medulo::AttachmentPart::Ptr &part)
{
    editAttachment(part, EditorWatcher::AskForApplication);
}

void AttachmentControllerBase::saveAttachmentAs(const Medulo::AttachmentPart::Ptr &part)
{
    // Names come from forwarded mail: only the last component is proposed.
    QString pname = QFileInfo(part->name()).fileName();
    // A name of "../../tmp/report.pdf" is proposed as "report.pdf". A name that ends in a slash
    // has no last component, and like ".." it becomes "unnamed".
    if (pname.isEmpty() || pname == QLatin1String("..")) {
        pname = zuvoi18n("unnamed");
    }
    const QUrl url = ZuvoMessageBox::getSaveFileUrl(
        d->wParent, zuvoi18nc("@title:window", "Save Attachment As"), QUrl::fromLocalFile(pname));
    if (url.isEmpty()) {
        qCDebug(SCRIVEL_LOG) << "Save Attachment As dialog canceled.";
        return;
    }
    // Saves without overwriting at first, so that an existing file leads to the question in
    // putResult().
    byteArrayToRemoteFile(part->data(), url, false);
}

void AttachmentControllerBase::byteArrayToRemoteFile(
    const QByteArray &aData, const QUrl &aURL, bool overwrite)
{
    ZuvoIO::StoredTransferJob *job
        = ZuvoIO::storedPut(aData, aURL, -1, overwrite ? ZuvoIO::Overwrite : ZuvoIO::DefaultFlags);
    // Automatic handling is off so that an existing file raises the replace question alone,
    // without an error box before it.
    job->setUiDelegate(
        ZuvoIO::createDefaultJobUiDelegate(ZuvoJobUiDelegate::AutoHandlingDisabled, d->wParent));
    connect(job, &ZuvoJob::result, this, [this](ZuvoJob *j) { d->putResult(j); });
}

void AttachmentControllerBase::attachmentProperties(const Medulo::AttachmentPart::Ptr &part)
{
    QPointer<Medulo::AttachmentPropertiesDialog> dialog
        = new Medulo::AttachmentPropertiesDialog(part, false, d->wParent);
    dialog->setEncryptEnabled(d->encryptEnabled);
    dialog->setSignEnabled(d->signEnabled);
    // exec() runs an event loop in which the window can be destroyed along with the dialog; the
    // QPointer is then null and must be tested. Deleting a null pointer does nothing, so the last
    // line needs no test.
    if (dialog->exec() && dialog) {
        d->model->updateAttachment(part);
    }
    delete dialog;
}

// Determines a charset for each chosen file and records it in the URL before loading. Refusing a
// directory skips that entry and goes on with the next.
void AttachmentControllerBase::showAddAttachmentFileDialog()
{
    const QStringList files
        = ZuvoMessageBox::getOpenFileNames(d->wParent, zuvoi18nc("@title:window", "Attach File"));
    for (const QString &file : files) {
        const QUrl url = QUrl::fromLocalFile(file);
        QFile f(url.toLocalFile());
        std::optional<QStringConverter::Encoding> encoding;
        if (f.open(QIODevice::ReadOnly)) {
            // Looks at no more than 1024 * 1024 = 1048576 bytes, which limits the memory used for
            // a large file.
            const QByteArray bytes = f.read(1024 * 1024);
            if (bytes.isEmpty()) {
                encoding = QStringConverter::System;
            } else if (url.toLocalFile().endsWith(QLatin1String("html"))) {
                encoding = QStringConverter::encodingForHtml(bytes);
            } else {
                // Recognises a byte order mark. A text without one gives no value, which turns
                // into System, then into the name "Locale" and below into "UTF-8".
                encoding = QStringConverter::encodingForData(bytes);
            }
        }
        // A file that could not be opened has no encoding either and takes the same way to
        // "UTF-8".
        QString name = QString::fromLatin1(
            QStringConverter::nameForEncoding(encoding.value_or(QStringConverter::System)));
        if (name.isEmpty() || name == QLatin1String("Locale")) {
            name = QStringLiteral("UTF-8");
        }
        QUrl withCharset = url;
        Medulo::StringUtil::setEncodingFile(withCharset, name);
        if (QMimeDatabase().mimeTypeForUrl(withCharset).name() == QLatin1String("inode/directory")
            && !d->confirmDirectory(url)) {
            continue;
        }
        d->startLoadJob(withCharset);
    }
}

void AttachmentControllerBase::showAddAttachmentCompressedDirectoryDialog()
{
    const QUrl url = ZuvoMessageBox::getExistingDirectoryUrl(
        d->wParent, zuvoi18nc("@title:window", "Attach Directory"));
    // A cancelled dialog gives an empty URL, which is ruled out before the user is asked to
    // confirm.
    if (url.isValid() && !url.isEmpty() && d->confirmDirectory(url)) {
        d->startLoadJob(url);
    }
}

// Replaces whatever sign and encrypt flags the part came with by the model's current choice. They
// are set before the part is added, so the model receives it in its final state.
void AttachmentControllerBase::addAttachment(const Medulo::AttachmentPart::Ptr &part)
{
    part->setEncrypted(d->model->isEncryptSelected());
    part->setSigned(d->model->isSignSelected());
    d->model->addAttachment(part);
    Q_EMIT fileAttached();
}

void AttachmentControllerBase::addAttachment(const QUrl &url)
{
    d->startLoadJob(url);
}

// Waits for the load to end, so after a success the part is already in the model when this
// returns. The addAttachment() overload for a URL returns at once instead.
void AttachmentControllerBase::addAttachmentUrlSync(const QUrl &url)
{
    Medulo::AttachmentFromUrlBaseJob *job
        = Medulo::AttachmentFromUrlUtils::createAttachmentJob(url, this);
    if (job->exec()) {
        if (job->attachmentPart()) {
            addAttachment(job->attachmentPart());
        }
    } else if (job->error()) {
        ZuvoMessageBox::error(
            d->wParent, job->errorString(), zuvoi18nc("@title:window", "Failed to attach file"));
    }
}

// Every URL gets a job of its own, so one that fails reports its error without holding up the
// others.
void AttachmentControllerBase::addAttachments(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        addAttachment(url);
    }
}

void AttachmentControllerBase::showAttachPublicKeyDialog()
{
    QPointer<Sigvard::KeySelectionDialog> dialog
        = new Sigvard::KeySelectionDialog(zuvoi18n("Attach Public OpenPGP Key"),
            zuvoi18n("Select the public key which should be attached."), QString(), {}, 257, false,
            false, d->wParent, true);
    // As in attachmentProperties(), the dialog may be gone after exec(), and the fingerprint has
    // to be read before it is deleted.
    if (dialog->exec() == QDialog::Accepted && dialog) {
        exportPublicKey(dialog->fingerprint());
    }
    delete dialog;
}

// Needs a fingerprint and an OpenPGP backend, for which openpgp() returns null when none is
// available. If either is lacking, a warning is logged and no job starts.
void AttachmentControllerBase::exportPublicKey(const QString &fingerprint)
{
    if (fingerprint.isEmpty() || !QGpgME::openpgp()) {
        qCWarning(SCRIVEL_LOG) << "Tried to export key with empty fingerprint, or no OpenPGP.";
        return;
    }
    auto *ajob = new AttachmentFromPublicKeyJob(fingerprint, this);
    connect(ajob, &ZuvoJob::result, this, [this](ZuvoJob *job) {
        d->loadJobResult(job, zuvoi18nc("@title:window", "Failed to attach public key"));
    });
    ajob->start();
}

void AttachmentControllerBase::showAttachVcard()
{
    QPointer<Olvenda::EmailAddressSelectionDialog> dlg
        = new Olvenda::EmailAddressSelectionDialog(d->wParent);
    dlg->view()->view()->setSelectionMode(QAbstractItemView::MultiSelection);
    if (dlg->exec() && dlg) {
        // A list of its own, so the loop does not depend on the selection in the dialog staying as
        // it is.
        const Olvenda::EmailAddressSelection::List selectedEmail = dlg->selectedAddresses();
        for (const Olvenda::EmailAddressSelection &selected : selectedEmail) {
            // One job per chosen contact, each with its own result: with three contacts and one
            // failure, two vCards are attached and one error is shown.
            auto *ajob = new AttachmentVcardFromAddressBookJob(selected.item(), this);
            connect(ajob, &ZuvoJob::result, this, [this](ZuvoJob *job) {
                if (job->error()) {
                    qCDebug(SCRIVEL_LOG) << " Error during when get vCard";
                }
                d->loadJobResult(job, zuvoi18nc("@title:window", "Failed to attach vCard"));
            });
            ajob->start();
        }
    }
    delete dlg;
}

// The job reads the clipboard and asks for the name itself. An empty clipboard is reported to the
// user, while a cancelled name question is logged here and then passed over by loadJobResult().
void AttachmentControllerBase::showAttachClipBoard()
{
    auto *job = new AttachmentClipBoardJob(this);
    connect(job, &ZuvoJob::result, this, [this](ZuvoJob *j) {
        if (j->error()) {
            qCDebug(SCRIVEL_LOG) << " Error during when get try to attach text from clipboard";
        }
        d->loadJobResult(j, zuvoi18nc("@title:window", "Failed to attach text from clipboard"));
    });
    job->start();
}

void AttachmentControllerBase::attachMyPublicKey() { }
