/*
 * Builds throw-away GnuPG homes by running gpg, gpgsm and gpg-connect-agent, and stops their
 * agents when the process ends. instance() runs the constructor once: it prepares the home,
 * exports GNUPGHOME, makes the OpenPGP keys, then the unknown signer's material, then the S/MIME
 * certificates. The first step that fails stores its text in the private error string and ends the
 * construction, so ask isValid() before using the getters. Each prepared home is also put on a
 * process-wide list, which stopAgents() walks at exit.
 */
#include "gnupgfixture.h"

#include "testenvironment.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

using namespace ZuvoTest;

namespace
{
// Homes whose agents must be stopped when the process ends. Never destroyed: the exit handler
// that reads it runs after function-local statics made later than its registration are gone.
std::vector<QByteArray> &homesToStop()
{
    static auto *homes = new std::vector<QByteArray>;
    return *homes;
}

// Waits for a child that leads its own process group for at most the given time; a child still
// running then is killed with its group (gpgconf's own helpers among them).
bool waitBounded(pid_t pid, int milliseconds)
{
    int status = 0;
    for (int waited = 0; waited < milliseconds; waited += 20) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return true;
        }
        usleep(20 * 1000);
    }
    // The negative number addresses the whole process group, which exists because the child calls
    // setpgid(0, 0) before it runs gpgconf.
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

// The agents serving a home, found by their command line, which names it.
std::vector<pid_t> agentsOf(const QByteArray &home)
{
    std::vector<pid_t> found;
    DIR *proc = opendir("/proc");
    if (!proc) {
        return found;
    }
    // Arguments in a cmdline file are each ended by a NUL byte. With both NULs in the search text
    // the path must match as a whole: a search for "/t/gnupg" does not hit the agent of
    // "/t/gnupg-other", a name that createEmptyHome() can produce.
    const std::string homeArgument = std::string("--homedir") + '\0' + home.constData() + '\0';
    while (const dirent *entry = readdir(proc)) {
        char *end = nullptr;
        const long pid = strtol(entry->d_name, &end, 10);
        // Keeps the entries that are wholly a positive number, the process directories: "self"
        // gives 0, and "12ab" stops at "a".
        if (pid <= 0 || *end != '\0') {
            continue;
        }
        const std::string path = std::string("/proc/") + entry->d_name + "/cmdline";
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        close(fd);
        // A zombie has an empty command line; it holds nothing any more.
        if (n <= 0) {
            continue;
        }
        const std::string cmdline(buffer, size_t(n));
        if (cmdline.rfind("gpg-agent", 0) == 0 && cmdline.find(homeArgument) != std::string::npos) {
            found.push_back(pid_t(pid));
        }
    }
    closedir(proc);
    return found;
}

// Says why on standard error, which works with and without the application object.
void killAgentsOf(const QByteArray &home, const char *why)
{
    for (const pid_t pid : agentsOf(home)) {
        fprintf(stderr, "GnuPG fixture: the agent %ld of %s %s; killed\n", long(pid),
            home.constData(), why);
        kill(pid, SIGKILL);
    }
}

// An agent that does not answer gpgconf would outlive the test and keep CTest waiting on the
// output it may still hold: after a grace period it is killed.
void killRemainingAgents(const QByteArray &home)
{
    for (int waited = 0; waited < 2000; waited += 50) {
        if (agentsOf(home).empty()) {
            return;
        }
        usleep(50 * 1000);
    }
    killAgentsOf(home, "did not stop");
}

// Registered with atexit() by registerHome(). Handles the homes one after the other: each gets up
// to 10 s for gpgconf and then about 2 s for its agents to go, before they are killed.
void stopAgents()
{
    // fork/exec rather than QProcess: this runs after the application object is gone.
    for (const QByteArray &home : homesToStop()) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Makes the child the leader of a new group whose number is its own process ID, as
            // waitBounded() expects for its group kill.
            setpgid(0, 0);
            // Nothing left behind may hold the test's output, on which CTest waits.
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, STDIN_FILENO);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            setenv("GNUPGHOME", home.constData(), 1);
            execlp("gpgconf", "gpgconf", "--kill", "all", static_cast<char *>(nullptr));
            // Reached only when execlp() fails. exit() would run the atexit handlers inherited
            // from the parent, stopAgents() among them, in the child as well.
            _exit(127);
        }
        if (pid > 0 && !waitBounded(pid, 10000)) {
            fprintf(
                stderr, "GnuPG fixture: gpgconf --kill all did not end for %s\n", home.constData());
        }
        killRemainingAgents(home);
    }
}

