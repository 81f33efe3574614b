/*
 * Runs a private slapd process and loads it through ldapadd. start() writes a configuration into a
 * new directory below testRoot(), picks a port, launches the server, waits until the port accepts
 * a connection and then adds the base entry with addEntries(). The methods share one Private
 * object: addEntries() connects to the port stored there, and failing steps leave their text in it
 * for errorString(). initTestEnvironment() has to run first, because testRoot() is empty until
 * then.
 */
#include "slapdfixture.h"
#include "requirements.h"
#include "testenvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace
{
QString slapdPath()
{
    QString path = ZuvoTest::findTool(QStringLiteral("slapd"));
    // The sbin directories are often not on an ordinary user's PATH.
    if (path.isEmpty() && QFile::exists(QStringLiteral("/usr/sbin/slapd"))) {
        path = QStringLiteral("/usr/sbin/slapd");
    }
    return path;
}

int freePort()
{
    QTcpServer server;
    // Port 0 lets the system choose. The listener closes when this function returns, so the number
    // is free but not reserved, which is why start() makes several attempts.
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        return -1;
    }
    return server.serverPort();
}
}

class ZuvoTest::SlapdFixture::Private
{
public:
    QProcess process;
    QString dir;
    int port = -1;
    QString error;
};

namespace ZuvoTest
{
SlapdFixture::SlapdFixture()
    : d(std::make_unique<Private>())
{ }

SlapdFixture::~SlapdFixture()
{
    stop();
}

bool SlapdFixture::toolsAvailable()
{
    return !slapdPath().isEmpty() && !findTool(QStringLiteral("ldapadd")).isEmpty();
}

bool SlapdFixture::start()
{
    // The counter is shared by all fixtures of the process, so a second start() uses slapd-2 and
    // does not meet the database of slapd-1.
    static int serial = 0;
    d->dir = testRoot() + QStringLiteral("/slapd-%1").arg(++serial);
    QDir().mkpath(d->dir + QStringLiteral("/db"));
    QFile config(d->dir + QStringLiteral("/slapd.conf"));
    if (!config.open(QIODevice::WriteOnly)) {
        d->error = config.errorString();
        return false;
    }
    const QByteArray dir = d->dir.toUtf8();
    config.write("include /etc/ldap/schema/core.schema\n"
                 "include /etc/ldap/schema/cosine.schema\n"
                 "include /etc/ldap/schema/inetorgperson.schema\n"
                 "pidfile "
        + dir
        + "/slapd.pid\n"
          "argsfile "
        + dir
        + "/slapd.args\n"
          "modulepath /usr/lib/ldap\n"
          "moduleload back_mdb\n"
          "database mdb\n"
          "maxsize 10485760\n"
          "suffix \""
        + baseDn().toUtf8()
        + "\"\n"
          "rootdn \""
        + adminDn().toUtf8()
        + "\"\n"
          "rootpw "
        + adminPassword().toUtf8()
        + "\n"
          "directory "
        + dir + "/db\n");
    // Closing flushes the buffered text; slapd must find the whole file when it starts below.
    config.close();

    for (int attempt = 0; attempt < 3; ++attempt) {
        d->port = freePort();
        if (d->port <= 0) {
            d->error = QStringLiteral("no free loopback port");
            return false;
        }
        // -d 0 keeps slapd in the foreground, so the fixture owns the process.
        d->process.setProcessChannelMode(QProcess::MergedChannels);
        d->process.start(slapdPath(),
            { QStringLiteral("-h"), QStringLiteral("ldap://127.0.0.1:%1/").arg(d->port),
                QStringLiteral("-f"), config.fileName(), QStringLiteral("-d"),
                QStringLiteral("0") });
        if (!d->process.waitForStarted(5000)) {
            d->error = d->process.errorString();
            return false;
        }
        const QDeadlineTimer deadline(10000);
        // A started process is not yet a listening one, so the port is probed until it answers.
        // The loop also ends as soon as slapd exits, which saves waiting out the ten seconds.
        while (!deadline.hasExpired() && d->process.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, d->port);
            if (socket.waitForConnected(200)) {
                break;
            }
            QThread::msleep(50);
        }
        if (d->process.state() != QProcess::Running) {
            // The channels are merged, so this holds whatever slapd printed before it exited.
            // After the third such exit the last output is what the caller sees.
            d->error = QString::fromLocal8Bit(d->process.readAll());
            continue; // the port may have been taken meanwhile
        }
        // The suffix entry has to exist before anything can be added below it, and its dc value
        // has to match the first part of baseDn().
        const QByteArray base = "dn: " + baseDn().toUtf8()
            + "\nobjectClass: dcObject\nobjectClass: organization\no: Example\ndc: example\n";
        return addEntries(base);
    }
    return false;
}

void SlapdFixture::stop()
{
    // Makes a repeated stop() harmless, as when the destructor follows an explicit call.
    if (d->process.state() == QProcess::NotRunning) {
        return;
    }
    // A polite request comes first so that slapd can shut its database down; kill() follows only
    // after ten seconds.
    d->process.terminate();
    if (!d->process.waitForFinished(10000)) {
        d->process.kill();
        d->process.waitForFinished(5000);
    }
}

bool SlapdFixture::isRunning() const
{
    return d->process.state() == QProcess::Running;
}

int SlapdFixture::port() const
{
    return d->port;
}

QString SlapdFixture::errorString() const
{
    return d->error;
}

bool SlapdFixture::addEntries(const QByteArray &ldif)
{
    QProcess add;
    add.setProcessChannelMode(QProcess::MergedChannels);
    add.start(findTool(QStringLiteral("ldapadd")),
        { QStringLiteral("-x"), QStringLiteral("-H"),
            QStringLiteral("ldap://127.0.0.1:%1").arg(d->port), QStringLiteral("-D"), adminDn(),
            QStringLiteral("-w"), adminPassword() });
    if (!add.waitForStarted(5000)) {
        d->error = add.errorString();
        return false;
    }
    add.write(ldif);
    // ldapadd reads standard input to its end, so without this it would keep waiting for more
    // entries until the timeout below.
    add.closeWriteChannel();
    if (!add.waitForFinished(20000) || add.exitStatus() != QProcess::NormalExit
        || add.exitCode() != 0) {
        d->error = QString::fromLocal8Bit(add.readAll());
        return false;
    }
    return true;
}
}
