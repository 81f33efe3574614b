// The controller over the real composer widgets: loading a draft into them, the identity switch,
// the sent-mail folder check and the missing-attachment reminder.
#include "scrivel/controller/composerviewbase.h"

#include "testsupport/testenvironment.h"

#include "olvenda/collection.h"
#include "olvenda/mailfolderroles.h"
#include "olvenda/queuerecord_p.h"
#include "olvenda/testing/store.h"
#include "scrivel/assembly/scrivelsettings.h"
#include "scrivel/assembly/util.h"
#include "scrivel/attachments/attachmentcontrollerbase.h"
#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/editor/richtextcomposerng.h"
#include "scrivel/editor/signaturecontroller.h"
#include "scrivel/outgoing/messagesender.h"
#include "scrivel/outgoing/tests/outgoingtestutil.h"
#include "scrivel/recipients/recipientseditor.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvoidentitymanagement/signature.h"
#include "zuvomime/message.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Scrivel;
using Olvenda::Testing::Store;

namespace
{
// setContent() hands over the bytes and parse() turns them into headers and parts, so the two
// calls stay in this order. The result is a shared pointer because setMessage() is given one.
std::shared_ptr<ZuvoMime::Message> parse(const QByteArray &bytes)
{
    auto msg = std::make_shared<ZuvoMime::Message>();
    msg->setContent(bytes);
    msg->parse();
    return msg;
}

// An unreadable file gives empty bytes and no failure here. A caller that would otherwise report a
// confusing mismatch further on has to check for that itself, as
// leadingAttachmentsSurviveLoading() does.
QByteArray readFixture(const QString &name)
{
    QFile file(QStringLiteral(ZUVO_TEST_DATA_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every part that is not a main text, as Python's email package reads it, one a line: the type,
// the file name and the SHA-256 of the decoded bytes (of the whole encapsulated message for a
// forwarded one). Text parts without a file name are the main text and are left out.
QByteArrayList pythonNonTextParts(const QByteArray &raw, bool *ok)
{
    // The walk tests for message/rfc822 before is_multipart(), because Python counts an
    // encapsulated message as multipart too. In the other order it would go down into the
    // forwarded message and list its parts, instead of hashing it as one. Multipart containers
    // print nothing themselves, so the lines follow the order of the leaves.
    const QByteArray out = OutgoingTest::python(
        "import sys, hashlib, email, email.policy\n"
        "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
        "def walk(p):\n"
        "    t = p.get_content_type()\n"
        "    if t == 'message/rfc822':\n"
        "        data = p.get_payload(0).as_bytes()\n"
        "    elif p.is_multipart():\n"
        "        for c in p.get_payload(): walk(c)\n"
        "        return\n"
        "    elif p.get_content_maintype() == 'text' and not p.get_filename():\n"
        "        return\n"
        "    else:\n"
        "        data = p.get_payload(decode=True) or b''\n"
        "    print(t, p.get_filename(), hashlib.sha256(data).hexdigest(), sep='|')\n"
        "walk(m)\n",
        raw, ok);
    // Without any such part the output is empty, and the list still holds one empty entry, because
    // split() gives at least one element.
    return out.trimmed().split('\n');
}
}

// Each test works on one window built by init() and taken down by cleanup(), and drives it through
// the composer: load or type, call send() or a check, then compare. Results are read in three
// places: the widgets themselves, the signals of the composer, and the test store with its queue
// and its drafts folder. The store and the message box state are shared by the whole process,
// which is why init() resets them.
class ComposerWidgetsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // Declared after the window, so that it is destroyed before it, the same order cleanup() uses.
    std::unique_ptr<ComposerViewBase> composer;
    // This pointer and the four below belong to the window through Qt parentage. They dangle once
    // cleanup() has run, until the next init() sets them again, so no test may delete them or keep
    // them.
    RichTextComposerNg *editor = nullptr;
    RecipientsEditor *recipients = nullptr;
    AttachmentModel *model = nullptr;
    AttachmentControllerBase *attachments = nullptr;
    SignatureController *signatures = nullptr;

private Q_SLOTS:
    // QtTest calls this before each test function and also before each data row, so a row starts
    // with an empty queue, fresh widgets and no remembered questions.
    void init()
    {
        Store::reset();
        Store::setUpLocalFolders();
        ZuvoMessageBox::Testing::reset();
        window = std::make_unique<QWidget>();
        editor = new RichTextComposerNg(window.get());
        recipients = new RecipientsEditor(window.get());
        model = new AttachmentModel(window.get());
        attachments = new AttachmentControllerBase(
            model, window.get(), new ZuvoActionCollection(window.get()));
        attachments->createActions();
        signatures = new SignatureController(window.get());
        signatures->setEditor(editor);
        composer = std::make_unique<ComposerViewBase>();
        // The interval is set before updateAutoSave() applies it. Several tests count the drafts
        // in the store, and a timed save would add to that count.
        composer->setAutoSaveInterval(0);
        composer->updateAutoSave();
        composer->setEditor(editor);
        composer->setRecipientsEditor(recipients);
        composer->setAttachmentModel(model);
        composer->setAttachmentController(attachments);
        composer->setSignatureController(signatures);
    }

    // The composer was given pointers to children of the window, so it goes first. Deleting the
    // window then deletes the editor, the recipients, the model and both controllers with it.
    void cleanup()
    {
        composer.reset();
        window.reset();
    }

    void loadDraft()
    {
        QFile file(QStringLiteral(ZUVO_TEST_DATA_DIR "/draft.eml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Both spies are made before setMessage(), because the signals are emitted while the draft
        // loads and a later spy would miss them.
        QSignalSpy tooMany(composer.get(), &ComposerViewBase::tooManyRecipient);
        QSignalSpy html(composer.get(), &ComposerViewBase::enableHtml);
        composer->setMessage(parse(file.readAll()), false);
        QCOMPARE(tooMany.size(), 1);
        // The signal comes once for a load even when nothing is over the limit, then with false.
        // recipientsPastTheLimit() covers the case with true.
        QCOMPARE(tooMany.at(0).at(0).toBool(), false);
        QCOMPARE(recipients->recipientStringList(Recipient::To),
            (QStringList { QStringLiteral("Ann <ann@example.org>"),
                QStringLiteral("team-a@example.org"), QStringLiteral("team-b@example.org") }));
        QCOMPARE(recipients->recipientStringList(Recipient::CC),
            QStringList { QStringLiteral("cc@example.org") });
        // The HTML body, each tagged div reduced on its own: the text between two such tags on
        // one line stays.
        QCOMPARE(html.size(), 1);
        const QString text = editor->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("first")) && text.contains(QStringLiteral("between"))
                && text.contains(QStringLiteral("second")),
            qPrintable(text));
        // Attachments: a forwarded message keeps its headers, a file gets its decoded bytes and a
        // name-only part its name as file name.
        const auto parts = model->attachments();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0)->mimeType(), QByteArray("message/rfc822"));
        QVERIFY(parts.at(0)->data().contains("Subject: inner"));
        QCOMPARE(parts.at(1)->data(), QByteArray("hello file\n"));
        QCOMPARE(parts.at(1)->fileName(), QStringLiteral("notes.txt"));
    }

