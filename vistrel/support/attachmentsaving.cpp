// Saving parts to files, messages to mbox files, and deleting attachments from a message.
#include "util.h"

#include "vistrel/support/vistrel_debug.h"

#include "arborel/nodehelper.h"
#include "medulo/core/stringutil.h"
#include "prismar/webenginepage.h"

#include "commora/renamefiledialog.h"
#include "olvenda/item.h"
#include "olvenda/itemmodifyjob.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoio/filecopyjob.h"
#include "zuvoio/global.h"
#include "zuvoio/statjob.h"
#include "zuvoio/zuvofilewidget.h"
#include "zuvoio/zuvojobwidgets.h"
#include "zuvombox/mbox.h"
#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Vistrel
{
namespace
{
// Named as a download of the page is: a part's name never makes a hidden file, nor one whose
// name holds a character the user cannot see.
QString partFileName(const ZuvoMime::Content *content)
{
    // An empty name is passed on as it is, so that callers can recognise an unnamed part and
    // number it themselves.
    const QString name = Medulo::StringUtil::cleanFileName(Arborel::NodeHelper::fileName(content));
    return name.isEmpty() ? name : Prismar::WebEnginePage::safeDownloadName(name);
}

// A local path is tested directly. For other URLs a stat job runs, and exec() blocks until it
// ends; the answer is whether the job succeeded, so a stat that fails also reads as "not there".
bool urlExists(const QUrl &url, QWidget *parent)
{
    if (url.isLocalFile()) {
        return QFile::exists(url.toLocalFile());
    }
    ZuvoIO::StatJob *job = ZuvoIO::stat(url, ZuvoIO::StatJob::DestinationSide, ZuvoIO::StatBasic);
    ZuvoJobWidgets::setWindow(job, parent);
    return job->exec();
}

QString couldNotWriteText(const QString &fileName, const QString &errorString)
{
    return zuvoi18nc("1 = file name, 2 = error string",
        "<qt>Could not write to the file<br /><filename>%1</filename><br /><br />%2</qt>", fileName,
        errorString);
}

// "a.txt" -> "a_2.txt", "README" -> "README_2", ".bashrc" -> "_2.bashrc".
QString numberedName(const QString &name, int num)
{
    QString candidate = name;
    const QString suffix = QLatin1Char('_') + QString::number(num);
    // Only the last dot counts, so "a.tar.gz" with number 2 becomes "a.tar_2.gz".
    const qsizetype dot = candidate.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        candidate.append(suffix);
    } else {
        candidate.insert(dot, suffix);
    }
    return candidate;
}

// The encoded bytes that stand for the part on disk. A message or a multipart is written so
// that a line of it that ends in a CR keeps it when the file is read (its LF form would read as
// a CRLF line end there), and a signature over it still holds.
QByteArray bytesToSave(const ZuvoMime::Content *content)
{
    // An attached message is tested first, before the check for child parts, and falls back to its
    // encoded body when no message object is to be had. A part that is neither a message nor a
    // multipart is saved from its decoded body, so a picture sent as base64 lands on disk as a
    // picture.
    if (content->bodyIsMessage()) {
        if (const auto message = content->bodyAsMessage()) {
            return ZuvoMime::losslessContent(*message);
        }
        return content->encodedBody();
    }
    if (!content->contents().isEmpty()) {
        return ZuvoMime::losslessContent(*content);
    }
    return content->decodedBody();
}

bool writeData(QIODevice &file, const QByteArray &data)
{
    QDataStream stream(&file);
    // Raw writing adds no length prefix, which the stream's << operator would put before a byte
    // array. A short write gives a smaller count, and an error gives -1; both come out as false.
    return stream.writeRawData(data.constData(), int(data.size())) == data.size();
}

void saveError(QWidget *parent, const QString &text)
{
    ZuvoMessageBox::error(parent, text, zuvoi18n("Error saving attachment"));
}

void mboxError(QWidget *parent, const QString &text, const QString &caption)
{
    ZuvoMessageBox::error(parent, text, caption);
}
}

