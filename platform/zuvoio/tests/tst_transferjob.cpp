/*
 * Runs transfer jobs against real local files, a named pipe and a small HTTP server on the
 * loopback address, and checks what they deliver and how they end. Most tests hand a fresh job to
 * run(), which records its signals in an Outcome and spins the event loop until the job is
 * destroyed. The kill test connects its own handlers instead, because it has to act in the middle
 * of the transfer. Job and server share one thread and one event loop, so the server can answer
 * only while the test waits.
 */
#include "zuvoio/global.h"
#include "zuvoio/transferjob.h"

#include "testsupport/testenvironment.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <sys/stat.h>

class TransferJobTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsLocalFileInChunks();
    void failures_data();
    void failures();
    void killStopsReading();
    void refusesPipes();
    void readsHttp();
    void httpNotFound();
    void convertSize_data();
    void convertSize();

private:
    // Holds everything a test needs after the job is gone. results counts the result signals, so a
    // test can demand exactly one, and chunks leaves out the empty end marker.
    struct Outcome
    {
        QByteArray data;
        int chunks = 0;
        bool endMarker = false;
        int results = 0;
        int error = 0;
        QString mimeType;
    };
    static Outcome run(ZuvoIO::TransferJob *job);
};

// Connecting after construction misses nothing, because the job does not begin before the event
// loop runs. Error and MIME type are copied in the result handler, as the job no longer exists
// when run() returns.
TransferJobTest::Outcome TransferJobTest::run(ZuvoIO::TransferJob *job)
{
    Outcome outcome;
    connect(
        job, &ZuvoIO::TransferJob::data, job, [&outcome](ZuvoIO::Job *, const QByteArray &chunk) {
            if (chunk.isEmpty()) {
                outcome.endMarker = true;
            } else {
                ++outcome.chunks;
                outcome.data += chunk;
            }
        });
    connect(job, &ZuvoJob::result, job, [&outcome, job](ZuvoJob *) {
        ++outcome.results;
        outcome.error = job->error();
        outcome.mimeType = job->mimetype();
    });
    // Waiting for destruction rather than for the result also catches signals sent after the
    // result, such as a second one. The wait is capped at ten seconds.
    QSignalSpy destroyed(job, &QObject::destroyed);
    destroyed.wait(10000);
    return outcome;
}

void TransferJobTest::readsLocalFileInChunks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 17 bytes times 10000 make 170000 bytes. With reads of 64 KiB that is 65536 + 65536 + 38928,
    // so three chunks arrive and the order of joining them matters.
    const QByteArray content = QByteArray("0123456789abcdef\n").repeated(10000);
    file.write(content);
    file.close();

    const Outcome outcome
        = run(ZuvoIO::get(QUrl::fromLocalFile(path), ZuvoIO::NoReload, ZuvoIO::HideProgressInfo));
    QCOMPARE(outcome.results, 1);
    QCOMPARE(outcome.error, 0);
    QCOMPARE(outcome.data, content);
    QVERIFY(outcome.chunks > 1);
    QVERIFY(outcome.endMarker);
    QCOMPARE(outcome.mimeType, QStringLiteral("text/plain"));
}

// The rows cover the checks made before any data is read, so each must end with one result and no
// bytes. The empty string makes an invalid QUrl and is refused as malformed.
void TransferJobTest::failures_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << QStringLiteral("file:///nonexistent/zuvoio/file")
                             << int(ZuvoIO::ERR_DOES_NOT_EXIST);
    QTest::newRow("folder") << QStringLiteral("file:///tmp") << int(ZuvoIO::ERR_IS_DIRECTORY);
    QTest::newRow("protocol") << QStringLiteral("gopher://example.org/x")
                              << int(ZuvoIO::ERR_UNSUPPORTED_PROTOCOL);
    QTest::newRow("empty") << QString() << int(ZuvoIO::ERR_MALFORMED_URL);
}

void TransferJobTest::failures()
{
    QFETCH(QString, url);
    QFETCH(int, error);
    auto *job = ZuvoIO::get(QUrl(url));
    const Outcome outcome = run(job);
    QCOMPARE(outcome.results, 1);
    QCOMPARE(outcome.error, error);
    QVERIFY(outcome.data.isEmpty());
}