// Adds the home on each call but registers the exit handler once, through the initialisation of
// the static. The path is stored encoded, as bytes, because the handler passes it to setenv() and
// compares it with command lines in /proc.
void registerHome(const QString &home)
{
    homesToStop().push_back(QFile::encodeName(home));
    static const bool registered = [] {
        std::atexit(stopAgents);
        return true;
    }();
    Q_UNUSED(registered)
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

QString prepareHome(const QString &path)
{
    if (!QDir().mkpath(path)) {
        return QStringLiteral("cannot create %1").arg(path);
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // No key server, no CRL fetching, no dirmngr: tests stay on this machine.
    const bool ok = writeFile(path + QStringLiteral("/gpg-agent.conf"), "allow-loopback-pinentry\n")
        && writeFile(
            path + QStringLiteral("/gpg.conf"), "no-auto-key-retrieve\nauto-key-locate local\n")
        && writeFile(path + QStringLiteral("/gpgsm.conf"),
            "disable-crl-checks\ndisable-dirmngr\ndisable-policy-checks\n");
    if (!ok) {
        return QStringLiteral("cannot write the configuration of %1").arg(path);
    }
    // Done before the callers run a GnuPG program on the home, so the agents they start there are
    // covered by the exit handler.
    registerHome(path);
    return QString();
}
}

class GnuPGFixture::Private
{
public:
    QByteArray run(const QString &program, const QStringList &arguments, const QByteArray &input,
        bool *ok, const QString &home) const;
    bool makeKey(GnuPGIdentity &id, const QString &name, const QString &email,
        const QStringList &extra, const QString &expiry);
    QByteArray fingerprintOf(const QString &email, const QString &tool);
    bool makeSmime();
    bool makeCertificate(const QByteArray &parameters, const QString &what);
    QByteArray colonField(const QString &pattern, const QByteArray &record, int field);
    // Keeps the first error, drops later ones and always answers false, so that callers can write
    // "return fail(...)" or "condition || fail(...)".
    bool fail(const QString &what)
    {
        if (error.isEmpty()) {
            error = what;
        }
        return false;
    }

    std::unique_ptr<QTemporaryDir> ownRoot; // only when no test environment was set up
    QString root;
    QString home;
    QString error;
    GnuPGIdentity signer, recipient, expiring, expired, revoked, publicOnly, markup, smimeCa, smime;
    GnuPGUnknownSigner unknown;
};

// Runs one program to its end, with at most 30 s to start and 120 s to finish. An empty homeDir
// leaves the inherited GNUPGHOME in place. Output is returned after a failure too, so callers that
// care must look at *ok; ok itself may be null.
QByteArray GnuPGFixture::Private::run(const QString &program, const QStringList &arguments,
    const QByteArray &input, bool *ok, const QString &homeDir) const
{
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!homeDir.isEmpty()) {
        env.insert(QStringLiteral("GNUPGHOME"), homeDir);
    }
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    proc.setProcessEnvironment(env);
    proc.start(program, arguments);
    bool success = proc.waitForStarted(30000);
    if (success) {
        proc.write(input);
        // The tools see the end of their input only now; an import would otherwise wait until the
        // timeout.
        proc.closeWriteChannel();
        success = proc.waitForFinished(120000) && proc.exitStatus() == QProcess::NormalExit
            && proc.exitCode() == 0;
    }
    if (!success) {
        qWarning().noquote() << "GnuPG fixture:" << program << arguments.join(QLatin1Char(' '))
                             << "failed:" << QString::fromLocal8Bit(proc.readAllStandardError());
    }
    if (ok) {
        *ok = success;
    }
    return proc.readAllStandardOutput();
}

