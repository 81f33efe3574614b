// The attachment load, update and compress jobs on real files and folders in a temporary
// directory, with archives read back by another zip reader (python3's zipfile).
#include "medulo/core/attachmentcompressjob.h"
#include "medulo/core/attachmentfromurlbasejob.h"
#include "medulo/core/attachmentfromurlutils.h"
#include "medulo/core/attachmentupdatejob.h"
#include "medulo/core/medulosettingsbase.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// What a run left behind, checked by the tests after the job is gone. The defaults describe a job
// that never reported: reports 0, error -1 (a successful job gives 0) and a null part, so a run
// without a result cannot pass for a success.
struct Outcome
{
    int reports = 0;
    int error = -1;
    QString errorText;
    Medulo::AttachmentPart::Ptr part;
};

// Starts the job and waits until it has reported and deleted itself, so a second report could
// not go unseen. The handler is connected only after start(), as callers do: start() must only
// schedule the work.
Outcome runJob(ZuvoJob *job, const std::function<Medulo::AttachmentPart::Ptr(ZuvoJob *)> &partOf)
{
    Outcome outcome;
    // Both spies exist before start(), so a signal emitted from inside start() is recorded as
    // well.
    QSignalSpy destroyed(job, &QObject::destroyed);
    QSignalSpy finished(job, &ZuvoJob::finished);
    job->start();
    // A result emitted within start() would reach no handler of a caller that connects afterwards.
    // The untouched outcome is returned, so the callers' check for one report fails with reports
    // at 0.
    if (!finished.isEmpty()) {
        qWarning() << "the job reported from start()";
        return outcome;
    }
    // The part has to be fetched inside the handler: the job deletes itself after reporting, and
    // partOf could not ask it later. Each result signal raises the counter, so a job that reports
    // twice shows up as reports 2.
    QObject::connect(job, &ZuvoJob::result, job, [&outcome, partOf](ZuvoJob *j) {
        ++outcome.reports;
        outcome.error = j->error();
        outcome.errorText = j->errorString();
        outcome.part = partOf(j);
    });
    // Waiting for the deletion rather than for the result keeps the handler connected for the
    // whole life of the job. After 60 seconds the wait gives up with a warning, and the outcome is
    // returned as it stands.
    if (!destroyed.wait(60000)) {
        qWarning() << "the job did not finish";
    }
    // Handles events still queued once the job is gone, before control returns to the test.
    QCoreApplication::processEvents();
    return outcome;
}

// The cast holds only for load jobs, the kind createAttachmentJob returns for files and folders.
// Update and compress jobs have accessors of their own, so their tests call runJob directly with a
// matching lambda.
Outcome runLoadJob(ZuvoJob *job)
{
    return runJob(job,
        [](ZuvoJob *j) { return static_cast<Medulo::AttachmentLoadJob *>(j)->attachmentPart(); });
}

// Random bytes, which deflate cannot shrink. The tests rely on this where a zipped size must stay
// near or above the raw one. Size 0 gives an empty array.
QByteArray noise(qsizetype size)
{
    // The buffer may start uninitialised because the loop below writes each byte, with
    // bounded(256) giving 0 to 255.
    QByteArray random(size, Qt::Uninitialized);
    for (auto &c : random) {
        c = char(QRandomGenerator::global()->bounded(256));
    }
    return random;
}

// The automatic choice for text: the MIME library's first encoding that is not 8bit.
int textChoice(const QByteArray &data)
{
    QList<ZuvoMime::Headers::contentEncoding> choices = ZuvoMime::encodingsForData(data);
    // 8bit is dropped from the candidates and the order of the rest is kept. Should nothing
    // remain, quoted-printable is the expected choice.
    choices.removeAll(ZuvoMime::Headers::CE8Bit);
    return choices.isEmpty() ? int(ZuvoMime::Headers::CEquPr) : int(choices.constFirst());
}

// Opening with WriteOnly truncates, so a test can call this again on the same path to give a file
// new contents of any length. The parent folder must already exist. A failed open or a short write
// returns false, which callers turn into a test failure with QVERIFY.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// One archive entry as the Python script in readBack() describes it. The -1 defaults lie outside
// the valid values, so an unfilled field does not look like real data.
struct ZipEntry
{
    QString name;
    QByteArray data;
    // The upper 16 bits of the zip external attributes, which hold the Unix mode with its file
    // type: 0100644 is a regular file, 040755 a directory.
    uint mode = 0;
    // Compression method number of the zip format: 0 is stored, 8 is deflate.
    int method = -1;
    // Position of the entry's local header, which equals the number of archive bytes written
    // before this entry. folderJobLimit() derives its limits from it.
    qint64 headerOffset = 0;
    QList<qint64> localTimes; // mtime, atime, ctime of the local extended timestamp
    // Modification time in the central directory's copy of the timestamp, or -1 when that record
    // has none.
    qint64 centralMtime = -1;
};

