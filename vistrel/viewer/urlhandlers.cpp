/*
 * Decides what a click, shift click, right click, hover or drag on a link in the shown message
 * does, going by the link's scheme and path. A handler answers false or an empty text to leave the
 * link to the next one, and reaches the viewer only through the URLHandlerHost it is handed, which
 * may be null and is tested before use. Links that steer the viewer or a plug-in must carry the
 * page's command token; refuseForeignCommand takes those without it and nothing further happens.
 * Attachment and body-part links are first resolved to a node of the shown message. Links to the
 * outside end in ZuvoRunURLHandler, which asks the user about local targets before it passes them
 * on. The only state used here is the plug-in registrations in BodyPartURLHandlerManager.
 */
#include "vistrel/viewer/urlhandlers_p.h"

#include "vistrel/render/viewercommandlink.h"
#include "vistrel/support/util.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/viewer/attachmentnodes_p.h"
#include "vistrel/viewer/bodyparturlhandler.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/urlhandlerhost.h"
#include "vistrel/viewer/viewer.h"

#include "arborel/nodehelper.h"
#include "arborel/partnodebodypart.h"

#include "adlet/executableutils.h"
#include "commora/broadcaststatus.h"
#include "olvenda/contactsearchjob.h"
#include "olvenda/item.h"
#include "olvenda/messageflags.h"
#include "olvenda/openemailaddressjob.h"
#include "sigvard/auditlogviewer.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoio/openurljob.h"
#include "zuvombox/mbox.h"
#include "zuvomime/message.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>

using namespace Vistrel;
using namespace Vistrel::AttachmentNodes;

namespace
{
// An exact comparison is enough, because QUrl keeps schemes in lower case. The body-part scheme
// "x-pelorin" is a different one and does not match.
bool isPelorin(const QUrl &url)
{
    return url.scheme() == QLatin1String("pelorin");
}

// A command link that the viewer did not write: taken, so that nobody else acts on it, and left
// without effect.
bool refuseForeignCommand(const QUrl &url, URLHandlerHost *w)
{
    // The host is used without a test, so callers rule out a null one first. False means "go on";
    // on true the caller must stop and report the link as taken.
    if (ViewerCommandLink::carriesToken(url, w->commandToken())) {
        return false;
    }
    qCWarning(VISTREL_LOG) << "Ignoring a command link the viewer did not write:"
                           << url.toDisplayString();
    return true;
}
}

// --- viewer commands ---

namespace
{
// The viewer's own command links: what each one's path is, what it does and what the status bar
// says of it.
struct ViewerCommand
{
    // Compared with the link's whole decoded path, case included: "pelorin:showHTML" matches,
    // "pelorin:/showHTML" does not because of its slash.
    const char *path;
    // The untranslated text; urlStatusText translates it each time it is shown.
    const char *statusText;
    // A plain function pointer, so the lambdas in the table can capture nothing and get all they
    // need from the host. It runs only with a host that is not null and after the token was
    // checked.
    void (*run)(URLHandlerHost *w);
};

// One row per command, found by path. A row that changes how the message is shown sets its switch
// first and then forces an update, because the switch only takes effect with the next render; the
// two online rows just pass a request to the host.
const ViewerCommand viewerCommands[] = {
    { "showHTML", "Turn on HTML rendering for this message.",
        [](URLHandlerHost *w) {
            w->setDisplayFormatMessageOverwrite(Viewer::Html);
            w->update(Arborel::UpdateMode::Force);
        } },
    { "goOnline", "Work online.",
        [](URLHandlerHost *w) { w->requestResourceOnline(Viewer::AllResources); } },
    { "goResourceOnline", "Make account online.",
        [](URLHandlerHost *w) { w->requestResourceOnline(Viewer::SelectedResource); } },
    { "loadExternal", "Load external references from the Internet for this message.",
        [](URLHandlerHost *w) {
            w->setHtmlLoadExtOverride(true);
            w->update(Arborel::UpdateMode::Force);
        } },
    { "decryptMessage", "Decrypt message.",
        [](URLHandlerHost *w) {
            w->setDecryptMessageOverwrite(true);
            w->update(Arborel::UpdateMode::Force);
        } },
    { "showSignatureDetails", "Show signature details.",
        [](URLHandlerHost *w) {
            w->setShowSignatureDetails(true);
            w->update(Arborel::UpdateMode::Force);
        } },
    { "hideSignatureDetails", "Hide signature details.",
        [](URLHandlerHost *w) {
            w->setShowSignatureDetails(false);
            w->update(Arborel::UpdateMode::Force);
        } },
    { "showEncryptionDetails", "Show encryption details.",
        [](URLHandlerHost *w) {
            w->setShowEncryptionDetails(true);
            w->update(Arborel::UpdateMode::Force);
        } },
    { "hideEncryptionDetails", "Hide encryption details.",
        [](URLHandlerHost *w) {
            w->setShowEncryptionDetails(false);
            w->update(Arborel::UpdateMode::Force);
        } },
};

// Gives a pointer into the static table, which stays valid, or null for another scheme or an
// unknown path such as "levelquote". The token plays no part here, so hovering over a command link
// shows its text whether or not the link carries the mark.
const ViewerCommand *viewerCommand(const QUrl &url)
{
    if (!isPelorin(url)) {
        return nullptr;
    }
    const QString path = url.path(QUrl::FullyDecoded);
    for (const ViewerCommand &command : viewerCommands) {
        if (path == QLatin1String(command.path)) {
            return &command;
        }
    }
    return nullptr;
}
}

