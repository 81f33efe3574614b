// Forwards: inline through the template job, attached as message/rfc822 parts and as a
// multipart/digest. Python's email package reads the results back.
#include "scrivel/outgoing/messagefactoryng.h"

#include "outgoingtestutil.h"
#include "testsupport/dkimjudge.h"
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include "olvenda/item.h"
#include "stencilor/stencilorsettings.h"
#include "zuvomime/headers.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>

using namespace Scrivel;
using namespace OutgoingTest;

namespace
{
// Parses the file anew on each call, so two calls with the same name give independent messages. A
// file that cannot be opened gives a null pointer.
std::shared_ptr<ZuvoMime::Message> fixture(const char *name)
{
    QFile f(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return parse(f.readAll());
}

// Wraps a message as a stored item. The id matters to the tests because it comes back in the
// forward's X-Pelorin-Link-Message header.
Olvenda::Item itemFor(qint64 id, const std::shared_ptr<ZuvoMime::Message> &msg)
{
    Olvenda::Item item(id);
    item.setMimeType(QStringLiteral("message/rfc822"));
    item.setPayload(msg);
    return item;
}
}

// The tests share the identities set up once in initTestCase(), and each one builds its own
// factory. The expected From headers follow from those identities: a source message that names one
// gets it, otherwise the folder's identity or the default applies.
class ForwardsTest : public QObject
{
    Q_OBJECT

    ZuvoIdentityManagementCore::IdentityManager *mManager = nullptr;

    // With an empty forward template the template job leaves the forward as the factory built
    // it, and reports inside the call.
    std::shared_ptr<ZuvoMime::Message> forwardInline(
        const std::shared_ptr<ZuvoMime::Message> &source, bool emptyTemplate = false)
    {
        // The template is a setting shared by the whole process, so the old value is kept and put
        // back for the tests that follow.
        const QString saved = Stencilor::StencilorSettings::templateForward();
        if (emptyTemplate) {
            Stencilor::StencilorSettings::setTemplateForward(QString());
        }
        // The guard holds its own copy of the old text and runs on both ways out, including the
        // early return after a time-out.
        const auto restore
            = qScopeGuard([saved] { Stencilor::StencilorSettings::setTemplateForward(saved); });
        // 9 is the id given for the source message; it is the link header's value when no items
        // are passed.
        MessageFactoryNG factory(source, 9);
        factory.setIdentityManager(mManager);
        // Has to exist before createForwardAsync(), since the signal can be emitted during that
        // call and would otherwise be missed.
        QSignalSpy spy(&factory, &MessageFactoryNG::createForwardDone);
        factory.createForwardAsync();
        // wait() looks for a further emission, so it is called only when none has been seen.
        // Called after a signal that had already come, it would run into the 20-second limit and
        // report failure.
        if (spy.isEmpty() && !spy.wait(20000)) {
            return {};
        }
        return spy.at(0).at(0).value<std::shared_ptr<ZuvoMime::Message>>();
    }

private Q_SLOTS:
    void initTestCase() { mManager = installIdentities(); }

    void inlineCalendarBecomesSecondPart()
    {
        OUTGOING_REQUIRE_PYTHON();
        // The empty template keeps template text out of the result, so the parts checked below are
        // those the factory built: the text first, the calendar second.
        const auto fwd = forwardInline(fixture("calendar-invite.eml"), true);
        QVERIFY(fwd);
        QCOMPARE(header(fwd, "Subject"), QStringLiteral("Fwd: Meeting"));
        QCOMPARE(header(fwd, "X-Pelorin-Link-Type"), QStringLiteral("forward"));
        QCOMPARE(header(fwd, "X-Pelorin-Link-Message"), QStringLiteral("9"));
        bool ok = false;
        // Python parses the finished bytes, which checks the structure as another mail program
        // would see it. decode=True undoes the transfer encoding, so the search for the UID works
        // whichever encoding was chosen.
        const QByteArray out = python("import sys, email\n"
                                      "m = email.message_from_bytes(sys.stdin.buffer.read())\n"
                                      "print(m.get_content_type())\n"
                                      "for p in m.get_payload(): print(p.get_content_type())\n"
                                      "print('UID:meeting-1@x.org' in "
                                      "m.get_payload()[1].get_payload(decode=True).decode())\n",
            fwd->encodedContent(), &ok);
        QVERIFY(ok);
        QCOMPARE(out, QByteArray("multipart/mixed\ntext/plain\ntext/calendar\nTrue\n"));
    }

