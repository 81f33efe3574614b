// The contact search over the stored contacts of every folder: criteria, match modes, limits,
// other payload types left alone, and the job's usual reporting (once, later, or killed quietly).
#include "testsupport/testenvironment.h"

#include "olvenda/contactsearchjob.h"
#include "olvenda/itemcopyjob.h"
#include "olvenda/testing/store.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Olvenda;
using ZuvoContacts::Addressee;

namespace
{
// The nickname is optional because one contact is meant to have none, which the nickname rows of
// search_data() rely on.
Addressee contact(const QString &uid, const QString &name, const QStringList &emails,
    const QString &nick = QString())
{
    Addressee a;
    a.setUid(uid);
    a.setNameFromString(name);
    a.setNickName(nick);
    for (const QString &email : emails) {
        a.insertEmail(email);
    }
    return a;
}

// Returns the item as stored. Callers check isValid() on it to see whether storing worked, and use
// its id for later changes.
Item storeContact(const Addressee &a, const Collection &folder)
{
    Item item(Addressee::mimeType());
    item.setPayload(a);
    return Testing::Store::createItem(item, folder);
}

// Duplicates are kept, so a contact stored twice appears twice.
// followsTheStoreAfterTheFirstSearch() counts copies this way.
QStringList uids(const Addressee::List &list)
{
    QStringList out;
    for (const Addressee &a : list) {
        out.append(a.uid());
    }
    return out;
}
}

class ContactSearchJobTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Builds three contacts in a folder and its sub-folder, plus a message that is not a contact.
    // The details are chosen for search_data(): Ada has two addresses, Bob's is stored in mixed
    // case, and Bobby shares Bob's beginning but has no nickname.
    void init()
    {
        Testing::Store::reset();
        Collection book;
        book.setName(QStringLiteral("Address Book"));
        book.setParentCollection(Collection::root());
        book.setContentMimeTypes({ Addressee::mimeType() });
        mBook = Testing::Store::createCollection(book);
        QVERIFY(mBook.isValid());
        // Copies the description and not the stored mBook, so the sub-folder takes over the
        // content types without taking over an id.
        Collection sub = book;
        sub.setName(QStringLiteral("Colleagues"));
        sub.setParentCollection(mBook);
        const Collection colleagues = Testing::Store::createCollection(sub);
        QVERIFY(colleagues.isValid());
        QVERIFY(storeContact(
            contact(QStringLiteral("u-ada"), QStringLiteral("Ada Lovelace"),
                { QStringLiteral("ada@example.org"), QStringLiteral("countess@example.org") },
                QStringLiteral("ada")),
            mBook)
                    .isValid());
        QVERIFY(storeContact(contact(QStringLiteral("u-bob"), QStringLiteral("Bob Builder"),
                                 { QStringLiteral("Bob@Example.NET") }, QStringLiteral("bob")),
            colleagues)
                    .isValid());
        QVERIFY(storeContact(contact(QStringLiteral("u-bobby"), QStringLiteral("Bobby Tables"),
                                 { QStringLiteral("bobby@example.net") }),
            colleagues)
                    .isValid());
        // A message in a mail folder is no contact, whatever it says.
        const Collection inbox = Testing::Store::createCollection(QStringLiteral("inbox"));
        // The payload is exactly an address that the tests search for. A search that matched on
        // text without checking the payload's type would return this item as well.
        Item note(QStringLiteral("message/rfc822"));
        note.setPayload(QStringLiteral("ada@example.org"));
        QVERIFY(Testing::Store::createItem(note, inbox).isValid());
    }

    // Expected uids are in a fixed order, Ada from the parent folder first, then Bob and Bobby
    // from the sub-folder in the order they were stored.
    void search_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("match");
        QTest::addColumn<QStringList>("expected");
        const int exact = ContactSearchJob::ExactMatch;
        QTest::newRow("email, second address")
            << int(ContactSearchJob::Email) << "countess@example.org" << exact
            << QStringList { "u-ada" };
        QTest::newRow("email ignores case, sub-folder")
            << int(ContactSearchJob::Email) << "bob@example.net" << exact
            << QStringList { "u-bob" };
        QTest::newRow("email exact is not a prefix")
            << int(ContactSearchJob::Email) << "bob@example" << exact << QStringList {};
        QTest::newRow("email starts with")
            << int(ContactSearchJob::Email) << "bob" << int(ContactSearchJob::StartsWithMatch)
            << QStringList { "u-bob", "u-bobby" };
        // Both of Ada's addresses contain this text, yet she must be listed once: a contact is a
        // hit or not, however many of its addresses match.
        QTest::newRow("email contains")
            << int(ContactSearchJob::Email) << "example.org" << int(ContactSearchJob::ContainsMatch)
            << QStringList { "u-ada" };
        QTest::newRow("nickname") << int(ContactSearchJob::NickName) << "BOB" << exact
                                  << QStringList { "u-bob" };
        // Bobby has this as part of the name and uid but has no nickname, so the search must not
        // fall back to other fields. Bob's nickname "bob" is shorter than the value and does not
        // match either.
        QTest::newRow("nickname unknown")
            << int(ContactSearchJob::NickName) << "bobby" << exact << QStringList {};
        QTest::newRow("uid") << int(ContactSearchJob::ContactUid) << "u-bobby" << exact
                             << QStringList { "u-bobby" };
        // Uids are identifiers and are compared exactly, unlike the addresses, names and nicknames
        // above.
        QTest::newRow("uid is case-sensitive")
            << int(ContactSearchJob::ContactUid) << "U-BOBBY" << exact << QStringList {};
        QTest::newRow("name contains")
            << int(ContactSearchJob::Name) << "bob" << int(ContactSearchJob::ContainsMatch)
            << QStringList { "u-bob", "u-bobby" };
        // An empty value means no filter, even with ExactMatch, and returns the contacts of all
        // folders. The message in the inbox still stays out.
        QTest::newRow("empty value finds all") << int(ContactSearchJob::Email) << "" << exact
                                               << QStringList { "u-ada", "u-bob", "u-bobby" };
    }
    // Runs the job through the event loop and its result signal, the way an asynchronous caller
    // would; limitAndExec() covers exec().
    void search()
    {
        QFETCH(int, criterion);
        QFETCH(QString, value);
        QFETCH(int, match);
        auto *job = new ContactSearchJob;
        job->setQuery(
            ContactSearchJob::Criterion(criterion), value, ContactSearchJob::Match(match));
        // The spy is created before the event loop runs, so the signal cannot slip past it.
        QSignalSpy result(job, &ZuvoJob::result);
        Addressee::List found;
        Item::List items;
        // The results are copied out inside the handler, where the job is certain to be alive. The
        // cast is sound because this handler is connected to a single job, which is a
        // ContactSearchJob. wait() returns only after the signal has reached every slot, so both
        // lists are filled by then.
        connect(job, &ZuvoJob::result, this, [&](ZuvoJob *j) {
            found = static_cast<ContactSearchJob *>(j)->contacts();
            items = static_cast<ContactSearchJob *>(j)->items();
        });
        QVERIFY(result.wait());
        QCOMPARE(result.size(), 1);
        QCOMPARE(job->error(), 0);
        QTEST(uids(found), "expected");
        QCOMPARE(items.size(), found.size());
        // contacts() and items() must run in parallel: the entry at an index in one belongs to the
        // entry at the same index in the other.
        for (int i = 0; i < items.size(); ++i) {
            QVERIFY(items.at(i).isValid());
            QCOMPARE(items.at(i).payload<Addressee>(), found.at(i));
        }
    }

    void limitAndExec()
    {
        // QPointer becomes null when the job is deleted, which lets the last line of this test
        // observe the deletion without touching freed memory.
        QPointer<ContactSearchJob> job = new ContactSearchJob;
        job->setQuery(
            ContactSearchJob::Email, QStringLiteral("example"), ContactSearchJob::ContainsMatch);
        // "example" occurs in the addresses of all three contacts, so it is the limit that cuts
        // the result down to the first one, Ada.
        job->setLimit(1);
        QVERIFY(job->exec());
        QCOMPARE(uids(job->contacts()), QStringList { QStringLiteral("u-ada") });
        QCOMPARE(job->items().size(), 1);
        // exec() leaves the job alive for the caller to read; it goes with the next event loop.
        QTRY_VERIFY(job.isNull());
    }

    // The job is killed before the event loop has had a chance to run it. It must then delete
    // itself without ever emitting result.
    void killedQuietlyNeverReports()
    {
        QPointer<ContactSearchJob> job = new ContactSearchJob;
        job->setQuery(ContactSearchJob::Email, QStringLiteral("ada@example.org"));
        QSignalSpy result(job.data(), &ZuvoJob::result);
        QVERIFY(job->kill(ZuvoJob::Quietly));
        // Waiting for the deletion also runs the event loop, which gives a wrongly queued result
        // the chance to show up before the count is checked.
        QTRY_VERIFY(job.isNull());
        QCOMPARE(result.size(), 0);
    }

    // A caller may connect to the signal after creating the job and setting its query, so neither
    // step may report at once. The count is 0 until wait() enters the event loop, and then exactly
    // 1.
    void reportsLaterNotInline()
    {
        auto *job = new ContactSearchJob;
        job->setQuery(ContactSearchJob::Email, QStringLiteral("ada@example.org"));
        QSignalSpy result(job, &ZuvoJob::result);
        QCOMPARE(result.size(), 0);
        QVERIFY(result.wait());
        QCOMPARE(result.size(), 1);
    }

    // The look-up reads the contacts only, and what it found first is no snapshot: contacts
    // added, copied, moved, changed and removed after it (a whole folder of them too) are found
    // or gone at the next, with real messages beside them that mention the same address; a store
    // opened again from its file finds its contacts as well.
    void followsTheStoreAfterTheFirstSearch()
    {
        // Declared first so that the folder outlives everything below that uses the store file in
        // it.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Switches from the store that init() filled to a new one in a file. Its contacts do not
        // come along, which is why the first look-up further down finds nobody.
        QVERIFY(Testing::Store::open(dir.filePath(QStringLiteral("store.sqlite"))));
        Collection book;
        book.setName(QStringLiteral("Address Book"));
        book.setParentCollection(Collection::root());
        book.setContentMimeTypes({ Addressee::mimeType() });
        book = Testing::Store::createCollection(book);
        // Starts from the stored book, so parent and content types are the same. The two must
        // still end up as separate folders, since "Other" is removed at the end while the book's
        // contact has to remain.
        Collection other = book;
        other.setName(QStringLiteral("Other"));
        other = Testing::Store::createCollection(other);
        QVERIFY(book.isValid() && other.isValid());
        const Collection inbox = Testing::Store::createCollection(QStringLiteral("inbox"));
        QString error;
        QCOMPARE(Testing::Store::importMbox(
                     QStringLiteral(ZUVO_TEST_DATA_DIR "/three.mbox"), inbox, &error),
            3);
        Item mention(QStringLiteral("message/rfc822"));
        mention.setPayload(QStringLiteral("ada@example.org"));
        QVERIFY(Testing::Store::createItem(mention, inbox).isValid());

        // A failed job gives the single entry "error" instead of an empty list; otherwise a
        // failure would pass wherever no contact is expected.
        auto find = [](const QString &address) {
            auto *job = new ContactSearchJob;
            job->setQuery(ContactSearchJob::Email, address);
            return job->exec() ? uids(job->contacts()) : QStringList { QStringLiteral("error") };
        };
        // Searching before any contact exists is deliberate: a job that remembered this empty
        // answer would fail at the next look-up.
        QCOMPARE(find(QStringLiteral("ada@example.org")), QStringList());
        const Item ada = storeContact(contact(QStringLiteral("u-ada"), QStringLiteral("Ada"),
                                          { QStringLiteral("ada@example.org") }),
            book);
        const Item bob = storeContact(contact(QStringLiteral("u-bob"), QStringLiteral("Bob"),
                                          { QStringLiteral("bob@example.org") }),
            other);
        QVERIFY(ada.isValid() && bob.isValid());
        QCOMPARE(find(QStringLiteral("ada@example.org")), QStringList { QStringLiteral("u-ada") });
        // A moved contact must be found once, neither lost from its old folder nor counted in
        // both.
        QVERIFY(Testing::Store::moveItem(ada, other));
        QCOMPARE(find(QStringLiteral("ada@example.org")), QStringList { QStringLiteral("u-ada") });
        // The copy keeps the contact's uid, so the look-up gives "u-bob" twice: the original in
        // "Other" and the copy in the book.
        auto *copy = new ItemCopyJob(Item::List { bob }, book);
        QVERIFY(copy->exec());
        QCOMPARE(find(QStringLiteral("bob@example.org")),
            (QStringList { QStringLiteral("u-bob"), QStringLiteral("u-bob") }));
        // Removes the original by its item. The copy shares the uid but is a separate item and
        // stays.
        QVERIFY(Testing::Store::removeItem(bob));
        QCOMPARE(find(QStringLiteral("bob@example.org")), QStringList { QStringLiteral("u-bob") });

        // A contact changed after it was found is found by what it holds now.
        Item changed = Testing::Store::item(ada.id());
        changed.setPayload(contact(
            QStringLiteral("u-ada"), QStringLiteral("Ada"), { QStringLiteral("ada@new.example") }));
        QVERIFY(Testing::Store::modifyItem(changed).isValid());
        QCOMPARE(find(QStringLiteral("ada@example.org")), QStringList());
        QCOMPARE(find(QStringLiteral("ada@new.example")), QStringList { QStringLiteral("u-ada") });
        // Puts the first address back, since the steps after the store is reopened search for it
        // again.
        changed.setPayload(contact(
            QStringLiteral("u-ada"), QStringLiteral("Ada"), { QStringLiteral("ada@example.org") }));
        QVERIFY(Testing::Store::modifyItem(changed).isValid());

        // Another process, or this one later: the same file, the same contacts.
        QVERIFY(Testing::Store::open(dir.filePath(QStringLiteral("store.sqlite"))));
        QCOMPARE(find(QStringLiteral("ada@example.org")), QStringList { QStringLiteral("u-ada") });
        // Ada was moved into this folder and goes with it, while Bob's remaining copy lies in the
        // book and is still found. The folder is looked up by its old id, so ids must survive
        // reopening the file.
        QVERIFY(Testing::Store::removeCollection(Testing::Store::collection(other.id())));
        QCOMPARE(find(QStringLiteral("ada@example.org")), QStringList());
        QCOMPARE(find(QStringLiteral("bob@example.org")), QStringList { QStringLiteral("u-bob") });
        // Three imported messages and the one that mentions the address make four; none of the
        // contact changes may have touched them.
        QCOMPARE(Testing::Store::items(inbox).size(), 4);
    }

private:
    Collection mBook;
};

ZUVO_TEST_GUI_MAIN(ContactSearchJobTest)
#include "tst_contactsearchjob.moc"