bool PelorinProtocolURLHandler::handleUrlClick(const QUrl &url, URLHandlerHost *w) const
{
    // Without a host no command could run, so a null one is treated like an unknown command and
    // the link goes on to the next handler.
    const ViewerCommand *command = w ? viewerCommand(url) : nullptr;
    if (!command) {
        return false;
    }
    // A refused link is reported as taken too; answering false would offer it to the remaining
    // handlers.
    if (!refuseForeignCommand(url, w)) {
        command->run(w);
    }
    return true;
}

bool PelorinProtocolURLHandler::handleUrlContextMenu(
    const QUrl &url, const QPoint &, URLHandlerHost *) const
{
    // Takes the right click on any pelorin link, known command or not, and shows no menu.
    return isPelorin(url);
}

QString PelorinProtocolURLHandler::urlStatusText(const QUrl &url, URLHandlerHost *) const
{
    // Only the hover text of help links comes from here; a click on one is handled by
    // ZuvoRunURLHandler.
    if (url.scheme() == QLatin1String("help")) {
        return zuvoi18n("Open Documentation");
    }
    const ViewerCommand *command = viewerCommand(url);
    return command ? zuvoi18n(command->statusText) : QString();
}

// --- quote levels ---

bool ExpandCollapseQuoteURLManager::handleUrlClick(const QUrl &url, URLHandlerHost *w) const
{
    if (!w || !isPelorin(url) || url.path(QUrl::FullyDecoded) != QLatin1String("levelquote")) {
        return false;
    }
    if (refuseForeignCommand(url, w)) {
        return true;
    }
    // The query is the level itself: "pelorin:levelquote?2" folds from level 2 on and "?-1" passes
    // -1. A query that is no number, or none at all, leaves ok false; the link is then taken but
    // changes nothing.
    bool ok = false;
    const int level = url.query(QUrl::FullyDecoded).trimmed().toInt(&ok);
    if (ok) {
        w->slotLevelQuote(level);
    }
    return true;
}

bool ExpandCollapseQuoteURLManager::handleUrlContextMenu(
    const QUrl &, const QPoint &, URLHandlerHost *) const
{
    return false;
}

QString ExpandCollapseQuoteURLManager::urlStatusText(const QUrl &url, URLHandlerHost *) const
{
    if (!isPelorin(url) || url.path(QUrl::FullyDecoded) != QLatin1String("levelquote")) {
        return {};
    }
    const QString query = url.query(QUrl::FullyDecoded);
    if (query.isEmpty()) {
        return {};
    }
    // Only the sign is looked at: "-1" announces expanding, "2" announces collapsing.
    return query.startsWith(QLatin1Char('-')) ? zuvoi18n("Expand all quoted text.")
                                              : zuvoi18n("Collapse quoted text.");
}

bool ExpandCollapseQuoteURLManager::handleUrlDrag(const QUrl &, URLHandlerHost *) const
{
    return false;
}

// --- certificates ---

bool SMimeURLHandler::handleUrlClick(const QUrl &url, URLHandlerHost *w) const
{
    if (!w || url.scheme() != QLatin1String("key")) {
        return false;
    }
    // The path alone is the search text, so the mark in the fragment does not get into it:
    // "key:1A2B" gives "1A2B". With nothing to search for, the link is left to the other handlers.
    const QString keyId = url.path(QUrl::FullyDecoded);
    if (keyId.isEmpty()) {
        return false;
    }
    // The query goes to the certificate manager; a message must not choose it.
    if (refuseForeignCommand(url, w)) {
        return true;
    }
    // The arguments go to the process as a list, without a shell, so the key stays one argument
    // even with spaces or quotes in it. The window id is read from mainWindow() without a test, so
    // the host must supply a window.
    const QStringList args = { QStringLiteral("--parent-windowid"),
        QString::number(static_cast<qlonglong>(w->mainWindow()->winId())),
        QStringLiteral("--query"), keyId };
    const QString exec = Adlet::ExecutableUtils::findExecutable(QStringLiteral("certhold"));
    if (exec.isEmpty()) {
        qCWarning(VISTREL_LOG) << "Could not find certhold executable in PATH";
        ZuvoMessageBox::error(w->mainWindow(),
            zuvoi18n("Could not start certificate manager. Please check your installation."),
            zuvoi18n("Pelorin Error"));
        return false;
    }
    // Started detached, so the certificate manager keeps running when the viewer's process ends.
    QProcess::startDetached(exec, args);
    return true;
}

