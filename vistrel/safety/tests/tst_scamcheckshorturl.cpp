// Short-link recognition from the shipped list and the expansion through the lengthening service,
// which here is a loopback HTTPS server speaking the service's JSON protocol.
#include "commora/broadcaststatus.h"
#include "commora/networkmanager.h"
#include "testsupport/testenvironment.h"
#include "vistrel/safety/scamcheckshorturl.h"
#include "vistrel/safety/scamcheckshorturlmanager.h"
#include "vistrel/safety/scamexpandurljob.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

using namespace Vistrel;

namespace
{
// Answers every request with the body it was given, over TLS with the test's own certificate.
class FakeLongUrlService : public QTcpServer
{
public:
    // Loads the key pair once for all connections. A file that cannot be read leaves a null
    // certificate, which initTestCase() checks for. No port is given to listen(), so the system
    // picks a free one and the tests have to ask serverPort() for it.
    FakeLongUrlService()
    {
        QFile certFile(ZUVO_TEST_DATA("longurl-cert.pem"));
        QFile keyFile(ZUVO_TEST_DATA("longurl-key.pem"));
        certFile.open(QIODevice::ReadOnly);
        keyFile.open(QIODevice::ReadOnly);
        mCertificate = QSslCertificate(certFile.readAll());
        mKey = QSslKey(keyFile.readAll(), QSsl::Rsa);
        listen(QHostAddress::LocalHost);
    }

    QSslCertificate certificate() const { return mCertificate; }

