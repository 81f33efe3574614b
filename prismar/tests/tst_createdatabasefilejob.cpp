// The database file writer: file layout, full and partial updates, RAW and RICE sets, the
// checksum, and answers that do not fit the database.
#include "databasefilebuilder.h"
#include "ricetestencoder.h"
#include "safebrowsingfakeservice.h"

#include "prismar/createdatabasefilejob.h"
#include "prismar/localdatabasefile.h"

#include "testsupport/testenvironment.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Prismar;

namespace
{
QList<QByteArray> fourByteSet(int count, quint32 seed)
{
    QList<QByteArray> result;
    for (int i = 0; i < count; ++i) {
        QByteArray prefix(4, Qt::Uninitialized);
        qToLittleEndian<quint32>(seed + quint32(i) * 2654435761u, prefix.data());
        result.append(prefix);
    }
    return result;
}

Addition rawAddition(const QList<QByteArray> &prefixes)
{
    Addition addition;
    addition.compressionType = UpdateDataBaseInfo::RawEncoding;
    addition.prefixSize = int(prefixes.value(0).size());
    addition.hashString = prefixes.join();
    return addition;
}

Removal rawRemoval(const QList<quint32> &indexes)
{
    Removal removal;
    removal.compressionType = UpdateDataBaseInfo::RawEncoding;
    removal.indexes = indexes;
    return removal;
}

UpdateDataBaseInfo answer(UpdateDataBaseInfo::ResponseType type, const QList<Addition> &additions,
    const QList<Removal> &removals, const QList<QByteArray> &resulting)
{
    UpdateDataBaseInfo info;
    info.responseType = type;
    info.additionList = additions;
    info.removalList = removals;
    info.newClientState = QStringLiteral("state-2");
    info.minimumWaitDuration = QStringLiteral("1800s");
    info.sha256 = SafeBrowsingFakeService::checksumOf(resulting);
    return info;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> prefixesOf(const QString &path)
{
    QList<QByteArray> result;
    const LocalDataBaseFile file(path);
    for (const Addition &addition : file.allPrefixes()) {
        result.append(addition.hashString);
    }
    return result;
}
}

class CreateDatabaseFileJobTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void fullUpdateLayout();
    void checksum_data();
    void checksum();
    void partialUpdate_data();
    void partialUpdate();
    void refusedAnswers_data();
    void refusedAnswers();
    void unusableOldFile_data();
    void unusableOldFile();
    void riceAdditions();

private:
    struct Result
    {
        bool success = false;
        QString state;
        QString wait;
    };
    Result run(const UpdateDataBaseInfo &info, const QString &fileName)
    {
        auto job = new CreateDatabaseFileJob;
        QSignalSpy spy(job, &CreateDatabaseFileJob::finished);
        job->setFileName(fileName);
        job->setUpdateDataBaseInfo(info);
        job->start();
        if (spy.count() != 1) {
            return {};
        }
        return { spy.at(0).at(0).toBool(), spy.at(0).at(1).toString(), spy.at(0).at(2).toString() };
    }
    QString path() const { return mDir.filePath(QStringLiteral("malware.db")); }
    QTemporaryDir mDir;
};

void CreateDatabaseFileJobTest::init()
{
    QFile::remove(path());
}

void CreateDatabaseFileJobTest::fullUpdateLayout()
{
    const QList<QByteArray> prefixes = fourByteSet(8, 7);
    const Result result = run(
        answer(UpdateDataBaseInfo::FullUpdate, { rawAddition(prefixes) }, {}, prefixes), path());
    QVERIFY(result.success);
    QCOMPARE(result.state, QStringLiteral("state-2"));
    QCOMPARE(result.wait, QStringLiteral("1800s"));

    const QByteArray file = readAll(path());
    QCOMPARE(file.size(), 12 + 64 + 40);
    QCOMPARE(qFromLittleEndian<quint16>(file.constData()), quint16(2));
    QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 2), quint16(0));
    QCOMPARE(qFromLittleEndian<quint64>(file.constData() + 4), quint64(8));
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(qFromLittleEndian<quint64>(file.constData() + 12 + 8 * i), quint64(76 + 5 * i));
        QCOMPARE(int(file.at(76 + 5 * i)), 4);
    }
    QList<QByteArray> sorted = prefixes;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(prefixesOf(path()), sorted);
}

