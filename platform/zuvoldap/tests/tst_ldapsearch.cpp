// Directory searches against a real slapd on loopback: the search job (entries, attributes,
// filters that carry user text, limits, failures) and the directory search dialog driven by
// "marnioldaprc".
#include "zuvoldap/ldapsearchjob.h"
#include "zuvoldap/ldapserver.h"

#include "commora/ldapsearchdialog.h"
#include "testsupport/requirements.h"
#include "testsupport/slapdfixture.h"
#include "testsupport/testenvironment.h"
#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTreeWidget>

using ZuvoLdap::LdapSearchJob;
using ZuvoLdap::LdapServer;
using ZuvoTest::SlapdFixture;

namespace
{
// LDIF records, separated by blank lines; the text starts in the first column because a leading
// space would continue the previous line. A double colon marks a base64 value, needed for
// non-ASCII text. The entries differ on purpose: one has two mail values, one a displayName, one
// filter characters in its name and one no mail at all. Changing them changes the counts and rows
// expected below.
const QByteArray people = R"(dn: cn=Ann Example,dc=example,dc=org
objectClass: inetOrgPerson
cn: Ann Example
givenName: Ann
sn: Example
mail: ann@example.org
mail: ann.example@work.example

dn: cn=Bob Builder,dc=example,dc=org
objectClass: inetOrgPerson
cn: Bob Builder
sn: Builder
displayName: Bob the Builder
mail: bob@example.org

dn: cn=Star (*) Person,dc=example,dc=org
objectClass: inetOrgPerson
cn: Star (*) Person
sn: Person
mail: star@example.org

dn: cn=No Mail,dc=example,dc=org
objectClass: inetOrgPerson
cn: No Mail
sn: Mail

dn: cn=J\C3\B6rg M\C3\BCller,dc=example,dc=org
objectClass: inetOrgPerson
cn:: SsO2cmcgTcO8bGxlcg==
sn:: TcO8bGxlcg==
mail: joerg@example.org
)";

// An anonymous, unencrypted server description without limits; tests change the part they are
// about.
LdapServer serverOf(const SlapdFixture &slapd)
{
    return LdapServer(QStringLiteral("127.0.0.1"), slapd.port(), SlapdFixture::baseDn());
}

// Runs the job to its report; it stays alive for the checks.
void run(LdapSearchJob *job)
{
    // Otherwise the job could delete itself after reporting, before the caller has read its error
    // and objects. The caller deletes it.
    job->setAutoDelete(false);
    // Attached before start() so that no report can be missed.
    QSignalSpy spy(job, &ZuvoJob::result);
    job->start();
    QVERIFY(spy.wait(30000));
    // A job must report exactly once.
    QCOMPARE(spy.size(), 1);
}

// Replaces the configured host list. Entries are numbered from 0: two hosts give a count of 2 and
// the suffixes 0 and 1.
void writeHosts(const QList<QPair<QString, int>> &hosts)
{
    ZuvoConfig config(QStringLiteral("marnioldaprc"), ZuvoConfig::SimpleConfig,
        QStandardPaths::GenericConfigLocation);
    // Clears what an earlier test wrote, so that a shorter list leaves no old numbered entries
    // behind.
    config.deleteGroup(QStringLiteral("LDAP"));
    ZuvoConfigGroup group = config.group(QStringLiteral("LDAP"));
    group.writeEntry(QStringLiteral("NumSelectedHosts"), int(hosts.size()));
    for (int i = 0; i < hosts.size(); ++i) {
        group.writeEntry(QStringLiteral("SelectedHost%1").arg(i), hosts.at(i).first);
        group.writeEntry(QStringLiteral("SelectedPort%1").arg(i), hosts.at(i).second);
        group.writeEntry(QStringLiteral("SelectedBase%1").arg(i), SlapdFixture::baseDn());
    }
    // Written out before the dialog is created, since the dialog takes its servers from this
    // configuration.
    QVERIFY(config.sync());
}

// One "name|address" string per row, sorted so that the checks do not depend on the order in which
// answers arrive.
QStringList rows(const QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        out << tree->topLevelItem(i)->text(0) + QLatin1Char('|') + tree->topLevelItem(i)->text(1);
    }
    out.sort();
    return out;
}
}

class LdapSearchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests; if a check fails here, Qt Test runs none of them. The tests only
    // read from the directory, so they can share one server in any order.
    void initTestCase()
    {
        if (!SlapdFixture::toolsAvailable()) {
            ZUVO_SKIP_MISSING("slapd and ldap-utils are not installed");
        }
        QVERIFY2(mSlapd.start(), qPrintable(mSlapd.errorString()));
        QVERIFY2(mSlapd.addEntries(people), qPrintable(mSlapd.errorString()));
    }

    void cleanupTestCase() { mSlapd.stop(); }

    void escaping_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << QStringLiteral("ann") << QStringLiteral("ann");
        // Every special character is replaced on its own while "uid=" passes unchanged, so the
        // text can neither close the surrounding condition nor open another.
        QTest::newRow("specials") << QStringLiteral("*)(uid=*")
                                  << QStringLiteral("\\2a\\29\\28uid=\\2a");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("a\\5cb");
        // Built from a QChar to get a string of length one that holds NUL.
        QTest::newRow("nul") << QString(QChar(0)) << QStringLiteral("\\00");
        // Characters outside ASCII stay as they are; the job sends the filter as UTF-8.
        QTest::newRow("unicode") << QStringLiteral("Jörg") << QStringLiteral("Jörg");
    }

    void escaping()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QCOMPARE(ZuvoLdap::escapeFilterValue(value), escaped);
    }

    void searchFindsEntries_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("cns");
        QTest::newRow("by mail") << QStringLiteral("(mail=bob@example.org)")
                                 << QStringList { QStringLiteral("Bob Builder") };
        // The name is matched without regard to case, so "ex" finds "Example".
        QTest::newRow("substring")
            << QStringLiteral("(cn=*ex*)") << QStringList { QStringLiteral("Ann Example") };
        QTest::newRow("unicode value")
            << QStringLiteral("(sn=Müller)") << QStringList { QStringLiteral("Jörg Müller") };
        // Gives (cn=*\28\2a\29*): the outer stars remain wildcards and the escaped one is a
        // literal star.
        QTest::newRow("escaped star matches only a star")
            << QStringLiteral("(cn=*%1*)").arg(ZuvoLdap::escapeFilterValue(QStringLiteral("(*)")))
            << QStringList { QStringLiteral("Star (*) Person") };
        // The whole text becomes part of the value looked for, and no name contains it. The filter
        // remains one condition on cn.
        QTest::newRow("escaped injection finds nothing")
            << QStringLiteral("(cn=*%1*)")
                   .arg(ZuvoLdap::escapeFilterValue(QStringLiteral("*)(objectClass=*")))
            << QStringList();
    }

    void searchFindsEntries()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, cns);
        auto *job = new LdapSearchJob;
        job->setServer(serverOf(mSlapd));
        job->setFilter(filter);
        job->setAttributes({ QStringLiteral("cn"), QStringLiteral("mail") });
        run(job);
        // Also checked for the row that expects nothing: no match is a successful search with an
        // empty list.
        QCOMPARE(job->error(), 0);
        QStringList found;
        for (const auto &object : job->objects()) {
            found << object.value(QStringLiteral("cn"));
            // Only the attributes asked for.
            QVERIFY(!object.attributes.contains(QStringLiteral("sn")));
        }
        found.sort();
        QCOMPARE(found, cns);
        delete job;
    }

    void multiValuedAttributes()
    {
        auto *job = new LdapSearchJob;
        job->setServer(serverOf(mSlapd));
        // No attributes are set, so the server returns all user attributes.
        job->setFilter(QStringLiteral("(cn=Ann Example)"));
        run(job);
        QCOMPARE(job->objects().size(), 1);
        const auto object = job->objects().constFirst();
        QCOMPARE(object.dn, QStringLiteral("cn=Ann Example,dc=example,dc=org"));
        // Upper case on purpose: keys are stored in lower case and values() lowers its argument.
        // The comparison covers the order of the two addresses too.
        QCOMPARE(object.values(QStringLiteral("MAIL")),
            QStringList(
                { QStringLiteral("ann@example.org"), QStringLiteral("ann.example@work.example") }));
        delete job;
    }

    void sizeLimitKeepsWhatCame()
    {
        LdapServer server = serverOf(mSlapd);
        // Five entries match the filter below, so the server stops at two and answers that the
        // limit was exceeded. The job must treat that as success and keep both.
        server.setSizeLimit(2);
        auto *job = new LdapSearchJob;
        job->setServer(server);
        job->setFilter(QStringLiteral("(objectClass=inetOrgPerson)"));
        run(job);
        QCOMPARE(job->error(), 0);
        QCOMPARE(job->objects().size(), 2);
        delete job;
    }

    void failures_data()
    {
        // The number selects the case in the switch of failures() that spoils one part of a
        // working setup.
        QTest::addColumn<int>("what");
        QTest::addColumn<int>("error");
        QTest::newRow("nobody listening") << 0 << int(LdapSearchJob::ConnectionError);
        QTest::newRow("wrong password") << 1 << int(LdapSearchJob::AuthenticationError);
        QTest::newRow("base outside the directory") << 2 << int(LdapSearchJob::SearchError);
        QTest::newRow("malformed filter") << 3 << int(LdapSearchJob::SearchError);
        QTest::newRow("no server") << 4 << int(LdapSearchJob::ConnectionError);
    }

    void failures()
    {
        QFETCH(int, what);
        QFETCH(int, error);
        LdapServer server = serverOf(mSlapd);
        QString filter = QStringLiteral("(cn=*)");
        switch (what) {
        case 0: {
            // Listening on port 0 gets a free port from the system; closing the probe leaves a
            // port where nobody listens.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            server.setPort(probe.serverPort());
            probe.close();
            // Keeps the job's limit well below the 30 seconds run() waits; the default limit would
            // equal that wait.
            server.setTimeLimit(5);
            break;
        }
        case 1:
            // Both name and password are needed, as the job binds anonymously when either is
            // empty.
            server.setBindDn(SlapdFixture::adminDn());
            server.setPassword(QStringLiteral("wrong"));
            break;
        case 2:
            // The connection and the bind succeed here, so the failure comes from the search step.
            server.setBaseDn(QStringLiteral("dc=elsewhere,dc=test"));
            break;
        case 3:
            // The closing parenthesis is missing, so the filter cannot be parsed.
            filter = QStringLiteral("(cn=*");
            break;
        case 4:
            // A default server has no host and is not valid, so start() reports the error without
            // creating a thread.
            server = LdapServer();
            break;
        }
        auto *job = new LdapSearchJob;
        job->setServer(server);
        job->setFilter(filter);
        run(job);
        QCOMPARE(job->error(), error);
        // Each failure must carry a text for the user and must not leave entries behind.
        QVERIFY(!job->errorText().isEmpty());
        QVERIFY(job->objects().isEmpty());
        delete job;
    }

    // The counterpart of the wrong password case: with the right one the named bind is accepted
    // and the search goes on.
    void namedBind()
    {
        LdapServer server = serverOf(mSlapd);
        server.setBindDn(SlapdFixture::adminDn());
        server.setPassword(SlapdFixture::adminPassword());
        auto *job = new LdapSearchJob;
        job->setServer(server);
        job->setFilter(QStringLiteral("(mail=bob@example.org)"));
        run(job);
        QCOMPARE(job->error(), 0);
        QCOMPARE(job->objects().size(), 1);
        delete job;
    }

    // Deleting a running search must neither block nor touch the dead job when the answer comes.
    void deletedWhileRunning()
    {
        auto *job = new LdapSearchJob;
        job->setServer(serverOf(mSlapd));
        job->setFilter(QStringLiteral("(cn=*)"));
        job->start();
        // No event loop has run since start(), so the job cannot have reported yet. Its destructor
        // marks the outcome as cancelled, and the worker finishes with its own reference.
        delete job;
        // The dead job's answer goes nowhere and the searches go on: the next one is answered.
        LdapServer server = serverOf(mSlapd);
        server.setBindDn(SlapdFixture::adminDn());
        server.setPassword(SlapdFixture::adminPassword());
        // May overlap with the worker of the deleted job; each has its own connection and outcome.
        auto *next = new LdapSearchJob;
        next->setServer(server);
        next->setFilter(QStringLiteral("(mail=bob@example.org)"));
        run(next);
        QCOMPARE(next->error(), 0);
        QCOMPARE(next->objects().size(), 1);
        delete next;
    }

    void dialogSearchesConfiguredHosts()
    {
        writeHosts({ { QStringLiteral("127.0.0.1"), mSlapd.port() } });
        Commora::LdapSearchDialog dialog;
        QCOMPARE(dialog.servers().size(), 1);
        QCOMPARE(dialog.servers().constFirst().baseDn(), SlapdFixture::baseDn());
        QSignalSpy done(&dialog, &Commora::LdapSearchDialog::searchDone);
        dialog.setSearchText(QStringLiteral("example"));
        // Setting the text is enough to start the search; the dialog is busy as soon as the call
        // returns.
        QVERIFY(dialog.isSearching());
        QVERIFY(done.wait(30000));
        // One row per address; the display name where there is one.
        QCOMPARE(rows(dialog.resultView()),
            QStringList({ QStringLiteral("Ann Example|ann.example@work.example"),
                QStringLiteral("Ann Example|ann@example.org"),
                QStringLiteral("Bob the Builder|bob@example.org"),
                QStringLiteral("Jörg Müller|joerg@example.org"),
                QStringLiteral("Star (*) Person|star@example.org") }));

        // Nothing is selected yet, so there is nothing to add.
        QVERIFY(!dialog.addSelectedButton()->isEnabled());
        QSignalSpy added(&dialog, &Commora::LdapSearchDialog::contactsAdded);
        for (int i = 0; i < dialog.resultView()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = dialog.resultView()->topLevelItem(i);
            // Sets the state of each row explicitly, so exactly one stays selected whatever was
            // selected before.
            item->setSelected(item->text(1) == QLatin1String("bob@example.org"));
        }
        QVERIFY(dialog.addSelectedButton()->isEnabled());
        dialog.addSelectedButton()->click();
        // Checked without waiting: the click must emit the signal before it returns.
        QCOMPARE(added.size(), 1);
        const auto contacts = dialog.selectedContacts();
        QCOMPARE(contacts.size(), 1);
        QCOMPARE(
            contacts.constFirst().fullEmail(), QStringLiteral("Bob the Builder <bob@example.org>"));
    }

    void dialogTextIsNoFilter()
    {
        writeHosts({ { QStringLiteral("127.0.0.1"), mSlapd.port() } });
        Commora::LdapSearchDialog dialog;
        QSignalSpy done(&dialog, &Commora::LdapSearchDialog::searchDone);
        // Typed text has to be escaped by the dialog. Taken as filter syntax it could match every
        // entry; as plain text it matches none.
        dialog.setSearchText(QStringLiteral("*)(objectClass=*"));
        QVERIFY(done.wait(30000));
        QCOMPARE(dialog.resultView()->topLevelItemCount(), 0);
        // The second search in the same dialog contains filter characters that really occur in one
        // name, so exactly that entry must appear.
        dialog.setSearchText(QStringLiteral("(*)"));
        QVERIFY(done.wait(30000));
        QCOMPARE(rows(dialog.resultView()),
            QStringList { QStringLiteral("Star (*) Person|star@example.org") });
    }

    void dialogReportsAFailingHost()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        // Remembered before closing, because a closed server no longer has a port.
        const int deadPort = probe.serverPort();
        probe.close();
        // The dead host comes first, so its failure must not keep the second one from being asked.
        writeHosts({ { QStringLiteral("127.0.0.1"), deadPort },
            { QStringLiteral("127.0.0.1"), mSlapd.port() } });
        Commora::LdapSearchDialog dialog;
        QCOMPARE(dialog.servers().size(), 2);
        QSignalSpy done(&dialog, &Commora::LdapSearchDialog::searchDone);
        dialog.setSearchText(QStringLiteral("bob"));
        // Rows and status are checked after a single signal, so searchDone() has to wait until
        // both hosts have answered or failed.
        QVERIFY(done.wait(30000));
        // The working host's answer is shown, the failing one is named.
        QCOMPARE(rows(dialog.resultView()),
            QStringList { QStringLiteral("Bob the Builder|bob@example.org") });
        QVERIFY2(dialog.statusLabel()->text().contains(QLatin1String("127.0.0.1")),
            qPrintable(dialog.statusLabel()->text()));
    }

    void dialogWithoutHosts()
    {
        // Writes a count of 0 and removes the hosts of the earlier tests.
        writeHosts({});
        Commora::LdapSearchDialog dialog;
        QVERIFY(dialog.servers().isEmpty());
        dialog.setSearchText(QStringLiteral("bob"));
        // Without a server no search may start, and the status text has to say something instead
        // of leaving the user with an empty list.
        QVERIFY(!dialog.isSearching());
        QVERIFY(!dialog.statusLabel()->text().isEmpty());
    }

private:
    // Shared by all tests; started and filled in initTestCase() and stopped in cleanupTestCase().
    SlapdFixture mSlapd;
};

ZUVO_TEST_GUI_MAIN(LdapSearchTest)
#include "tst_ldapsearch.moc"
