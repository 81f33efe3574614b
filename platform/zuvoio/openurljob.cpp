/*
 * Opens a URL with the application preferred for its type, and starts a local program only if
 * setRunExecutables() allowed it. start() defers to run(), which rejects malformed URLs and
 * missing files, then sends local files to openLocal() and the rest to openWith(). Local types are
 * detected from the file, so the type given to the constructor counts for remote URLs only.
 * openWith() turns to the desktop's opener when no service is preferred.
 */
#include "openurljob.h"

#include "launcher_p.h"
#include "zuvoio/global.h"
#include "zuvoio/zuvoapplicationtrader.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QTimer>

namespace
{
// Matched by inheritance, so types derived from these count as programs too.
const char *const binaryTypes[] = {
    "application/x-executable",
    "application/x-pie-executable",
    "application/x-sharedlib",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/vnd.microsoft.portable-executable",
    "application/x-desktop",
    "application/x-shellscript",
};

bool inheritsAny(const QMimeType &type)
{
    for (const char *name : binaryTypes) {
        if (type.inherits(QLatin1String(name))) {
            return true;
        }
    }
    return false;
}

bool isText(const QMimeType &type)
{
    return type.inherits(QStringLiteral("text/plain"));
}
}

namespace ZuvoIO
{
QString detectedMimeType(const QString &localFile)
{
    const QMimeDatabase db;
    const QMimeType byData = db.mimeTypeForFile(localFile, QMimeDatabase::MatchContent);
    // The content decides unless it gives one of these two general answers: a PNG image named
    // notes.txt stays image/png. Only otherwise is the name consulted.
    if (byData.name() != QLatin1String("application/octet-stream")
        && byData.name() != QLatin1String("text/plain")) {
        return byData.name();
    }
    const QMimeType byName = db.mimeTypeForFile(localFile, QMimeDatabase::MatchExtension);
    if (!byName.isValid() || byName.isDefault()) {
        return byData.name();
    }
    // Unknown bytes named like a text type are still unknown bytes; text named like a program
    // counts as the program, which errs on the safe side.
    if (byData.name() == QLatin1String("application/octet-stream") && isText(byName)) {
        return byData.name();
    }
    // For example, plain text named run.sh is returned as a shell script, which isExecutableType()
    // then recognises.
    return byName.name();
}

bool isExecutableType(const QString &mimeType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    // A name the MIME database does not know gives an invalid type and so false.
    return type.isValid() && inheritsAny(type);
}

class OpenUrlJobPrivate
{
public:
    void run(OpenUrlJob *q);
    bool openLocal(OpenUrlJob *q, QString *error);
    bool openWith(const QString &type, QString *error);

