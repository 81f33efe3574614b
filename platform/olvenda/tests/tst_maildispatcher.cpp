// The mail dispatcher sending the outbox to a real SMTP server on loopback (aiosmtpd): the bytes
// that arrive are the stored ones, the envelope comes from the queue attributes (Bcc only there),
// TLS, STARTTLS and logins work, the sent copy goes where its attribute says, and every failure
// leaves the message queued in the outbox with its reason, told to the host.
#include "testsupport/dkimjudge.h"
#include "testsupport/requirements.h"
#include "testsupport/smtpserverfixture.h"
#include "testsupport/testenvironment.h"

#include "olvenda/agentmanager.h"
#include "olvenda/errorattribute.h"
#include "olvenda/maildispatcher.h"
#include "olvenda/mailfolderroles.h"
#include "olvenda/messageflags.h"
#include "olvenda/messagequeuejob.h"
#include "olvenda/queuerecord_p.h"
#include "olvenda/testing/store.h"

#include "sendrix/transportmanager.h"
#include "zuvomime/message.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Olvenda;
using ZuvoTest::SmtpServerFixture;
using MessagePtr = std::shared_ptr<ZuvoMime::Message>;

// Checks the way of a message from the queue job through MailDispatcher to a server and back into
// the store. A test starts its SmtpServerFixture first, registers it with useServer(), sets up
// spies on the dispatcher's messageSent and messageFailed, and only then queues a message. The
// result is judged from both ends: what the server recorded, and which folder, flags and
// attributes the item has. The dispatcher, the transport manager and the store are shared by all
// tests, so init() resets store, agents and transports before each one. Messages name their
// transport by id, mostly 1.
Q_DECLARE_METATYPE(SmtpServerFixture::Mode)
Q_DECLARE_METATYPE(Sendrix::Transport::Encryption)
Q_DECLARE_METATYPE(Sendrix::Transport::Authentication)
Q_DECLARE_METATYPE(SentBehaviourAttribute::SentBehaviour)