// A pipe would block the reading thread until some writer comes; it is refused at once.
void TransferJobTest::refusesPipes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pipe"));
    // Nobody opens the pipe for writing, so a job that tried to open it for reading would hang
    // here instead of failing.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    const Outcome outcome = run(ZuvoIO::get(QUrl::fromLocalFile(path)));
    QCOMPARE(outcome.results, 1);
    QCOMPARE(outcome.error, int(ZuvoIO::ERR_CANNOT_OPEN_FOR_READING));
    QVERIFY(outcome.data.isEmpty());
}

void TransferJobTest::killStopsReading()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 1 MiB is sixteen chunks of 64 KiB, so plenty is left to read when the first chunk triggers
    // the kill.
    file.write(QByteArray(1024 * 1024, 'x'));
    file.close();

    auto *job = ZuvoIO::get(QUrl::fromLocalFile(path));
    int chunks = 0;
    int results = 0;
    connect(job, &ZuvoIO::TransferJob::data, this, [&](ZuvoIO::Job *j, const QByteArray &) {
        // Empty chunks are counted too. A final count of 1 therefore proves that neither more data
        // nor the end marker follows a kill.
        ++chunks;
        j->kill(ZuvoJob::EmitResult);
    });
    connect(job, &ZuvoJob::result, this, [&](ZuvoJob *j) {
        ++results;
        QCOMPARE(j->error(), int(ZuvoJob::KilledJobError));
    });
    QSignalSpy destroyed(job, &QObject::destroyed);
    QVERIFY(destroyed.wait(10000));
    QCOMPARE(chunks, 1);
    QCOMPARE(results, 1);
}

namespace
{
// Answers every request with one fixed HTTP response.
class OneShotServer : public QTcpServer
{
public:
    explicit OneShotServer(const QByteArray &response)
        : mResponse(response)
    {
        connect(this, &QTcpServer::newConnection, this, [this]() {
            // One newConnection signal may stand for several waiting connections, so the loop
            // takes them until none is left.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
                    // A request can arrive in pieces. They are collected until the blank line that
                    // ends the headers, and only then is the response sent.
                    mRequest += socket->readAll();
                    if (mRequest.contains("\r\n\r\n")) {
                        socket->write(mResponse);
                        // Closes only after the pending response bytes have been written.
                        socket->disconnectFromHost();
                    }
                });
            }
        });
        // No port is given, so the system picks a free one and url() has to ask serverPort() for
        // it.
        listen(QHostAddress::LocalHost);
    }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

private:
    QByteArray mResponse;
    QByteArray mRequest;
};
}

void TransferJobTest::readsHttp()
{
    const QByteArray body = "<p>remote</p>";
    OneShotServer server(
        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    QVERIFY(server.isListening());
    const Outcome outcome = run(ZuvoIO::get(server.url(QStringLiteral("/page"))));
    QCOMPARE(outcome.results, 1);
    QCOMPARE(outcome.error, 0);
    QCOMPARE(outcome.data, body);
    // The header carries "; charset=utf-8", which the job must cut off.
    QCOMPARE(outcome.mimeType, QStringLiteral("text/html"));
    QVERIFY(outcome.endMarker);
}

void TransferJobTest::httpNotFound()
{
    // The three body bytes belong to the error page. They must not show up as data, and the status
    // has to turn into the same error as a missing local file.
    OneShotServer server(
        "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\nConnection: close\r\n\r\nno!");
    const Outcome outcome = run(ZuvoIO::get(server.url(QStringLiteral("/missing"))));
    QCOMPARE(outcome.results, 1);
    QCOMPARE(outcome.error, int(ZuvoIO::ERR_DOES_NOT_EXIST));
    QVERIFY(outcome.data.isEmpty());
}

// Plain bytes have no decimals, larger units have one: 1536 / 1024 gives 1.5 KiB.
void TransferJobTest::convertSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("bytes") << qint64(512) << QStringLiteral("512 B");
    QTest::newRow("kib") << qint64(1536) << QStringLiteral("1.5 KiB");
    QTest::newRow("mib") << qint64(10 * 1024 * 1024) << QStringLiteral("10.0 MiB");
}

void TransferJobTest::convertSize()
{
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QCOMPARE(ZuvoIO::convertSize(size), text);
}

ZUVO_TEST_CORE_MAIN(TransferJobTest)
#include "tst_transferjob.moc"
