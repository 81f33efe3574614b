/*
 * Writes archives through ZuvoZip into a memory buffer and reads the finished bytes back with
 * ZuvoTest::readZip, which goes straight to libzip and so does not share the writer's bookkeeping.
 * The tests follow the order a caller must keep: open, set the compression, write entries, close,
 * and only then look at the buffer. The refusals are covered too: opening for reading, and writing
 * or closing without an open archive. One data-driven test ties writtenSize() to the real layout
 * of the archive.
 */
#include "zuvozip/zuvozip.h"

#include "testsupport/testenvironment.h"
#include "zipreadback.h"

#include <QBuffer>
#include <QRandomGenerator>

class ZuvoZipTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesReadableEntries();
    void storesWithoutCompression();
    void emptyArchive();
    void refusesReading();
    void failsWhenNotOpen();
    void writtenSizeCountsEntries_data();
    void writtenSizeCountsEntries();
    void emptyAndOddNames();
};

void ZuvoZipTest::writesReadableEntries()
{
    QBuffer buffer;
    ZuvoZip zip(&buffer);
    QVERIFY(zip.open(QIODevice::WriteOnly));
    zip.setCompression(ZuvoZip::DeflateCompression);
    // Three different times, so that a swapped pair shows up in the comparison of the timestamp
    // field below.
    const QDateTime atime = QDateTime::fromSecsSinceEpoch(1700000000);
    const QDateTime mtime = QDateTime::fromSecsSinceEpoch(1700000100);
    const QDateTime ctime = QDateTime::fromSecsSinceEpoch(1700000200);
    const QByteArray text = QByteArray("Hello, archive.\n").repeated(200);
    QVERIFY(
        zip.writeDir(QStringLiteral("folder"), QString(), QString(), 040755, atime, mtime, ctime));
    QVERIFY(zip.writeFile(QStringLiteral("folder/Grüße.txt"), text, 0100644, QString(), QString(),
        atime, mtime, ctime));
    QVERIFY(zip.writeFile(QStringLiteral("folder/empty"), QByteArray(), 0100600, QString(),
        QString(), atime, mtime, ctime));
    // Nothing reaches the device before close.
    QCOMPARE(buffer.size(), 0);
    QVERIFY(zip.close());
    // The text is 16 bytes repeated 200 times, 3200 bytes; the whole archive with its headers must
    // still be smaller, which fails if the entry was stored.
    QVERIFY(buffer.size() < text.size());

    bool ok = false;
    const auto entries = ZuvoTest::readZip(buffer.data(), &ok);
    QVERIFY(ok);
    QCOMPARE(entries.size(), 3);
    // The folder was written without a slash; the name read back has one, which marks a directory
    // in a zip.
    QCOMPARE(entries[0].name, QStringLiteral("folder/"));
    QCOMPARE(entries[0].mode, 040755u);
    QCOMPARE(entries[1].name, QStringLiteral("folder/Grüße.txt"));
    QCOMPARE(entries[1].data, text);
    QCOMPARE(entries[1].mode, 0100644u);
    QCOMPARE(entries[1].opsys, quint8(ZIP_OPSYS_UNIX));
    QCOMPARE(entries[1].method, quint16(ZIP_CM_DEFLATE));
    // DOS times have a two-second resolution.
    QVERIFY(qAbs(entries[1].mtime.secsTo(mtime)) <= 2);
    // The field holds mtime, atime, ctime, while writeFile() takes atime, mtime, ctime, hence the
    // order here.
    QCOMPARE(ZuvoTest::extendedTimes(entries[1].extendedTimestamp),
        (QList<qint64> { 1700000100, 1700000000, 1700000200 }));
    // The central copy has the flags byte and one time, 5 bytes, so extendedTimes() finds a single
    // value.
    QCOMPARE(
        ZuvoTest::extendedTimes(entries[1].extendedTimestampCentral), QList<qint64> { 1700000100 });
    QCOMPARE(entries[2].data, QByteArray());
    QCOMPARE(entries[2].mode, 0100600u);
}

void ZuvoZipTest::storesWithoutCompression()
{
    QByteArray random(4096, Qt::Uninitialized);
    for (auto &c : random) {
        c = char(QRandomGenerator::global()->bounded(256));
    }
    QBuffer buffer;
    ZuvoZip zip(&buffer);
    QVERIFY(zip.open(QIODevice::WriteOnly));
    zip.setCompression(ZuvoZip::NoCompression);
    QVERIFY(zip.writeFile(QStringLiteral("noise.bin"), random));
    QVERIFY(zip.close());
    const auto entries = ZuvoTest::readZip(buffer.data());
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].method, quint16(ZIP_CM_STORE));
    QCOMPARE(entries[0].data, random);
}

void ZuvoZipTest::emptyArchive()
{
    QBuffer buffer;
    ZuvoZip zip(&buffer);
    QVERIFY(zip.open(QIODevice::WriteOnly));
    QVERIFY(zip.close());
    bool ok = false;
    // readZip() returns an empty list for an unreadable archive as well, so ok has to be checked
    // to tell the two apart.
    QVERIFY(ZuvoTest::readZip(buffer.data(), &ok).isEmpty());
    QVERIFY(ok);
}

void ZuvoZipTest::refusesReading()
{
    QBuffer buffer;
    ZuvoZip zip(&buffer);
    QVERIFY(!zip.open(QIODevice::ReadOnly));
    QVERIFY(!zip.isOpen());
}

