// Time to queue one message of 40 recipients, with an empty store and with a store that holds many
// messages beside an address book of 40 contacts: the composer looks up every recipient's contact
// and keys, and that look-up must not grow with the messages stored. Each message is written in a
// composer of its own (recipients editor, editor), sent, and queued in the outbox; the clock runs
// from the send, once the window's own work is done, to the end of the queueing (sendFinished). The
// mail dispatcher then delivers it to a throw-away SMTP server on loopback (aiosmtpd) outside the
// clock, before the next one starts. Besides the time on the clock, the processor time of the GUI
// thread over the same span is given: on a busy machine it shows the work of the send better than
// the clock does. Run by hand, in a Release build for figures:
//
//     build-release/bin/bench_queue [stored messages…] [--sends N] [--contacts N]
//
// (default: 0 and 100000 stored messages, 20 sends each, 40 contacts: one for each recipient).
// Prints the median and the slowest queueing time for each store size.
#include "testsupport/smtpserverfixture.h"

#include "olvenda/item.h"
#include "olvenda/maildispatcher.h"
#include "olvenda/testing/store.h"
#include "scrivel/attachments/attachmentcontrollerbase.h"
#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/controller/composerviewbase.h"
#include "scrivel/editor/richtextcomposerng.h"
#include "scrivel/recipients/recipientseditor.h"
#include "sendrix/transportmanager.h"
#include "zuvocontacts/addressee.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
constexpr int recipientCount = 40;

QString recipient(int i)
{
    return QStringLiteral("person%1@example.org").arg(i);
}

// An mbox of `count` messages as a folder of real mail holds them: each from one of the
// recipients, with a few kilobytes of text.
bool writeMbox(const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray text = QByteArray("Hello,\n\nthe figures for this week are in the sheet we "
                                       "share; the totals are up a little.\n\nRegards\n")
                                .repeated(8);
    for (int i = 0; i < count; ++i) {
        const QByteArray from = recipient(i % recipientCount).toLatin1();
        QByteArray m = "From " + from + " Fri Jan  1 09:00:00 2027\n";
        m += "From: Person " + QByteArray::number(i % recipientCount) + " <" + from + ">\n";
        m += "To: Alice Example <alice@example.org>\n";
        m += "Subject: Weekly figures " + QByteArray::number(i) + "\n";
        m += "Date: Fri, 01 Jan 2027 09:00:00 +0000\n";
        m += "Message-ID: <m" + QByteArray::number(i) + "@example.org>\n";
        m += "MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n\n";
        m += text + "\n";
        if (file.write(m) != m.size()) {
            return false;
        }
    }
    return true;
}

bool fillStore(int messages, int contacts, const QString &directory)
{
    Olvenda::Testing::Store::reset();
    Olvenda::Testing::Store::setUpLocalFolders();
    Olvenda::Collection book;
    book.setName(QStringLiteral("Contacts"));
    book.setParentCollection(Olvenda::Collection::root());
    book.setContentMimeTypes({ ZuvoContacts::Addressee::mimeType() });
    book.setRights(Olvenda::Collection::AllRights);
    book = Olvenda::Testing::Store::createCollection(book);
    for (int i = 0; i < contacts; ++i) {
        ZuvoContacts::Addressee contact;
        contact.setNameFromString(QStringLiteral("Person %1").arg(i));
        contact.insertEmail(recipient(i), true);
        Olvenda::Item item(ZuvoContacts::Addressee::mimeType());
        item.setPayload(contact);
        if (!Olvenda::Testing::Store::createItem(item, book).isValid()) {
            return false;
        }
    }
    if (messages == 0) {
        return true;
    }
    const QString path = directory + QStringLiteral("/stored.mbox");
    const Olvenda::Collection inbox
        = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
    QString error;
    if (!writeMbox(path, messages)
        || Olvenda::Testing::Store::importMbox(path, inbox, &error) != messages) {
        std::fprintf(stderr, "cannot fill the store: %s\n", qPrintable(error));
        return false;
    }
    QFile::remove(path);
    return true;
}

double threadMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Timing
{
    double wallMs = -1;
    double cpuMs = -1;
};