namespace
{
// Holds one letter outside ASCII, which takes two bytes in UTF-8, so a login succeeds only if both
// sides encode the password alike.
const QString Password = QStringLiteral("s3cr\u00e9t-pass");

// Reads and parses the file afresh on each call, so no two queued messages share an object. Gives
// a null pointer when the file cannot be opened.
MessagePtr fixtureMessage()
{
    QFile file(QStringLiteral(ZUVO_TEST_DATA_DIR "/outgoing/8bit-dots.eml"));
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(file.readAll());
    message->parse();
    return message;
}

// Turns wire line ends into those of the stored record. Only the pair CR LF is replaced; a CR
// standing alone stays and would show up in a comparison.
QByteArray withLf(QByteArray data)
{
    return data.replace("\r\n", "\n");
}

// Queues the fixture as the composer's sender does; returns the outbox item's id.
Item::Id queue(int transportId,
    DispatchModeAttribute::DispatchMode mode = DispatchModeAttribute::Automatic,
    SentBehaviourAttribute::SentBehaviour behaviour
    = SentBehaviourAttribute::MoveToDefaultSentCollection,
    const Collection &moveTo = Collection(), const QList<Item::Id> &answered = {})
{
    auto *job = new MessageQueueJob;
    job->setMessage(fixtureMessage());
    job->transportAttribute().setTransportId(transportId);
    job->dispatchModeAttribute().setDispatchMode(mode);
    job->sentBehaviourAttribute().setSentBehaviour(behaviour);
    job->sentBehaviourAttribute().setMoveToCollection(moveTo);
    // The envelope is taken from these attributes and not from the headers of the message. The Bcc
    // address is set only here, so finding it in the transferred data would mean it had leaked.
    job->addressAttribute().setFrom(QStringLiteral("alice@example.org"));
    job->addressAttribute().setTo({ QStringLiteral("bob@example.org") });
    job->addressAttribute().setCc({ QStringLiteral("carol@example.org") });
    job->addressAttribute().setBcc({ QStringLiteral("dave@example.org") });
    // Each id becomes an action that marks the answered message as replied to. The ids must belong
    // to stored items for the effect to be visible.
    for (Item::Id id : answered) {
        job->sentActionAttribute().addAction(
            SentActionAttribute::Action::MarkAsReplied, QVariant(id));
    }
    // The reason goes to the test log and the caller gets -1. Stored items have ids above 0, which
    // is what the callers check for.
    if (!job->exec()) {
        qWarning() << job->errorText();
        return -1;
    }
    return job->item().id();
}

// Queues a message of the test's own to be sent at once to bob@example.org.
Item::Id queueMessage(const MessagePtr &message)
{
    auto *job = new MessageQueueJob;
    job->setMessage(message);
    // Dispatch mode and sent behaviour are left at the defaults of a new job.
    job->transportAttribute().setTransportId(1);
    job->addressAttribute().setFrom(QStringLiteral("alice@example.org"));
    job->addressAttribute().setTo({ QStringLiteral("bob@example.org") });
    if (!job->exec()) {
        qWarning() << job->errorText();
        return -1;
    }
    return job->item().id();
}

// Looked up on each call, since init() sets up the local folders anew and a Collection kept from
// an earlier test would be stale.
Collection folder(SpecialMailCollections::Type type)
{
    return SpecialMailCollections::self()->defaultCollection(type);
}

// The transport the tests send through, pointed at the fixture's server.
Sendrix::Transport *useServer(const SmtpServerFixture &server, int id = 1)
{
    // Copies port and certificate path out of the server, so a server that is to be reached must
    // be running before this is called. Calling it again with the same id points that transport at
    // another server.
    Sendrix::Transport transport(id, QStringLiteral("loopback %1").arg(id));
    transport.setHost(QStringLiteral("127.0.0.1"));
    transport.setPort(server.port());
    // The fixture's certificate is accepted only because the transport is told to trust this file;
    // the "certificate" fault clears it again.
    transport.setTrustedCertificatesFile(server.certificateFile());
    // Tests change encryption, login and the like through the returned pointer, not through the
    // local object, which ends here.
    return Sendrix::TransportManager::self()->addTransport(transport);
}

// A loopback port where nobody listens.
int closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free one. The probe stops listening when it is destroyed on
    // return, which leaves the number of a port that just had nobody else on it.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Message handlers are plain functions and cannot capture anything, so the collected lines and the
// previous handler have to live outside the test.
QStringList sLog;
QtMessageHandler sPreviousHandler = nullptr;
void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    sLog.append(text);
    // Passes every line on, so the output of the test run stays complete while it is being
    // collected.
    sPreviousHandler(type, context, text);
}
}