// True means go ahead: either nothing is at the URL, or the user was asked and did not cancel.
bool Util::checkOverwrite(const QUrl &url, QWidget *parent)
{
    if (!urlExists(url, parent)) {
        return true;
    }
    return ZuvoMessageBox::warningContinueCancel(parent,
               zuvoi18n(
                   "A file named \"%1\" already exists. Are you sure you want to overwrite it?",
                   url.toDisplayString()),
               zuvoi18n("Overwrite File?"), ZuvoStandardGuiItem::overwrite(),
               ZuvoStandardGuiItem::cancel(), QString(), ZuvoMessageBox::Notify)
        != ZuvoMessageBox::Cancel;
}

// Writes one part and reports a failure to the user itself, so callers need only the result.
// Whether an existing file may be replaced has to be settled before the call, as
// saveContentsToDisk() does with its rename dialog; the overwrite argument is for the copy job of
// a URL that is not local.
bool Util::saveContent(QWidget *parent, ZuvoMime::Content *content, const QUrl &url, bool overwrite)
{
    const QByteArray data = bytesToSave(content);
    qCWarning(VISTREL_LOG)
        << "Port the encryption/signature handling when saving a ZuvoMime::Content.";

    if (url.isLocalFile()) {
        // Written beside the target and renamed over it when complete: a failed write never
        // destroys the file that was there.
        QSaveFile file(url.toLocalFile());
        if (!file.open(QIODevice::WriteOnly)) {
            saveError(parent, couldNotWriteText(file.fileName(), file.errorString()));
            return false;
        }
        if (!writeData(file, data)) {
            // Read before cancelWriting(), which puts its own error in place of the one that
            // stopped the write.
            const QString error = file.errorString();
            file.cancelWriting();
            saveError(parent, couldNotWriteText(file.fileName(), error));
            return false;
        }
        // Only commit() moves the data to the target name. Leaving the function earlier discards
        // the temporary file.
        if (!file.commit()) {
            saveError(parent, couldNotWriteText(file.fileName(), file.errorString()));
            return false;
        }
        return true;
    }

    // A target that is not local is written here first and then copied. The file is removed when
    // this function returns, so the copy has to be finished by then, which the blocking exec()
    // below ensures.
    QTemporaryFile tempFile;
    if (!tempFile.open()) {
        saveError(parent,
            zuvoi18nc("1 = error string", "Could not create temporary file: <message>%1</message>",
                tempFile.errorString()));
        return false;
    }
    // The flush is part of the check: buffered data may fail to reach the disk only at this point,
    // for instance when it is full, and the copy job reads the file by its name.
    if (!writeData(tempFile, data) || !tempFile.flush()) {
        saveError(parent, couldNotWriteText(tempFile.fileName(), tempFile.errorString()));
        return false;
    }
    const QString tempName = tempFile.fileName();
    tempFile.close();
    ZuvoIO::FileCopyJob *job = ZuvoIO::file_copy(QUrl::fromLocalFile(tempName), url, -1,
        overwrite ? ZuvoIO::JobFlags(ZuvoIO::Overwrite) : ZuvoIO::DefaultFlags);
    ZuvoJobWidgets::setWindow(job, parent);
    if (!job->exec()) {
        saveError(parent, couldNotWriteText(url.toDisplayString(), job->errorString()));
        return false;
    }
    return true;
}