bool SMimeURLHandler::handleUrlContextMenu(const QUrl &, const QPoint &, URLHandlerHost *) const
{
    return false;
}

QString SMimeURLHandler::urlStatusText(const QUrl &url, URLHandlerHost *) const
{
    if (url.scheme() != QLatin1String("key")) {
        return {};
    }
    const QString keyId = url.path(QUrl::FullyDecoded);
    if (keyId.isEmpty()) {
        return {};
    }
    return zuvoi18n("Show certificate 0x%1", keyId);
}

// --- mail addresses ---

bool MailToURLHandler::handleUrlClick(const QUrl &, URLHandlerHost *) const
{
    // This handler adds only the hover text. A click on a mailto link without a fragment finds no
    // taker in the whole list, so the dispatcher answers false and the caller has to deal with it.
    return false;
}

bool MailToURLHandler::handleUrlContextMenu(const QUrl &, const QPoint &, URLHandlerHost *) const
{
    return false;
}

QString MailToURLHandler::urlStatusText(const QUrl &url, URLHandlerHost *) const
{
    if (url.scheme() != QLatin1String("mailto")) {
        return {};
    }
    return ZuvoEmailAddress::decodeMailtoUrl(url);
}

// --- contacts ---

namespace
{
void copyContactAddress(const QString &uid)
{
    Olvenda::ContactSearchJob job;
    job.setQuery(Olvenda::ContactSearchJob::ContactUid, uid, Olvenda::ContactSearchJob::ExactMatch);
    // The uid is matched exactly and only the first hit is read below, so one result is enough.
    job.setLimit(1);
    if (!job.exec()) {
        return;
    }
    const ZuvoContacts::Addressee::List contacts = job.contacts();
    // When the search fails or finds nobody, the clipboard keeps its contents and no status
    // message claims a copy.
    if (contacts.isEmpty()) {
        return;
    }
    const QString fullEmail = contacts.constFirst().fullEmail();
    // Set twice: once for the ordinary paste, once for the selection that X11 pastes with the
    // middle button. Qt ignores the second where the platform has no such selection.
    QApplication::clipboard()->setText(fullEmail, QClipboard::Clipboard);
    QApplication::clipboard()->setText(fullEmail, QClipboard::Selection);
    Commora::BroadcastStatus::instance()->setStatusMsg(zuvoi18n("Address copied to clipboard."));
}

// Returns before the contact is open: the job lives on the heap and reports through its result
// signal. A failure therefore shows up later, in a message box without a parent window, and cannot
// change what the click handler answered.
void openContact(const QString &uid)
{
    auto job = new Olvenda::OpenEmailAddressJob(uid);
    QObject::connect(job, &ZuvoJob::result, job, [job]() {
        if (job->error()) {
            qCWarning(VISTREL_LOG) << "Cannot open the contact:" << job->errorText();
            ZuvoMessageBox::error(nullptr, job->errorText(), zuvoi18n("Open in Address Book"));
        }
    });
    job->start();
}
}

bool ContactUidURLHandler::handleUrlClick(const QUrl &url, URLHandlerHost *) const
{
    if (url.scheme() != QLatin1String("uid")) {
        return false;
    }
    openContact(url.path(QUrl::FullyDecoded));
    return true;
}

bool ContactUidURLHandler::handleUrlContextMenu(
    const QUrl &url, const QPoint &p, URLHandlerHost *) const
{
    if (url.scheme() != QLatin1String("uid")) {
        return false;
    }
    const QString uid = url.path(QUrl::FullyDecoded);
    if (uid.isEmpty()) {
        return false;
    }
    QMenu menu;
    QAction *open = menu.addAction(
        QIcon::fromTheme(QStringLiteral("view-vexa-contacts")), zuvoi18n("&Open in Address Book"));
    QAction *copy = menu.addAction(
        QIcon::fromTheme(QStringLiteral("edit-copy")), zuvoi18n("&Copy Email Address"));
    // Blocks until the menu is closed and gives null when it is dismissed, which matches neither
    // action. The right click still counts as taken then, so no other handler opens a second menu.
    QAction *chosen = menu.exec(p);
    if (chosen == open) {
        openContact(uid);
    } else if (chosen == copy) {
        copyContactAddress(uid);
    }
    return true;
}

QString ContactUidURLHandler::urlStatusText(const QUrl &url, URLHandlerHost *) const
{
    if (url.scheme() != QLatin1String("uid")) {
        return {};
    }
    return zuvoi18n("Lookup the contact in Marnio");
}

// --- in-page anchors ---

