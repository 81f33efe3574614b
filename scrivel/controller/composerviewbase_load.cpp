// Loading a message into the composer's widgets, writing the composer's choices back into it,
// and autosaving it.
#include "composerviewbase.h"
#include "composerviewbase_p.h"
#include "draftstatus.h"

#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"
#include "medulo/core/attachmentpart.h"
#include "olvenda/collectioncombobox.h"
#include "scrivel/assembly/composerjob.h"
#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/assembly/util.h"
#include "scrivel/attachments/attachmentcontrollerbase.h"
#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/editor/richtextcomposerng.h"
#include "scrivel/recipients/recipientseditor.h"
#include "sendrix/transport.h"
#include "sendrix/transportcombobox.h"
#include "sendrix/transportmanager.h"
#include "spelvin/dictionarycombobox.h"
#include "vexatextedit/richtextcomposercontroler.h"
#include "vexatextedit/richtextcomposerimages.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

using namespace Scrivel;

namespace
{
void setTextHeader(
    const std::shared_ptr<ZuvoMime::Message> &msg, const char *name, const QString &value)
{
    auto header = new ZuvoMime::Headers::Generic(name);
    header->fromUnicodeString(value, "utf-8");
    msg->setHeader(header);
}

// One div start tag at a time: a greedy pattern over the line would swallow the text between
// the first and the last such tag.
QString stripDivIds(const QString &html)
{
    static const QRegularExpression divId(QStringLiteral("<div\\s*id=\"[^\"]*\">"));
    QString result = html;
    result.replace(divId, QStringLiteral("<div>"));
    return result;
}

// Every part of the loaded message that is not its main text, in message order. The platform's
// attachment list leaves out the part that stands where the main text would, which loses the
// attachment of a message that is only a PDF or a forwarded message, or that has a PDF before
// its text.
void collectNonTextParts(ZuvoMime::Content *node, ZuvoMime::Content *root,
    const ZuvoMime::Content *text, QList<ZuvoMime::Content *> &out)
{
    const auto *type = node->contentType(false);
    if (type && type->isMultipart()) {
        const auto children = node->contents();
        for (ZuvoMime::Content *child : children) {
            collectNonTextParts(child, root, text, out);
        }
        return;
    }
    if (node == text || ZuvoMime::isCryptoPart(node)) {
        return;
    }
    if (ZuvoMime::isAttachment(node) || node == root || node == root->mainBodyPart()) {
        out.append(node);
    }
}

// The recipients of every field of that name (a draft may hold two Bcc fields), one entry per
// address. An entry that is no address is kept as it was typed, for the user to mend: read as an
// address it would come out as something else ("Carol Smith carol@example.com" as
// "CarolSmithcarol@example.com") or not at all.
QStringList recipientEntries(const ZuvoMime::Message &msg, const char *field)
{
    QStringList entries;
    const auto headers = msg.headersByType(field);
    for (const ZuvoMime::Headers::Base *header : headers) {
        const QString raw = QString::fromUtf8(header->as7BitString(false));
        const QStringList pieces = ZuvoEmailAddress::splitAddressList(raw);
        for (const QString &piece : pieces) {
            QString name;
            QString addrSpec;
            QString comment;
            ZuvoMime::Headers::To one;
            one.from7BitString(piece.toUtf8());
            const auto mailboxes = one.mailboxes();
            if (mailboxes.size() == 1
                && ZuvoEmailAddress::splitAddress(piece, name, addrSpec, comment)
                    == ZuvoEmailAddress::AddressOk) {
                entries.append(mailboxes.constFirst().prettyAddress(
                    ZuvoMime::Types::Mailbox::QuoteWhenNecessary));
            } else {
                // Encoded words decoded, the rest as it stands; an entry that a draft put in
                // quotes (as the composer writes such entries) without its quotes.
                ZuvoMime::Headers::Generic typed("X-Typed");
                typed.from7BitString(piece.toUtf8());
                QString text = typed.asUnicodeString().trimmed();
                if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"')) {
                    QString unquoted;
                    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
                        if (text.at(i) == u'\\' && i + 2 < text.size()) {
                            ++i;
                        }
                        unquoted += text.at(i);
                    }
                    text = unquoted;
                }
                entries.append(text);
            }
        }
    }
    return entries;
}

bool isAutoSaveName(const QString &name)
{
    return name.size() == 38 && !QUuid::fromString(name).isNull();
}
}

