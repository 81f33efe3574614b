// What leaves for the outbox when a user answers, forwards or redirects: made the way the host
// makes it (the message factory, then the composer controller with its editor, recipients and
// attachments, or the sender for a redirect), and read back from the outbox by Python's email
// package: no line past 998, true charsets, envelopes in ACE, no thread of the original copied.
#include "scrivel/outgoing/messagefactoryng.h"

#include "scrivel/outgoing/tests/outgoingtestutil.h"
#include "testsupport/testenvironment.h"

#include "olvenda/agentmanager.h"
#include "olvenda/queuerecord_p.h"
#include "olvenda/testing/store.h"
#include "scrivel/assembly/scrivelsettings.h"
#include "scrivel/attachments/attachmentcontrollerbase.h"
#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/controller/composerviewbase.h"
#include "scrivel/editor/richtextcomposerng.h"
#include "scrivel/outgoing/olvendasender.h"
#include "scrivel/recipients/recipientseditor.h"
#include "sendrix/transportmanager.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace Scrivel;
using namespace OutgoingTest;
using Olvenda::Testing::QueuedMessage;
using Olvenda::Testing::Store;

namespace
{
// The outbox bytes as Python's email package reads them.
const QByteArray oracle = R"(
import sys, json, email, email.policy
raw = sys.stdin.buffer.read()
m = email.message_from_bytes(raw, policy=email.policy.default)
out = {"longest": max(len(l.rstrip(b"\r")) for l in raw.split(b"\n")),
       "names": list(m.keys()), "defects": [], "parts": [], "addresses": {}}
for part in m.walk():
    out["defects"] += [type(d).__name__ for d in part.defects]
    if part.is_multipart():
        continue
    out["parts"].append({"type": part.get_content_type(), "charset": part.get_content_charset(),
        "filename": part.get_filename(),
        "text": part.get_content() if part.get_content_maintype() == "text" else None})
for name, value in m.items():
    out["defects"] += [type(d).__name__ for d in getattr(value, "defects", ())]
    if hasattr(value, "addresses"):
        out["addresses"][name.lower()] = [a.addr_spec for a in value.addresses]
json.dump(out, sys.stdout)
)";

// Feeds the message to the script on standard input and parses the JSON it prints. A failed run
// gives an empty object, and in such an object every lookup also comes out empty. A missing
// "defects" list then reads like a clean one, so a caller has to check isEmpty() or some field
// that must have content.
QJsonObject readBack(const QByteArray &bytes)
{
    bool ok = false;
    const QByteArray out = python(oracle, bytes, &ok);
    return ok ? QJsonDocument::fromJson(out).object() : QJsonObject();
}

// A missing key gives an undefined value, and its toArray() is empty, so the result does not tell
// an absent list from an empty one.
QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray()) {
        list << v.toString();
    }
    return list;
}

// Gives the first leaf with this filename, or an empty object. A leaf without a filename has null
// there, which reads as an empty string, so an empty name would match it.
QJsonObject partNamed(const QJsonObject &answer, const QString &filename)
{
    for (const QJsonValue &v : answer.value(QStringLiteral("parts")).toArray()) {
        if (v.toObject().value(QStringLiteral("filename")).toString() == filename) {
            return v.toObject();
        }
    }
    return {};
}
}

