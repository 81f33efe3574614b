// The identity headers every new message gets, and the address specs read from headers.
#include "scrivel/outgoing/messagehelper.h"
#include "scrivel/outgoing/messagesender.h"

#include "outgoingtestutil.h"
#include "testsupport/testenvironment.h"

#include <QMetaEnum>

using namespace Scrivel;
using namespace OutgoingTest;

// The manager is fetched once and shared by the tests, which pass it on to MessageHelper. The
// expected addresses, transport and folder numbers belong to the identities that
// installIdentities() sets up, so changing those means changing the rows here.
class MessageHelperTest : public QObject
{
    Q_OBJECT

    ZuvoIdentityManagementCore::IdentityManager *mManager = nullptr;

private Q_SLOTS:
    void initTestCase() { mManager = installIdentities(); }

    void sendMethodValues()
    {
        // A "send now" bool converts to the matching value.
        QCOMPARE(int(MessageSender::SendLater), int(false));
        // Callers may pass a bool where a send method is wanted, so 0 and 1 are fixed values.
        // SendDefault is -1 to stay outside what a bool can convert to.
        QCOMPARE(int(MessageSender::SendImmediate), int(true));
        QCOMPARE(int(MessageSender::SendDefault), -1);
        const QMetaEnum method = QMetaEnum::fromType<MessageSender::SendMethod>();
        // The names are looked up through the meta-object, so renaming an enumerator breaks this
        // lookup even where the C++ code still compiles.
        QCOMPARE(method.keyToValue("SendLater"), 0);
        QCOMPARE(QByteArray(method.valueToKey(1)), QByteArray("SendImmediate"));
        const QMetaEnum saveIn = QMetaEnum::fromType<MessageSender::SaveIn>();
        // Adding an entry to SaveIn changes the count and fails here on purpose of the check, as
        // does moving SaveInOutbox away from 3.
        QCOMPARE(saveIn.keyCount(), 4);
        QCOMPARE(saveIn.keyToValue("SaveInOutbox"), 3);
    }

    // An empty column means that the header must not survive. The input message in
    // initHeaderIdentities() has a value for each of these headers, so an empty result shows that
    // the old one was removed and not merely left unset.
    void initHeaderIdentities_data()
    {
        QTest::addColumn<uint>("id");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("replyTo");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("bcc");
        QTest::addColumn<QString>("organization");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("fcc");
        QTest::addColumn<QString>("fccDisabled");

        // The default identity writes no X-Pelorin-Identity and clears what was there.
        QTest::newRow("default") << 1u << "Mia Me <me@example.org>"
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "";
        // No identity has the id 99. The result equals the default row, and the unknown number is
        // not written to X-Pelorin-Identity.
        QTest::newRow("unknown id is default") << 99u << "Mia Me <me@example.org>"
                                               << ""
                                               << ""
                                               << ""
                                               << ""
                                               << ""
                                               << ""
                                               << ""
                                               << "";
        // The identity's addresses replace what the message had (From, Reply-To, Cc, Bcc).
        QTest::newRow("work") << 2u << "Mia Work <mia@work.example>"
                              << "replies@work.example"
                              << "boss@work.example"
                              << "archive@work.example, audit@work.example"
                              << "ACME Corp"
                              << "2"
                              << "3"
                              << "17"
                              << "";
        // This identity turns the sent copy off: X-Pelorin-FccDisabled becomes true and the old
        // X-Pelorin-Fcc value 5 goes away without a new folder.
        QTest::newRow("no sent copy") << 3u << "Mia Quiet <quiet@example.net>"
                                      << ""
                                      << ""
                                      << ""
                                      << ""
                                      << "3"
                                      << ""
                                      << ""
                                      << "true";
    }
    void initHeaderIdentities()
    {
        QFETCH(uint, id);
        // Headers the identity does not give are removed, whatever was there before.
        auto msg = parse(
            "From: Old <old@example.com>\nTo: x@example.com\nSubject: old\n"
            "Organization: Old Org\nX-Pelorin-Identity: 7\nX-Pelorin-Transport: 9\n"
            "X-Pelorin-Fcc: 5\nX-Pelorin-FccDisabled: true\nReply-To: r@example.com\n"
            "Cc: old-cc@example.com\nBcc: old-bcc@example.com\nContent-Type: text/html\n\nbody\n");
        MessageHelper::initHeader(msg, mManager, id);
        // The message is encoded and parsed again, so the checks below see what would be written
        // out and not header objects that exist in memory alone.
        msg->assemble();
        const auto back = parse(msg->encodedContent());
        QTEST(header(back, "From"), "from");
        QTEST(header(back, "Reply-To"), "replyTo");
        QTEST(header(back, "Cc"), "cc");
        QTEST(header(back, "Bcc"), "bcc");
        QTEST(header(back, "Organization"), "organization");
        QTEST(header(back, "X-Pelorin-Identity"), "identity");
        QTEST(header(back, "X-Pelorin-Transport"), "transport");
        QTEST(header(back, "X-Pelorin-Fcc"), "fcc");
        QTEST(header(back, "X-Pelorin-FccDisabled"), "fccDisabled");
        // To and Subject do not come from an identity, so a new message starts without them and
        // the old values must be gone.
        QVERIFY(!back->headerByType("To"));
        QVERIFY(!back->headerByType("Subject"));
        // The input was text/html, so text/plain here proves that the content type was reset.
        QCOMPARE(back->contentType()->mimeType(), QByteArray("text/plain"));
        // The input has no Date line, so the date was added on the way. The pointer is tested
        // first because date(false) may have none to return.
        QVERIFY(back->date(false) && back->date(false)->dateTime().isValid());
    }