// Reads an archive with python3's zipfile (another reader than the one that wrote it), which
// also checks every entry's CRC.
QList<ZipEntry> readBack(const QByteArray &archive, bool *ok)
{
    *ok = false;
    // The folder has to outlive the Python process that reads the archive from it; it is removed
    // when the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.zip"));
    if (!writeFile(path, archive)) {
        // Here and in the other early returns ok stays false, which lets the caller tell an
        // unreadable archive from one without entries.
        return {};
    }
    // zipfile exposes only the central directory's extra field, so the script cuts the local one
    // out of the raw bytes: the local header has 30 fixed bytes, with the name and extra lengths
    // at offset 26. times() walks the records (id, length, body) to the extended timestamp, whose
    // body is a flag byte and 4-byte times. Length 13 gives (13 - 1) / 4 = 3 times, length 5 gives
    // one. The contents travel as base64 because JSON cannot carry raw bytes.
    static const char script[] = R"(
import base64, json, struct, sys, zipfile
def times(extra):
    pos = 0
    while pos + 4 <= len(extra):
        hid, length = struct.unpack_from('<HH', extra, pos)
        body = extra[pos + 4:pos + 4 + length]
        if hid == 0x5455:
            return list(struct.unpack_from('<%dI' % ((length - 1) // 4), body, 1))
        pos += 4 + length
    return []
raw = open(sys.argv[1], 'rb').read()
z = zipfile.ZipFile(sys.argv[1])
out = {'bad': z.testzip(), 'entries': []}
for info in z.infolist():
    o = info.header_offset
    namelen, extralen = struct.unpack_from('<HH', raw, o + 26)
    local = raw[o + 30 + namelen:o + 30 + namelen + extralen]
    central = times(info.extra)
    out['entries'].append({'name': info.filename, 'mode': info.external_attr >> 16,
        'method': info.compress_type, 'offset': o,
        'data': base64.b64encode(z.read(info)).decode(),
        'local': times(local), 'central': central[0] if central else -1})
print(json.dumps(out))
)";
    QProcess python;
    python.start(
        QStringLiteral("python3"), { QStringLiteral("-c"), QString::fromLatin1(script), path });
    // waitForFinished() also returns false when python3 could not be started. A script that
    // raises, for example on a file that is no zip archive, ends with a non-zero exit code, and
    // its traceback goes into the warning.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << "python3 could not read the archive:" << python.readAllStandardError();
        return {};
    }
    const QJsonObject result = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    // testzip() gives None, and so a JSON null, when the CRCs match, else the name of the first
    // bad entry. Output that is not valid JSON is caught here too: the key is then missing, and a
    // missing value is undefined, not null.
    if (!result.value(QStringLiteral("bad")).isNull()) {
        qWarning() << "bad entry" << result.value(QStringLiteral("bad"));
        return {};
    }
    QList<ZipEntry> entries;
    for (const QJsonValue &value : result.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject o = value.toObject();
        ZipEntry entry;
        entry.name = o.value(QStringLiteral("name")).toString();
        entry.data = QByteArray::fromBase64(o.value(QStringLiteral("data")).toString().toLatin1());
        entry.mode = uint(o.value(QStringLiteral("mode")).toInteger());
        entry.method = o.value(QStringLiteral("method")).toInt();
        entry.headerOffset = o.value(QStringLiteral("offset")).toInteger();
        // The order of the record is kept, so index 0 is the modification time the tests compare
        // with.
        for (const QJsonValue &t : o.value(QStringLiteral("local")).toArray()) {
            entry.localTimes.append(t.toInteger());
        }
        entry.centralMtime = o.value(QStringLiteral("central")).toInteger();
        entries.append(entry);
    }
    *ok = true;
    return entries;
}

// Keeps the order of the archive's directory, so comparing the result with a list checks the order
// of the entries as well as their names.
QStringList namesOf(const QList<ZipEntry> &entries)
{
    QStringList names;
    for (const ZipEntry &entry : entries) {
        names.append(entry.name);
    }
    return names;
}

// A loopback HTTP server that answers every request with one body, sent in chunks as the
// client takes them; it counts what it managed to send.
class BodyServer : public QTcpServer
{
public:
    // A non-empty body decides the size and bodySize is ignored, which is why callers with a body
    // pass 0. Without a body the server makes up bodySize bytes of 'x' chunk by chunk, so a reply
    // of 512 MiB never has to exist in memory.
    BodyServer(
        const QByteArray &contentType, qint64 bodySize, const QByteArray &body = QByteArray())
        : mContentType(contentType)
        , mBodySize(body.isEmpty() ? bodySize : body.size())
        , mBody(body)
    {
        // No port is given, so the system picks a free one and parallel test runs do not collide;
        // url() asks for it with serverPort(). Callers check isListening() where they need a clear
        // failure.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this]() {
            // One signal may stand for several waiting connections, so the queue is emptied until
            // nextPendingConnection() returns null.
            while (QTcpSocket *socket = nextPendingConnection()) {
                serve(socket);
            }
        });
    }

    // The path is appended straight after the port and must therefore start with "/".
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

    // Bytes handed to the socket, not bytes the client has read: it runs ahead of the client by
    // whatever the socket and the system still buffer.
    qint64 sent = 0;
    bool clientClosed = false;

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
            // A request may arrive in several pieces, so they are collected until the blank line
            // that ends the headers.
            mRequest += socket->readAll();
            // mAnswered belongs to the server, not to the connection: after the first complete
            // request nothing more is answered. A test therefore needs a new BodyServer for each
            // download.
            if (!mRequest.contains("\r\n\r\n") || mAnswered) {
                return;
            }
            mAnswered = true;
            // Content-Length announces the full size even if the client is expected to leave
            // early. The write also triggers bytesWritten, which keeps the transfer going after
            // the first chunk.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + mContentType
                + "\r\nContent-Length: " + QByteArray::number(mBodySize)
                + "\r\nConnection: close\r\n\r\n");
            more(socket);
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket]() {
            // The next chunk is queued only while less than 256 KiB is waiting, so at most about
            // 320 KiB sits in the socket. This ties the sent counter to what the client takes;
            // writing everything at once would make it useless for showing that a download
            // stopped.
            if (socket->bytesToWrite() < 256 * 1024) {
                more(socket);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket]() {
            clientClosed = true;
            // The socket is emitting the signal at this moment, so it must not be deleted
            // directly.
            socket->deleteLater();
        });
    }

    void more(QTcpSocket *socket)
    {
        // Called from the request handler and again after each write, so it has to notice the end
        // by itself: nothing more is written once the whole body is queued or the client has gone.
        if (!mAnswered || sent >= mBodySize || socket->state() != QAbstractSocket::ConnectedState) {
            return;
        }
        // The last chunk is shortened to what is left. A body of 12 bytes goes out as one chunk
        // with n = 12; sent is then 12 and the next call returns at once.
        const qint64 n = qMin<qint64>(64 * 1024, mBodySize - sent);
        const QByteArray chunk = mBody.isEmpty() ? QByteArray(n, 'x') : mBody.mid(sent, n);
        socket->write(chunk);
        sent += n;
    }

    QByteArray mContentType;
    qint64 mBodySize;
    QByteArray mBody;
    QByteArray mRequest;
    bool mAnswered = false;
};
}

// Qt Test calls init() and cleanup() around each test function and, for those with a _data slot,
// around each row. A row thus starts with an empty folder and no size limit. The jobs get the test
// object as parent, and those that run delete themselves.
class AttachmentJobsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void fileJob_data();
    void fileJob();
    void fileJobLimit_data();
    void fileJobLimit();
    void fileJobFactoryLimit_data();
    void fileJobFactoryLimit();
    void fileJobErrors();
    void fileJobEndlessLocalFile();
    void fileJobRemote();
    void fileJobRemoteLimit();
    void fileJobNamesWithoutFileName_data();
    void fileJobNamesWithoutFileName();

    void folderJob();
    void folderJobTrailingSlash();
    void folderJobLinksStayInside();
    void folderJobLimit_data();
    void folderJobLimit();

    void updateJob();
    void updateJobErrors();

    void compressJob_data();
    void compressJob();
    void compressJobKeepsFlags();

