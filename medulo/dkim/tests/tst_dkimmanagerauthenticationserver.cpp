// The trusted authentication servers and the senders without DMARC record, kept in
// "dkimsettingsrc". "The next run" is a second process on the same configuration folder, started
// from this test program and ended normally, so the write-back at exit is the real one.
#include "medulo/dkim/dkimmanagerauthenticationserver.h"
#include "medulo/dkim/dkimnodmarcaddresslist_p.h"
#include "medulo/dkim/dkimutil.h"
#include "testsupport/testenvironment.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

using namespace Medulo;

namespace
{
// Tells main() that the process is a child run. Only its presence is tested; the value is not
// read.
const char childVariable[] = "ZUVO_DKIM_LISTS_CHILD";

// A run of the program that does one thing with the lists and ends like an application does:
// "add-address <address>...", "set-servers <server>...", "print-addresses", "print-servers".
int childMain(int argc, char *argv[])
{
    // Has to come before anything opens the configuration file, so that the child uses the test
    // folder and not that of the user.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        // Like the unknown command below, this gives an exit code other than 0, which runChild()
        // reports as a failure.
        return 2;
    }
    const QString command = arguments.constFirst();
    const QStringList values = arguments.mid(1);
    if (command == QLatin1String("add-address")) {
        for (const QString &address : values) {
            // Changes the list in memory only. It reaches the file when the process ends, after
            // childMain() has returned.
            addNoDmarcAddress(noDmarcAddressList(), address);
        }
    } else if (command == QLatin1String("set-servers")) {
        DKIMManagerAuthenticationServer::self()->setServerList(values);
    } else if (command == QLatin1String("print-addresses")) {
        // No line end after the last entry: "a\nb" splits into two entries in runChild(), while a
        // trailing one would add an empty third.
        std::fputs(noDmarcAddressList().join(QLatin1Char('\n')).toUtf8().constData(), stdout);
    } else if (command == QLatin1String("print-servers")) {
        const QStringList servers = DKIMManagerAuthenticationServer::self()->serverList();
        std::fputs(servers.join(QLatin1Char('\n')).toUtf8().constData(), stdout);
    } else {
        return 2;
    }
    // An ordinary return through main(), because the addresses are written during normal program
    // exit. A hard exit would lose them.
    return 0;
}

// Runs the program again in the configuration folder of this test.
QStringList runChild(const QStringList &arguments, bool *ok)
{
    QProcess process;
    // The child inherits the environment of this test with one variable added, so that both
    // processes find the same configuration.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    // A timeout, a crash and an exit code other than 0 all count as failure. The output is
    // returned in any case, so callers have to look at ok.
    if (!*ok) {
        qWarning() << "child run failed" << arguments << process.readAllStandardError();
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // Splitting an empty string would give a list with one empty entry, so no output is turned
    // into an empty list here.
    return output.isEmpty() ? QStringList() : output.split(QLatin1Char('\n'));
}

// Reads what is in the file, past the lists held in memory, so that a test can tell a change made
// from a change written.
QStringList storedEntry(const QString &group, const QString &key)
{
    const ZuvoSharedConfig::Ptr config
        = ZuvoSharedConfig::openConfig(DKIMUtil::defaultConfigFileName(), ZuvoConfig::NoGlobals);
    // The shared configuration object may still hold what it read before a child process wrote to
    // the file.
    config->reparseConfiguration();
    return config->group(group).readEntry(key, QStringList());
}
}

