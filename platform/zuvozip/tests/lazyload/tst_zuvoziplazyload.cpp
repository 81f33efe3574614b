// libzip opened by the first archive instead of linked: the built library does not ask for it,
// this process maps it only once an archive is opened, and where it cannot be used open() fails
// with the library's name and the loader's reason.
#include "zuvozip/zuvozip.h"
#include "zuvozip/zuvozip_p.h"

#include "testsupport/loadedlibraries.h"
#include "testsupport/testenvironment.h"

#include <QBuffer>
#include <QLibrary>
#include <QTest>

namespace
{
const QString libzip = QStringLiteral(ZUVOZIP_LIBZIP_SONAME);

// One stored entry, written and closed; the archive's bytes, or empty with the error.
QByteArray writeArchive(QString *error)
{
    QBuffer buffer;
    ZuvoZip zip(&buffer);
    if (!zip.open(QIODevice::WriteOnly) || !zip.writeFile(QStringLiteral("a.txt"), "text")
        || !zip.close()) {
        *error = zip.errorString();
        return {};
    }
    return buffer.data();
}
}

class ZuvoZipLazyLoadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldNotLinkLibzip()
    {
        QString error;
        const QStringList needed
            = ZuvoTest::neededLibraries(QStringLiteral(ZUVOZIP_LIBRARY_FILE), &error);
        QVERIFY2(!needed.isEmpty(), qPrintable(error));
        // The reader sees what the library does link: zlib stays.
        QVERIFY2(needed.contains(QLatin1String("libz.so.1")), qPrintable(needed.join(u' ')));
        QVERIFY2(!needed.contains(libzip), qPrintable(needed.join(u' ')));
    }

    // Runs before any archive of this process is opened.
    void shouldMapLibzipWithTheFirstArchive()
    {
        QVERIFY2(ZuvoTest::mappedLibrariesNeeding(libzip).isEmpty(),
            qPrintable(ZuvoTest::mappedLibrariesNeeding(libzip).join(u' ')));
        QVERIFY(ZuvoTest::mappedLibrary(libzip).isEmpty());
        // An archive that is made but never opened does not open libzip either.
        {
            QBuffer buffer;
            ZuvoZip zip(&buffer);
            QVERIFY(!zip.writeFile(QStringLiteral("a.txt"), "text"));
            QVERIFY(!zip.close());
        }
        QVERIFY(ZuvoTest::mappedLibrary(libzip).isEmpty());

        QString error;
        const QByteArray archive = writeArchive(&error);
        QVERIFY2(archive.startsWith("PK\x03\x04"), qPrintable(error));
        QVERIFY(!ZuvoTest::mappedLibrary(libzip).isEmpty());
    }

    void shouldFailWhereLibzipCannotBeUsed_data()
    {
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QString>("reason");
        // The loader's own words, as it gives them for that file.
        QLibrary missing(QStringLiteral("libzuvo-no-such-zip.so.4"));
        QVERIFY(!missing.load());
        QTest::newRow("no such library")
            << QByteArray("libzuvo-no-such-zip.so.4") << missing.errorString();
        // A library that opens but is not libzip: the first function looked up is missing.
        QTest::newRow("another library")
            << QByteArray("libz.so.1") << QStringLiteral("has no function zip_close");
    }

    void shouldFailWhereLibzipCannotBeUsed()
    {
        QFETCH(QByteArray, fileName);
        QFETCH(QString, reason);
        ZuvoZipLibrary::setLibraryForTesting(fileName.constData());
        QBuffer buffer;
        ZuvoZip zip(&buffer);
        const bool opened = zip.open(QIODevice::WriteOnly);
        const QString error = zip.errorString();
        // Nothing of an archive can go on after the failed open.
        QVERIFY(!zip.isOpen());
        QVERIFY(!zip.writeFile(QStringLiteral("a.txt"), "text"));
        QVERIFY(!zip.close());
        ZuvoZipLibrary::setLibraryForTesting(nullptr);
        QVERIFY(!opened);
        QVERIFY2(error.contains(QString::fromLatin1(fileName)), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(buffer.size(), 0);

        // With libzip the same archive is written: the library, not the archive, made it fail.
        QString again;
        QVERIFY2(writeArchive(&again).startsWith("PK\x03\x04"), qPrintable(again));
    }
};

ZUVO_TEST_CORE_MAIN(ZuvoZipLazyLoadTest)
#include "tst_zuvoziplazyload.moc"