void ComposerViewBase::setMessage(
    const std::shared_ptr<ZuvoMime::Message> &msg, bool allowDecryption)
{
    if (d->attachmentModel) {
        const auto parts = d->attachmentModel->attachments();
        for (const auto &part : parts) {
            if (!d->attachmentModel->removeAttachment(part)) {
                qCWarning(SCRIVEL_LOG) << "Attachment not found.";
            }
        }
    }
    d->m_msg = msg;
    d->recipientsNotKept = 0;
    d->recipientsInMessage = 0;
    if (d->recipientsEditor) {
        d->recipientsEditor->clear();
        // The editor's limit is for what is typed: what a loaded message holds past it is
        // counted, not dropped unseen, and that message is then neither sent nor saved from
        // here (see refuseUnkeptRecipients). No box is shown: the count goes with the
        // refusal, and a window learns of it through tooManyRecipient.
        bool maximum = false;
        auto add = [&](const QString &entry, Recipient::Type type) {
            ++d->recipientsInMessage;
            if (maximum || d->recipientsEditor->addRecipient(entry, type)) {
                maximum = true;
                ++d->recipientsNotKept;
            }
        };
        const char *fields[] = { "To", "Cc", "Bcc", "Reply-To" };
        for (int type = 0; type < 4; ++type) {
            const QStringList entries = recipientEntries(*msg, fields[type]);
            for (const QString &entry : entries) {
                add(entry, Recipient::Type(type));
            }
        }
        d->recipientsEditor->setFocusBottom();
        const char *unexpanded[] = { "X-Pelorin-UnExpanded-To", "X-Pelorin-UnExpanded-CC",
            "X-Pelorin-UnExpanded-BCC", "X-Pelorin-UnExpanded-Reply-To" };
        for (int type = 0; type < 4; ++type) {
            const auto header = msg->headerByType(unexpanded[type]);
            if (!header) {
                continue;
            }
            const QStringList pieces = header->asUnicodeString().split(u',');
            for (const QString &piece : pieces) {
                const QString address = piece.trimmed();
                if (!address.isEmpty()) {
                    add(address, Recipient::Type(type));
                }
            }
        }
        if (maximum) {
            qCWarning(SCRIVEL_LOG) << "Impossible to add recipient:" << d->recipientsNotKept << "of"
                                   << d->recipientsInMessage << "not kept.";
        }
        Q_EMIT tooManyRecipient(maximum);
    }

    auto content = std::make_unique<ZuvoMime::Content>();
    content->setContent(msg->encodedContent());
    content->parse();
    Arborel::SimpleObjectTreeSource source;
    source.setDecryptMessage(allowDecryption);
    Arborel::ObjectTreeParser parser(&source);
    parser.parseObjectTree(content.get());
    const auto extra = parser.nodeHelper()->attachmentsOfExtraContents();
    for (const ZuvoMime::Content *part : extra) {
        addAttachmentPart(part);
    }
    QList<ZuvoMime::Content *> attachments;
    collectNonTextParts(content.get(), content.get(), content->textContent(), attachments);
    for (const ZuvoMime::Content *part : std::as_const(attachments)) {
        addAttachmentPart(part);
    }

    int transportId = -1;
    if (auto header = msg->headerByType("X-Pelorin-Transport")) {
        transportId = header->asUnicodeString().toInt();
    }
    if (d->transportCombo) {
        if (const Sendrix::Transport *transport
            = Sendrix::TransportManager::self()->transportById(transportId, true)) {
            if (!d->transportCombo->setCurrentTransport(transport->id())) {
                qCWarning(SCRIVEL_LOG) << "Impossible to find transport id" << transport->id();
            }
        }
    }

    if (d->editor) {
        const QString html = parser.htmlContent();
        if (!html.isEmpty()) {
            d->editor->setHtml(stripDivIds(html));
            Q_EMIT enableHtml();
            d->loadEmbeddedImages(msg.get());
            d->editor->removeUnloadedContent();
        } else {
            d->editor->setPlainText(parser.plainTextContent());
        }
        if (auto header = msg->headerByType("X-Pelorin-CursorPos")) {
            d->editor->setCursorPositionFromStart(header->asUnicodeString().toUInt());
        }
    }
}