    // The answer is built from these fields when a request has fully arrived, so a test must set
    // them before it starts a job. Server and tests share one thread, hence no lock.
    QByteArray body;
    QByteArray status = "200 OK";
    bool dropConnection = false;
    // Holds the first line of each request received. The server lives through the whole run, so a
    // test that looks at this list clears it first.
    QList<QByteArray> requests;

protected:
    void incomingConnection(qintptr handle) override
    {
        // Overriding this method replaces the plain QTcpSocket of the base class, so the
        // descriptor has to be adopted here. The server is the parent and frees sockets still open
        // when it is destroyed.
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(handle);
        socket->setLocalCertificate(mCertificate);
        socket->setPrivateKey(mKey);
        // A request may arrive in several pieces. The buffer is shared with the lambda so that it
        // outlives this function and lasts as long as the connection.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer]() {
            buffer->append(socket->readAll());
            // The blank line ends the header block. The expected requests are GETs without a body,
            // so nothing more has to be awaited.
            if (!buffer->contains("\r\n\r\n")) {
                return;
            }
            requests.append(buffer->left(buffer->indexOf("\r\n")));
            // Dropping the connection after the request was read gives the client a network error
            // instead of an HTTP answer.
            if (dropConnection) {
                socket->abort();
                return;
            }
            socket->write("HTTP/1.1 " + status
                + "\r\nContent-Type: application/json\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            // Closes only after the pending answer has been written; abort() would throw it away.
            socket->disconnectFromHost();
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Comes last because the handshake needs the certificate and key, and because the read
        // handler should be connected before data can arrive. readyRead then delivers decrypted
        // bytes.
        socket->startServerEncryption();
    }

private:
    QSslCertificate mCertificate;
    QSslKey mKey;
};

// Puts the list where loadLongUrlServices() looks for it, replacing earlier content. The file is
// flushed and closed when the function returns, so the caller can load it at once. A failing
// QVERIFY marks the test as failed but leaves just this helper.
void writeServiceList(const QByteArray &content)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/vistrel");
    QDir().mkpath(dir);
    QFile file(dir + QStringLiteral("/longurlServices.json"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The result is ignored, since a file that is already gone serves the purpose as well.
void removeServiceList()
{
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/vistrel/longurlServices.json"));
}
}

// Short-link recognition rests on a list shared by the whole process, and expansion is watched
// through the shared status message. Qt Test runs the slots in the order declared here, so
// emptyListKnowsNoShortUrl() must stay ahead of whatever loads the list. The expansion tests go
// job by job: prepare the fake service, run the job until it has deleted itself, then read the
// status message and the requests that arrived.
class ScamCheckShortUrlTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void emptyListKnowsNoShortUrl();
    void isShortUrl_data();
    void isShortUrl();
    void brokenFileKeepsList_data();
    void brokenFileKeepsList();
    void managerOwnsOneChecker();
    void expand_data();
    void expand();
    void networkErrorIsReported();
    void hugeAnswerIsRefused();
    void offlineSendsNothing();

private:
    void expandAndWait(const QUrl &url, ScamExpandUrlJob *job = nullptr);
    std::unique_ptr<FakeLongUrlService> mService;
};

void ScamCheckShortUrlTest::initTestCase()
{
    mService = std::make_unique<FakeLongUrlService>();
    QVERIFY(mService->isListening());
    QVERIFY(!mService->certificate().isNull());
    // The default configuration applies to later connections of the process. Without the added
    // certificate the job's TLS handshake with the loopback server would fail and the expansion
    // tests would see nothing but network errors.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificate(mService->certificate());
    QSslConfiguration::setDefaultConfiguration(config);
    // Points the job at the fake service. The port is known only now, so the entry cannot be a
    // fixed value.
    ZuvoConfigGroup group(ZuvoSharedConfig::openConfig(), QStringLiteral("ScamDetection"));
    group.writeEntry(QStringLiteral("LongUrlService"),
        QStringLiteral("127.0.0.1:%1").arg(mService->serverPort()));
    Commora::NetworkManager::self()->setOnline(true);
}

void ScamCheckShortUrlTest::emptyListKnowsNoShortUrl()
{
    // Nothing has loaded the list yet.
    QVERIFY(ScamCheckShortUrl::supportedServices().isEmpty());
    // Even a well-known shortener is not recognised without the list: no host names are built in.
    QVERIFY(!ScamCheckShortUrl::isShortUrl(QUrl(QStringLiteral("https://bit.ly/abc"))));
}

void ScamCheckShortUrlTest::isShortUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("isShort");
    QTest::newRow("listed host with a path") << "https://bit.ly/3xYz" << true;
    QTest::newRow("listed host, query only") << "http://tinyurl.com/abc?x=1" << true;
    // A shortener's address without a path leads to its home page and hides no target, so this row
    // and the next one are not short links.
    QTest::newRow("bare host") << "https://bit.ly" << false;
    QTest::newRow("bare host and slash") << "https://bit.ly/" << false;
    QTest::newRow("unlisted host") << "https://example.org/abc" << false;
    // The host has to equal a listed name as a whole. Neither a listed name at the start of a
    // longer host nor one in the path counts.
    QTest::newRow("listed name as a sub-domain") << "https://bit.ly.evil.example/abc" << false;
    QTest::newRow("listed name in the path") << "https://evil.example/bit.ly/abc" << false;
    QTest::newRow("upper-case host is lowered by QUrl") << "https://BIT.LY/abc" << true;
}

void ScamCheckShortUrlTest::isShortUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, isShort);
    // The list must be written first, because constructing the checker is what loads it here; the
    // check itself is static.
    writeServiceList(R"({"bit.ly": {}, "tinyurl.com": {}})");
    ScamCheckShortUrl checker;
    QCOMPARE(ScamCheckShortUrl::isShortUrl(QUrl(url)), isShort);
}

void ScamCheckShortUrlTest::brokenFileKeepsList_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("removeFile");
    // Removal needs its own flag, as empty content alone would mean an empty file, which is the
    // third row.
    QTest::newRow("missing file") << QByteArray() << true;
    QTest::newRow("not JSON") << QByteArray("{bit.ly") << false;
    QTest::newRow("empty file") << QByteArray() << false;
}