class MailDispatcherTest : public QObject
{
    Q_OBJECT

private:
    // Waits for whichever comes first, success or failure, so that a failing test ends at once and
    // not after the full 30000 ms. Gives false if neither came. Both spies must exist before the
    // message is queued, or a signal could be missed.
    bool waitForOutcome(QSignalSpy &sent, QSignalSpy &failed)
    {
        return QTest::qWaitFor([&] { return sent.size() + failed.size() > 0; }, 30000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Turns on the debug output of these categories, so that the search for the password in
        // deliversTheStoredBytes() covers the debug lines as well.
        QLoggingCategory::setFilterRules(QStringLiteral("org.zuvo.*.debug=true"));
    }

    void init()
    {
        Testing::Store::reset();
        Testing::Agents::reset();
        Testing::Store::setUpLocalFolders();
        // Leaves no transport behind, which the "no transport at all" row depends on.
        Sendrix::TransportManager::self()->clear();
    }

    // Pairs each kind of server with the matching transport setting, with and without a login. An
    // empty mechanism means that any will do and is not checked.
    void deliversTheStoredBytes_data()
    {
        QTest::addColumn<SmtpServerFixture::Mode>("serverMode");
        QTest::addColumn<Sendrix::Transport::Encryption>("encryption");
        QTest::addColumn<bool>("login");
        QTest::addColumn<Sendrix::Transport::Authentication>("authentication");
        QTest::addColumn<QString>("mechanism");

        QTest::newRow("plain") << SmtpServerFixture::Plain << Sendrix::Transport::NoEncryption
                               << false << Sendrix::Transport::AnyAuthentication << QString();
        // STARTTLS begins in the clear and switches to encryption on the same connection, while
        // the "tls" row is encrypted from the first byte.
        QTest::newRow("starttls") << SmtpServerFixture::StartTls << Sendrix::Transport::StartTls
                                  << false << Sendrix::Transport::AnyAuthentication << QString();
        QTest::newRow("tls") << SmtpServerFixture::Tls << Sendrix::Transport::Tls << false
                             << Sendrix::Transport::AnyAuthentication << QString();
        QTest::newRow("starttls, AUTH PLAIN")
            << SmtpServerFixture::StartTls << Sendrix::Transport::StartTls << true
            << Sendrix::Transport::Plain << QStringLiteral("PLAIN");
        QTest::newRow("starttls, AUTH LOGIN")
            << SmtpServerFixture::StartTls << Sendrix::Transport::StartTls << true
            << Sendrix::Transport::Login << QStringLiteral("LOGIN");
        // The transport may choose the mechanism itself, so only the user name the server saw is
        // checked.
        QTest::newRow("tls, any login") << SmtpServerFixture::Tls << Sendrix::Transport::Tls << true
                                        << Sendrix::Transport::AnyAuthentication << QString();
        QTest::newRow("plain, AUTH LOGIN")
            << SmtpServerFixture::Plain << Sendrix::Transport::NoEncryption << true
            << Sendrix::Transport::Login << QStringLiteral("LOGIN");
    }

    void deliversTheStoredBytes()
    {
        QFETCH(SmtpServerFixture::Mode, serverMode);
        QFETCH(Sendrix::Transport::Encryption, encryption);
        QFETCH(bool, login);
        QFETCH(Sendrix::Transport::Authentication, authentication);
        QFETCH(QString, mechanism);
        ZUVO_REQUIRE(
            SmtpServerFixture::toolsAvailable(), "python3-aiosmtpd or openssl is not installed");
        SmtpServerFixture server;
        SmtpServerFixture::Options options;
        options.mode = serverMode;
        // The server is given an account only in the login rows. In the others neither side is set
        // up for a login, and the server must see an empty user name.
        if (login) {
            options.userName = QStringLiteral("alice");
            options.password = Password;
        }
        QVERIFY2(server.start(options), qPrintable(server.errorString()));
        Sendrix::Transport *transport = useServer(server);
        transport->setEncryption(encryption);
        if (login) {
            transport->setRequiresAuthentication(true);
            transport->setAuthenticationType(authentication);
            transport->setUserName(QStringLiteral("alice"));
            transport->setPassword(Password);
        }

        sLog.clear();
        // Installed before queueing, so that everything logged while the message is queued and
        // sent gets collected.
        sPreviousHandler = qInstallMessageHandler(keepLog);
        QSignalSpy sent(MailDispatcher::self(), &MailDispatcher::messageSent);
        QSignalSpy failed(MailDispatcher::self(), &MailDispatcher::messageFailed);
        const Item::Id id = queue(1);
        QVERIFY(id > 0);
        // Taken before waiting, while the message is still to be sent. It is what the arrived
        // bytes are measured against.
        const QByteArray stored = Testing::Store::queuedMessages().constLast().message;
        const bool done = waitForOutcome(sent, failed);
        // Restored before the result is checked: a failing QVERIFY returns from the test at once
        // and would leave keepLog() installed for the tests after it.
        qInstallMessageHandler(sPreviousHandler);
        QVERIFY(done);
        // The description may be evaluated even when the check passes, and constFirst() must not
        // be called on an empty list, hence the condition.
        QVERIFY2(failed.isEmpty(),
            failed.isEmpty() ? "" : qPrintable(failed.constFirst().at(1).toString()));
        // Both signals carry the item id first; messageFailed adds the reason as its second
        // argument.
        QCOMPARE(sent.constFirst().at(0).toLongLong(), id);

        const QList<SmtpServerFixture::Message> arrived = server.messages();
        QCOMPARE(arrived.size(), 1);
        const SmtpServerFixture::Message &message = arrived.constFirst();
        // The same bytes, only with the CRLF line ends of the wire; the dotted lines unstuffed.
        QCOMPARE(withLf(message.data), stored);
        // Every line ends in CRLF on the wire, none in a bare LF or a doubled CR.
        QCOMPARE(message.data.count('\n'), message.data.count("\r\n"));
        // Together with the equal counts above, this catches a line end converted twice, which
        // would arrive as CR CR LF and still contain CR LF.
        QVERIFY(!message.data.contains("\r\r"));
        // A lone dot would have ended the message early, a dot-stuffed line come back doubled.
        QVERIFY(message.data.contains(
            "\r\n.\r\n..two dots at the start\r\n.one dot at the start\r\nA line"));
        // The umlauts must arrive as their raw UTF-8 bytes, not re-encoded for a 7-bit transfer.
        QVERIFY(message.data.contains("f\xc3\xbcr M\xc3\xa4rz"));
        QCOMPARE(message.from, QStringLiteral("alice@example.org"));
        // To, Cc and Bcc in that order, all three in the envelope. The next check makes sure that
        // the Bcc address is not in the data.
        QCOMPARE(message.recipients,
            QStringList({ QStringLiteral("bob@example.org"), QStringLiteral("carol@example.org"),
                QStringLiteral("dave@example.org") }));
        QVERIFY(!message.data.contains("dave@example.org"));
        QCOMPARE(message.tls, serverMode != SmtpServerFixture::Plain);
        QCOMPARE(message.authLogin, login ? QStringLiteral("alice") : QString());
        if (!mechanism.isEmpty()) {
            QCOMPARE(message.authMechanism, mechanism);
        }
        // Whatever was logged along the way, the password is not in it, in clear or base64.
        const QString log = sLog.join(u'\n');
        QVERIFY(!log.contains(Password));
        QVERIFY(!log.contains(QString::fromLatin1(Password.toUtf8().toBase64())));
        // AUTH PLAIN sends NUL, user, NUL, password as one base64 string. The seven bytes before
        // the password are no multiple of three, so its encoding there differs from that of the
        // password alone, and the check above would not find it. The NULs are appended as
        // characters because append("\0") would add nothing.
        QByteArray plainLogin;
        plainLogin.append('\0').append("alice").append('\0').append(Password.toUtf8());
        QVERIFY(!log.contains(QString::fromLatin1(plainLogin.toBase64())));

        // The sent copy is in the sent-mail folder, marked sent, no longer queued.
        QVERIFY(Testing::Store::items(folder(SpecialMailCollections::Outbox)).isEmpty());
        // The item keeps its id on the way from the outbox to the sent-mail folder, so the id from
        // queue() still finds it.
        const Item copy = Testing::Store::item(id);
        QCOMPARE(copy.parentCollection().id(), folder(SpecialMailCollections::SentMail).id());
        QVERIFY(copy.hasFlag(MessageFlags::Sent));
        QVERIFY(!copy.hasFlag(MessageFlags::Queued));
        QVERIFY(!copy.hasAttribute<ErrorAttribute>());
    }

    // Signed mail with a line that ends in a CR (a redirect of such a message, say) keeps every
    // byte on its way through the queue record, the outbox and the dispatcher: dkimpy verifies
    // the record as a file of it reads and the message as the server took it.
    void signedMessagesArriveVerifiable()
    {
        ZUVO_REQUIRE_DKIMPY();
        SmtpServerFixture server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        useServer(server);
        const QList<ZuvoTest::SignedMessage> signedMessages
            = ZuvoTest::signedMessagesWithCarriageReturns();
        QList<QByteArray> records;
        for (const ZuvoTest::SignedMessage &m : signedMessages) {
            auto message = std::make_shared<ZuvoMime::Message>();
            message->setContent(m.bytes);
            message->parse();
            // New spies for each message, so an outcome of the previous one cannot end the wait
            // for this one.
            QSignalSpy sent(MailDispatcher::self(), &MailDispatcher::messageSent);
            QSignalSpy failed(MailDispatcher::self(), &MailDispatcher::messageFailed);
            QVERIFY(queueMessage(message) > 0);
            // Recorded before the wait, in the form a file of the record would take on the wire,
            // so the queue and the transfer can be judged apart.
            records << ZuvoTest::fileToWire(Testing::Store::queuedMessages().constLast().message);
            // Waits for each message before queueing the next, so a failure belongs to exactly one
            // of them.
            QVERIFY(waitForOutcome(sent, failed));
            QVERIFY2(failed.isEmpty(),
                failed.isEmpty() ? "" : qPrintable(failed.constFirst().at(1).toString()));
        }
        QList<QByteArray> arrived;
        for (const SmtpServerFixture::Message &m : server.messages()) {
            arrived << m.data;
        }
        QCOMPARE(arrived.size(), signedMessages.size());
        // One expected verdict per message. Comparing whole lists makes Qt Test name the first
        // index that differs, and so the message whose signature broke.
        const QList<bool> all(signedMessages.size(), true);
        QCOMPARE(ZuvoTest::dkimpyVerdicts(records), all);
        QCOMPARE(ZuvoTest::dkimpyVerdicts(arrived), all);
    }

    // Each row names a fault that the test turns into settings of the server or the transport, and
    // a piece of the text the user is to read. Case is ignored when comparing.
    void failureStaysQueuedWithItsReason_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected"); // a word the user's text holds
        // Only one of the three recipients is refused, yet the whole message must fail and the
        // text must name that address.
        QTest::newRow("refused recipient") << "refuse"
                                           << "dave@example.org";
        QTest::newRow("dropped connection") << "drop"
                                            << "broke off";
        QTest::newRow("wrong password") << "password"
                                        << "login";
        QTest::newRow("untrusted certificate") << "certificate"
                                               << "encrypted";
        // A transport set to STARTTLS must give up when the server does not offer it. The message
        // must not go out unencrypted instead.
        QTest::newRow("no STARTTLS offered") << "nostarttls"
                                             << "encrypted";
        QTest::newRow("nobody listening") << "closed"
                                          << "connect";
        QTest::newRow("transport without server") << "nohost"
                                                  << "no mail server";
        QTest::newRow("no transport at all") << "notransport"
                                             << "transport";
    }