// A single part gets a save dialog in which the user names the file; for two or more the user
// picks a folder and the names come from the parts. The result is false for an empty list, a
// cancelled dialog or at least one failed save. Files that were written are appended to savedUrls,
// so after a false result it can still hold entries.
bool Util::saveContentsToDisk(
    QWidget *parent, const QList<ZuvoMime::Content *> &contents, QList<QUrl> &savedUrls)
{
    if (contents.isEmpty()) {
        return false;
    }
    const bool several = contents.size() >= 2;
    QString recentDirClass;
    QUrl startUrl = ZuvoFileWidget::getStartUrl(
        QUrl(QStringLiteral("zuvofiledialog:///attachmentDir")), recentDirClass);
    QUrl targetUrl;
    QUrl folderToRemember;
    QUrl folder;
    if (!several) {
        QString name = partFileName(contents.constFirst());
        if (name.isEmpty()) {
            name = zuvoi18nc("filename for an unnamed attachment", "attachment.1");
        }
        // setPath() expects decoded text, so the path is read fully decoded. A folder called
        // "100%", read in encoded form as "100%25", would be set as a different folder whose name
        // really contains "%25".
        startUrl.setPath(startUrl.path(QUrl::FullyDecoded) + QLatin1Char('/') + name);
        // The dialog does not ask about overwriting, because the loop below checks for an existing
        // file and offers a rename as well.
        targetUrl = ZuvoMessageBox::getSaveFileUrl(parent, zuvoi18n("Save Attachment"), startUrl,
            QString(), QFileDialog::DontConfirmOverwrite);
        if (targetUrl.isEmpty()) {
            return false;
        }
        folderToRemember = ZuvoIO::upUrl(targetUrl);
    } else {
        folder = ZuvoMessageBox::getExistingDirectoryUrl(
            parent, zuvoi18n("Save Attachments To"), startUrl, QFileDialog::ShowDirsOnly);
        if (!folder.isValid() || folder.isEmpty()) {
            return false;
        }
        // File names are appended as text: without the slash, "/home/a" and "x.txt" would give
        // "/home/ax.txt".
        if (!folder.path().endsWith(QLatin1Char('/'))) {
            folder.setPath(folder.path() + QLatin1Char('/'));
        }
        folderToRemember = folder;
    }
    // getStartUrl() filled this in above; when it is empty there is no list in which to remember
    // the folder.
    if (!recentDirClass.isEmpty()) {
        ZuvoRecentDirs::add(recentDirClass, folderToRemember.path());
    }

    bool globalResult = true;
    // Counts the uses of each file name within this call, so that two parts with one name do not
    // end up in the same file. Files already on disk are dealt with separately, further down.
    QHash<QString, int> renameNumbering;
    int unnamedAttachmentsCount = 0;
    // Lives across the passes of the loop, so that an overwrite-all answer also holds for later
    // parts. The initial value only says that no such answer has been given yet.
    int conflictMode = Commora::RenameFileDialog::RENAMEFILE_IGNORE;
    for (ZuvoMime::Content *content : contents) {
        QUrl curUrl;
        if (!several) {
            curUrl = targetUrl;
        } else {
            QString fileName = partFileName(content);
            if (fileName.isEmpty()) {
                // Counts unnamed parts only: with a named part between two unnamed ones, these
                // become attachment.1 and attachment.2.
                ++unnamedAttachmentsCount;
                fileName = zuvoi18nc("filename for the %1-th unnamed attachment", "attachment.%1",
                    unnamedAttachmentsCount);
            }
            curUrl = folder;
            QString path = curUrl.path();
            if (!path.endsWith(QLatin1Char('/'))) {
                path.append(QLatin1Char('/'));
            }
            curUrl.setPath(path + fileName);
        }
        if (curUrl.isEmpty()) {
            continue;
        }
        // The detached S/MIME signature belongs to the message, not to the files saved from it.
        if (several && curUrl.fileName() == QLatin1String("smime.p7s")) {
            // Leaves before the numbering, so the skipped part uses up no name. When it is the
            // only part chosen, it is saved like any other.
            continue;
        }

        const QString origFile = curUrl.fileName();
        QString file = origFile;
        // Three parts called "a.txt": the first finds no entry and keeps its name. The second
        // starts from 1, moves to 2 and becomes "a_2.txt". The third starts from 2 and becomes
        // "a_3.txt".
        int num = renameNumbering.value(origFile, 1);
        while (renameNumbering.contains(file)) {
            ++num;
            file = numberedName(origFile, num);
        }
        // The name is taken off and the final one put back. With a single part nothing was used
        // before, so the user's own choice comes out unchanged.
        curUrl = curUrl.adjusted(QUrl::RemoveFilename);
        QString dirPath = curUrl.path();
        if (!dirPath.endsWith(QLatin1Char('/'))) {
            dirPath.append(QLatin1Char('/'));
        }
        curUrl.setPath(dirPath + file);
        renameNumbering[origFile] += 1;
        if (file != origFile) {
            // The made-up name is taken as well: a later part really called "a_2.txt" then finds
            // it in use and becomes "a_2_2.txt".
            renameNumbering[file] += 1;
        }

        bool overwrite = false;
        if (conflictMode == Commora::RenameFileDialog::RENAMEFILE_IGNOREALL) {
            continue;
        }
        if (conflictMode == Commora::RenameFileDialog::RENAMEFILE_OVERWRITEALL) {
            overwrite = true;
        } else if (urlExists(curUrl, parent)) {
            // exec() runs an event loop in which the parent, and the dialog with it, may be
            // destroyed. The QPointer is null in that case, which the test before newName() checks
            // and the delete tolerates.
            QPointer<Commora::RenameFileDialog> dialog
                = new Commora::RenameFileDialog(curUrl, several, parent);
            conflictMode = dialog->exec();
            if (conflictMode == Commora::RenameFileDialog::RENAMEFILE_RENAME && dialog) {
                curUrl = dialog->newName();
            }
            delete dialog;
            if (conflictMode == Commora::RenameFileDialog::RENAMEFILE_IGNORE
                || conflictMode == Commora::RenameFileDialog::RENAMEFILE_IGNOREALL) {
                continue;
            }
            // A rename leaves this false, since the user chose a new place and did not agree to
            // replace anything.
            overwrite = conflictMode == Commora::RenameFileDialog::RENAMEFILE_OVERWRITE
                || conflictMode == Commora::RenameFileDialog::RENAMEFILE_OVERWRITEALL;
        }
        if (saveContent(parent, content, curUrl, overwrite)) {
            savedUrls.append(curUrl);
        } else {
            // One failed part does not stop the others; the loop goes on and only the overall
            // result turns false.
            globalResult = false;
        }
    }
    return globalResult;
}