    // Entries that are no address come into the editor as they were typed; a send stops at
    // them with one error that names each, and a draft keeps them as typed.
    void entriesThatAreNoAddress_data()
    {
        // The column is a plain int, which QtTest can store without registering the enum; the test
        // casts it back to SaveIn for the call.
        QTest::addColumn<int>("saveIn");
        QTest::newRow("send") << int(MessageSender::SaveInNone);
        QTest::newRow("draft") << int(MessageSender::SaveInDrafts);
    }
    // Both rows load the same draft and call send() with the same first argument; only the place
    // to save differs. Sending ends in Failed with the bad entries named, saving ends in Saved
    // with a stored draft that is then read by Python and loaded again.
    void entriesThatAreNoAddress()
    {
        OUTGOING_REQUIRE_PYTHON();
        QFETCH(int, saveIn);
        OutgoingTest::installIdentities();
        composer->setMessage(parse(readFixture(QStringLiteral("typed-recipients.eml"))), false);
        composer->setFrom(QStringLiteral("Mia Me <me@example.org>"));
        const QStringList typed[] = {
            { QStringLiteral("bob@example.com"), QStringLiteral("not an address") },
            { QStringLiteral("Carol Smith carol@example.com") },
            { QStringLiteral("Dave <dave@example.net"), QStringLiteral("erin@example.net") },
        };
        QCOMPARE(recipients->recipientStringList(Recipient::To), typed[0]);
        QCOMPARE(recipients->recipientStringList(Recipient::CC), typed[1]);
        QCOMPARE(recipients->recipientStringList(Recipient::BCC), typed[2]);

        QSignalSpy finished(composer.get(), &ComposerViewBase::sendFinished);
        composer->send(MessageSender::SendImmediate, MessageSender::SaveIn(saveIn));
        // The send finishes later from the event loop, so the test keeps polling for up to 20
        // seconds and goes on as soon as the one signal is there.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QVERIFY(Store::queuedMessages().isEmpty());
        const QString text = finished.at(0).at(1).toString();
        if (saveIn == MessageSender::SaveInNone) {
            QCOMPARE(finished.at(0).at(0).value<ComposerViewBase::SendResult>(),
                ComposerViewBase::Failed);
            for (const QString &entry :
                { QStringLiteral("not an address"), QStringLiteral("Carol Smith carol@example.com"),
                    QStringLiteral("Dave <dave@example.net") }) {
                QVERIFY2(text.contains(entry), qPrintable(text));
            }
            // The checks below read a stored draft, which this row did not ask for.
            return;
        }
        // SaveInDrafts decides the outcome although the first argument is SendImmediate: the
        // result is Saved and the queue checked above is empty.
        QCOMPARE(
            finished.at(0).at(0).value<ComposerViewBase::SendResult>(), ComposerViewBase::Saved);
        const auto items = Store::items(Olvenda::SpecialMailCollections::self()->defaultCollection(
            Olvenda::SpecialMailCollections::Drafts));
        QCOMPARE(items.size(), 1);
        const auto stored = items.constFirst().payload<std::shared_ptr<ZuvoMime::Message>>();
        stored->assemble();
        bool ok = false;
        // No policy is given here, so Python returns the field values as text and does not parse
        // the addresses, which suits entries that are no address. The fallback to an empty list
        // prints an empty line for an absent field, so Cc and Bcc stay on lines of their own.
        const QByteArray fields
            = OutgoingTest::python("import sys, email\n"
                                   "m = email.message_from_bytes(sys.stdin.buffer.read())\n"
                                   "for k in ('to', 'cc', 'bcc'):\n"
                                   "    print(', '.join(m.get_all(k) or []))\n",
                stored->encodedContent(), &ok);
        QVERIFY(ok);
        // The entry with the unclosed bracket in quotes, so that it cannot swallow the next one.
        QCOMPARE(fields.trimmed(),
            QByteArray("bob@example.com, not an address\n"
                       "Carol Smith carol@example.com\n"
                       "\"Dave <dave@example.net\", erin@example.net"));
        // Loaded again, the draft gives the same entries back.
        composer->setMessage(parse(stored->encodedContent()), false);
        QCOMPARE(recipients->recipientStringList(Recipient::To), typed[0]);
        QCOMPARE(recipients->recipientStringList(Recipient::CC), typed[1]);
        QCOMPARE(recipients->recipientStringList(Recipient::BCC), typed[2]);
    }

