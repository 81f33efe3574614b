// Queueing messages into the outbox with their sending attributes, and the agents and the
// dispatcher that the composer asks about.
#include "testsupport/testenvironment.h"

#include "olvenda/agentmanager.h"
#include "olvenda/itemfetchjob.h"
#include "olvenda/mailfolderroles.h"
#include "olvenda/messageflags.h"
#include "olvenda/messagequeuejob.h"
#include "olvenda/queuerecord_p.h"
#include "olvenda/testing/store.h"

#include "zuvomime/message.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <cstdio>

#include <malloc.h>
#include <unistd.h>

using namespace Olvenda;
using MessagePtr = std::shared_ptr<ZuvoMime::Message>;

namespace
{
MessagePtr outgoing()
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent("From: Alice <alice@example.org>\nTo: bob@example.org\nSubject: Report\n"
                        "X-Pelorin-Transport: 7\nX-Pelorin-Fcc: 12\n\nThe report.\n");
    message->parse();
    return message;
}

// What the process holds in memory now, in KiB, once the store is idle. The search index writes
// on a thread of the pool and holds the documents queued for it until then, and the allocator
// keeps free blocks in the arenas of the threads that ran: under load both read as megabytes of
// growth that depend on timing, not on what the process keeps.
qint64 residentKiB()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
    }
    ::malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * ::sysconf(_SC_PAGESIZE) / 1024;
}

// A client that sends: the store on disk at `path` with its local folders, and 150 messages of
// 250 KiB queued one after the other. Prints how many of them the process keeps a record of,
// and how much its memory grew from the 30th to the last.
int sendLoop(const QString &path)
{
    if (!Testing::Store::open(path)
        || !SpecialMailCollections::self()->setUpLocalFolders().isValid()) {
        return 2;
    }
    QByteArray body;
    for (int line = 0; body.size() < 250 * 1024; ++line) {
        body += "Line " + QByteArray::number(line) + " of the quarterly report, in full.\n";
    }
    qint64 before = 0;
    for (int i = 0; i < 150; ++i) {
        auto message = std::make_shared<ZuvoMime::Message>();
        message->setContent("From: alice@example.org\nTo: bob@example.org\nSubject: Report "
            + QByteArray::number(i) + "\n\n" + body);
        message->parse();
        auto *job = new MessageQueueJob;
        job->setMessage(message);
        job->dispatchModeAttribute().setDispatchMode(DispatchModeAttribute::Manual);
        job->addressAttribute().setFrom(QStringLiteral("alice@example.org"));
        job->addressAttribute().setTo({ QStringLiteral("bob@example.org") });
        if (!job->exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(job->errorText()));
            return 3;
        }
        if (i == 29) {
            before = residentKiB();
        }
    }
    std::printf("kept %lld grew %lld\n", qint64(Testing::Store::queuedMessages().size()),
        residentKiB() - before);
    return 0;
}

MessageQueueJob *fullJob()
{
    auto *job = new MessageQueueJob;
    job->setMessage(outgoing());
    job->transportAttribute().setTransportId(7);
    job->dispatchModeAttribute().setDispatchMode(DispatchModeAttribute::Manual);
    job->sentBehaviourAttribute().setSentBehaviour(SentBehaviourAttribute::MoveToCollection);
    job->addressAttribute().setFrom(QStringLiteral("alice@example.org"));
    job->addressAttribute().setTo({ QStringLiteral("bob@example.org") });
    job->addressAttribute().setCc({ QStringLiteral("carol@example.org") });
    job->addressAttribute().setBcc({ QStringLiteral("dave@example.org") });
    job->addressAttribute().setDeliveryStatusNotification(true);
    job->sentActionAttribute().addAction(
        SentActionAttribute::Action::MarkAsReplied, QVariant(qint64(41)));
    job->sentActionAttribute().addAction(
        SentActionAttribute::Action::MarkAsForwarded, QVariant(qint64(42)));
    return job;
}
}

class OutboxTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Testing::Store::reset();
        Testing::Agents::reset();
        Testing::Store::setUpLocalFolders();
    }

    void queuesIntoTheOutboxWithItsAttributes()
    {
        const Collection sent
            = SpecialMailCollections::self()->defaultCollection(SpecialMailCollections::SentMail);
        MessageQueueJob *job = fullJob();
        job->sentBehaviourAttribute().setMoveToCollection(sent);
        QVERIFY2(job->exec(), qPrintable(job->errorText()));

        const QList<Testing::QueuedMessage> queued = Testing::Store::queuedMessages();
        QCOMPARE(queued.size(), 1);
        const Testing::QueuedMessage &q = queued.constFirst();
        QCOMPARE(q.transportId, 7);
        QCOMPARE(q.dispatchMode, 1);
        QCOMPARE(q.sentBehaviour, 1);
        QCOMPARE(q.moveToCollection, sent.id());
        QCOMPARE(q.from, QStringLiteral("alice@example.org"));
        QCOMPARE(q.to, QStringList({ QStringLiteral("bob@example.org") }));
        QCOMPARE(q.cc, QStringList({ QStringLiteral("carol@example.org") }));
        QCOMPARE(q.bcc, QStringList({ QStringLiteral("dave@example.org") }));
        QVERIFY(q.deliveryStatusNotification);
        QCOMPARE(q.sentActions.size(), 2);
        QCOMPARE(q.sentActions.at(1).first, 2);
        QCOMPARE(q.sentActions.at(1).second.toLongLong(), 42);
        // The private headers are still on the queued message: removing them is the dispatcher's
        // job.
        QVERIFY(q.message.contains("X-Pelorin-Transport: 7"));

        // The outbox item reads back with every attribute through the attribute factory.
        auto *fetch = new ItemFetchJob(Item(q.itemId));
        fetch->fetchScope().fetchFullPayload();
        fetch->fetchScope().fetchAllAttributes();
        fetch->fetchScope().setAncestorRetrieval(ItemFetchScope::Parent);
        QVERIFY(fetch->exec());
        const Item item = fetch->items().constFirst();
        QCOMPARE(item.parentCollection().id(),
            SpecialMailCollections::self()->defaultCollection(SpecialMailCollections::Outbox).id());
        QVERIFY(item.hasFlag(MessageFlags::Queued));
        QCOMPARE(item.attribute<TransportAttribute>()->transportId(), 7);
        QCOMPARE(
            item.attribute<DispatchModeAttribute>()->dispatchMode(), DispatchModeAttribute::Manual);
        QCOMPARE(item.attribute<SentBehaviourAttribute>()->moveToCollection().id(), sent.id());
        QCOMPARE(item.attribute<AddressAttribute>()->bcc(),
            QStringList({ QStringLiteral("dave@example.org") }));
        QVERIFY(item.attribute<AddressAttribute>()->deliveryStatusNotification());
        QCOMPARE(item.attribute<SentActionAttribute>()->actions().size(), 2);
        QCOMPARE(item.attribute<SentActionAttribute>()->actions().constFirst().type(),
            SentActionAttribute::Action::MarkAsReplied);
        QCOMPARE(
            item.payload<MessagePtr>()->subject()->asUnicodeString(), QStringLiteral("Report"));
    }

    void refusesWhatCannotBeSent_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("error");
        QTest::newRow("no message") << "message" << int(Job::InvalidArgument);
        QTest::newRow("no recipient") << "recipients" << int(Job::InvalidArgument);
        QTest::newRow("no sender") << "sender" << int(Job::InvalidArgument);
        QTest::newRow("no folder for the sent copy") << "moveTo" << int(Job::InvalidArgument);
        QTest::newRow("no outbox") << "outbox" << int(Job::NotFound);
    }

    void refusesWhatCannotBeSent()
    {
        QFETCH(QString, fault);
        QFETCH(int, error);
        MessageQueueJob *job = fullJob();
        if (fault == QLatin1String("message")) {
            job->setMessage(nullptr);
        } else if (fault == QLatin1String("recipients")) {
            job->addressAttribute().setTo({});
            job->addressAttribute().setCc({});
            job->addressAttribute().setBcc({});
        } else if (fault == QLatin1String("sender")) {
            job->addressAttribute().setFrom(QString());
        } else if (fault == QLatin1String("outbox")) {
            SpecialMailCollections::self()->unregisterCollection(SpecialMailCollections::Outbox);
        }
        if (fault != QLatin1String("moveTo")) {
            job->sentBehaviourAttribute().setSentBehaviour(
                SentBehaviourAttribute::MoveToDefaultSentCollection);
        }
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), error);
        QVERIFY(!job->errorText().isEmpty());
        QVERIFY(Testing::Store::queuedMessages().isEmpty());
        const Collection outbox
            = SpecialMailCollections::self()->defaultCollection(SpecialMailCollections::Outbox);
        if (outbox.isValid()) {
            QVERIFY(Testing::Store::items(outbox).isEmpty());
        }
    }

    // A client (a process that is not a test) that sends message after message keeps no copy of
    // them: its memory stays flat. 120 messages of 250 KiB kept would be 30 MiB.
    void aClientThatSendsForLongStaysFlat()
    {
        QTemporaryDir dir;
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(
            QStringLiteral("OLVENDA_TEST_SEND_LOOP"), dir.filePath(QStringLiteral("store.sqlite")));
        // Under AddressSanitizer freed blocks wait in a quarantine of 256 MiB before reuse,
        // which would read as growth; the client then gives them back at once.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("quarantine_size_mb=0"));
        client.setProcessEnvironment(env);
        client.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(client.waitForFinished(120000));
        QVERIFY2(client.exitCode() == 0, client.readAllStandardError().right(2000).constData());
        const QList<QByteArray> words = client.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(words.size(), 4);
        QCOMPARE(words.at(1).toInt(), 0);
        const qint64 grewKiB = words.at(3).toLongLong();
        // What it holds meanwhile (caches, the allocator's arenas under load) is a few MiB;
        // the messages themselves would be 30.
        QVERIFY2(grewKiB < 20 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grewKiB)));

        // A test process keeps what was queued, for the checks of what went out.
        qInfo("The client's memory grew by %lld KiB over 120 messages", grewKiB);
        QVERIFY(Testing::Store::queuedMessages().isEmpty());
        MessageQueueJob *job = fullJob();
        job->sentBehaviourAttribute().setMoveToCollection(
            SpecialMailCollections::self()->defaultCollection(SpecialMailCollections::SentMail));
        QVERIFY2(job->exec(), qPrintable(job->errorText()));
        QCOMPARE(Testing::Store::queuedMessages().size(), 1);
    }

    void theMailDispatcherCanBeMissingOfflineOrCreated()
    {
        AgentManager *agents = AgentManager::self();
        AgentInstance dispatcher = agents->instance(QStringLiteral("olvenda_maildispatcher_agent"));
        QVERIFY(dispatcher.isValid());
        QVERIFY(dispatcher.isOnline());

        Testing::Agents::setMailDispatcher(true, false);
        QVERIFY(!dispatcher.isOnline());
        dispatcher.setIsOnline(true);
        QVERIFY(agents->instance(QStringLiteral("olvenda_maildispatcher_agent")).isOnline());

        Testing::Agents::setMailDispatcher(false);
        QVERIFY(!agents->instance(QStringLiteral("olvenda_maildispatcher_agent")).isValid());
        QVERIFY(!DispatcherInterface().isValid());
        const AgentType type = agents->type(QStringLiteral("olvenda_maildispatcher_agent"));
        QVERIFY(type.isValid());
        auto *create = new AgentInstanceCreateJob(type);
        QVERIFY(create->exec());
        QCOMPARE(create->instance().identifier(), QStringLiteral("olvenda_maildispatcher_agent"));
        QVERIFY(agents->instance(QStringLiteral("olvenda_maildispatcher_agent")).isOnline());

        auto *unknown = new AgentInstanceCreateJob(agents->type(QStringLiteral("no_such_agent")));
        QVERIFY(!unknown->exec());
    }

    void theDispatcherRecordsAndHandsOnRequests()
    {
        QList<int> handled;
        Testing::Agents::setDispatchHandler(
            [&handled](int transport) { handled.append(transport); });
        DispatcherInterface dispatcher;
        dispatcher.dispatchManually();
        dispatcher.dispatchManualTransport(3);
        QCOMPARE(Testing::Agents::dispatchRequests(), QList<int>({ -1, 3 }));
        QCOMPARE(handled, QList<int>({ -1, 3 }));
    }

    void namesAgentServices()
    {
        QCOMPARE(ServerManager::agentServiceName(
                     ServerManager::Agent, QStringLiteral("olvenda_sendlater_agent")),
            QStringLiteral("org.freedesktop.Olvenda.Agent.olvenda_sendlater_agent"));
        QCOMPARE(ServerManager::agentServiceName(
                     ServerManager::Resource, QStringLiteral("olvenda_maildir_resource_0")),
            QStringLiteral("org.freedesktop.Olvenda.Resource.olvenda_maildir_resource_0"));
    }
};

int main(int argc, char *argv[])
{
    // The client sends as a host does, not in Qt's test mode.
    if (const QString path = qEnvironmentVariable("OLVENDA_TEST_SEND_LOOP"); !path.isEmpty()) {
        QCoreApplication app(argc, argv);
        return sendLoop(path);
    }
    ZuvoTest::initTestEnvironment();
    QCoreApplication app(argc, argv);
    OutboxTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_outbox.moc"
