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
};

void ZuvoZipTest::writesReadableEntries()
{
    QBuffer buffer;
    ZuvoZip zip(&buffer);
    QVERIFY(zip.open(QIODevice::WriteOnly));
    zip.setCompression(ZuvoZip::DeflateCompression);
    const QDateTime atime = QDateTime::fromSecsSinceEpoch(1700000000);
    const QDateTime mtime = QDateTime::fromSecsSinceEpoch(1700000100);
    const QDateTime ctime = QDateTime::fromSecsSinceEpoch(1700000200);
    const QByteArray text = QByteArray("Hello, archive.\n").repeated(200);
    QVERIFY(zip.writeDir(QStringLiteral("folder"), QString(), QString(), 040755, atime, mtime, ctime));
    QVERIFY(zip.writeFile(QStringLiteral("folder/Grüße.txt"), text, 0100644, QString(), QString(),
                          atime, mtime, ctime));
    QVERIFY(zip.writeFile(QStringLiteral("folder/empty"), QByteArray(), 0100600, QString(),
                          QString(), atime, mtime, ctime));
    // Nothing reaches the device before close.
    QCOMPARE(buffer.size(), 0);
    QVERIFY(zip.close());
    QVERIFY(buffer.size() < text.size());

    bool ok = false;
    const auto entries = ZuvoTest::readZip(buffer.data(), &ok);
    QVERIFY(ok);
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0].name, QStringLiteral("folder/"));
    QCOMPARE(entries[0].mode, 040755u);
    QCOMPARE(entries[1].name, QStringLiteral("folder/Grüße.txt"));
    QCOMPARE(entries[1].data, text);
    QCOMPARE(entries[1].mode, 0100644u);
    QCOMPARE(entries[1].opsys, quint8(ZIP_OPSYS_UNIX));
    QCOMPARE(entries[1].method, quint16(ZIP_CM_DEFLATE));
    // DOS times have a two-second resolution.
    QVERIFY(qAbs(entries[1].mtime.secsTo(mtime)) <= 2);
    QCOMPARE(ZuvoTest::extendedTimes(entries[1].extendedTimestamp),
             (QList<qint64>{1700000100, 1700000000, 1700000200}));
    QCOMPARE(ZuvoTest::extendedTimes(entries[1].extendedTimestampCentral), QList<qint64>{1700000100});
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

ZUVO_TEST_CORE_MAIN(ZuvoZipTest)
#include "tst_zuvozip.moc"
