// The sender over the storage service's outbox: sent-copy behaviour, transport, envelope, the
// private headers that must never reach recipients, dispatching the outbox and the failures.
// What the dispatcher would transmit is read from the queued bytes, with Python's email package.
#include "scrivel/outgoing/olvendasender.h"

#include "outgoingtestutil.h"
#include "testsupport/testenvironment.h"

#include "olvenda/agentmanager.h"
#include "olvenda/messagequeuejob.h"
#include "olvenda/queuerecord_p.h"
#include "olvenda/testing/store.h"
#include "scrivel/assembly/scrivelsettings.h"
#include "sendrix/transportmanager.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QApplication>
#include <QSignalSpy>

using namespace Scrivel;
using namespace OutgoingTest;
using Olvenda::Testing::QueuedMessage;
using Olvenda::Testing::Store;

// Tests send a message through OlvendaSender and then inspect the record in the outbox.
// sendAndWait() joins the two steps; tests for failures call doSend() or doSendQueued() directly.
class OlvendaSenderTest : public QObject
{
    Q_OBJECT

    // Sends and waits until the outbox has the message; an invalid record when nothing came.
    QueuedMessage sendAndWait(OlvendaSender &sender, const std::shared_ptr<ZuvoMime::Message> &msg,
        short sendNow = MessageSender::SendImmediate)
    {
        // Queueing finishes after doSend() has returned, so its success is not enough. The count
        // is taken beforehand and the outbox is polled for up to five seconds until it has grown;
        // the newest record is then the one just sent. Messages have to be sent one at a time for
        // this to hold. On failure the returned record has an empty message, which callers check.
        const int before = Store::queuedMessages().size();
        if (!sender.doSend(msg, sendNow)) {
            return {};
        }
        if (!QTest::qWaitFor([&] { return Store::queuedMessages().size() > before; }, 5000)) {
            return {};
        }
        return Store::queuedMessages().last();
    }

private Q_SLOTS:
    void initTestCase() { installIdentities(); }

    // The local folders are created after Store::reset(), which would otherwise clear them again.
    // The transport manager is a shared object, so it is emptied before the three transports are
    // added; without that they would pile up from row to row.
    void init()
    {
        Store::reset();
        Store::setUpLocalFolders();
        Olvenda::Testing::Agents::reset();
        ZuvoMessageBox::Testing::reset();
        auto transports = Sendrix::TransportManager::self();
        transports->clear();
        // Transport 3 is the one that customTransport() expects for an unreadable id, so it serves
        // as the default.
        transports->addTransport(Sendrix::Transport(3, QStringLiteral("main")));
        transports->addTransport(Sendrix::Transport(5, QStringLiteral("other")));
        // Transport 7 carries a sender address of its own, which the last envelope row depends on.
        transports->addTransport(Sendrix::Transport(
            7, QStringLiteral("relay"), true, QStringLiteral("Relay <relay@example.net>")));
        ScrivelSettings::setSendImmediate(true);
    }

    // The sender must be reachable as a MessageSender both through the typed cast and through the
    // plain class name, for callers that hold just a QObject.
    void metaCast()
    {
        OlvendaSender sender;
        QVERIFY(qobject_cast<MessageSender *>(&sender));
        QVERIFY(sender.qt_metacast("MessageSender"));
    }

