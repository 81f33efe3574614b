// A composer driven without a window: the controller with a real editor, real gpg keys, the
// in-process store with outbox, sent-mail and drafts folders and the recording dispatcher. Each
// send must end with exactly one signal and queue or store exactly what it says.
#include "scrivel/assembly/tests/cryptoassemblytestutil.h"
#include "scrivel/controller/composerviewbase.h"
#include "scrivel/controller/draftstatus.h"
#include "scrivel/outgoing/tests/outgoingtestutil.h"

#include "testsupport/gnupgfixture.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "medulo/core/autocryptrecipient.h"
#include "medulo/core/autocryptstorage.h"
#include "olvenda/agentmanager.h"
#include "olvenda/mailfolderroles.h"
#include "olvenda/queuerecord_p.h"
#include "olvenda/testing/store.h"
#include "scrivel/assembly/scrivelsettings.h"
#include "scrivel/attachments/attachmentcontrollerbase.h"
#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/controller/closedcomposernotifier.h"
#include "scrivel/editor/richtextcomposerng.h"
#include "scrivel/outgoing/sendlaterinfo.h"
#include "zuvocontacts/addressee.h"
#include "zuvocontacts/contactgroup.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitycombo.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvomime/message.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace Scrivel;
using Olvenda::Testing::Store;

namespace
{
// Shorthand for the shared GnuPG fixture. Its signer is the sending user in these tests and its
// recipient is the peer whose messages can be encrypted; fx()->gpg() runs in the fixture's own
// home unless another home is passed as the last argument.
ZuvoTest::GnuPGFixture *fx()
{
    return ZuvoTest::GnuPGFixture::instance();
}

// Builds a fresh message from raw bytes, so that the checks on it see what was really written out
// and not what an object still held in memory would answer.
std::shared_ptr<ZuvoMime::Message> parse(const QByteArray &bytes)
{
    auto msg = std::make_shared<ZuvoMime::Message>();
    msg->setContent(bytes);
    msg->parse();
    return msg;
}

// The header names Python's email package reads from the bytes, one a line, lower-case.
QByteArrayList pythonHeaderNames(const QByteArray &raw, bool *ok)
{
    // The script prints m.keys(), which repeats a header that occurs twice, so a doubled header
    // shows up twice in the list. The value of ok tells whether the interpreter ran through.
    const QByteArray out = OutgoingTest::python(
        "import sys, email, email.policy\n"
        "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
        "print('\\n'.join(k.lower() for k in m.keys()))\n",
        raw, ok);
    // trimmed() takes off the newline that print adds at the end, which would otherwise become an
    // empty last name. Empty output gives a list with one empty name, not an empty list.
    return out.trimmed().split('\n');
}

// An address book with a nickname outside Latin-1 ("jorg") and a contact group ("team").
void storeAddressBook()
{
    // Has to run before the composer sends, since nicknames and groups are looked up during the
    // send. A failed QVERIFY in here marks the test as failed but returns from this helper alone,
    // so the calling test runs on.
    Olvenda::Collection c;
    c.setName(QStringLiteral("Contacts"));
    c.setParentCollection(Olvenda::Collection::root());
    // One folder takes both kinds of entry, because the contact and the group below are stored in
    // the same collection.
    c.setContentMimeTypes(
        { ZuvoContacts::Addressee::mimeType(), ZuvoContacts::ContactGroup::mimeType() });
    c.setRights(Olvenda::Collection::AllRights);
    const Olvenda::Collection book = Store::createCollection(c);
    QVERIFY(book.isValid());
    ZuvoContacts::Addressee contact;
    // The name mixes letters that Latin-1 has (ö, Ü) with one it lacks (李). A detour through
    // Latin-1 would lose the last one, which draftKeepsExpansionsIntact would notice.
    contact.setNameFromString(QStringLiteral("Jörg Ünlü 李"));
    contact.insertEmail(QStringLiteral("jorg@example.org"), true);
    // The nickname is what the tests type into To; it must expand to the address above.
    contact.setNickName(QStringLiteral("jorg"));
    Olvenda::Item item;
    item.setMimeType(ZuvoContacts::Addressee::mimeType());
    item.setPayload<ZuvoContacts::Addressee>(contact);
    QVERIFY(Store::createItem(item, book).isValid());
    ZuvoContacts::ContactGroup group(QStringLiteral("team"));
    group.append(ZuvoContacts::ContactGroup::Data(
        QStringLiteral("Ann Example"), QStringLiteral("ann@example.org")));
    group.append(ZuvoContacts::ContactGroup::Data(
        QStringLiteral("Carl"), QStringLiteral("carl@example.org")));
    Olvenda::Item groupItem;
    groupItem.setMimeType(ZuvoContacts::ContactGroup::mimeType());
    groupItem.setPayload<ZuvoContacts::ContactGroup>(group);
    QVERIFY(Store::createItem(groupItem, book).isValid());
}

// The default folder for a role such as Drafts or Templates. init() sets up the local folders
// again for each test, so ask for the folder inside the test and do not keep it across tests.
Olvenda::Collection specialFolder(Olvenda::SpecialMailCollections::Type type)
{
    return Olvenda::SpecialMailCollections::self()->defaultCollection(type);
}

// The stored message's bytes as they would be written out.
QByteArray storedBytes(const Olvenda::Item &item)
{
    // assemble() brings the encoded form up to date with the header objects; without it
    // encodedContent() could give out an older state.
    const auto msg = item.payload<std::shared_ptr<ZuvoMime::Message>>();
    msg->assemble();
    return msg->encodedContent();
}

// Subject, To, the unexpanded To and the first text/plain body as Python's email package reads
// them, one a line.
QStringList pythonDraftFields(const QByteArray &raw, bool *ok)
{
    // The fields keep fixed places: 0 subject, 1 To, 2 unexpanded To, 3 body. A missing header is
    // printed as "None", so the later ones do not move up. Newlines in the body become spaces to
    // keep it on one line: "Hello there,\nsee you.\n" turns into "Hello there, see you.".
    const QByteArray out = OutgoingTest::python(
        "import sys, email, email.policy\n"
        "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
        "b = m.get_body(('plain',))\n"
        "print(m['subject']); print(m['to']); print(m['x-pelorin-unexpanded-to'])\n"
        "print((b.get_content() if b else '').replace('\\n', ' ').strip())\n",
        raw, ok);
    // If there is no plain text body, as in an encrypted draft, the last line is empty and
    // trimmed() removes it. The list then has three entries, so read the fields with value() and
    // not with at().
    return QString::fromUtf8(out).trimmed().split(u'\n');
}

// The end signals of the controller, in the order they came.
struct Outcome
{
    // Create it before calling send(), as a signal that comes from within that call would
    // otherwise be missed. qOverload picks the failed() signal with two arguments, so in each
    // recorded entry the error text is at 0 and the FailedType at 1.
    explicit Outcome(ComposerViewBase *composer)
        : sent(composer, &ComposerViewBase::sentSuccessfully)
        , failed(composer,
              qOverload<const QString &, ComposerViewBase::FailedType>(&ComposerViewBase::failed))
        , finished(composer, &ComposerViewBase::sendFinished)
    { }
    // How the send ended, as told once by sendFinished; Failed when it did not say exactly once.
    ComposerViewBase::SendResult result() const
    {
        // Because of the fallback, a comparison with Sent, Saved or Cancelled also proves that
        // sendFinished came exactly once. A comparison with Failed does not prove that, so
        // sendScenarios checks finished.size() as well.
        return finished.size() == 1 ? finished.at(0).at(0).value<ComposerViewBase::SendResult>()
                                    : ComposerViewBase::Failed;
    }
    // Adds up both kinds of end, so 1 means one end signal, while 2 covers a doubled signal as
    // well as a success followed by a failure. sendFinished is left out, since it accompanies the
    // end and is checked through result().
    int count() const { return sent.size() + failed.size(); }
    // Waits for the first signal, then a little longer for a second one that must not come.
    bool waitForEnd()
    {
        // Runs the event loop until a signal is there and returns at once if one already came
        // during send(). The limit of 20 seconds leaves room for gpg; when it passes, the caller
        // gets false and its QVERIFY stops the test.
        if (!QTest::qWaitFor([this] { return count() > 0; }, 20000)) {
            return false;
        }
        // Without this pause a doubled signal would arrive after the test had counted, and go
        // unnoticed.
        QTest::qWait(300);
        return true;
    }
    // Its first argument is an item id; sendScenarios expects -1 there when the message went to
    // the outbox queue.
    QSignalSpy sent;
    QSignalSpy failed;
    // Carries the SendResult, which tells Sent, Saved, Cancelled and Failed apart where the two
    // spies above know just success or failure.
    QSignalSpy finished;
};
}

