// Replies: recipients by strategy, threading headers, identity, subject, links and the template
// job's body. Python's email package reads the threading headers back.
#include "scrivel/outgoing/messagefactoryng.h"

#include "outgoingtestutil.h"
#include "testsupport/testenvironment.h"

#include "zuvomime/headers.h"

#include <QApplication>
#include <QSignalSpy>

using namespace Scrivel;
using namespace OutgoingTest;

// Builds replies with MessageFactoryNG from short source messages and checks the finished message.
// The recipient and threading rows go through replyTo(), which hands back a reply finished within
// the call, while the tests that quote watch createReplyDone with a spy, because the template job
// may end later. A factory has to be set up and its signal connected before the createReplyAsync()
// call that should see it. The tests share one identity manager, filled before the first of them
// runs, and the rows rely on the addresses of its identities. The metatype declaration lets the
// strategy travel through a test data column.
Q_DECLARE_METATYPE(Scrivel::ReplyStrategy)

namespace
{
QStringList addresses(const std::shared_ptr<ZuvoMime::Message> &msg, const char *name)
{
    QStringList result;
    if (const auto h = msg->headerByType(name)) {
        for (const auto &mbox :
            ZuvoMime::Types::Mailbox::listFrom7BitString(h->as7BitString(false))) {
            result << QString::fromLatin1(mbox.address());
        }
    }
    return result;
}
}

class RepliesTest : public QObject
{
    Q_OBJECT

    ZuvoIdentityManagementCore::IdentityManager *mManager = nullptr;

    // Runs one factory to its end and returns what it emitted. This holds just for a reply
    // finished inside createReplyAsync(), as with quote off: the lambda writes to a local variable
    // that is gone once the function returns. If nothing was emitted by then, the returned reply
    // has no message, so callers check msg first or would fail on it.
    MessageFactoryNG::MessageReply replyTo(const QByteArray &source, ReplyStrategy strategy,
        bool quote = false, MessageFactoryNG **factoryOut = nullptr)
    {
        // The test object is the parent, so the factory outlives this call and is freed with the
        // test object. The 42 is the id that later shows up in the link header of the reply.
        auto factory = new MessageFactoryNG(parse(source), 42, Olvenda::Collection(), this);
        factory->setIdentityManager(mManager);
        factory->setReplyStrategy(strategy);
        factory->setQuote(quote);
        if (factoryOut) {
            *factoryOut = factory;
        }
        MessageFactoryNG::MessageReply result;
        // Connected before the start, because the signal can be emitted while createReplyAsync()
        // is still on the stack.
        connect(factory, &MessageFactoryNG::createReplyDone, this,
            [&result](const MessageFactoryNG::MessageReply &r) { result = r; });
        factory->createReplyAsync();
        return result;
    }

private Q_SLOTS:
    // Qt Test calls this once before the other slots, so the manager is ready for each factory.
    // Tests only pass the pointer on and do not change the identities.
    void initTestCase() { mManager = installIdentities(); }