// Searches the colon listing for the first "fpr" record after a primary one ("pub" from gpg, "crt"
// or "crs" from gpgsm). Subkeys have "fpr" records of their own further down, so the first one is
// the primary key's. In "fpr:::::::::AB12:" the value is at index 9. A failed listing and a
// pattern without a match both end in an empty array, which makeKey() turns into a failure.
QByteArray GnuPGFixture::Private::fingerprintOf(const QString &pattern, const QString &tool)
{
    bool ok = false;
    const QByteArray listing = run(tool,
        { QStringLiteral("--batch"), QStringLiteral("--with-colons"),
            QStringLiteral("--fingerprint"), QStringLiteral("--list-keys"), pattern },
        {}, &ok, home);
    bool inPrimary = false;
    for (const QByteArray &line : listing.split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.value(0) == "pub" || fields.value(0) == "crt" || fields.value(0) == "crs") {
            inPrimary = true;
        } else if (inPrimary && fields.value(0) == "fpr") {
            return fields.value(9).toUpper();
        }
    }
    return QByteArray();
}

// Generates one unprotected key and looks up its fingerprint. extra holds gpg options, which have
// to come before the command; expiry is a gpg validity such as "never", "1y" or "1d". Failure is
// recorded through fail().
bool GnuPGFixture::Private::makeKey(GnuPGIdentity &id, const QString &name, const QString &email,
    const QStringList &extra, const QString &expiry)
{
    id.name = name;
    id.email = email;
    id.userId = QStringLiteral("%1 <%2>").arg(name, email);
    bool ok = false;
    // Loopback mode takes the passphrase from the command line, here an empty one, so no pinentry
    // window opens and later signing asks nothing.
    run(QStringLiteral("gpg"),
        QStringList { QStringLiteral("--batch"), QStringLiteral("--pinentry-mode"),
            QStringLiteral("loopback"), QStringLiteral("--passphrase"), QString() }
            + extra
            + QStringList { QStringLiteral("--quick-gen-key"), id.userId,
                QStringLiteral("future-default"), QStringLiteral("default"), expiry },
        {}, &ok, home);
    if (!ok) {
        return fail(QStringLiteral("generating the key of %1 failed").arg(email));
    }
    // A plain substring pattern: gpg finds no mailbox in a user ID that holds markup.
    id.fingerprint = fingerprintOf(email, QStringLiteral("gpg"));
    id.keyId = id.fingerprint.right(16);
    return !id.fingerprint.isEmpty() || fail(QStringLiteral("no fingerprint for %1").arg(email));
}

// Value of the first gpgsm record of the given type, with fields counted from 0. It does not check
// which certificate the record belongs to, so the pattern has to single one out.
QByteArray GnuPGFixture::Private::colonField(
    const QString &pattern, const QByteArray &record, int field)
{
    bool ok = false;
    const QByteArray listing = run(QStringLiteral("gpgsm"),
        { QStringLiteral("--batch"), QStringLiteral("--with-colons"),
            QStringLiteral("--with-keygrip"), QStringLiteral("--list-keys"), pattern },
        {}, &ok, home);
    for (const QByteArray &line : listing.split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.value(0) == record) {
            return fields.value(field).toUpper();
        }
    }
    return QByteArray();
}

// Makes a key pair and its certificate. The parameters go through a file because standard input
// carries the passphrase; "ca" gives smime-ca.parm below root. Generating leaves the secret key
// with the agent and prints the certificate, which the import then adds to the key ring.
bool GnuPGFixture::Private::makeCertificate(const QByteArray &parameters, const QString &what)
{
    const QString file = root + QStringLiteral("/smime-") + what + QStringLiteral(".parm");
    if (!writeFile(file, parameters)) {
        return fail(QStringLiteral("cannot write %1").arg(file));
    }
    bool ok = false;
    // An empty passphrase on standard input leaves the new key unprotected.
    const QByteArray der = run(QStringLiteral("gpgsm"),
        { QStringLiteral("--batch"), QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
            QStringLiteral("--passphrase-fd"), QStringLiteral("0"), QStringLiteral("--gen-key"),
            file },
        {}, &ok, home);
    QFile::remove(file);
    if (!ok || der.isEmpty()) {
        return fail(QStringLiteral("gpgsm could not make the %1 certificate").arg(what));
    }
    run(QStringLiteral("gpgsm"), { QStringLiteral("--batch"), QStringLiteral("--import") }, der,
        &ok, home);
    return ok || fail(QStringLiteral("gpgsm could not import the %1 certificate").arg(what));
}

