// Nicknames, contact groups and bare names in address fields expanded against a real store: one
// field (the alias expansion) and the five fields of a composition (the address resolve job).
#include "scrivel/recipients/aliasesexpandjob.h"
#include "scrivel/recipients/emailaddressresolvejob_p.h"

#include "olvenda/contactsearchjob.h"
#include "olvenda/item.h"
#include "olvenda/job.h"
#include "olvenda/testing/store.h"
#include "testsupport/testenvironment.h"
#include "zuvocontacts/addressee.h"
#include "zuvocontacts/contactgroup.h"

#include <QSignalSpy>
#include <QTest>

using Olvenda::Testing::Store;
using Scrivel::AliasesExpandJob;
using Scrivel::EmailAddressResolveJob;
using ZuvoContacts::Addressee;
using ZuvoContacts::ContactGroup;

namespace
{
void storeContact(
    const Olvenda::Collection &book, const QString &name, const QString &email, const QString &nick)
{
    Addressee contact;
    contact.setNameFromString(name);
    contact.insertEmail(email, true);
    contact.setNickName(nick);
    Olvenda::Item item;
    item.setMimeType(Addressee::mimeType());
    item.setPayload<Addressee>(contact);
    QVERIFY(Store::createItem(item, book).isValid());
}

void storeGroup(
    const Olvenda::Collection &book, const QString &name, const QList<ContactGroup::Data> &members)
{
    ContactGroup group(name);
    for (const auto &member : members) {
        group.append(member);
    }
    Olvenda::Item item;
    item.setMimeType(ContactGroup::mimeType());
    item.setPayload<ContactGroup>(group);
    QVERIFY(Store::createItem(item, book).isValid());
}

// Runs the job to its report; the job stays alive for the checks.
template <typename Job> void run(Job *job)
{
    job->setAutoDelete(false);
    QSignalSpy spy(job, &ZuvoJob::result);
    job->start();
    if (spy.isEmpty()) {
        QVERIFY(spy.wait(5000));
    }
    QCOMPARE(spy.size(), 1);
}
}

class AddressExpansionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Store::reset();
        Olvenda::Collection c;
        c.setName(QStringLiteral("Contacts"));
        c.setParentCollection(Olvenda::Collection::root());
        c.setContentMimeTypes({ Addressee::mimeType(), ContactGroup::mimeType() });
        c.setRights(Olvenda::Collection::AllRights);
        const Olvenda::Collection book = Store::createCollection(c);
        QVERIFY(book.isValid());
        storeContact(book, QStringLiteral("Bob Builder"), QStringLiteral("bob@example.org"),
            QStringLiteral("Bob"));
        // Loses against the group of the same name.
        storeContact(book, QStringLiteral("Tina Team"), QStringLiteral("tina@example.org"),
            QStringLiteral("team"));
        storeGroup(book, QStringLiteral("team"),
            { ContactGroup::Data(QStringLiteral("Ann Example"), QStringLiteral("ann@example.org")),
                ContactGroup::Data(QStringLiteral("Carl"), QStringLiteral("carl@example.org")) });
        storeGroup(book, QStringLiteral("ghosts"), {});
    }

    void aliases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("addresses");
        QTest::addColumn<QStringList>("addressOnly");
        QTest::addColumn<QStringList>("emptyLists");

        QTest::newRow("plain addresses")
            << QStringLiteral("a@example.org, B <b@example.com>") << QString()
            << QStringLiteral("a@example.org, B <b@example.com>")
            << QStringList { QStringLiteral("a@example.org"), QStringLiteral("b@example.com") }
            << QStringList();
        QTest::newRow("at without dot")
            << QStringLiteral("root@localhost") << QString() << QStringLiteral("root@localhost")
            << QStringList { QStringLiteral("root@localhost") } << QStringList();
        QTest::newRow("empty field")
            << QString() << QString() << QString() << QStringList() << QStringList();
        QTest::newRow("group beats nickname")
            << QStringLiteral("team") << QString()
            << QStringLiteral("Ann Example <ann@example.org>, Carl <carl@example.org>")
            << QStringList { QStringLiteral("ann@example.org") } << QStringList();
        QTest::newRow("empty group stays as typed")
            << QStringLiteral("ghosts") << QString() << QStringLiteral("ghosts")
            << QStringList { QStringLiteral("ghosts") } << QStringList { QStringLiteral("ghosts") };
        QTest::newRow("nickname, any case")
            << QStringLiteral("bob") << QString() << QStringLiteral("Bob Builder <bob@example.org>")
            << QStringList { QStringLiteral("bob@example.org") } << QStringList();
        QTest::newRow("default domain") << QStringLiteral("zed") << QStringLiteral("example.net")
                                        << QStringLiteral("zed@example.net")
                                        << QStringList { QStringLiteral("zed") } << QStringList();
        QTest::newRow("display name and login")
            << QStringLiteral("Zed Zulu <zed>") << QStringLiteral("example.net")
            << QStringLiteral("Zed Zulu <zed@example.net>") << QStringList { QStringLiteral("zed") }
            << QStringList();
        QTest::newRow("same name twice")
            << QStringLiteral("zed, zed") << QStringLiteral("example.net")
            << QStringLiteral("zed@example.net, zed@example.net")
            << QStringList { QStringLiteral("zed"), QStringLiteral("zed") } << QStringList();
        QTest::newRow("address and nickname")
            << QStringLiteral(" a@example.org , bob") << QString()
            << QStringLiteral("a@example.org, Bob Builder <bob@example.org>")
            << QStringList { QStringLiteral("a@example.org"), QStringLiteral("bob@example.org") }
            << QStringList();
        QTest::newRow("long display name")
            << QStringLiteral("\"%1\" <long@example.org>").arg(QString(10000, QLatin1Char('n')))
            << QString()
            << QStringLiteral("\"%1\" <long@example.org>").arg(QString(10000, QLatin1Char('n')))
            << QStringList { QStringLiteral("long@example.org") } << QStringList();
        QTest::newRow("comment kept")
            << QStringLiteral("ann@example.org (Ann at work)") << QString()
            << QStringLiteral("ann@example.org (Ann at work)")
            << QStringList { QStringLiteral("ann@example.org") } << QStringList();
        QTest::newRow("international domain kept")
            << QStringLiteral("Jörg <jörg@bücher.example>") << QString()
            << QStringLiteral("Jörg <jörg@bücher.example>")
            << QStringList { QStringLiteral("jörg@bücher.example") } << QStringList();
    }

    void aliases()
    {
        QFETCH(QString, text);
        QFETCH(QString, domain);
        QFETCH(QString, addresses);
        QFETCH(QStringList, addressOnly);
        QFETCH(QStringList, emptyLists);
        auto *job = new AliasesExpandJob(text, domain);
        run(job);
        QCOMPARE(job->error(), 0);
        QCOMPARE(job->addresses(), addresses);
        QCOMPARE(job->emailAddressOnly(), addressOnly);
        QCOMPARE(job->emptyDistributionLists(), emptyLists);
        delete job;
    }

    void plainAddressesNeedNoLookup()
    {
        auto *job = new AliasesExpandJob(QStringLiteral("a@example.org, b@example.com"), QString());
        job->setAutoDelete(false);
        QSignalSpy spy(job, &ZuvoJob::result);
        job->start();
        QCOMPARE(spy.size(), 1);
        QVERIFY(job->findChildren<Olvenda::Job *>().isEmpty());
        delete job;
    }

    // Nothing guessed goes out: a name that is no address, no group and no nickname, with no
    // default domain to complete it, fails the expansion and is named in the error.
    void unresolvedNamesFail_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QStringList>("unresolved");
        QTest::newRow("bare name")
            << QStringLiteral("bob, zed") << QString() << QStringList { QStringLiteral("zed") };
        QTest::newRow("two names") << QStringLiteral("zed, a@example.org, quux") << QString()
                                   << QStringList { QStringLiteral("zed"), QStringLiteral("quux") };
        QTest::newRow("unclosed angle bracket")
            << QStringLiteral("Ann <ann@example.org") << QStringLiteral("example.net")
            << QStringList { QStringLiteral("Ann <ann@example.org") };
        QTest::newRow("unbalanced quote")
            << QStringLiteral("\"Ann <ann@example.org>") << QStringLiteral("example.net")
            << QStringList { QStringLiteral("\"Ann <ann@example.org>") };
        QTest::newRow("no local part for the domain")
            << QStringLiteral("\"Only A Name\" <>") << QStringLiteral("example.net")
            << QStringList { QStringLiteral("\"Only A Name\" <>") };
    }

    void unresolvedNamesFail()
    {
        QFETCH(QString, text);
        QFETCH(QString, domain);
        QFETCH(QStringList, unresolved);
        auto *job = new AliasesExpandJob(text, domain);
        run(job);
        QCOMPARE(job->error(), int(AliasesExpandJob::UnresolvedNames));
        QCOMPARE(job->unresolvedNames(), unresolved);
        for (const QString &name : unresolved) {
            QVERIFY2(job->errorText().contains(name), qPrintable(job->errorText()));
        }
        QVERIFY(job->addresses().isEmpty());
        QVERIFY(!job->addresses().contains(QLatin1Char('@')));
        delete job;
    }

    void failingLookup_data()
    {
        QTest::addColumn<QByteArray>("jobClass");
        QTest::newRow("nickname search") << QByteArray("Olvenda::ContactSearchJob");
        QTest::newRow("group search") << QByteArray("Olvenda::ContactGroupSearchJob");
        QTest::newRow("group expansion") << QByteArray("Olvenda::ContactGroupExpandJob");
    }

    void failingLookup()
    {
        QFETCH(QByteArray, jobClass);
        Store::failNextJob(jobClass, Olvenda::Job::StoreFailed, QStringLiteral("store is gone"));
        auto *job = new AliasesExpandJob(QStringLiteral("team"), QStringLiteral("example.net"));
        run(job);
        QCOMPARE(job->error(), int(Olvenda::Job::StoreFailed));
        QCOMPARE(job->errorText(), QStringLiteral("store is gone"));
        QVERIFY(job->addresses().isEmpty());
        delete job;
    }

    void manyAddresses()
    {
        QStringList entries;
        for (int i = 0; i < 3000; ++i) {
            entries << QStringLiteral("\"User, %1\" <user%1@example.org>").arg(i);
        }
        auto *job = new AliasesExpandJob(entries.join(QStringLiteral(", ")), QString());
        run(job);
        QCOMPARE(job->emailAddressOnly().size(), 3000);
        QCOMPARE(job->emailAddressOnly().constLast(), QStringLiteral("user2999@example.org"));
        delete job;
    }

    void resolveAllPlain()
    {
        auto *job = new EmailAddressResolveJob;
        job->setAutoDelete(false);
        job->setFrom(QStringLiteral("Me <me@example.org>"));
        job->setTo({ QStringLiteral("a@example.org"), QStringLiteral("B <b@example.com>") });
        job->setBcc({ QStringLiteral("c@example.org") });
        QSignalSpy spy(job, &ZuvoJob::result);
        job->start();
        QCOMPARE(spy.size(), 1);
        QVERIFY(job->findChildren<AliasesExpandJob *>().isEmpty());
        QCOMPARE(job->expandedFrom(), QStringLiteral("Me <me@example.org>"));
        QCOMPARE(job->expandedTo(),
            QStringList({ QStringLiteral("a@example.org"), QStringLiteral("B <b@example.com>") }));
        QCOMPARE(job->expandedBcc(), QStringList { QStringLiteral("c@example.org") });
        QVERIFY(job->expandedCc().isEmpty());
        QVERIFY(job->expandedReplyTo().isEmpty());
        delete job;
    }

    void resolveExpandsFields()
    {
        auto *job = new EmailAddressResolveJob;
        job->setDefaultDomainName(QStringLiteral("example.net"));
        job->setFrom(QString());
        job->setTo({ QStringLiteral("a@example.org"), QStringLiteral("bob") });
        job->setCc({});
        job->setBcc({ QStringLiteral("team") });
        job->setReplyTo({ QStringLiteral("root@localhost") });
        run(job);
        QCOMPARE(job->error(), 0);
        QVERIFY(job->expandedFrom().isEmpty());
        QCOMPARE(job->expandedTo(),
            QStringList({ QStringLiteral("a@example.org"),
                QStringLiteral("Bob Builder <bob@example.org>") }));
        QVERIFY(job->expandedCc().isEmpty());
        QCOMPARE(job->expandedBcc(),
            QStringList({ QStringLiteral("Ann Example <ann@example.org>"),
                QStringLiteral("Carl <carl@example.org>") }));
        QCOMPARE(job->expandedReplyTo(), QStringList { QStringLiteral("root@localhost") });
        delete job;
    }

    void resolveFailureNamesTheEntry()
    {
        auto *job = new EmailAddressResolveJob;
        job->setFrom(QStringLiteral("bob"));
        job->setTo({ QStringLiteral("zed") });
        run(job);
        QCOMPARE(job->error(), int(AliasesExpandJob::UnresolvedNames));
        QVERIFY2(job->errorText().contains(QLatin1String("zed")), qPrintable(job->errorText()));
        // The field that expanded keeps its expansion, the other its text as typed.
        QCOMPARE(job->expandedFrom(), QStringLiteral("Bob Builder <bob@example.org>"));
        QCOMPARE(job->expandedTo(), QStringList { QStringLiteral("zed") });
        delete job;
    }
};

ZUVO_TEST_CORE_MAIN(AddressExpansionTest)
#include "tst_addressexpansion.moc"
