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

#include <QTest>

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

ZUVO_TEST_CORE_MAIN(OutboxTest)

#include "tst_outbox.moc"