// Within one process, ZuvoTest::resetSingletons() plays the end of a run: changed addresses are
// written back, and the next access loads the lists from the file again. Real second processes are
// used where two runs have to meet in the file.
class DKIMManagerAuthenticationServerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Comes before the groups are deleted, so that addresses left by the previous test are
        // written now and then removed. Written later, they would turn up in the next test.
        ZuvoTest::resetSingletons();
        const ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig(
            DKIMUtil::defaultConfigFileName(), ZuvoConfig::NoGlobals);
        config->deleteGroup(QStringLiteral("AuthenticationServer"));
        config->deleteGroup(QStringLiteral("NoExistingDmarcServer"));
        // Puts the deletion into the file, where a child process will look.
        QVERIFY(config->sync());
        // Makes the next access load the emptied file.
        ZuvoTest::resetSingletons();
    }

    void shouldStartEmpty()
    {
        QVERIFY(DKIMManagerAuthenticationServer::self()->serverList().isEmpty());
        QVERIFY(noDmarcAddressList().isEmpty());
        // A separate object beside the shared one has to load the same, still empty, setting.
        DKIMManagerAuthenticationServer own;
        QVERIFY(own.serverList().isEmpty());
    }

    void shouldBeOneInstance()
    {
        QCOMPARE(DKIMManagerAuthenticationServer::self(), DKIMManagerAuthenticationServer::self());
        // With a parent, the shared object could be deleted from under its users.
        QVERIFY(!DKIMManagerAuthenticationServer::self()->parent());
    }

    void shouldWriteServersAtOnce()
    {
        const QStringList servers { QStringLiteral("mx.example.org"),
            QStringLiteral("relay.example.org") };
        DKIMManagerAuthenticationServer::self()->setServerList(servers);
        QCOMPARE(DKIMManagerAuthenticationServer::self()->serverList(), servers);
        // Read without a reset in between, so setServerList() itself must have written the file.
        // The addresses differ in this, see shouldWriteAddressesOnlyAtExit().
        QCOMPARE(storedEntry(QStringLiteral("AuthenticationServer"), QStringLiteral("ServerList")),
            servers);
        DKIMManagerAuthenticationServer::self()->setServerList({});
        QVERIFY(storedEntry(QStringLiteral("AuthenticationServer"), QStringLiteral("ServerList"))
                    .isEmpty());
    }

    void shouldKeepServersForTheNextRun()
    {
        bool ok = false;
        // The capitals in the second name are there to show that names are kept as they were
        // given.
        runChild({ QStringLiteral("set-servers"), QStringLiteral("mx.example.org"),
                     QStringLiteral("MX2.example.org") },
            &ok);
        QVERIFY(ok);
        QCOMPARE(runChild({ QStringLiteral("print-servers") }, &ok),
            (QStringList { QStringLiteral("mx.example.org"), QStringLiteral("MX2.example.org") }));
        QVERIFY(ok);
        // Drops the object in this process so that self() loads what the child wrote.
        ZuvoTest::resetSingletons();
        QCOMPARE(DKIMManagerAuthenticationServer::self()->serverList().size(), 2);
    }

    void shouldAddAddressOnce()
    {
        // A reference to the live list and not a copy, so the calls to noDmarcAddressList() below
        // see what is added here.
        QStringList &list = noDmarcAddressList();
        addNoDmarcAddress(list, QStringLiteral("a@example.com"));
        addNoDmarcAddress(list, QStringLiteral("a@example.com"));
        addNoDmarcAddress(list, QStringLiteral("A@example.com"));
        QCOMPARE(noDmarcAddressList(),
            (QStringList { QStringLiteral("a@example.com"), QStringLiteral("A@example.com") }));
        QVERIFY(noDmarcAddressList().contains(QStringLiteral("a@example.com")));
        QVERIFY(!noDmarcAddressList().contains(QStringLiteral("a@Example.com")));
    }

    void shouldWriteAddressesOnlyAtExit()
    {
        addNoDmarcAddress(noDmarcAddressList(), QStringLiteral("a@example.com"));
        // Still nothing in the file, since adding touches only the list in memory.
        QVERIFY(storedEntry(QStringLiteral("NoExistingDmarcServer"), QStringLiteral("AddressList"))
                    .isEmpty());
        ZuvoTest::resetSingletons();
        QCOMPARE(
            storedEntry(QStringLiteral("NoExistingDmarcServer"), QStringLiteral("AddressList")),
            QStringList { QStringLiteral("a@example.com") });
        // The list was dropped by the reset, so this one has been loaded from the file.
        QCOMPARE(noDmarcAddressList(), QStringList { QStringLiteral("a@example.com") });
    }

    void shouldKeepAddressesForTheNextRun()
    {
        bool ok = false;
        runChild({ QStringLiteral("add-address"), QStringLiteral("a@example.com"),
                     QStringLiteral("b@example.net") },
            &ok);
        // The child has ended by now and its addresses are in the file. The second child starts
        // with no memory of the first and can only have read them there.
        QVERIFY(ok);
        QCOMPARE(runChild({ QStringLiteral("print-addresses") }, &ok),
            (QStringList { QStringLiteral("a@example.com"), QStringLiteral("b@example.net") }));
        QVERIFY(ok);
        ZuvoTest::resetSingletons();
        QVERIFY(noDmarcAddressList().contains(QStringLiteral("b@example.net")));
    }

    // Two programs on the same file: the one that ends last must not drop what the other added.
    void shouldKeepAddressesOfAnotherRun()
    {
        // Loads the still empty list before the child runs, so this process knows nothing of the
        // address the child adds.
        addNoDmarcAddress(noDmarcAddressList(), QStringLiteral("mine@example.com"));
        bool ok = false;
        runChild({ QStringLiteral("add-address"), QStringLiteral("theirs@example.net") }, &ok);
        QVERIFY(ok);
        ZuvoTest::resetSingletons();
        QCOMPARE(
            storedEntry(QStringLiteral("NoExistingDmarcServer"), QStringLiteral("AddressList")),
            (QStringList {
                QStringLiteral("theirs@example.net"), QStringLiteral("mine@example.com") }));
    }

    void shouldNotRewriteUnchangedAddresses()
    {
        // More than a check: the call loads the list while the file is still empty, which sets up
        // the stale copy this test needs.
        QVERIFY(noDmarcAddressList().isEmpty());
        bool ok = false;
        runChild({ QStringLiteral("add-address"), QStringLiteral("theirs@example.net") }, &ok);
        QVERIFY(ok);
        // This run read the list before the other one wrote, and added nothing.
        ZuvoTest::resetSingletons();
        // An unconditional write-back would have put the empty list over the child's address.
        QCOMPARE(
            storedEntry(QStringLiteral("NoExistingDmarcServer"), QStringLiteral("AddressList")),
            QStringList { QStringLiteral("theirs@example.net") });
    }
};

int main(int argc, char *argv[])
{
    // Has to be asked first. A child that went on to the tests would start further children in
    // turn.
    if (qEnvironmentVariableIsSet(childVariable)) {
        return childMain(argc, argv);
    }
    // Runs before the application object and the first use of the configuration, so that no test
    // touches the real settings.
    ZuvoTest::initTestEnvironment();
    QCoreApplication app(argc, argv);
    DKIMManagerAuthenticationServerTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_dkimmanagerauthenticationserver.moc"
