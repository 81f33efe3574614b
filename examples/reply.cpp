// --reply IN.eml OUT.eml: composes the reply to a message as a user of the composer would get
// it (the reply template with the quoted text, the identity's signature below it) and writes
// the assembled message.
#include "reply.h"

#include "medulo/core/stringutil.h"
#include "scrivel/assembly/composerjob.h"
#include "scrivel/controller/composerviewbase.h"
#include "scrivel/editor/richtextcomposerng.h"
#include "scrivel/outgoing/messagefactoryng.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvoidentitymanagement/signature.h"
#include "zuvomime/message.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTextStream>

namespace
{
QString headerText(const std::shared_ptr<ZuvoMime::Message> &msg, const char *name)
{
    const auto header = msg->headerByType(name);
    return header ? header->asUnicodeString() : QString();
}
}

namespace
{
struct Answerer
{
    std::unique_ptr<ZuvoIdentityManagementCore::IdentityManager> identities
        = std::make_unique<ZuvoIdentityManagementCore::IdentityManager>();
    ZuvoIdentityManagementCore::Signature signature;
};

// Reads the message in inPath and has the message factory make the reply to it; an empty
// message and a message error when there is none. Everything made of the original (its bytes,
// its tree, the template job) is gone when this returns: the composer that follows needs only
// the reply, and a big original must not be held while the composer copies the quote.
std::shared_ptr<ZuvoMime::Message> makeReply(
    const QString &inPath, Answerer &answerer, QString &error)
{
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open %1: %2").arg(inPath, in.errorString());
        return {};
    }
    // At its size, not grown as readAll() grows a buffer of unknown length.
    QByteArray bytes = in.size() > 0 ? in.read(in.size()) : in.readAll();
    if (in.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot read %1: %2").arg(inPath, in.errorString());
        return {};
    }
    in.close();
    if (bytes.trimmed().isEmpty()) {
        error = QStringLiteral("%1 is empty: there is no message to reply to.").arg(inPath);
        return {};
    }
    auto original = std::make_shared<ZuvoMime::Message>();
    original->setContent(bytes);
    bytes.clear(); // the tree shares the bytes; this handle would only keep them once more
    original->parse();
    // Text without a head of header fields is no message: a reply to it would answer nobody.
    error = whyNotAMessage(inPath, *original);
    if (!error.isEmpty()) {
        return {};
    }

    // The one who answers: the message's first recipient, signing with their name.
    const auto *to = original->to(false);
    const auto mailboxes = to ? to->mailboxes() : QList<ZuvoMime::Types::Mailbox>();
    const QString name
        = mailboxes.isEmpty() ? QStringLiteral("Example User") : mailboxes.constFirst().name();
    const QString address = mailboxes.isEmpty()
        ? QStringLiteral("user@example.org")
        : QString::fromUtf8(mailboxes.constFirst().address());
    ZuvoIdentityManagementCore::Identity me(
        QStringLiteral("Default"), name.isEmpty() ? address : name, address);
    answerer.signature = ZuvoIdentityManagementCore::Signature(name.isEmpty() ? address : name);
    answerer.signature.setEnabledSignature(true);
    ZuvoIdentityManagementCore::setSignatureOf(me, answerer.signature);
    answerer.identities->addIdentity(me);

    Scrivel::MessageFactoryNG::MessageReply reply;
    {
        Scrivel::MessageFactoryNG factory(original, -1);
        factory.setIdentityManager(answerer.identities.get());
        factory.setQuote(true);
        QEventLoop loop;
        bool done = false;
        QObject::connect(&factory, &Scrivel::MessageFactoryNG::createReplyDone, &loop,
            [&](const Scrivel::MessageFactoryNG::MessageReply &made) {
                reply = made;
                done = true;
                loop.quit();
            });
        factory.createReplyAsync();
        if (!done) {
            loop.exec();
        }
    }
    // The template job deletes itself later; with it go its parsed copy of the original and
    // the forms of its text.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!reply.msg) {
        error = QStringLiteral("No reply could be made.");
        return {};
    }
    // A reply without its quote is not the reply that was asked for.
    if (!reply.error.isEmpty()) {
        error = QStringLiteral("No reply was written: ") + reply.error;
        return {};
    }
    return reply.msg;
}
}

QString whyNotAMessage(const QString &path, const ZuvoMime::Message &message)
{
    if (message.headers().isEmpty()
        || !(message.from(false) || message.headerByType("Sender") || message.subject(false)
            || message.headerByType("Message-ID") || message.date(false))) {
        return QStringLiteral("%1 is not a mail message: it has no From, Sender, Subject, "
                              "Message-ID or Date header.")
            .arg(path);
    }
    return QString();
}

int composeReply(const QString &inPath, const QString &outPath)
{
    QTextStream err(stderr);
    Answerer answerer;
    QString failure;
    const std::shared_ptr<ZuvoMime::Message> replyMsg = makeReply(inPath, answerer, failure);
    if (!replyMsg) {
        err << failure << Qt::endl;
        return 1;
    }

    Scrivel::RichTextComposerNg editor;
    Scrivel::ComposerViewBase composer;
    composer.setAutoSaveInterval(0);
    composer.updateAutoSave();
    composer.setIdentityManager(answerer.identities.get());
    composer.setEditor(&editor);
    composer.setMessage(replyMsg, false);
    editor.insertSignature(answerer.signature, ZuvoIdentityManagementCore::Signature::End,
        ZuvoIdentityManagementCore::Signature::AddSeparator
            | ZuvoIdentityManagementCore::Signature::AddNewLines);
    composer.setFrom(headerText(replyMsg, "From"));
    composer.setSubject(headerText(replyMsg, "Subject"));
    composer.setTo(headerText(replyMsg, "To"));
    composer.setCc(headerText(replyMsg, "Cc"));

    auto *job = new Scrivel::ComposerJob;
    composer.fillComposer(job);
    // The job holds the text now and nobody edits it any more: the editor's document, a second
    // form of a long quote, goes before the job encodes the text.
    editor.clear();
    QEventLoop loop;
    bool done = false;
    QList<std::shared_ptr<ZuvoMime::Message>> messages;
    QString error;
    QObject::connect(job, &ZuvoJob::result, &loop, [&](ZuvoJob *finished) {
        if (finished->error()) {
            error = finished->errorString();
        } else {
            messages = static_cast<Scrivel::ComposerJob *>(finished)->resultMessages();
        }
        loop.quit();
    });
    QObject::connect(job, &ZuvoJob::result, &loop, [&done] { done = true; });
    job->start();
    if (!done) {
        loop.exec();
    }
    if (messages.isEmpty()) {
        err << "The reply could not be composed: " << error << Qt::endl;
        return 1;
    }
    // As it would leave the outbox: the composer's private headers stay at home.
    const auto composed = messages.constFirst();
    Medulo::StringUtil::removePrivateHeaderFields(composed, true);
    composed->assemble();
    QFile out(outPath);
    const QByteArray written = composed->encodedContent();
    if (!out.open(QIODevice::WriteOnly) || out.write(written) != written.size() || !out.flush()) {
        err << "Cannot write " << outPath << ": " << out.errorString() << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "Reply written to " << outPath << Qt::endl;
    return 0;
}