private:
    // Held by pointer so that init() can replace it and cleanup() can delete the folder with its
    // contents before the next row.
    std::unique_ptr<QTemporaryDir> mDir;
};

void AttachmentJobsTest::init()
{
    mDir = std::make_unique<QTemporaryDir>();
    QVERIFY(mDir->isValid());
    // -1 means no limit. Tests that need one set it later, before creating the job, because the
    // factory copies the setting into the new job.
    Medulo::MeduloSettingsBase::self()->setMaximumAttachmentSize(-1);
}

void AttachmentJobsTest::cleanup()
{
    mDir.reset();
    ZuvoTest::resetSingletons();
}

void AttachmentJobsTest::fileJob_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QByteArray>("mimeType");
    QTest::addColumn<QString>("expectedName");
    // Kept as int so that the enum needs no metatype declaration to travel through the data table.
    QTest::addColumn<int>("encoding");

    QTest::newRow("text") << QStringLiteral("notes.txt") << QByteArray("first line\nsecond line\n")
                          << QString() << QByteArray("text/plain") << QStringLiteral("notes.txt")
                          << int(ZuvoMime::Headers::CE7Bit);
    // The byte 0xe9 is "é" in ISO-8859-1 and outside ASCII, so 7bit is ruled out. The expected
    // encoding is computed with textChoice() because it depends on how the MIME library ranks the
    // others.
    QTest::newRow("charset query")
        << QStringLiteral("latin.txt") << QByteArray("caf\xe9\n") << QStringLiteral("iso-8859-1")
        << QByteArray("text/plain") << QStringLiteral("latin.txt")
        << textChoice(QByteArray("caf\xe9\n"));
    // The length 16 has to be given because the data contains null bytes: without it the array
    // would end at the first one, after 8 bytes.
    QTest::newRow("binary") << QStringLiteral("picture.png")
                            << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << QString()
                            << QByteArray("image/png") << QStringLiteral("picture.png")
                            << int(ZuvoMime::Headers::CEbase64);
    // A line feed is legal in a file name on disk but not wanted in a mail header, so the part's
    // names carry "_" instead, while its URL still points to the real file.
    QTest::newRow("line feed in name")
        << QStringLiteral("two\nlines.txt") << QByteArray("x\n") << QString()
        << QByteArray("text/plain") << QStringLiteral("two_lines.txt")
        << int(ZuvoMime::Headers::CE7Bit);
    // The empty MIME type means that fileJob() does not check the type for this row.
    QTest::newRow("empty file") << QStringLiteral("empty.txt") << QByteArray() << QString()
                                << QByteArray() << QStringLiteral("empty.txt")
                                << int(ZuvoMime::Headers::CE7Bit);
}

void AttachmentJobsTest::fileJob()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, charset);
    QFETCH(QByteArray, mimeType);
    QFETCH(QString, expectedName);
    QFETCH(int, encoding);

    const QString path = mDir->filePath(fileName);
    QVERIFY(writeFile(path, content));
    QUrl url = QUrl::fromLocalFile(path);
    // The charset reaches the job only through the URL's query. The comparisons of url() below
    // therefore also check that the query survives in the job and in the part.
    if (!charset.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("charset"), charset);
        url.setQuery(query);
    }
    Medulo::AttachmentFromUrlBaseJob *job
        = Medulo::AttachmentFromUrlUtils::createAttachmentJob(url, this);
    QCOMPARE(job->url(), url);
    QCOMPARE(job->maximumAllowedSize(), -1);
    QCOMPARE(job->parent(), this);
    const Outcome outcome = runLoadJob(job);
    QCOMPARE(outcome.reports, 1);
    QCOMPARE(outcome.error, 0);
    QVERIFY(outcome.part);
    // The charset is only a label: the bytes must come back as they are on disk, without
    // conversion, so "caf\xe9" stays a single-byte text.
    QCOMPARE(outcome.part->data(), content);
    QCOMPARE(outcome.part->name(), expectedName);
    QCOMPARE(outcome.part->fileName(), expectedName);
    QCOMPARE(outcome.part->charset(), charset.toLatin1());
    QCOMPARE(outcome.part->url(), url);
    if (!mimeType.isEmpty()) {
        QCOMPARE(outcome.part->mimeType(), mimeType);
    }
    QCOMPARE(int(outcome.part->encoding()), encoding);
    QVERIFY(outcome.part->isAutoEncoding());
    QVERIFY(!outcome.part->isCompressed());
}

// The limit is inclusive: 1024 bytes pass a limit of 1024 and 1025 do not. The error names the
// limit, not the size of the file, so 300000 bytes against 1536 gives "1.5 KiB".
void AttachmentJobsTest::fileJobLimit_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("limitText");

    QTest::newRow("no limit") << qint64(300000) << qint64(-1) << true << QString();
    QTest::newRow("below") << qint64(1000) << qint64(1024) << true << QString();
    QTest::newRow("at") << qint64(1024) << qint64(1024) << true << QString();
    QTest::newRow("above") << qint64(1025) << qint64(1024) << false << QStringLiteral("1.0 KiB");
    QTest::newRow("far above") << qint64(300000) << qint64(1536) << false
                               << QStringLiteral("1.5 KiB");
    // For the job itself 0 is a real limit that only an empty file meets. In the settings 0 means
    // no limit, which the factory translates to -1, see fileJobFactoryLimit_data().
    QTest::newRow("zero refuses any data")
        << qint64(1) << qint64(0) << false << QStringLiteral("0 B");
    QTest::newRow("zero takes an empty file") << qint64(0) << qint64(0) << true << QString();
}

void AttachmentJobsTest::fileJobLimit()
{
    QFETCH(qint64, fileSize);
    QFETCH(qint64, limit);
    QFETCH(bool, accepted);
    QFETCH(QString, limitText);

    const QString path = mDir->filePath(QStringLiteral("data.bin"));
    const QByteArray content = noise(fileSize);
    QVERIFY(writeFile(path, content));
    Medulo::AttachmentFromUrlBaseJob *job
        = Medulo::AttachmentFromUrlUtils::createAttachmentJob(QUrl::fromLocalFile(path), this);
    // Replaces the limit the factory took from the settings; it has to be set before the job
    // starts.
    job->setMaximumAllowedSize(limit);
    QCOMPARE(job->maximumAllowedSize(), limit);
    const Outcome outcome = runLoadJob(job);
    QCOMPARE(outcome.reports, 1);
    if (accepted) {
        QCOMPARE(outcome.error, 0);
        QVERIFY(outcome.part);
        QCOMPARE(outcome.part->data(), content);
    } else {
        // Error 100 marks the refusals the job words itself. A failed transfer brings another
        // code, see fileJobErrors().
        QCOMPARE(outcome.error, 100);
        QCOMPARE(outcome.errorText,
            QStringLiteral(
                "You may not attach files bigger than %1. Share it with storage service.")
                .arg(limitText));
        QVERIFY(!outcome.part);
    }
}

