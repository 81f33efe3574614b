// --send DRAFT --smtp URL: loads a draft into the composer controller as the composer window does
// (recipients editor, editor, attachments), presses Send and waits for the mail dispatcher to
// deliver the outbox to the SMTP server of URL: "smtp://host:port" (plain), "smtp://…?starttls"
// (STARTTLS required) or "smtps://host:port" (TLS), with "user:password@" for a login. A URL with
// a user and no password takes the password from ZUVO_SMTP_PASSWORD, so it need not show in the
// process list. Anything else in the URL (a path, another query, a fragment) is refused before
// any work, and no error shows any part of a password. Nobody is there to answer a question on
// this road: each one is cancelled and its text printed. The store is a temporary one (the
// host's folder mode uses the same).
#include "send.h"

#include "olvenda/maildispatcher.h"
#include "olvenda/mailfolderroles.h"
#include "scrivel/attachments/attachmentcontrollerbase.h"
#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/controller/closedcomposernotifier.h"
#include "scrivel/controller/composerviewbase.h"
#include "scrivel/editor/richtextcomposerng.h"
#include "scrivel/recipients/recipientseditor.h"
#include "sendrix/transportmanager.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvomime/message.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace
{
// What was typed, for an error: without the user and password, which may be anything up to the
// last "@" (a raw "@" in a password makes the URL invalid, and then there are no parts to take
// the password from).
QString withoutLogin(const QString &typed)
{
    const qsizetype at = typed.lastIndexOf(QLatin1Char('@'));
    if (at < 0) {
        return typed;
    }
    const qsizetype schemeEnd = typed.indexOf(QLatin1String("://"));
    const qsizetype loginStart = schemeEnd >= 0 && schemeEnd < at ? schemeEnd + 3 : 0;
    return typed.left(loginStart) + QStringLiteral("…") + typed.mid(at);
}

// The transport a URL describes; none (and the reason) when it is not an SMTP URL.
std::optional<Sendrix::Transport> transportFromUrl(const QString &text, QString *error)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    QString reason;
    if (!url.isValid()) {
        // Qt's reason goes on with the URL itself, password and all, and may quote the character
        // of the password it stopped at.
        reason = url.errorString()
                     .section(QLatin1Char(';'), 0, 0)
                     .remove(QRegularExpression(QStringLiteral("\\s*\\(character .*\\)")))
                     .trimmed();
    } else if (scheme != QLatin1String("smtp") && scheme != QLatin1String("smtps")) {
        reason = QStringLiteral("the scheme is not smtp or smtps");
    } else if (url.host().isEmpty()) {
        reason = QStringLiteral("it names no host");
    } else if (!url.path().isEmpty() && url.path() != QLatin1String("/")) {
        // Nothing here reads a path: taken silently, it would hide a typing error.
        reason = QStringLiteral("a path is not understood");
    } else if (url.hasFragment()) {
        reason = QStringLiteral("a fragment is not understood");
    } else if (url.hasQuery() && url.query() != QLatin1String("starttls")) {
        reason = QStringLiteral("the only query understood is ?starttls");
    } else if (url.hasQuery() && scheme == QLatin1String("smtps")) {
        reason = QStringLiteral("?starttls goes with smtp, not smtps");
    }
    if (!reason.isEmpty()) {
        *error = QStringLiteral("Not an SMTP URL (smtp://host:port or smtps://host:port): %1 (%2)")
                     .arg(withoutLogin(text), reason);
        return std::nullopt;
    }
    Sendrix::Transport transport(1, url.host());
    transport.setHost(url.host());
    if (url.port() > 0) {
        transport.setPort(url.port());
    }
    if (scheme == QLatin1String("smtps")) {
        transport.setEncryption(Sendrix::Transport::Tls);
    } else if (url.hasQuery()) {
        transport.setEncryption(Sendrix::Transport::StartTls);
    }
    if (!url.userName().isEmpty()) {
        transport.setRequiresAuthentication(true);
        transport.setUserName(url.userName(QUrl::FullyDecoded));
        transport.setPassword(url.password().isEmpty() ? qEnvironmentVariable("ZUVO_SMTP_PASSWORD")
                                                       : url.password(QUrl::FullyDecoded));
    }
    return transport;
}

QtMessageHandler previousMessageHandler = nullptr;

// The mail dispatcher logs each failure it signals; the host prints the signalled one, so that a
// user reads it once.
void dropSignalledFailure(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && context.category
        && qstrcmp(context.category, "org.zuvo.olvenda") == 0
        && text.startsWith(QLatin1String("Outbox item "))
        && text.contains(QLatin1String(" was not sent: "))) {
        return;
    }
    if (previousMessageHandler) {
        previousMessageHandler(type, context, text);
    }
}

QString headerText(const ZuvoMime::Message &message, const char *name)
{
    const auto *header = message.headerByType(name);
    return header ? header->asUnicodeString() : QString();
}
}

