// Resends, redirects, delivery receipts and disposition notifications (RFC 8098), and the tests
// that tell how a notification was asked for. Python's email package reads the results back,
// and dkimpy the copies of signed messages.
#include "scrivel/outgoing/messagefactoryng.h"

#include "outgoingtestutil.h"
#include "testsupport/dkimjudge.h"
#include "testsupport/testenvironment.h"

#include "zuvomime/headers.h"

#include <QApplication>

using namespace Scrivel;
using namespace OutgoingTest;

// Drives MessageFactoryNG with parsed source messages and checks what it builds, either field by
// field through header() or as bytes that Python or dkimpy reads back. Qt Test calls
// initTestCase() first, and that fills mManager, which is handed to the factories so that they can
// look up identities. Each test builds its own factory, so the identities are the state the tests
// share. A slot whose name ends in _data supplies the rows for the slot of the same name without
// that ending, which then runs once per row.
class ResendRedirectMdnTest : public QObject
{
    Q_OBJECT

    ZuvoIdentityManagementCore::IdentityManager *mManager = nullptr;

    // Parses the bytes into the source message and gives the factory to the caller, who owns it.
    // The 77 goes in as the number of that source, and redirect() expects it again in
    // X-Pelorin-Link-Message. Call it after initTestCase(), since it passes mManager on as it is.
    std::unique_ptr<MessageFactoryNG> factoryFor(const QByteArray &bytes)
    {
        auto factory = std::make_unique<MessageFactoryNG>(parse(bytes), 77);
        factory->setIdentityManager(mManager);
        return factory;
    }

    // Several fields are here to be found, or missed, in the answers. The encoded subject decodes
    // to Grüße, the three References are one more than an answer keeps beside the original's own
    // ID, and Bcc and X-Pelorin-Fcc must not turn up in what a notification quotes. A change here
    // needs the same change in deliveryReceipt() and mdnStructure().
    static QByteArray request()
    {
        // Sent to the work identity, which has automatic Cc and Bcc.
        return "From: Ann <ann@x.org>\nTo: mia@work.example\nSubject: =?utf-8?q?Gr=C3=BC=C3=9Fe?=\n"
               "Date: Mon, 03 Mar 2031 10:00:00 +0000\nMessage-ID: <orig@x.org>\n"
               "References: <a@x> <b@x> <c@x>\nReturn-Path: <ann@x.org>\n"
               "Disposition-Notification-To: Ann <ann@x.org>\nBcc: hidden@x.org\n"
               "X-Pelorin-Fcc: 17\n\nplease confirm\n";
    }

private Q_SLOTS:
    void initTestCase() { mManager = installIdentities(); }

    void resendKeepsBccDropsMessageId()
    {
        auto factory
            = factoryFor("From: me@example.org\nTo: bob@y.org\nBcc: hidden@x.org\n"
                         "Message-ID: <old@x>\nX-Pelorin-Identity: 2\nSubject: again\n\nbody\n");
        // A resend goes out as a new message, so the old ID must be gone, while the blind
        // recipients, the chosen identity and the subject have to come through unchanged.
        const auto msg = factory->createResend();
        QVERIFY(!msg->headerByType("Message-ID"));
        QCOMPARE(header(msg, "Bcc"), QStringLiteral("hidden@x.org"));
        QCOMPARE(header(msg, "X-Pelorin-Identity"), QStringLiteral("2"));
        QCOMPARE(header(msg, "Subject"), QStringLiteral("again"));
    }