void ZuvoZipTest::failsWhenNotOpen()
{
    QBuffer buffer;
    ZuvoZip zip(&buffer);
    QVERIFY(!zip.writeFile(QStringLiteral("a"), "x"));
    QVERIFY(!zip.writeDir(QStringLiteral("d"), QString(), QString()));
    QVERIFY(!zip.close());
}

namespace
{
// Goes from the highest byte down: the bytes 50 4b 05 06 are taken as 06, 05, 4b, 50 and give
// 0x06054b50.
quint32 littleEndian32(const QByteArray &bytes, qsizetype pos)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | quint8(bytes.at(pos + i));
    }
    return value;
}

QByteArray noise(qsizetype size)
{
    QByteArray random(size, Qt::Uninitialized);
    for (auto &c : random) {
        c = char(QRandomGenerator::global()->bounded(256));
    }
    return random;
}
}

// Each row runs the test below once. The rows differ in how the compressed size relates to the
// input, since the size counted must be that of the bytes stored in the archive.
void ZuvoZipTest::writtenSizeCountsEntries_data()
{
    QTest::addColumn<int>("compression");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("deflate text") << int(ZuvoZip::DeflateCompression)
                                  << QByteArray("line of text\n").repeated(5000);
    // Noise does not compress, so the deflated data is no smaller than the input.
    QTest::newRow("deflate noise") << int(ZuvoZip::DeflateCompression) << noise(20000);
    // Larger than two of the 256 KiB output buffers in deflateRaw(), so its inner loop has to go
    // round several times for one input piece.
    QTest::newRow("deflate noise over several output pieces")
        << int(ZuvoZip::DeflateCompression) << noise(700000);
    // Here deflate makes the data longer than the input.
    QTest::newRow("deflate one byte") << int(ZuvoZip::DeflateCompression) << QByteArray("x");
    QTest::newRow("store text") << int(ZuvoZip::NoCompression)
                                << QByteArray("line of text\n").repeated(5000);
}

// What the archive has taken so far is what lies before the central directory once it is
// finished: the attachment size limit is checked against it while a folder is being packed.
void ZuvoZipTest::writtenSizeCountsEntries()
{
    QFETCH(int, compression);
    QFETCH(QByteArray, content);
    QBuffer buffer;
    ZuvoZip zip(&buffer);
    QVERIFY(zip.open(QIODevice::WriteOnly));
    QCOMPARE(zip.writtenSize(), 0);
    zip.setCompression(ZuvoZip::Compression(compression));
    QVERIFY(zip.writeDir(QStringLiteral("top"), QString(), QString()));
    // The name is stored as "top/", so this is 30 + 17 + 4 = 51 bytes.
    const qint64 afterDir = zip.writtenSize();
    QVERIFY(afterDir > 0);
    // The name has two letters that take two bytes each in UTF-8; counting characters instead of
    // bytes would make the size come out 2 short.
    QVERIFY(zip.writeFile(QStringLiteral("top/Grüße.txt"), content));
    QVERIFY(zip.writtenSize() > afterDir);
    QVERIFY(zip.writeFile(QStringLiteral("top/empty"), QByteArray()));
    QVERIFY(zip.writeFile(QStringLiteral("top/again"), content));
    // Has to be read before close(), which sets the count back to zero.
    const qint64 before = zip.writtenSize();
    QVERIFY(zip.close());

    const QByteArray archive = buffer.data();
    // End of central directory record: offset of the central directory at 16.
    const qsizetype eocd = archive.size() - 22;
    QCOMPARE(littleEndian32(archive, eocd), 0x06054b50u);
    // The central directory starts right after the last entry, so its offset is the sum of all
    // local headers and entry data.
    QCOMPARE(qint64(littleEndian32(archive, eocd + 16)), before);
    if (compression == ZuvoZip::DeflateCompression && content.size() > 1000
        && content.startsWith("line")) {
        // The content is in the archive twice: for 65000 bytes of text the limit is 13000, a tenth
        // of both copies together.
        QVERIFY(before < 2 * content.size() / 10);
    }

    bool ok = false;
    const auto entries = ZuvoTest::readZip(archive, &ok);
    QVERIFY(ok);
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[1].data, content);
    // The entry checked is not empty; empty ones are stored whatever the compression is.
    QCOMPARE(entries[1].method,
        quint16(compression == ZuvoZip::DeflateCompression ? ZIP_CM_DEFLATE : ZIP_CM_STORE));
    QCOMPARE(entries[2].data, QByteArray());
    QCOMPARE(entries[3].data, content);
}

void ZuvoZipTest::emptyAndOddNames()
{
    QBuffer buffer;
    ZuvoZip zip(&buffer);
    QVERIFY(zip.open(QIODevice::WriteOnly));
    // An empty name is accepted and comes back empty.
    QVERIFY(zip.writeFile(QString(), "nameless"));
    QVERIFY(zip.writeFile(QStringLiteral("with space and \"quote\""), "x"));
    QVERIFY(zip.close());
    bool ok = false;
    const auto entries = ZuvoTest::readZip(buffer.data(), &ok);
    QVERIFY(ok);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].name, QString());
    QCOMPARE(entries[0].data, QByteArray("nameless"));
    QCOMPARE(entries[1].name, QStringLiteral("with space and \"quote\""));
}

ZUVO_TEST_CORE_MAIN(ZuvoZipTest)
#include "tst_zuvozip.moc"