// init() and cleanup() run around each data row, so a row starts with an empty store, no recorded
// questions and a new controller. The identities and the peer's key come from initTestCase(), are
// shared by all rows and must not be changed by a test. The "closed window" tests reset the
// controller themselves while a send is still running and then watch the store or the notifier.
class ComposerViewBaseTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ComposerViewBase> composer;
    // The controller gets this as a raw pointer, so the editor has to stay alive until the
    // controller is gone; cleanup() keeps to that order.
    std::unique_ptr<RichTextComposerNg> editor;
    // The identity without any OpenPGP key, with which sendUnsigned provokes the question about
    // signing.
    uint noKeysUoid = 0;
    // The identity with Autocrypt switched on; it has the same name, address and keys as the
    // default one.
    uint autocryptUoid = 0;
    // A peer whose key only the Autocrypt store knows; its secret key lives in a home of its own.
    QString peerHome;
    // The peer's public key in gpg's binary export form. sendToAutocryptPeer puts it into the
    // Autocrypt store; the fixture's own key ring does not get it.
    QByteArray peerKeyData;

    // Sends to a peer whose key only the Autocrypt store holds (as its Autocrypt header left it),
    // as the identity with Autocrypt on; false when the send did not end.
    bool sendToAutocryptPeer(
        bool sign, bool encrypt, Sigvard::CryptoMessageFormat format, Outcome &outcome)
    {
        // The record is written in the store's own JSON form instead of being learned from a
        // received mail. One moment serves for all its times, so it reads like a peer whose first
        // Autocrypt header has just come in.
        QJsonObject peer;
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        peer.insert(QStringLiteral("addr"), QStringLiteral("pia@autocrypt.example"));
        peer.insert(QStringLiteral("prefer_encrypt"), true);
        peer.insert(QStringLiteral("count_have_ach"), 1);
        peer.insert(QStringLiteral("count_no_ach"), 0);
        peer.insert(QStringLiteral("last_seen"), now);
        peer.insert(QStringLiteral("counting_since"), now);
        // The export is binary, so it has to be base64 to fit into a JSON string.
        peer.insert(QStringLiteral("keydata"), QString::fromLatin1(peerKeyData.toBase64()));
        peer.insert(QStringLiteral("autocrypt_timestamp"), now);
        Medulo::AutocryptStorage::self()
            ->addRecipient("pia@autocrypt.example")
            ->fromJson(QJsonDocument(peer).toJson());

        // The combo lives in this function, while the controller keeps a pointer to it. That is
        // why the function waits for the end of the send itself instead of leaving that to its
        // caller.
        ZuvoIdentityManagementWidgets::IdentityCombo combo(
            ZuvoIdentityManagementCore::IdentityManager::self());
        combo.setCurrentIdentity(autocryptUoid);
        composer->setIdentityCombo(&combo);
        // The address must be the one in the record's "addr" and in the user ID of the key made in
        // initTestCase(); otherwise the key would not be found for this recipient.
        composer->setTo(QStringLiteral("Pia Peer <pia@autocrypt.example>"));
        composer->setCryptoOptions(sign, encrypt, format);
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        const bool ended = outcome.waitForEnd();
        // Taken back before the combo is destroyed at the end of the function, also when the wait
        // ran out of time.
        composer->setIdentityCombo(nullptr);
        return ended;
    }

    // The starting point for all tests: a controller with text, sender and subject but no
    // recipients and no crypto options, which a test adds before it sends.
    void makeComposer()
    {
        composer = std::make_unique<ComposerViewBase>();
        // Interval 0 followed by updateAutoSave() turns the autosave timer off. A timer running on
        // its own could write files or open an error box in the middle of a test that counts them;
        // the autosave tests call autoSaveMessage() by hand instead.
        composer->setAutoSaveInterval(0);
        composer->updateAutoSave();
        editor = std::make_unique<RichTextComposerNg>();
        // Several tests search for "Hello there," in decrypted or signed text, and the draft tests
        // expect the body "Hello there, see you.", so a change here has to be followed there.
        editor->setPlainText(QStringLiteral("Hello there,\nsee you.\n"));
        composer->setEditor(editor.get());
        // The address belongs to the default identity, whose keys sign and encrypt. sendScenarios
        // expects the envelope to carry the bare address without the display name.
        composer->setFrom(QStringLiteral("Sig Ner <%1>").arg(fx()->signer().email));
        composer->setSubject(QStringLiteral("Meeting"));
    }