// Queues one message to the 40 recipients and waits for its delivery; the queueing time in ms
// (none when it was not queued or not delivered).
Timing sendOnce(int n)
{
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
    composer.setSubject(QStringLiteral("Figures %1").arg(n));
    for (int i = 0; i < recipientCount; ++i) {
        recipients.addRecipient(QStringLiteral("Person %1 <%2>").arg(i).arg(recipient(i)),
            i < 30 ? Scrivel::Recipient::To : Scrivel::Recipient::CC);
    }
    editor.setPlainText(QStringLiteral("Hello all,\n\nthe figures are in.\n\nAlice\n"));
    // What the window does before Send is pressed stays off the clock: each address line loads
    // the contacts for its completion.
    QElapsedTimer settling;
    settling.start();
    for (int quiet = 0; quiet < 20 && settling.elapsed() < 20000;) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        quiet = turn.nsecsElapsed() < 200000 ? quiet + 1 : 0;
    }

    bool queued = false;
    bool delivered = false;
    bool ended = false;
    QEventLoop loop;
    QObject::connect(
        Olvenda::MailDispatcher::self(), &Olvenda::MailDispatcher::messageSent, &loop, [&] {
            delivered = true;
            loop.quit();
        });
    QObject::connect(Olvenda::MailDispatcher::self(), &Olvenda::MailDispatcher::messageFailed,
        &loop, [&](Olvenda::Item::Id, const QString &text) {
            std::fprintf(stderr, "not sent: %s\n", qPrintable(text));
            ended = true;
            loop.quit();
        });
    QElapsedTimer clock;
    qint64 queueTime = -1;
    double cpuStart = 0;
    double cpuTime = -1;
    QObject::connect(&composer, &Scrivel::ComposerViewBase::sendFinished, &loop,
        [&](Scrivel::ComposerViewBase::SendResult result, const QString &text) {
            queueTime = clock.nsecsElapsed();
            cpuTime = threadMs() - cpuStart;
            queued = result == Scrivel::ComposerViewBase::Sent;
            if (!queued) {
                std::fprintf(stderr, "not queued: %s\n", qPrintable(text));
                ended = true;
                loop.quit();
            }
        });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    cpuStart = threadMs();
    clock.start();
    composer.send(Scrivel::MessageSender::SendImmediate, Scrivel::MessageSender::SaveInNone);
    if (!delivered && !ended) {
        loop.exec();
    }
    if (!queued || !delivered) {
        return {};
    }
    return { queueTime / 1e6, cpuTime };
}
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    int sends = 20;
    int contacts = recipientCount;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--sends") == 0 && i + 1 < argc) {
            sends = std::max(1, atoi(argv[++i]));
        } else if (qstrcmp(argv[i], "--contacts") == 0 && i + 1 < argc) {
            contacts = std::max(0, atoi(argv[++i]));
        } else {
            sizes.push_back(std::max(0, atoi(argv[i])));
        }
    }
    if (sizes.empty()) {
        sizes = { 0, 100000 };
    }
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
    transport.setPort(server.port());
    Sendrix::TransportManager::self()->addTransport(transport);
    ZuvoIdentityManagementCore::IdentityManager identities;
    identities.addIdentity(ZuvoIdentityManagementCore::Identity(QStringLiteral("Default"),
        QStringLiteral("Alice Example"), QStringLiteral("alice@example.org")));
    ZuvoIdentityManagementCore::IdentityManager::setSelf(&identities);
    QTemporaryDir directory;

    for (const int size : sizes) {
        QElapsedTimer filling;
        filling.start();
        if (!fillStore(size, contacts, directory.path())) {
            return 1;
        }
        std::printf("%d messages and %d contacts stored in %.1f s\n", size, contacts,
            filling.nsecsElapsed() / 1e9);
        std::vector<double> times;
        std::vector<double> cpu;
        for (int n = 0; n < sends; ++n) {
            const Timing t = sendOnce(n);
            if (t.wallMs < 0) {
                return 1;
            }
            times.push_back(t.wallMs);
            cpu.push_back(t.cpuMs);
        }
        std::sort(times.begin(), times.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("%d stored messages: %d sends of %d recipients, queued in %.1f ms (median), "
                    "%.1f ms (slowest); GUI thread busy %.1f ms (median)\n",
            size, sends, recipientCount, times[times.size() / 2], times.back(),
            cpu[cpu.size() / 2]);
        std::fflush(stdout);
    }
    return 0;
}