bool HtmlAnchorHandler::handleUrlClick(const QUrl &url, URLHandlerHost *w) const
{
    // A command link's fragment is its mark, not a place on the page; an "about:" page with a
    // fragment is another page, which is asked about as every "about:" link is.
    if (!w || !url.host().isEmpty() || !url.hasFragment() || isPelorin(url)
        || url.scheme() == QLatin1String("x-pelorin") || url.scheme() == QLatin1String("about")) {
        return false;
    }
    // Links that name a host were passed on above, so a web address with a fragment is not
    // mistaken for a place on this page. The fragment is decoded before the search: "part%202"
    // looks for "part 2".
    w->scrollToAnchor(url.fragment(QUrl::FullyDecoded));
    return true;
}

bool HtmlAnchorHandler::handleUrlContextMenu(const QUrl &, const QPoint &, URLHandlerHost *) const
{
    return false;
}

QString HtmlAnchorHandler::urlStatusText(const QUrl &, URLHandlerHost *) const
{
    return {};
}

// --- attachments ---

ZuvoMime::Content *AttachmentURLHandler::nodeForUrl(const QUrl &url, URLHandlerHost *w)
{
    // Null stands for "not an attachment link", "no message shown" and "no such part" alike;
    // callers take it as a reason to leave the link alone. A non-null result also tells them that
    // the host and its message exist, so they use both without testing again.
    if (!w || !w->message() || url.scheme() != QLatin1String("attachment")) {
        return nullptr;
    }
    return w->nodeHelper()->fromHREF(w->message(), url);
}

bool AttachmentURLHandler::handleUrlClick(const QUrl &url, URLHandlerHost *w) const
{
    ZuvoMime::Content *node = nodeForUrl(url, w);
    if (!node) {
        return false;
    }
    // A link ending in "?place=header" scrolls to the attachment before opening it; without that
    // entry the value is empty and the attachment is just opened. Lower-casing lets "Header" match
    // as well.
    const QString place = QUrlQuery(url).queryItemValue(QStringLiteral("place")).toLower();
    if (place == QLatin1String("header")) {
        w->scrollToAttachment(node);
    }
    w->openAttachment(node, w->nodeHelper()->tempFileUrlFromNode(node));
    return true;
}

bool AttachmentURLHandler::handleUrlShiftClick(const QUrl &url, URLHandlerHost *w) const
{
    ZuvoMime::Content *node = nodeForUrl(url, w);
    // A deleted attachment has no contents left to save, so the link is not taken.
    if (!node || isDeleted(node)) {
        return false;
    }
    QList<QUrl> savedUrls;
    bool saved = false;
    // An attached message is written to an mbox file, which needs it wrapped in an item; any other
    // part is saved as it is.
    if (const auto inner = encapsulatedMessage(node)) {
        // Hides the parameter of the same name: inside this block url is the place the message was
        // saved to, filled in by the call below, not the link.
        QUrl url;
        saved = Util::saveMessageInMboxAndGetUrl(url, { itemForMessage(inner) }, w->viewer());
        if (saved) {
            savedUrls.append(url);
        }
    } else {
        saved = Util::saveContentsToDisk(w->viewer(), { node }, savedUrls);
    }
    // The folder widget appears only if something was really written. The click counts as taken in
    // any case, since the link did name an attachment.
    if (saved && !savedUrls.isEmpty()) {
        w->showOpenAttachmentFolderWidget(savedUrls);
    }
    return true;
}

bool AttachmentURLHandler::handleUrlContextMenu(
    const QUrl &url, const QPoint &p, URLHandlerHost *w) const
{
    ZuvoMime::Content *node = nodeForUrl(url, w);
    if (!node) {
        return false;
    }
    w->showAttachmentPopup(node, w->nodeHelper()->tempFileUrlFromNode(node).path(), p);
    return true;
}

QString AttachmentURLHandler::urlStatusText(const QUrl &url, URLHandlerHost *w) const
{
    ZuvoMime::Content *node = nodeForUrl(url, w);
    if (!node) {
        return {};
    }
    // The file name comes first, even for an attached message. Only a part without one is
    // described by its kind below.
    const QString name = Arborel::NodeHelper::fileName(node);
    if (!name.isEmpty()) {
        return zuvoi18n("Attachment: %1", name);
    }
    // A message with a Subject header is named by it, one without gets the plain wording; the
    // header pointer is null in that case and must be tested.
    if (const auto *message = dynamic_cast<ZuvoMime::Message *>(node)) {
        if (const auto *subject = message->subject(false)) {
            return zuvoi18n("Encapsulated Message (Subject: %1)", subject->asUnicodeString());
        }
        return zuvoi18n("Encapsulated Message");
    }
    return zuvoi18n("Unnamed attachment");
}