private Q_SLOTS:
    // Runs once before all tests. The identities and the peer's key made here are the costly part,
    // above all the key generation, and remain in place for the whole run.
    void initTestCase()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        // Tests compare the number of questions with exact totals, for example none in
        // autocryptPeer and one in sendUnsigned, so a dialog for approving keys must not come in
        // between.
        ScrivelSettings::self()->setCryptoShowKeysForApproval(false);
        ScrivelSettings::self()->setAutoResizeImageEnabled(false);
        // Static and never deleted, because IdentityManager::self() gives out this object for as
        // long as the program runs.
        static auto manager = new ZuvoIdentityManagementCore::IdentityManager;
        // Drops identities that the manager may have loaded from a configuration, so that just the
        // three added below exist.
        manager->clear();
        ZuvoIdentityManagementCore::Identity me(
            QStringLiteral("Default"), fx()->signer().name, fx()->signer().email);
        me.setPGPSigningKey(fx()->signer().fingerprint);
        me.setPGPEncryptionKey(fx()->signer().fingerprint);
        manager->addIdentity(me);
        // The number is read from what addIdentity() returns, since the manager has then
        // registered the identity. The combos in the tests select by this number.
        noKeysUoid
            = manager
                  ->addIdentity(ZuvoIdentityManagementCore::Identity(QStringLiteral("No keys"),
                      QStringLiteral("Nok"), QStringLiteral("nok@example.org")))
                  .uoid();
        // Kept apart from the default identity, so that Autocrypt comes into play just in the
        // tests that select this one.
        ZuvoIdentityManagementCore::Identity autocrypt(
            QStringLiteral("Autocrypt"), fx()->signer().name, fx()->signer().email);
        autocrypt.setPGPSigningKey(fx()->signer().fingerprint);
        autocrypt.setPGPEncryptionKey(fx()->signer().fingerprint);
        autocrypt.setAutocryptEnabled(true);
        autocryptUoid = manager->addIdentity(autocrypt).uoid();
        ZuvoIdentityManagementCore::IdentityManager::setSelf(manager);

        // With a home of its own the peer's key stays out of the fixture's key ring. If it were
        // there, gpg would find it in the ordinary way and the path through the Autocrypt store
        // would not be tested.
        peerHome = fx()->createEmptyHome(QStringLiteral("autocrypt-peer"));
        bool ok = false;
        // Loopback mode makes gpg take the passphrase from the command line instead of opening a
        // prompt, on which an unattended run would hang. The last word, "never", is the expiry, so
        // the key does not run out during a test.
        fx()->gpg({ QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                      QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-gen-key"),
                      QStringLiteral("Pia Peer <pia@autocrypt.example>"),
                      QStringLiteral("future-default"), QStringLiteral("default"),
                      QStringLiteral("never") },
            {}, &ok, peerHome);
        QVERIFY(ok);
        // Exports from the peer's home, the one place that has this key.
        peerKeyData
            = fx()->gpg({ QStringLiteral("--export"), QStringLiteral("pia@autocrypt.example") }, {},
                &ok, peerHome);
        // An exit code alone does not prove that a key was written, so the output must not be
        // empty either.
        QVERIFY(ok && !peerKeyData.isEmpty());
    }

    // The order counts: the store is emptied first, then gets its folders, and the controller
    // comes last so that it starts with everything in place.
    void init()
    {
        Store::reset();
        Store::setUpLocalFolders();
        Olvenda::Testing::Agents::reset();
        // Clears the recorded questions, since tests compare their number with totals that start
        // at zero. It matters for answerers too: the one set in sendScenarios holds references to
        // local variables of that test.
        ZuvoMessageBox::Testing::reset();
        makeComposer();
    }

    // Runs after each data row, also after one that failed half-way.
    void cleanup()
    {
        // Before the editor, to which the controller still points. In the "closed window" tests
        // the pointer is already empty and this does nothing.
        composer.reset();
        // One turn of the event loop, so that pending events and deferred deletions left by the
        // controller are dealt with while the editor still exists.
        QTest::qWait(0);
        editor.reset();
    }

    void sendScenarios_data()
    {
        // Selects the special preparation in sendScenarios; "plain" means none. Rows that are
        // expected to fail leave the envelope and content type empty, because the test returns
        // before it looks at them.
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("sign");
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("bcc");
        QTest::addColumn<int>("queued");
        QTest::addColumn<QStringList>("envelopeTo");
        QTest::addColumn<QStringList>("envelopeBcc");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("success");

        // The fixture has a key for this address, which the encrypted row needs.
        const QString recipient = fx()->recipient().email;
        QTest::newRow("plain") << "plain" << false << false << "Bob <bob@example.org>" << QString()
                               << 1 << QStringList { QStringLiteral("bob@example.org") }
                               << QStringList() << QByteArray("text/plain") << true;
        QTest::newRow("signed") << "plain" << true << false << "bob@example.org" << QString() << 1
                                << QStringList { QStringLiteral("bob@example.org") }
                                << QStringList() << QByteArray("multipart/signed") << true;
        QTest::newRow("encrypted")
            << "plain" << false << true << recipient << QString() << 1 << QStringList { recipient }
            << QStringList() << QByteArray("multipart/encrypted") << true;
        // An empty To is no obstacle as long as there is a blind recipient; the envelope then has
        // no To at all.
        QTest::newRow("bcc only") << "plain" << false << false << QString() << "hidden@example.org"
                                  << 1 << QStringList()
                                  << QStringList { QStringLiteral("hidden@example.org") }
                                  << QByteArray("text/plain") << true;
        QTest::newRow("to and bcc")
            << "plain" << false << false << "Bob <bob@example.org>"
            << "Hid Den <hidden@example.org>, x@example.net" << 1
            << QStringList { QStringLiteral("bob@example.org") }
            << QStringList { QStringLiteral("hidden@example.org"), QStringLiteral("x@example.net") }
            << QByteArray("text/plain") << true;
        // An address group without members is valid in a To header and holds no address. It must
        // neither count as a name that cannot be resolved nor reach the envelope.
        QTest::newRow("undisclosed recipients")
            << "plain" << false << false << "undisclosed-recipients:;"
            << "hidden@example.org" << 1 << QStringList()
            << QStringList { QStringLiteral("hidden@example.org") } << QByteArray("text/plain")
            << true;
        // A signed message with a Bcc stays one message in the outbox, with the blind recipient in
        // the envelope; encryption is what splits it in two, see
        // encryptedCopiesWithBccProtectHeaders.
        QTest::newRow("signed with bcc")
            << "plain" << true << false << "bob@example.org"
            << "hidden@example.org" << 1 << QStringList { QStringLiteral("bob@example.org") }
            << QStringList { QStringLiteral("hidden@example.org") }
            << QByteArray("multipart/signed") << true;
        QTest::newRow("dispatcher offline")
            << "offline" << false << false << "bob@example.org" << QString() << 0 << QStringList()
            << QStringList() << QByteArray() << false;
        // The second send() must not lead to a second message or a second signal: one is queued,
        // as in the plain row.
        QTest::newRow("double send") << "double" << false << false << "bob@example.org" << QString()
                                     << 1 << QStringList { QStringLiteral("bob@example.org") }
                                     << QStringList() << QByteArray("text/plain") << true;
        // The send starts inside the autosave's error box and still has to succeed like a plain
        // one.
        QTest::newRow("during autosave")
            << "autosave" << false << false << "bob@example.org" << QString() << 1
            << QStringList { QStringLiteral("bob@example.org") } << QStringList()
            << QByteArray("text/plain") << true;
        // The message is composed normally and fails at the last step, on the way into the outbox.
        QTest::newRow("queue fails")
            << "queuefail" << false << false << "bob@example.org" << QString() << 0 << QStringList()
            << QStringList() << QByteArray() << false;
    }
    // Prepares the scenario, sends, checks the end signals for all rows, and then looks at the
    // outbox. Rows expected to fail leave after the check of their error.
    void sendScenarios()
    {
        OUTGOING_REQUIRE_PYTHON();
        QFETCH(QString, scenario);
        QFETCH(bool, sign);
        QFETCH(bool, encrypt);
        QFETCH(QString, to);
        QFETCH(QString, bcc);
        QFETCH(int, queued);
        QFETCH(bool, success);

        composer->setTo(to);
        composer->setBcc(bcc);
        composer->setCryptoOptions(sign, encrypt, Sigvard::FormatOpenPgpMime);
        Outcome outcome(composer.get());
        if (scenario == QLatin1String("offline")) {
            Olvenda::Testing::Agents::setMailDispatcher(true, false);
            // "Set it online?" answered No.
            ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Cancel);
        } else if (scenario == QLatin1String("queuefail")) {
            // Names the job class, so that just the job for the outbox fails and what comes before
            // it runs as usual.
            Store::failNextJob("Olvenda::MessageQueueJob", 1, QStringLiteral("outbox is full"));
        }
        // The folder where the controller keeps its autosave files. In the autosave scenario a
        // directory is made under the very name of the file, which makes opening that file for
        // writing fail.
        QDir autosaveDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/pelorin2/autosave"));
        if (scenario == QLatin1String("autosave")) {
            // The autosave file cannot be written; while its error box is open the user sends.
            QVERIFY(autosaveDir.mkpath(composer->autoSaveFileName()));
            bool wasAutoSaving = false;
            // The answerer is called while the box is open, that is from within autoSaveMessage(),
            // so the send() in it runs nested in the autosave. It refers to wasAutoSaving and the
            // composer, both of which outlast the call.
            ZuvoMessageBox::Testing::setAnswerer([&](const ZuvoMessageBox::Question &question) {
                // Just the error box of the autosave starts the send. If the send itself asked
                // something, it would get Ok without starting another one, and the count of
                // questions further down would show it.
                if (question.type == ZuvoMessageBox::QuestionType::Error) {
                    wasAutoSaving = composer->isAutoSaving();
                    composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
                }
                return ZuvoMessageBox::Answer(ZuvoMessageBox::Ok);
            });
            composer->autoSaveMessage();
            // Proves that the row tests what it says: it stays false if no error box came or if
            // the autosave was already marked as over when the box opened.
            QVERIFY(wasAutoSaving);
        } else {
            composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        }
        if (scenario == QLatin1String("double")) {
            // No event loop runs between the two calls, so a first send that depends on one is
            // still under way here.
            composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        }
        QVERIFY(outcome.waitForEnd());
        // From here on the checks hold for all scenarios, the double send and the send during an
        // autosave included.
        QCOMPARE(outcome.count(), 1);
        // With the count of 1 above, a row that is not expected to succeed thereby proves that its
        // one signal was failed().
        QCOMPARE(outcome.sent.size() == 1, success);
        // Checked on its own because result() also answers Failed when sendFinished did not come
        // at all.
        QCOMPARE(outcome.finished.size(), 1);
        QCOMPARE(outcome.result(), success ? ComposerViewBase::Sent : ComposerViewBase::Failed);
        // The controller has to be ready for another attempt after a failure as well as after a
        // success.
        QCOMPARE(composer->isSending(), false);

        const auto messages = Store::queuedMessages();
        QCOMPARE(messages.size(), queued);
        if (scenario == QLatin1String("autosave")) {
            // The error box of the autosave and nothing else; the send started from it asked no
            // question of its own.
            QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
            // Removes the directory that stood in for the file, so that it does not stay behind in
            // the data folder.
            QVERIFY(QDir(autosaveDir.filePath(composer->autoSaveFileName())).removeRecursively());
        }
        if (!success) {
            // These failures need a text to show. That includes the offline row, where the user
            // answered Cancel: it counts as SendFailure with a text, unlike the Cancel in
            // sendUnsigned, which ends as Cancelled without one.
            QVERIFY(!outcome.failed.at(0).at(0).toString().isEmpty());
            QCOMPARE(outcome.failed.at(0).at(1).value<ComposerViewBase::FailedType>(),
                ComposerViewBase::SendFailure);
            return;
        }
        // A message that went into the outbox queue is reported without an item id.
        QCOMPARE(outcome.sent.at(0).at(0).value<Olvenda::Item::Id>(), Olvenda::Item::Id(-1));
        const auto &m = messages.constFirst();
        // QTEST compares with the column of the given name in the current row, which is why these
        // columns are not fetched at the top.
        QTEST(m.to, "envelopeTo");
        QTEST(m.bcc, "envelopeBcc");
        QCOMPARE(m.from, fx()->signer().email);
        // For the signed and encrypted rows the type compared next is the outermost one,
        // multipart/signed or multipart/encrypted, not that of the text inside.
        const auto msg = parse(m.message);
        QTEST(msg->contentType()->mimeType(), "contentType");
        QCOMPARE(msg->subject()->asUnicodeString(), QStringLiteral("Meeting"));
        // Neither the blind recipients nor the composer's private state reach the recipients:
        // what Python reads from the outbox bytes has no Bcc and no private header.
        QVERIFY(!m.message.contains("X-Pelorin-"));
        bool ok = false;
        // The names come back in lower case, so the comparisons below must be written in lower
        // case too.
        const QByteArrayList names = pythonHeaderNames(m.message, &ok);
        QVERIFY(ok);
        // Shows that Python really read a header block. With nothing read, the loop below would
        // find no forbidden name and pass for the wrong reason.
        QVERIFY2(names.contains("subject") && names.contains("from"), names.join(' ').constData());
        for (const QByteArray &name : names) {
            QVERIFY2(name != "bcc" && name != "resent-bcc" && !name.startsWith("x-pelorin-"),
                name.constData());
        }
        if (!bcc.isEmpty()) {
            QVERIFY2(!m.message.contains("hidden@example.org"), m.message.constData());
        }
    }

    // With a Bcc an encrypted message goes out as two copies, one for To and Cc, one for the
    // blind recipient; gpg decrypts each, and each carries the protected headers inside, as an
    // unsplit message does.
    void encryptedCopiesWithBccProtectHeaders_data()
    {
        // The second row puts the protected headers one level deeper, inside a signature within
        // the encryption.
        QTest::addColumn<bool>("sign");
        QTest::newRow("encrypted") << false;
        QTest::newRow("signed and encrypted") << true;
    }
    void encryptedCopiesWithBccProtectHeaders()
    {
        OUTGOING_REQUIRE_PYTHON();
        QFETCH(bool, sign);
        // Both addresses belong to keys of the fixture, so its home can decrypt the open copy as
        // well as the blind one.
        composer->setTo(fx()->recipient().email);
        composer->setBcc(fx()->signer().email);
        composer->setCryptoOptions(sign, true, Sigvard::FormatOpenPgpMime);
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.result(), ComposerViewBase::Sent);
        const auto queued = Store::queuedMessages();
        QCOMPARE(queued.size(), 2);
        for (const auto &copy : queued) {
            const auto msg = parse(copy.message);
            QCOMPARE(msg->contentType()->mimeType(), QByteArray("multipart/encrypted"));
            // An OpenPGP/MIME message has two parts: a control part at 0 and the encrypted data at
            // 1. value() gives null when the part is missing, so the next line fails the test
            // instead of the program crashing.
            const ZuvoMime::Content *cipher = msg->contents().value(1);
            QVERIFY(cipher);
            bool ok = false;
            const QByteArray plain
                = fx()->gpg({ QStringLiteral("--decrypt") }, cipher->decodedBody(), &ok);
            QVERIFY(ok);
            // Walks through the decrypted parts to the first one marked protected-headers="v1" and
            // prints which of the five wanted headers it has, in the fixed order of the list, so
            // one comparison covers them all. Without such a part it prints nothing. The walk is
            // needed because a signature adds a level around the text.
            const QByteArray names = OutgoingTest::python(
                "import sys, email, email.policy\n"
                "m = email.message_from_bytes(sys.stdin.buffer.read(), "
                "policy=email.policy.default)\n"
                "for p in m.walk():\n"
                "    if p.get_param('protected-headers') == 'v1':\n"
                "        want = ('from', 'to', 'subject', 'date', 'message-id')\n"
                "        print(' '.join(k for k in want if p[k] is not None))\n"
                "        break\n",
                plain, &ok);
            QVERIFY(ok);
            // The blind copy must have the same five headers, including the open To. On failure
            // the message names the envelope, so one sees which of the two copies is wrong.
            QVERIFY2(names.trimmed() == "from to subject date message-id",
                (copy.to.join(u',') + QStringLiteral(" / ") + copy.bcc.join(u',')
                    + QStringLiteral(": ") + QString::fromUtf8(names))
                    .toUtf8()
                    .constData());
        }
    }

    // A blind recipient who is also an open one gets the open copy only, not a second one of
    // their own; another blind recipient still gets theirs. The domain's case does not matter.
    void encryptedToAndBccSameAddress_data()
    {
        QTest::addColumn<QString>("bcc");
        QTest::addColumn<int>("copies");
        const QString recipient = fx()->recipient().email;
        const qsizetype at = recipient.indexOf(u'@');
        QTest::newRow("same address") << QStringLiteral("Ree Cipient <%1>").arg(recipient) << 1;
        QTest::newRow("domain in capitals")
            << recipient.left(at) + recipient.mid(at).toUpper() << 1;
        // The recipient stands twice in Bcc and once in To, which still makes one copy; the
        // signer, who is in Bcc alone, gets the second.
        QTest::newRow("twice in Bcc, with another")
            << QStringLiteral("%1, %1, %2").arg(recipient, fx()->signer().email) << 2;
    }
    void encryptedToAndBccSameAddress()
    {
        QFETCH(QString, bcc);
        QFETCH(int, copies);
        const QString recipient = fx()->recipient().email;
        composer->setTo(recipient);
        composer->setBcc(bcc);
        composer->setCryptoOptions(false, true, Sigvard::FormatOpenPgpMime);
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.result(), ComposerViewBase::Sent);
        const auto queued = Store::queuedMessages();
        QCOMPARE(queued.size(), copies);
        // Counts copies, not mentions: an address found in a copy's envelope adds 1, however often
        // it stands there.
        int toRecipient = 0; // copies that reach the recipient
        for (const auto &copy : queued) {
            // The dispatcher sends each copy once to each address of its envelope.
            const QStringList envelope = copy.to + copy.cc + copy.bcc;
            // Compares without regard to case, because the envelope may hold the domain as it was
            // typed, in capitals.
            toRecipient += envelope.contains(recipient, Qt::CaseInsensitive) ? 1 : 0;
            QCOMPARE(
                parse(copy.message)->contentType()->mimeType(), QByteArray("multipart/encrypted"));
        }
        // Two would mean that the recipient gets the mail twice; none, that leaving out the blind
        // copy had cost them the open one as well.
        QCOMPARE(toRecipient, 1);
    }

    // A name that resolves to no address stops the send: nothing is queued, and the one failure
    // names the entry.
    void unresolvedRecipientsDoNotSend()
    {
        // One address is complete, the other is a bare name, and this test stores no address book
        // that could resolve it. The good address must not be sent to on its own.
        composer->setTo(QStringLiteral("bob@example.org, zed"));
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.count(), 1);
        QCOMPARE(outcome.failed.size(), 1);
        QVERIFY2(outcome.failed.at(0).at(0).toString().contains(QStringLiteral("zed")),
            qPrintable(outcome.failed.at(0).at(0).toString()));
        QVERIFY(Store::queuedMessages().isEmpty());
        // The user can correct the name and send again.
        QVERIFY(!composer->isSending());
    }

    // A bare name that resolves to nothing stops a send, never the saving of a draft or a
    // template: it is stored with the names as typed.
    void unresolvedRecipientsStillSave_data()
    {
        // The enum values travel through the table as int and are cast back where they are used.
        QTest::addColumn<int>("saveIn");
        QTest::addColumn<int>("folder");
        QTest::newRow("draft") << int(MessageSender::SaveInDrafts)
                               << int(Olvenda::SpecialMailCollections::Drafts);
        QTest::newRow("template") << int(MessageSender::SaveInTemplates)
                                  << int(Olvenda::SpecialMailCollections::Templates);
    }
    void unresolvedRecipientsStillSave()
    {
        OUTGOING_REQUIRE_PYTHON();
        QFETCH(int, saveIn);
        QFETCH(int, folder);
        composer->setTo(QStringLiteral("bob@example.org, zed"));
        Outcome outcome(composer.get());
        // SendImmediate is passed here too; the second argument decides that the message is saved
        // and not sent.
        composer->send(MessageSender::SendImmediate, MessageSender::SaveIn(saveIn));
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.failed.size(), 0);
        QCOMPARE(outcome.sent.size(), 1);
        QVERIFY(Store::queuedMessages().isEmpty());
        const auto items
            = Store::items(specialFolder(Olvenda::SpecialMailCollections::Type(folder)));
        QCOMPARE(items.size(), 1);
        bool ok = false;
        const QStringList fields = pythonDraftFields(storedBytes(items.constFirst()), &ok);
        QVERIFY(ok);
        QCOMPARE(fields.value(0), QStringLiteral("Meeting"));
        // Both entries stay in To, the complete address as well as the name that led nowhere, so
        // the user finds them when opening the draft.
        QVERIFY2(fields.value(1).contains(QStringLiteral("bob@example.org"))
                && fields.value(1).contains(QStringLiteral("zed")),
            qPrintable(fields.join(u'|')));
        // Index 3 is the body with its line break turned into a space.
        QCOMPARE(fields.value(3), QStringLiteral("Hello there, see you."));
    }

    // The window closes while a nickname or a contact group is still being resolved. Nothing is
    // lost: a send lands in the drafts folder (it did not go out, and the host is told), a draft
    // or a template is saved where it was meant to go; each with the names as typed and their
    // expansions remembered.
    void closedWindowDuringResolution_data()
    {
        // "folder" is where the message must end up, "expansion" an address that the remembered
        // expansion must contain, and "notice" a piece of the text that the host is given.
        QTest::addColumn<int>("saveIn");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<int>("folder");
        QTest::addColumn<QString>("expansion");
        QTest::addColumn<QString>("notice");
        const int drafts = Olvenda::SpecialMailCollections::Drafts;
        // The user wanted to send, so the notice must say that this did not happen, although the
        // message is kept as a draft.
        QTest::newRow("send, nickname")
            << int(MessageSender::SaveInNone) << "jorg" << false << drafts << "jorg@example.org"
            << "not sent";
        // Here an address that needs no lookup stands beside the group; To must come back with
        // both exactly as typed.
        QTest::newRow("send, list") << int(MessageSender::SaveInNone) << "team, bob@example.org"
                                    << false << drafts << "carl@example.org"
                                    << "not sent";
        // Meant to be encrypted: stored encrypted to the user's own key, never in the clear.
        QTest::newRow("send encrypted, list")
            << int(MessageSender::SaveInNone) << "team" << true << drafts << "carl@example.org"
            << "not sent";
        QTest::newRow("draft, nickname")
            << int(MessageSender::SaveInDrafts) << "jorg" << false << drafts << "jorg@example.org"
            << "draft was saved";
        QTest::newRow("draft, list")
            << int(MessageSender::SaveInDrafts) << "team" << false << drafts << "ann@example.org"
            << "draft was saved";
        QTest::newRow("template, list")
            << int(MessageSender::SaveInTemplates) << "team" << false
            << int(Olvenda::SpecialMailCollections::Templates) << "ann@example.org"
            << "template was saved";
    }
    void closedWindowDuringResolution()
    {
        OUTGOING_REQUIRE_PYTHON();
        QFETCH(int, saveIn);
        QFETCH(QString, to);
        QFETCH(bool, encrypt);
        QFETCH(int, folder);
        QFETCH(QString, expansion);
        QFETCH(QString, notice);
        // Without the entries there would be nothing to expand, and the columns for To and its
        // expansion could not be met.
        storeAddressBook();
        composer->setTo(to);
        // Signing is on in all rows and encryption in one, so that both choices can be checked in
        // the stored draft.
        composer->setCryptoOptions(true, encrypt, Sigvard::FormatOpenPgpMime);
        // Listens to the notifier and not to the controller, which is destroyed before the outcome
        // is known. It must listen before the send starts.
        QSignalSpy notices(ClosedComposerNotifier::self(), &ClosedComposerNotifier::notice);
        composer->send(MessageSender::SendImmediate, MessageSender::SaveIn(saveIn));
        // Makes sure that the lookup is still running when the controller goes; a send that had
        // already ended would test nothing.
        QVERIFY(composer->isSending());
        // Destroying the controller is what closing the window amounts to here; the editor stays
        // alive until cleanup().
        composer.reset();

        // wait() counts just the signals that come after the call, so the notice has to arrive
        // through the event loop, not from within the destructor above.
        QVERIFY(notices.wait(20000));
        // Leaves time for a second notice, which the count below would reveal.
        QTest::qWait(100);
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.at(0).at(0).toString().contains(notice),
            qPrintable(notices.at(0).at(0).toString()));
        // Holds for all rows and matters most for the one with encryption: the draft was
        // encrypted, so the user must not be told the contrary.
        QVERIFY2(!notices.at(0).at(0).toString().contains(QStringLiteral("unencrypted")),
            qPrintable(notices.at(0).at(0).toString()));
        QCOMPARE(notices.at(0).at(1).toBool(), false);
        QVERIFY(Store::queuedMessages().isEmpty());
        const auto items
            = Store::items(specialFolder(Olvenda::SpecialMailCollections::Type(folder)));
        QCOMPARE(items.size(), 1);
        const auto msg = items.constFirst().payload<std::shared_ptr<ZuvoMime::Message>>();
        // Opened again, the draft offers signing and encryption as the user had chosen.
        QVERIFY(DraftSignatureState(msg).signState());
        QCOMPARE(DraftEncryptionState(msg).encryptionState(), encrypt);
        const QByteArray raw = storedBytes(items.constFirst());
        bool ok = false;
        const QStringList fields = pythonDraftFields(raw, &ok);
        QVERIFY(ok);
        QCOMPARE(fields.value(0), QStringLiteral("Meeting"));
        // To holds the nickname or group name, not the addresses behind it; those are kept in the
        // separate header checked next.
        QCOMPARE(fields.value(1), to);
        QVERIFY2(fields.value(2).contains(expansion), qPrintable(fields.join(u'|')));
        if (!encrypt) {
            QCOMPARE(fields.value(3), QStringLiteral("Hello there, see you."));
            return;
        }
        // The body must not be readable in what is stored. The decryption further down is the
        // counterpart, showing that the text is there and can be recovered.
        QVERIFY2(!raw.contains("Hello there"), raw.constData());
        const auto reread = parse(raw);
        QCOMPARE(reread->contentType()->mimeType(), QByteArray("multipart/encrypted"));
        const ZuvoMime::Content *cipher = reread->contents().value(1);
        QVERIFY(cipher);
        // Runs in the fixture's home, which has the secret key of the sending user.
        const QByteArray plain
            = fx()->gpg({ QStringLiteral("--decrypt") }, cipher->decodedBody(), &ok);
        QVERIFY(ok);
        QVERIFY2(plain.contains("Hello there,"), plain.constData());
    }

    // A recipient whose key only the Autocrypt store holds. Encryption takes it from there through
    // a temporary key ring, signing the user's own secret key: gpg finds the signature good and
    // the peer reads the message with its own key.
    void autocryptPeer_data()
    {
        // The row that just signs needs no key of the peer; it shows that the Autocrypt header
        // goes out without encryption too.
        QTest::addColumn<bool>("sign");
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("sign") << true << false << QByteArray("multipart/signed");
        QTest::newRow("sign and encrypt") << true << true << QByteArray("multipart/encrypted");
        QTest::newRow("encrypt") << false << true << QByteArray("multipart/encrypted");
    }
    void autocryptPeer()
    {
        QFETCH(bool, sign);
        QFETCH(bool, encrypt);
        Outcome outcome(composer.get());
        QVERIFY(sendToAutocryptPeer(sign, encrypt, Sigvard::FormatOpenPgpMime, outcome));
        // value() returns an empty entry where at() would assert, so the failure text can be put
        // together even when nothing failed.
        QVERIFY2(outcome.failed.isEmpty(), qPrintable(outcome.failed.value(0).value(0).toString()));
        QCOMPARE(outcome.sent.size(), 1);
        // The peer's key must be found without asking the user anything.
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 0);

        QCOMPARE(Store::queuedMessages().size(), 1);
        const auto queued = Store::queuedMessages().constFirst();
        QCOMPARE(queued.to, QStringList { QStringLiteral("pia@autocrypt.example") });
        const auto msg = parse(queued.message);
        QTEST(msg->contentType()->mimeType(), "contentType");
        // The sender's identity has Autocrypt on, so the message carries the header with which the
        // peer can learn the sender's key in turn.
        QVERIFY(msg->hasHeader("Autocrypt"));
        // Starts as the whole message and is replaced by the decrypted content if there was
        // encryption, so that the checks on signature and text below serve all three rows.
        QByteArray plain = queued.message;
        if (encrypt) {
            const ZuvoMime::Content *cipher = msg->contents().value(1);
            QVERIFY(cipher);
            bool ok = false;
            // Decrypts in the peer's home. Its success proves that the message was encrypted to
            // the peer and not just to the sender.
            plain
                = fx()->gpg({ QStringLiteral("--decrypt") }, cipher->decodedBody(), &ok, peerHome);
            QVERIFY(ok);
        }
        // When both were asked for, the signature lies inside the encryption, so it is checked on
        // the decrypted bytes. GOODSIG is followed by the key ID, which ties the signature to the
        // user's own key.
        if (sign) {
            const QByteArray status = CryptoAssemblyTest::verifyMultipartSigned(plain);
            QVERIFY2(
                status.contains("[GNUPG:] GOODSIG " + fx()->signer().keyId), status.constData());
        }
        QVERIFY2(plain.contains("Hello there,"), plain.constData());
    }

    // Inline OpenPGP cannot use a key that only the Autocrypt store holds: the send stops with an
    // error that names the recipient and why, and nothing is queued.
    void autocryptPeerInline()
    {
        // Differs from the "encrypt" row of autocryptPeer in the format alone, so the failure is
        // down to inline OpenPGP.
        Outcome outcome(composer.get());
        QVERIFY(sendToAutocryptPeer(false, true, Sigvard::FormatInlineOpenPgp, outcome));
        QCOMPARE(outcome.sent.size(), 0);
        QCOMPARE(outcome.failed.size(), 1);
        const QString error = outcome.failed.at(0).at(0).toString();
        // The text must give the address, the reason and the format that would work, so that the
        // user knows how to go on.
        QVERIFY2(error.contains(QLatin1String("pia@autocrypt.example"))
                && error.contains(QLatin1String("Autocrypt"))
                && error.contains(QLatin1String("OpenPGP/MIME")),
            qPrintable(error));
        QCOMPARE(outcome.result(), ComposerViewBase::Failed);
        QVERIFY(Store::queuedMessages().isEmpty());
    }

    // Inline OpenPGP protects the text only: before attachments go out beside it unsigned and
    // unencrypted the user is asked, the files named, and the answer holds. OpenPGP/MIME signs
    // them along and asks nothing.
    void unprotectedAttachments_data()
    {
        // "asked" and "queued" are separate, because a message can be queued after a question as
        // well as without one.
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("queued");
        QTest::newRow("inline, send unprotected")
            << int(Sigvard::FormatInlineOpenPgp) << int(ZuvoMessageBox::Continue) << true << true;
        QTest::newRow("inline, cancel")
            << int(Sigvard::FormatInlineOpenPgp) << int(ZuvoMessageBox::Cancel) << true << false;
        // Cancel lies ready although no question is expected. If one came after all, the send
        // would be cancelled and the row would fail instead of passing unnoticed.
        QTest::newRow("OpenPGP/MIME")
            << int(Sigvard::FormatOpenPgpMime) << int(ZuvoMessageBox::Cancel) << false << true;
    }
    void unprotectedAttachments()
    {
        QFETCH(int, format);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, queued);
        // Declared first and so destroyed last: it is the parent of the action collection and the
        // widget behind the attachment controller.
        QWidget window;
        AttachmentModel model;
        AttachmentControllerBase attachments(&model, &window, new ZuvoActionCollection(&window));
        composer->setAttachmentModel(&model);
        composer->setAttachmentController(&attachments);
        // Kept in a variable, as the inline row later compares the attachment that was sent with
        // exactly these bytes.
        const QByteArray pdf = "%PDF-1.4\n% not really a document\n%%EOF\n";
        composer->addAttachment(QStringLiteral("report.pdf"), QStringLiteral("report.pdf"),
            QString(), pdf, "application/pdf");
        // The file name contains markup. In the question it has to appear escaped,
        // "<b>notes</b>.txt" as "&lt;b&gt;notes&lt;/b&gt;.txt", or it would be shown as bold text.
        composer->addAttachment(QStringLiteral("<b>notes</b>.txt"),
            QStringLiteral("<b>notes</b>.txt"), QStringLiteral("utf-8"), "notes\n", "text/plain");
        QCOMPARE(model.attachments().size(), 2);
        for (const auto &part : model.attachments()) {
            // Marked for signing, as the user would: inline OpenPGP still cannot sign them.
            part->setSigned(true);
        }
        composer->setTo(QStringLiteral("bob@example.org"));
        composer->setCryptoOptions(true, false, Sigvard::CryptoMessageFormat(format));
        // The answer has to be ready before the send, as the question comes up in the course of
        // it.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(answer));
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.count(), 1);
        // The model and the attachment controller end with this function, while the composer lives
        // on until cleanup(). They are detached before the checks below, as a failed check returns
        // at once.
        composer->setAttachmentModel(nullptr);
        composer->setAttachmentController(nullptr);

        const auto questions = ZuvoMessageBox::Testing::questions();
        QCOMPARE(questions.size(), asked ? 1 : 0);
        if (asked) {
            // The title shows that it was this question and not another one that took the prepared
            // answer.
            QCOMPARE(questions.constFirst().title, QStringLiteral("Unprotected Attachments"));
            const QString text = questions.constFirst().text;
            QVERIFY2(text.contains(QStringLiteral("report.pdf"))
                    && text.contains(QStringLiteral("&lt;b&gt;notes&lt;/b&gt;.txt")),
                qPrintable(text));
        }
        QCOMPARE(Store::queuedMessages().size(), queued ? 1 : 0);
        if (!queued) {
            // Turning down the question still ends the send with failed(), but with an empty text,
            // as there is nothing to explain. The host tells it from a real failure by the result
            // Cancelled.
            QCOMPARE(outcome.failed.size(), 1);
            QCOMPARE(outcome.failed.at(0).at(0).toString(), QString());
            QCOMPARE(outcome.result(), ComposerViewBase::Cancelled);
            return;
        }
        QCOMPARE(outcome.sent.size(), 1);
        QCOMPARE(outcome.result(), ComposerViewBase::Sent);
        const QByteArray raw = Store::queuedMessages().constFirst().message;
        const auto msg = parse(raw);
        if (format == Sigvard::FormatInlineOpenPgp) {
            // The text is clear-signed, the attachments travel beside it as they were.
            QCOMPARE(msg->contentType()->mimeType(), QByteArray("multipart/mixed"));
            // The text and the two attachments.
            QCOMPARE(msg->contents().size(), 3);
            bool ok = false;
            // --status-fd 1 makes gpg write its machine-readable status lines to standard output,
            // which is what gpg() returns. The first part holds the clear-signed text.
            const QByteArray status = fx()->gpg(
                { QStringLiteral("--status-fd"), QStringLiteral("1"), QStringLiteral("--verify") },
                msg->contents().at(0)->decodedBody(), &ok);
            QVERIFY2(
                status.contains("[GNUPG:] GOODSIG " + fx()->signer().keyId), status.constData());
            // Compares all the bytes, so neither signing nor the transfer encoding may have
            // altered the file.
            QCOMPARE(msg->contents().at(1)->decodedBody(), pdf);
        } else {
            QCOMPARE(msg->contentType()->mimeType(), QByteArray("multipart/signed"));
            // Takes the bytes from the outbox and not the parsed message, because a signature
            // covers the exact bytes and writing the message out anew could change them.
            const QByteArray status = CryptoAssemblyTest::verifyMultipartSigned(raw);
            QVERIFY2(
                status.contains("[GNUPG:] GOODSIG " + fx()->signer().keyId), status.constData());
        }
    }

    // Signing asked for with no signing key: Cancel on "Send Unsigned?" is the user's choice,
    // reported once and without an error text; "Send Unsigned" sends the message unsigned.
    void sendUnsigned_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("sent");
        QTest::newRow("cancel") << int(ZuvoMessageBox::Cancel) << false;
        QTest::newRow("send unsigned") << int(ZuvoMessageBox::Continue) << true;
    }
    void sendUnsigned()
    {
        QFETCH(int, answer);
        QFETCH(bool, sent);
        // Local to the test, so it is taken away from the composer at the end. From still names
        // the signer, who has a key; it is the identity selected here that lacks one.
        ZuvoIdentityManagementWidgets::IdentityCombo combo(
            ZuvoIdentityManagementCore::IdentityManager::self());
        combo.setCurrentIdentity(noKeysUoid);
        composer->setIdentityCombo(&combo);
        composer->setTo(QStringLiteral("bob@example.org"));
        composer->setCryptoOptions(true, false, Sigvard::FormatOpenPgpMime);
        // Used for the question "Send Unsigned?", which the title check below confirms.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(answer));
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.count(), 1);
        const auto questions = ZuvoMessageBox::Testing::questions();
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions.constFirst().title, QStringLiteral("Send Unsigned?"));
        QCOMPARE(outcome.sent.size() == 1, sent);
        // Cancel ends as Cancelled and not as Failed, so the host need not show an error.
        QCOMPARE(outcome.result(), sent ? ComposerViewBase::Sent : ComposerViewBase::Cancelled);
        if (sent) {
            QCOMPARE(Store::queuedMessages().size(), 1);
            // text/plain as the outermost type shows that no signature was added.
            QCOMPARE(parse(Store::queuedMessages().constFirst().message)->contentType()->mimeType(),
                QByteArray("text/plain"));
        } else {
            QVERIFY(Store::queuedMessages().isEmpty());
            QCOMPARE(outcome.failed.at(0).at(0).toString(), QString());
        }
        composer->setIdentityCombo(nullptr);
    }

    // A draft keeps the choice of signing, encryption and format in headers of its own, from which
    // the three Draft...State classes read it back when it is opened again.
    void saveDraft()
    {
        // An international name and an internationalised address survive in the draft headers.
        composer->setTo(QStringLiteral("Jörg Ünlü <jorg@example.org>"));
        // With the fourth argument set, the draft is stored as plain text.
        // closedWindowDuringComposition leaves it out and, with the window closing half-way,
        // expects an encrypted draft for the same three choices.
        composer->setCryptoOptions(true, true, Sigvard::FormatOpenPgpMime, true);
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInDrafts);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.sent.size(), 1);
        QCOMPARE(outcome.failed.size(), 0);
        // Saved and not Sent, although both come with sentSuccessfully.
        QCOMPARE(outcome.result(), ComposerViewBase::Saved);
        QVERIFY(Store::queuedMessages().isEmpty());
        const auto drafts = Olvenda::SpecialMailCollections::self()->defaultCollection(
            Olvenda::SpecialMailCollections::Drafts);
        const auto items = Store::items(drafts);
        QCOMPARE(items.size(), 1);
        const auto msg = items.constFirst().payload<std::shared_ptr<ZuvoMime::Message>>();
        // Stored without crypto, remembering what the user chose.
        QCOMPARE(msg->contentType()->mimeType(), QByteArray("text/plain"));
        QVERIFY(DraftSignatureState(msg).signState());
        QVERIFY(DraftEncryptionState(msg).encryptionState());
        QCOMPARE(DraftCryptoMessageFormatState(msg).cryptoMessageFormatState(),
            Sigvard::FormatOpenPgpMime);
        QCOMPARE(msg->to()->asUnicodeString(), QStringLiteral("Jörg Ünlü <jorg@example.org>"));
    }

    // A nickname expanded into a name and address outside Latin-1: the draft remembers the
    // expansion as encoded words, so the name reads back intact.
    void draftKeepsExpansionsIntact()
    {
        // Supplies the contact whose name reaches beyond Latin-1.
        storeAddressBook();

        composer->setTo(QStringLiteral("jorg"));
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInDrafts);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.sent.size(), 1);
        const auto drafts = Olvenda::SpecialMailCollections::self()->defaultCollection(
            Olvenda::SpecialMailCollections::Drafts);
        const auto items = Store::items(drafts);
        QCOMPARE(items.size(), 1);
        const auto msg = items.constFirst().payload<std::shared_ptr<ZuvoMime::Message>>();
        // Writes the message out and reads it back, so that the header is tested as it stands in
        // the bytes and not as the object in memory remembers it.
        msg->assemble();
        const auto reread = parse(msg->encodedContent());
        const auto header = reread->headerByType("X-Pelorin-UnExpanded-To");
        QVERIFY(header);
        QVERIFY2(header->asUnicodeString().contains(QStringLiteral("Jörg Ünlü 李")),
            qPrintable(header->asUnicodeString()));
        QVERIFY(header->asUnicodeString().contains(QStringLiteral("jorg@example.org")));
        // The header in its transfer form, without its name. Pure ASCII means that the name was
        // written as encoded words: a bare "ö" in UTF-8 would be the bytes 0xC3 0xB6. The cast to
        // uchar is needed because char can be signed, where 0xC3 is -61 and would pass as less
        // than 0x80.
        const QByteArray raw = header->as7BitString(false);
        QVERIFY2(std::all_of(raw.cbegin(), raw.cend(), [](char ch) { return uchar(ch) < 0x80; }),
            raw.constData());
    }

    // A message to be sent later is stored in the outbox and handed to the send-later agent; with
    // no agent running the user learns that it was stored but not scheduled.
    void sendLaterWithoutAgent()
    {
        composer->setTo(QStringLiteral("bob@example.org"));
        // The test reads this object again after the send has ended, to see which item id was
        // entered.
        auto *info = new SendLaterInfo;
        info->setDateTime(QDateTime::currentDateTime().addDays(1));
        composer->setSendLaterInfo(info);
        Outcome outcome(composer.get());
        // SaveInOutbox puts the message into the outbox as an item, where it waits for the agent.
        composer->send(MessageSender::SendLater, MessageSender::SaveInOutbox);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.count(), 1);
        // The end counts as a failure although the message is stored, because nobody would send it
        // at the chosen time. The item checked below must still be there.
        QCOMPARE(outcome.failed.size(), 1);
        QVERIFY2(outcome.failed.at(0).at(0).toString().contains(
                     QStringLiteral("could not be scheduled")),
            qPrintable(outcome.failed.at(0).at(0).toString()));
        const auto outbox = Olvenda::SpecialMailCollections::self()->defaultCollection(
            Olvenda::SpecialMailCollections::Outbox);
        QCOMPARE(Store::items(outbox).size(), 1);
        // The id of the stored item is entered in the info and connects the schedule with its
        // message.
        QCOMPARE(info->itemId(), Store::items(outbox).constFirst().id());
    }

    void storeFailureIsReported()
    {
        composer->setTo(QStringLiteral("bob@example.org"));
        // Fails the creation of the item, which is the step that stores the draft. The text given
        // here must come through to the user in the error.
        Store::failNextJob("Olvenda::ItemCreateJob", 1, QStringLiteral("disk full"));
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInDrafts);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.count(), 1);
        QCOMPARE(outcome.failed.size(), 1);
        QVERIFY(outcome.failed.at(0).at(0).toString().contains(QStringLiteral("disk full")));
    }

    // Without a SendLaterInfo there is no appointment to register, so this send succeeds without
    // any agent: the message is queued, marked for dispatch by hand.
    void sendLaterQueuesForManualDispatch()
    {
        composer->setTo(QStringLiteral("bob@example.org"));
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendLater, MessageSender::SaveInNone);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.sent.size(), 1);
        QCOMPARE(Store::queuedMessages().size(), 1);
        QCOMPARE(Store::queuedMessages().constFirst().dispatchMode, 1);
    }

    // The window closes while the message is still on its way to the outbox or the drafts.
    void closedWindowKeepsTheMessage_data()
    {
        QTest::addColumn<int>("saveIn");
        QTest::newRow("send") << int(MessageSender::SaveInNone);
        QTest::newRow("draft") << int(MessageSender::SaveInDrafts);
    }
    void closedWindowKeepsTheMessage()
    {
        QFETCH(int, saveIn);
        composer->setTo(QStringLiteral("bob@example.org"));
        // The delay keeps the work unfinished beyond composer.reset(), so that it has to complete
        // without the controller.
        Store::delayNextJob("", 5);
        composer->send(MessageSender::SendImmediate, MessageSender::SaveIn(saveIn));
        composer.reset();
        const auto drafts = Olvenda::SpecialMailCollections::self()->defaultCollection(
            Olvenda::SpecialMailCollections::Drafts);
        // Waits for one message in either place; the checks after the pause then say whether it is
        // the right one.
        QVERIFY(QTest::qWaitFor(
            [&] { return Store::queuedMessages().size() + Store::items(drafts).size() == 1; },
            5000));
        // Time for a second copy to turn up, should the message be both sent and saved.
        QTest::qWait(100);
        QCOMPARE(Store::queuedMessages().size(), saveIn == MessageSender::SaveInNone ? 1 : 0);
        QCOMPARE(Store::items(drafts).size(), saveIn == MessageSender::SaveInNone ? 0 : 1);
    }

    // The window closes while gpg still signs and encrypts: the message is queued or stored all
    // the same, readable by the recipient and signed by the sender, and nothing outlives the send
    // (the sanitizer run checks for leaks).
    void closedWindowDuringComposition_data()
    {
        QTest::addColumn<int>("saveIn");
        QTest::newRow("send") << int(MessageSender::SaveInNone);
        QTest::newRow("draft") << int(MessageSender::SaveInDrafts);
    }
    void closedWindowDuringComposition()
    {
        QFETCH(int, saveIn);
        // Encrypting needs a recipient with a key. The queued envelope is later expected to hold
        // the address without this name.
        composer->setTo(QStringLiteral("Rec Ipient <%1>").arg(fx()->recipient().email));
        composer->setCryptoOptions(true, true, Sigvard::FormatOpenPgpMime);
        composer->send(MessageSender::SendImmediate, MessageSender::SaveIn(saveIn));
        // Makes sure that gpg is at work when the controller goes. If the message were already
        // finished, the test would not reach the case it is for.
        QVERIFY(composer->isComposing());
        composer.reset();

        const auto drafts = Olvenda::SpecialMailCollections::self()->defaultCollection(
            Olvenda::SpecialMailCollections::Drafts);
        // Accepts more than one result here; the exact number is checked after the pause.
        QVERIFY(QTest::qWaitFor(
            [&] { return Store::queuedMessages().size() + Store::items(drafts).size() > 0; },
            20000));
        QTest::qWait(300);
        QByteArray raw;
        if (saveIn == MessageSender::SaveInNone) {
            QCOMPARE(Store::queuedMessages().size(), 1);
            QVERIFY(Store::items(drafts).isEmpty());
            const auto queued = Store::queuedMessages().constFirst();
            QCOMPARE(queued.to, QStringList { fx()->recipient().email });
            raw = queued.message;
        } else {
            QVERIFY(Store::queuedMessages().isEmpty());
            QCOMPARE(Store::items(drafts).size(), 1);
            const auto msg
                = Store::items(drafts).constFirst().payload<std::shared_ptr<ZuvoMime::Message>>();
            // Brings the stored message into its written form, so that from here on both rows are
            // checked in the same way, from raw bytes.
            msg->assemble();
            raw = msg->encodedContent();
        }
        const auto msg = parse(raw);
        QCOMPARE(msg->contentType()->mimeType(), QByteArray("multipart/encrypted"));
        // The subject stays readable on the outside of the encrypted message.
        QCOMPARE(msg->subject()->asUnicodeString(), QStringLiteral("Meeting"));
        const ZuvoMime::Content *cipher = msg->contents().value(1);
        QVERIFY(cipher);
        bool ok = false;
        const QByteArray plain
            = fx()->gpg({ QStringLiteral("--decrypt") }, cipher->decodedBody(), &ok);
        QVERIFY(ok);
        // Works on the decrypted content, as the message is signed first and encrypted afterwards.
        const QByteArray status = CryptoAssemblyTest::verifyMultipartSigned(plain);
        QVERIFY2(status.contains("[GNUPG:] GOODSIG " + fx()->signer().keyId), status.constData());
        QVERIFY2(plain.contains("Hello there,"), plain.constData());
    }

    void autosaveNamesAndCleanup()
    {
        const QString name = composer->autoSaveFileName();
        // The name is a UUID; fromString() gives a null one for any other text, so a made-up name
        // would fail here.
        QVERIFY(!QUuid::fromString(name).isNull());
        QSignalSpy modified(composer.get(), &ComposerViewBase::modified);
        // Not a UUID, and as a path it would lead out of the autosave folder. The name is refused
        // and the old one stays, yet modified() is still emitted once.
        composer->setAutoSaveFileName(QStringLiteral("../../etc/x*"));
        QCOMPARE(modified.size(), 1);
        QCOMPARE(composer->autoSaveFileName(), name);

        QDir dir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/pelorin2/autosave"));
        QVERIFY(dir.mkpath(QStringLiteral(".")));
        const QString other = QUuid::createUuid().toString();
        // The composer's own file, a numbered companion of it and the file of some other composer.
        // Cleaning up must remove the first two and leave the third alone, since it may hold
        // someone's unsaved text.
        for (const QString &file : { name, name + QStringLiteral(".1"), other }) {
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        composer->cleanupAutoSave();
        QVERIFY(!dir.exists(name));
        QVERIFY(!dir.exists(name + QStringLiteral(".1")));
        QVERIFY(dir.exists(other));
        // After the cleanup the controller has no autosave name any more, so read the name
        // beforehand if it is needed later.
        QVERIFY(composer->autoSaveFileName().isEmpty());
    }

    // Two failed writes in a row tell the user once; a good write in between re-arms the notice,
    // and the file then holds the message, readable by its owner only.
    void autosaveWriteFailures()
    {
        composer->setTo(QStringLiteral("bob@example.org"));
        QDir dir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/pelorin2/autosave"));
        const QString name = composer->autoSaveFileName();
        // An answerer and not a single pushed answer, because the error box comes up more than
        // once in this test.
        ZuvoMessageBox::Testing::setAnswerer([](const ZuvoMessageBox::Question &) {
            return ZuvoMessageBox::Answer(ZuvoMessageBox::Ok);
        });
        // A directory under the file's name makes the write fail, whatever rights the user running
        // the test has.
        QVERIFY(dir.mkpath(name));
        composer->autoSaveMessage();
        composer->autoSaveMessage();
        // One question for two failures; otherwise a full disk would bring up a box at each
        // autosave.
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QVERIFY(QDir(dir.filePath(name)).removeRecursively());
        // With the directory gone this write succeeds, which also resets the memory of the earlier
        // failure.
        composer->autoSaveMessage();
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("bob@example.org"));
        // Masks out the rights of group and others and expects nothing to be left; the owner's
        // rights do not matter to the comparison.
        QCOMPARE(file.permissions()
                & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
        file.close();
        // The file has to go before a directory of the same name can be made in its place.
        QVERIFY(file.remove());
        QVERIFY(dir.mkpath(name));
        composer->autoSaveMessage();
        // One question from the first pair of failures and one from this new failure.
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 2);
        QVERIFY(QDir(dir.filePath(name)).removeRecursively());
    }

    // The timer of a controller whose parent widget is a plain window (no slot of its own for
    // autosaving) still writes the draft, without a word about missing slots.
    void autosaveTimerWritesWithAPlainParentWidget()
    {
        // Qt reports a connection to a slot that does not exist with a warning and otherwise
        // carries on. This turns such a warning into a failed test.
        QTest::failOnWarning(QRegularExpression(
            QStringLiteral("connect|slot"), QRegularExpression::CaseInsensitiveOption));
        QWidget window;
        // A controller of its own instead of the shared one, since the parent widget is set in the
        // constructor.
        ComposerViewBase hosted(nullptr, &window);
        RichTextComposerNg text;
        text.setPlainText(QStringLiteral("Saved by the timer.\n"));
        hosted.setEditor(&text);
        hosted.setFrom(QStringLiteral("Sig Ner <%1>").arg(fx()->signer().email));
        hosted.setTo(QStringLiteral("bob@example.org"));
        QDir dir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/pelorin2/autosave"));
        const QString name = hosted.autoSaveFileName();
        QVERIFY(!name.isEmpty());
        // autoSaveMessage() is not called in this test, so a file that appears after this point
        // was written by the timer.
        QVERIFY(!dir.exists(name));
        // The new interval takes effect with updateAutoSave(), as it does for 0 in makeComposer().
        hosted.setAutoSaveInterval(20);
        hosted.updateAutoSave();
        QTRY_VERIFY_WITH_TIMEOUT(dir.exists(name), 10000);
        // Gives empty bytes when the file cannot be opened, so the check below simply tries again.
        auto written = [&] {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // Polled separately, because a file that exists may not have its content yet.
        QTRY_VERIFY2(written().contains("Saved by the timer."), written().constData());
        // Stops the timer before the cleanup; another tick in between could write the file anew.
        hosted.setAutoSaveInterval(0);
        hosted.updateAutoSave();
        hosted.cleanupAutoSave();
    }

    void autosaveDoesNotWriteMessagesToBeEncrypted()
    {
        composer->setTo(QStringLiteral("bob@example.org"));
        // Encryption is on. An autosave file would put the text on the disk in the clear, so none
        // may be written.
        composer->setCryptoOptions(false, true, Sigvard::FormatOpenPgpMime);
        QSignalSpy failed(composer.get(),
            qOverload<const QString &, ComposerViewBase::FailedType>(&ComposerViewBase::failed));
        composer->autoSaveMessage();
        // The refusal is reported and not silent, and as AutoSaveFailure, so the host can tell it
        // from a send that failed.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(1).value<ComposerViewBase::FailedType>(),
            ComposerViewBase::AutoSaveFailure);
        QDir dir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/pelorin2/autosave"));
        QVERIFY(!dir.exists(composer->autoSaveFileName()));
    }
};

// The composer's editor and the combos are widgets, so the tests need an application with a GUI.
// The moc file is included after it because the class with Q_OBJECT is defined in this source file
// and not in a header.
ZUVO_TEST_GUI_MAIN(ComposerViewBaseTest)
#include "tst_composerviewbase.moc"