    QUrl url;
    QString givenType;
    // The type finally used, which mimeType() returns; it stays empty until run() has got past its
    // first checks.
    QString mimeType;
    bool runExecutables = false;
    bool deleteTemporaryFile = false;
    bool started = false;
};

bool OpenUrlJobPrivate::openWith(const QString &type, QString *error)
{
    const ZuvoService::Ptr service = ZuvoApplicationTrader::preferredService(type);
    if (service) {
        QString serviceError;
        if (Internal::launchService(*service, { url }, deleteTemporaryFile, &serviceError)) {
            return true;
        }
        // A files-only application cannot take a remote URL; the desktop may still open it.
        if (url.isLocalFile()) {
            *error = serviceError;
            return false;
        }
    }
    // Reached without a preferred service, or when the service failed on a remote URL; its own
    // error is then dropped in favour of this call's.
    return Internal::launch(QString(), {}, { url }, deleteTemporaryFile, error);
}

bool OpenUrlJobPrivate::openLocal(OpenUrlJob *q, QString *error)
{
    Q_UNUSED(q)
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    // Folders are settled first, so type detection only sees things that are not folders.
    if (info.isDir()) {
        mimeType = QStringLiteral("inode/directory");
        return openWith(mimeType, error);
    }
    mimeType = detectedMimeType(path);
    if (!isExecutableType(mimeType)) {
        return openWith(mimeType, error);
    }
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    if (runExecutables) {
        if (type.inherits(QStringLiteral("application/x-desktop"))) {
            const ZuvoService service(path);
            // The entry is what gets run, not a document to open, so no URLs go along and deletion
            // is off.
            return Internal::launchService(service, {}, false, error);
        }
        // Being a program type is not enough: without execute permission the file falls through
        // and is treated as not to be run.
        if (info.isExecutable()) {
            // An absolute path contains a slash, so launch() checks this very file instead of
            // searching PATH for its name.
            return Internal::launch(info.absoluteFilePath(), {}, {}, false, error);
        }
    }
    // Never run: a script or desktop entry is shown as the text it is, by a text application
    // only; the desktop's own opener might run it.
    if (isText(type)) {
        const ZuvoService::Ptr service
            = ZuvoApplicationTrader::preferredService(QStringLiteral("text/plain"));
        if (service) {
            // Changed only when a text application exists; otherwise mimeType() keeps the detected
            // program type beside the error.
            mimeType = QStringLiteral("text/plain");
            return Internal::launchService(*service, { url }, deleteTemporaryFile, error);
        }
    }
    *error = zuvoi18n(
        "%1 is a program. For your safety it is not started from here.", info.fileName());
    return false;
}

void OpenUrlJobPrivate::run(OpenUrlJob *q)
{
    // The job may have finished between start() and this deferred call, and must not report twice.
    if (q->isFinished()) {
        return;
    }
    auto fail = [q](int code, const QString &text) {
        q->setError(code);
        q->setErrorText(text);
        q->emitResult();
    };
    // The scheme is required because it separates local files from the rest and names the handler
    // type below.
    if (!url.isValid() || url.isEmpty() || url.scheme().isEmpty()) {
        fail(ERR_MALFORMED_URL, zuvoi18n("Malformed URL %1.", url.toDisplayString()));
        return;
    }
    QString error;
    if (url.isLocalFile()) {
        if (!QFileInfo::exists(url.toLocalFile())) {
            fail(ERR_DOES_NOT_EXIST,
                zuvoi18n("The file or folder %1 does not exist.", url.toLocalFile()));
            return;
        }
        if (!openLocal(q, &error)) {
            fail(ERR_CANNOT_LAUNCH_PROCESS, error);
            return;
        }
        q->emitResult();
        return;
    }
    // A URL with the scheme "FTP" gives "x-scheme-handler/ftp", used when the caller gave no type.
    const QString schemeType = QStringLiteral("x-scheme-handler/") + url.scheme().toLower();
    mimeType = givenType.isEmpty() ? schemeType : givenType;
    if (!givenType.isEmpty() && isExecutableType(givenType)) {
        // A remote program is never run; the scheme's handler (a browser) may show it.
        mimeType = schemeType;
    }
    if (!openWith(mimeType, &error)) {
        fail(ERR_CANNOT_LAUNCH_PROCESS, error);
        return;
    }
    q->emitResult();
}

OpenUrlJob::OpenUrlJob(const QUrl &url, const QString &mimeType, QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<OpenUrlJobPrivate>())
{
    d->url = url;
    d->givenType = mimeType;
}

OpenUrlJob::~OpenUrlJob() = default;

void OpenUrlJob::setRunExecutables(bool allow)
{
    d->runExecutables = allow;
}

void OpenUrlJob::setDeleteTemporaryFile(bool deleteFile)
{
    d->deleteTemporaryFile = deleteFile;
}

QString OpenUrlJob::mimeType() const
{
    return d->mimeType;
}

void OpenUrlJob::start()
{
    // A second call must not schedule another run(), which would open the URL again.
    if (d->started) {
        return;
    }
    d->started = true;
    // Run from the event loop so that the result comes after start() has returned. With the job as
    // context, the call is dropped if the job is destroyed first.
    QTimer::singleShot(0, this, [this]() { d->run(this); });
}
}