    // Identity 2 has transport 3, as the work row above shows. A transport named in the source
    // message takes precedence over it, giving 12; without one the identity's 3 remains.
    void initFromSourceKeepsTransport()
    {
        auto source = parse("From: a@example.com\nX-Pelorin-Transport: 12\n\nbody\n");
        auto msg = std::make_shared<ZuvoMime::Message>();
        MessageHelper::initFromSource(msg, source, mManager, 2);
        QCOMPARE(header(msg, "X-Pelorin-Transport"), QStringLiteral("12"));
        auto plain = std::make_shared<ZuvoMime::Message>();
        MessageHelper::initFromSource(plain, parse("From: a@example.com\n\nbody\n"), mManager, 2);
        QCOMPARE(header(plain, "X-Pelorin-Transport"), QStringLiteral("3"));
    }

    // With false, a single-part message keeps its own content type and gains MIME-Version. With
    // true, it becomes multipart/mixed and must also get a boundary, without which its parts could
    // not be told apart.
    void automaticMimeFields()
    {
        auto single = parse("Subject: s\nContent-Type: text/plain\n\nbody\n");
        MessageHelper::setAutomaticMimeFields(single, false);
        QCOMPARE(header(single, "MIME-Version"), QStringLiteral("1.0"));
        QCOMPARE(single->contentType()->mimeType(), QByteArray("text/plain"));

        auto multi = std::make_shared<ZuvoMime::Message>();
        MessageHelper::setAutomaticMimeFields(multi, true);
        QCOMPARE(multi->contentType()->mimeType(), QByteArray("multipart/mixed"));
        QVERIFY(!multi->contentType()->boundary().isEmpty());
    }

    void extractAddrSpecs_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QStringList>("expected");
        // A default-constructed QByteArray is null and not just empty; extractAddrSpecs() uses
        // this to leave the header out altogether.
        QTest::newRow("missing") << QByteArray() << QStringList();
        QTest::newRow("names dropped") << QByteArray("Ann <ann@example.org>, bob@example.com")
                                       << QStringList { "ann@example.org", "bob@example.com" };
        // The group name is dropped and its members take their place in the list, so the order
        // across the group and the address after it is kept.
        QTest::newRow("group opened") << QByteArray("Team: a@x.org, B <b@y.org>;, c@z.org")
                                      << QStringList { "a@x.org", "b@y.org", "c@z.org" };
        QTest::newRow("return path")
            << QByteArray("<bounce@lists.example>") << QStringList { "bounce@lists.example" };
    }
    void extractAddrSpecs()
    {
        QFETCH(QByteArray, value);
        QByteArray bytes = "Subject: s\n";
        // Testing isNull() and not isEmpty() keeps a missing header distinct from one with an
        // empty value. The rows are all passed through Return-Path, whatever kind of address list
        // they hold.
        if (!value.isNull()) {
            bytes += "Return-Path: " + value + "\n";
        }
        auto msg = parse(bytes + "\nbody\n");
        QStringList got;
        for (const auto &spec : MessageHelper::extractAddrSpecs(msg, "Return-Path")) {
            got << spec.asString();
        }
        QTEST(got, "expected");
    }
};

// The core main is enough, since these tests create no widgets.
ZUVO_TEST_CORE_MAIN(MessageHelperTest)
#include "tst_messagehelper.moc"