bool AttachmentURLHandler::acceptsUrlDrag(const QUrl &url, URLHandlerHost *w) const
{
    // Says only that the link names a part. handleUrlDrag may still refuse, for a deleted part or
    // when no file can be provided.
    return nodeForUrl(url, w) != nullptr;
}

// Gives the path of a local file to drag, or an empty string when none could be made. Needs a node
// from nodeForUrl, because it uses the host without testing it.
QString AttachmentURLHandler::fileForDrag(ZuvoMime::Content *node, URLHandlerHost *w)
{
    if (const auto inner = encapsulatedMessage(node)) {
        const Olvenda::Item item = itemForMessage(inner);
        const QString fileName
            = w->nodeHelper()->writeFileToTempFile(node, Util::generateMboxFileName(item));
        // Only the path is wanted from the call above. Whatever lies there is removed, so that the
        // mbox starts empty and does not gain the message a second time when the same attachment
        // is dragged again.
        QFile::remove(fileName);
        ZuvoMBox::MBox mbox;
        if (!mbox.load(fileName)) {
            qCWarning(VISTREL_LOG) << "MBOX: Impossible to open file";
            return {};
        }
        // Loading, appending and saving can each fail. Every failure gives an empty path, so that
        // handleUrlDrag never offers a file that is missing or incomplete.
        if (!mbox.appendMessage(item.payload<std::shared_ptr<ZuvoMime::Message>>()).isValid()) {
            qCWarning(VISTREL_LOG) << "MBOX: Unable to append message";
            return {};
        }
        if (!mbox.save()) {
            qCWarning(VISTREL_LOG) << "MBOX: Impossible to save file";
            return {};
        }
        return fileName;
    }
    QString fileName;
    // For a part with a Subject header and children, the last child is written out instead of the
    // whole. The test for children must stay, as constLast() on an empty list is undefined.
    if (node->hasHeader("Subject") && !node->contents().isEmpty()) {
        fileName = w->nodeHelper()->writeNodeToTempFile(node->contents().constLast());
    }
    // Reached with an empty name both when the case above does not apply and when writing the
    // child gave no file; the part's own temporary file is used then.
    if (fileName.isEmpty()) {
        fileName = w->nodeHelper()->tempFileUrlFromNode(node).toLocalFile();
    }
    return fileName;
}

bool AttachmentURLHandler::handleUrlDrag(const QUrl &url, URLHandlerHost *w) const
{
    ZuvoMime::Content *node = nodeForUrl(url, w);
    if (!node || isDeleted(node)) {
        return false;
    }
    const QString fileName = fileForDrag(node, w);
    if (fileName.isEmpty()) {
        return false;
    }
    // The file may hold decrypted data: the receiving program runs as the user, nobody else
    // needs to read it.
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The viewer is the parent of the drag, and setMimeData hands the mime data over to it, so
    // nothing is deleted here.
    auto *drag = new QDrag(w->viewer());
    auto *mimeData = new QMimeData;
    mimeData->setUrls({ QUrl::fromLocalFile(fileName) });
    drag->setMimeData(mimeData);
    const QString icon = Util::iconPathForContent(node, 16);
    if (!icon.isEmpty()) {
        drag->setPixmap(QIcon(icon).pixmap(16, 16));
    }
    // Blocks until the drop or its cancelling. The link counts as taken with either outcome.
    drag->exec(Qt::MoveAction);
    return true;
}

// --- body parts of renderer plug-ins ---

void BodyPartURLHandlerManager::registerHandler(
    const BodyPartURLHandler *handler, const QString &mimeType)
{
    if (!handler) {
        return;
    }
    // Removing first keeps each handler in the map once, so it is not asked twice about a link. It
    // also moves a handler registered again under the same type to the end of that list.
    unregisterHandler(handler);
    mHandlers[mimeType.toLatin1()].append(handler);
}

void BodyPartURLHandlerManager::unregisterHandler(const BodyPartURLHandler *handler)
{
    // erase() already gives the next entry, so the iterator is advanced only when nothing was
    // erased. Dropping emptied lists keeps types without handlers out of the map; a handler that
    // was never registered changes nothing.
    for (auto it = mHandlers.begin(); it != mHandlers.end();) {
        it->removeAll(handler);
        if (it->isEmpty()) {
            it = mHandlers.erase(it);
        } else {
            ++it;
        }
    }
}

QList<const BodyPartURLHandler *> BodyPartURLHandlerManager::handlers(
    const QByteArray &mimeType) const
{
    // Gives an empty list for an unknown type and, unlike operator[], adds no entry for it.
    return mHandlers.value(mimeType);
}