// How the setting becomes the job's limit: 0 and -1 both give -1, a positive value is taken over
// as it is.
void AttachmentJobsTest::fileJobFactoryLimit_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("unset") << -1 << qint64(-1);
    QTest::newRow("zero means none") << 0 << qint64(-1);
    QTest::newRow("positive") << 2048 << qint64(2048);
}

void AttachmentJobsTest::fileJobFactoryLimit()
{
    QFETCH(int, setting);
    QFETCH(qint64, expected);
    Medulo::MeduloSettingsBase::self()->setMaximumAttachmentSize(setting);
    const QString path = mDir->filePath(QStringLiteral("three-kib.bin"));
    // 3072 bytes lie above the one positive setting of 2048, so the run at the end fails in that
    // row and succeeds in the two without a limit.
    QVERIFY(writeFile(path, noise(3072)));
    QVERIFY(QDir().mkpath(mDir->filePath(QStringLiteral("folder"))));
    // A file and a folder lead the factory to different kinds of job, and both must receive the
    // limit.
    for (const QString &name : { QStringLiteral("three-kib.bin"), QStringLiteral("folder") }) {
        Medulo::AttachmentFromUrlBaseJob *job = Medulo::AttachmentFromUrlUtils::createAttachmentJob(
            QUrl::fromLocalFile(mDir->filePath(name)), this);
        QCOMPARE(job->maximumAllowedSize(), expected);
        // Jobs delete themselves only after they have run, so one that was never started is
        // deleted by hand.
        delete job;
    }
    Medulo::AttachmentFromUrlBaseJob *job
        = Medulo::AttachmentFromUrlUtils::createAttachmentJob(QUrl::fromLocalFile(path), this);
    const Outcome outcome = runLoadJob(job);
    QCOMPARE(outcome.reports, 1);
    QCOMPARE(outcome.error, expected == -1 ? 0 : 100);
}

void AttachmentJobsTest::fileJobErrors()
{
    {
        // Even an empty URL gives a job, not a null pointer; the failure arrives through the
        // result like any other. The quotes in the message are empty because there is no path to
        // show.
        Medulo::AttachmentFromUrlBaseJob *job
            = Medulo::AttachmentFromUrlUtils::createAttachmentJob(QUrl(), this);
        const Outcome outcome = runLoadJob(job);
        QCOMPARE(outcome.reports, 1);
        QCOMPARE(outcome.error, 100);
        QCOMPARE(
            outcome.errorText, QStringLiteral("\"\" not found. Please specify the full path."));
        QVERIFY(!outcome.part);
    }
    {
        // A missing file: the transfer's own error is passed on.
        const QUrl url = QUrl::fromLocalFile(mDir->filePath(QStringLiteral("missing.txt")));
        Medulo::AttachmentFromUrlBaseJob *job
            = Medulo::AttachmentFromUrlUtils::createAttachmentJob(url, this);
        // With a limit set, a missing file must still be reported as missing and not as too big,
        // hence the check that the code is not 100.
        job->setMaximumAllowedSize(10);
        const Outcome outcome = runLoadJob(job);
        QCOMPARE(outcome.reports, 1);
        QVERIFY(outcome.error != 0);
        QVERIFY(outcome.error != 100);
        QVERIFY(outcome.errorText.contains(mDir->filePath(QStringLiteral("missing.txt"))));
        QVERIFY(!outcome.part);
    }
}

// A local file whose size the file system cannot tell: reading stops at the limit instead of
// filling the memory.
void AttachmentJobsTest::fileJobEndlessLocalFile()
{
    if (!QFileInfo::exists(QStringLiteral("/dev/zero"))) {
        QSKIP("no /dev/zero");
    }
    // 1 MiB, handed to the job by the factory. /dev/zero has no end and its reported size says
    // nothing, so only counting the bytes while reading can stop the job.
    Medulo::MeduloSettingsBase::self()->setMaximumAttachmentSize(1024 * 1024);
    Medulo::AttachmentFromUrlBaseJob *job = Medulo::AttachmentFromUrlUtils::createAttachmentJob(
        QUrl::fromLocalFile(QStringLiteral("/dev/zero")), this);
    const Outcome outcome = runLoadJob(job);
    QCOMPARE(outcome.reports, 1);
    QCOMPARE(outcome.error, 100);
    QCOMPARE(outcome.errorText,
        QStringLiteral(
            "You may not attach files bigger than 1.0 MiB. Share it with storage service."));
    QVERIFY(!outcome.part);
}

void AttachmentJobsTest::fileJobRemote()
{
    const QByteArray body("remote text\n");
    // The size argument 0 is ignored because a body is given.
    BodyServer server("text/plain; charset=utf-8", 0, body);
    QVERIFY(server.isListening());
    Medulo::AttachmentFromUrlBaseJob *job = Medulo::AttachmentFromUrlUtils::createAttachmentJob(
        server.url(QStringLiteral("/files/readme.txt")), this);
    // Exactly the size of the body, so this also shows that the limit is inclusive for downloads.
    job->setMaximumAllowedSize(body.size());
    const Outcome outcome = runLoadJob(job);
    QCOMPARE(outcome.reports, 1);
    QCOMPARE(outcome.error, 0);
    QVERIFY(outcome.part);
    QCOMPARE(outcome.part->data(), body);
    // The charset parameter of the Content-Type header is not part of the type, and the name comes
    // from the last segment of the URL path.
    QCOMPARE(outcome.part->mimeType(), QByteArray("text/plain"));
    QCOMPARE(outcome.part->name(), QStringLiteral("readme.txt"));
}

// The limit holds for remote files too, and the download stops once it is passed.
void AttachmentJobsTest::fileJobRemoteLimit()
{
    const qint64 bodySize = 512LL * 1024 * 1024;
    BodyServer server("application/octet-stream", bodySize);
    QVERIFY(server.isListening());
    Medulo::AttachmentFromUrlBaseJob *job = Medulo::AttachmentFromUrlUtils::createAttachmentJob(
        server.url(QStringLiteral("/big.bin")), this);
    job->setMaximumAllowedSize(100 * 1024);
    const Outcome outcome = runLoadJob(job);
    QCOMPARE(outcome.reports, 1);
    QCOMPARE(outcome.error, 100);
    QCOMPARE(outcome.errorText,
        QStringLiteral(
            "You may not attach files bigger than 100.0 KiB. Share it with storage service."));
    QVERIFY(!outcome.part);
    // The server learns of the closed connection through the event loop, possibly after the job is
    // gone, so the check is repeated for up to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(server.clientClosed, 30000);
    // The bound is far above the limit of 100 KiB because socket and system buffers take data the
    // job never asked for. Staying under 128 of 512 MiB is enough to show that the download was
    // cut off. On failure the count is printed.
    QVERIFY2(server.sent < bodySize / 4, QByteArray::number(server.sent));
}