// The order matters: the CA's keygrip must be known before it can sign the user certificate, and
// its secret key may go only after that.
bool GnuPGFixture::Private::makeSmime()
{
    // In UTC, with the quoted T taken literally: 2 January 2040, 03:04:05 gives "20400102T030405".
    const QByteArray expiry = QDateTime::currentDateTimeUtc()
                                  .addYears(10)
                                  .toString(QStringLiteral("yyyyMMdd'T'hhmmss"))
                                  .toLatin1();
    const QByteArray caDn = "CN=Zuvo Test CA,O=Zuvo Test";
    // basicConstraints (critical): a CA that issues end-entity certificates only.
    if (!makeCertificate("Key-Type: RSA\nKey-Length: 2048\nKey-Usage: cert\nName-DN: " + caDn
                + "\nSerial: 1\nExpire-Date: " + expiry
                + "\nExtension: 2.5.29.19 c 30060101ff020100\n",
            QStringLiteral("ca"))) {
        return false;
    }
    // The keygrip is the agent's name for the key: Signing-Key and DELETE_KEY below take it, not
    // the fingerprint. Both lookups come before the user certificate is made, so in a fresh home
    // the pattern meets the CA alone.
    const QByteArray caGrip = colonField(QStringLiteral("Zuvo Test CA"), "grp", 9);
    smimeCa.fingerprint = colonField(QStringLiteral("Zuvo Test CA"), "fpr", 9);
    if (caGrip.isEmpty() || smimeCa.fingerprint.isEmpty()) {
        return fail(QStringLiteral("the test CA is missing after import"));
    }
    if (!makeCertificate("Key-Type: RSA\nKey-Length: 2048\nKey-Usage: sign, encrypt\n"
                         "Name-DN: CN=Sam Smime,O=Zuvo Test\nName-Email: smime@example.org\n"
                         "Serial: 2\nExpire-Date: "
                + expiry + "\nIssuer-DN: " + caDn + "\nSigning-Key: " + caGrip + "\n",
            QStringLiteral("user"))) {
        return false;
    }
    // The CA has issued its certificate; without its secret key it is a CA like any other.
    bool ok = false;
    run(QStringLiteral("gpg-connect-agent"),
        { QStringLiteral("DELETE_KEY --force ") + QString::fromLatin1(caGrip),
            QStringLiteral("/bye") },
        {}, &ok, home);
    if (!ok) {
        return fail(QStringLiteral("cannot remove the secret key of the test CA"));
    }

    smimeCa.name = QStringLiteral("Zuvo Test CA");
    smimeCa.userId = QString::fromLatin1(caDn);
    smimeCa.keyId = smimeCa.fingerprint.right(16);
    smime.name = QStringLiteral("Sam Smime");
    smime.email = QStringLiteral("smime@example.org");
    smime.userId = QStringLiteral("CN=Sam Smime,O=Zuvo Test");
    smime.fingerprint = colonField(QStringLiteral("<smime@example.org>"), "fpr", 9);
    smime.keyId = smime.fingerprint.right(16);
    if (smime.fingerprint.isEmpty()) {
        return fail(QStringLiteral("the S/MIME user certificate is missing after import"));
    }
    // gpg-agent reads this file for the root certificates to trust: S allows the CA for S/MIME,
    // relax loosens the checks on the root certificate itself.
    return writeFile(home + QStringLiteral("/trustlist.txt"), smimeCa.fingerprint + " S relax\n")
        || fail(QStringLiteral("cannot write trustlist.txt"));
}