    void failureStaysQueuedWithItsReason()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        // These three faults end before any server could answer, so none is started for them.
        const bool needsServer = fault != QLatin1String("closed")
            && fault != QLatin1String("nohost") && fault != QLatin1String("notransport");
        SmtpServerFixture server;
        if (needsServer) {
            ZUVO_REQUIRE(SmtpServerFixture::toolsAvailable(),
                "python3-aiosmtpd or openssl is not installed");
            // For "nostarttls" none of the branches applies: the server runs with its defaults,
            // and only the transport is set up differently.
            SmtpServerFixture::Options options;
            if (fault == QLatin1String("refuse")) {
                options.refusedRecipients = { QStringLiteral("dave@example.org") };
            } else if (fault == QLatin1String("drop")) {
                options.dropOnData = true;
            } else if (fault == QLatin1String("password")) {
                options.mode = SmtpServerFixture::StartTls;
                options.userName = QStringLiteral("alice");
                // Differs from what the transport is given below, so the login itself is what
                // fails.
                options.password = QStringLiteral("right");
            } else if (fault == QLatin1String("certificate")) {
                options.mode = SmtpServerFixture::StartTls;
            }
            QVERIFY2(server.start(options), qPrintable(server.errorString()));
        }
        if (fault != QLatin1String("notransport")) {
            // For "closed" and "nohost" the server was never started. Its port is replaced by a
            // closed one in the first case, and the host is emptied in the second.
            Sendrix::Transport *transport = useServer(server);
            if (fault == QLatin1String("closed")) {
                transport->setPort(closedPort());
            } else if (fault == QLatin1String("nohost")) {
                transport->setHost(QString());
            } else if (fault == QLatin1String("password")) {
                transport->setEncryption(Sendrix::Transport::StartTls);
                transport->setRequiresAuthentication(true);
                transport->setUserName(QStringLiteral("alice"));
                transport->setPassword(Password);
            } else if (fault == QLatin1String("certificate")) {
                transport->setEncryption(Sendrix::Transport::StartTls);
                // Takes back the trust that useServer() had set up, so the certificate of the
                // fixture can no longer be verified.
                transport->setTrustedCertificatesFile(QString());
            } else if (fault == QLatin1String("nostarttls")) {
                transport->setEncryption(Sendrix::Transport::StartTls);
            }
        }

