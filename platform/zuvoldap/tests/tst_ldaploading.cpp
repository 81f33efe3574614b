// libldap and liblber are opened by the first search, not at start: a process that makes search
// jobs and the directory search dialog but searches nothing never maps them (nor SASL and GnuTLS
// with them). A library that cannot be opened, or one without its functions, fails the search
// with a message that names the library.
//
// Its own executable: the checks need a process that has not searched before, and a broken
// library needs a process of its own (testsupport/libraryfixture.h).
#include "zuvoldap/ldapsearchjob.h"
#include "zuvoldap/ldapserver.h"

#include "commora/ldapsearchdialog.h"
#include "testsupport/libraryfixture.h"
#include "testsupport/loadedlibraries.h"
#include "testsupport/requirements.h"
#include "testsupport/slapdfixture.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <cstdio>

using ZuvoLdap::LdapSearchJob;
using ZuvoLdap::LdapServer;
using ZuvoTest::SlapdFixture;

namespace
{
const QString ldap = QStringLiteral(ZUVO_LDAP_SONAME);
const QString lber = QStringLiteral(ZUVO_LBER_SONAME);

bool eitherMapped()
{
    return !ZuvoTest::mappedLibrary(ldap).isEmpty() || !ZuvoTest::mappedLibrary(lber).isEmpty();
}

// The child of runWithBrokenLibrary(): one search on a loopback port nobody listens on, its error
// code and text on standard output.
int searchOnce(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        return 2;
    }
    LdapServer server(QStringLiteral("127.0.0.1"), probe.serverPort(), SlapdFixture::baseDn());
    probe.close();
    server.setTimeLimit(5);
    LdapSearchJob job;
    job.setAutoDelete(false);
    job.setServer(server);
    job.setFilter(QStringLiteral("(cn=*)"));
    QSignalSpy result(&job, &ZuvoJob::result);
    job.start();
    if (!result.wait(60000)) {
        return 3;
    }
    std::printf("%d\n%s\n", job.error(), qPrintable(job.errorText()));
    return 0;
}
}

class LdapLoadingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs first, in a process that has searched nothing.
    void librariesAreOpenedByTheFirstSearch()
    {
        if (!SlapdFixture::toolsAvailable()) {
            ZUVO_SKIP_MISSING("slapd and ldap-utils are not installed");
        }
        QVERIFY2(!eitherMapped(),
            "libldap or liblber is mapped before any search: a library of this process links it");

        SlapdFixture slapd;
        QVERIFY2(slapd.start(), qPrintable(slapd.errorString()));
        const LdapServer server(QStringLiteral("127.0.0.1"), slapd.port(), SlapdFixture::baseDn());
        Commora::LdapSearchDialog dialog;
        // A job refused before it reaches for the server needs neither library.
        LdapSearchJob unconfigured;
        unconfigured.setAutoDelete(false);
        QSignalSpy unconfiguredResult(&unconfigured, &ZuvoJob::result);
        unconfigured.start();
        QVERIFY(unconfiguredResult.wait(10000));
        QCOMPARE(unconfigured.error(), int(LdapSearchJob::ConnectionError));
        QVERIFY(!eitherMapped());

        LdapSearchJob job;
        job.setAutoDelete(false);
        job.setServer(server);
        job.setScope(LdapSearchJob::Base);
        QSignalSpy result(&job, &ZuvoJob::result);
        job.start();
        QVERIFY(result.wait(30000));
        QVERIFY2(!job.error(), qPrintable(job.errorText()));
        QCOMPARE(job.objects().size(), 1);
        QCOMPARE(job.objects().constFirst().dn, SlapdFixture::baseDn());
        QVERIFY(!ZuvoTest::mappedLibrary(ldap).isEmpty());
        QVERIFY(!ZuvoTest::mappedLibrary(lber).isEmpty());
    }

    void brokenLibraryFailsTheSearch_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<ZuvoTest::BrokenLibrary>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("libldap not a library")
            << ldap << ZuvoTest::BrokenLibrary::NotALibrary << QStringLiteral("file too short");
        QTest::newRow("liblber without its functions")
            << lber << ZuvoTest::BrokenLibrary::WithoutItsFunctions
            << QStringLiteral("has no function ber_free");
    }

    void brokenLibraryFailsTheSearch()
    {
        QFETCH(QString, library);
        QFETCH(ZuvoTest::BrokenLibrary, kind);
        QFETCH(QString, reason);
        const ZuvoTest::ChildRun run = ZuvoTest::runWithBrokenLibrary(library, kind);
        QVERIFY2(run.finished, run.errors.constData());
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        const QStringList lines = QString::fromUtf8(run.output).split(u'\n');
        QVERIFY2(lines.size() >= 2, run.output.constData());
        QCOMPARE(lines.at(0).toInt(), int(LdapSearchJob::LibraryMissing));
        const QString text = lines.at(1);
        QVERIFY2(text.contains(library) && text.contains(reason), qPrintable(text));
    }
};

int main(int argc, char *argv[])
{
    ZuvoTest::initTestEnvironment();
    if (ZuvoTest::isBrokenLibraryRun()) {
        return searchOnce(argc, argv);
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    LdapLoadingTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_ldaploading.moc"