    void redirect_data()
    {
        // An identity of -1 stands for no explicit choice. The rows then show the order of
        // preference: without a header the default identity is used, X-Pelorin-Identity: 3 selects
        // Mia Quiet, and an explicit 2 wins over that same header and gives Mia Work.
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("bcc");
        QTest::addColumn<int>("identity");
        QTest::addColumn<QString>("resentFrom");
        QTest::addColumn<QString>("idDomain");
        QTest::addColumn<bool>("fccDisabled");
        QTest::newRow("default identity, no sender") << QByteArray() << ""
                                                     << "" << -1 << "Mia Me <me@example.org>"
                                                     << "example.org" << false;
        // The Sender field decides the domain of the new ID here: lists.example is expected
        // although the identity's own address is at example.net. The two rows without a Sender
        // take the domain of the identity's address.
        QTest::newRow("identity from header, sender domain")
            << QByteArray("X-Pelorin-Identity: 3\nSender: list@lists.example\n") << "c@z.org"
            << "b@z.org" << -1 << "Mia Quiet <quiet@example.net>"
            << "lists.example" << true;
        // The header still names identity 3, yet fccDisabled is expected to be false, so the flag
        // has to follow the identity in use and not the one the header names.
        QTest::newRow("explicit identity") << QByteArray("X-Pelorin-Identity: 3\n") << ""
                                           << "" << 2 << "Mia Work <mia@work.example>"
                                           << "work.example" << false;
    }
    void redirect()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QString, cc);
        QFETCH(QString, bcc);
        QFETCH(int, identity);
        // The source already carries Resent-Cc and Resent-Sender from an earlier redirect. Both
        // must go: with an empty cc a surviving old@x would fail the Resent-Cc comparison below,
        // and Resent-Sender must not exist in any row.
        auto factory = factoryFor(
            "From: Ann <ann@x.org>\nTo: bob@y.org\nResent-Cc: old@x\nResent-Sender: s@x\n" + extra
            + "Subject: fwd me\nMessage-ID: <m@x.org>\n\nbody\n");
        const auto msg = factory->createRedirect(
            QStringLiteral("carl@z.org"), cc, bcc, 4, QStringLiteral("23"), identity);
        QVERIFY(msg);
        // QTEST compares with the column of that name in the current row, so resentFrom and
        // fccDisabled are not fetched first.
        QTEST(header(msg, "Resent-From"), "resentFrom");
        QCOMPARE(header(msg, "Resent-To"), QStringLiteral("carl@z.org"));
        QCOMPARE(header(msg, "Resent-Cc"), cc);
        QCOMPARE(msg->headerByType("Resent-Bcc") != nullptr, !bcc.isEmpty());
        QVERIFY(!msg->headerByType("Resent-Sender"));
        // The original keeps its own ID, and the ID of this redirect goes into Resent-Message-ID.
        QCOMPARE(header(msg, "Message-ID"), QStringLiteral("<m@x.org>"));
        QVERIFY(QDateTime::fromString(header(msg, "Resent-Date"), Qt::RFC2822Date).isValid());
        QFETCH(QString, idDomain);
        const QString resentId = header(msg, "Resent-Message-ID");
        // The leading @ and the closing > pin down the whole domain: an ID ending in @example.org>
        // passes, one ending in @mail.example.org> does not. The part before the @ is left open,
        // as it differs from run to run.
        QVERIFY2(resentId.endsWith(QLatin1Char('@') + idDomain + QLatin1Char('>')),
            qPrintable(resentId));
        // Only the start is compared; what follows "by way of" is left open.
        QVERIFY(header(msg, "X-Pelorin-Redirect-From")
                    .startsWith(QStringLiteral("Ann <ann@x.org> (by way of ")));
        // The 4 and the 23 are the fourth and fifth arguments of createRedirect() above, and 77 is
        // the number given in factoryFor().
        QCOMPARE(header(msg, "X-Pelorin-Transport"), QStringLiteral("4"));
        QCOMPARE(header(msg, "X-Pelorin-Fcc"), QStringLiteral("23"));
        QTEST(msg->headerByType("X-Pelorin-FccDisabled") != nullptr, "fccDisabled");
        QCOMPARE(header(msg, "X-Pelorin-Link-Type"), QStringLiteral("forward"));
        QCOMPARE(header(msg, "X-Pelorin-Link-Message"), QStringLiteral("77"));

        // The resent block stands before every other field, as one block, in the bytes too.
        msg->assemble();
        // Collects the field names in the order they are written. A line that starts with a space
        // or a tab continues the field above it and has no name of its own, so it is skipped;
        // otherwise a folded field would shift the count below.
        QList<QByteArray> names;
        for (const QByteArray &line : msg->head().split('\n')) {
            if (!line.isEmpty() && line.at(0) != ' ' && line.at(0) != '\t') {
                names << line.left(line.indexOf(':')).toLower();
            }
        }
        // Four fields are in every redirect: Resent-Message-ID, Resent-Date, Resent-From and
        // Resent-To. Resent-Cc and Resent-Bcc are added only when given, so the second row expects
        // 4 + 1 + 1 = 6 and the other two expect 4.
        const qsizetype resentCount = 4 + (cc.isEmpty() ? 0 : 1) + (bcc.isEmpty() ? 0 : 1);
        for (qsizetype i = 0; i < names.size(); ++i) {
            // Comparing the two conditions for equality checks both directions: each of the first
            // resentCount names must start with resent-, and no later one may. An old Resent-Cc
            // left further down would fail here.
            QVERIFY2((i < resentCount) == names.at(i).startsWith("resent-"),
                names.join(',').constData());
        }
    }

    // Checks the written bytes rather than the header objects, because the encoding happens on the
    // way out. The domain must appear in its ASCII form, bücher.example as xn--bcher-kva.example,
    // while the display name must decode back to Jürgen. The last line printed is the name of the
    // very first field, which has to belong to the resent block.
    void redirectInternational()
    {
        OUTGOING_REQUIRE_PYTHON();
        auto factory = factoryFor(
            "From: Ann <ann@x.org>\nTo: bob@y.org\nSubject: s\nMessage-ID: <m@x.org>\n\nbody\n");
        const auto msg = factory->createRedirect(QStringLiteral("Jürgen <juergen@bücher.example>"));
        QVERIFY(msg);
        bool ok = false;
        const QByteArray out = python(
            "import sys, email, email.policy\n"
            "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
            "print(m['Resent-To'].addresses[0].addr_spec, "
            "m['Resent-To'].addresses[0].display_name)\n"
            "print(list(m.keys())[0])\n",
            msg->encodedContent(), &ok);
        QVERIFY(ok);
        QCOMPARE(QString::fromUtf8(out),
            QStringLiteral("juergen@xn--bcher-kva.example Jürgen\nResent-Message-ID\n"));
    }

    // A resend and a redirect carry the original as it was signed, and a notification quotes it
    // so: a line that ends in a CR keeps it, and dkimpy verifies each copy as it goes on the wire
    // (for the notification: the quoted message, cut out of the report as Python's email splits
    // it).
    void copiesKeepTheSignature_data()
    {
        // Every signed message is crossed with the three roads, so each message gives three rows,
        // named after the road and the message.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QByteArray>("original");
        for (const ZuvoTest::SignedMessage &m : ZuvoTest::signedMessagesWithCarriageReturns()) {
            for (const char *road : { "resend", "redirect", "notification" }) {
                QTest::addRow("%s, %s", road, qPrintable(m.name))
                    << QString::fromLatin1(road) << m.bytes;
            }
        }
    }
    void copiesKeepTheSignature()
    {
        ZUVO_REQUIRE_DKIMPY();
        QFETCH(QString, road);
        QFETCH(QByteArray, original);
        // A field above the signed ones, as a server adds them; it is not signed.
        auto factory
            = factoryFor("Disposition-Notification-To: Ann <ann@example.org>\r\n" + original);
        QByteArray wire;
        if (road == QLatin1String("resend")) {
            const auto msg = factory->createResend();
            // DKIM is computed over lines that end in CRLF, so the copy is written with those line
            // ends before it is judged.
            wire = msg->encodedContent(ZuvoMime::NewlineType::CRLF);
            // The text from the first blank line on, which is the whole body with the break before
            // it, must match byte for byte. This tells a changed body from a changed header when
            // the signature fails.
            QVERIFY(wire.endsWith(original.mid(original.indexOf("\r\n\r\n"))));
        } else if (road == QLatin1String("redirect")) {
            const auto msg = factory->createRedirect(QStringLiteral("carl@z.org"));
            QVERIFY(msg);
            wire = msg->encodedContent(ZuvoMime::NewlineType::CRLF);
            QVERIFY(wire.endsWith(original.mid(original.indexOf("\r\n\r\n"))));
        } else {
            // The Disposition-Notification-To field put above the original is what makes
            // createMDN() return a message here; notificationTests() expects null without it. The
            // last argument, 1, asks for the whole message as the third part.
            const auto mdn = factory->createMDN(ZuvoMime::MDN::ManualAction,
                ZuvoMime::MDN::Displayed, ZuvoMime::MDN::SentManually, 1);
            QVERIFY(mdn);
            bool ok = false;
            // Splitting at the boundary gives the report's own header as piece 0 and the parts as
            // pieces 1 to 3, so piece 3 is the quoted message. Its part header ends at the first
            // blank line, and the 4 steps over those four bytes. Base64 carries the result through
            // standard output, where bare CRs and other bytes could otherwise be altered.
            wire = QByteArray::fromBase64(python(
                "import base64, sys, email\n"
                "raw = sys.stdin.buffer.read()\n"
                "m = email.message_from_bytes(raw)\n"
                "assert m.get_payload()[2].get_content_type() == 'message/rfc822'\n"
                "third = raw.split(b'\\r\\n--' + m.get_boundary().encode())[3]\n"
                "print(base64.b64encode(third[third.index(b'\\r\\n\\r\\n') + 4:]).decode())\n",
                mdn->encodedContent(ZuvoMime::NewlineType::CRLF), &ok));
            QVERIFY(ok);
        }
        // One message goes in, so exactly one verdict, and a positive one, has to come back.
        QCOMPARE(ZuvoTest::dkimpyVerdicts({ wire }), QList<bool>({ true }));
    }

    void redirectWithoutSource()
    {
        // A factory may be built on a null source; createRedirect() must then return null, which
        // is why callers test the result before they use it.
        MessageFactoryNG factory(nullptr, 1);
        factory.setIdentityManager(mManager);
        QVERIFY(!factory.createRedirect(QStringLiteral("a@b.c")));
    }

    void deliveryReceipt()
    {
        auto factory = factoryFor(request());
        const auto receipt = factory->createDeliveryReceipt();
        QVERIFY(receipt);
        QCOMPARE(header(receipt, "To"), QStringLiteral("Ann <ann@x.org>"));
        // Only to the requester: the identity's automatic copies stay out.
        QVERIFY(!receipt->headerByType("Cc"));
        QVERIFY(!receipt->headerByType("Bcc"));
        QCOMPARE(header(receipt, "Subject"), QStringLiteral("Receipt: Grüße"));
        QCOMPARE(header(receipt, "From"), QStringLiteral("Mia Work <mia@work.example>"));
        const QByteArray body = receipt->body();
        QVERIFY(body.startsWith("Your message was successfully delivered.\n\n---------- Message "
                                "header follows ----------\n"));
        QVERIFY(body.contains("Message-ID: <orig@x.org>\n"));
        // The closing rule is as wide as the line that opens the quoted header: 10 dashes, a
        // space, 22 characters of text, a space and 10 dashes make 44.
        QVERIFY(body.endsWith(QByteArray(44, '-') + '\n'));
    }

    void mdnStructure_data()
    {
        // The number selects what is quoted: 0 nothing, 1 the whole message, 2 its headers only.
        // The parts are listed in the order in which they must stand in the report.
        QTest::addColumn<int>("quote");
        QTest::addColumn<QByteArray>("parts");
        QTest::newRow("two parts")
            << 0 << QByteArray("text/plain,message/disposition-notification");
        QTest::newRow("with message")
            << 1 << QByteArray("text/plain,message/disposition-notification,message/rfc822");
        QTest::newRow("with headers")
            << 2 << QByteArray("text/plain,message/disposition-notification,text/rfc822-headers");
    }
    void mdnStructure()
    {
        OUTGOING_REQUIRE_PYTHON();
        QFETCH(int, quote);
        auto factory = factoryFor(request());
        const auto mdn = factory->createMDN(ZuvoMime::MDN::ManualAction, ZuvoMime::MDN::Displayed,
            ZuvoMime::MDN::SentManually, quote);
        QVERIFY(mdn);
        bool ok = false;
        // The script prints one line for each group of checks, and the comparisons below address
        // them by index, so a print added in the middle shifts all that follow. The payload of the
        // second part is taken either as a list or as plain text, whichever the parser returns.
        // The seventh line is printed only when there is a third part.
        const QByteArray out = python(
            "import sys, email\n"
            "from email import policy\n"
            "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.default)\n"
            "print(m.get_content_type(), m.get_param('report-type'))\n"
            "print(','.join(p.get_content_type() for p in m.iter_parts()))\n"
            "print(m['To'], '|', m['Cc'], '|', m['Bcc'], '|', m['Subject'])\n"
            "print(m['In-Reply-To'], '|', ' '.join(m['References'].split()))\n"
            "parts = list(m.iter_parts())\n"
            "text = parts[0]\n"
            "print(text['Content-Transfer-Encoding'], 'Grüße' in text.get_content())\n"
            "fields = parts[1].get_payload()\n"
            "f = fields[0] if isinstance(fields, list) else email.message_from_string(fields)\n"
            "print(f['Final-Recipient'], '|', f['Original-Message-ID'], '|', f['Disposition'])\n"
            "if len(parts) > 2: print('X-Pelorin-Fcc' in parts[2].as_string(), 'hidden@x.org' in "
            "parts[2].as_string(), 'orig@x.org' in parts[2].as_string())\n",
            mdn->encodedContent(), &ok);
        QVERIFY(ok);
        const QList<QByteArray> lines = out.split('\n');
        QCOMPARE(lines.value(0), QByteArray("multipart/report disposition-notification"));
        QTEST(lines.value(1), "parts");
        QCOMPARE(lines.value(2),
            QByteArray("Ann <ann@x.org> | None | None | Message Disposition Notification"));
        // Of the references a, b and c the middle one is dropped, and the ID of the answered
        // message is put at the end.
        QCOMPARE(lines.value(3), QByteArray("<orig@x.org> | <a@x> <c@x> <orig@x.org>"));
        // The human-readable part carries the UTF-8 subject and says so in its label.
        QCOMPARE(lines.value(4), QByteArray("quoted-printable True"));
        // The three words of the disposition mirror the three enum arguments of createMDN(). Only
        // the start of the line is compared, so more text may follow.
        QVERIFY2(lines.value(5).startsWith("rfc822; Mia Work <mia@work.example> | <orig@x.org> | "
                                           "manual-action/MDN-sent-manually; displayed"),
            lines.value(5).constData());
        // The three words answer, in this order, whether the quoted part holds X-Pelorin-Fcc, the
        // Bcc address and the original ID.
        if (quote != 0) {
            // What is quoted is what was sent: no private headers, no Bcc.
            QCOMPARE(lines.value(6), QByteArray("False False True"));
        }
    }

    // The source has no Subject, Date, To or Message-ID. Each placeholder in the text must still
    // be replaced, the subject by nothing between its quotes, and without an ID there can be no
    // In-Reply-To. The text is then plain ASCII, hence 7bit here where mdnStructure() finds
    // quoted-printable.
    void mdnPlaceholdersOfMissingHeaders()
    {
        auto factory = factoryFor("From: ann@x.org\nDisposition-Notification-To: ann@x.org\n\nx\n");
        const auto mdn = factory->createMDN(ZuvoMime::MDN::AutomaticAction, ZuvoMime::MDN::Deleted,
            ZuvoMime::MDN::SentAutomatically, 0);
        QVERIFY(mdn);
        const QString text = mdn->contents().at(0)->decodedText();
        QVERIFY2(!text.contains(QLatin1String("${")), qPrintable(text));
        QVERIFY(text.contains(QLatin1String("with subject \"\"")));
        QCOMPARE(mdn->contents().at(0)->contentTransferEncoding()->encoding(),
            ZuvoMime::Headers::CE7Bit);
        QVERIFY(!mdn->headerByType("In-Reply-To"));
    }

    void notificationTests_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<bool>("returnPathEmpty");
        QTest::addColumn<bool>("returnPathNotInReceiptTo");
        QTest::addColumn<bool>("unknownOption");

        // There is no Return-Path in the first three rows either, yet returnPathEmpty is false: an
        // absent path counts only when a notification was asked for.
        QTest::newRow("none") << QByteArray() << false << false << false << false << false;
        QTest::newRow("only spaces and breaks")
            << QByteArray("Disposition-Notification-To:  \n  \n") << false << false << false
            << false << false;
        // The option test works by itself: a required option is reported even though nobody asked
        // for a notification.
        QTest::newRow("options without request")
            << QByteArray("Disposition-Notification-Options: x=required,y\n") << false << false
            << false << false << true;
        QTest::newRow("plain") << QByteArray(
            "Disposition-Notification-To: ann@x.org\nReturn-Path: <ann@x.org>\n")
                               << true << false << false << false << false;
        // The address stands on a continuation line and its case differs from that of the
        // Return-Path, so this passes only if the field is unfolded and the addresses are compared
        // without regard to case.
        QTest::newRow("folded") << QByteArray(
            "Disposition-Notification-To: Ann\n <ann@x.org>\nReturn-Path: <ANN@x.org>\n")
                                << true << false << false << false << false;
        // The return path matches the second address, so a comparison with the first one alone
        // would wrongly report a mismatch.
        QTest::newRow("two addresses")
            << QByteArray("Disposition-Notification-To: a@x.org, b@y.org\nReturn-Path: <b@y.org>\n")
            << true << true << false << false << false;
        // A missing path is reported as empty and not also as a mismatch, so the two tests do not
        // both fire for one cause.
        QTest::newRow("no return path") << QByteArray("Disposition-Notification-To: a@x.org\n")
                                        << true << false << true << false << false;
        QTest::newRow("other return path") << QByteArray(
            "Disposition-Notification-To: a@x.org\nReturn-Path: <bounce@lists.example>\n")
                                           << true << false << false << true << false;
        // The return path must be one of the addresses, not a piece of one.
        QTest::newRow("return path inside another address")
            << QByteArray(
                   "Disposition-Notification-To: joann@x.org.evil\nReturn-Path: <ann@x.org>\n")
            << true << false << false << true << false;
        QTest::newRow("required option")
            << QByteArray("Disposition-Notification-To: a@x.org\nReturn-Path: <a@x.org>\n"
                          "Disposition-Notification-Options: signed-receipt=required,x\n")
            << true << false << false << false << true;
    }
    void notificationTests()
    {
        QFETCH(QByteArray, headers);
        const auto msg = parse("From: a@x.org\n" + headers + "Subject: s\n\nbody\n");
        QTEST(MessageFactoryNG::MDNRequested(msg), "requested");
        QTEST(MessageFactoryNG::MDNConfirmMultipleRecipients(msg), "multiple");
        QTEST(MessageFactoryNG::MDNReturnPathEmpty(msg), "returnPathEmpty");
        QTEST(MessageFactoryNG::MDNReturnPathNotInRecieptTo(msg), "returnPathNotInReceiptTo");
        QTEST(MessageFactoryNG::MDNMDNUnknownOption(msg), "unknownOption");

        // Both answers exist exactly when a notification was requested. The other four results do
        // not stop the factory: the row without a return path still yields a notification and a
        // receipt, so weighing those results is left to the caller.
        MessageFactoryNG factory(msg, 1);
        factory.setIdentityManager(mManager);
        QFETCH(bool, requested);
        QCOMPARE(factory.createMDN(ZuvoMime::MDN::ManualAction, ZuvoMime::MDN::Displayed,
                     ZuvoMime::MDN::SentManually)
                != nullptr,
            requested);
        QCOMPARE(factory.createDeliveryReceipt() != nullptr, requested);
    }
};

// The .moc include has to follow the class, because Q_OBJECT is used in a source file here and not
// in a header.
ZUVO_TEST_GUI_MAIN(ResendRedirectMdnTest)
#include "tst_resendredirectmdn.moc"