// Each test gets a new window, composer and outbox from init(), fills the composer from reply(),
// forward() or by hand, and takes the queued record from send(). Only redirect() goes past the
// composer and hands its message to the sender itself.
class ComposedOutputTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // Holds plain pointers to the editor, the recipients editor and the attachment objects, all of
    // them children of the window, and so has to be destroyed before the window.
    std::unique_ptr<ComposerViewBase> composer;
    RichTextComposerNg *editor = nullptr;
    RecipientsEditor *recipients = nullptr;

    // The factory's reply or forward, as its done signal carries it.
    MessageFactoryNG::MessageReply reply(const QByteArray &source, ReplyStrategy strategy)
    {
        MessageFactoryNG factory(parse(source), 5);
        factory.setIdentityManager(ZuvoIdentityManagementCore::IdentityManager::self());
        factory.setReplyStrategy(strategy);
        MessageFactoryNG::MessageReply made;
        // The spy is connected before the call, so a signal emitted while createReplyAsync() still
        // runs is caught as well. wait() only returns for a new emission, which is why the spy is
        // first asked whether it already has one; otherwise an early signal would cost the full 30
        // seconds and count as a failure.
        QSignalSpy spy(&factory, &MessageFactoryNG::createReplyDone);
        factory.createReplyAsync();
        if (spy.isEmpty() && !spy.wait(30000)) {
            // On a timeout the caller gets a default reply and notices it by testing msg.
            return made;
        }
        return spy.at(0).at(0).value<MessageFactoryNG::MessageReply>();
    }

    std::shared_ptr<ZuvoMime::Message> forward(const QByteArray &source, QString *error)
    {
        MessageFactoryNG factory(parse(source), 6);
        factory.setIdentityManager(ZuvoIdentityManagementCore::IdentityManager::self());
        // Same order as in reply(): connect, start, then wait only if nothing has come yet. On a
        // timeout the result is null and *error is left untouched, so the caller tests the message
        // before it looks at the error.
        QSignalSpy spy(&factory, &MessageFactoryNG::createForwardDone);
        factory.createForwardAsync();
        if (spy.isEmpty() && !spy.wait(30000)) {
            return {};
        }
        *error = factory.templateError();
        return spy.at(0).at(0).value<std::shared_ptr<ZuvoMime::Message>>();
    }

    // Sends what the composer holds; the outbox record, or an invalid one with the failure.
    QueuedMessage send(QString *failure = nullptr)
    {
        // Both spies are in place before send(), which may emit before it returns.
        QSignalSpy sent(composer.get(), &ComposerViewBase::sentSuccessfully);
        QSignalSpy failed(composer.get(),
            qOverload<const QString &, ComposerViewBase::FailedType>(&ComposerViewBase::failed));
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        // Either signal ends the wait, so a refused message is reported at once and not after 30
        // seconds. If neither comes, the record is empty and *failure stays as it was.
        if (!QTest::qWaitFor([&] { return !sent.isEmpty() || !failed.isEmpty(); }, 30000)) {
            return {};
        }
        if (!failed.isEmpty()) {
            if (failure) {
                *failure = failed.at(0).at(0).toString();
            }
            return {};
        }
        // init() empties the store before each test, so the last record is the one this test has
        // just queued.
        const auto queued = Store::queuedMessages();
        return queued.isEmpty() ? QueuedMessage() : queued.last();
    }