bool BodyPartURLHandlerManager::locate(
    const QUrl &url, URLHandlerHost *w, ZuvoMime::Content **node, QString *path) const
{
    // The token is tested here as well as in the click and right-click methods, because hovering
    // calls locate() directly: a body-part link without the mark shows no status text.
    if (!w || url.scheme() != QLatin1String("x-pelorin")
        || !ViewerCommandLink::carriesToken(url, w->commandToken())) {
        return false;
    }
    const QString urlPath = url.path(QUrl::FullyDecoded);
    qCDebug(VISTREL_LOG) << "BodyPartURLHandler: urlPath ==" << urlPath;
    static const QLatin1String prefix("/bodypart/");
    if (!urlPath.startsWith(prefix)) {
        return false;
    }
    // After the prefix exactly three pieces must follow. "/bodypart/7/N/save" gives "7", which is
    // not used, "N", which names the node, and "save", the path for the plug-in. One slash more or
    // less makes the link unusable.
    const QStringList pieces = urlPath.mid(prefix.size()).split(QLatin1Char('/'));
    if (pieces.size() != 3) {
        return false;
    }
    // The URL path was decoded once already and this piece is decoded again below. A slash meant
    // for the plug-in must thus be encoded twice: "%252F" is "%2F" when the path is split and "/"
    // only afterwards.
    QByteArray partPath = pieces.at(2).toLatin1();
    // The query is put back behind the path, so "save" with the query "x=1" reaches the plug-in as
    // "save?x=1". It is fetched still encoded because the joint decoding below undoes that once.
    if (url.hasQuery()) {
        partPath += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    }
    *path = QString::fromLatin1(QByteArray::fromPercentEncoding(partPath));
    *node = w->message() ? w->nodeHelper()->fromHREF(w->message(), QUrl(pieces.at(1))) : nullptr;
    // Callers must go by this answer and not by path, which is already filled in when no node was
    // found.
    return *node != nullptr;
}

// Handlers for the part's own type come first, followed by those registered without a type, so a
// specific plug-in is asked before a general one. A part without a content type gets only the
// latter.
QList<const BodyPartURLHandler *> BodyPartURLHandlerManager::handlersFor(
    ZuvoMime::Content *node) const
{
    QList<const BodyPartURLHandler *> result;
    if (const auto *ct = node->contentType(false)) {
        QByteArray type = ct->mimeType();
        // The older name is looked up under the current one. Plug-ins for contact cards have to
        // register for "text/vcard" to be found here.
        if (type == "text/x-vcard") {
            type = "text/vcard";
        }
        result = mHandlers.value(type);
    }
    result += mHandlers.value(QByteArray());
    return result;
}

bool BodyPartURLHandlerManager::handleUrlClick(const QUrl &url, URLHandlerHost *w) const
{
    // A plug-in acts on the part a body-part link names (imports a key, answers an invitation);
    // the same link written by a message must reach no plug-in and nobody else.
    if (w && url.scheme() == QLatin1String("x-pelorin") && refuseForeignCommand(url, w)) {
        return true;
    }
    ZuvoMime::Content *node = nullptr;
    QString path;
    // A link that carries the mark but does not lead to a part is not taken, and the following
    // handlers are asked.
    if (!locate(url, w, &node, &path)) {
        return false;
    }
    // Lives on the stack, so a plug-in may use it only during the call and must not keep the
    // pointer.
    Arborel::PartNodeBodyPart part(nullptr, nullptr, w->message().get(), node, w->nodeHelper());
    // The list is a copy: a plug-in that registers or unregisters a handler while it is being
    // called does not disturb the loop.
    const auto list = handlersFor(node);
    for (const BodyPartURLHandler *handler : list) {
        if (handler->handleClick(w->viewer(), &part, path)) {
            return true;
        }
    }
    return false;
}

bool BodyPartURLHandlerManager::handleUrlContextMenu(
    const QUrl &url, const QPoint &p, URLHandlerHost *w) const
{
    // As with the click, a foreign link is taken here, so its right click brings up no plug-in's
    // menu.
    if (w && url.scheme() == QLatin1String("x-pelorin") && refuseForeignCommand(url, w)) {
        return true;
    }
    ZuvoMime::Content *node = nullptr;
    QString path;
    if (!locate(url, w, &node, &path)) {
        return false;
    }
    Arborel::PartNodeBodyPart part(nullptr, nullptr, w->message().get(), node, w->nodeHelper());
    const auto list = handlersFor(node);
    for (const BodyPartURLHandler *handler : list) {
        if (handler->handleContextMenuRequest(&part, path, p)) {
            return true;
        }
    }
    return false;
}