void CreateDatabaseFileJobTest::checksum_data()
{
    QTest::addColumn<QByteArray>("sha256");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other-list") << SafeBrowsingFakeService::checksumOf(fourByteSet(3, 99));
}

void CreateDatabaseFileJobTest::checksum()
{
    QFETCH(QByteArray, sha256);
    const QList<QByteArray> prefixes = fourByteSet(4, 1);
    UpdateDataBaseInfo info
        = answer(UpdateDataBaseInfo::FullUpdate, { rawAddition(prefixes) }, {}, prefixes);
    info.sha256 = sha256;
    const Result result = run(info, path());
    QVERIFY(!result.success);
    QCOMPARE(result.state, QStringLiteral("state-2"));
    QCOMPARE(result.wait, QStringLiteral("1800s"));
    // The file is written all the same; the manager answers with a full download.
    QCOMPARE(prefixesOf(path()).size(), 4);
}

void CreateDatabaseFileJobTest::partialUpdate_data()
{
    QTest::addColumn<QList<QByteArray>>("old");
    QTest::addColumn<QList<Addition>>("additions");
    QTest::addColumn<QList<Removal>>("removals");
    QTest::addColumn<QList<QByteArray>>("expected");

    const QByteArray a = QByteArray::fromHex("0a000000");
    const QByteArray b = QByteArray::fromHex("0b000000");
    const QByteArray c = QByteArray::fromHex("0c000000");
    const QByteArray d = QByteArray::fromHex("0d000000");
    const QByteArray e = QByteArray::fromHex("0e000000");
    const QByteArray zero = QByteArray::fromHex("00ff0000");
    const QList<QByteArray> abcd { a, b, c, d };

    QTest::newRow("nothing-new") << abcd << QList<Addition>() << QList<Removal>() << abcd;
    QTest::newRow("remove-0-and-2")
        << abcd << QList<Addition>() << QList<Removal> { rawRemoval({ 2, 0 }) }
        << QList<QByteArray> { b, d };
    QTest::newRow("two-removal-sets")
        << abcd << QList<Addition>() << QList<Removal> { rawRemoval({ 3 }), rawRemoval({ 1 }) }
        << QList<QByteArray> { a, c };
    Removal rice;
    rice.compressionType = UpdateDataBaseInfo::RiceEncoding;
    rice.riceDeltaEncoding = RiceTestEncoder::encodeNumbers({ 1, 3 }, 2);
    QTest::newRow("rice-removals")
        << abcd << QList<Addition>() << QList<Removal> { rice } << QList<QByteArray> { a, c };
    QTest::newRow("remove-and-add")
        << abcd << QList<Addition> { rawAddition({ e, zero }) }
        << QList<Removal> { rawRemoval({ 0 }) } << QList<QByteArray> { zero, b, c, d, e };
    // A prefix beginning with a 0 byte is kept whole through a partial update.
    QTest::newRow("zero-byte-prefix-kept")
        << QList<QByteArray> { zero, a } << QList<Addition> { rawAddition({ b }) }
        << QList<Removal>() << QList<QByteArray> { zero, a, b };
    QTest::newRow("longer-prefixes")
        << QList<QByteArray> { a, QByteArray::fromHex("0a00000011") }
        << QList<Addition> { rawAddition({ QByteArray::fromHex("0a0000001122") }) }
        << QList<Removal>()
        << QList<QByteArray> { a, QByteArray::fromHex("0a00000011"),
               QByteArray::fromHex("0a0000001122") };
}

void CreateDatabaseFileJobTest::partialUpdate()
{
    QFETCH(QList<QByteArray>, old);
    QFETCH(QList<Addition>, additions);
    QFETCH(QList<Removal>, removals);
    QFETCH(QList<QByteArray>, expected);
    QVERIFY(DatabaseFileBuilder::write(path(), DatabaseFileBuilder::build(old)));
    const Result result
        = run(answer(UpdateDataBaseInfo::PartialUpdate, additions, removals, expected), path());
    QVERIFY(result.success);
    QCOMPARE(prefixesOf(path()), expected);
}

