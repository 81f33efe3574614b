// The reader of the hash-prefix database file: version and bounds checks, the prefix search and
// the pick-up of a replaced file.
#include "databasefilebuilder.h"

#include "prismar/localdatabasefile.h"

#include "testsupport/testenvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Prismar;

namespace
{
// Two hex digits make one byte, so "0a0b0c0d0e" gives a prefix of five bytes.
QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// A stored prefix followed by more hash bytes, as a URL's full hash that begins with it.
QByteArray keyFor(const QByteArray &prefix)
{
    // Fills up to 32 bytes, the length of a SHA-256 hash: a prefix of 4 bytes gets 28 bytes of
    // 0x5a, one of 32 bytes stays as it is. The filler is neither 0x00 nor 0xff, so the key sorts
    // after its own prefix but not at the end of the range.
    return prefix + QByteArray(32 - prefix.size(), char(0x5a));
}
}

class LocalDataBaseFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row, so no row sees the file of the row before
    // it.
    void init();
    void invalidFiles_data();
    void invalidFiles();
    void findPrefix_data();
    void findPrefix();
    void binaryPrefixesReadBack();
    void reopenIfChanged();

private:
    // All tests use this one file name; the directory around it goes away with the test object.
    QString path() const { return mDir.filePath(QStringLiteral("malware.db")); }
    QTemporaryDir mDir;
};

void LocalDataBaseFileTest::init()
{
    QFile::remove(path());
}

void LocalDataBaseFileTest::invalidFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("create");

    const QList<QByteArray> prefixes { bytes("01020304"), bytes("05060708"), bytes("0a0b0c0d0e") };
    // The rows below damage this file at fixed places: the count is a 64-bit number at byte 4, the
    // offset table starts at byte 12 with 8 bytes for each prefix, and the records follow it.
    const QByteArray good = DatabaseFileBuilder::build(prefixes);

    // The first two rows have the same contents and differ in create alone, which separates a file
    // that is not there from one that is empty.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    // Seven bytes end in the middle of the count, so even the header is incomplete.
    QTest::newRow("header-only-part") << good.left(7) << true;
    QTest::newRow("old-version-1") << DatabaseFileBuilder::build(prefixes, 1, 0) << true;
    QTest::newRow("other-minor") << DatabaseFileBuilder::build(prefixes, 2, 1) << true;
    // Twenty bytes hold the header and one of the three table entries that the count promises.
    QTest::newRow("truncated-table") << good.left(20) << true;
    QTest::newRow("truncated-record") << good.left(good.size() - 2) << true;
    // Too many bytes are refused like too few: the records have to end exactly where the file
    // ends.
    QTest::newRow("trailing-bytes") << good + "x" << true;
    QByteArray hugeCount = good;
    // The table alone would need 2^40 times 8 bytes. The reader has to turn the count down against
    // the file size before it uses it.
    qToLittleEndian<quint64>(quint64(1) << 40, hugeCount.data() + 4);
    QTest::newRow("count-beyond-file") << hugeCount << true;
    QByteArray badOffset = good;
    // Changes the offset of the second prefix (12 bytes of header plus one entry of 8). The low 32
    // bits of 2^33 are zero, so a reader that cut the offset to 32 bits would see 0 instead of a
    // value beyond the file.
    qToLittleEndian<quint64>(quint64(1) << 33, badOffset.data() + 12 + 8);
    QTest::newRow("offset-beyond-file") << badOffset << true;
    QByteArray badLength = good;
    // With three table entries the first record starts at 12 + 24 = 36, and its first byte is the
    // length of the prefix. Three is below the minimum of four bytes.
    badLength[12 + 8 * 3] = char(3);
    QTest::newRow("prefix-too-short") << badLength << true;
    // The builder keeps the order it is given. A search that halves the range would miss entries
    // in an unsorted file, so the reader refuses the whole file.
    QTest::newRow("unsorted") << DatabaseFileBuilder::build({ bytes("05060708"),
        bytes("01020304") }) << true;
}

void LocalDataBaseFileTest::invalidFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, create);
    if (create) {
        QVERIFY(DatabaseFileBuilder::write(path(), contents));
    }
    LocalDataBaseFile file(path());
    // exists() tells only whether there is a file; it stays true for a damaged one.
    QCOMPARE(file.exists(), create);
    QVERIFY(!file.isValid());
    // This prefix is really stored in most of the damaged files, so an empty result shows that
    // nothing is served from a file that failed its checks.
    QCOMPARE(file.findPrefix(keyFor(bytes("01020304"))), QByteArray());
    QVERIFY(file.allPrefixes().isEmpty());
    QCOMPARE(file.prefixCount(), quint64(0));
}

