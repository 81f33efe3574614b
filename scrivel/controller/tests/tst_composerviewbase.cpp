// A composer driven without a window: the controller with a real editor, real gpg keys, the
// in-process store with outbox, sent-mail and drafts folders and the recording dispatcher. Each
// send must end with exactly one signal and queue or store exactly what it says.
#include "scrivel/controller/composerviewbase.h"
#include "scrivel/controller/draftstatus.h"
#include "scrivel/assembly/tests/cryptoassemblytestutil.h"

#include "testsupport/gnupgfixture.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "olvenda/agentmanager.h"
#include "olvenda/mailfolderroles.h"
#include "olvenda/testing/store.h"
#include "scrivel/assembly/scrivelsettings.h"
#include "scrivel/editor/richtextcomposerng.h"
#include "scrivel/outgoing/sendlaterinfo.h"
#include "zuvocontacts/addressee.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitycombo.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvomime/message.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace Scrivel;
using Olvenda::Testing::Store;

namespace
{
ZuvoTest::GnuPGFixture *fx()
{
    return ZuvoTest::GnuPGFixture::instance();
}

std::shared_ptr<ZuvoMime::Message> parse(const QByteArray &bytes)
{
    auto msg = std::make_shared<ZuvoMime::Message>();
    msg->setContent(bytes);
    msg->parse();
    return msg;
}

// gpg's status lines for the detached signature of a multipart/signed message. The signed bytes
// are cut out of the raw text by the boundary, independent of the MIME library.
QByteArray verifySigned(const QByteArray &raw)
{
    const auto msg = parse(raw);
    if (msg->contentType()->mimeType() != "multipart/signed" || msg->contents().size() != 2) {
        return {};
    }
    const QList<QByteArray> parts = CryptoAssemblyTest::rawParts(
        QByteArray(raw).replace("\r\n", "\n"), msg->contentType()->boundary());
    if (parts.size() != 2) {
        return {};
    }
    return CryptoAssemblyTest::status(false,
        { QStringLiteral("--verify"), CryptoAssemblyTest::writeTemp(msg->contents().at(1)->decodedBody()),
            CryptoAssemblyTest::writeTemp(QByteArray(parts.at(0)).replace("\n", "\r\n")) });
}

// Both signals of the controller, in the order they came.
struct Outcome {
    explicit Outcome(ComposerViewBase *composer)
        : sent(composer, &ComposerViewBase::sentSuccessfully)
        , failed(composer, qOverload<const QString &, ComposerViewBase::FailedType>(&ComposerViewBase::failed))
    {
    }
    int count() const
    {
        return sent.size() + failed.size();
    }
    // Waits for the first signal, then a little longer for a second one that must not come.
    bool waitForEnd()
    {
        if (!QTest::qWaitFor([this] { return count() > 0; }, 20000)) {
            return false;
        }
        QTest::qWait(300);
        return true;
    }
    QSignalSpy sent;
    QSignalSpy failed;
};
}

class ComposerViewBaseTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ComposerViewBase> composer;
    std::unique_ptr<RichTextComposerNg> editor;
    uint noKeysUoid = 0;

    void makeComposer()
    {
        composer = std::make_unique<ComposerViewBase>();
        composer->setAutoSaveInterval(0);
        composer->updateAutoSave();
        editor = std::make_unique<RichTextComposerNg>();
        editor->setPlainText(QStringLiteral("Hello there,\nsee you.\n"));
        composer->setEditor(editor.get());
        composer->setFrom(QStringLiteral("Sig Ner <%1>").arg(fx()->signer().email));
        composer->setSubject(QStringLiteral("Meeting"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        ScrivelSettings::self()->setCryptoShowKeysForApproval(false);
        ScrivelSettings::self()->setAutoResizeImageEnabled(false);
        static auto manager = new ZuvoIdentityManagementCore::IdentityManager;
        manager->clear();
        ZuvoIdentityManagementCore::Identity me(QStringLiteral("Default"), fx()->signer().name, fx()->signer().email);
        me.setPGPSigningKey(fx()->signer().fingerprint);
        me.setPGPEncryptionKey(fx()->signer().fingerprint);
        manager->addIdentity(me);
        noKeysUoid = manager->addIdentity(ZuvoIdentityManagementCore::Identity(QStringLiteral("No keys"), QStringLiteral("Nok"),
                                              QStringLiteral("nok@example.org")))
                         .uoid();
        ZuvoIdentityManagementCore::IdentityManager::setSelf(manager);
    }

    void init()
    {
        Store::reset();
        Store::setUpLocalFolders();
        Olvenda::Testing::Agents::reset();
        ZuvoMessageBox::Testing::reset();
        makeComposer();
    }

    void cleanup()
    {
        composer.reset();
        QTest::qWait(0);
        editor.reset();
    }

    void sendScenarios_data()
    {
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

        const QString recipient = fx()->recipient().email;
        QTest::newRow("plain") << "plain" << false << false << "Bob <bob@example.org>" << QString() << 1
                               << QStringList{QStringLiteral("bob@example.org")} << QStringList() << QByteArray("text/plain") << true;
        QTest::newRow("signed") << "plain" << true << false << "bob@example.org" << QString() << 1 << QStringList{QStringLiteral("bob@example.org")}
                                << QStringList() << QByteArray("multipart/signed") << true;
        QTest::newRow("encrypted") << "plain" << false << true << recipient << QString() << 1 << QStringList{recipient} << QStringList()
                                   << QByteArray("multipart/encrypted") << true;
        QTest::newRow("bcc only") << "plain" << false << false << QString() << "hidden@example.org" << 1 << QStringList()
                                  << QStringList{QStringLiteral("hidden@example.org")} << QByteArray("text/plain") << true;
        QTest::newRow("dispatcher offline") << "offline" << false << false << "bob@example.org" << QString() << 0 << QStringList()
                                            << QStringList() << QByteArray() << false;
        QTest::newRow("double send") << "double" << false << false << "bob@example.org" << QString() << 1
                                     << QStringList{QStringLiteral("bob@example.org")} << QStringList() << QByteArray("text/plain") << true;
        QTest::newRow("during autosave") << "autosave" << false << false << "bob@example.org" << QString() << 1
                                         << QStringList{QStringLiteral("bob@example.org")} << QStringList() << QByteArray("text/plain") << true;
        QTest::newRow("queue fails") << "queuefail" << false << false << "bob@example.org" << QString() << 0 << QStringList()
                                     << QStringList() << QByteArray() << false;
    }
    void sendScenarios()
    {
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
            Store::failNextJob("Olvenda::MessageQueueJob", 1, QStringLiteral("outbox is full"));
        }
        QDir autosaveDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pelorin2/autosave"));
        if (scenario == QLatin1String("autosave")) {
            // The autosave file cannot be written; while its error box is open the user sends.
            QVERIFY(autosaveDir.mkpath(composer->autoSaveFileName()));
            bool wasAutoSaving = false;
            ZuvoMessageBox::Testing::setAnswerer([&](const ZuvoMessageBox::Question &question) {
                if (question.type == ZuvoMessageBox::QuestionType::Error) {
                    wasAutoSaving = composer->isAutoSaving();
                    composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
                }
                return ZuvoMessageBox::Answer(ZuvoMessageBox::Ok);
            });
            composer->autoSaveMessage();
            QVERIFY(wasAutoSaving);
        } else {
            composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        }
        if (scenario == QLatin1String("double")) {
            composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        }
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.count(), 1);
        QCOMPARE(outcome.sent.size() == 1, success);
        QCOMPARE(composer->isSending(), false);

        const auto messages = Store::queuedMessages();
        QCOMPARE(messages.size(), queued);
        if (scenario == QLatin1String("autosave")) {
            QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
            QVERIFY(QDir(autosaveDir.filePath(composer->autoSaveFileName())).removeRecursively());
        }
        if (!success) {
            QVERIFY(!outcome.failed.at(0).at(0).toString().isEmpty());
            QCOMPARE(outcome.failed.at(0).at(1).value<ComposerViewBase::FailedType>(), ComposerViewBase::SendFailure);
            return;
        }
        QCOMPARE(outcome.sent.at(0).at(0).value<Olvenda::Item::Id>(), Olvenda::Item::Id(-1));
        const auto &m = messages.constFirst();
        QTEST(m.to, "envelopeTo");
        QTEST(m.bcc, "envelopeBcc");
        QCOMPARE(m.from, fx()->signer().email);
        const auto msg = parse(m.message);
        QTEST(msg->contentType()->mimeType(), "contentType");
        QCOMPARE(msg->subject()->asUnicodeString(), QStringLiteral("Meeting"));
        // Private state of the composer never reaches the recipients.
        QVERIFY(!m.message.contains("X-Pelorin-EncBccRecipients"));
        QVERIFY(!m.message.contains("X-Pelorin-UnExpanded"));
    }

    // A name that resolves to no address stops the send: nothing is queued, and the one failure
    // names the entry.
    void unresolvedRecipientsDoNotSend()
    {
        composer->setTo(QStringLiteral("bob@example.org, zed"));
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.count(), 1);
        QCOMPARE(outcome.failed.size(), 1);
        QVERIFY2(outcome.failed.at(0).at(0).toString().contains(QStringLiteral("zed")), qPrintable(outcome.failed.at(0).at(0).toString()));
        QVERIFY(Store::queuedMessages().isEmpty());
        QVERIFY(!composer->isSending());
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
        ZuvoIdentityManagementWidgets::IdentityCombo combo(ZuvoIdentityManagementCore::IdentityManager::self());
        combo.setCurrentIdentity(noKeysUoid);
        composer->setIdentityCombo(&combo);
        composer->setTo(QStringLiteral("bob@example.org"));
        composer->setCryptoOptions(true, false, Sigvard::FormatOpenPgpMime);
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(answer));
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInNone);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.count(), 1);
        const auto questions = ZuvoMessageBox::Testing::questions();
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions.constFirst().title, QStringLiteral("Send Unsigned?"));
        QCOMPARE(outcome.sent.size() == 1, sent);
        if (sent) {
            QCOMPARE(Store::queuedMessages().size(), 1);
            QCOMPARE(parse(Store::queuedMessages().constFirst().message)->contentType()->mimeType(), QByteArray("text/plain"));
        } else {
            QVERIFY(Store::queuedMessages().isEmpty());
            QCOMPARE(outcome.failed.at(0).at(0).toString(), QString());
        }
        composer->setIdentityCombo(nullptr);
    }

    void saveDraft()
    {
        // An international name and an internationalised address survive in the draft headers.
        composer->setTo(QStringLiteral("Jörg Ünlü <jorg@example.org>"));
        composer->setCryptoOptions(true, true, Sigvard::FormatOpenPgpMime, true);
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInDrafts);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.sent.size(), 1);
        QCOMPARE(outcome.failed.size(), 0);
        QVERIFY(Store::queuedMessages().isEmpty());
        const auto drafts = Olvenda::SpecialMailCollections::self()->defaultCollection(Olvenda::SpecialMailCollections::Drafts);
        const auto items = Store::items(drafts);
        QCOMPARE(items.size(), 1);
        const auto msg = items.constFirst().payload<std::shared_ptr<ZuvoMime::Message>>();
        // Stored without crypto, remembering what the user chose.
        QCOMPARE(msg->contentType()->mimeType(), QByteArray("text/plain"));
        QVERIFY(DraftSignatureState(msg).signState());
        QVERIFY(DraftEncryptionState(msg).encryptionState());
        QCOMPARE(DraftCryptoMessageFormatState(msg).cryptoMessageFormatState(), Sigvard::FormatOpenPgpMime);
        QCOMPARE(msg->to()->asUnicodeString(), QStringLiteral("Jörg Ünlü <jorg@example.org>"));
    }

    // A nickname expanded into a name and address outside Latin-1: the draft remembers the
    // expansion as encoded words, so the name reads back intact.
    void draftKeepsExpansionsIntact()
    {
        Olvenda::Collection c;
        c.setName(QStringLiteral("Contacts"));
        c.setParentCollection(Olvenda::Collection::root());
        c.setContentMimeTypes({ZuvoContacts::Addressee::mimeType()});
        c.setRights(Olvenda::Collection::AllRights);
        const Olvenda::Collection book = Store::createCollection(c);
        QVERIFY(book.isValid());
        ZuvoContacts::Addressee contact;
        contact.setNameFromString(QStringLiteral("Jörg Ünlü 李"));
        contact.insertEmail(QStringLiteral("jorg@example.org"), true);
        contact.setNickName(QStringLiteral("jorg"));
        Olvenda::Item item;
        item.setMimeType(ZuvoContacts::Addressee::mimeType());
        item.setPayload<ZuvoContacts::Addressee>(contact);
        QVERIFY(Store::createItem(item, book).isValid());

        composer->setTo(QStringLiteral("jorg"));
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInDrafts);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.sent.size(), 1);
        const auto drafts = Olvenda::SpecialMailCollections::self()->defaultCollection(Olvenda::SpecialMailCollections::Drafts);
        const auto items = Store::items(drafts);
        QCOMPARE(items.size(), 1);
        const auto msg = items.constFirst().payload<std::shared_ptr<ZuvoMime::Message>>();
        msg->assemble();
        const auto reread = parse(msg->encodedContent());
        const auto header = reread->headerByType("X-Pelorin-UnExpanded-To");
        QVERIFY(header);
        QVERIFY2(header->asUnicodeString().contains(QStringLiteral("Jörg Ünlü 李")), qPrintable(header->asUnicodeString()));
        QVERIFY(header->asUnicodeString().contains(QStringLiteral("jorg@example.org")));
        const QByteArray raw = header->as7BitString(false);
        QVERIFY2(std::all_of(raw.cbegin(), raw.cend(), [](char ch) { return uchar(ch) < 0x80; }), raw.constData());
    }

    // A message to be sent later is stored in the outbox and handed to the send-later agent; with
    // no agent running the user learns that it was stored but not scheduled.
    void sendLaterWithoutAgent()
    {
        composer->setTo(QStringLiteral("bob@example.org"));
        auto *info = new SendLaterInfo;
        info->setDateTime(QDateTime::currentDateTime().addDays(1));
        composer->setSendLaterInfo(info);
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendLater, MessageSender::SaveInOutbox);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.count(), 1);
        QCOMPARE(outcome.failed.size(), 1);
        QVERIFY2(outcome.failed.at(0).at(0).toString().contains(QStringLiteral("could not be scheduled")),
            qPrintable(outcome.failed.at(0).at(0).toString()));
        const auto outbox = Olvenda::SpecialMailCollections::self()->defaultCollection(Olvenda::SpecialMailCollections::Outbox);
        QCOMPARE(Store::items(outbox).size(), 1);
        QCOMPARE(info->itemId(), Store::items(outbox).constFirst().id());
    }

    void storeFailureIsReported()
    {
        composer->setTo(QStringLiteral("bob@example.org"));
        Store::failNextJob("Olvenda::ItemCreateJob", 1, QStringLiteral("disk full"));
        Outcome outcome(composer.get());
        composer->send(MessageSender::SendImmediate, MessageSender::SaveInDrafts);
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.count(), 1);
        QCOMPARE(outcome.failed.size(), 1);
        QVERIFY(outcome.failed.at(0).at(0).toString().contains(QStringLiteral("disk full")));
    }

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
        Store::delayNextJob("", 5);
        composer->send(MessageSender::SendImmediate, MessageSender::SaveIn(saveIn));
        composer.reset();
        const auto drafts = Olvenda::SpecialMailCollections::self()->defaultCollection(Olvenda::SpecialMailCollections::Drafts);
        QVERIFY(QTest::qWaitFor([&] { return Store::queuedMessages().size() + Store::items(drafts).size() == 1; }, 5000));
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
        composer->setTo(QStringLiteral("Rec Ipient <%1>").arg(fx()->recipient().email));
        composer->setCryptoOptions(true, true, Sigvard::FormatOpenPgpMime);
        composer->send(MessageSender::SendImmediate, MessageSender::SaveIn(saveIn));
        QVERIFY(composer->isComposing());
        composer.reset();

        const auto drafts = Olvenda::SpecialMailCollections::self()->defaultCollection(Olvenda::SpecialMailCollections::Drafts);
        QVERIFY(QTest::qWaitFor([&] { return Store::queuedMessages().size() + Store::items(drafts).size() > 0; }, 20000));
        QTest::qWait(300);
        QByteArray raw;
        if (saveIn == MessageSender::SaveInNone) {
            QCOMPARE(Store::queuedMessages().size(), 1);
            QVERIFY(Store::items(drafts).isEmpty());
            const auto queued = Store::queuedMessages().constFirst();
            QCOMPARE(queued.to, QStringList{fx()->recipient().email});
            raw = queued.message;
        } else {
            QVERIFY(Store::queuedMessages().isEmpty());
            QCOMPARE(Store::items(drafts).size(), 1);
            const auto msg = Store::items(drafts).constFirst().payload<std::shared_ptr<ZuvoMime::Message>>();
            msg->assemble();
            raw = msg->encodedContent();
        }
        const auto msg = parse(raw);
        QCOMPARE(msg->contentType()->mimeType(), QByteArray("multipart/encrypted"));
        QCOMPARE(msg->subject()->asUnicodeString(), QStringLiteral("Meeting"));
        const ZuvoMime::Content *cipher = msg->contents().value(1);
        QVERIFY(cipher);
        bool ok = false;
        const QByteArray plain = fx()->gpg({QStringLiteral("--decrypt")}, cipher->decodedBody(), &ok);
        QVERIFY(ok);
        const QByteArray status = verifySigned(plain);
        QVERIFY2(status.contains("[GNUPG:] GOODSIG " + fx()->signer().keyId), status.constData());
        QVERIFY2(plain.contains("Hello there,"), plain.constData());
    }

    void autosaveNamesAndCleanup()
    {
        const QString name = composer->autoSaveFileName();
        QVERIFY(!QUuid::fromString(name).isNull());
        QSignalSpy modified(composer.get(), &ComposerViewBase::modified);
        composer->setAutoSaveFileName(QStringLiteral("../../etc/x*"));
        QCOMPARE(modified.size(), 1);
        QCOMPARE(composer->autoSaveFileName(), name);

        QDir dir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pelorin2/autosave"));
        QVERIFY(dir.mkpath(QStringLiteral(".")));
        const QString other = QUuid::createUuid().toString();
        for (const QString &file : {name, name + QStringLiteral(".1"), other}) {
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        composer->cleanupAutoSave();
        QVERIFY(!dir.exists(name));
        QVERIFY(!dir.exists(name + QStringLiteral(".1")));
        QVERIFY(dir.exists(other));
        QVERIFY(composer->autoSaveFileName().isEmpty());
    }

    // Two failed writes in a row tell the user once; a good write in between re-arms the notice,
    // and the file then holds the message, readable by its owner only.
    void autosaveWriteFailures()
    {
        composer->setTo(QStringLiteral("bob@example.org"));
        QDir dir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pelorin2/autosave"));
        const QString name = composer->autoSaveFileName();
        ZuvoMessageBox::Testing::setAnswerer([](const ZuvoMessageBox::Question &) {
            return ZuvoMessageBox::Answer(ZuvoMessageBox::Ok);
        });
        QVERIFY(dir.mkpath(name));
        composer->autoSaveMessage();
        composer->autoSaveMessage();
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QVERIFY(QDir(dir.filePath(name)).removeRecursively());
        composer->autoSaveMessage();
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("bob@example.org"));
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
        file.close();
        QVERIFY(file.remove());
        QVERIFY(dir.mkpath(name));
        composer->autoSaveMessage();
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 2);
        QVERIFY(QDir(dir.filePath(name)).removeRecursively());
    }

    void autosaveDoesNotWriteMessagesToBeEncrypted()
    {
        composer->setTo(QStringLiteral("bob@example.org"));
        composer->setCryptoOptions(false, true, Sigvard::FormatOpenPgpMime);
        QSignalSpy failed(composer.get(), qOverload<const QString &, ComposerViewBase::FailedType>(&ComposerViewBase::failed));
        composer->autoSaveMessage();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(1).value<ComposerViewBase::FailedType>(), ComposerViewBase::AutoSaveFailure);
        QDir dir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pelorin2/autosave"));
        QVERIFY(!dir.exists(composer->autoSaveFileName()));
    }
};

ZUVO_TEST_GUI_MAIN(ComposerViewBaseTest)
#include "tst_composerviewbase.moc"