bool Util::saveAttachments(
    const QList<ZuvoMime::Content *> &contents, QWidget *parent, QList<QUrl> &savedUrls)
{
    // Tells the user that there is nothing to save, where saveContentsToDisk() would return false
    // without a word.
    if (contents.isEmpty()) {
        ZuvoMessageBox::information(parent, zuvoi18n("Found no attachments to save."));
        return false;
    }
    return saveContentsToDisk(parent, contents, savedUrls);
}

// Suggests a file name from the subject of the message, or from the translated word for "message"
// if the item carries no message payload.
QString Util::generateFileNameForExtension(const Olvenda::Item &msgBase, const QString &extension)
{
    QString fileName;
    if (msgBase.hasPayload<std::shared_ptr<ZuvoMime::Message>>()) {
        const auto message = msgBase.payload<std::shared_ptr<ZuvoMime::Message>>();
        fileName = Medulo::StringUtil::cleanFileName(
            Medulo::StringUtil::cleanSubject(message.get()).trimmed());
        fileName.remove(QLatin1Char('"'));
    } else {
        fileName = zuvoi18n("message");
    }
    // Keeps a subject that already ends in the extension from getting it twice: "backup.mbox"
    // stays as it is. The comparison is case-sensitive, so "backup.MBOX" becomes
    // "backup.MBOX.mbox".
    if (!fileName.endsWith(extension)) {
        fileName += extension;
    }
    return fileName;
}

QString Util::generateMboxFileName(const Olvenda::Item &msgBase)
{
    return generateFileNameForExtension(msgBase, QStringLiteral(".mbox"));
}

bool Util::saveMessageInMbox(
    const QList<Olvenda::Item> &retrievedMsgs, QWidget *parent, bool appendMessages)
{
    // For callers that do not need to know where the mailbox went; the URL is dropped.
    QUrl url;
    return saveMessageInMboxAndGetUrl(url, retrievedMsgs, parent, appendMessages);
}

