/*
 * Runs a Python SMTP server script as a child process and deals with it through arguments, pipes
 * and files. start() turns Options into switches, makes a certificate unless the mode is Plain,
 * and learns the port from the child's first output line. After that the mail directory is the
 * channel: messages() reads numbered pairs of files, isHolding() looks for a marker file and
 * release() creates another. The directory, port, certificate path and error text sit in the
 * shared Private object.
 */
#include "smtpserverfixture.h"
#include "requirements.h"
#include "testenvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace
{
const QString Python = QStringLiteral("/usr/bin/python3");

QStringList toStrings(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &entry : value.toArray()) {
        out.append(entry.toString());
    }
    return out;
}
}

class ZuvoTest::SmtpServerFixture::Private
{
public:
    QProcess process;
    QString dir;
    QString certificate;
    int port = -1;
    QString error;

    bool makeCertificate();
};

namespace ZuvoTest
{
SmtpServerFixture::SmtpServerFixture()
    : d(std::make_unique<Private>())
{ }

SmtpServerFixture::~SmtpServerFixture()
{
    stop();
}

bool SmtpServerFixture::toolsAvailable()
{
    if (!QFile::exists(Python) || findTool(QStringLiteral("openssl")).isEmpty()) {
        return false;
    }
    // Starting an interpreter is slow, so the import is tried once per process and the answer
    // kept. The checks above are cheap and run on each call.
    static const bool hasAiosmtpd = [] {
        QProcess probe;
        probe.start(Python, { QStringLiteral("-c"), QStringLiteral("import aiosmtpd") });
        // waitForFinished() is also false when the interpreter could not be started, so that case
        // counts as unavailable.
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0;
    }();
    return hasAiosmtpd;
}

QString SmtpServerFixture::scriptPath()
{
    // QStringLiteral needs a string literal, so the build has to define the macro as a quoted
    // path.
    return QStringLiteral(ZUVO_SMTP_SERVER_SCRIPT);
}

bool SmtpServerFixture::Private::makeCertificate()
{
    certificate = dir + QStringLiteral("/cert.pem");
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key without a passphrase, so nothing has to prompt for one. The address is
    // also given as a subjectAltName because TLS clients check the host against that rather than
    // the common name.
    openssl.start(findTool(QStringLiteral("openssl")),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
            QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-keyout"), dir + QStringLiteral("/key.pem"), QStringLiteral("-out"),
            certificate, QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
            QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
            QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost") });
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        error = QStringLiteral("openssl could not make a certificate: ")
            + QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    return true;
}

bool SmtpServerFixture::start()
{
    return start(Options());
}

bool SmtpServerFixture::start(const Options &options)
{
    // A new directory for each start keeps messages() from returning mail of an earlier run.
    static int serial = 0;
    d->dir = testRoot() + QStringLiteral("/smtp-%1").arg(++serial);
    QDir().mkpath(d->dir + QStringLiteral("/mail"));
    QStringList arguments { scriptPath(), QStringLiteral("--dir"),
        d->dir + QStringLiteral("/mail") };
    // The certificate has to exist before the process is launched, since its path and that of the
    // key go on the command line.
    if (options.mode != Plain) {
        if (!d->makeCertificate()) {
            return false;
        }
        arguments << QStringLiteral("--mode")
                  << (options.mode == Tls ? QStringLiteral("tls") : QStringLiteral("starttls"))
                  << QStringLiteral("--cert") << d->certificate << QStringLiteral("--key")
                  << d->dir + QStringLiteral("/key.pem");
    }
    if (!options.userName.isEmpty()) {
        arguments << QStringLiteral("--login")
                  << options.userName + QLatin1Char(':') + options.password;
    }
    // The switch is repeated for each address, so two refused recipients give two --refuse pairs.
    for (const QString &refused : options.refusedRecipients) {
        arguments << QStringLiteral("--refuse") << refused;
    }
    for (const QString &closing : options.closingRecipients) {
        arguments << QStringLiteral("--close-on") << closing;
    }
    if (options.dropOnData) {
        arguments << QStringLiteral("--drop-on-data");
    }
    if (options.holdData) {
        arguments << QStringLiteral("--hold-data");
    }
    // Keeps warnings on standard error out of the port line, and leaves them to be read separately
    // for the error text.
    d->process.setProcessChannelMode(QProcess::SeparateChannels);
    d->process.start(Python, arguments);
    if (!d->process.waitForStarted(10000)) {
        d->error = d->process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(20000);
    QByteArray line;
    // The line may arrive in pieces, so output is gathered until a newline. The loop also ends
    // when the time is up or the process exits.
    while (
        !line.endsWith('\n') && !deadline.hasExpired() && d->process.state() == QProcess::Running) {
        if (d->process.waitForReadyRead(int(deadline.remainingTime()))) {
            line += d->process.readAllStandardOutput();
        }
    }
    if (!line.startsWith("PORT ")) {
        d->error = QStringLiteral("The SMTP server did not come up: ")
            + QString::fromLocal8Bit(d->process.readAllStandardError());
        stop();
        return false;
    }
    // "PORT 40123" loses its first five characters and gives 40123. Text that is no number gives
    // 0, which makes start() return false.
    d->port = line.mid(5).trimmed().toInt();
    return d->port > 0;
}

void SmtpServerFixture::stop()
{
    if (d->process.state() == QProcess::NotRunning) {
        return;
    }
    // Closing its input is the server's signal to stop.
    d->process.closeWriteChannel();
    // A server that does not react to the closed input within five seconds is killed, so stop()
    // cannot wait forever.
    if (!d->process.waitForFinished(5000)) {
        d->process.kill();
        d->process.waitForFinished(5000);
    }
}

int SmtpServerFixture::port() const
{
    return d->port;
}

QString SmtpServerFixture::certificateFile() const
{
    return d->certificate;
}

QString SmtpServerFixture::errorString() const
{
    return d->error;
}

bool SmtpServerFixture::isHolding() const
{
    return QFile::exists(d->dir + QStringLiteral("/mail/held"));
}

void SmtpServerFixture::release()
{
    // The existence of the file is the whole signal; nothing is written to it, and the temporary
    // QFile closes it at the end of the statement.
    QFile(d->dir + QStringLiteral("/mail/release")).open(QIODevice::WriteOnly);
}

QList<SmtpServerFixture::Message> SmtpServerFixture::messages() const
{
    QList<Message> out;
    const QString mail = d->dir + QStringLiteral("/mail/");
    // Numbering starts at 1, and the first number without both files ends the list. With 1 and 2
    // complete and only 3.json present, two messages are returned.
    for (int n = 1;; ++n) {
        QFile record(mail + QString::number(n) + QStringLiteral(".json"));
        QFile data(mail + QString::number(n) + QStringLiteral(".eml"));
        if (!record.open(QIODevice::ReadOnly) || !data.open(QIODevice::ReadOnly)) {
            break;
        }
        // A key that is absent or null becomes an empty string, an empty list or false, so a
        // session without a login leaves both auth fields empty.
        const QJsonObject object = QJsonDocument::fromJson(record.readAll()).object();
        Message message;
        message.data = data.readAll();
        message.from = object.value(QStringLiteral("mail_from")).toString();
        message.recipients = toStrings(object.value(QStringLiteral("rcpt_tos")));
        message.mailOptions = toStrings(object.value(QStringLiteral("mail_options")));
        message.authMechanism = object.value(QStringLiteral("auth_mechanism")).toString();
        message.authLogin = object.value(QStringLiteral("auth_login")).toString();
        message.tls = object.value(QStringLiteral("tls")).toBool();
        out.append(message);
    }
    return out;
}
}