    void recipients_data()
    {
        QTest::addColumn<ReplyStrategy>("strategy");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QStringList>("cc");
        QTest::addColumn<bool>("replyAll");

        const QByteArray list = "List-Post: < MAILTO : list@lists.example >\n";
        QTest::newRow("smart: author") << ReplyStrategy::ReplySmart
                                       << QByteArray("From: Ann <ann@x.org>\nTo: me@example.org\n")
                                       << QStringList { "ann@x.org" } << QStringList() << false;
        QTest::newRow("smart: sent by me to others")
            << ReplyStrategy::ReplySmart
            << QByteArray("From: Mia Me <me@example.org>\nTo: bob@y.org\n")
            << QStringList { "bob@y.org" } << QStringList() << false;
        // Here both From and To are mine. Dropping own addresses without a fallback would leave
        // the reply with no recipient, so my address stays.
        QTest::newRow("smart: sent to myself")
            << ReplyStrategy::ReplySmart
            << QByteArray("From: Mia Me <me@example.org>\nTo: me@example.org\n")
            << QStringList { "me@example.org" } << QStringList() << false;
        QTest::newRow("smart: list post")
            << ReplyStrategy::ReplySmart
            << QByteArray("From: ann@x.org\nTo: list@lists.example\n" + list)
            << QStringList { "list@lists.example" } << QStringList() << true;
        // A List-Post value without a mailto address counts as no list at all: the author gets the
        // reply and the reply-all flag stays false, unlike in the row before.
        QTest::newRow("smart: list post without mailto")
            << ReplyStrategy::ReplySmart << QByteArray("From: ann@x.org\nList-Post: NO\n")
            << QStringList { "ann@x.org" } << QStringList() << false;
        QTest::newRow("smart: followup-to")
            << ReplyStrategy::ReplySmart
            << QByteArray("From: ann@x.org\nMail-Followup-To: a@x.org, me@example.org\n")
            << QStringList { "a@x.org" } << QStringList() << true;
        // A Reply-To that merely points at the list does not name the author. Its one address
        // equals the List-Post address, nothing is left of it, and From is used instead.
        QTest::newRow("author: reply-to is the list")
            << ReplyStrategy::ReplyAuthor
            << QByteArray("From: ann@x.org\nReply-To: list@lists.example\n" + list)
            << QStringList { "ann@x.org" } << QStringList() << false;
        QTest::newRow("author: list in other case is not the list")
            << ReplyStrategy::ReplyAuthor
            << QByteArray("From: ann@x.org\nReply-To: LIST@lists.example\n" + list)
            << QStringList { "LIST@lists.example" } << QStringList() << false;
        // With both headers present, Mail-Reply-To decides for the author strategy, and neither
        // Reply-To nor From is added to it.
        QTest::newRow("author: mail-reply-to")
            << ReplyStrategy::ReplyAuthor
            << QByteArray("From: ann@x.org\nReply-To: r@x.org\nMail-Reply-To: private@x.org\n")
            << QStringList { "private@x.org" } << QStringList() << false;
        QTest::newRow("list: followup-to as one mailbox")
            << ReplyStrategy::ReplyList
            << QByteArray("From: ann@x.org\nMail-Followup-To: a@x.org\n")
            << QStringList { "a@x.org" } << QStringList() << true;
        QTest::newRow("list: followup-to of mine removed")
            << ReplyStrategy::ReplyList
            << QByteArray("From: ann@x.org\nMail-Followup-To: me@example.org\n") << QStringList()
            << QStringList() << true;
        QTest::newRow("list: from list-post")
            << ReplyStrategy::ReplyList << QByteArray("From: ann@x.org\n" + list)
            << QStringList { "list@lists.example" } << QStringList() << true;
        QTest::newRow("all: followup-to without my own addresses")
            << ReplyStrategy::ReplyAll
            << QByteArray("From: ann@x.org\nCc: c@z.org\nMail-Followup-To: a@x.org, Mia "
                          "<ME@example.org>, quiet@example.net\n")
            << QStringList { "a@x.org" } << QStringList() << true;
        // Answering my own post keeps the original split of To and Cc. The list is already in To
        // and is not added twice, my second address leaves Cc, and my From is not appended as an
        // author.
        QTest::newRow("all: my own list post answered")
            << ReplyStrategy::ReplyAll
            << QByteArray("From: Mia <me@example.org>\nTo: list@lists.example\nCc: "
                          "quiet@example.net, bob@y.org\n"
                   + list)
            << QStringList { "list@lists.example" } << QStringList { "bob@y.org" } << true;
        QTest::newRow("all: sent by me, my other address among the recipients")
            << ReplyStrategy::ReplyAll
            << QByteArray("From: me@example.org\nTo: bob@y.org, quiet@example.net\n")
            << QStringList { "bob@y.org" } << QStringList() << true;
        QTest::newRow("all: no list")
            << ReplyStrategy::ReplyAll
            << QByteArray("From: Ann <ann@x.org>\nTo: me@example.org, bob@y.org\nCc: carl@z.org, "
                          "Mia <me@example.org>\n")
            << QStringList { "bob@y.org", "ann@x.org" } << QStringList { "carl@z.org" } << true;
        // With a list present the author moves to the end of Cc instead of To, so the list and the
        // direct recipients stay the main addressees.
        QTest::newRow("all: with list")
            << ReplyStrategy::ReplyAll
            << QByteArray(
                   "From: ann@x.org\nTo: list@lists.example, bob@y.org\nCc: carl@z.org\n" + list)
            << QStringList { "list@lists.example", "bob@y.org" }
            << QStringList { "carl@z.org", "ann@x.org" } << true;
        QTest::newRow("all: list added")
            << ReplyStrategy::ReplyAll << QByteArray("From: ann@x.org\nTo: bob@y.org\n" + list)
            << QStringList { "bob@y.org", "list@lists.example" } << QStringList { "ann@x.org" }
            << true;
        // No recipient is filled in, yet the reply-all flag is true; of the strategies tested
        // here, only smart and author can leave it false.
        QTest::newRow("none") << ReplyStrategy::ReplyNone
                              << QByteArray("From: ann@x.org\nTo: bob@y.org\nCc: c@z.org\n")
                              << QStringList() << QStringList() << true;
    }
    void recipients()
    {
        QFETCH(ReplyStrategy, strategy);
        QFETCH(QByteArray, headers);
        // The row supplies just the deciding headers; the fixed part appended here ends the header
        // block, so each row's headers must end in a newline.
        const auto reply
            = replyTo(headers + "Subject: Plan\nMessage-ID: <d@x.org>\n\nhello\n", strategy);
        QVERIFY(reply.msg);
        QTEST(addresses(reply.msg, "To"), "to");
        QTEST(addresses(reply.msg, "Cc"), "cc");
        QTEST(reply.replyAll, "replyAll");
        // Subject, threading and identity headers whatever the recipients.
        QCOMPARE(header(reply.msg, "Subject"), QStringLiteral("Re: Plan"));
        QCOMPARE(header(reply.msg, "In-Reply-To"), QStringLiteral("<d@x.org>"));
        QVERIFY(reply.msg->from(false));
    }