void ComposerViewBase::updateTemplate(const std::shared_ptr<ZuvoMime::Message> &msg)
{
    if (!d->editor) {
        return;
    }
    auto content = std::make_unique<ZuvoMime::Content>();
    content->setContent(msg->encodedContent());
    content->parse();
    Arborel::SimpleObjectTreeSource source;
    Arborel::ObjectTreeParser parser(&source);
    parser.parseObjectTree(content.get());
    if (!parser.htmlContent().isEmpty()) {
        d->editor->setHtml(parser.htmlContent());
        Q_EMIT enableHtml();
        d->loadEmbeddedImages(msg.get());
        d->editor->removeUnloadedContent();
    } else {
        d->editor->setPlainText(parser.plainTextContent());
    }
    if (auto header = msg->headerByType("X-Pelorin-CursorPos")) {
        d->editor->setCursorPositionFromStart(
            unsigned(std::max(0, header->asUnicodeString().toInt())));
    }
}

void ComposerViewBasePrivate::loadEmbeddedImages(ZuvoMime::Content *root)
{
    ZuvoMime::Content *alternative = Util::findTypeInMessage(root, "multipart", "alternative");
    if (!alternative || !alternative->parent()) {
        return;
    }
    ZuvoMime::Content *related = alternative->parent();
    const auto *type = related->contentType(false);
    if (!type || !type->isMultipart() || type->subType() != "related") {
        return;
    }
    const auto children = related->contents();
    for (ZuvoMime::Content *child : children) {
        const auto *childType = child->contentType(false);
        if (!childType || !childType->isImage()) {
            continue;
        }
        qCDebug(SCRIVEL_LOG) << "found image in multipart/related : " << childType->name();
        const QImage image = QImage::fromData(child->decodedBody());
        QString name = QStringLiteral("cid:");
        if (const auto *cid = child->contentID(false)) {
            name += QString::fromLatin1(cid->identifier());
        }
        editor->composerControler()->composerImages()->loadImage(image, name, childType->name());
    }
}

void ComposerViewBase::addAttachmentPart(const ZuvoMime::Content *part)
{
    auto attachment = Medulo::AttachmentPart::Ptr(new Medulo::AttachmentPart);
    const auto *type = part->contentType(false);
    if (type && (type->mimeType() == "multipart/digest" || type->mimeType() == "message/rfc822")) {
        if (part->parent()) {
            attachment->setData(part->encodedContent());
        } else {
            // A whole message that is a forwarded one: the entity is its MIME headers and body,
            // not the outer message's own From, Subject and private headers.
            ZuvoMime::Content entity;
            const auto headers = part->headers();
            for (const ZuvoMime::Headers::Base *header : headers) {
                if (QByteArray(header->type()).toLower().startsWith("content-")) {
                    auto *copy = ZuvoMime::Headers::createHeader(header->type());
                    copy->from7BitString(header->as7BitString(false));
                    entity.appendHeader(copy);
                }
            }
            // The body as it came, cut from the whole (a parsed encapsulated message keeps no
            // body of its own).
            const QByteArray whole = part->encodedContent();
            const qsizetype end = whole.indexOf("\n\n");
            entity.setEncodedBody(end < 0 ? QByteArray() : whole.mid(end + 2));
            entity.assemble();
            attachment->setData(entity.encodedContent());
        }
    } else {
        attachment->setData(part->decodedBody());
    }
    if (type) {
        attachment->setMimeType(type->mimeType());
        attachment->setName(type->name());
        // The decoded bytes are in the part's own charset: without it they would go out
        // labelled UTF-8, and a Latin-1 text would reach the recipient garbled.
        if (type->isMediatype("text") && !type->charset().isEmpty()) {
            attachment->setCharset(type->charset());
        }
    }
    if (const auto *description = part->contentDescription(false)) {
        attachment->setDescription(description->asUnicodeString());
    }
    if (const auto *disposition = part->contentDisposition(false)) {
        attachment->setFileName(disposition->filename());
        attachment->setInline(disposition->disposition() == ZuvoMime::Headers::CDinline);
    }
    if (attachment->name().isEmpty() && !attachment->fileName().isEmpty()) {
        attachment->setName(attachment->fileName());
    }
    if (attachment->fileName().isEmpty() && !attachment->name().isEmpty()) {
        attachment->setFileName(attachment->name());
    }
    if (d->attachmentController) {
        d->attachmentController->addAttachment(attachment);
    }
}