    // Behaviour 0 keeps no sent copy, 1 moves it to the folder given and 2 uses the default. The
    // folder is compared for behaviour 1 alone, so -1 in the other rows is a filler.
    void sentBehaviour_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<qint64>("folder");
        // The value x is enough to disable the copy: the header's presence counts, not the word
        // true. It also wins over the valid folder 17 beside it.
        QTest::newRow("no copy wins")
            << QByteArray("X-Pelorin-FccDisabled: x\nX-Pelorin-Fcc: 17\n") << 0 << qint64(-1);
        QTest::newRow("fcc") << QByteArray("X-Pelorin-Fcc: 23\n") << 1 << qint64(23);
        // A folder that cannot exist does not swallow the sent copy.
        QTest::newRow("invalid fcc, default")
            << QByteArray("X-Pelorin-Fcc: abc\n") << 2 << qint64(-1);
        // Shows the order of fallbacks: the folder header is unreadable, so the folder of identity
        // 2, which is 17, is used. In the row before there is no identity header either, and the
        // default is left.
        QTest::newRow("invalid fcc, identity's")
            << QByteArray("X-Pelorin-Fcc: abc\nX-Pelorin-Identity: 2\n") << 1 << qint64(17);
        // 0 is a readable number but not a valid folder, so it is treated like abc.
        QTest::newRow("zero fcc") << QByteArray("X-Pelorin-Fcc: 0\n") << 2 << qint64(-1);
        QTest::newRow("identity") << QByteArray("X-Pelorin-Identity: 2\n") << 1 << qint64(17);
        QTest::newRow("identity without folder")
            << QByteArray("X-Pelorin-Identity: 1\n") << 2 << qint64(-1);
        // The identity is found by its name when no numeric id is given, and leads to the same
        // folder 17.
        QTest::newRow("identity name")
            << QByteArray("X-Pelorin-Identity-Name: Work\n") << 1 << qint64(17);
        QTest::newRow("nothing") << QByteArray() << 2 << qint64(-1);
    }
    void sentBehaviour()
    {
        QFETCH(QByteArray, headers);
        OlvendaSender sender;
        const auto queued = sendAndWait(
            sender, parse("From: me@example.org\nTo: bob@y.org\n" + headers + "\nbody\n"));
        QVERIFY(!queued.message.isEmpty());
        QTEST(queued.sentBehaviour, "behaviour");
        QFETCH(int, behaviour);
        // Other behaviours do not depend on a target folder, so what the record holds there is not
        // checked.
        if (behaviour == 1) {
            QTEST(queued.moveToCollection, "folder");
        }
    }

    // The envelope holds bare addresses, without display names. Each row ends its headers with a
    // line break, because envelope() appends a Subject line to them.
    void envelope_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QStringList>("cc");
        QTest::addColumn<QStringList>("bcc");
        QTest::newRow("address headers")
            << QByteArray("From: Mia Me <me@example.org>\nTo: Bob <bob@y.org>, c@z.org\n"
                          "Cc: d@z.org\nBcc: e@z.org\n")
            << "me@example.org" << QStringList { "bob@y.org", "c@z.org" }
            << QStringList { "d@z.org" } << QStringList { "e@z.org" };
        // The private recipient list replaces To, Cc and Resent-To as a whole. Its addresses all
        // end up in the to list and cc stays empty, since the header does not say which kind a
        // recipient was.
        QTest::newRow("private recipients win")
            << QByteArray("From: me@example.org\nTo: bob@y.org\nCc: d@z.org\nResent-To: r@z.org\n"
                          "X-Pelorin-Recipients: only@z.org, also@z.org\n")
            << "me@example.org" << QStringList { "only@z.org", "also@z.org" } << QStringList()
            << QStringList();
        // A redirect leaves as the one who redirects, never as the author.
        QTest::newRow("redirect") << QByteArray(
            "Resent-From: Mia <me@example.org>\nResent-To: r@z.org\n"
            "Resent-Cc: rc@z.org\nResent-Bcc: rb@z.org\n"
            "From: ann@x.org\nTo: me@example.org\n")
                                  << "me@example.org" << QStringList { "r@z.org" }
                                  << QStringList { "rc@z.org" } << QStringList { "rb@z.org" };
        // Resent-Sender comes before Resent-From, in the same way that Sender names the one who
        // actually transmits a message.
        QTest::newRow("redirect with resent-sender") << QByteArray(
            "Resent-Sender: desk@example.org\nResent-From: me@example.org\nResent-To: r@z.org\n"
            "From: ann@x.org\n") << "desk@example.org"
                                                     << QStringList { "r@z.org" } << QStringList()
                                                     << QStringList();
        // With no Resent-From to use, the sender falls back to the From address, while the
        // recipients still come from Resent-To.
        QTest::newRow("redirect without resent-from")
            << QByteArray("Resent-To: r@z.org\nFrom: ann@x.org\n") << "ann@x.org"
            << QStringList { "r@z.org" } << QStringList() << QStringList();
        // The encoded display name is dropped and the domain stays in its xn-- form, as a mail
        // server without support for international addresses needs it.
        QTest::newRow("international domains in ace")
            << QByteArray("From: me@xn--bcher-kva.example\nTo: =?utf-8?q?J=C3=BCrgen?= "
                          "<juergen@xn--bcher-kva.example>\n")
            << "me@xn--bcher-kva.example" << QStringList { "juergen@xn--bcher-kva.example" }
            << QStringList() << QStringList();
        // One kind of recipient is enough to queue a message; an empty To must not be mistaken for
        // having nobody to send to.
        QTest::newRow("only bcc") << QByteArray(
            "From: me@example.org\nBcc: hidden@z.org, other@z.org\n")
                                  << "me@example.org" << QStringList() << QStringList()
                                  << QStringList { "hidden@z.org", "other@z.org" };
        QTest::newRow("sender without from")
            << QByteArray("Sender: s@example.org\nTo: bob@y.org\n") << "s@example.org"
            << QStringList { "bob@y.org" } << QStringList() << QStringList();
        QTest::newRow("transport overrides sender")
            << QByteArray("From: me@example.org\nTo: bob@y.org\nX-Pelorin-Transport: 7\n")
            << "relay@example.net" << QStringList { "bob@y.org" } << QStringList() << QStringList();
    }
    void envelope()
    {
        QFETCH(QByteArray, headers);
        OlvendaSender sender;
        const auto queued = sendAndWait(sender, parse(headers + "Subject: s\n\nbody\n"));
        QVERIFY(!queued.message.isEmpty());
        QTEST(queued.from, "from");
        QTEST(queued.to, "to");
        QTEST(queued.cc, "cc");
        QTEST(queued.bcc, "bcc");
    }

    void nothingPrivateIsSent()
    {
        OUTGOING_REQUIRE_PYTHON();
        OlvendaSender sender;
        // The message names Fcc 23 together with FccDisabled, and a recipient list beside To and
        // Bcc, so the checks below also show which header wins.
        const auto msg = parse(
            "From: Mia Me <me@example.org>\nTo: bob@y.org\nBcc: hidden@z.org\nSubject: s\n"
            "X-Pelorin-Fcc: 23\nX-Pelorin-Transport: 5\nX-Pelorin-Transport-Name: other\n"
            "X-Pelorin-Identity: 2\nX-Pelorin-Identity-Name: Work\nX-Pelorin-Dictionary: de\n"
            "X-Pelorin-Link-Message: 42,43\nX-Pelorin-Link-Type: "
            "reply,forward\nX-Pelorin-FccDisabled: true\n"
            "X-Pelorin-EncryptActionEnabled: true\nX-Pelorin-Recipients: bob@y.org, "
            "hidden@z.org\n\nbody\n");
        const auto queued = sendAndWait(sender, msg);
        QVERIFY(!queued.message.isEmpty());
        // What the headers said is kept as queue attributes.
        QCOMPARE(queued.transportId, 5);
        // 0 in spite of the folder 23, because the disabled flag comes first.
        QCOMPARE(queued.sentBehaviour, 0);
        QCOMPARE(queued.to,
            (QStringList { QStringLiteral("bob@y.org"), QStringLiteral("hidden@z.org") }));
        // The two link headers are matched by position: 42 goes with reply, recorded as 1, and 43
        // with forward, recorded as 2.
        QCOMPARE(queued.sentActions.size(), 2);
        QCOMPARE(queued.sentActions.at(0).first, 1);
        QCOMPARE(queued.sentActions.at(0).second.toLongLong(), 42);
        QCOMPARE(queued.sentActions.at(1).first, 2);
        QCOMPARE(queued.sentActions.at(1).second.toLongLong(), 43);

        bool ok = false;
        // The script lists the headers that begin with x-pelorin or are called bcc, ignoring case,
        // so a private header added later is caught by its prefix. The To header and the body are
        // printed as well, to show that removing headers left the rest of the message intact.
        const QByteArray out = python("import sys, email\n"
                                      "m = email.message_from_bytes(sys.stdin.buffer.read())\n"
                                      "print(sorted(k for k in m.keys() if "
                                      "k.lower().startswith('x-pelorin') or k.lower() == 'bcc'))\n"
                                      "print(m['To'], m.get_payload().strip())\n",
            queued.message, &ok);
        QVERIFY(ok);
        QCOMPARE(out, QByteArray("[]\nbob@y.org body\n"));
        // The caller's message object is the one queued.
        QVERIFY(!msg->headerByType("X-Pelorin-Link-Type"));
    }

    void customTransport()
    {
        OlvendaSender sender;
        // A fresh message is built for each send because sending alters the object passed in,
        // private headers included.
        auto withTransport3 = [] {
            return parse("From: me@example.org\nTo: b@y.org\nX-Pelorin-Transport: 3\n\nx\n");
        };
        QCOMPARE(sendAndWait(sender, withTransport3()).transportId, 3);
        // doSendQueued(5) asks for the outbox to be dispatched and also makes 5 the transport for
        // later messages, ahead of their own header: the next one says 3 and is queued with 5.
        QVERIFY(sender.doSendQueued(5));
        QCOMPARE(sendAndWait(sender, withTransport3()).transportId, 5);
        // -1 lifts that choice again, so the header's 3 counts once more.
        QVERIFY(sender.doSendQueued(-1));
        QCOMPARE(sendAndWait(sender, withTransport3()).transportId, 3);
        // Both calls reach the dispatcher with the id they were given, -1 included.
        QCOMPARE(Olvenda::Testing::Agents::dispatchRequests(), (QList<int> { 5, -1 }));
        // Unknown and unreadable ids take the default transport.
        QCOMPARE(sendAndWait(sender,
                     parse("From: me@example.org\nTo: b@y.org\nX-Pelorin-Transport: zz\n\nx\n"))
                     .transportId,
            3);
    }

    void sendLaterAndDefault()
    {
        OlvendaSender sender;
        Olvenda::Testing::Agents::setMailDispatcher(true, false);
        // Queued for manual dispatch: the offline dispatcher is not asked about.
        const auto later = sendAndWait(
            sender, parse("From: me@example.org\nTo: b@y.org\n\nx\n"), MessageSender::SendLater);
        // Dispatch mode 1 waits for manual dispatch and 0 sends at once, as the last check of this
        // test shows.
        QCOMPARE(later.dispatchMode, 1);
        // SendDefault leaves the decision to the setting, so with the setting off it acts like
        // SendLater.
        ScrivelSettings::setSendImmediate(false);
        const auto byDefault = sendAndWait(
            sender, parse("From: me@example.org\nTo: b@y.org\n\nx\n"), MessageSender::SendDefault);
        QCOMPARE(byDefault.dispatchMode, 1);
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
        // The dispatcher has to be online again before the setting is switched back, because an
        // immediate send with an offline dispatcher puts a question to the user.
        Olvenda::Testing::Agents::setMailDispatcher(true, true);
        ScrivelSettings::setSendImmediate(true);
        QCOMPARE(sendAndWait(sender, parse("From: me@example.org\nTo: b@y.org\n\nx\n"),
                     MessageSender::SendDefault)
                     .dispatchMode,
            0);
    }

    // Each row has one reason for failing. The two rows with a recipient carry no From, which
    // plays no part in the outcome expected here.
    void nothingQueuedIsReported_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("transports");
        QTest::addColumn<bool>("dispatcherOnline");
        QTest::newRow("no recipient")
            << QByteArray("From: me@example.org\nSubject: s\n\nx\n") << true << true;
        QTest::newRow("no transport") << QByteArray("To: b@y.org\n\nx\n") << false << true;
        QTest::newRow("dispatcher offline, user declines")
            << QByteArray("To: b@y.org\n\nx\n") << true << false;
    }
    void nothingQueuedIsReported()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, transports);
        QFETCH(bool, dispatcherOnline);
        if (!transports) {
            Sendrix::TransportManager::self()->clear();
        }
        Olvenda::Testing::Agents::setMailDispatcher(true, dispatcherOnline);
        // The answer is pushed for each row but used only when the dispatcher is offline; the
        // other rows must fail before or without asking.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Cancel);
        OlvendaSender sender;
        QVERIFY(!sender.doSend(parse(message), MessageSender::SendImmediate));
        // Queueing is asynchronous, so an outbox that is empty right after doSend() would prove
        // little. The short wait gives a wrongly started job time to show up.
        QTest::qWait(50);
        QVERIFY(Store::queuedMessages().isEmpty());
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), dispatcherOnline ? 0 : 1);
    }

    // The failure comes after doSend() has already returned true, so the return value alone does
    // not mean that the message was queued. Callers learn of it through queueJobFailed, which
    // passes on the error text of the job.
    void queueErrorIsSignalled()
    {
        OlvendaSender sender;
        QSignalSpy spy(&sender, &OlvendaSender::queueJobFailed);
        Store::failNextJob(
            "Olvenda::MessageQueueJob", Olvenda::Job::StoreFailed, QStringLiteral("disk full"));
        QVERIFY(sender.doSend(
            parse("From: me@example.org\nTo: b@y.org\n\nx\n"), MessageSender::SendImmediate));
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("disk full"));
    }

    // Declining the question makes doSendQueued() return false without a request to the
    // dispatcher.
    void sendQueuedWithoutDispatcher()
    {
        Olvenda::Testing::Agents::setMailDispatcher(false);
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Cancel);
        OlvendaSender sender;
        QVERIFY(!sender.doSendQueued(5));
        QVERIFY(Olvenda::Testing::Agents::dispatchRequests().isEmpty());
        // The transport was not taken over.
        Olvenda::Testing::Agents::setMailDispatcher(true, true);
        // Had the declined call kept its transport, this message would be queued with 5; the 3
        // from its own header shows that nothing was remembered.
        QCOMPARE(sendAndWait(sender,
                     parse("From: me@example.org\nTo: b@y.org\nX-Pelorin-Transport: 3\n\nx\n"))
                     .transportId,
            3);
    }
};

ZUVO_TEST_GUI_MAIN(OlvendaSenderTest)
#include "tst_olvendasender.moc"