    void inlineWithDefaultTemplate()
    {
        const auto fwd = forwardInline(fixture("calendar-invite.eml"));
        QVERIFY(fwd);
        // The default forward template quotes the original's headers and text.
        const QByteArray bytes = fwd->encodedContent();
        QVERIFY2(bytes.contains("From: Organizer <org@x.org>"), bytes.constData());
        QVERIFY(bytes.contains("UID:meeting-1@x.org"));
        // This source names no identity, so the default one is used.
        QCOMPARE(header(fwd, "From"), QStringLiteral("Mia Me <me@example.org>"));
    }

    void inlineMultipartKeepsItsType()
    {
        const auto source = fixture("multipart.eml");
        const auto fwd = forwardInline(source);
        QVERIFY(fwd);
        // The template job puts its text into the forward, and the container type has to survive
        // that for the attachment to remain a part of its own.
        QCOMPARE(fwd->contentType()->mimeType(), QByteArray("multipart/mixed"));
        // Identity from the source's header, not left at text/plain by the header initialisation.
        QCOMPARE(header(fwd, "From"), QStringLiteral("Mia Work <mia@work.example>"));
        // The prefix is put before the source's own subject, "Report".
        QCOMPARE(header(fwd, "Subject"), QStringLiteral("Fwd: Report"));
        QVERIFY(fwd->encodedContent().contains("AAECAw=="));
    }

    // A forward carries the original's text on: an encrypted original is decrypted for it, and
    // the caller learns that it was encrypted, to default to encrypting the forward.
    void encryptedOriginalIsForwardedDecrypted()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        auto *gpg = ZuvoTest::GnuPGFixture::instance();
        bool ok = false;
        // What is encrypted is a small MIME entity with its own Content-Type header, as PGP/MIME
        // requires, so decrypting it gives a readable text part and not bare text.
        const QByteArray armoured = gpg->gpg(
            { QStringLiteral("--armor"), QStringLiteral("--recipient"),
                QString::fromLatin1(gpg->recipient().fingerprint), QStringLiteral("--encrypt") },
            "Content-Type: text/plain; charset=utf-8\n\nThe secret plans.\n", &ok);
        QVERIFY(ok);
        // A multipart/encrypted message has two parts in a fixed order: the control part with the
        // version line, then the encrypted data.
        const auto source = parse(
            "From: Ann <ann@x.org>\nTo: me@example.org\nSubject: Plans\nMessage-ID: <enc@x.org>\n"
            "MIME-Version: 1.0\nContent-Type: multipart/encrypted; boundary=\"enc\"; "
            "protocol=\"application/pgp-encrypted\"\n\n--enc\nContent-Type: "
            "application/pgp-encrypted\n\n"
            "Version: 1\n\n--enc\nContent-Type: application/octet-stream; "
            "name=\"encrypted.asc\"\n\n"
            + armoured + "\n--enc--\n");
        MessageFactoryNG factory(source, 9);
        factory.setIdentityManager(mManager);
        QSignalSpy spy(&factory, &MessageFactoryNG::createForwardDone);
        factory.createForwardAsync();
        // If the signal has already come, the left side is true and nothing is waited for.
        QVERIFY(!spy.isEmpty() || spy.wait(30000));
        const auto fwd = spy.at(0).at(0).value<std::shared_ptr<ZuvoMime::Message>>();
        QVERIFY(fwd);
        // Checked before the body, so a failed decryption shows its own error text and not just a
        // missing sentence.
        QVERIFY2(factory.templateError().isEmpty(), qPrintable(factory.templateError()));
        QVERIFY(factory.originalWasEncrypted());
        QVERIFY2(
            fwd->encodedContent().contains("The secret plans."), fwd->encodedContent().constData());
    }