    // Typed into the editor, an entry that is no address stops the send as well; nothing is
    // queued for the entries that are addresses.
    void typedEntryThatIsNoAddressStopsTheSend()
    {
        OutgoingTest::installIdentities();
        composer->setFrom(QStringLiteral("Mia Me <me@example.org>"));
        // The good address is in To and the bad entry in Cc, so the test also shows that a problem
        // in one field holds back the others.
        recipients->addRecipient(QStringLiteral("bob@example.com"), Recipient::To);
        recipients->addRecipient(QStringLiteral("Carol Smith carol@example.com"), Recipient::CC);
        editor->setPlainText(QStringLiteral("Hello\n"));
        QSignalSpy finished(composer.get(), &ComposerViewBase::sendFinished);
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(
            finished.at(0).at(0).value<ComposerViewBase::SendResult>(), ComposerViewBase::Failed);
        // The error quotes the entry word for word, so the user can find it in the editor.
        QVERIFY2(finished.at(0).at(1).toString().contains(
                     QStringLiteral("Carol Smith carol@example.com")),
            qPrintable(finished.at(0).at(1).toString()));
        QVERIFY(Store::queuedMessages().isEmpty());
    }

    // Every To, Cc and Bcc field of a draft counts (two Bcc fields are merged), a quoted local
    // part included; the envelope holds the addresses the header holds, as Python reads them.
    void everyFieldReachesTheEnvelope()
    {
        OUTGOING_REQUIRE_PYTHON();
        OutgoingTest::installIdentities();
        composer->setMessage(parse(readFixture(QStringLiteral("two-bcc.eml"))), false);
        composer->setFrom(QStringLiteral("Mia Me <me@example.org>"));
        // One entry comes from each of the two Bcc fields, in the order of the fields and with the
        // display name kept.
        QCOMPARE(recipients->recipientStringList(Recipient::BCC),
            (QStringList {
                QStringLiteral("Dave <dave@example.net>"), QStringLiteral("erin@example.net") }));
        QSignalSpy finished(composer.get(), &ComposerViewBase::sendFinished);
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QVERIFY2(
            finished.at(0).at(0).value<ComposerViewBase::SendResult>() == ComposerViewBase::Sent,
            qPrintable(finished.at(0).at(1).toString()));
        const auto queued = Store::queuedMessages();
        QCOMPARE(queued.size(), 1);
        const auto &m = queued.constFirst();
        QCOMPARE(m.to, QStringList { QStringLiteral("\"john doe\"@example.com") });
        QCOMPARE(m.cc, QStringList { QStringLiteral("carol@example.com") });
        QCOMPARE(m.bcc,
            (QStringList {
                QStringLiteral("dave@example.net"), QStringLiteral("erin@example.net") }));
        bool ok = false;
        // The default policy is needed for the parsed address objects. Their addr_spec keeps the
        // quotes around a local part with a space in it, so it can be compared with the envelope
        // as text.
        const QByteArray fields = OutgoingTest::python(
            "import sys, email, email.policy\n"
            "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
            "for k in ('to', 'cc'):\n"
            "    print(' '.join(a.addr_spec for a in m[k].addresses))\n"
            "print(m['bcc'])\n",
            m.message, &ok);
        QVERIFY(ok);
        // The last line is how Python prints a field that is absent. The Bcc addresses are in the
        // queue record but not in the message bytes, where the other recipients could read them.
        QCOMPARE(QString::fromUtf8(fields.trimmed()),
            QStringLiteral("\"john doe\"@example.com\ncarol@example.com\nNone"));
    }

