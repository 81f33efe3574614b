// A recipient's crypto preferences in the contact's custom fields, and saving them into the
// address book.
#include "scrivel/keys/contactpreference.h"
#include "scrivel/keys/savecontactpreferencejob.h"

#include "olvenda/item.h"
#include "olvenda/job.h"
#include "olvenda/testing/store.h"
#include "testsupport/testenvironment.h"
#include "zuvocontacts/addressee.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QSignalSpy>
#include <QTest>

using Olvenda::Testing::Store;
using Scrivel::ContactPreference;
using ZuvoContacts::Addressee;
namespace MB = ZuvoMessageBox;

// Lets these enums travel through addColumn() and QFETCH. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Sigvard::EncryptionPreference)
Q_DECLARE_METATYPE(Sigvard::SigningPreference)
Q_DECLARE_METATYPE(Sigvard::CryptoMessageFormat)

namespace
{
// The application name under which the contact's custom fields are kept; a field is found by this
// name and its key together, so a wrong name here would make fields look empty.
const QString app = QStringLiteral("MARNIO");

// Makes a top-level folder for contacts and returns it as the store gives it back. The content
// type matters: the folder question offers just the folders that can hold contacts, as
// saveCreatesAContactAfterAsking() checks.
Olvenda::Collection makeAddressBook(const QString &name)
{
    Olvenda::Collection c;
    c.setName(name);
    c.setParentCollection(Olvenda::Collection::root());
    c.setContentMimeTypes({ Addressee::mimeType() });
    c.setRights(Olvenda::Collection::AllRights);
    return Store::createCollection(c);
}

// Stores a contact with the address as its preferred one. The custom fields go in under the
// application name above, so callers pass bare keys such as OPENPGPFP.
Olvenda::Item storeContact(const Olvenda::Collection &book, const QString &name,
    const QString &email, const QMap<QString, QString> &customs = {})
{
    Addressee contact;
    contact.setNameFromString(name);
    contact.insertEmail(email, true);
    // Iterators are used because a range-based loop over a QMap gives the values without their
    // keys.
    for (auto it = customs.begin(); it != customs.end(); ++it) {
        contact.insertCustom(app, it.key(), it.value());
    }
    Olvenda::Item item;
    item.setMimeType(Addressee::mimeType());
    item.setPayload<Addressee>(contact);
    return Store::createItem(item, book);
}

// Reads each item again by its id, so the tests see what the store holds after a save. The order
// is that of Store::items(); saveUpdatesTheFirstContactFound() relies on index 0 being the contact
// stored first.
QList<Addressee> contactsIn(const Olvenda::Collection &book)
{
    QList<Addressee> out;
    for (const Olvenda::Item &item : Store::items(book)) {
        out << Store::item(item.id()).payload<Addressee>();
    }
    return out;
}

// No field has the value that an empty contact gives. That makes it useful twice: as data to save,
// and as a used object to read into, where a field that reading forgets would keep its sample
// value and be noticed.
ContactPreference samplePreference()
{
    ContactPreference pref;
    pref.encryptionPreference = Sigvard::EncryptionPrefAlways;
    pref.signingPreference = Sigvard::SigningPrefAsk;
    pref.cryptoMessageFormat = Sigvard::FormatSmime;
    pref.pgpKeyFingerprints = { QStringLiteral("AAAA"), QStringLiteral("BBBB") };
    pref.smimeCertFingerprints = { QStringLiteral("CCCC") };
    return pref;
}

// Runs a save to its end and answers whether it stored the preference.
bool runSave(const QString &email, const ContactPreference &pref)
{
    // The job gets no parent and deletes itself after the signal, so it must not be touched after
    // the wait; the spy keeps the arguments. The spy is made before start() so that no signal is
    // missed. A timeout also gives false, which is why tests of a failure or cancel run the job
    // themselves.
    auto *job = new Scrivel::SaveContactPreferenceJob(email, pref);
    QSignalSpy spy(job, &Scrivel::SaveContactPreferenceJob::finished);
    job->start();
    if (!spy.wait(10000)) {
        return false;
    }
    return spy.first().at(0).toBool();
}
}

class ContactPreferenceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and data row, so neither contacts nor unused scripted answers
    // pass from one test to the next.
    void init()
    {
        Store::reset();
        MB::Testing::reset();
    }

    void roundTrip_data()
    {
        QTest::addColumn<Sigvard::EncryptionPreference>("enc");
        QTest::addColumn<Sigvard::SigningPreference>("sign");
        QTest::addColumn<Sigvard::CryptoMessageFormat>("format");
        QTest::addColumn<QStringList>("pgp");
        QTest::addColumn<QStringList>("smime");
        QTest::newRow("defaults") << Sigvard::EncryptionPrefUnset << Sigvard::SigningPrefUnset
                                  << Sigvard::FormatAny << QStringList() << QStringList();
        QTest::newRow("all set") << Sigvard::EncryptionPrefAskIfPossible
                                 << Sigvard::SigningPrefNever << Sigvard::FormatOpenPgpMime
                                 << QStringList { QStringLiteral("F1"), QStringLiteral("F2") }
                                 << QStringList { QStringLiteral("S1") };
        QTest::newRow("inline") << Sigvard::EncryptionPrefNever << Sigvard::SigningPrefAlways
                                << Sigvard::FormatInlineOpenPgp
                                << QStringList { QStringLiteral("F1") } << QStringList();
    }

    // Writes a preference into a contact and reads it back into an object with other values, so
    // that the "defaults" row also proves that reading overwrites the fields.
    void roundTrip()
    {
        QFETCH(Sigvard::EncryptionPreference, enc);
        QFETCH(Sigvard::SigningPreference, sign);
        QFETCH(Sigvard::CryptoMessageFormat, format);
        QFETCH(QStringList, pgp);
        QFETCH(QStringList, smime);
        ContactPreference pref;
        pref.encryptionPreference = enc;
        pref.signingPreference = sign;
        pref.cryptoMessageFormat = format;
        pref.pgpKeyFingerprints = pgp;
        pref.smimeCertFingerprints = smime;
        Addressee contact;
        // A field of another application in the same contact has to survive the write.
        contact.insertCustom(QStringLiteral("OTHER"), QStringLiteral("KEEP"), QStringLiteral("me"));
        pref.fillAddressee(contact);
        QCOMPARE(
            contact.custom(QStringLiteral("OTHER"), QStringLiteral("KEEP")), QStringLiteral("me"));
        // The stored form is a plain comma list: F1 and F2 become "F1,F2".
        QCOMPARE(contact.custom(app, QStringLiteral("OPENPGPFP")), pgp.join(QLatin1Char(',')));
        QCOMPARE(contact.custom(app, QStringLiteral("CRYPTOENCRYPTPREF")),
            Sigvard::encryptionPreferenceToString(enc));

        ContactPreference back = samplePreference();
        back.fillFromAddressee(contact);
        QCOMPARE(back.encryptionPreference, enc);
        QCOMPARE(back.signingPreference, sign);
        QCOMPARE(back.cryptoMessageFormat, format);
        QCOMPARE(back.pgpKeyFingerprints, pgp);
        QCOMPARE(back.smimeCertFingerprints, smime);
    }

    void readingReplacesEveryField()
    {
        Addressee contact;
        // Empty parts between commas are dropped, so this text gives the two entries AAAA and
        // BBBB. The contact has none of the other fields, and each of those has to fall back to
        // its default instead of keeping the sample value.
        contact.insertCustom(app, QStringLiteral("OPENPGPFP"), QStringLiteral(",AAAA,,BBBB,"));
        ContactPreference pref = samplePreference();
        pref.fillFromAddressee(contact);
        QCOMPARE(pref.pgpKeyFingerprints,
            (QStringList { QStringLiteral("AAAA"), QStringLiteral("BBBB") }));
        QVERIFY(pref.smimeCertFingerprints.isEmpty());
        QCOMPARE(pref.encryptionPreference, Sigvard::EncryptionPrefUnset);
        QCOMPARE(pref.signingPreference, Sigvard::SigningPrefUnset);
        QCOMPARE(pref.cryptoMessageFormat, Sigvard::FormatAny);
    }

    // Clearing a preference must not leave the old fingerprints in the contact.
    void writingClearsEmptiedFields()
    {
        Addressee contact;
        samplePreference().fillAddressee(contact);
        // Writing a default preference over the sample has to blank the fields. If empty values
        // were skipped on writing, the sample's fingerprints would still be read back below.
        ContactPreference().fillAddressee(contact);
        ContactPreference back = samplePreference();
        back.fillFromAddressee(contact);
        QVERIFY(back.pgpKeyFingerprints.isEmpty());
        QVERIFY(back.smimeCertFingerprints.isEmpty());
        QCOMPARE(back.encryptionPreference, Sigvard::EncryptionPrefUnset);
        QCOMPARE(back.cryptoMessageFormat, Sigvard::FormatAny);
    }

    // Two contacts share the address. The job asks the search for one result, so just the first is
    // changed and its old fingerprint replaced. The save uses another letter case than the
    // contacts, which must still match. A contact that exists needs no name or folder, hence no
    // questions.
    void saveUpdatesTheFirstContactFound()
    {
        const auto book = makeAddressBook(QStringLiteral("Contacts"));
        storeContact(book, QStringLiteral("First"), QStringLiteral("shared@example.org"),
            { { QStringLiteral("OPENPGPFP"), QStringLiteral("OLD") } });
        storeContact(book, QStringLiteral("Second"), QStringLiteral("shared@example.org"));
        QVERIFY(runSave(QStringLiteral("Shared@Example.org"), samplePreference()));
        const auto contacts = contactsIn(book);
        QCOMPARE(contacts.size(), 2);
        QCOMPARE(contacts[0].custom(app, QStringLiteral("OPENPGPFP")), QStringLiteral("AAAA,BBBB"));
        QCOMPARE(contacts[0].custom(app, QStringLiteral("SMIMEFP")), QStringLiteral("CCCC"));
        QVERIFY(contacts[1].custom(app, QStringLiteral("OPENPGPFP")).isEmpty());
        QVERIFY(MB::Testing::questions().isEmpty());
    }

    void saveCreatesAContactAfterAsking_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("named") << QStringLiteral("Ann Other");
        // Ok with an empty name is not a cancel: the contact is still created, with its address
        // and preferences.
        QTest::newRow("empty name") << QString();
    }

    void saveCreatesAContactAfterAsking()
    {
        QFETCH(QString, name);
        // A folder for mails beside the address book gives the folder question something to leave
        // out.
        Olvenda::Collection mailOnly;
        mailOnly.setName(QStringLiteral("Mails"));
        mailOnly.setParentCollection(Olvenda::Collection::root());
        mailOnly.setContentMimeTypes({ QStringLiteral("message/rfc822") });
        Store::createCollection(mailOnly);
        const auto book = makeAddressBook(QStringLiteral("Friends"));

        // Scripted answers are used up in the order of the questions, so the name has to be pushed
        // before the folder.
        MB::Answer nameAnswer(MB::Ok);
        nameAnswer.text = name;
        MB::Testing::pushAnswer(nameAnswer);
        MB::Answer folderAnswer(MB::Ok);
        folderAnswer.text = QStringLiteral("Friends");
        MB::Testing::pushAnswer(folderAnswer);
        QVERIFY(runSave(QStringLiteral("new@example.org"), samplePreference()));

        const auto questions = MB::Testing::questions();
        QCOMPARE(questions.size(), 2);
        QCOMPARE(questions[0].title, QStringLiteral("Name Selection"));
        QCOMPARE(questions[0].text,
            QStringLiteral(
                "Which name shall the contact 'new@example.org' have in your address book?"));
        QCOMPARE(questions[1].text,
            QStringLiteral("Select the address book folder to store the new contact in:"));
        // Only folders that hold contacts are offered.
        QVERIFY(questions[1].buttons.contains(QStringLiteral("Friends")));
        QVERIFY(!questions[1].buttons.contains(QStringLiteral("Mails")));

        const auto contacts = contactsIn(book);
        QCOMPARE(contacts.size(), 1);
        QCOMPARE(contacts[0].preferredEmail(), QStringLiteral("new@example.org"));
        QCOMPARE(contacts[0].custom(app, QStringLiteral("OPENPGPFP")), QStringLiteral("AAAA,BBBB"));
    }

    void cancelChangesNothing_data()
    {
        // The index of the question that is canceled; index + 1 is also the number of questions
        // that may have been asked by then.
        QTest::addColumn<int>("canceledQuestion");
        QTest::newRow("name") << 0;
        QTest::newRow("folder") << 1;
    }

    void cancelChangesNothing()
    {
        QFETCH(int, canceledQuestion);
        const auto book = makeAddressBook(QStringLiteral("Friends"));
        MB::Answer ok(MB::Ok);
        ok.text = QStringLiteral("Friends");
        // For row 0 the name question is canceled and the second answer stays unused. For row 1
        // the text "Friends" serves as the contact's name, and the second answer cancels the
        // folder question.
        MB::Testing::pushAnswer(canceledQuestion == 0 ? MB::Answer(MB::Cancel) : ok);
        MB::Testing::pushAnswer(MB::Answer(MB::Cancel));
        auto *job = new Scrivel::SaveContactPreferenceJob(
            QStringLiteral("x@example.org"), samplePreference());
        QSignalSpy spy(job, &Scrivel::SaveContactPreferenceJob::finished);
        job->start();
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.first().at(0).toBool(), false);
        // The empty text is what tells a cancel from a failure, so the job is run here directly;
        // runSave() would hand back the bool alone.
        QVERIFY(spy.first().at(1).toString().isEmpty());
        QCOMPARE(MB::Testing::questions().size(), canceledQuestion + 1);
        QVERIFY(contactsIn(book).isEmpty());
    }

    // Two saves for an address without a contact: the second finds the contact the first made.
    void concurrentSavesMakeOneContact()
    {
        const auto book = makeAddressBook(QStringLiteral("Friends"));
        MB::Answer nameAnswer(MB::Ok);
        nameAnswer.text = QStringLiteral("Once");
        MB::Answer folderAnswer(MB::Ok);
        folderAnswer.text = QStringLiteral("Friends");
        // One name and one folder answer for two saves: the second save must not ask anything.
        MB::Testing::pushAnswer(nameAnswer);
        MB::Testing::pushAnswer(folderAnswer);

        ContactPreference second = samplePreference();
        second.pgpKeyFingerprints = { QStringLiteral("DDDD") };
        auto *first = new Scrivel::SaveContactPreferenceJob(
            QStringLiteral("twice@example.org"), samplePreference());
        // The upper-case spelling has to end up in the same queue as the first save, since queues
        // are keyed by the lower-case address.
        auto *next
            = new Scrivel::SaveContactPreferenceJob(QStringLiteral("TWICE@example.org"), second);
        QSignalSpy firstSpy(first, &Scrivel::SaveContactPreferenceJob::finished);
        QSignalSpy nextSpy(next, &Scrivel::SaveContactPreferenceJob::finished);
        first->start();
        next->start();
        // Waiting for the second job is enough: it begins after the first has emitted its signal,
        // so both spies are filled by then.
        QVERIFY(nextSpy.wait(10000));
        QCOMPARE(firstSpy.count(), 1);
        QVERIFY(firstSpy.first().at(0).toBool());
        QVERIFY(nextSpy.first().at(0).toBool());
        const auto contacts = contactsIn(book);
        QCOMPARE(contacts.size(), 1);
        // The second save ran last and changed the contact the first one made, so its fingerprint
        // replaces AAAA,BBBB.
        QCOMPARE(contacts[0].custom(app, QStringLiteral("OPENPGPFP")), QStringLiteral("DDDD"));
        QCOMPARE(MB::Testing::questions().size(), 2);
    }

    // A failed write reaches the caller and the user instead of vanishing into the log.
    void failureIsReported()
    {
        const auto book = makeAddressBook(QStringLiteral("Contacts"));
        storeContact(book, QStringLiteral("First"), QStringLiteral("a@example.org"));
        // The contact exists, so the save takes the modify path, and the failure is set up for
        // that kind of job.
        Store::failNextJob(
            "Olvenda::ItemModifyJob", Olvenda::Job::AccessDenied, QStringLiteral("read-only book"));
        // Answers the error box, which goes through the same scripted boxes as the questions. It
        // has to be the single box shown, because the contact was found without asking.
        MB::Testing::pushAnswer(MB::Answer(MB::Ok));
        auto *job = new Scrivel::SaveContactPreferenceJob(
            QStringLiteral("a@example.org"), samplePreference());
        QSignalSpy spy(job, &Scrivel::SaveContactPreferenceJob::finished);
        job->start();
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.first().at(0).toBool(), false);
        QVERIFY(spy.first().at(1).toString().contains(QStringLiteral("read-only book")));
        const auto questions = MB::Testing::questions();
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions[0].type, MB::QuestionType::Error);
        QVERIFY(questions[0].text.contains(QStringLiteral("a@example.org")));
    }
};

ZUVO_TEST_GUI_MAIN(ContactPreferenceTest)
#include "tst_contactpreference.moc"