    // With no items the source itself is attached and linked as 9, with no From or Subject. One
    // item lends the forward its identity and subject. Two items share neither, so the default
    // identity is used and the subject stays empty. header() gives an empty string for a missing
    // header, so an empty expected value matches that as well.
    void attachedForward_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("links");
        QTest::newRow("none: the source message") << 0 << ""
                                                  << ""
                                                  << "9";
        QTest::newRow("one item") << 1 << "Mia Work <mia@work.example>"
                                  << "Fwd: Report"
                                  << "101";
        QTest::newRow("two items") << 2 << "Mia Me <me@example.org>"
                                   << ""
                                   << "101,102";
    }
    void attachedForward()
    {
        OUTGOING_REQUIRE_PYTHON();
        QFETCH(int, items);
        const auto source = fixture("multipart.eml");
        // Taken before the factory sees the message, to compare with its bytes after the forward
        // has been built.
        const QByteArray before = source->encodedContent();
        QList<Olvenda::Item> list;
        for (int i = 0; i < items; ++i) {
            // The first item is the source with id 101 and the second the invitation with id 102,
            // which gives the link list "101,102". Since the source comes first, the checks on the
            // first part hold for each row.
            list << itemFor(101 + i, i == 0 ? source : fixture("calendar-invite.eml"));
        }
        MessageFactoryNG factory(source, 9);
        factory.setIdentityManager(mManager);
        auto [msg, parts] = factory.createAttachedForward(list);
        QTEST(header(msg, "From"), "from");
        QTEST(header(msg, "Subject"), "subject");
        QTEST(header(msg, "X-Pelorin-Link-Message"), "links");
        QCOMPARE(msg->contentType()->mimeType(), QByteArray("multipart/mixed"));
        // An empty list still gives one part, made from the source, hence the lower bound of 1.
        QCOMPARE(parts.size(), std::max(items, 1));

        // The caller's message is not touched.
        QCOMPARE(source->encodedContent(), before);

        ZuvoMime::Content *part = parts.first();
        QCOMPARE(part->contentType()->mimeType(), QByteArray("message/rfc822"));
        // The part is named after the subject of the attached message, and its description puts
        // the sender in front of that subject.
        QCOMPARE(part->contentType()->name(), QStringLiteral("Report"));
        QCOMPARE(part->contentDisposition()->disposition(), ZuvoMime::Headers::CDinline);
        QCOMPARE(part->contentDescription()->asUnicodeString(),
            QStringLiteral("Ann <ann@x.org>: Report"));
        bool ok = false;
        // The payload of a message/rfc822 part is a list holding the one inner message. Python
        // prints None for a header that is absent, so the three None values below mean that Bcc
        // and the two X-Pelorin headers are gone.
        const QByteArray out = python("import sys, email\n"
                                      "p = email.message_from_bytes(sys.stdin.buffer.read())\n"
                                      "inner = p.get_payload()[0]\n"
                                      "print(p.get_content_type(), inner['Subject'], inner['Bcc'], "
                                      "inner['X-Pelorin-Fcc'], inner['X-Pelorin-Identity'])\n",
            part->encodedContent(), &ok);
        QVERIFY(ok);
        // Private headers and Bcc never travel with the forwarded message.
        QCOMPARE(out, QByteArray("message/rfc822 Report None None None\n"));
        // The parts were not added to msg, so they still belong to the test.
        qDeleteAll(parts);
    }

    void digest()
    {
        OUTGOING_REQUIRE_PYTHON();
        auto first = fixture("calendar-invite.eml");
        auto second = fixture("multipart.eml");
        auto third = fixture("calendar-invite.eml");
        // The second message is the one whose bytes are compared, as it carries the identity
        // header and the description seen in the Python output.
        const QByteArray before = second->encodedContent();
        MessageFactoryNG factory(first, 9);
        factory.setIdentityManager(mManager);
        // Folder identity 3 is "Quiet". It must lose to the identity named in the second message;
        // digestFallsBackToFolderIdentity() covers the case where no message names one.
        factory.setFolderIdentity(3);
        auto [msg, digest] = factory.createForwardDigestMIME(
            { itemFor(1, first), itemFor(2, second), itemFor(3, third) });
        QCOMPARE(second->encodedContent(), before);
        // The first usable identity header is the second message's.
        QCOMPARE(header(msg, "From"), QStringLiteral("Mia Work <mia@work.example>"));
        QVERIFY(!msg->headerByType("Subject"));
        // Ids and link types are parallel lists: three items give three ids in the order passed,
        // and "forward" three times.
        QCOMPARE(header(msg, "X-Pelorin-Link-Message"), QStringLiteral("1,2,3"));
        QCOMPARE(header(msg, "X-Pelorin-Link-Type"), QStringLiteral("forward,forward,forward"));
        QCOMPARE(digest->contentDescription()->asUnicodeString(),
            QStringLiteral("Digest of 3 messages."));

        // The factory returns the digest apart from the message, so the test joins them as a
        // caller would: set the container type, append, then assemble() so that the encoded bytes
        // include the change.
        msg->contentType()->setMimeType("multipart/mixed");
        // From here msg owns the digest, which is why this test, unlike the other digest tests,
        // does not delete it.
        msg->appendContent(digest);
        msg->assemble();
        bool ok = false;
        // The first line gives the type, the number of parts and the file name of the digest. Then
        // each part prints its type, the inner message's subject and Bcc, and the part's own
        // description, which is "the report" for the second part and absent for the others.
        const QByteArray out = python(
            "import sys, email\n"
            "m = email.message_from_bytes(sys.stdin.buffer.read())\n"
            "d = m.get_payload()[0]\n"
            "print(d.get_content_type(), len(d.get_payload()), d.get_filename())\n"
            "for c in d.get_payload(): print(c.get_content_type(), c.get_payload()[0]['Subject'], "
            "c.get_payload()[0]['Bcc'], c['Content-Description'])\n",
            msg->encodedContent(), &ok);
        QVERIFY(ok);
        QCOMPARE(out,
            QByteArray("multipart/digest 3 digest\n"
                       "message/rfc822 Meeting None None\n"
                       "message/rfc822 Report None the report\n"
                       "message/rfc822 Meeting None None\n"));
    }

    // A message forwarded as an attachment, alone or in a digest, is the original as it was
    // signed, a line that ends in a CR included: dkimpy verifies each attached message as it
    // stands in the forward on the wire.
    void forwardedMessagesKeepTheSignature_data()
    {
        QTest::addColumn<bool>("asDigest");
        QTest::newRow("attached") << false;
        QTest::newRow("digest") << true;
    }
    void forwardedMessagesKeepTheSignature()
    {
        ZUVO_REQUIRE_DKIMPY();
        QFETCH(bool, asDigest);
        QList<Olvenda::Item> items;
        const QList<ZuvoTest::SignedMessage> signedMessages
            = ZuvoTest::signedMessagesWithCarriageReturns();
        for (const ZuvoTest::SignedMessage &m : signedMessages) {
            // The ids count up from 101 as the list grows, so they are distinct and follow the
            // order of signedMessages.
            items << itemFor(101 + items.size(), parse(m.bytes));
        }
        MessageFactoryNG factory(items.first().payload<std::shared_ptr<ZuvoMime::Message>>(), 9);
        factory.setIdentityManager(mManager);
        QList<ZuvoMime::Content *> parts;
        ZuvoMime::Content *digest = nullptr;
        if (asDigest) {
            // Stays null in the attached case, and the cleanup at the end relies on that to tell
            // the two cases apart.
            digest = factory.createForwardDigestMIME(items).second;
            // These are the digest's own children, not copies, so they must not be deleted
            // separately.
            parts = digest->contents();
        } else {
            parts = factory.createAttachedForward(items).second;
        }
        QCOMPARE(parts.size(), signedMessages.size());
        QList<QByteArray> attached;
        for (ZuvoMime::Content *part : std::as_const(parts)) {
            // Encoded with CRLF line ends, the form in which mail is sent and over which a DKIM
            // signature is checked.
            const QByteArray wire = part->encodedContent(ZuvoMime::NewlineType::CRLF);
            // Cuts off the part's own headers. The first empty line ends them, and the 4 skips its
            // "\r\n\r\n"; with that sequence at offset 50 the attached message starts at 54.
            attached << wire.mid(wire.indexOf("\r\n\r\n") + 4);
        }
        for (qsizetype i = 0; i < attached.size(); ++i) {
            // Comparing bytes before asking dkimpy shows which message changed and where; a
            // verdict alone would just say that the signature no longer fits.
            QCOMPARE(attached.at(i), signedMessages.at(i).bytes);
        }
        // Expects one true per attached message, so a verdict that is missing fails the comparison
        // as well as a false one.
        QCOMPARE(ZuvoTest::dkimpyVerdicts(attached), QList<bool>(attached.size(), true));
        // Deleting the digest deletes its children too. The parts of an attached forward have no
        // parent and are deleted one by one.
        if (digest) {
            delete digest;
        } else {
            qDeleteAll(parts);
        }
    }

    // The invitation names no usable identity, so the folder's identity 3 supplies the sender.
    // Without setFolderIdentity() this test could not tell the folder's choice from the default
    // identity.
    void digestFallsBackToFolderIdentity()
    {
        auto first = fixture("calendar-invite.eml");
        MessageFactoryNG factory(first, 9);
        factory.setIdentityManager(mManager);
        factory.setFolderIdentity(3);
        auto [msg, digest] = factory.createForwardDigestMIME({ itemFor(1, first) });
        QCOMPARE(header(msg, "From"), QStringLiteral("Mia Quiet <quiet@example.net>"));
        // The digest was not appended to msg here, so it has to be deleted by hand.
        delete digest;
    }
};

ZUVO_TEST_GUI_MAIN(ForwardsTest)
#include "tst_forwards.moc"