        QSignalSpy sent(MailDispatcher::self(), &MailDispatcher::messageSent);
        QSignalSpy failed(MailDispatcher::self(), &MailDispatcher::messageFailed);
        const Item::Id id = queue(1);
        QVERIFY(id > 0);
        QVERIFY(waitForOutcome(sent, failed));
        // One of the two spies has fired, and it must be the one for failures.
        QVERIFY(sent.isEmpty());
        QCOMPARE(failed.constFirst().at(0).toLongLong(), id);
        const QString text = failed.constFirst().at(1).toString();
        QVERIFY2(text.contains(expected, Qt::CaseInsensitive), qPrintable(text));
        // The text is shown to the user and stored on the item, so it must not give away the
        // password.
        QVERIFY(!text.contains(Password));
        if (needsServer) {
            // No message was accepted, not even for the recipients that were not refused.
            QVERIFY(server.messages().isEmpty());
        }

        // Still in the outbox, still queued, with the same text on the item for the viewer.
        const Item item = Testing::Store::item(id);
        QCOMPARE(item.parentCollection().id(), folder(SpecialMailCollections::Outbox).id());
        QVERIFY(item.hasFlag(MessageFlags::Queued));
        QVERIFY(!item.hasFlag(MessageFlags::Sent));
        QVERIFY(item.hasAttribute<ErrorAttribute>());
        QCOMPARE(item.attribute<ErrorAttribute>()->message(), text);
        QVERIFY(Testing::Store::items(folder(SpecialMailCollections::SentMail)).isEmpty());
    }

    void aFailedMessageGoesWithTheNextSendOfTheQueue()
    {
        ZUVO_REQUIRE(
            SmtpServerFixture::toolsAvailable(), "python3-aiosmtpd or openssl is not installed");
        SmtpServerFixture refusing;
        SmtpServerFixture::Options options;
        // This is the To address; with it refused the first attempt cannot succeed.
        options.refusedRecipients = { QStringLiteral("bob@example.org") };
        QVERIFY2(refusing.start(options), qPrintable(refusing.errorString()));
        useServer(refusing);
        QSignalSpy sent(MailDispatcher::self(), &MailDispatcher::messageSent);
        QSignalSpy failed(MailDispatcher::self(), &MailDispatcher::messageFailed);
        const Item::Id id = queue(1);
        QVERIFY(waitForOutcome(sent, failed));
        QCOMPARE(failed.size(), 1);
        // The dispatcher may still be winding up when it reports the failure, so the test waits
        // for it to be idle before asking for the next round.
        QTRY_VERIFY(!MailDispatcher::self()->isBusy());

        // The user points the transport at a server that takes it and sends the queue again.
        SmtpServerFixture taking;
        QVERIFY2(taking.start(), qPrintable(taking.errorString()));
        // Same id as before, because the queued message still refers to transport 1.
        useServer(taking);
        DispatcherInterface().dispatchManually();
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 30000);
        // Still the one failure from the first attempt, so the second round went through without
        // another.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(taking.messages().size(), 1);
        const Item item = Testing::Store::item(id);
        QCOMPARE(item.parentCollection().id(), folder(SpecialMailCollections::SentMail).id());
        // Success also clears the reason of the earlier failure, so the sent copy does not look
        // broken.
        QVERIFY(!item.hasAttribute<ErrorAttribute>());
    }

    // While the server takes its time, the GUI thread goes on: the test's own event loop sees the
    // message held at the server, with nothing reported yet.
    void theGuiThreadRunsWhileTheServerTakesItsTime()
    {
        ZUVO_REQUIRE(
            SmtpServerFixture::toolsAvailable(), "python3-aiosmtpd or openssl is not installed");
        SmtpServerFixture server;
        SmtpServerFixture::Options options;
        // The server keeps the transfer open until release(), so the state in between can be
        // examined for as long as needed.
        options.holdData = true;
        QVERIFY2(server.start(options), qPrintable(server.errorString()));
        useServer(server);
        QSignalSpy sent(MailDispatcher::self(), &MailDispatcher::messageSent);
        const Item::Id id = queue(1);
        // Spins the event loop of this thread. If the dispatcher blocked it while waiting for the
        // server, the check could not come true before the release further down.
        QTRY_VERIFY_WITH_TIMEOUT(server.isHolding(), 30000);
        QVERIFY(sent.isEmpty());
        QVERIFY(MailDispatcher::self()->isBusy());
        QVERIFY(Testing::Store::item(id).hasFlag(MessageFlags::Queued));
        server.release();
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 30000);
        QCOMPARE(server.messages().size(), 1);
    }

    void manualDispatchWaitsForTheUser()
    {
        ZUVO_REQUIRE(
            SmtpServerFixture::toolsAvailable(), "python3-aiosmtpd or openssl is not installed");
        SmtpServerFixture first;
        SmtpServerFixture second;
        QVERIFY2(first.start(), qPrintable(first.errorString()));
        QVERIFY2(second.start(), qPrintable(second.errorString()));
        useServer(first, 1);
        useServer(second, 2);
        QSignalSpy sent(MailDispatcher::self(), &MailDispatcher::messageSent);
        // Both messages name transport 1. If they later arrive at the second server, the id given
        // at dispatch has replaced the one they were queued with.
        const Item::Id later = queue(1, DispatchModeAttribute::Manual);
        const Item::Id other = queue(1, DispatchModeAttribute::Manual);
        // Nothing goes by itself: both wait in the outbox.
        QVERIFY(!QTest::qWaitFor([&] { return !sent.isEmpty(); }, 300));
        // A waiting message stays in the outbox and nothing is lost from it in the meantime.
        QCOMPARE(Testing::Store::items(folder(SpecialMailCollections::Outbox)).size(), 2);

        // "Send queued messages via" the second transport: both go there, none to the first.
        DispatcherInterface().dispatchManualTransport(2);
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 2, 30000);
        QCOMPARE(second.messages().size(), 2);
        QVERIFY(first.messages().isEmpty());
        QCOMPARE(Testing::Store::item(later).parentCollection().id(),
            folder(SpecialMailCollections::SentMail).id());
        QCOMPARE(Testing::Store::item(other).parentCollection().id(),
            folder(SpecialMailCollections::SentMail).id());
    }

    void anOfflineDispatcherSendsWhenBackOnline()
    {
        ZUVO_REQUIRE(
            SmtpServerFixture::toolsAvailable(), "python3-aiosmtpd or openssl is not installed");
        SmtpServerFixture server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        useServer(server);
        // Done before queueing, so the message meets a dispatcher that is already offline.
        Testing::Agents::setMailDispatcher(true, false);
        QSignalSpy sent(MailDispatcher::self(), &MailDispatcher::messageSent);
        const Item::Id id = queue(1);
        // Something that must not happen can only be watched for a while: 300 ms without a signal
        // counts as not sent.
        QVERIFY(!QTest::qWaitFor([&] { return !sent.isEmpty(); }, 300));
        QVERIFY(Testing::Store::item(id).hasFlag(MessageFlags::Queued));
        // Nothing asks for a dispatch afterwards; going online must by itself pick up what is
        // waiting in the outbox.
        AgentManager::self()
            ->instance(QStringLiteral("olvenda_maildispatcher_agent"))
            .setIsOnline(true);
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 30000);
        QCOMPARE(server.messages().size(), 1);
    }

    void theSentCopyGoesWhereItsAttributeSays_data()
    {
        QTest::addColumn<SentBehaviourAttribute::SentBehaviour>("behaviour");
        QTest::addColumn<QString>("target"); // "archive", "missing" (a folder that is not there)
        QTest::addColumn<QString>("expected"); // "archive", "sent-mail" or "gone"
        QTest::newRow("removed") << SentBehaviourAttribute::Delete << QString() << "gone";
        QTest::newRow("to its folder") << SentBehaviourAttribute::MoveToCollection << "archive"
                                       << "archive";
        // The folder of the attribute does not exist. The message has already gone out by then, so
        // its copy must end up in sent-mail and not get lost.
        QTest::newRow("missing folder: sent-mail")
            << SentBehaviourAttribute::MoveToCollection << "missing"
            << "sent-mail";
        QTest::newRow("default") << SentBehaviourAttribute::MoveToDefaultSentCollection << QString()
                                 << "sent-mail";
    }

    void theSentCopyGoesWhereItsAttributeSays()
    {
        QFETCH(SentBehaviourAttribute::SentBehaviour, behaviour);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        ZUVO_REQUIRE(
            SmtpServerFixture::toolsAvailable(), "python3-aiosmtpd or openssl is not installed");
        SmtpServerFixture server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        useServer(server);
        const Collection archive = Testing::Store::createCollection(QStringLiteral("archive"));
        // Stands for the message being answered. It has to be a stored item, as the queued reply
        // refers to it by id.
        Item original(QStringLiteral("message/rfc822"));
        original.setPayload(fixtureMessage());
        original = Testing::Store::createItem(original, folder(SpecialMailCollections::Inbox));

        QSignalSpy sent(MailDispatcher::self(), &MailDispatcher::messageSent);
        // Three cases: the real folder, an id with no folder behind it, and an invalid Collection
        // for the rows in which the behaviour needs no folder.
        const Collection moveTo = target == QLatin1String("archive") ? archive
            : target == QLatin1String("missing")                     ? Collection(9999)
                                                                     : Collection();
        const Item::Id id
            = queue(1, DispatchModeAttribute::Automatic, behaviour, moveTo, { original.id() });
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 30000);
        const Item copy = Testing::Store::item(id);
        if (expected == QLatin1String("gone")) {
            // With Delete the item is removed outright, and looking it up gives an invalid Item.
            QVERIFY(!copy.isValid());
        } else {
            QCOMPARE(copy.parentCollection().id(),
                (expected == QLatin1String("archive") ? archive
                                                      : folder(SpecialMailCollections::SentMail))
                    .id());
        }
        // The message it answers is marked answered.
        QVERIFY(Testing::Store::item(original.id()).hasFlag(MessageFlags::Answered));
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in a .cpp file and
// not in a header.
ZUVO_TEST_CORE_MAIN(MailDispatcherTest)

#include "tst_maildispatcher.moc"