// A failing step returns early; the object still exists and tells why through errorString(). No
// GnuPG program runs before the home is prepared.
GnuPGFixture::GnuPGFixture()
    : d(std::make_unique<Private>())
{
    d->root = testRoot();
    if (d->root.isEmpty()) {
        d->ownRoot = std::make_unique<QTemporaryDir>(
            QDir::tempPath() + QStringLiteral("/zuvognupg-XXXXXX"));
        d->root = d->ownRoot->path();
    }
    d->home = d->root + QStringLiteral("/gnupg");
    if (const QString err = prepareHome(d->home); !err.isEmpty()) {
        d->fail(err);
        return;
    }
    // Set only once the home exists; programs and libraries that look up the home by themselves,
    // in this process or its children, use it from here on.
    qputenv("GNUPGHOME", QFile::encodeName(d->home));

    const QString never = QStringLiteral("never");
    // The || chain stops at the first key that fails. The expired key is made with gpg's clock set
    // to 1 January 2020 and a validity of 1d, so it ran out on 2 January 2020.
    if (!d->makeKey(d->signer, QStringLiteral("Sigrid Signer"),
            QStringLiteral("signer@example.org"), {}, never)
        || !d->makeKey(d->recipient, QStringLiteral("Rune Recipient"),
            QStringLiteral("recipient@example.org"), {}, never)
        || !d->makeKey(d->expiring, QStringLiteral("Ezra Expiring"),
            QStringLiteral("expiring@example.org"), {}, QStringLiteral("1y"))
        || !d->makeKey(d->expired, QStringLiteral("Edda Expired"),
            QStringLiteral("expired@example.org"),
            { QStringLiteral("--faked-system-time"), QStringLiteral("20200101T120000") },
            QStringLiteral("1d"))
        || !d->makeKey(d->revoked, QStringLiteral("Rolf Revoked"),
            QStringLiteral("revoked@example.org"), {}, never)
        || !d->makeKey(d->publicOnly, QStringLiteral("Pia Public"),
            QStringLiteral("publiconly@example.org"), {}, never)
        || !d->makeKey(d->markup, QStringLiteral("Eve <img src=x onerror=alert(1)> & \"Co\""),
            QStringLiteral("markup@example.org"), {}, never)) {
        return;
    }
    bool ok = false;

    // gpg stores a revocation certificate for every new key, guarded by a leading colon.
    QFile rev(d->home + QStringLiteral("/openpgp-revocs.d/")
        + QString::fromLatin1(d->revoked.fingerprint) + QStringLiteral(".rev"));
    if (!rev.open(QIODevice::ReadOnly)) {
        d->fail(QStringLiteral("no revocation certificate for the revoked key"));
        return;
    }
    QByteArray revocation = rev.readAll();
    // The newline in the pattern ties the match to the start of a line; once the colon is gone,
    // gpg takes the text for a normal armoured block.
    revocation.replace("\n:-----BEGIN", "\n-----BEGIN");
    gpg({ QStringLiteral("--import") }, revocation, &ok);
    if (!ok) {
        d->fail(QStringLiteral("importing the revocation failed"));
        return;
    }

    // In batch mode gpg deletes a secret key only when it is named by its fingerprint and --yes
    // confirms. The public key stays in the ring.
    gpg({ QStringLiteral("--yes"), QStringLiteral("--delete-secret-keys"),
            QString::fromLatin1(d->publicOnly.fingerprint) },
        {}, &ok);
    if (!ok) {
        d->fail(QStringLiteral("deleting the secret key of the public-only key failed"));
        return;
    }

    GnuPGIdentity stranger;
    if (!d->makeKey(stranger, QStringLiteral("Sven Stranger"),
            QStringLiteral("stranger@example.org"), {}, never)) {
        return;
    }
    d->unknown.fingerprint = stranger.fingerprint;
    d->unknown.data = "Signed by somebody this key ring has never heard of.\n";
    const QString strangerFpr = QString::fromLatin1(stranger.fingerprint);
    d->unknown.detachedSignature = gpg({ QStringLiteral("--armor"), QStringLiteral("--local-user"),
                                           strangerFpr, QStringLiteral("--detach-sign") },
        d->unknown.data, &ok);
    // Each call overwrites ok, so these guards keep a failure from being hidden by a later
    // success. Signing has to come before the deletion, as it needs the secret key.
    if (ok) {
        d->unknown.clearSigned
            = gpg({ QStringLiteral("--local-user"), strangerFpr, QStringLiteral("--clearsign") },
                d->unknown.data, &ok);
    }
    if (ok) {
        gpg({ QStringLiteral("--yes"), QStringLiteral("--delete-secret-and-public-key"),
                strangerFpr },
            {}, &ok);
    }
    if (!ok) {
        d->fail(QStringLiteral("making the unknown signer's material failed"));
        return;
    }

    // The result can be dropped: makeSmime() has recorded a failure through fail().
    d->makeSmime();
}

