/*
 * Reads one URL and passes its bytes on in chunks through signals. The constructor queues start(),
 * which queues run(); that checks the URL and then either reads a local file piece by piece or
 * sends a network request whose signals drive the rest. The work ends in fail(), finish() or
 * doKill(), which share the done flag so that nothing is reported twice. Receivers may kill or
 * delete the job while it emits data, so code that goes on after such a signal first checks that
 * the job still exists.
 */
#include "transferjob.h"

#include "zuvoio_debug.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <sys/stat.h>

namespace
{
// Small enough that a reader can stop a large file early, large enough to stay cheap.
constexpr qint64 chunkSize = 64 * 1024;
}

namespace ZuvoIO
{
// Holds the state of one transfer and lives exactly as long as its job, which owns it. Once a
// receiver has deleted the job, no member here may be touched, not even q.
class TransferJobPrivate
{
public:
    explicit TransferJobPrivate(TransferJob *q)
        : q(q)
    { }

    void run();
    void readLocalChunk();
    void startNetwork();
    void setMimeType(const QString &type);
    void fail(int code, const QString &text);
    void finish();

    TransferJob *const q;
    QUrl url;
    QString mimeType;
    QFile file;
    QNetworkAccessManager *network = nullptr;
    // Becomes null by itself if the reply is destroyed first, so the destructor and doKill() can
    // test it.
    QPointer<QNetworkReply> reply;
    bool started = false;
    // Set before the final signals go out and on a kill. Timers and handlers that still fire
    // afterwards see it and return.
    bool done = false;
    bool mimeTypeEmitted = false;
};

// The first type wins and is announced once. For http this lets the Content-Type header take
// precedence over the later guess from the file extension.
void TransferJobPrivate::setMimeType(const QString &type)
{
    if (mimeTypeEmitted) {
        return;
    }
    mimeTypeEmitted = true;
    mimeType = type;
    Q_EMIT q->mimeTypeFound(q, mimeType);
}

void TransferJobPrivate::fail(int code, const QString &text)
{
    if (done) {
        return;
    }
    // Set first, so that a call arriving while receivers handle the result returns at the check
    // above. Code and text are stored before emitResult() because receivers read them there.
    done = true;
    file.close();
    q->setError(code);
    q->setErrorText(text);
    q->emitResult();
}

void TransferJobPrivate::finish()
{
    if (done) {
        return;
    }
    done = true;
    file.close();
    // A receiver may delete or kill the job when it gets the end marker. The guard is tested
    // before q, since q is a member of an object that dies with the job.
    QPointer<TransferJob> guard(q);
    Q_EMIT q->data(q, QByteArray());
    if (guard && !q->isFinished()) {
        q->emitResult();
    }
}

void TransferJobPrivate::run()
{
    // The job may have been killed while this call was still waiting in the event loop.
    if (done) {
        return;
    }
    if (!url.isValid() || url.isEmpty()) {
        fail(ERR_MALFORMED_URL, zuvoi18n("Malformed URL %1.", url.toDisplayString()));
        return;
    }
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        if (!info.exists()) {
            fail(ERR_DOES_NOT_EXIST, zuvoi18n("The file or folder %1 does not exist.", path));
            return;
        }
        if (info.isDir()) {
            fail(ERR_IS_DIRECTORY, zuvoi18n("%1 is a folder, but a file was expected.", path));
            return;
        }
        // Opening a pipe waits for a writer and reading a socket never ends: either would
        // freeze the thread that reads.
        struct stat st;
        // stat() follows symbolic links, so a link to a pipe is caught as well. The check has to
        // come before open(), which is the call that would block.
        if (::stat(QFile::encodeName(path).constData(), &st) == 0
            && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
            fail(ERR_CANNOT_OPEN_FOR_READING,
                zuvoi18n("Could not read %1: %2", path, zuvoi18n("not a regular file")));
            return;
        }
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(ERR_CANNOT_OPEN_FOR_READING,
                zuvoi18n("Could not read %1: %2", path, file.errorString()));
            return;
        }
        // Announced before the first chunk, so a receiver knows the type when data arrives. If it
        // kills the job at this point, readLocalChunk() returns at once.
        setMimeType(QMimeDatabase().mimeTypeForFile(info).name());
        readLocalChunk();
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        startNetwork();
        return;
    }
    fail(ERR_UNSUPPORTED_PROTOCOL, zuvoi18n("The protocol %1 is not supported.", url.scheme()));
}

