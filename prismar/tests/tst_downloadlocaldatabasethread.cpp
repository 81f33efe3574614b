// One database update in its own thread, against a fake service on 127.0.0.1: which request it
// sends, and that every run ends with exactly one of its two signals.
#include "databasefilebuilder.h"
#include "safebrowsingfakeservice.h"

#include "prismar/downloadlocaldatabasethread.h"
#include "prismar/localdatabasemanager.h"

#include "testsupport/testenvironment.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Prismar;

class DownloadLocalDatabaseThreadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void emptyPathFails();
    void runs_data();
    void runs();

private:
    QString path() const { return mDir.filePath(QStringLiteral("malware.db")); }
    QTemporaryDir mDir;
    SafeBrowsingFakeService mService;
};

void DownloadLocalDatabaseThreadTest::initTestCase()
{
    // Registers the types that cross from the thread.
    LocalDataBaseManager registration;
    QVERIFY(mService.start());
}

void DownloadLocalDatabaseThreadTest::cleanup()
{
    mService.clear();
    QFile::remove(path());
}

void DownloadLocalDatabaseThreadTest::emptyPathFails()
{
    DownloadLocalDatabaseThread thread;
    QSignalSpy failed(&thread, &DownloadLocalDatabaseThread::createDataBaseFailed);
    QSignalSpy finished(&thread, &DownloadLocalDatabaseThread::createDataBaseFinished);
    QTest::ignoreMessage(QtWarningMsg, "Database full path is empty");
    thread.start();
    QVERIFY(thread.wait(10000));
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(mService.requestCount(), 0);
}

void DownloadLocalDatabaseThreadTest::runs_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<SafeBrowsingFakeService::Reply>("reply");
    QTest::addColumn<int>("finished");
    QTest::addColumn<bool>("success");

    const QList<QByteArray> prefixes { QByteArray("abcd"), QByteArray("efgh") };
    const auto reply = [](const QJsonObject &body) {
        return SafeBrowsingFakeService::Reply { 200, QJsonDocument(body).toJson(), false };
    };
    QTest::newRow("full") << QString()
                          << reply(SafeBrowsingFakeService::updateAnswer(
                                 QStringLiteral("FULL_UPDATE"), prefixes, {}, QStringLiteral("s2"),
                                 prefixes, QStringLiteral("60s")))
                          << 1 << true;
    QTest::newRow("partial-checksum-differs")
        << "s1"
        << reply(SafeBrowsingFakeService::updateAnswer(QStringLiteral("PARTIAL_UPDATE"),
               { QByteArray("ijkl") }, {}, QStringLiteral("s2"), prefixes, QStringLiteral("60s")))
        << 1 << false;
    // Nothing new for the state: the run ends as a success with the state unchanged.
    QTest::newRow("no-update-necessary")
        << "s1"
        << reply(SafeBrowsingFakeService::updateAnswer(QStringLiteral("PARTIAL_UPDATE"), {}, {},
               QStringLiteral("s1"), prefixes, QStringLiteral("60s")))
        << 1 << true;
    QTest::newRow("unknown-response")
        << "s1"
        << reply(QJsonObject { { QStringLiteral("minimumWaitDuration"), QStringLiteral("60s") } })
        << 0 << false;
    QTest::newRow("service-error")
        << QString() << SafeBrowsingFakeService::Reply { 500, "{}", false } << 0 << false;
}

void DownloadLocalDatabaseThreadTest::runs()
{
    QFETCH(QString, state);
    QFETCH(SafeBrowsingFakeService::Reply, reply);
    QFETCH(int, finished);
    QFETCH(bool, success);
    QVERIFY(DatabaseFileBuilder::write(
        path(), DatabaseFileBuilder::build({ QByteArray("abcd"), QByteArray("efgh") })));
    mService.enqueue(SafeBrowsingFakeService::updateMethod, reply);

    DownloadLocalDatabaseThread thread;
    thread.setDatabaseFullPath(path());
    thread.setDataBaseState(state);
    QSignalSpy failedSpy(&thread, &DownloadLocalDatabaseThread::createDataBaseFailed);
    QSignalSpy finishedSpy(&thread, &DownloadLocalDatabaseThread::createDataBaseFinished);
    QSignalSpy ended(&thread, &QThread::finished);
    thread.start();
    QVERIFY(ended.wait(15000));
    QCoreApplication::processEvents();
    QCOMPARE(finishedSpy.count(), finished);
    QCOMPARE(failedSpy.count(), 1 - finished);
    if (finished) {
        QCOMPARE(finishedSpy.at(0).at(0).toBool(), success);
        QCOMPARE(finishedSpy.at(0).at(2).toString(), QStringLiteral("60s"));
    }
    const QList<SafeBrowsingFakeService::Request> requests
        = mService.requests(SafeBrowsingFakeService::updateMethod);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().updateState(), state);
}

ZUVO_TEST_CORE_MAIN(DownloadLocalDatabaseThreadTest)

#include "tst_downloadlocaldatabasethread.moc"