// A URL path ending in "/" gives no file name, so the part is called "unknown", with an extension
// only where the MIME type has a known one.
void AttachmentJobsTest::fileJobNamesWithoutFileName_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("expectedName");
    QTest::newRow("known type") << QByteArray("text/plain") << QStringLiteral("unknown.txt");
    QTest::newRow("unknown type") << QByteArray("application/x-no-such-type")
                                  << QStringLiteral("unknown");
}

void AttachmentJobsTest::fileJobNamesWithoutFileName()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QString, expectedName);
    BodyServer server(contentType, 0, QByteArray("body\n"));
    Medulo::AttachmentFromUrlBaseJob *job = Medulo::AttachmentFromUrlUtils::createAttachmentJob(
        server.url(QStringLiteral("/dir/")), this);
    const Outcome outcome = runLoadJob(job);
    QCOMPARE(outcome.error, 0);
    QVERIFY(outcome.part);
    QCOMPARE(outcome.part->name(), expectedName);
    QCOMPARE(outcome.part->fileName(), expectedName);
}

void AttachmentJobsTest::folderJob()
{
    const QString root = mDir->filePath(QStringLiteral("pack"));
    // mkpath() creates the missing parents too, so this line also makes the root folder.
    QVERIFY(QDir().mkpath(root + QStringLiteral("/sub/deeper")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/emptydir")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/.hiddendir")));
    const QByteArray text = QByteArray("some text that compresses well\n").repeated(300);
    const QByteArray binary = noise(5000);
    QVERIFY(writeFile(root + QStringLiteral("/a.txt"), text));
    // Covers a blank and a non-ASCII letter in an entry name, and the sort order: the comparison
    // is case-sensitive, so "Z" comes before "a" and this file precedes a.txt.
    QVERIFY(writeFile(root + QStringLiteral("/Zeta ü.bin"), binary));
    QVERIFY(writeFile(root + QStringLiteral("/sub/b.txt"), "b\n"));
    QVERIFY(writeFile(root + QStringLiteral("/sub/deeper/c.txt"), QByteArray()));
    // Hidden files and folders stay out of the archive; neither this file nor .hiddendir appears
    // in the expected list.
    QVERIFY(writeFile(root + QStringLiteral("/.hidden"), "secret\n"));
    QVERIFY(writeFile(root + QStringLiteral("/.hiddendir/x"), "x\n"));
    // Opening a pipe for reading would block until someone writes to it, so a job that did not
    // skip it would hang until the timeout in runJob().
    QCOMPARE(::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe")).constData(), 0644), 0);
    QVERIFY(QFile::link(root + QStringLiteral("/a.txt"), root + QStringLiteral("/link-to-a")));

    const QDateTime before = QDateTime::currentDateTime();
    const QUrl url = QUrl::fromLocalFile(root);
    Medulo::AttachmentFromUrlBaseJob *job
        = Medulo::AttachmentFromUrlUtils::createAttachmentJob(url, this);
    const QDateTime constructed = QDateTime::currentDateTime();
    // The entries carry the time the job was made, not the time it ran.
    QTest::qWait(1100);
    const Outcome outcome = runLoadJob(job);
    QCOMPARE(outcome.reports, 1);
    QCOMPARE(outcome.error, 0);
    QVERIFY(outcome.part);
    QCOMPARE(outcome.part->name(), QStringLiteral("pack.zip"));
    QCOMPARE(outcome.part->fileName(), QStringLiteral("pack.zip"));
    QCOMPARE(outcome.part->mimeType(), QByteArray("application/zip"));
    QCOMPARE(outcome.part->url(), url);
    QCOMPARE(outcome.part->encoding(), ZuvoMime::Headers::CEbase64);
    QVERIFY(!outcome.part->isCompressed());

    bool ok = false;
    const QList<ZipEntry> entries = readBack(outcome.part->data(), &ok);
    QVERIFY(ok);
    // Directories first, then files, each by name; a directory's contents right after it.
    QCOMPARE(namesOf(entries),
        (QStringList { QStringLiteral("pack/"), QStringLiteral("pack/emptydir/"),
            QStringLiteral("pack/sub/"), QStringLiteral("pack/sub/deeper/"),
            QStringLiteral("pack/sub/deeper/c.txt"), QStringLiteral("pack/sub/b.txt"),
            QStringLiteral("pack/Zeta ü.bin"), QStringLiteral("pack/a.txt") }));
    for (const ZipEntry &entry : entries) {
        const bool dir = entry.name.endsWith(QLatin1Char('/'));
        // The modes are fixed values, with the type bits included, for files and for folders.
        QCOMPARE(entry.mode, dir ? 040755u : 0100644u);
        QCOMPARE(entry.localTimes.size(), 3);
        QCOMPARE(entry.localTimes[0], entry.localTimes[1]);
        QCOMPARE(entry.localTimes[0], entry.localTimes[2]);
        QCOMPARE(entry.centralMtime, entry.localTimes[0]);
        QVERIFY(entry.localTimes[0] >= before.toSecsSinceEpoch());
        // Zip times count whole seconds, which is why the wait before the run lasts 1100 ms: a job
        // made at 10.0 s then runs at 11.1 s at the earliest, and a time taken during the run
        // would be 11, above the allowed 10.
        QVERIFY(entry.localTimes[0] <= constructed.toSecsSinceEpoch());
        // For an empty file the method is left open, since there is nothing to compress.
        if (!dir && !entry.data.isEmpty()) {
            QCOMPARE(entry.method, 8); // deflate
        }
    }
    // The indexes follow the list of names compared above; a mismatch there ends the test before
    // these lines run.
    QCOMPARE(entries[4].data, QByteArray());
    QCOMPARE(entries[5].data, QByteArray("b\n"));
    QCOMPARE(entries[6].data, binary);
    QCOMPARE(entries[7].data, text);
}