GnuPGFixture::~GnuPGFixture() = default;

// --batch comes first, then the caller's options and command; an empty home means the fixture's
// own. gpgsm() below works alike.
QByteArray GnuPGFixture::gpg(
    const QStringList &arguments, const QByteArray &input, bool *ok, const QString &home) const
{
    return d->run(QStringLiteral("gpg"), QStringList { QStringLiteral("--batch") } + arguments,
        input, ok, home.isEmpty() ? d->home : home);
}

QByteArray GnuPGFixture::gpgsm(
    const QStringList &arguments, const QByteArray &input, bool *ok, const QString &home) const
{
    return d->run(QStringLiteral("gpgsm"), QStringList { QStringLiteral("--batch") } + arguments,
        input, ok, home.isEmpty() ? d->home : home);
}

namespace
{
// Asks the agent of a home for its process ID; false when it did not answer in time.
bool askAgent(const QString &home, QString *answer)
{
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GNUPGHOME"), home);
    proc.setProcessEnvironment(env);
    proc.start(QStringLiteral("gpg-connect-agent"),
        { QStringLiteral("--no-autostart"), QStringLiteral("GETINFO pid"),
            QStringLiteral("/bye") });
    if (!proc.waitForFinished(5000)) {
        proc.kill();
        proc.waitForFinished(1000);
        return false;
    }
    *answer = QString::fromLocal8Bit(proc.readAllStandardOutput() + proc.readAllStandardError())
                  .simplified();
    // True means only that gpg-connect-agent ended in time. With no agent running it ends with an
    // error text, which then is the answer.
    return true;
}
}

QString GnuPGFixture::agentState() const
{
    QString answer;
    if (!askAgent(d->home, &answer)) {
        return QStringLiteral("the agent of %1 did not answer within 5 s").arg(d->home);
    }
    return QStringLiteral("the agent of %1 answered: %2").arg(d->home, answer);
}

// A home without a running agent counts as answering, so true does not promise that one runs.
// After a kill nothing is started here.
bool GnuPGFixture::restartSilentAgent() const
{
    QString answer;
    if (askAgent(d->home, &answer)) {
        return true;
    }
    killAgentsOf(QFile::encodeName(d->home), "did not answer within 5 s");
    return false;
}

// Construction happens on the first call, which takes as long as making all the keys; a failed
// fixture is kept and not tried again. The object is never deleted.
GnuPGFixture *GnuPGFixture::instance()
{
    static GnuPGFixture *fixture = new GnuPGFixture;
    return fixture;
}

bool GnuPGFixture::isValid() const
{
    return d->error.isEmpty();
}

QString GnuPGFixture::errorString() const
{
    return d->error;
}

QString GnuPGFixture::homeDir() const
{
    return d->home;
}

GnuPGIdentity GnuPGFixture::signer() const
{
    return d->signer;
}

GnuPGIdentity GnuPGFixture::recipient() const
{
    return d->recipient;
}

GnuPGIdentity GnuPGFixture::expiring() const
{
    return d->expiring;
}

GnuPGIdentity GnuPGFixture::expired() const
{
    return d->expired;
}

GnuPGIdentity GnuPGFixture::revoked() const
{
    return d->revoked;
}

GnuPGIdentity GnuPGFixture::publicOnly() const
{
    return d->publicOnly;
}

GnuPGIdentity GnuPGFixture::markup() const
{
    return d->markup;
}

GnuPGIdentity GnuPGFixture::smimeCa() const
{
    return d->smimeCa;
}

GnuPGIdentity GnuPGFixture::smime() const
{
    return d->smime;
}

GnuPGUnknownSigner GnuPGFixture::unknownSigner() const
{
    return d->unknown;
}

// For name "other" the path is root + "/gnupg-other". A name used before gives the same directory
// with its keys still in it, so each use needs its own name. GNUPGHOME and isValid() stay as they
// were: pass the returned path as home to gpg() or gpgsm(). Empty on failure.
QString GnuPGFixture::createEmptyHome(const QString &name) const
{
    const QString path = d->root + QStringLiteral("/gnupg-") + name;
    if (const QString err = prepareHome(path); !err.isEmpty()) {
        qWarning().noquote() << "GnuPG fixture:" << err;
        return QString();
    }
    return path;
}