// Writes the messages into one mailbox at a place the user picks, with a name suggested by the
// first message. The url argument is set only on success. A cancelled dialog gives false just as
// an error does, but without an error box.
bool Util::saveMessageInMboxAndGetUrl(
    QUrl &url, const QList<Olvenda::Item> &retrievedMsgs, QWidget *parent, bool appendMessages)
{
    if (retrievedMsgs.isEmpty()) {
        return false;
    }
    const QString fileName = generateMboxFileName(retrievedMsgs.constFirst());
    const QString filter = zuvoi18n("Mailbox file (*.mbox);;All Files (*)");
    QString recentDirClass;
    QUrl startUrl = ZuvoFileWidget::getStartUrl(
        QUrl(QStringLiteral("zuvofiledialog:///savemessage")), recentDirClass);
    startUrl.setPath(startUrl.path(QUrl::FullyDecoded) + QLatin1Char('/') + fileName);
    // When appending, choosing an existing file is the normal case, so the dialog does not ask
    // about replacing it. Otherwise its confirmation is the only question the user gets.
    const QUrl dirUrl = ZuvoMessageBox::getSaveFileUrl(parent,
        zuvoi18np("Save Message", "Save Messages", retrievedMsgs.count()), startUrl, filter,
        appendMessages ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options());
    if (dirUrl.isEmpty()) {
        return false;
    }

    const QString errorCaption = zuvoi18n("Error saving message");
    const bool local = dirUrl.isLocalFile();
    const QString destination = local ? dirUrl.toLocalFile() : QString();
    // The new mailbox is built in a file of its own and only then put in place: an existing
    // file stays whole until the new one is complete. Appending writes to the file itself,
    // leaving its messages untouched.
    std::unique_ptr<QTemporaryFile> tempFile;
    QString localFileName;
    if (local && appendMessages) {
        localFileName = destination;
    } else {
        // For a local target the temporary file is made in the target's own folder: rename()
        // cannot move a file from one file system to another. For other targets the default
        // temporary folder will do, since the file is copied from there.
        tempFile = local ? std::make_unique<QTemporaryFile>(
                       QFileInfo(destination).absolutePath() + QStringLiteral("/.mbox-XXXXXX"))
                         : std::make_unique<QTemporaryFile>();
        if (!tempFile->open()) {
            mboxError(parent,
                zuvoi18nc("1 = error string",
                    "Could not create temporary file: <message>%1</message>",
                    tempFile->errorString()),
                errorCaption);
            return false;
        }
        localFileName = tempFile->fileName();
        // Closing leaves the file on disk, and the mailbox code below opens it by name. It is
        // removed when tempFile is destroyed, which covers the early returns from here on.
        tempFile->close();
    }

    ZuvoMBox::MBox mbox;
    // Loading comes first even for a new, empty file: save() below is given no name and goes by
    // the one loaded here.
    if (!mbox.load(localFileName)) {
        if (appendMessages) {
            mboxError(parent, zuvoi18n("File %1 could not be loaded.", localFileName),
                zuvoi18n("Error loading message"));
        } else {
            // Names the place the user picked when it is local, as the name of the temporary file
            // would mean nothing to them.
            mboxError(parent,
                zuvoi18n("File %1 could not be created.",
                    destination.isEmpty() ? localFileName : destination),
                errorCaption);
        }
        return false;
    }
    for (const Olvenda::Item &item : retrievedMsgs) {
        // An item without a message payload is passed over without an error, while a message that
        // cannot be appended ends the whole save.
        if (item.hasPayload<std::shared_ptr<ZuvoMime::Message>>()) {
            const ZuvoMBox::MBoxEntry entry
                = mbox.appendMessage(item.payload<std::shared_ptr<ZuvoMime::Message>>());
            if (!entry.isValid()) {
                mboxError(parent, zuvoi18n("We cannot append message to mbox."), errorCaption);
                return false;
            }
        }
    }
    if (!mbox.save()) {
        mboxError(parent, zuvoi18n("We cannot save message."), errorCaption);
        return false;
    }

    if (local) {
        // No temporary file means that the messages were appended to the destination itself, and
        // nothing has to be moved.
        if (tempFile) {
            const QString tempName = tempFile->fileName();
            const QFileInfo existing(destination);
            // QTemporaryFile creates files that only their owner can read, and a rename keeps
            // those permissions. The mailbox therefore takes over those of the file it replaces,
            // or gets rw-r--r-- if it is new.
            QFile::setPermissions(tempName,
                existing.exists() ? existing.permissions()
                                  : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                        | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
            // rename() replaces the old file in one step.
            if (std::rename(QFile::encodeName(tempName).constData(),
                    QFile::encodeName(destination).constData())
                != 0) {
                mboxError(parent,
                    couldNotWriteText(destination, QString::fromLocal8Bit(std::strerror(errno))),
                    errorCaption);
                return false;
            }
            // After the rename the temporary name no longer belongs to this file, so the
            // destructor must not try to delete it. On a failed rename this line is not reached
            // and the leftover is cleaned up.
            tempFile->setAutoRemove(false);
        }
        url = QUrl::fromLocalFile(destination);
        ZuvoRecentDirs::add(
            recentDirClass, url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash).path());
        return true;
    }

    // A file placed remotely replaces what is there only when the user was asked about it (the
    // dialog confirms overwriting unless messages are appended).
    ZuvoIO::FileCopyJob *job = ZuvoIO::file_copy(QUrl::fromLocalFile(localFileName), dirUrl, -1,
        appendMessages ? ZuvoIO::DefaultFlags : ZuvoIO::JobFlags(ZuvoIO::Overwrite));
    ZuvoJobWidgets::setWindow(job, parent);
    // Blocks until the copy has ended, so the temporary file is still there while it is being
    // read.
    if (!job->exec()) {
        mboxError(
            parent, couldNotWriteText(dirUrl.toDisplayString(), job->errorString()), errorCaption);
        return false;
    }
    // The temporary copy goes away with this function, so the caller gets the place it is now.
    url = dirUrl;
    return true;
}