    // A draft, template or resend whose first part is not its text: every other part comes back
    // as an attachment, in message order and with its bytes unchanged, and a draft saved from
    // the window carries them on. Python reads the same parts from the loaded and the saved
    // message.
    void leadingAttachmentsSurviveLoading_data()
    {
        // The types are the attachments expected in the model, in message order. The text is what
        // the editor should show; an empty one means that the message has no main text and the
        // editor must stay empty.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArrayList>("types");
        QTest::addColumn<QString>("text");
        QTest::newRow("only a PDF")
            << "pdf-only.eml" << QByteArrayList { "application/pdf" } << QString();
        QTest::newRow("only a forwarded message")
            << "rfc822-only.eml" << QByteArrayList { "message/rfc822" } << QString();
        QTest::newRow("PDF, text, forwarded message")
            << "pdf-then-text.eml" << QByteArrayList { "application/pdf", "message/rfc822" }
            << "Here is the report, and the original below.";
    }
    // The message is checked on both sides of the composer. First the model and the editor are
    // compared with the table, then the draft is saved and Python's listing of it is compared with
    // the listing of the raw file. The second step finds changes that the model alone would not
    // show, such as a different encoding of the same part on the way out.
    void leadingAttachmentsSurviveLoading()
    {
        OUTGOING_REQUIRE_PYTHON();
        QFETCH(QString, file);
        QFETCH(QByteArrayList, types);
        QFETCH(QString, text);
        const QByteArray raw = readFixture(file);
        QVERIFY(!raw.isEmpty());
        composer->setMessage(parse(raw), false);

        const auto parts = model->attachments();
        QByteArrayList loadedTypes;
        for (const auto &part : parts) {
            loadedTypes << part->mimeType();
        }
        QCOMPARE(loadedTypes, types);
        // A null string compares equal to an empty one, so the rows without a text require an
        // editor that is empty apart from white space.
        QCOMPARE(editor->toPlainText().trimmed(), text);
        for (const auto &part : parts) {
            if (part->mimeType() == "application/pdf") {
                QVERIFY(part->data().startsWith("%PDF-1.4"));
                QCOMPARE(part->fileName(), QStringLiteral("report.pdf"));
            } else {
                // The forwarded message as it was, none of the outer message's own headers.
                QVERIFY2(part->data().contains("Subject: The original\n")
                        && part->data().contains("\nThe forwarded words."),
                    part->data().constData());
                QVERIFY2(!part->data().contains("Subject: Fwd")
                        && !part->data().contains("Message-ID: <rfc822-only"),
                    part->data().constData());
            }
        }

        bool ok = false;
        const QByteArrayList original = pythonNonTextParts(raw, &ok);
        QVERIFY(ok);
        // Holds Python's reading of the source file against the table, before that reading is used
        // as the reference for the saved draft.
        QCOMPARE(original.size(), types.size());
        composer->setFrom(QStringLiteral("Mia <mia@example.org>"));
        QSignalSpy sent(composer.get(), &ComposerViewBase::sentSuccessfully);
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInDrafts);
        // wait() counts only a signal that arrives while it is running, so this relies on send()
        // finishing after it has returned. The same signal reports a message saved as a draft.
        QVERIFY(sent.wait(10000));
        const auto drafts = Store::items(Olvenda::SpecialMailCollections::self()->defaultCollection(
            Olvenda::SpecialMailCollections::Drafts));
        QCOMPARE(drafts.size(), 1);
        const auto draft = drafts.constFirst().payload<std::shared_ptr<ZuvoMime::Message>>();
        draft->assemble();
        const QByteArray saved = draft->encodedContent();
        // Each line holds type, file name and digest, so this one comparison covers all three as
        // well as the number and the order of the parts.
        QCOMPARE(pythonNonTextParts(saved, &ok), original);
        QVERIFY(ok);
        // The digest of a forwarded message is taken from the form Python writes it in, not from
        // the stored bytes. This looks at the stored bytes themselves: the inner headers in their
        // order, the empty line and the start of the text.
        if (types.contains("message/rfc822")) {
            QVERIFY2(
                saved.contains("Subject: The original\nDate: Wed, 30 Dec 2026 09:00:00 "
                               "+0000\nMessage-ID: <original@example.org>\n\nThe forwarded words."),
                saved.constData());
        }
    }

    void identitySwitch()
    {
        using ZuvoIdentityManagementCore::Identity;
        Identity work(
            QStringLiteral("Work"), QStringLiteral("Mia"), QStringLiteral("mia@work.example"));
        // Two addresses in one string, which must arrive in the editor as two entries.
        work.setBcc(QStringLiteral("archive@work.example, audit@work.example"));
        work.setCc(QStringLiteral("boss@work.example"));
        ZuvoIdentityManagementCore::setSignatureOf(
            work, ZuvoIdentityManagementCore::Signature(QStringLiteral("Mia at work")));
        Identity home(
            QStringLiteral("Home"), QStringLiteral("Mia"), QStringLiteral("mia@home.example"));
        // The same Cc as the other identity. The switch has to take away the old identity's
        // address and add the new one's, and must end with exactly one entry, neither lost nor
        // doubled.
        home.setCc(QStringLiteral("boss@work.example"));
        ZuvoIdentityManagementCore::setSignatureOf(
            home, ZuvoIdentityManagementCore::Signature(QStringLiteral("Mia at home")));

        recipients->addRecipient(QStringLiteral("ann@example.org"), Recipient::To);
        // Stands for an entry the user typed. It belongs to no identity, so a switch may not
        // remove it.
        recipients->addRecipient(QStringLiteral("friend@example.org"), Recipient::BCC);
        editor->setPlainText(QStringLiteral("Hello\n"));
        // The old identity is an empty one, so there is nothing to take away and the call only
        // adds: the signature, the Cc and the two Bcc addresses behind the typed one.
        composer->identityChanged(work, Identity(), true);
        QVERIFY(editor->toPlainText().contains(QStringLiteral("Mia at work")));
        QCOMPARE(recipients->recipientStringList(Recipient::BCC),
            (QStringList { QStringLiteral("friend@example.org"),
                QStringLiteral("archive@work.example"), QStringLiteral("audit@work.example") }));
        QCOMPARE(recipients->recipientStringList(Recipient::CC),
            QStringList { QStringLiteral("boss@work.example") });

        composer->identityChanged(home, work);
        QCOMPARE(recipients->recipientStringList(Recipient::BCC),
            QStringList { QStringLiteral("friend@example.org") });
        QCOMPARE(recipients->recipientStringList(Recipient::CC),
            QStringList { QStringLiteral("boss@work.example") });
        QVERIFY(editor->toPlainText().contains(QStringLiteral("Mia at home")));
        QVERIFY(!editor->toPlainText().contains(QStringLiteral("Mia at work")));
    }

    void vanishedSentMailFolderFallsBack()
    {
        // An id that is not among the folders init() sets up.
        const Olvenda::Collection gone(987654);
        composer->setFcc(gone);
        const auto sent = Olvenda::SpecialMailCollections::self()->defaultCollection(
            Olvenda::SpecialMailCollections::SentMail);
        QVERIFY(sent.isValid());
        composer->setTo(QString());
        // The check is asynchronous; the fall-back shows in what a composed message records.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The header is written only when the settings are saved, so each round of the
                // wait saves again. Reading the header alone would keep showing the folder of the
                // first round.
                composer->saveMailSettings();
                const auto h = composer->msg()->headerByType("X-Pelorin-Fcc");
                return h && h->asUnicodeString() == QString::number(sent.id());
            },
            5000));
    }

    // Each row that expects a reminder has a near twin that must not give one. "The attachment" as
    // a new subject counts, "Re: the attachment" does not. A mention in the body counts, the same
    // words in a quoted line do not, and neither does a keyword in the middle of a longer word.
    void missingAttachments_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("withAttachment");
        QTest::addColumn<bool>("missing");
        QTest::newRow("body mentions") << "Report"
                                       << "See the attachment.\n"
                                       << false << true;
        QTest::newRow("already attached") << "Report"
                                          << "See the attachment.\n"
                                          << true << false;
        QTest::newRow("quoted only") << "Report"
                                     << "> see the attachment\nthanks\n"
                                     << false << false;
        QTest::newRow("reply subject only") << "Re: the attachment"
                                            << "thanks\n"
                                            << false << false;
        QTest::newRow("new subject") << "The attachment"
                                     << "thanks\n"
                                     << false << true;
        QTest::newRow("inside a word") << "Report"
                                       << "reattachmentless\n"
                                       << false << false;
    }
    // hasMissingAttachments() only tells whether something is missing, while
    // checkForMissingAttachments() also asks the user. Both get the same keywords, so they have to
    // agree in each row.
    void missingAttachments()
    {
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(bool, withAttachment);
        QFETCH(bool, missing);
        composer->setSubject(subject);
        editor->setPlainText(body);
        if (withAttachment) {
            composer->addAttachment(QStringLiteral("a.txt"), QStringLiteral("a.txt"),
                QStringLiteral("utf-8"), "data", "text/plain");
            QCOMPARE(model->rowCount(), 1);
        }
        QCOMPARE(composer->hasMissingAttachments(Util::AttachmentKeywords()), missing);
        // The answer is queued before the call, because the question is asked inside it and no
        // user is there to reply. In rows without a question it stays unused, and init() resets
        // the message box state before the next row.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::SecondaryAction);
        QCOMPARE(composer->checkForMissingAttachments(Util::AttachmentKeywords()),
            missing ? ComposerViewBase::SendWithoutAttachment : ComposerViewBase::NothingMissing);
        // One question at most, which also shows that the plain check before it asked nothing.
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), missing ? 1 : 0);
    }

    // The own vCard goes into the attachment list once, however often the window saves or sends.
    void ownVcardAttachedOnce()
    {
        QTemporaryDir dir;
        const QString vcard = dir.filePath(QStringLiteral("mia.vcf"));
        QFile file(vcard);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Mia\r\nEND:VCARD\r\n");
        // Closing writes out the buffered bytes, so the file is complete before the composer reads
        // it.
        file.close();
        ZuvoIdentityManagementCore::IdentityManager manager;
        ZuvoIdentityManagementCore::Identity mia(
            QStringLiteral("Mia"), QStringLiteral("Mia"), QStringLiteral("mia@example.org"));
        mia.setAttachVcard(true);
        mia.setVCardFile(vcard);
        manager.addIdentity(mia);
        composer->setIdentityManager(&manager);
        attachments->setIdentityHasOwnVcard(true);
        attachments->setAttachOwnVcard(true);
        recipients->addRecipient(QStringLiteral("ann@example.org"), Recipient::To);
        editor->setPlainText(QStringLiteral("Hi\n"));
        // The second pass is the point of the test: the row added by the first save is still in
        // the model, and the count must stay at 1. The spy is made anew so that each pass waits
        // for its own signal.
        for (int i = 0; i < 2; ++i) {
            QSignalSpy sent(composer.get(), &ComposerViewBase::sentSuccessfully);
            composer->send(MessageSender::SendImmediate, MessageSender::SaveInDrafts);
            QVERIFY(sent.wait(5000));
            QCOMPARE(model->rowCount(), 1);
        }
        // The manager is a local object and ends with this function, while the composer lives on
        // until cleanup(), so the pointer is taken back first.
        composer->setIdentityManager(nullptr);
    }

    // The editor takes at most "MaximumRecipients" entries; a draft that holds more is neither
    // sent nor saved without the rest: the send stops before anything is queued or stored, says
    // how many were not kept, asks nothing, and the draft stays as it was. A draft at the limit
    // goes out whole.
    void recipientsPastTheLimit_data()
    {
        // The last column is the total minus the limit of 200: 150 + 60 + 5 = 215 leaves 15 out,
        // 10001 leaves 9801 out, and 120 + 60 + 20 = 200 leaves out none.
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("cc");
        QTest::addColumn<int>("bcc");
        QTest::addColumn<int>("saveIn");
        QTest::addColumn<int>("notKept");
        const int send = MessageSender::SaveInNone;
        QTest::newRow("over three fields, send") << 150 << 60 << 5 << send << 15;
        QTest::newRow("over three fields, save as draft")
            << 150 << 60 << 5 << int(MessageSender::SaveInDrafts) << 15;
        QTest::newRow("one field far over") << 10001 << 0 << 0 << send << 9801;
        QTest::newRow("at the limit") << 120 << 60 << 20 << send << 0;
    }
    void recipientsPastTheLimit()
    {
        QFETCH(int, to);
        QFETCH(int, cc);
        QFETCH(int, bcc);
        QFETCH(int, saveIn);
        QFETCH(int, notKept);
        // The numbers in the table are worked out for this limit. With another default the test
        // stops here and not at a count that is hard to explain.
        QCOMPARE(ScrivelSettings::maximumRecipients(), 200);
        OutgoingTest::installIdentities();
        auto field = [](const char *name, const char *prefix, int count) {
            QByteArrayList addresses;
            for (int i = 0; i < count; ++i) {
                addresses.append(prefix + QByteArray::number(i) + "@example.org");
            }
            return count ? QByteArray(name) + ": " + addresses.join(",\n ") + '\n' : QByteArray();
        };
        const QByteArray draft = "From: Mia Me <me@example.org>\n" + field("To", "to", to)
            + field("Cc", "cc", cc) + field("Bcc", "bcc", bcc)
            + "Subject: Many\nMIME-Version: 1.0\nContent-Type: text/plain\n\nHello\n";
        QSignalSpy tooMany(composer.get(), &ComposerViewBase::tooManyRecipient);
        composer->setMessage(parse(draft), false);
        composer->setFrom(QStringLiteral("Mia Me <me@example.org>"));
        QCOMPARE(tooMany.size(), 1);
        QCOMPARE(tooMany.at(0).at(0).toBool(), notKept > 0);
        // 215 recipients with 15 not kept leave 200 in the editor. Below or at the limit nothing
        // is cut.
        QCOMPARE(recipients->recipients().size(), to + cc + bcc - notKept);

        QSignalSpy finished(composer.get(), &ComposerViewBase::sendFinished);
        composer->send(MessageSender::SendImmediate, MessageSender::SaveIn(saveIn));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QVERIFY(ZuvoMessageBox::Testing::questions().isEmpty());
        const auto queued = Store::queuedMessages();
        const auto drafts = Store::items(Olvenda::SpecialMailCollections::self()->defaultCollection(
            Olvenda::SpecialMailCollections::Drafts));
        const auto result = finished.at(0).at(0).value<ComposerViewBase::SendResult>();
        const QString text = finished.at(0).at(1).toString();
        if (notKept == 0) {
            QVERIFY2(result == ComposerViewBase::Sent, qPrintable(text));
            QCOMPARE(queued.size(), 1);
            // The counts are compared field by field, so a recipient that slipped from Bcc into To
            // would show even though the total is right.
            QCOMPARE(queued.constFirst().to.size(), to);
            QCOMPARE(queued.constFirst().cc.size(), cc);
            QCOMPARE(queued.constFirst().bcc.size(), bcc);
            return;
        }
        // Saving as a draft fails as well, since a draft written from the editor would hold 200 of
        // the 215 recipients and lose the rest.
        QCOMPARE(result, ComposerViewBase::Failed);
        QVERIFY2(text.contains(
                     QStringLiteral("%1 of the %2 recipients").arg(notKept).arg(to + cc + bcc)),
            qPrintable(text));
        QVERIFY(queued.isEmpty());
        QVERIFY(drafts.isEmpty());
        // The loaded draft is as it was, every recipient in it.
        QCOMPARE(composer->msg()->encodedContent(), parse(draft)->encodedContent());
    }

    // An attachment without any bytes is dropped by the composer's addAttachment(). The rule is
    // not the model's: convertWithView() puts an empty part straight into a model and counts it.
    void emptyDataAddsNothing()
    {
        composer->addAttachment(
            QStringLiteral("a"), QStringLiteral("a"), QString(), QByteArray(), "text/plain");
        QCOMPARE(model->rowCount(), 0);
    }
};

ZUVO_TEST_GUI_MAIN(ComposerWidgetsTest)
#include "tst_composerwidgets.moc"