void ComposerViewBase::saveMailSettings()
{
    const auto identity = currentIdentity();
    if (d->transportCombo) {
        setTextHeader(d->m_msg, "X-Pelorin-Transport",
            QString::number(d->transportCombo->currentTransportId()));
        setTextHeader(d->m_msg, "X-Pelorin-Transport-Name", d->transportCombo->currentText());
    }
    setTextHeader(d->m_msg, "X-Pelorin-Fcc", QString::number(d->fccCollection.id()));
    setTextHeader(d->m_msg, "X-Pelorin-Identity", QString::number(identity.uoid()));
    setTextHeader(d->m_msg, "X-Pelorin-Identity-Name", identity.identityName());
    if (d->dictionary) {
        setTextHeader(d->m_msg, "X-Pelorin-Dictionary", d->dictionary->currentDictionary());
    }
    if (d->editor) {
        if (d->editor->quotePrefixName().isEmpty()) {
            d->m_msg->removeHeader("X-Pelorin-QuotePrefix");
        } else {
            setTextHeader(d->m_msg, "X-Pelorin-QuotePrefix", d->editor->quotePrefixName());
        }
        if (d->editor->composerControler()->isFormattingUsed()) {
            qCDebug(SCRIVEL_LOG) << "HTML mode";
            setTextHeader(d->m_msg, "X-Pelorin-Markup", QStringLiteral("true"));
        } else {
            qCDebug(SCRIVEL_LOG) << "Plain text";
            d->m_msg->removeHeader("X-Pelorin-Markup");
        }
    }
}

// --- autosave -------------------------------------------------------------------------------

QString ComposerViewBasePrivate::autoSaveDirectory() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QLatin1String("/pelorin2/autosave");
}

void ComposerViewBasePrivate::prepareAutoSave()
{
    qCDebug(SCRIVEL_LOG) << "initialising autosave";
    const QDir base(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QLatin1String("/pelorin2/"));
    if (!base.exists(QStringLiteral("autosave"))) {
        qCDebug(SCRIVEL_LOG) << "Creating autosave directory.";
        base.mkdir(QStringLiteral("autosave"));
    }
    if (m_autoSaveUUID.isEmpty()) {
        m_autoSaveUUID = QUuid::createUuid().toString();
    }
    q->updateAutoSave();
}

void ComposerViewBase::setAutoSaveInterval(int interval)
{
    d->autoSaveInterval = interval;
}

int ComposerViewBase::autoSaveInterval() const
{
    return d->autoSaveInterval;
}

void ComposerViewBase::setAutoSaveFileName(const QString &fileName)
{
    // The name becomes part of a path and of the clean-up's match: only our own kind of name.
    if (isAutoSaveName(fileName)) {
        d->m_autoSaveUUID = fileName;
    } else {
        qCWarning(SCRIVEL_LOG) << "Not an autosave file name, keeping" << d->m_autoSaveUUID << ":"
                               << fileName;
    }
    Q_EMIT modified(true);
}

QString ComposerViewBase::autoSaveFileName() const
{
    return d->m_autoSaveUUID;
}

bool ComposerViewBase::isAutoSaving() const
{
    return !d->autoSaveJobs.isEmpty();
}

void ComposerViewBase::updateAutoSave()
{
    if (d->autoSaveInterval == 0) {
        delete d->autoSaveTimer;
        d->autoSaveTimer = nullptr;
        return;
    }
    if (!d->autoSaveTimer) {
        d->autoSaveTimer = new QTimer(this);
        // The controller saves by itself: a host window that lacks a slot of the same name would
        // otherwise never get a draft written.
        connect(d->autoSaveTimer, &QTimer::timeout, this, &ComposerViewBase::autoSaveMessage);
    }
    d->autoSaveTimer->start(d->autoSaveInterval);
}

void ComposerViewBase::autoSaveMessage()
{
    qCDebug(SCRIVEL_LOG) << "Autosaving message";
    if (d->autoSaveTimer) {
        d->autoSaveTimer->stop();
    }
    if (isComposing() || !d->autoSaveJobs.isEmpty() || d->sending) {
        qCDebug(SCRIVEL_LOG) << "Autosave: Called while composer active; ignoring.";
        if (d->autoSaveInterval > 0) {
            updateAutoSave();
        }
        return;
    }
    if (d->m_autoSaveUUID.isEmpty()) {
        return;
    }
    if (d->recipientsNotKept > 0) {
        // A copy without the recipients the editor could not take would, once restored, be
        // taken for the whole message.
        qCWarning(SCRIVEL_LOG) << "Autosave: recipients of the message were not kept; not saved.";
        if (d->autoSaveInterval > 0) {
            updateAutoSave();
        }
        return;
    }
    if (d->encrypt && !d->neverEncrypt) {
        // The autosave file is not encrypted: a message meant to be encrypted stays off the disk.
        Q_EMIT failed(
            zuvoi18n("The message is to be encrypted, so it is not autosaved."), AutoSaveFailure);
        if (d->autoSaveInterval > 0) {
            updateAutoSave();
        }
        return;
    }
    auto *job = new ComposerJob;
    fillComposer(job, EditorRecipients, false);
    job->setAutoSave(true);
    job->setAutocryptEnabled(currentIdentity().autocryptEnabled());
    d->autoSaveJobs.append(job);
    connect(job, &ZuvoJob::result, this, &ComposerViewBase::slotAutoSaveComposeResult);
    job->start();
}