QString BodyPartURLHandlerManager::urlStatusText(const QUrl &url, URLHandlerHost *w) const
{
    ZuvoMime::Content *node = nullptr;
    QString path;
    if (!locate(url, w, &node, &path)) {
        return {};
    }
    Arborel::PartNodeBodyPart part(nullptr, nullptr, w->message().get(), node, w->nodeHelper());
    const auto list = handlersFor(node);
    for (const BodyPartURLHandler *handler : list) {
        const QString text = handler->statusBarMessage(&part, path);
        // An empty text means that this plug-in has nothing to say, and the next one is asked.
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

// --- audit logs ---

namespace
{
// Empty both for other links and for an audit link without a log; callers treat the two alike and
// leave the link alone.
QString auditLogText(const QUrl &url)
{
    if (!isPelorin(url) || url.path(QUrl::FullyDecoded) != QLatin1String("showAuditLog")) {
        return {};
    }
    // The log travels in the link itself and is decoded in full: "log=a%20b" gives "a b".
    return QUrlQuery(url).queryItemValue(QStringLiteral("log"), QUrl::FullyDecoded);
}
}

bool ShowAuditLogURLHandler::handleUrlClick(const QUrl &url, URLHandlerHost *w) const
{
    const QString log = auditLogText(url);
    if (!w || log.isEmpty()) {
        return false;
    }
    // A log that the message wrote would be shown as if GnuPG had said it.
    if (refuseForeignCommand(url, w)) {
        return true;
    }
    // The default-constructed error stands for "no error", so the entry consists of the log text
    // alone.
    Sigvard::AuditLogViewer::showAuditLog(
        w->mainWindow(), Sigvard::AuditLogEntry(log, GpgME::Error()));
    return true;
}

bool ShowAuditLogURLHandler::handleUrlContextMenu(
    const QUrl &url, const QPoint &, URLHandlerHost *) const
{
    return !auditLogText(url).isEmpty();
}

QString ShowAuditLogURLHandler::urlStatusText(const QUrl &url, URLHandlerHost *) const
{
    if (auditLogText(url).isEmpty()) {
        return {};
    }
    return zuvoi18n("Show GnuPG Audit Log for this operation");
}

bool ShowAuditLogURLHandler::handleUrlDrag(const QUrl &, URLHandlerHost *) const
{
    return true;
}

// --- internal pictures ---

bool InternalImageURLHandler::handleUrlClick(const QUrl &, URLHandlerHost *) const
{
    return false;
}

bool InternalImageURLHandler::handleUrlContextMenu(
    const QUrl &, const QPoint &, URLHandlerHost *) const
{
    return false;
}

QString InternalImageURLHandler::urlStatusText(const QUrl &, URLHandlerHost *) const
{
    return {};
}

bool InternalImageURLHandler::acceptsUrlDrag(const QUrl &url, URLHandlerHost *) const
{
    // For a data link the path starts with the media type, as in "image/png;base64,", so this
    // accepts embedded pictures of any format and no other data.
    if (url.scheme() == QLatin1String("data") && url.path().startsWith(QLatin1String("image"))) {
        return true;
    }
    // locate() gives an empty string when the directory is not installed. That has to be tested,
    // because every path contains the empty string and any link would then pass for an internal
    // picture.
    const QString picsPath = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
        QStringLiteral("libvistrel/pics/"), QStandardPaths::LocateDirectory);
    return !picsPath.isEmpty() && url.path().contains(picsPath);
}

bool InternalImageURLHandler::handleUrlDrag(const QUrl &, URLHandlerHost *) const
{
    return false;
}

// --- everything opened outside the viewer ---

namespace
{
// A link to a server: a scheme that reaches another machine, with the machine named.
bool leavesForTheNetwork(const QUrl &url)
{
    static const QStringList network
        = { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
              QStringLiteral("ftps"), QStringLiteral("sftp"), QStringLiteral("smb"),
              QStringLiteral("fish"), QStringLiteral("vnc"), QStringLiteral("news") };
    // Both conditions count: "https:page" names no machine, so it is treated as a local target and
    // the user is asked. Schemes such as file, tel or help are not in the list and are asked about
    // too.
    return network.contains(url.scheme()) && !url.host().isEmpty();
}

// "file://localhost/…" names this computer's file as "file:///…" does.
QUrl withoutLocalHost(const QUrl &url)
{
    QString host = url.host();
    // "localhost." with the closing dot is the same name written in full, so the dot is dropped
    // before comparing.
    if (host.endsWith(QLatin1Char('.'))) {
        host.chop(1);
    }
    if (url.scheme() != QLatin1String("file")
        || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
        return url;
    }
    QUrl local = url;
    local.setHost(QString());
    return local;
}

// A message may link to any file of this computer, or to a scheme that starts some program
// (a dialler, a map, a help browser); its sender chose the target, so nothing of that opens
// before the user has seen what it is. Programs, scripts and desktop entries are never started
// from a message, whatever the answer: the most they get is to be shown as text.
bool confirmLocalTarget(const QUrl &url, URLHandlerHost *w)
{
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    // The name goes into a text with markup, where "a<b>.txt" would lose its "<b>". The unescaped
    // target is kept for the file checks.
    const QString escaped = target.toHtmlEscaped();
    QString mime;
    if (url.isLocalFile()) {
        const QFileInfo info(target);
        // A directory keeps an empty type and goes to the ordinary question. An existing file is
        // judged by its detected type, a missing one by its extension alone.
        if (!info.isDir()) {
            mime = info.exists()
                ? ZuvoIO::detectedMimeType(target)
                : QMimeDatabase().mimeTypeForFile(target, QMimeDatabase::MatchExtension).name();
        }
        // Either sign is enough: the type catches a script without the execute bit, the bit
        // catches a file whose type looks harmless. isFile() matters because directories usually
        // have that bit set as well.
        if (ZuvoIO::isExecutableType(mime) || (info.isFile() && info.isExecutable())) {
            const auto answer = ZuvoMessageBox::warningTwoActions(w->mainWindow(),
                zuvoi18n("This message links to the program <filename>%1</filename> on this "
                         "computer. Programs are never started from a message. Do you want to "
                         "see it as text?",
                    escaped),
                zuvoi18n("Link to a Program"),
                ZuvoGuiItem(zuvoi18nc("@action:button", "Show as Text")),
                ZuvoStandardGuiItem::cancel(), QString(),
                ZuvoMessageBox::Options(ZuvoMessageBox::Notify | ZuvoMessageBox::Dangerous));
            // Only says whether the user agreed to see the text; passing the link on is left to
            // the caller. Returning here also spares the user the second question below.
            return answer == ZuvoMessageBox::PrimaryAction;
        }
    }
    const QString text = url.isLocalFile()
        ? zuvoi18n("This message links to <filename>%1</filename> on this computer. Do you "
                   "want to open it?",
            escaped)
        : zuvoi18n("This message links to <filename>%1</filename>, which opens another program "
                   "rather than a web page. Do you want to open it?",
            escaped);
    const auto answer
        = ZuvoMessageBox::warningTwoActions(w->mainWindow(), text, zuvoi18n("Open Link?"),
            ZuvoGuiItem(zuvoi18nc("@action:button", "Open")), ZuvoStandardGuiItem::cancel(),
            QString(), ZuvoMessageBox::Options(ZuvoMessageBox::Notify | ZuvoMessageBox::Dangerous));
    return answer == ZuvoMessageBox::PrimaryAction;
}
}

bool ZuvoRunURLHandler::handleUrlClick(const QUrl &link, URLHandlerHost *w) const
{
    // "about:" pages are no part of the message: shown in its place they would replace it.
    static const QStringList schemes = { QStringLiteral("http"), QStringLiteral("https"),
        QStringLiteral("file"), QStringLiteral("ftp"), QStringLiteral("ftps"),
        QStringLiteral("sftp"), QStringLiteral("smb"), QStringLiteral("fish"),
        QStringLiteral("vnc"), QStringLiteral("tel"), QStringLiteral("geo"), QStringLiteral("sms"),
        QStringLiteral("news"), QStringLiteral("help"), QStringLiteral("about") };
    // Any scheme outside the list is not taken, so it is neither opened nor asked about here.
    if (!w || !schemes.contains(link.scheme())) {
        return false;
    }
    // Done before the checks, so that the question, the file tests and the final opening all work
    // on the same form of the link.
    const QUrl url = withoutLocalHost(link);
    Commora::BroadcastStatus::instance()->setStatusMsg(zuvoi18n("Opening URL..."));
    QTimer::singleShot(2000, Commora::BroadcastStatus::instance(),
        []() { Commora::BroadcastStatus::instance()->setStatusMsg(QString()); });

    // Links to a server skip the question. When the user declines, the link still counts as taken;
    // otherwise the handlers that follow would be offered what was just refused.
    if (!leavesForTheNetwork(url) && !confirmLocalTarget(url, w)) {
        return true;
    }
    w->checkPhishingUrl(url);
    return true;
}

bool ZuvoRunURLHandler::handleUrlContextMenu(const QUrl &, const QPoint &, URLHandlerHost *) const
{
    return false;
}

QString ZuvoRunURLHandler::urlStatusText(const QUrl &, URLHandlerHost *) const
{
    return {};
}

// --- embedded pictures ---

bool EmbeddedImageURLHandler::handleUrlClick(const QUrl &, URLHandlerHost *) const
{
    return false;
}

bool EmbeddedImageURLHandler::handleUrlContextMenu(
    const QUrl &, const QPoint &, URLHandlerHost *) const
{
    return false;
}

QString EmbeddedImageURLHandler::urlStatusText(const QUrl &, URLHandlerHost *) const
{
    return {};
}

bool EmbeddedImageURLHandler::acceptsUrlDrag(const QUrl &url, URLHandlerHost *) const
{
    // A cid link refers to another part of the same message by its Content-ID; the scheme alone
    // decides, and whether such a part exists is not looked up.
    return url.scheme() == QLatin1String("cid");
}

bool EmbeddedImageURLHandler::handleUrlDrag(const QUrl &, URLHandlerHost *) const
{
    return false;
}