    void threading_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QString>("references");
        QTest::addColumn<QString>("inReplyTo");
        // A plain string literal fills a QString column in Qt Test. "None" is what Python prints
        // for a header that is missing, so it stands for absence and not for a value.
        QTest::newRow("neither") << QByteArray() << "None"
                                 << "None";
        QTest::newRow("only message id") << QByteArray("Message-ID: <d@x>\n") << "<d@x>"
                                         << "<d@x>";
        QTest::newRow("one reference")
            << QByteArray("References: <a@x>\nMessage-ID: <d@x>\n") << "<a@x> <d@x>"
            << "<d@x>";
        // Three old references shrink to the first and the last before the parent's own id is
        // added: a, b, c and then d become a, c, d. The source header is folded over two lines,
        // which must not hide b and c.
        QTest::newRow("middle dropped")
            << QByteArray("References: <a@x>\n <b@x> <c@x>\nMessage-ID: <d@x>\n")
            << "<a@x> <c@x> <d@x>"
            << "<d@x>";
        // The old references are kept although the parent has no id of its own. With nothing to
        // point at, In-Reply-To is left out.
        QTest::newRow("references without message id")
            << QByteArray("References: <a@x> <c@x>\n") << "<a@x> <c@x>"
            << "None";
        // When References is missing, the parent's In-Reply-To supplies the earlier id. It goes
        // into References only, since it names the grandparent and not the message being answered.
        QTest::newRow("only in-reply-to") << QByteArray("In-Reply-To: <p@x>\n") << "<p@x>"
                                          << "None";
        QTest::newRow("in-reply-to and message id")
            << QByteArray("In-Reply-To: <p@x>\nMessage-ID: <d@x>\n") << "<p@x> <d@x>"
            << "<d@x>";
        // Two ids do not tell which one is the ancestor, so neither is used and References starts
        // with the answered message itself.
        QTest::newRow("in-reply-to of two ids is no parent")
            << QByteArray("In-Reply-To: <p@x> <q@x>\nMessage-ID: <d@x>\n") << "<d@x>"
            << "<d@x>";
        QTest::newRow("in-reply-to that is no id")
            << QByteArray("In-Reply-To: your mail of Monday\n") << "None"
            << "None";
    }
    void threading()
    {
        OUTGOING_REQUIRE_PYTHON();
        QFETCH(QByteArray, headers);
        const auto reply = replyTo(
            "From: ann@x.org\n" + headers + "Subject: s\n\nbody\n", ReplyStrategy::ReplyAuthor);
        bool ok = false;
        // The script prints one line per header, References first. Going through the encoded bytes
        // checks what another mail program would read, not what this library thinks it wrote.
        const QByteArray out = python("import sys, email\n"
                                      "m = email.message_from_bytes(sys.stdin.buffer.read())\n"
                                      "print(m.get('References')); print(m.get('In-Reply-To'))\n",
            reply.msg->encodedContent(), &ok);
        QVERIFY(ok);
        const QList<QByteArray> lines = out.trimmed().split('\n');
        // This also catches a header that comes back folded, since a line break in its value would
        // make a third line and shift In-Reply-To.
        QCOMPARE(lines.size(), 2);
        QTEST(QString::fromLatin1(lines.at(0)).simplified(), "references");
        QTEST(QString::fromLatin1(lines.at(1)).simplified(), "inReplyTo");
    }

    void identityAndFinalTouches()
    {
        MessageFactoryNG *factory = nullptr;
        const QByteArray source
            = "From: ann@x.org\nTo: mia@work.example\nSubject: Q\nMessage-ID: <q@x>\n"
              "X-Pelorin-Transport: 8\nX-Pelorin-EncryptActionEnabled: true\n\nhello\n";
        // No reply strategy is set here, so the factory's default applies. Transport and
        // encryption headers come from the source, while the folder 55 comes from
        // putRepliesInSameFolder().
        auto f = new MessageFactoryNG(parse(source), 42, Olvenda::Collection(), this);
        f->setIdentityManager(mManager);
        f->setQuote(false);
        f->putRepliesInSameFolder(55);
        factory = f;
        MessageFactoryNG::MessageReply reply;
        connect(factory, &MessageFactoryNG::createReplyDone, this,
            [&reply](const MessageFactoryNG::MessageReply &r) { reply = r; });
        factory->createReplyAsync();
        QVERIFY(reply.msg);
        // Sent to the work address: answered from the work identity, its Cc in front.
        QCOMPARE(header(reply.msg, "From"), QStringLiteral("Mia Work <mia@work.example>"));
        QCOMPARE(header(reply.msg, "X-Pelorin-Identity"), QStringLiteral("2"));
        QCOMPARE(addresses(reply.msg, "Cc"), QStringList { QStringLiteral("boss@work.example") });
        QCOMPARE(header(reply.msg, "X-Pelorin-Transport"), QStringLiteral("8"));
        QCOMPARE(header(reply.msg, "X-Pelorin-Fcc"), QStringLiteral("55"));
        QCOMPARE(header(reply.msg, "X-Pelorin-EncryptActionEnabled"), QStringLiteral("true"));
        // The link headers tie the reply to the message it answers: 42 is the id given to the
        // constructor.
        QCOMPARE(header(reply.msg, "X-Pelorin-Link-Message"), QStringLiteral("42"));
        QCOMPARE(header(reply.msg, "X-Pelorin-Link-Type"), QStringLiteral("reply"));
        QCOMPARE(reply.msg->contentType()->charset(), QByteArray("utf-8"));
        // With quoting off the reply has to start out empty; the "hello" of the source must not
        // leak into it.
        QVERIFY(reply.msg->decodedText(true).isEmpty());

        // An explicit identity header of the source wins over the address.
        const auto second
            = replyTo("From: ann@x.org\nTo: mia@work.example\nX-Pelorin-Identity: 3\n\nx\n",
                ReplyStrategy::ReplyAuthor);
        QCOMPARE(header(second.msg, "X-Pelorin-Identity"), QStringLiteral("3"));
        // This source has no encryption header and its factory was given no folder, so neither
        // value may appear. The Fcc test allows a header from the identity as long as it is not
        // 55.
        QVERIFY(!second.msg->headerByType("X-Pelorin-EncryptActionEnabled"));
        QVERIFY(!second.msg->headerByType("X-Pelorin-Fcc")
            || header(second.msg, "X-Pelorin-Fcc") != QLatin1String("55"));
    }

    void listAddressesAccumulate()
    {
        auto factory = new MessageFactoryNG(
            parse("From: ann@x.org\nList-Post: <mailto:list@lists.example>\n\nx\n"), 1,
            Olvenda::Collection(), this);
        factory->setIdentityManager(mManager);
        factory->setQuote(false);
        ZuvoMime::Types::Mailbox other;
        other.fromUnicodeString(QStringLiteral("other@lists.example"));
        // The known address is set while the source also carries List-Post, so two list addresses
        // compete. The list strategy picks one of them and does not write to both.
        factory->setMailingListAddresses({ other });
        factory->setReplyStrategy(ReplyStrategy::ReplyList);
        MessageFactoryNG::MessageReply reply;
        connect(factory, &MessageFactoryNG::createReplyDone, this,
            [&reply](const MessageFactoryNG::MessageReply &r) { reply = r; });
        factory->createReplyAsync();
        // The list given first stays first; List-Post adds to it.
        QCOMPARE(addresses(reply.msg, "To"), QStringList { QStringLiteral("other@lists.example") });
    }

    void templateBody()
    {
        auto factory = new MessageFactoryNG(
            parse("From: Ann <ann@x.org>\nTo: me@example.org\nSubject: T\nMessage-ID: <t@x>\n"
                  "Content-Type: text/plain; charset=utf-8\n\nfirst line of the original\n"),
            7, Olvenda::Collection(), this);
        factory->setIdentityManager(mManager);
        // Quoting is left at its default, so this reply runs the template job. The spy has to
        // exist before the start to catch a signal emitted at once.
        QSignalSpy spy(factory, &MessageFactoryNG::createReplyDone);
        factory->createReplyAsync();
        // QSignalSpy::wait() waits for a further emission, so calling it after the signal has
        // already arrived would run into the timeout.
        if (spy.isEmpty()) {
            QVERIFY(spy.wait(20000));
        }
        const auto reply = spy.at(0).at(0).value<MessageFactoryNG::MessageReply>();
        QVERIFY(reply.msg);
        QVERIFY2(reply.msg->encodedContent().contains("> first line of the original"),
            reply.msg->encodedContent().constData());
        QCOMPARE(header(reply.msg, "Subject"), QStringLiteral("Re: T"));
        // One start gives exactly one result. A second emission would hand the caller two replies
        // for one request.
        QCOMPARE(spy.size(), 1);
    }

    // The template job's verdict reaches the caller: a quote that could not be made is an error
    // to show, never a reply that only looks finished.
    void templateOutcomeReachesTheCaller_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("quoted");
        QTest::newRow("text quoted")
            << QByteArray("Content-Type: text/plain; charset=utf-8\n\nthe question\n") << ""
            << QByteArray("> the question");
        // An image alone has no text to quote. The reply message still has to exist, but its error
        // must contain "no text"; the empty quoted column switches the body check off.
        QTest::newRow("nothing to quote")
            << QByteArray("MIME-Version: 1.0\nContent-Type: image/png\nContent-Disposition: "
                          "attachment; filename=a.png\n"
                          "Content-Transfer-Encoding: base64\n\niVBORw0KGgo=\n")
            << "no text" << QByteArray();
        // Past what the engine takes in place (2 MiB once percent-encoded), the original is read
        // from a file: it is quoted like any other.
        QTest::newRow("original past the page's inline limit") << QByteArray(
            "MIME-Version: 1.0\nContent-Type: text/html; charset=utf-8\n\n<html><body><p>"
            + QByteArray(3 << 20, 'y') + "</p></body></html>\n")
                                                               << "" << QByteArray("> yyyyyyyy");
    }
    void templateOutcomeReachesTheCaller()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, error);
        QFETCH(QByteArray, quoted);
        auto factory = new MessageFactoryNG(
            parse("From: Ann <ann@x.org>\nTo: me@example.org\nSubject: T\n" + source), 7,
            Olvenda::Collection(), this);
        factory->setIdentityManager(mManager);
        QSignalSpy spy(factory, &MessageFactoryNG::createReplyDone);
        factory->createReplyAsync();
        if (spy.isEmpty()) {
            QVERIFY(spy.wait(30000));
        }
        QCOMPARE(spy.size(), 1);
        const auto reply = spy.at(0).at(0).value<MessageFactoryNG::MessageReply>();
        QVERIFY(reply.msg);
        // Needed beside the text check below, because every string contains the empty string:
        // without this line an unexpected error would pass in the rows that expect none.
        QCOMPARE(reply.error.isEmpty(), error.isEmpty());
        QVERIFY2(reply.error.contains(error), qPrintable(reply.error));
        // The error is readable in two places, and both must tell the same story.
        QCOMPARE(factory->templateError(), reply.error);
        QVERIFY(!reply.originalWasEncrypted);
        if (!quoted.isEmpty()) {
            ZuvoMime::Content *text = reply.msg->textContent();
            QVERIFY(text);
            // The quote is looked up in the decoded text, so transfer encoding cannot hide it. The
            // failure message is cut to 2000 bytes because one row has a body of several
            // megabytes.
            QVERIFY2(text->decodedText().toUtf8().contains(quoted),
                reply.msg->encodedContent().left(2000).constData());
        }
    }

    // A factory deleted while its template job runs: the job still ends, lets go of the
    // answered message and does not call into the deleted factory (which would crash here).
    void factoryGoneDropsReply()
    {
        const auto source = parse("From: ann@x.org\nSubject: G\n\nbody\n");
        // Created without a parent, as the test deletes it by hand while the job is running.
        auto factory = new MessageFactoryNG(source, 1);
        factory->setIdentityManager(mManager);
        QSignalSpy spy(factory, &MessageFactoryNG::createReplyDone);
        factory->createReplyAsync();
        // The default reply template quotes the original: the job is still running.
        QVERIFY(spy.isEmpty());
        delete factory;
        // Only the local pointer may be left at the end, so a count of 1 proves that the job
        // released its share of the message. The macro keeps the event loop turning meanwhile,
        // which lets the job finish.
        QTRY_COMPARE_WITH_TIMEOUT(source.use_count(), 1, 30000);
    }

    // A second reply of one factory is made from the same headers as the first: the List-Post
    // address is not added to the list addresses for good, so one given later still comes first.
    void secondReplyReadsTheListAgain()
    {
        auto factory = new MessageFactoryNG(
            parse("From: ann@x.org\nList-Post: <mailto:list@lists.example>\n\nx\n"), 1,
            Olvenda::Collection(), this);
        factory->setIdentityManager(mManager);
        factory->setQuote(false);
        factory->setReplyStrategy(ReplyStrategy::ReplyList);
        QList<MessageFactoryNG::MessageReply> replies;
        // Both results are collected in order. With quoting off each is there when its
        // createReplyAsync() returns, so no waiting is needed before the next setter call.
        connect(factory, &MessageFactoryNG::createReplyDone, this,
            [&replies](const MessageFactoryNG::MessageReply &r) { replies << r; });
        factory->createReplyAsync();
        ZuvoMime::Types::Mailbox other;
        other.fromUnicodeString(QStringLiteral("other@lists.example"));
        factory->setMailingListAddresses({ other });
        factory->createReplyAsync();
        QCOMPARE(replies.size(), 2);
        QCOMPARE(addresses(replies.at(0).msg, "To"),
            QStringList { QStringLiteral("list@lists.example") });
        QCOMPARE(addresses(replies.at(1).msg, "To"),
            QStringList { QStringLiteral("other@lists.example") });
    }
};

// The moc output has to be included after the class, since a Q_OBJECT class defined in a source
// file is visible nowhere else.
ZUVO_TEST_GUI_MAIN(RepliesTest)
#include "tst_replies.moc"