// A folder URL ending in "/" still names the archive after the folder, and no entry becomes an
// absolute path that an unpacking program would write outside its target folder.
void AttachmentJobsTest::folderJobTrailingSlash()
{
    const QString root = mDir->filePath(QStringLiteral("slashed"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/inner")));
    QVERIFY(writeFile(root + QStringLiteral("/inner/f.txt"), "f\n"));
    const QUrl url = QUrl::fromLocalFile(root + QLatin1Char('/'));
    // Makes sure the slash is really in the URL, or the test would only repeat the ordinary case.
    // Behind a trailing slash the file name is empty, which would give ".zip" and entries starting
    // with "/".
    QVERIFY(url.path().endsWith(QLatin1Char('/')));
    Medulo::AttachmentFromUrlBaseJob *job
        = Medulo::AttachmentFromUrlUtils::createAttachmentJob(url, this);
    const Outcome outcome = runLoadJob(job);
    QCOMPARE(outcome.error, 0);
    QVERIFY(outcome.part);
    QCOMPARE(outcome.part->name(), QStringLiteral("slashed.zip"));
    bool ok = false;
    const QList<ZipEntry> entries = readBack(outcome.part->data(), &ok);
    QVERIFY(ok);
    QCOMPARE(namesOf(entries),
        (QStringList { QStringLiteral("slashed/"), QStringLiteral("slashed/inner/"),
            QStringLiteral("slashed/inner/f.txt") }));
    for (const ZipEntry &entry : entries) {
        QVERIFY(!entry.name.startsWith(QLatin1Char('/')));
        QVERIFY(!entry.name.contains(QLatin1String("..")));
    }
}

void AttachmentJobsTest::folderJobLinksStayInside()
{
    // The private folder lies beside the shared one, so each link to it leads out of the attached
    // tree. The links cover a file, a folder, a relative target and a system file.
    const QString outside = mDir->filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(writeFile(outside + QStringLiteral("/private.txt"), "not for the recipient\n"));
    const QString root = mDir->filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/docs")));
    QVERIFY(writeFile(root + QStringLiteral("/docs/public.txt"), "public\n"));
    QVERIFY(
        QFile::link(outside + QStringLiteral("/private.txt"), root + QStringLiteral("/file-link")));
    QVERIFY(QFile::link(outside, root + QStringLiteral("/dir-link")));
    // A relative target is resolved from the folder holding the link: from shared/docs, two levels
    // up is the temporary folder, where outside lies.
    QVERIFY(QFile::link(
        QStringLiteral("../../outside/private.txt"), root + QStringLiteral("/docs/relative-link")));
    // This link stays within the attached folder and is left out all the same, so the contents of
    // docs appear once.
    QVERIFY(QFile::link(root + QStringLiteral("/docs"), root + QStringLiteral("/docs-again")));
    QVERIFY(
        QFile::link(QStringLiteral("/etc/hostname"), root + QStringLiteral("/docs/system-link")));

    // The attached folder itself may be reached through a link: that is the user's choice.
    const QString rootLink = mDir->filePath(QStringLiteral("shared-link"));
    QVERIFY(QFile::link(root, rootLink));
    for (const QString &path : { root, rootLink }) {
        Medulo::AttachmentFromUrlBaseJob *job
            = Medulo::AttachmentFromUrlUtils::createAttachmentJob(QUrl::fromLocalFile(path), this);
        const Outcome outcome = runLoadJob(job);
        QCOMPARE(outcome.error, 0);
        QVERIFY(outcome.part);
        bool ok = false;
        const QList<ZipEntry> entries = readBack(outcome.part->data(), &ok);
        QVERIFY(ok);
        // The entries are named after the path the user chose: through the link the archive starts
        // with "shared-link/", not with the name of the link's target.
        const QString name = QFileInfo(path).fileName();
        QCOMPARE(namesOf(entries),
            (QStringList { name + QLatin1Char('/'), name + QStringLiteral("/docs/"),
                name + QStringLiteral("/docs/public.txt") }));
        for (const ZipEntry &entry : entries) {
            QVERIFY(!entry.data.contains("not for the recipient"));
        }
    }
}

void AttachmentJobsTest::folderJobLimit_data()
{
    QTest::addColumn<int>("offsetFromLastEntry");
    QTest::addColumn<bool>("accepted");
    // The limit is checked before each entry against what the archive holds by then.
    QTest::newRow("no limit") << INT_MIN << true;
    // The offset is added to the archive size before the last entry. With 1 or 0 that size does
    // not exceed the limit and the entry is written; with -1 it is one byte over and the job
    // stops. INT_MIN is no offset but selects a run without a limit.
    QTest::newRow("last entry pushes past") << 1 << true;
    QTest::newRow("at the limit before the last entry") << 0 << true;
    QTest::newRow("passed before the last entry") << -1 << false;
    // Each noise file takes a little over 10000 bytes, so a limit 15000 below the start of 4.bin
    // falls within 2.bin, and the job stops before 3.bin.
    QTest::newRow("passed early") << -15000 << false;
}

void AttachmentJobsTest::folderJobLimit()
{
    QFETCH(int, offsetFromLastEntry);
    QFETCH(bool, accepted);

    const QString root = mDir->filePath(QStringLiteral("limited"));
    QVERIFY(QDir().mkpath(root));
    // Text well under the limit once compressed but not raw: the archive is what counts.
    QVERIFY(
        writeFile(root + QStringLiteral("/1.txt"), QByteArray("compressible\n").repeated(20000)));
    QVERIFY(writeFile(root + QStringLiteral("/2.bin"), noise(10000)));
    QVERIFY(writeFile(root + QStringLiteral("/3.bin"), noise(10000)));
    QVERIFY(writeFile(root + QStringLiteral("/4.bin"), noise(10000)));
    const QUrl url = QUrl::fromLocalFile(root);

    // Where the last entry starts is what the archive held when it was checked.
    Outcome free = runLoadJob(Medulo::AttachmentFromUrlUtils::createAttachmentJob(url, this));
    // The run without a limit is the yardstick: its entry offsets are used to compute the limit
    // for the second run.
    QVERIFY(free.part);
    bool ok = false;
    const QList<ZipEntry> entries = readBack(free.part->data(), &ok);
    QVERIFY(ok);
    QCOMPARE(entries.size(), 5);
    QCOMPARE(entries.last().name, QStringLiteral("limited/4.bin"));
    const qint64 beforeLast = entries.last().headerOffset;
    // The text alone has 20000 * 13 = 260000 raw bytes. An offset below a quarter of that shows
    // that it was compressed, so the limits derived from it would refuse the text if raw sizes
    // were counted.
    QVERIFY(beforeLast < 20000 * 13 / 4);

    Medulo::AttachmentFromUrlBaseJob *job
        = Medulo::AttachmentFromUrlUtils::createAttachmentJob(url, this);
    const qint64 limit = offsetFromLastEntry == INT_MIN ? -1 : beforeLast + offsetFromLastEntry;
    job->setMaximumAllowedSize(limit);
    const Outcome outcome = runLoadJob(job);
    QCOMPARE(outcome.reports, 1);
    if (accepted) {
        QCOMPARE(outcome.error, 0);
        QVERIFY(outcome.part);
        // The contents are the same in both runs, so an accepted archive must be as large as the
        // one made without a limit; nothing was left out to make it fit.
        QCOMPARE(outcome.part->data().size(), free.part->data().size());
        // The last entry and the central directory may take the archive past the limit.
        QVERIFY(limit == -1 || outcome.part->data().size() > limit);
    } else {
        QCOMPARE(outcome.error, 100);
        QCOMPARE(outcome.errorText,
            QStringLiteral("The resulting attachment would be larger than the maximum allowed "
                           "size, aborting."));
        QVERIFY(!outcome.part);
    }
}

void AttachmentJobsTest::updateJob()
{
    const QString path = mDir->filePath(QStringLiteral("draft.txt"));
    QVERIFY(writeFile(path, "first version\n"));
    QUrl url = QUrl::fromLocalFile(path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("charset"), QStringLiteral("utf-8"));
    url.setQuery(query);
    Outcome loaded = runLoadJob(Medulo::AttachmentFromUrlUtils::createAttachmentJob(url, this));
    QVERIFY(loaded.part);
    const Medulo::AttachmentPart::Ptr original = loaded.part;
    // From here on the part differs from what a fresh load would give. The update has to bring in
    // new data and keep these choices.
    original->setName(QStringLiteral("Shown name"));
    original->setFileName(QStringLiteral("suggested.txt"));
    original->setDescription(QStringLiteral("my description"));
    original->setSigned(true);
    original->setEncrypted(true);
    original->setInline(true);
    original->setMimeType("application/x-custom");
    // Choosing an encoding by hand ends the automatic choice, and the updated part must not fall
    // back to it.
    original->setEncoding(ZuvoMime::Headers::CEquPr);

    const QByteArray second = noise(3000);
    // The file changes on disk only; the original part keeps the data it loaded, as the end of the
    // test checks.
    QVERIFY(writeFile(path, second));

    auto *job = new Medulo::AttachmentUpdateJob(original, this);
    QCOMPARE(job->originalPart(), original);
    QVERIFY(!job->updatedPart());
    const Outcome outcome = runJob(job,
        [](ZuvoJob *j) { return static_cast<Medulo::AttachmentUpdateJob *>(j)->updatedPart(); });
    QCOMPARE(outcome.reports, 1);
    QCOMPARE(outcome.error, 0);
    const Medulo::AttachmentPart::Ptr updated = outcome.part;
    QVERIFY(updated);
    // The result is a separate part, so whoever holds the original sees no change until it is
    // replaced.
    QVERIFY(updated != original);
    QCOMPARE(updated->data(), second);
    QCOMPARE(updated->url(), url);
    QCOMPARE(updated->charset(), QByteArray("utf-8"));
    QCOMPARE(updated->name(), QStringLiteral("Shown name"));
    QCOMPARE(updated->fileName(), QStringLiteral("suggested.txt"));
    QCOMPARE(updated->description(), QStringLiteral("my description"));
    QVERIFY(updated->isSigned());
    QVERIFY(updated->isEncrypted());
    QVERIFY(updated->isInline());
    QCOMPARE(updated->mimeType(), QByteArray("application/x-custom"));
    QCOMPARE(updated->encoding(), ZuvoMime::Headers::CEquPr);
    QVERIFY(!updated->isAutoEncoding());
    QVERIFY(!updated->isCompressed());
    // The size follows the new data under the kept encoding.
    QVERIFY(updated->size() > 3000);

    QCOMPARE(original->data(), QByteArray("first version\n"));
    QCOMPARE(original->name(), QStringLiteral("Shown name"));
}

void AttachmentJobsTest::updateJobErrors()
{
    const auto updatedOf
        = [](ZuvoJob *j) { return static_cast<Medulo::AttachmentUpdateJob *>(j)->updatedPart(); };
    {
        // A zipped part has no source to reload from.
        Medulo::AttachmentPart::Ptr part(new Medulo::AttachmentPart);
        part->setName(QStringLiteral("x"));
        part->setData("x");
        // Compressing is the simplest way to get a part without a URL, since the zipped part drops
        // the source's URL.
        Outcome zipped = runJob(new Medulo::AttachmentCompressJob(part, this), [](ZuvoJob *j) {
            return static_cast<Medulo::AttachmentCompressJob *>(j)->compressedPart();
        });
        QVERIFY(zipped.part);
        const Outcome outcome
            = runJob(new Medulo::AttachmentUpdateJob(zipped.part, this), updatedOf);
        QCOMPARE(outcome.reports, 1);
        QCOMPARE(outcome.error, 100);
        QCOMPARE(outcome.errorText, QStringLiteral("URL is empty."));
        QVERIFY(!outcome.part);
    }
    const QString path = mDir->filePath(QStringLiteral("grows.bin"));
    QVERIFY(writeFile(path, noise(100)));
    Outcome loaded = runLoadJob(
        Medulo::AttachmentFromUrlUtils::createAttachmentJob(QUrl::fromLocalFile(path), this));
    QVERIFY(loaded.part);
    {
        // The reload is held to the size limit of the settings.
        QVERIFY(writeFile(path, noise(5000)));
        // The job has no limit set by the test: the new setting alone must stop the reload, with
        // 5000 bytes on disk against 4096 allowed.
        Medulo::MeduloSettingsBase::self()->setMaximumAttachmentSize(4096);
        const Outcome outcome
            = runJob(new Medulo::AttachmentUpdateJob(loaded.part, this), updatedOf);
        QCOMPARE(outcome.reports, 1);
        QCOMPARE(outcome.error, 100);
        QCOMPARE(outcome.errorText,
            QStringLiteral(
                "You may not attach files bigger than 4.0 KiB. Share it with storage service."));
        QVERIFY(!outcome.part);
    }
    {
        QVERIFY(QFile::remove(path));
        const Outcome outcome
            = runJob(new Medulo::AttachmentUpdateJob(loaded.part, this), updatedOf);
        QCOMPARE(outcome.reports, 1);
        QVERIFY(outcome.error != 0);
        QVERIFY(outcome.errorText.contains(path));
        QVERIFY(!outcome.part);
        // A failed update leaves the part as it was, still with the 100 bytes loaded first.
        QCOMPARE(loaded.part->data().size(), 100);
    }
}

// The column larger tells whether the archive is at least as big as the data. A zip adds at least
// 98 bytes of records for one entry, so "abc" always grows, while 10500 bytes of repeated text
// shrink.
void AttachmentJobsTest::compressJob_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("larger");
    QTest::newRow("text shrinks") << QStringLiteral("report.txt")
                                  << QByteArray("all work and no play\n").repeated(500) << false;
    QTest::newRow("noise grows") << QStringLiteral("noise.bin") << noise(4096) << true;
    QTest::newRow("a few bytes") << QStringLiteral("tiny") << QByteArray("abc") << true;
    // An empty name is passed through: the part becomes ".zip" and the entry inside has an empty
    // name.
    QTest::newRow("empty name") << QString() << QByteArray("nameless data\n") << true;
    QTest::newRow("unicode name") << QStringLiteral("Übersicht März.txt")
                                  << QByteArray("x\n").repeated(1000) << false;
}

void AttachmentJobsTest::compressJob()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(bool, larger);

    Medulo::AttachmentPart::Ptr original(new Medulo::AttachmentPart);
    original->setName(name);
    original->setFileName(name);
    original->setMimeType("text/plain");
    original->setData(data);
    auto *job = new Medulo::AttachmentCompressJob(original, this);
    QCOMPARE(job->originalPart(), original);
    QVERIFY(!job->compressedPart());
    QVERIFY(!job->isCompressedPartLarger());
    // Taken after the job was made and matched by a second reading after the run; the entry's time
    // has to lie between the two.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    bool reportedLarger = false;
    // The flag can only be read while the job exists, so it is copied in a handler. This one is
    // connected before start(), which works as well as the later connection in runJob().
    connect(job, &ZuvoJob::result, this, [&reportedLarger](ZuvoJob *j) {
        reportedLarger = static_cast<Medulo::AttachmentCompressJob *>(j)->isCompressedPartLarger();
    });
    const Outcome outcome = runJob(job, [](ZuvoJob *j) {
        return static_cast<Medulo::AttachmentCompressJob *>(j)->compressedPart();
    });
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(outcome.reports, 1);
    QCOMPARE(outcome.error, 0);
    const Medulo::AttachmentPart::Ptr zipped = outcome.part;
    QVERIFY(zipped);
    QCOMPARE(reportedLarger, larger);
    // Equal size counts as larger, since zipping then gains nothing.
    QCOMPARE(reportedLarger, zipped->data().size() >= data.size());
    QCOMPARE(zipped->name(), name + QStringLiteral(".zip"));
    QCOMPARE(zipped->fileName(), name + QStringLiteral(".zip"));
    QCOMPARE(zipped->mimeType(), QByteArray("application/zip"));
    QCOMPARE(zipped->encoding(), ZuvoMime::Headers::CEbase64);
    QVERIFY(zipped->isAutoEncoding());
    QVERIFY(zipped->isCompressed());
    // The archive matches no file on disk, so there is no URL to reload from and
    // AttachmentUpdateJob refuses such a part. The charset goes too, because the data is no longer
    // text.
    QVERIFY(zipped->url().isEmpty());
    QVERIFY(zipped->charset().isEmpty());

    bool ok = false;
    const QList<ZipEntry> entries = readBack(zipped->data(), &ok);
    QVERIFY(ok);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].name, name);
    QCOMPARE(entries[0].data, data);
    QCOMPARE(entries[0].mode, 0100644u);
    // Deflate is used even for noise and tiny data; there is no switch to storing when compression
    // does not help.
    QCOMPARE(entries[0].method, 8);
    QCOMPARE(entries[0].localTimes.size(), 3);
    QVERIFY(entries[0].localTimes[0] >= before && entries[0].localTimes[0] <= after);
    QCOMPARE(entries[0].localTimes[1], entries[0].localTimes[0]);
    QCOMPARE(entries[0].localTimes[2], entries[0].localTimes[0]);

    QCOMPARE(original->data(), data);
    QCOMPARE(original->name(), name);
    QVERIFY(!original->isCompressed());
}