void ScamCheckShortUrlTest::brokenFileKeepsList()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, removeFile);
    writeServiceList(R"({"bit.ly": {}, "t.co": {}})");
    ScamCheckShortUrl::loadLongUrlServices();
    // Pins the starting list, so that the later comparison cannot succeed with two empty lists.
    const QStringList before = ScamCheckShortUrl::supportedServices();
    QCOMPARE(before, QStringList({ QStringLiteral("bit.ly"), QStringLiteral("t.co") }));
    if (removeFile) {
        removeServiceList();
    } else {
        writeServiceList(content);
    }
    ScamCheckShortUrl::loadLongUrlServices();
    // A failed load must leave the earlier list in force, or short links would go unnoticed after
    // one bad file.
    QCOMPARE(ScamCheckShortUrl::supportedServices(), before);
    // A good file replaces the whole list.
    writeServiceList(R"({"is.gd": {}})");
    ScamCheckShortUrl::loadLongUrlServices();
    QCOMPARE(ScamCheckShortUrl::supportedServices(), QStringList { QStringLiteral("is.gd") });
}

void ScamCheckShortUrlTest::managerOwnsOneChecker()
{
    // Written before self() is called: this test never loads the list itself, so the last check
    // passes only if the manager's checker did.
    writeServiceList(R"({"ow.ly": {}})");
    ScamCheckShortUrl *checker = ScamCheckShortUrlManager::self()->scamCheckShortUrl();
    QVERIFY(checker);
    QCOMPARE(checker->parent(), ScamCheckShortUrlManager::self());
    // A second request must return the same object rather than build another one.
    QCOMPARE(ScamCheckShortUrlManager::self()->scamCheckShortUrl(), checker);
    QVERIFY(ScamCheckShortUrl::isShortUrl(QUrl(QStringLiteral("https://ow.ly/x"))));
}

// Waits for the job to delete itself, which it has to do on success, failure and offline alike.
// The QPointer turns null at that moment, so callers must not touch their job pointer afterwards.
// Signal spies stay usable because they keep their own records. Without a job one is created here,
// for tests that need no spy.
void ScamCheckShortUrlTest::expandAndWait(const QUrl &url, ScamExpandUrlJob *job)
{
    if (!job) {
        job = new ScamExpandUrlJob;
    }
    QPointer<ScamExpandUrlJob> guard(job);
    job->expandedUrl(url);
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 10000);
}