void LocalDataBaseFileTest::findPrefix_data()
{
    QTest::addColumn<QList<QByteArray>>("stored");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");

    // The first bytes leave gaps between the entries, so a key can fall below, between or above
    // them.
    const QList<QByteArray> four { bytes("0b000000"), bytes("0d000000"), bytes("0f000000"),
        bytes("11000000") };
    // A database without prefixes is still a valid file; findPrefix() checks that for this row
    // too.
    QTest::newRow("none-stored") << QList<QByteArray>() << keyFor(bytes("0b000000"))
                                 << QByteArray();
    QTest::newRow("single-prefix-file") << QList<QByteArray> { bytes("0b000000") }
                                        << keyFor(bytes("0b000000")) << bytes("0b000000");
    QTest::newRow("exact-first") << four << keyFor(bytes("0b000000")) << bytes("0b000000");
    QTest::newRow("exact-last") << four << keyFor(bytes("11000000")) << bytes("11000000");
    QTest::newRow("exact-middle") << four << keyFor(bytes("0f000000")) << bytes("0f000000");
    // A neighbour of the key is no hit, whichever side of it the search ends on.
    QTest::newRow("between") << four << keyFor(bytes("0e000000")) << QByteArray();
    QTest::newRow("below-all") << four << keyFor(bytes("01000000")) << QByteArray();
    QTest::newRow("above-all") << four << keyFor(bytes("ff000000")) << QByteArray();
    // The key shares three bytes with 0d000000 and differs in the fourth, so a comparison must
    // cover the whole prefix.
    QTest::newRow("same-first-byte-only") << four << keyFor(bytes("0d0000ff")) << QByteArray();
    // A shorter prefix sorts directly before the longer ones that begin with it, so several
    // entries can match the same key.
    const QList<QByteArray> mixed { bytes("0d000000"), bytes("0d00000011"), bytes("0d000000112233"),
        bytes("0d000001") };
    QTest::newRow("longer-prefix-hit")
        << QList<QByteArray> { bytes("0d00000011"), bytes("0d000001") }
        << keyFor(bytes("0d0000001122")) << bytes("0d00000011");
    QTest::newRow("longer-prefix-miss")
        << QList<QByteArray> { bytes("0d00000011"), bytes("0d000001") }
        << keyFor(bytes("0d0000001200")) << QByteArray();
    QTest::newRow("several-lengths-longest-below-key")
        << mixed << keyFor(bytes("0d000000112233")) << bytes("0d000000112233");
    // The key sorts after 0d000000112233, its nearest lower neighbour, which does not match since
    // 22 is not ff. The search has to step back once more to 0d00000011. The shorter 0d000000
    // matches as well, but the longest match is expected.
    QTest::newRow("several-lengths-shorter-one")
        << mixed << keyFor(bytes("0d00000011ff")) << bytes("0d00000011");
    // Here the stored prefix is a whole hash of 32 bytes and equals the key, so no byte is left
    // after the prefix.
    QTest::newRow("full-hash-stored")
        << QList<QByteArray> { keyFor(bytes("0c")) } << keyFor(bytes("0c")) << keyFor(bytes("0c"));
}

void LocalDataBaseFileTest::findPrefix()
{
    QFETCH(QList<QByteArray>, stored);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    QVERIFY(DatabaseFileBuilder::write(path(), DatabaseFileBuilder::build(stored)));
    LocalDataBaseFile file(path());
    QVERIFY(file.isValid());
    // The result is the stored prefix, not the key; an empty array means no hit.
    QCOMPARE(file.findPrefix(key), expected);
}

void LocalDataBaseFileTest::binaryPrefixesReadBack()
{
    // Prefixes are bytes: a 0 byte anywhere is part of the prefix.
    const QList<QByteArray> stored { bytes("00000000"), bytes("00000001"), bytes("0000010000"),
        bytes("ab00cd00") };
    QVERIFY(DatabaseFileBuilder::write(path(), DatabaseFileBuilder::build(stored)));
    LocalDataBaseFile file(path());
    QVERIFY(file.isValid());
    QCOMPARE(file.prefixCount(), quint64(4));
    for (const QByteArray &prefix : stored) {
        // QCOMPARE compares the length too, so a prefix cut at its first 0 byte would be noticed.
        QCOMPARE(file.findPrefix(keyFor(prefix)), prefix);
    }
    const QList<Addition> all = file.allPrefixes();
    QCOMPARE(all.size(), 4);
    for (qsizetype i = 0; i < all.size(); ++i) {
        // The entries come back in the order of the file, each with its own length and unpacked.
        QCOMPARE(all.at(i).hashString, stored.at(i));
        QCOMPARE(all.at(i).prefixSize, int(stored.at(i).size()));
        QCOMPARE(all.at(i).compressionType, UpdateDataBaseInfo::RawEncoding);
    }
}

void LocalDataBaseFileTest::reopenIfChanged()
{
    QVERIFY(DatabaseFileBuilder::write(path(), DatabaseFileBuilder::build({ bytes("01020304") })));
    LocalDataBaseFile file(path());
    QVERIFY(file.isValid());
    // False stands for "nothing new": the file on disk is still the one that was opened.
    QVERIFY(!file.reopenIfChanged());
    QVERIFY(file.isValid());

    // Replaced the way the writer does it: a new file renamed over the old one. The old mapping
    // stays readable until the reader notices.
    const QString next = path() + QStringLiteral(".new");
    QVERIFY(DatabaseFileBuilder::write(
        next, DatabaseFileBuilder::build({ bytes("01020304"), bytes("05060708") })));
    // QFile::rename() does not overwrite an existing file, so the old one has to go first.
    QFile(path()).remove();
    QVERIFY(QFile::rename(next, path()));
    QCOMPARE(file.findPrefix(keyFor(bytes("05060708"))), QByteArray());
    QVERIFY(file.reopenIfChanged());
    QCOMPARE(file.findPrefix(keyFor(bytes("05060708"))), bytes("05060708"));

    QVERIFY(QFile::remove(path()));
    // The result is true only when a new file has been opened. Here it is false although the state
    // did change: the reader has let go of the old data and is no longer valid.
    QVERIFY(!file.reopenIfChanged());
    QVERIFY(!file.isValid());
    QCOMPARE(file.findPrefix(keyFor(bytes("05060708"))), QByteArray());
}

// The reader needs no window, so the test runs with the core variant of the main macro.
ZUVO_TEST_CORE_MAIN(LocalDataBaseFileTest)

#include "tst_localdatabasefile.moc"