void AttachmentJobsTest::compressJobKeepsFlags()
{
    Medulo::AttachmentPart::Ptr original(new Medulo::AttachmentPart);
    // Name and file name differ on purpose, to show that each gets its own ".zip" and neither is
    // copied from the other.
    original->setName(QStringLiteral("n"));
    original->setFileName(QStringLiteral("f"));
    original->setDescription(QStringLiteral("described"));
    original->setCharset("utf-8");
    original->setUrl(QUrl(QStringLiteral("file:///tmp/n")));
    original->setInline(true);
    original->setSigned(true);
    original->setEncrypted(false);
    original->setData("data\n");
    original->setEncoding(ZuvoMime::Headers::CEquPr);

    // A decoy with another name, other data and the opposite encryption flag, so anything taken
    // from it instead of the replacement shows in the checks.
    Medulo::AttachmentPart::Ptr other(new Medulo::AttachmentPart);
    other->setName(QStringLiteral("replaced"));
    other->setEncrypted(true);
    other->setData("other\n");
    auto *job = new Medulo::AttachmentCompressJob(other, this);
    // Replaces the part given to the constructor; this has to happen before the job starts.
    job->setOriginalPart(original);
    QCOMPARE(job->originalPart(), original);
    const Outcome outcome = runJob(job, [](ZuvoJob *j) {
        return static_cast<Medulo::AttachmentCompressJob *>(j)->compressedPart();
    });
    QVERIFY(outcome.part);
    QCOMPARE(outcome.part->name(), QStringLiteral("n.zip"));
    QCOMPARE(outcome.part->fileName(), QStringLiteral("f.zip"));
    QCOMPARE(outcome.part->description(), QStringLiteral("described"));
    QVERIFY(outcome.part->isInline());
    QVERIFY(outcome.part->isSigned());
    QVERIFY(!outcome.part->isEncrypted());
    QVERIFY(outcome.part->isCompressed());
    QVERIFY(outcome.part->url().isEmpty());
    QVERIFY(outcome.part->charset().isEmpty());
    // The original's quoted-printable is the one choice not carried over: an archive is binary and
    // gets base64.
    QCOMPARE(outcome.part->encoding(), ZuvoMime::Headers::CEbase64);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the class definition.
ZUVO_TEST_CORE_MAIN(AttachmentJobsTest)
#include "tst_attachmentjobs.moc"
