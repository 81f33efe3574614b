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

int composeReply(const QString &inPath, const QString &outPath)
{
    QTextStream err(stderr);
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly)) {
        err << "Cannot open " << inPath << ": " << in.errorString() << Qt::endl;
        return 1;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        err << "Cannot read " << inPath << ": " << in.errorString() << Qt::endl;
        return 1;
    }
    if (bytes.trimmed().isEmpty()) {
        err << inPath << " is empty: there is no message to reply to." << Qt::endl;
        return 1;
    }
    auto original = std::make_shared<ZuvoMime::Message>();
    original->setContent(bytes);
    original->parse();
    // Text without a head of header fields is no message: a reply to it would answer nobody.
    if (original->headers().isEmpty()
        || !(original->from(false) || original->headerByType("Sender") || original->subject(false)
            || original->headerByType("Message-ID") || original->date(false))) {
        err << inPath << " is not a mail message: it has no From, Sender, Subject, Message-ID or "
            << "Date header." << Qt::endl;
        return 1;
    }

    // The one who answers: the message's first recipient, signing with their name.
    ZuvoIdentityManagementCore::IdentityManager identities;
    const auto *to = original->to(false);
    const auto mailboxes = to ? to->mailboxes() : QList<ZuvoMime::Types::Mailbox>();
    const QString name = mailboxes.isEmpty() ? QStringLiteral("Example User") : mailboxes.constFirst().name();
    const QString address = mailboxes.isEmpty() ? QStringLiteral("user@example.org") : QString::fromUtf8(mailboxes.constFirst().address());
    ZuvoIdentityManagementCore::Identity me(QStringLiteral("Default"), name.isEmpty() ? address : name, address);
    ZuvoIdentityManagementCore::Signature signature(name.isEmpty() ? address : name);
    signature.setEnabledSignature(true);
    ZuvoIdentityManagementCore::setSignatureOf(me, signature);
    identities.addIdentity(me);

    Scrivel::MessageFactoryNG factory(original, -1);
    factory.setIdentityManager(&identities);
    factory.setQuote(true);
    Scrivel::MessageFactoryNG::MessageReply reply;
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
    if (!reply.msg) {
        err << "No reply could be made." << Qt::endl;
        return 1;
    }
    // A reply without its quote is not the reply that was asked for.
    if (!reply.error.isEmpty()) {
        err << "No reply was written: " << reply.error << Qt::endl;
        return 1;
    }

    Scrivel::RichTextComposerNg editor;
    Scrivel::ComposerViewBase composer;
    composer.setAutoSaveInterval(0);
    composer.updateAutoSave();
    composer.setIdentityManager(&identities);
    composer.setEditor(&editor);
    composer.setMessage(reply.msg, false);
    editor.insertSignature(signature, ZuvoIdentityManagementCore::Signature::End,
        ZuvoIdentityManagementCore::Signature::AddSeparator | ZuvoIdentityManagementCore::Signature::AddNewLines);
    composer.setFrom(headerText(reply.msg, "From"));
    composer.setSubject(headerText(reply.msg, "Subject"));
    composer.setTo(headerText(reply.msg, "To"));
    composer.setCc(headerText(reply.msg, "Cc"));

    auto *job = new Scrivel::ComposerJob;
    composer.fillComposer(job);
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
    done = false;
    QObject::connect(job, &ZuvoJob::result, &loop, [&done] {
        done = true;
    });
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