// Puts a small text part in place of the attachment, recording what was removed. Only the message
// in memory changes; storeMessageAfterDeletion() is the step that stores it. The result is false,
// with nothing changed, for null, for a part without a parent and for a part that is already such
// a replacement.
bool Util::deleteAttachment(ZuvoMime::Content *node)
{
    if (!node) {
        return false;
    }
    ZuvoMime::Content *parentNode = node->parent();
    if (!parentNode) {
        return false;
    }
    QString filename;
    QString name;
    QByteArray mimetype;
    // Called with false so that a missing header is not created just by looking; the strings then
    // stay empty.
    if (auto cd = node->contentDisposition(false)) {
        filename = cd->filename();
    }
    if (auto ct = node->contentType(false)) {
        name = ct->name();
        mimetype = ct->mimeType();
    }
    // Without this check a second deletion would wrap the replacement in another one, named
    // "Deleted: Deleted: a.pdf".
    if (mimetype == "text/x-moz-deleted") {
        return false;
    }

    const QString newName
        = zuvoi18nc("Argument is the original name of the deleted attachment", "Deleted: %1", name);
    auto deletePart = new ZuvoMime::Content;
    auto deleteCt = deletePart->contentType(true);
    deleteCt->setMimeType("text/x-moz-deleted");
    deleteCt->setName(newName);
    deleteCt->setCharset("utf-8");
    deletePart->contentDisposition(true)->setDisposition(ZuvoMime::Headers::CDattachment);
    deletePart->contentDisposition(true)->setFilename(newName);
    // The body is UTF-8 and may hold translated text or names outside ASCII; quoted-printable
    // carries those bytes in plain ASCII.
    deletePart->contentTransferEncoding(true)->setEncoding(ZuvoMime::Headers::CEquPr);
    const QString body = QLatin1Char('\n')
        + zuvoi18n("You deleted an attachment from this message. The original MIME headers for "
                   "the attachment were:")
        + QLatin1String("\n\nContent-Type: ") + QString::fromLatin1(mimetype)
        + QLatin1String("\nname=\"") + name + QLatin1String("\"\nfilename=\"") + filename
        + QLatin1Char('"');
    deletePart->setBody(body.toUtf8());
    // Name, file name and type were read above, before the part leaves the tree. The replacement
    // goes to the end of the parent: deleting a.pdf from text, a.pdf, b.pdf leaves text, b.pdf,
    // replacement.
    parentNode->removeContent(node, true);
    parentNode->appendContent(deletePart);
    // Comes after both changes to the children, so that the parent is assembled with the
    // replacement and without the attachment.
    parentNode->assemble();
    return true;
}

// Returns how many parts were really replaced: a list of one attachment, a null and an earlier
// replacement gives 1.
int Util::deleteAttachments(const QList<ZuvoMime::Content *> &nodes)
{
    int result = 0;
    for (ZuvoMime::Content *node : nodes) {
        if (deleteAttachment(node)) {
            ++result;
        }
    }
    return result;
}

// Works on a copy of the item, so the caller's item keeps its payload and remote id. The job is
// returned without waiting for it, and a caller that has to react to the outcome connects to its
// result.
Olvenda::ItemModifyJob *Util::storeMessageAfterDeletion(
    const Olvenda::Item &item, const ZuvoMime::Message &message, QObject *session)
{
    Olvenda::Item changed = item;
    changed.setPayloadFromData(ZuvoMime::losslessContent(message));
    // The message is no longer the one the server holds under that id.
    changed.setRemoteId(QString());
    auto job = new Olvenda::ItemModifyJob(changed, session);
    // The job is also the context object, so the connection ends with it. A failure is only logged
    // here, not shown to the user.
    QObject::connect(job, &ZuvoJob::result, job, [](ZuvoJob *j) {
        if (j->error()) {
            qCWarning(VISTREL_LOG)
                << "Cannot store the message without the attachment:" << j->errorString();
        }
    });
    return job;
}
}