int sendDraft(const QString &draftPath, const QString &smtpUrl)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    const std::optional<Sendrix::Transport> transport = transportFromUrl(smtpUrl, &error);
    if (!transport) {
        err << error << Qt::endl;
        return 2;
    }
    QFile file(draftPath);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "Cannot open " << draftPath << ": " << file.errorString() << Qt::endl;
        return 2;
    }
    auto draft = std::make_shared<ZuvoMime::Message>();
    draft->setContent(file.readAll());
    draft->parse();
    const auto *from = draft->from(false);
    if (!from || from->mailboxes().isEmpty()) {
        err << draftPath << " has no From address to send from." << Qt::endl;
        return 2;
    }

    Sendrix::TransportManager::self()->addTransport(*transport);
    if (!Olvenda::SpecialMailCollections::self()->setUpLocalFolders().isValid()) {
        err << "Cannot set up the outbox of the store." << Qt::endl;
        return 1;
    }

    // The sender as the one identity of this host.
    ZuvoIdentityManagementCore::IdentityManager identities;
    const ZuvoMime::Types::Mailbox sender = from->mailboxes().constFirst();
    identities.addIdentity(ZuvoIdentityManagementCore::Identity(
        QStringLiteral("Default"), sender.name(), QString::fromUtf8(sender.address())));

    // The composer window's parts, without the window.
    QWidget window;
    Scrivel::RecipientsEditor recipients(&window);
    Scrivel::RichTextComposerNg editor(&window);
    auto *attachments = new Scrivel::AttachmentModel(&window);
    auto *actions = new ZuvoActionCollection(&window);
    auto *attachmentController
        = new Scrivel::AttachmentControllerBase(attachments, &window, actions);
    attachmentController->createActions();
    Scrivel::ComposerViewBase composer(nullptr, &window);
    composer.setAutoSaveInterval(0);
    composer.updateAutoSave();
    composer.setIdentityManager(&identities);
    composer.setRecipientsEditor(&recipients);
    composer.setEditor(&editor);
    composer.setAttachmentModel(attachments);
    composer.setAttachmentController(attachmentController);
    composer.setMessage(draft, false);
    composer.setFrom(headerText(*draft, "From"));
    composer.setSubject(headerText(*draft, "Subject"));

    QEventLoop loop;
    int status = 1;
    bool finished = false;
    auto finish = [&](int code, const QString &text) {
        if (finished) {
            return;
        }
        finished = true;
        (code == 0 ? out : err) << text << Qt::endl;
        status = code;
        loop.quit();
    };
    QObject::connect(&composer, &Scrivel::ComposerViewBase::sendFinished, &loop,
        [&](Scrivel::ComposerViewBase::SendResult result, const QString &text) {
            switch (result) {
            case Scrivel::ComposerViewBase::Sent:
            case Scrivel::ComposerViewBase::Saved:
                out << "Queued in the outbox; sending to " << transport->host() << ':'
                    << transport->port() << Qt::endl;
                break;
            case Scrivel::ComposerViewBase::Cancelled:
                finish(1, QStringLiteral("Not sent: cancelled."));
                break;
            case Scrivel::ComposerViewBase::Failed:
                finish(1, QStringLiteral("Not sent: ") + text);
                break;
            }
        });
    QObject::connect(Olvenda::MailDispatcher::self(), &Olvenda::MailDispatcher::messageSent, &loop,
        [&] { finish(0, QStringLiteral("Sent.")); });
    QObject::connect(Olvenda::MailDispatcher::self(), &Olvenda::MailDispatcher::messageFailed,
        &loop, [&](Olvenda::Item::Id, const QString &text) {
            finish(1, QStringLiteral("Not sent, left in the outbox: ") + text);
        });
    // A send whose window closed while the addresses were resolved ends up in the drafts folder;
    // the notice is all that tells of it.
    QObject::connect(Scrivel::ClosedComposerNotifier::self(),
        &Scrivel::ClosedComposerNotifier::notice, &loop,
        [&](const QString &text, bool) { finish(1, QStringLiteral("Not sent: ") + text); });
    // A server that never answers must not hold the caller for ever (the transport gives up after
    // a minute of silence; this is the last resort).
    QTimer::singleShot(150000, &loop, [&] {
        finish(1, QStringLiteral("Not sent: no answer in time; the message stays in the outbox."));
    });
    // Nobody is there to answer a question: each one is cancelled, and its text told.
    ZuvoMessageBox::Testing::setAnswerer([&](const ZuvoMessageBox::Question &question) {
        err << "Not asked (nobody to answer): " << question.text << Qt::endl;
        return ZuvoMessageBox::Answer(ZuvoMessageBox::Cancel);
    });
    previousMessageHandler = qInstallMessageHandler(dropSignalledFailure);
    composer.send(Scrivel::MessageSender::SendImmediate, Scrivel::MessageSender::SaveInNone);
    // A refusal may come before send() returns; the loop's quit then came before the loop.
    if (!finished) {
        loop.exec();
    }
    ZuvoMessageBox::Testing::reset();
    return status;
}