void CreateDatabaseFileJobTest::refusedAnswers_data()
{
    QTest::addColumn<UpdateDataBaseInfo>("info");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("oldFileKept");

    const QList<QByteArray> old = fourByteSet(4, 5);
    QTest::newRow("no-file-name") << answer(UpdateDataBaseInfo::FullUpdate, { rawAddition(old) },
        {}, old) << QString() << true;
    QTest::newRow("unknown-response")
        << answer(UpdateDataBaseInfo::UnknownResponse, { rawAddition(old) }, {}, old)
        << "malware.db" << true;
    QTest::newRow("removal-out-of-range")
        << answer(UpdateDataBaseInfo::PartialUpdate, {}, { rawRemoval({ 4 }) }, {}) << "malware.db"
        << true;
    QTest::newRow("removal-repeated")
        << answer(UpdateDataBaseInfo::PartialUpdate, {}, { rawRemoval({ 1, 1 }) }, {})
        << "malware.db" << true;
    Removal brokenRice;
    brokenRice.compressionType = UpdateDataBaseInfo::RiceEncoding;
    brokenRice.riceDeltaEncoding = RiceTestEncoder::encodeNumbers({ 0, 1, 2 }, 2);
    brokenRice.riceDeltaEncoding.numberEntries = 40;
    QTest::newRow("rice-removals-run-out") << answer(UpdateDataBaseInfo::PartialUpdate, {},
        { brokenRice }, {}) << "malware.db" << true;
    QTest::newRow("directory-missing")
        << answer(UpdateDataBaseInfo::FullUpdate, { rawAddition(old) }, {}, old)
        << "no/such/dir/malware.db" << true;
}

void CreateDatabaseFileJobTest::refusedAnswers()
{
    QFETCH(UpdateDataBaseInfo, info);
    QFETCH(QString, fileName);
    QFETCH(bool, oldFileKept);
    const QByteArray old = DatabaseFileBuilder::build(fourByteSet(4, 5));
    QVERIFY(DatabaseFileBuilder::write(path(), old));
    const Result result = run(info, fileName.isEmpty() ? QString() : mDir.filePath(fileName));
    QVERIFY(!result.success);
    QVERIFY(result.state.isEmpty());
    QVERIFY(result.wait.isEmpty());
    QCOMPARE(readAll(path()) == old, oldFileKept);
}

void CreateDatabaseFileJobTest::unusableOldFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("truncated") << DatabaseFileBuilder::build(fourByteSet(3, 1)).left(30) << true;
    QTest::newRow("old-version") << DatabaseFileBuilder::build(fourByteSet(3, 1), 1, 0) << true;
}

void CreateDatabaseFileJobTest::unusableOldFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, exists);
    if (exists) {
        QVERIFY(DatabaseFileBuilder::write(path(), contents));
    }
    const QList<QByteArray> added = fourByteSet(2, 3);
    const Result result
        = run(answer(UpdateDataBaseInfo::PartialUpdate, { rawAddition(added) }, {}, added), path());
    QVERIFY(!result.success);
    QVERIFY(result.state.isEmpty());
    if (exists) {
        QCOMPARE(readAll(path()), contents);
    }
}

void CreateDatabaseFileJobTest::riceAdditions()
{
    QList<QByteArray> prefixes = fourByteSet(50, 11);
    for (QByteArray &prefix : prefixes) {
        prefix[3] = char(prefix.at(3) & 0x7f);
    }
    Addition rice;
    rice.compressionType = UpdateDataBaseInfo::RiceEncoding;
    rice.riceDeltaEncoding = RiceTestEncoder::encodePrefixes(prefixes, 20);
    const QList<QByteArray> raw = fourByteSet(3, 1234);
    const Result result = run(
        answer(UpdateDataBaseInfo::FullUpdate, { rice, rawAddition(raw) }, {}, prefixes + raw),
        path());
    QVERIFY(result.success);
    QList<QByteArray> expected = prefixes + raw;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(prefixesOf(path()), expected);
}

ZUVO_TEST_CORE_MAIN(CreateDatabaseFileJobTest)

#include "tst_createdatabasefilejob.moc"