// Delivers one chunk and queues the next call. A file of 100000 bytes gives 65536, then 34464,
// then an empty read that ends the job. An empty file goes straight to the end marker.
void TransferJobPrivate::readLocalChunk()
{
    if (done || q->isFinished()) {
        return;
    }
    const QByteArray chunk = file.read(chunkSize);
    if (chunk.isEmpty()) {
        // An empty read means either the end of the file or a failure; only the error state of the
        // file tells them apart.
        if (file.error() != QFileDevice::NoError) {
            fail(ERR_CANNOT_READ,
                zuvoi18n("Could not read %1: %2", file.fileName(), file.errorString()));
        } else {
            finish();
        }
        return;
    }
    QPointer<TransferJob> guard(q);
    Q_EMIT q->data(q, chunk);
    // The receiver may have killed the job; each further chunk comes from the event loop so the
    // GUI stays responsive while a large file is read.
    if (guard && !done && !q->isFinished()) {
        // With q as context the timer is dropped when the job is destroyed, so the lambda cannot
        // run on a deleted object.
        QTimer::singleShot(0, q, [this]() { readLocalChunk(); });
    }
}

void TransferJobPrivate::startNetwork()
{
    network = new QNetworkAccessManager(q);
    QNetworkRequest request(url);
    // Redirects are followed from http to https but not from https down to http.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    reply = network->get(request);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, q, [this]() {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400) {
            return; // followed by the network layer
        }
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        // Keeps the bare type: "Text/HTML; charset=utf-8" becomes "text/html". A reply without the
        // header leaves the type open for the guess by extension further down.
        const QString bare = type.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
        if (!bare.isEmpty()) {
            setMimeType(bare);
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, q, [this]() {
        if (done || q->isFinished()) {
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The body of an error page is not the requested content, so it is left unread; the
        // finished handler turns the status into an error.
        if (status >= 300) {
            return;
        }
        // No usable Content-Type came with the headers, so the extension in the URL path decides,
        // before the first chunk goes out: /notes.txt gives text/plain.
        if (!mimeTypeEmitted) {
            setMimeType(
                QMimeDatabase().mimeTypeForFile(url.path(), QMimeDatabase::MatchExtension).name());
        }
        const QByteArray chunk = reply->readAll();
        if (!chunk.isEmpty()) {
            Q_EMIT q->data(q, chunk);
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, q, [this]() {
        if (done || q->isFinished()) {
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Tested before the general error check, because Qt reports these statuses as errors too
        // and they would otherwise end as a broken connection.
        if (status == 404 || status == 410) {
            fail(ERR_DOES_NOT_EXIST,
                zuvoi18n("The file or folder %1 does not exist.", url.toDisplayString()));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            fail(ERR_CONNECTION_BROKEN,
                zuvoi18n("Could not read %1: %2", url.toDisplayString(), reply->errorString()));
            return;
        }
        // Reached with no type yet when the reply had no body, for example an empty 200 without
        // Content-Type. The type is still announced before the end marker.
        if (!mimeTypeEmitted) {
            setMimeType(
                QMimeDatabase().mimeTypeForFile(url.path(), QMimeDatabase::MatchExtension).name());
        }
        // Picks up bytes that no readyRead handler has taken, so they go out ahead of the end
        // marker.
        const QByteArray rest = reply->readAll();
        if (!rest.isEmpty()) {
            QPointer<TransferJob> guard(q);
            Q_EMIT q->data(q, rest);
            if (!guard || q->isFinished()) {
                return;
            }
        }
        finish();
    });
}

TransferJob::TransferJob(const QUrl &url, LoadType reload, JobFlags flags, QObject *parent)
    : Job(flags, parent)
    , d(std::make_unique<TransferJobPrivate>(this))
{
    Q_UNUSED(reload)
    d->url = url;
    // Starting from the event loop gives the caller time to connect to the signals before the
    // first one is sent.
    QTimer::singleShot(0, this, &TransferJob::start);
}

TransferJob::~TransferJob()
{
    // abort() emits finished() immediately. Disconnecting first keeps that handler from running on
    // a job that is being destroyed.
    if (d->reply) {
        d->reply->disconnect(this);
        d->reply->abort();
    }
}

QUrl TransferJob::url() const
{
    return d->url;
}

QString TransferJob::mimetype() const
{
    return d->mimeType;
}

void TransferJob::start()
{
    // An explicit call and the timer from the constructor both arrive here; only the first one
    // counts. run() is queued again so that start() returns before any signal is emitted.
    if (d->started) {
        return;
    }
    d->started = true;
    QTimer::singleShot(0, this, [this]() { d->run(); });
}

bool TransferJob::doKill()
{
    // Makes a queued run() or readLocalChunk() return without doing anything. The reply is
    // disconnected before the abort, or its finished handler would be called from within the kill.
    d->done = true;
    d->file.close();
    if (d->reply) {
        d->reply->disconnect(this);
        d->reply->abort();
    }
    return true;
}

// The job gets no parent and starts by itself, so the caller only has to connect before control
// returns to the event loop.
TransferJob *get(const QUrl &url, LoadType reload, JobFlags flags)
{
    return new TransferJob(url, reload, flags);
}
}
