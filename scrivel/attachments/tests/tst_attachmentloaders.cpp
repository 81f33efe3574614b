// Attachments made from a key of the key ring, from stored contacts and groups, and from the
// clipboard (with the name question answered or cancelled by a scripted dialog).
#include "scrivel/attachments/attachmentclipboardjob.h"
#include "scrivel/attachments/attachmentfrompublickeyjob.h"
#include "scrivel/attachments/attachmentvcardfromaddressbookjob.h"

#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include "olvenda/item.h"
#include "zuvocontacts/addressee.h"
#include "zuvocontacts/contactgroup.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Scrivel;

namespace
{
// A copy of what the job reported, usable after the job has deleted itself. The starting error of
// -1 differs from success, 0, and from the failures expected below, so a job that never reported
// cannot pass for either.
struct Outcome
{
    int error = -1;
    QString errorText;
    Medulo::AttachmentPart::Ptr part;
    bool reported = false;
    bool deleted = false;
};

// Runs a job to its end and returns its outcome. The job deletes itself afterwards, so the caller
// must not touch the pointer again.
Outcome run(Medulo::AttachmentLoadJob *job)
{
    Outcome outcome;
    QPointer<Medulo::AttachmentLoadJob> guard(job);
    // The results are read inside the signal, the last moment at which the job surely exists.
    // Connecting before start() keeps a job that ends at once from being missed.
    QObject::connect(job, &ZuvoJob::result, job, [&outcome](ZuvoJob *j) {
        auto *load = static_cast<Medulo::AttachmentLoadJob *>(j);
        outcome.reported = true;
        outcome.error = j->error();
        outcome.errorText = j->errorText();
        outcome.part = load->attachmentPart();
    });
    job->start();
    (void)QTest::qWaitFor([&outcome] { return outcome.reported; }, 20000);
    // The job goes away once it reported.
    (void)QTest::qWaitFor([&guard] { return guard.isNull(); }, 5000);
    // The guard turns null when the job is destroyed; if it is still set after the five seconds,
    // the outcome says so and the test can fail on it.
    outcome.deleted = guard.isNull();
    return outcome;
}

// Answers the next name question: accepted with `text`, or cancelled.
void answerNameQuestion(const QString &text, bool accept)
{
    // Polls without blocking: the question runs its own event loop inside the job.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // The text and the flag are captured by value, because the function has returned long before
    // the timer fires. Callers have to start this before run(), which does not return until the
    // job is over.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, text, accept] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        // No question yet: the timer stays active and looks again 10 ms later.
        if (!dialog) {
            return;
        }
        timer->stop();
        // The timer has no parent and is in the middle of its own signal, so it is deleted later,
        // from the event loop, and not on the spot.
        timer->deleteLater();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Define Attachment Name"));
        QCOMPARE(dialog->labelText(), QStringLiteral("Attachment Name:"));
        dialog->setTextValue(text);
        accept ? dialog->accept() : dialog->reject();
    });
    timer->start();
}

// Supplies both an id and a payload. The item with neither, the default case in vcardErrors(), is
// the one the job reports as invalid.
Olvenda::Item contactItem(const ZuvoContacts::Addressee &contact)
{
    Olvenda::Item item(ZuvoContacts::Addressee::mimeType());
    item.setId(7);
    item.setPayload(contact);
    return item;
}
}

class AttachmentLoadersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A failure here makes QtTest skip the other tests, so a broken gpg setup is reported once,
    // with its cause.
    void initTestCase()
    {
        QVERIFY2(ZuvoTest::GnuPGFixture::instance()->isValid(),
            qPrintable(ZuvoTest::GnuPGFixture::instance()->errorString()));
    }

    void exportsPublicKey()
    {
        auto *fixture = ZuvoTest::GnuPGFixture::instance();
        const QString fpr = QString::fromLatin1(fixture->signer().fingerprint);
        QCOMPARE(fpr.size(), 40);
        auto *job = new AttachmentFromPublicKeyJob(QString());
        // The job was made with an empty fingerprint; the one set here, before the start, is what
        // it exports.
        job->setFingerprint(fpr);
        QCOMPARE(job->fingerprint(), fpr);
        const Outcome outcome = run(job);
        QVERIFY(outcome.deleted);
        QCOMPARE(outcome.error, 0);
        QVERIFY(outcome.part);
        // The name shows the last 8 of the 40 digits, the file name all of them: "0x", 40 digits
        // and ".asc" make 46 characters.
        QCOMPARE(outcome.part->name(), QStringLiteral("OpenPGP key 0x") + fpr.right(8));
        QCOMPARE(outcome.part->fileName(), QStringLiteral("0x") + fpr + QStringLiteral(".asc"));
        QCOMPARE(outcome.part->mimeType(), QByteArray("application/pgp-keys"));
        QVERIFY(outcome.part->data().startsWith("-----BEGIN PGP PUBLIC KEY BLOCK-----"));

        // gpg itself reads the attachment back as that key, without its secret part.
        bool ok = false;
        const QByteArray listing
            = fixture->gpg({ QStringLiteral("--with-colons"), QStringLiteral("--import-options"),
                               QStringLiteral("show-only"), QStringLiteral("--import") },
                outcome.part->data(), &ok);
        QVERIFY(ok);
        QVERIFY(listing.contains("fpr:::::::::" + fixture->signer().fingerprint));
        // The first record is checked by startsWith(), the later ones by a search anchored on the
        // newline, so a secret key record would be noticed on any line.
        QVERIFY(listing.startsWith("pub:"));
        QVERIFY(!listing.contains("\nsec:"));
    }

    void vcardOfContact_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("named") << QStringLiteral("Ada Lovelace")
                               << QStringLiteral("Ada Lovelace.vcf");
        // Without a name to build the file name from, the job falls back to "vcard".
        QTest::newRow("no name") << QString() << QStringLiteral("vcard.vcf");
    }
    void vcardOfContact()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, fileName);
        ZuvoContacts::Addressee contact;
        if (!fullName.isEmpty()) {
            contact.setNameFromString(fullName);
        }
        // The address keeps the nameless contact from being empty. A contact with neither name nor
        // address is refused, as vcardErrors() shows.
        contact.insertEmail(QStringLiteral("ada@example.org"));
        const Outcome outcome = run(new AttachmentVcardFromAddressBookJob(contactItem(contact)));
        QCOMPARE(outcome.error, 0);
        QVERIFY(outcome.part);
        QCOMPARE(outcome.part->name(), fileName);
        QCOMPARE(outcome.part->fileName(), fileName);
        QCOMPARE(outcome.part->mimeType(), QByteArray("text/x-vcard"));
        const QByteArray data = outcome.part->data();
        QVERIFY(data.startsWith("BEGIN:VCARD"));
        QVERIFY(data.contains("ada@example.org"));
    }

    void vcardOfGroup()
    {
        // The members carry their name and address within the group itself, so no contact has to
        // be looked up for them.
        ZuvoContacts::ContactGroup group(QStringLiteral("Team"));
        group.append(ZuvoContacts::ContactGroup::Data(
            QStringLiteral("Dora Ek"), QStringLiteral("dora@example.org")));
        group.append(ZuvoContacts::ContactGroup::Data(
            QStringLiteral("Eli Fox"), QStringLiteral("eli@example.org")));
        Olvenda::Item item(ZuvoContacts::ContactGroup::mimeType());
        item.setId(8);
        item.setPayload(group);
        const Outcome outcome = run(new AttachmentVcardFromAddressBookJob(item));
        QCOMPARE(outcome.error, 0);
        QCOMPARE(outcome.part->fileName(), QStringLiteral("Team.vcf"));
        const QByteArray data = outcome.part->data();
        // A group becomes one file with a card for each member: two members, two cards.
        QCOMPARE(data.count("BEGIN:VCARD"), 2);
        QVERIFY(data.contains("VERSION:4.0"));
        QVERIFY(data.contains("dora@example.org") && data.contains("eli@example.org"));
    }

    // The error code is the same for the four rows, so the text is what tells the causes apart.
    void vcardErrors_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("invalid item") << 0 << QStringLiteral("Invalid Contact");
        QTest::newRow("empty contact") << 1 << QStringLiteral("Invalid Contact");
        QTest::newRow("not a contact") << 2 << QStringLiteral("Unknown Contact Type");
        QTest::newRow("empty group") << 3 << QStringLiteral("Impossible to generate vCard.");
    }
    void vcardErrors()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        Olvenda::Item item;
        switch (kind) {
        case 1:
            item = contactItem(ZuvoContacts::Addressee());
            break;
        case 2:
            item = Olvenda::Item(QStringLiteral("text/plain"));
            // With an id and a payload this item is valid; it is refused for its type, hence a
            // different message from the first two rows.
            item.setId(9);
            item.setPayload(QStringLiteral("not a contact"));
            break;
        case 3:
            item = Olvenda::Item(ZuvoContacts::ContactGroup::mimeType());
            item.setId(10);
            // The group has a name but no members, so no card can be written for it.
            item.setPayload(ZuvoContacts::ContactGroup(QStringLiteral("Empty")));
            break;
        // Kind 0 leaves the item as it was constructed, without id or payload.
        default:
            break;
        }
        const Outcome outcome = run(new AttachmentVcardFromAddressBookJob(item));
        QVERIFY(outcome.deleted);
        QCOMPARE(outcome.error, 100);
        QCOMPARE(outcome.errorText, text);
        QVERIFY(!outcome.part);
    }

    void clipboard_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("name");
        // The umlaut and the sharp s take two bytes each in UTF-8, so these 10 characters must
        // arrive as 12 bytes, with the line break kept.
        QTest::newRow("named") << QStringLiteral("Grüße\nline") << QStringLiteral("notes.txt")
                               << QStringLiteral("notes.txt");
        // Accepting an empty name is not a cancellation: the part is made under a default name.
        QTest::newRow("empty answer")
            << QStringLiteral("x") << QString() << QStringLiteral("Clipboard Text");
        // Text made of blanks counts as text; it is neither trimmed nor refused as an empty
        // clipboard.
        QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("b")
                                << QStringLiteral("b");
    }
    void clipboard()
    {
        QFETCH(QString, text);
        QFETCH(QString, answer);
        QFETCH(QString, name);
        QApplication::clipboard()->setText(text);
        // Has to be started first, as the question appears while run() is waiting.
        answerNameQuestion(answer, true);
        const Outcome outcome = run(new AttachmentClipBoardJob);
        QCOMPARE(outcome.error, 0);
        QCOMPARE(outcome.part->name(), name);
        QCOMPARE(outcome.part->fileName(), name);
        QCOMPARE(outcome.part->mimeType(), QByteArray("text/plain"));
        QCOMPARE(outcome.part->data(), text.toUtf8());
    }

    void clipboardEmptyOrCancelled()
    {
        QApplication::clipboard()->clear();
        // No answer is prepared: with an empty clipboard the job fails before it would ask for a
        // name.
        Outcome outcome = run(new AttachmentClipBoardJob);
        QCOMPARE(outcome.error, 100);
        QCOMPARE(outcome.errorText, QStringLiteral("No text found in Clipboard"));

        // A cancelled question ends the job as cancelled, without a part.
        QApplication::clipboard()->setText(QStringLiteral("text"));
        answerNameQuestion(QStringLiteral("ignored"), false);
        outcome = run(new AttachmentClipBoardJob);
        // A cancelled job still emits its result and deletes itself. Its error code differs from
        // the 100 of a real failure, so the receiver can stay silent about it.
        QVERIFY(outcome.reported);
        QVERIFY(outcome.deleted);
        QCOMPARE(outcome.error, int(ZuvoJob::KilledJobError));
        QVERIFY(!outcome.part);
    }
};

ZUVO_TEST_GUI_MAIN(AttachmentLoadersTest)
#include "tst_attachmentloaders.moc"