void ScamCheckShortUrlTest::expand_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("status");
    const QString impossible = QStringLiteral("Impossible to expand 'https://bit.ly/3xYz'.");
    // The message shows the address decoded for reading: "a%20b" appears as "a b".
    QTest::newRow("long url") << QByteArray(R"({"LongURL": "https://www.example.org/a%20b?x=1"})")
                              << "Short url 'https://bit.ly/3xYz' redirects to "
                                 "'https://www.example.org/a b?x=1'.";
    QTest::newRow("no LongURL member")
        << QByteArray(R"({"ShortURL": "https://bit.ly/3xYz"})") << impossible;
    QTest::newRow("LongURL not a string") << QByteArray(R"({"LongURL": 42})") << impossible;
    QTest::newRow("not JSON") << QByteArray("<html>Service unavailable</html>") << impossible;
    QTest::newRow("truncated JSON") << QByteArray(R"({"LongURL": "https://ex)") << impossible;
    QTest::newRow("JSON array") << QByteArray(R"(["https://www.example.org/"])") << impossible;
    // A well-formed answer is not enough, since the target must be a web address. The raw string
    // needs the delimiter j because its content holds )" and would otherwise end there.
    QTest::newRow("script address")
        << QByteArray(R"j({"LongURL": "javascript:alert(1)"})j") << impossible;
    // A path without scheme and host gives no target to report.
    QTest::newRow("relative address") << QByteArray(R"({"LongURL": "/login"})") << impossible;
}

void ScamCheckShortUrlTest::expand()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, status);
    mService->body = body;
    mService->requests.clear();
    // Emptied so that the message of an earlier row, which is often the same text, cannot satisfy
    // the comparison.
    Commora::BroadcastStatus::instance()->setStatusMsg({});
    auto *job = new ScamExpandUrlJob;
    QSignalSpy expanded(job, &ScamExpandUrlJob::urlExpanded);
    QSignalSpy failed(job, &ScamExpandUrlJob::expandUrlError);
    expandAndWait(QUrl(QStringLiteral("https://bit.ly/3xYz")), job);
    QCOMPARE(Commora::BroadcastStatus::instance()->statusMsg(), status);
    // For these rows the outcome is told through the status message alone: urlExpanded stays
    // silent even for a good answer, and expandUrlError is not raised for an unusable one.
    QCOMPARE(expanded.count(), 0);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(mService->requests.size(), 1);
    const QByteArray request = mService->requests.constFirst();
    QVERIFY2(request.startsWith("GET /api/longurl/shorturl/?"), request.constData());
    // The second word of the request line is the target. Comparing decoded query items checks that
    // the short link survives being escaped inside another address, and also fixes the order of
    // the two parameters.
    const QUrlQuery query(QUrl(QString::fromLatin1(request.split(' ').at(1))));
    QCOMPARE(query.queryItems(QUrl::FullyDecoded),
        (QList<QPair<QString, QString>> {
            { QStringLiteral("inputURL"), QStringLiteral("https://bit.ly/3xYz") },
            { QStringLiteral("format"), QStringLiteral("json") } }));
}

void ScamCheckShortUrlTest::networkErrorIsReported()
{
    mService->dropConnection = true;
    auto *job = new ScamExpandUrlJob;
    QSignalSpy failed(job, &ScamExpandUrlJob::expandUrlError);
    expandAndWait(QUrl(QStringLiteral("https://bit.ly/gone")), job);
    // Reset before the checks: a failing check returns at once and would leave the later tests
    // with a server that drops connections.
    mService->dropConnection = false;
    QCOMPARE(failed.count(), 1);
    // The signal's first argument carries the reply's error code, which must name a real error.
    QVERIFY(failed.at(0).at(0).value<QNetworkReply::NetworkError>() != QNetworkReply::NoError);
    QCOMPARE(Commora::BroadcastStatus::instance()->statusMsg(),
        QStringLiteral("Impossible to expand 'https://bit.ly/gone'."));
}

void ScamCheckShortUrlTest::hugeAnswerIsRefused()
{
    // Valid JSON with a usable member, but far larger than any real answer.
    QByteArray body = R"({"LongURL": "https://www.example.org/", "pad": ")";
    // Four times the limit is too much whatever the rest adds. If the limit were not applied, the
    // job would find LongURL and the status would name that address instead.
    body += QByteArray(ScamExpandUrlJob::MaximumReplySize * 4, 'a');
    body += "\"}";
    mService->body = body;
    expandAndWait(QUrl(QStringLiteral("https://bit.ly/big")));
    QCOMPARE(Commora::BroadcastStatus::instance()->statusMsg(),
        QStringLiteral("Impossible to expand 'https://bit.ly/big'."));
}

void ScamCheckShortUrlTest::offlineSendsNothing()
{
    mService->requests.clear();
    Commora::NetworkManager::self()->setOnline(false);
    expandAndWait(QUrl(QStringLiteral("https://bit.ly/3xYz")));
    // Put back before the checks, so that a failure here does not leave the process offline.
    Commora::NetworkManager::self()->setOnline(true);
    QCOMPARE(Commora::BroadcastStatus::instance()->statusMsg(),
        QStringLiteral("No network connection detected, we cannot expand url."));
    // The job is already gone, but a connection it had opened might still be on its way. Running
    // the event loop briefly lets the server record it, which gives the empty list below its
    // meaning.
    QTest::qWait(50);
    QVERIFY(mService->requests.isEmpty());
}

ZUVO_TEST_CORE_MAIN(ScamCheckShortUrlTest)
#include "tst_scamcheckshorturl.moc"
