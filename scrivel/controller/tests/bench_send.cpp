// Messages a second on the send road, in one process: each message is written in a composer of
// its own (recipients editor, editor, a small attachment), sent, queued in the outbox and
// delivered by the mail dispatcher to a throw-away SMTP server on loopback (aiosmtpd). The clock
// runs from the first send to the last delivery. Run by hand, in a Release build for figures:
//
//     build-rel/bin/bench_send [messages] [rounds]
//
// Prints the messages a second of each round and their median.
#include "testsupport/smtpserverfixture.h"

#include "olvenda/maildispatcher.h"
#include "olvenda/testing/store.h"
#include "scrivel/attachments/attachmentcontrollerbase.h"
#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/controller/composerviewbase.h"
#include "scrivel/editor/richtextcomposerng.h"
#include "scrivel/recipients/recipientseditor.h"
#include "sendrix/transportmanager.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// Sends `count` messages one after the other; the messages a second, or -1 when one failed.
double round(int count)
{
    int delivered = 0;
    int failed = 0;
    QEventLoop loop;
    // Connected before the first send, because deliveries already arrive while later messages are
    // being composed. Both connections use the local loop as context and so cannot outlive it.
    const auto sent = QObject::connect(
        Olvenda::MailDispatcher::self(), &Olvenda::MailDispatcher::messageSent, &loop, [&] {
            // Often reached while this loop is not running yet, and then quit() has no effect on a
            // later exec(). The check after the sending loop covers that case.
            if (++delivered == count) {
                loop.quit();
            }
        });
    const auto lost
        = QObject::connect(Olvenda::MailDispatcher::self(), &Olvenda::MailDispatcher::messageFailed,
            &loop, [&](Olvenda::Item::Id, const QString &text) {
                std::fprintf(stderr, "not sent: %s\n", qPrintable(text));
                // Also ends the sending loop, which tests this counter before each new message.
                ++failed;
                loop.quit();
            });
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count && !failed; ++i) {
        // The window is declared first, so it is destroyed last: the stack objects below leave it
        // before it goes, and the heap objects are deleted as its children. All of this set-up is
        // on the clock, since it is part of what each message costs.
        QWidget window;
        Scrivel::RecipientsEditor recipients(&window);
        Scrivel::RichTextComposerNg editor(&window);
        auto *attachments = new Scrivel::AttachmentModel(&window);
        auto *controller = new Scrivel::AttachmentControllerBase(
            attachments, &window, new ZuvoActionCollection(&window));
        controller->createActions();
        Scrivel::ComposerViewBase composer(nullptr, &window);
        composer.setAutoSaveInterval(0);
        composer.updateAutoSave();
        composer.setRecipientsEditor(&recipients);
        composer.setEditor(&editor);
        composer.setAttachmentModel(attachments);
        composer.setAttachmentController(controller);
        composer.setFrom(QStringLiteral("Alice Example <alice@example.org>"));
        // The umlauts here and in the body keep the message from being plain ASCII, so encoding
        // the subject and the text is part of the measured work.
        composer.setSubject(QStringLiteral("Bericht %1 für März").arg(i));
        // Three recipients, one in each field, still make one message: the target is `count`
        // deliveries and not three times as many.
        recipients.addRecipient(QStringLiteral("Bob <bob@example.org>"), Scrivel::Recipient::To);
        recipients.addRecipient(QStringLiteral("carol@example.org"), Scrivel::Recipient::CC);
        recipients.addRecipient(QStringLiteral("dave@example.org"), Scrivel::Recipient::BCC);
        editor.setPlainText(
            QStringLiteral("Hallo Bob,\n\nhier ist der Bericht für März.\n\nAlice\n"));
        composer.addAttachment(QStringLiteral("numbers.csv"), QStringLiteral("numbers.csv"),
            QStringLiteral("utf-8"), "a,b\n1,2\n3,4\n", "text/csv");
        bool queued = false;
        // Waits until this message is queued, which keeps the composer alive until its send is
        // over. The dispatcher's signals are handled in this loop too, so earlier messages can be
        // delivered in the meantime.
        QEventLoop queueing;
        QObject::connect(&composer, &Scrivel::ComposerViewBase::sendFinished, &queueing,
            [&](Scrivel::ComposerViewBase::SendResult result, const QString &text) {
                // Sent is the only result that counts as queued; a cancel, for example, ends the
                // round like a failure.
                queued = result == Scrivel::ComposerViewBase::Sent;
                if (!queued) {
                    std::fprintf(stderr, "not queued: %s\n", qPrintable(text));
                }
                queueing.quit();
            });
        composer.send(Scrivel::MessageSender::SendImmediate, Scrivel::MessageSender::SaveInNone);
        queueing.exec();
        if (!queued) {
            ++failed;
        }
    }
    // Skipped when every message was delivered during composing. No further signal would come
    // then, and the loop would sit out the whole time limit.
    if (!failed && delivered < count) {
        // Gives the outstanding deliveries two minutes from the end of the last queueing. Running
        // out of time counts as a failure.
        QTimer::singleShot(120000, &loop, [&] {
            ++failed;
            loop.quit();
        });
        loop.exec();
    }
    QObject::disconnect(sent);
    QObject::disconnect(lost);
    // One failure voids the round, as a rate over fewer messages would not compare with the
    // others. Otherwise 100 messages in 4,000,000,000 ns are 4 s, which gives 25 messages a
    // second.
    return failed ? -1 : count / (clock.nsecsElapsed() / 1e9);
}
}

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin. No display is needed this way.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1. At least one message and one round
    // are guaranteed, which the rate and the median below rely on.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    if (!ZuvoTest::SmtpServerFixture::toolsAvailable()) {
        std::fprintf(stderr, "python3-aiosmtpd or openssl is not installed\n");
        return 77;
    }
    ZuvoTest::SmtpServerFixture server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    Sendrix::Transport transport(1, QStringLiteral("loopback"));
    transport.setHost(QStringLiteral("127.0.0.1"));
    // The port is known only once the server has started, so the transport is set up after it.
    // Server, transport and identity serve all rounds.
    transport.setPort(server.port());
    Sendrix::TransportManager::self()->addTransport(transport);
    ZuvoIdentityManagementCore::IdentityManager identities;
    identities.addIdentity(ZuvoIdentityManagementCore::Identity(QStringLiteral("Default"),
        QStringLiteral("Alice Example"), QStringLiteral("alice@example.org")));
    // The manager is registered by address, so the local object has to stay alive until the last
    // round is done.
    ZuvoIdentityManagementCore::IdentityManager::setSelf(&identities);

    std::vector<double> figures;
    for (int r = 0; r < rounds; ++r) {
        // Every round starts from an emptied store with fresh local folders, so messages of
        // earlier rounds do not weigh on later ones.
        Olvenda::Testing::Store::reset();
        Olvenda::Testing::Store::setUpLocalFolders();
        const double perSecond = round(count);
        if (perSecond < 0) {
            return 1;
        }
        std::printf("round %d: %d messages composed, queued and delivered, %.1f messages/s\n",
            r + 1, count, perSecond);
        figures.push_back(perSecond);
    }
    std::sort(figures.begin(), figures.end());
    // With 5 rounds this is index 2, the middle figure. With an even number it is the higher of
    // the two middle ones: for 4 rounds also index 2, the third smallest.
    std::printf("median: %.1f messages/s\n", figures[figures.size() / 2]);
    return 0;
}