private Q_SLOTS:
    void initTestCase()
    {
        installIdentities();
        ScrivelSettings::self()->setCryptoShowKeysForApproval(false);
    }

    void init()
    {
        // The store, the agents and the message boxes are shared by the whole process, so whatever
        // the previous test left there is cleared before the new composer is built.
        Store::reset();
        Store::setUpLocalFolders();
        Olvenda::Testing::Agents::reset();
        ZuvoMessageBox::Testing::reset();
        window = std::make_unique<QWidget>();
        editor = new RichTextComposerNg(window.get());
        recipients = new RecipientsEditor(window.get());
        auto model = new AttachmentModel(window.get());
        auto attachments = new AttachmentControllerBase(
            model, window.get(), new ZuvoActionCollection(window.get()));
        attachments->createActions();
        composer = std::make_unique<ComposerViewBase>();
        composer->setAutoSaveInterval(0);
        composer->updateAutoSave();
        composer->setEditor(editor);
        composer->setRecipientsEditor(recipients);
        composer->setAttachmentModel(model);
        composer->setAttachmentController(attachments);
        composer->setFrom(QStringLiteral("Mia Me <me@example.org>"));
        auto transports = Sendrix::TransportManager::self();
        // The transport manager is a singleton that outlives the test. Without clear() each test
        // would add one more transport to those of the tests before it.
        transports->clear();
        transports->addTransport(Sendrix::Transport(3, QStringLiteral("main")));
        ScrivelSettings::setSendImmediate(true);
    }

    void cleanup()
    {
        // The order matters: the window deletes the editor, the recipients editor and the
        // attachment objects as its children, and the composer still points to them until it is
        // gone itself.
        composer.reset();
        window.reset();
    }

    // Sixty copies arrive on one unfolded Cc line. They have to leave complete and in the same
    // order, both in the envelope kept by the outbox and in the header, and that header has to be
    // folded.
    void replyAllToSixtyAddresses()
    {
        OUTGOING_REQUIRE_PYTHON();
        QByteArray cc = "Cc: ";
        QStringList expected;
        for (int i = 0; i < 60; ++i) {
            const QByteArray address = "person" + QByteArray::number(i) + "@department"
                + QByteArray::number(i % 7) + ".example.com";
            cc += (i ? ", " : "")
                + (i % 2 ? "Person " + QByteArray::number(i) + " <" + address + '>' : address);
            expected << QString::fromLatin1(address);
        }
        const MessageFactoryNG::MessageReply made
            = reply("From: Ann <ann@x.org>\nTo: Mia Me <me@example.org>\n" + cc
                    + "\nSubject: Plans\nMessage-ID: <plans@x.org>\nMIME-Version: 1.0\n"
                      "Content-Type: text/plain; charset=utf-8\n\nShall we meet?\n",
                ReplyStrategy::ReplyAll);
        QVERIFY(made.msg);
        QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
        composer->setMessage(made.msg, false);
        const QueuedMessage queued = send();
        QVERIFY(!queued.message.isEmpty());
        // The exact list also shows that neither the user's own address nor Ann's has slipped into
        // the copies.
        QCOMPARE(queued.cc, expected);

        const QJsonObject answer = readBack(queued.message);
        QVERIFY(!answer.isEmpty());
        QVERIFY2(
            answer.value(QStringLiteral("longest")).toInt() <= 998, queued.message.constData());
        // Folded between the addresses, each line of the field within 78 columns.
        const QByteArray head = queued.message.left(queued.message.indexOf("\n\n"));
        // The search includes the line break before the field, and the + 1 steps over it to the
        // "C". If the field is missing, -1 + 1 gives 0, which the next check rejects.
        const qsizetype ccStart = head.indexOf("\nCc: ") + 1;
        QVERIFY(ccStart > 0);
        int ccLines = 0;
        // Walks the header line by line from "Cc:". A line starting with a blank continues the
        // field and the first one that does not ends it; the ccLines > 0 condition lets the "Cc:"
        // line itself through. The last header line has no line break after it in head, so its end
        // is the end of the array.
        for (qsizetype pos = ccStart; pos < head.size();) {
            const qsizetype end
                = head.indexOf('\n', pos) < 0 ? head.size() : head.indexOf('\n', pos);
            const QByteArray line = head.mid(pos, end - pos);
            if (ccLines > 0 && !line.startsWith(' ')) {
                break;
            }
            QVERIFY2(line.size() <= 78, line.constData());
            ++ccLines;
            pos = end + 1;
        }
        // The shortest bare address has 31 characters and the shortest one with a name 42. The two
        // kinds alternate, so three never fit into 78 columns and sixty addresses need at least
        // thirty lines. More than 20 is therefore a loose bound that still fails if the loop left
        // the field early.
        QVERIFY(ccLines > 20);
        QCOMPARE(strings(answer.value(QStringLiteral("defects"))), QStringList());
        const QJsonObject addresses = answer.value(QStringLiteral("addresses")).toObject();
        QCOMPARE(strings(addresses.value(QStringLiteral("cc"))), expected);
        // The original was addressed to the user, and the exact comparison shows that this address
        // is not answered along with Ann's.
        QCOMPARE(strings(addresses.value(QStringLiteral("to"))),
            QStringList { QStringLiteral("ann@x.org") });
        const QJsonObject text = answer.value(QStringLiteral("parts")).toArray().at(0).toObject();
        QVERIFY2(text.value(QStringLiteral("text"))
                     .toString()
                     .contains(QLatin1String("> Shall we meet?")),
            queued.message.constData());
    }

    // The original carries every header that ties it to a thread or a list, and an attachment in
    // another charset than its text. The forward has to drop the former and keep the latter as it
    // is.
    void forwardOfALatin1Attachment()
    {
        OUTGOING_REQUIRE_PYTHON();
        QByteArray refs = "References:";
        // Eighty ids make a header line of 1361 characters, so a References field copied without
        // folding would also break the limit of 998. The word "thread" in each id serves as the
        // marker that the last check looks for.
        for (int i = 0; i < 80; ++i) {
            refs += " <thread" + QByteArray::number(i) + "@x.org>";
        }
        QString error;
        const auto fwd = forward("From: Ann <ann@x.org>\nTo: Mia Me <me@example.org>\nSubject: "
                                 "Greetings\nMessage-ID: <orig@x.org>\n"
                                 "In-Reply-To: <thread79@x.org>\n"
                + refs
                + "\nMail-Followup-To: list@lists.example\n"
                  "Mail-Reply-To: ann-private@x.org\nList-Post: "
                  "<mailto:list@lists.example>\nMIME-Version: 1.0\n"
                  "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain; "
                  "charset=utf-8\n\n"
                  "See the attached note.\n--b\nContent-Type: text/plain; charset=iso-8859-1; "
                  "name=\"note.txt\"\n"
                  "Content-Disposition: attachment; "
                  "filename=\"note.txt\"\nContent-Transfer-Encoding: quoted-printable\n\n"
                  "Gr=FC=DFe aus K=F6ln\n--b--\n",
            &error);
        QVERIFY(fwd);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        composer->setMessage(fwd, false);
        // A false result goes with an accepted address. The recipient is added after setMessage(),
        // because a forward is not addressed to anyone yet.
        QVERIFY(!recipients->addRecipient(QStringLiteral("bob@y.org"), Recipient::To));
        QString failure;
        const QueuedMessage queued = send(&failure);
        QVERIFY2(!queued.message.isEmpty(), qPrintable(failure));
        QVERIFY(!queued.message.isEmpty());

        const QJsonObject answer = readBack(queued.message);
        QVERIFY(!answer.isEmpty());
        QVERIFY(answer.value(QStringLiteral("longest")).toInt() <= 998);
        QCOMPARE(strings(answer.value(QStringLiteral("defects"))), QStringList());
        // The forward has a text part of its own as well, so the attachment is looked up by its
        // filename and not by its position.
        const QJsonObject note = partNamed(answer, QStringLiteral("note.txt"));
        QCOMPARE(note.value(QStringLiteral("charset")).toString(), QStringLiteral("iso-8859-1"));
        // Charset and text are checked together: bytes converted to UTF-8 under the old label, or
        // the reverse, would come out of Python as other characters. There is no line break at the
        // end, because the one before "--b" belongs to the boundary.
        QCOMPARE(note.value(QStringLiteral("text")).toString(), QStringLiteral("Grüße aus Köln"));
        // A thread of its own: nothing of the original's thread or list goes along.
        const QStringList names = strings(answer.value(QStringLiteral("names")));
        // Header names may be written in either case, so the comparison ignores it; a copy as
        // "references" would be found too.
        for (const char *copied :
            { "In-Reply-To", "References", "Mail-Followup-To", "Mail-Reply-To", "List-Post" }) {
            QVERIFY2(!names.contains(QLatin1String(copied), Qt::CaseInsensitive), copied);
        }
        // These two search the whole message, so an id kept in some other field or in the body is
        // found as well. The subject and texts of this test must therefore stay free of the word
        // "thread".
        QVERIFY(!queued.message.contains("<orig@x.org>"));
        QVERIFY(!queued.message.contains("thread"));
    }

    // A row fills either envelope or failure. An empty failure means the message has to be sent;
    // otherwise it names a piece of the text with which the send has to be refused.
    void internationalRecipients_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("envelope");
        QTest::addColumn<QString>("failure");
        // Only the domain has an ASCII form: "bücher" becomes "xn--bcher-kva", while the part
        // before the @ has to be ASCII already.
        QTest::newRow("international domain") << "Jürgen <juergen@bücher.example>"
                                              << "juergen@xn--bcher-kva.example"
                                              << "";
        QTest::newRow("already in ace") << "juergen@xn--bcher-kva.example"
                                        << "juergen@xn--bcher-kva.example"
                                        << "";
        // ACE covers domains only, so this address cannot be put into an ASCII envelope. The send
        // has to fail and name it.
        QTest::newRow("non-ascii local part") << "jürgen@example.org"
                                              << ""
                                              << "jürgen@example.org";
    }
    void internationalRecipients()
    {
        OUTGOING_REQUIRE_PYTHON();
        QFETCH(QString, to);
        QFETCH(QString, envelope);
        QFETCH(QString, failure);
        editor->setPlainText(QStringLiteral("Hallo"));
        composer->setSubject(QStringLiteral("Bücher"));
        // The recipients editor takes all three addresses, the one with the non-ASCII local part
        // too; the refusal comes only from send().
        QVERIFY(!recipients->addRecipient(to, Recipient::To));
        QString failed;
        const QueuedMessage queued = send(&failed);
        if (!failure.isEmpty()) {
            QVERIFY(queued.message.isEmpty());
            QVERIFY2(failed.contains(failure), qPrintable(failed));
            // Asks the store itself, since send() also returns an empty record when something was
            // queued but a failure was reported.
            QVERIFY(Store::queuedMessages().isEmpty());
            return;
        }
        QVERIFY2(!queued.message.isEmpty(), qPrintable(failed));
        QCOMPARE(queued.to, QStringList { envelope });
        QCOMPARE(queued.from, QStringLiteral("me@example.org"));
        const QJsonObject answer = readBack(queued.message);
        // An answer that could not be read would pass here with no defects, but it has no To
        // addresses either and fails the comparison that follows.
        QCOMPARE(strings(answer.value(QStringLiteral("defects"))), QStringList());
        QCOMPARE(
            strings(
                answer.value(QStringLiteral("addresses")).toObject().value(QStringLiteral("to"))),
            QStringList { envelope });
    }

    void redirect()
    {
        OUTGOING_REQUIRE_PYTHON();
        // The body holds the raw Latin-1 byte F6, sent as 8bit. The escape ends before the "l",
        // which is no hex digit. The byte has to come through unchanged for Python to read "Köln"
        // under the original charset.
        const QByteArray original
            = "Received: from mx.x.org by mx.example.org; Mon, 03 Mar 2031 10:00:00 +0000\n"
              "From: Ann <ann@x.org>\nTo: Mia Me <me@example.org>\nSubject: Report\n"
              "Message-ID: <report@x.org>\nMIME-Version: 1.0\n"
              "Content-Type: text/plain; charset=iso-8859-1\n"
              "Content-Transfer-Encoding: 8bit\n\nK\xf6ln\n";
        MessageFactoryNG factory(parse(original), 8);
        factory.setIdentityManager(ZuvoIdentityManagementCore::IdentityManager::self());
        // Unlike a reply or forward, the redirect is returned directly, so there is no signal to
        // wait for.
        const auto msg = factory.createRedirect(QStringLiteral("Jürgen <juergen@bücher.example>"));
        QVERIFY(msg);
        OlvendaSender sender;
        QVERIFY(sender.doSend(msg, MessageSender::SendImmediate));
        // doSend() returning true does not mean that the record can be read yet, so the outbox is
        // polled for up to 10 seconds.
        QVERIFY(QTest::qWaitFor([] { return !Store::queuedMessages().isEmpty(); }, 10000));
        const QueuedMessage queued = Store::queuedMessages().last();
        // It leaves as the one who redirects, to the new recipient only.
        QCOMPARE(queued.from, QStringLiteral("me@example.org"));
        QCOMPARE(queued.to, QStringList { QStringLiteral("juergen@xn--bcher-kva.example") });

        const QJsonObject answer = readBack(queued.message);
        QVERIFY(!answer.isEmpty());
        QCOMPARE(strings(answer.value(QStringLiteral("defects"))), QStringList());
        const QStringList names = strings(answer.value(QStringLiteral("names")));
        // Guards the at() calls that follow, which go up to index 4.
        QVERIFY(names.size() > 4);
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(
                names.at(i).startsWith(QLatin1String("Resent-")), qPrintable(names.join(u',')));
        }
        // The new fields stand as one block in front of the original header: four Resent- fields
        // at 0 to 3, then the first original field at 4.
        QCOMPARE(names.at(4), QStringLiteral("Received"));
        // Here the body is not inside a multipart, so its final line break is part of the text,
        // unlike in the forwarded attachment.
        QCOMPARE(answer.value(QStringLiteral("parts"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("text"))
                     .toString(),
            QStringLiteral("Köln\n"));
        // The original's own identity and thread stay as they were.
        QVERIFY(queued.message.contains("Message-ID: <report@x.org>"));
    }
};

ZUVO_TEST_GUI_MAIN(ComposedOutputTest)
#include "tst_composedoutput.moc"
