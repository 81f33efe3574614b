// Contact groups over the stored contacts: finding groups by name, and expanding a group's
// inline entries and references into contacts.
#include "testsupport/testenvironment.h"

#include "olvenda/contactgroupexpandjob.h"
#include "olvenda/contactgroupsearchjob.h"
#include "olvenda/testing/store.h"

#include <QTest>

using namespace Olvenda;
using ZuvoContacts::Addressee;
using ZuvoContacts::ContactGroup;

namespace
{
Item store(const Item &item, const Collection &folder)
{
    return Testing::Store::createItem(item, folder);
}

// The addresses are added in the given order and none is marked as preferred; that choice is left
// to the group's reference.
Item contactItem(const QString &uid, const QString &name, const QStringList &emails)
{
    Addressee a;
    a.setUid(uid);
    a.setNameFromString(name);
    for (const QString &email : emails) {
        a.insertEmail(email);
    }
    Item item(Addressee::mimeType());
    item.setPayload(a);
    return item;
}

Item groupItem(const ContactGroup &group)
{
    Item item(ContactGroup::mimeType());
    item.setPayload(group);
    return item;
}
}

// Contacts and groups are spread over two folders on purpose, so both jobs have to look beyond a
// single folder to pass.
class ContactGroupJobsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Testing::Store::reset();
        Collection book;
        book.setName(QStringLiteral("contacts"));
        // Each folder must accept both types, because a contact and a group are stored side by
        // side in it.
        book.setContentMimeTypes({ Addressee::mimeType(), ContactGroup::mimeType() });
        mBook = Testing::Store::createCollection(book);
        Collection other;
        other.setName(QStringLiteral("other"));
        other.setContentMimeTypes({ Addressee::mimeType(), ContactGroup::mimeType() });
        mOther = Testing::Store::createCollection(other);
        QVERIFY(
            store(contactItem(QStringLiteral("u-anna"), QStringLiteral("Anna Berg"),
                      { QStringLiteral("anna@example.org"), QStringLiteral("anna@work.example") }),
                mBook)
                .isValid());
        // Ben is stored in the other folder, while the group that refers to him goes into the
        // first one. Expanding it must find a contact by uid wherever it is stored.
        QVERIFY(store(contactItem(QStringLiteral("u-ben"), QStringLiteral("Ben Carr"),
                          { QStringLiteral("ben@example.org") }),
            mOther)
                    .isValid());

        // The members cover four cases in a fixed order: an inline entry, a reference with a
        // chosen address, a plain reference and a reference to a contact that does not exist.
        // expandsEntriesAndReferences() reads its results by this order.
        ContactGroup team(QStringLiteral("Team"));
        team.append(
            ContactGroup::Data(QStringLiteral("Dora Ek"), QStringLiteral("dora@example.org")));
        ContactGroup::ContactReference anna(QStringLiteral("u-anna"));
        // Picks Anna's second address, so that a job which simply took her first one would be
        // noticed.
        anna.setPreferredEmail(QStringLiteral("anna@work.example"));
        team.append(anna);
        team.append(ContactGroup::ContactReference(QStringLiteral("u-ben")));
        team.append(ContactGroup::ContactReference(QStringLiteral("u-gone")));
        mTeam = team;
        QVERIFY(store(groupItem(team), mBook).isValid());
        QVERIFY(store(groupItem(ContactGroup(QStringLiteral("Team Leads"))), mOther).isValid());
    }

    // The two names share the start "Team", which separates the modes: an exact "Team" must not
    // find "Team Leads", "tea" finds both by their start, and "lead" occurs inside just one of
    // them. Each mode ignores case.
    void findsGroupsByName_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("match");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("exact") << "Team" << int(ContactGroupSearchJob::ExactMatch)
                               << QStringList({ QStringLiteral("Team") });
        QTest::newRow("exact, other case") << "team leads" << int(ContactGroupSearchJob::ExactMatch)
                                           << QStringList({ QStringLiteral("Team Leads") });
        QTest::newRow("start") << "tea" << int(ContactGroupSearchJob::StartsWithMatch)
                               << QStringList(
                                      { QStringLiteral("Team"), QStringLiteral("Team Leads") });
        QTest::newRow("contains") << "lead" << int(ContactGroupSearchJob::ContainsMatch)
                                  << QStringList({ QStringLiteral("Team Leads") });
        // Finding nothing is a success with an empty list, since the test requires exec() to
        // return true in this row too.
        QTest::newRow("none") << "Board" << int(ContactGroupSearchJob::ExactMatch) << QStringList();
        // An empty value switches the filter off, even with ExactMatch, which would otherwise look
        // for a group without a name.
        QTest::newRow("every group")
            << "" << int(ContactGroupSearchJob::ExactMatch)
            << QStringList({ QStringLiteral("Team"), QStringLiteral("Team Leads") });
    }

    void findsGroupsByName()
    {
        QFETCH(QString, value);
        QFETCH(int, match);
        QFETCH(QStringList, expected);
        auto *job = new ContactGroupSearchJob;
        job->setQuery(ContactGroupSearchJob::Name, value, ContactGroupSearchJob::Match(match));
        QVERIFY(job->exec());
        QStringList names;
        for (const ContactGroup &group : job->contactGroups()) {
            names.append(group.name());
        }
        QCOMPARE(names, expected);
        QCOMPARE(job->items().size(), expected.size());
        // Contacts are stored in the same folders, so the items found must be checked to be
        // groups.
        for (const Item &item : job->items()) {
            QCOMPARE(item.mimeType(), ContactGroup::mimeType());
        }
    }

    // Four members give three contacts, in the order of the group, and the job still succeeds
    // although one reference leads nowhere.
    void expandsEntriesAndReferences()
    {
        auto *job = new ContactGroupExpandJob(mTeam);
        QVERIFY(job->exec());
        const Addressee::List contacts = job->contacts();
        // The reference to a contact that is not stored is left out.
        QCOMPARE(contacts.size(), 3);
        // An inline entry has no stored contact behind it; its name and address are turned into a
        // contact directly.
        QCOMPARE(contacts.at(0).realName(), QStringLiteral("Dora Ek"));
        QCOMPARE(contacts.at(0).preferredEmail(), QStringLiteral("dora@example.org"));
        QCOMPARE(contacts.at(1).uid(), QStringLiteral("u-anna"));
        // The address set on the reference wins over the contact's own order, and fullEmail() has
        // to follow it.
        QCOMPARE(contacts.at(1).preferredEmail(), QStringLiteral("anna@work.example"));
        QCOMPARE(contacts.at(1).fullEmail(), QStringLiteral("Anna Berg <anna@work.example>"));
        QCOMPARE(contacts.at(2).uid(), QStringLiteral("u-ben"));
        // This reference names no address, so the contact's own one is used.
        QCOMPARE(contacts.at(2).preferredEmail(), QStringLiteral("ben@example.org"));
    }

    void anEmptyGroupExpandsToNothing()
    {
        auto *job = new ContactGroupExpandJob(ContactGroup(QStringLiteral("Empty")));
        QVERIFY(job->exec());
        QVERIFY(job->contacts().isEmpty());
    }

private:
    Collection mBook;
    Collection mOther;
    ContactGroup mTeam;
};

ZUVO_TEST_CORE_MAIN(ContactGroupJobsTest)

#include "tst_contactgroupjobs.moc"