void ComposerViewBase::slotAutoSaveComposeResult(ZuvoJob *job)
{
    auto *composer = static_cast<ComposerJob *>(job);
    if (job->error() == 103) {
        qCDebug(SCRIVEL_LOG) << "UserCancelledError.";
        Q_EMIT failed(zuvoi18n("Job cancelled by the user"), AutoSaveFailure);
    } else if (job->error()) {
        qCDebug(SCRIVEL_LOG) << "other Error.";
        Q_EMIT failed(
            zuvoi18n("Could not autosave message: %1", job->errorString()), AutoSaveFailure);
    } else {
        qCDebug(SCRIVEL_LOG) << "NoError.";
        if (!composer->resultMessages().isEmpty()) {
            d->writeAutoSaveToDisk(composer->resultMessages().constFirst());
        }
    }
    // A failed run is tried again at the next interval.
    if (d->autoSaveInterval > 0 && d->autoSaveTimer) {
        updateAutoSave();
    }
    // Until here a Send waits: the write above may ask the user and spin an event loop.
    d->autoSaveJobs.removeAll(composer);
    d->autoSaveFinished();
}

void ComposerViewBasePrivate::autoSaveFinished()
{
    if (sendAfterAutoSave) {
        const PendingSend pending = *sendAfterAutoSave;
        sendAfterAutoSave.reset();
        q->send(pending.method, pending.saveIn, pending.dispatcherCheck);
    }
}

void ComposerViewBasePrivate::writeAutoSaveToDisk(const std::shared_ptr<ZuvoMime::Message> &message)
{
    const QString path = autoSaveDirectory() + u'/';
    QDir().mkpath(path);
    const QString filename = path + m_autoSaveUUID;
    qCDebug(SCRIVEL_LOG) << "Writing message to disk as" << filename;
    QSaveFile file(filename);
    QString errorMessage;
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(QFile::ReadUser | QFile::WriteUser);
        const QByteArray content = message->encodedContent();
        if (file.write(content) != content.size()) {
            errorMessage = zuvoi18n("Could not write all data to file.");
        } else if (!file.commit()) {
            errorMessage = zuvoi18n("Could not finalize the file.");
        }
    } else {
        errorMessage = zuvoi18n("Could not open file.");
    }
    if (!errorMessage.isEmpty()) {
        qCWarning(SCRIVEL_LOG) << "Auto saving failed:" << errorMessage << file.errorString()
                               << " m_autoSaveUUID" << m_autoSaveUUID;
        if (!autoSaveErrorShown) {
            ZuvoMessageBox::error(parentWidget,
                zuvoi18n("Autosaving the message as %1 failed.\n%2\nReason: %3", filename,
                    errorMessage, file.errorString()),
                zuvoi18n("Autosaving Message Failed"));
            autoSaveErrorShown = true;
        }
    } else {
        autoSaveErrorShown = false;
    }
    message->clear();
}

void ComposerViewBase::cleanupAutoSave()
{
    delete d->autoSaveTimer;
    d->autoSaveTimer = nullptr;
    if (d->m_autoSaveUUID.isEmpty()) {
        return;
    }
    qCDebug(SCRIVEL_LOG) << "deleting autosave files" << d->m_autoSaveUUID;
    QDir dir(d->autoSaveDirectory());
    // Compared as plain text, never as a pattern: only this composer's own files go.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    QStringList mine;
    for (const QString &entry : entries) {
        if (entry.startsWith(d->m_autoSaveUUID)) {
            mine << entry;
        }
    }
    qCDebug(SCRIVEL_LOG) << "There are" << mine.size() << "to be deleted.";
    for (const QString &entry : std::as_const(mine)) {
        dir.remove(entry);
    }
    d->m_autoSaveUUID.clear();
}
