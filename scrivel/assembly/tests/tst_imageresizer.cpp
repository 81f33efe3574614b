// Image attachments scaled to the configured bounds and labelled and named by the format that
// was really written.
#include "scrivel/assembly/imageresizer.h"

#include "scrivel/assembly/composerjob.h"

#include "scrivel/assembly/scrivelsettings.h"

#include "testsupport/testenvironment.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTest>

using namespace Scrivel;

namespace
{
// Returns a one-colour image in the given format. If Qt has no writer for the format the array
// stays empty, so a caller should check the result or the load that follows.
QByteArray encode(const char *format, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels; filling them makes the encoded data the same on each
    // run.
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

// Names the format from the bytes themselves, independent of any MIME type or file name. JPEG data
// is reported as "jpeg", also when it was written as "JPG"; unrecognised data gives an empty
// result.
QByteArray detectedFormat(const QByteArray &data)
{
    QBuffer buffer;
    // The data has to be set before opening: QBuffer ignores setData() on an open buffer.
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}
}

// The resizer is driven in a fixed order: declare name and type, load the bytes, resize, then read
// data, type and new name. The last case goes through ComposerJob to check how the resized copy is
// kept between jobs.
class ImageResizerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Common starting point for all rows: a 100x100 maximum, no minimum, ratio ignored, write
    // format unset. A test changes just the settings it is about.
    void init()
    {
        ZuvoTest::resetSingletons();
        ScrivelSettings::setReduceImageToMaximum(true);
        ScrivelSettings::setMaximumWidth(100);
        ScrivelSettings::setMaximumHeight(100);
        ScrivelSettings::setEnlargeImageToMinimum(false);
        ScrivelSettings::setKeepImageRatio(false);
        ScrivelSettings::setWriteFormat(QString());
    }

    // JPEG and PNG sources keep their format whatever the write format says; other types take the
    // write format, or PNG when it is unset. The name must follow the format that was written.
    void writesAndLabels_data()
    {
        QTest::addColumn<QByteArray>("sourceFormat");
        QTest::addColumn<QByteArray>("mimeType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("writeFormat");
        QTest::addColumn<QByteArray>("expectedFormat");
        QTest::addColumn<QByteArray>("expectedType");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("jpeg keeps its format")
            << QByteArray("JPG") << QByteArray("image/jpeg") << QStringLiteral("photo.jpg")
            << QStringLiteral("PNG") << QByteArray("jpeg") << QByteArray("image/jpeg")
            << QStringLiteral("photo.jpg");
        QTest::newRow("png keeps its format")
            << QByteArray("PNG") << QByteArray("image/png") << QStringLiteral("a.png")
            << QStringLiteral("JPG") << QByteArray("png") << QByteArray("image/png")
            << QStringLiteral("a.png");
        // Qt reads GIF but cannot write it, so BMP bytes are sent under the type image/gif. That
        // works because the declared type, not the data, decides the output format. The new ending
        // is appended: scan.gif becomes scan.gif.png.
        QTest::newRow("gif to default png")
            << QByteArray("BMP") << QByteArray("image/gif") << QStringLiteral("scan.gif")
            << QString() << QByteArray("png") << QByteArray("image/png")
            << QStringLiteral("scan.gif.png");
        // The name already ends in a JPEG extension, so that ending is replaced instead of
        // extended: Photo.JPG's sibling Photo.JPEG turns into Photo.jpg, not Photo.JPEG.jpg.
        QTest::newRow("gif to JPG")
            << QByteArray("BMP") << QByteArray("image/gif") << QStringLiteral("Photo.JPEG")
            << QStringLiteral("JPG") << QByteArray("jpeg") << QByteArray("image/jpeg")
            << QStringLiteral("Photo.jpg");
        // A lower-case setting writes JPEG data: the label must say so.
        QTest::newRow("gif to lower-case jpg")
            << QByteArray("BMP") << QByteArray("image/gif") << QStringLiteral("scan.gif")
            << QStringLiteral("jpg") << QByteArray("jpeg") << QByteArray("image/jpeg")
            << QStringLiteral("scan.gif.jpg");
    }
    void writesAndLabels()
    {
        QFETCH(QByteArray, sourceFormat);
        QFETCH(QByteArray, mimeType);
        QFETCH(QString, name);
        QFETCH(QString, writeFormat);
        QFETCH(QByteArray, expectedFormat);
        QFETCH(QByteArray, expectedType);
        QFETCH(QString, expectedName);
        ScrivelSettings::setWriteFormat(writeFormat);
        ImageResizer resizer;
        resizer.setName(name);
        resizer.setMimetype(mimeType);
        QVERIFY(resizer.loadImageFromData(encode(sourceFormat.constData(), 300, 200)));
        QVERIFY(resizer.resizeImage());
        const QByteArray out = resizer.imageArray();
        // The bytes are inspected first; type and name below must then agree with them. A label
        // taken from the setting instead of the data would show up here.
        QCOMPARE(detectedFormat(out), expectedFormat);
        // 300x200 ends as an exact square because init() turned the ratio off.
        QCOMPARE(QImage::fromData(out).size(), QSize(100, 100));
        QCOMPARE(resizer.mimetype(), expectedType);
        QCOMPARE(resizer.generateNewName(), expectedName);
    }

    // The minimum column serves for both width and height, and counts only where enlarging is on.
    void bounds_data()
    {
        QTest::addColumn<bool>("keepRatio");
        QTest::addColumn<bool>("enlarge");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("expected");
        // Width is the tighter bound: 300 shrinks to 100, and the height becomes 200 * 100 / 300 =
        // 66.67, cut to 66 and not rounded up.
        QTest::newRow("ratio kept") << true << false << 0 << QSize(300, 200) << QSize(100, 66);
        // Each side is limited on its own: the width drops to 100, while the height of 50 is
        // already within bounds and stays.
        QTest::newRow("ignored ratio") << false << false << 0 << QSize(300, 50) << QSize(100, 50);
        // The bounds contradict each other: the maximum of 100 would allow 100x100, yet the
        // minimum of 150 has the last word and the result exceeds the maximum.
        QTest::newRow("minimum wins over maximum")
            << false << true << 150 << QSize(300, 200) << QSize(150, 150);
        // -1 selects a separately stored custom minimum. This test never sets that value, so the
        // expected 520 rests on its default and changes with it.
        QTest::newRow("custom minimum") << false << true << -1 << QSize(300, 20) << QSize(520, 520);
    }
    void bounds()
    {
        QFETCH(bool, keepRatio);
        QFETCH(bool, enlarge);
        QFETCH(int, minimum);
        QFETCH(QSize, source);
        QFETCH(QSize, expected);
        ScrivelSettings::setKeepImageRatio(keepRatio);
        ScrivelSettings::setEnlargeImageToMinimum(enlarge);
        ScrivelSettings::setMinimumWidth(minimum);
        ScrivelSettings::setMinimumHeight(minimum);
        ImageResizer resizer;
        resizer.setMimetype("image/png");
        QVERIFY(resizer.loadImageFromData(encode("PNG", source.width(), source.height())));
        QVERIFY(resizer.resizeImage());
        QCOMPARE(QImage::fromData(resizer.imageArray()).size(), expected);
    }

    void nothingToDo()
    {
        ImageResizer resizer;
        resizer.setMimetype("image/png");
        // Resizing before anything was loaded reports false. The failed load on the next line
        // leaves the object usable, as the PNG after it shows.
        QVERIFY(!resizer.resizeImage());
        QVERIFY(!resizer.loadImageFromData("not an image"));
        QVERIFY(resizer.loadImageFromData(encode("PNG", 50, 50)));
        // Already inside the bounds: nothing is written.
        QVERIFY(!resizer.resizeImage());
        // False from resizeImage() goes with an empty array, so a caller has to keep using its
        // original data in that case.
        QVERIFY(resizer.imageArray().isEmpty());
        // An unset bound of 0 must not scale the image away.
        ScrivelSettings::setMaximumWidth(0);
        QVERIFY(resizer.loadImageFromData(encode("PNG", 300, 300)));
        // The height of 300 is still above its maximum of 100, yet the zero width alone stops the
        // scaling of both sides.
        QVERIFY(!resizer.resizeImage());
        ImageResizer unnamed;
        // Without a name there is nothing to extend: the result is empty, not a bare ".png".
        QVERIFY(unnamed.generateNewName().isEmpty());
        QVERIFY(unnamed.mimetype().isEmpty());
    }

    // The message gets a resized copy, made once; the listed part keeps its original for the next
    // send, and a retried send neither renames nor re-encodes again.
    void composerResizesACopyOnce()
    {
        ScrivelSettings::setWriteFormat(QStringLiteral("jpg"));
        ScrivelSettings::setRenameResizedImages(true);
        // No %x here, so the copy's file name ends in "-small" without an extension, although its
        // type changes to JPEG.
        ScrivelSettings::setRenameResizedImagesPattern(QStringLiteral("%n-small"));
        const QByteArray original = encode("BMP", 300, 200);
        // Stops here if the BMP could not be encoded, before an empty part confuses the later
        // checks.
        QVERIFY(!original.isEmpty());
        Medulo::AttachmentPart::Ptr part(new Medulo::AttachmentPart);
        part->setName(QStringLiteral("photo.bmp"));
        part->setFileName(QStringLiteral("photo.bmp"));
        part->setMimeType("image/bmp");
        part->setData(original);

        // Every call uses a new job that is gone on return, so a copy that comes back twice must
        // have been kept outside the job. value(0) yields a null pointer for an empty list, which
        // the check on the first result catches.
        auto message = [&part](bool resize) {
            ComposerJob job;
            job.addAttachmentPart(part, resize);
            return job.attachmentParts().value(0);
        };
        const Medulo::AttachmentPart::Ptr first = message(true);
        QVERIFY(first && first != part);
        QCOMPARE(first->mimeType(), QByteArray("image/jpeg"));
        QCOMPARE(detectedFormat(first->data()), QByteArray("jpeg"));
        QCOMPARE(QImage::fromData(first->data()).size(), QSize(100, 100));
        QCOMPARE(first->fileName(), QStringLiteral("photo.bmp-small"));
        // The listed part is untouched.
        QCOMPARE(part->data(), original);
        QCOMPARE(part->name(), QStringLiteral("photo.bmp"));
        QCOMPARE(part->mimeType(), QByteArray("image/bmp"));

        // A retry, or the job of a second crypto format, gets the very same copy.
        const Medulo::AttachmentPart::Ptr second = message(true);
        // Compares pointers, not contents: an equal but newly encoded copy would fail. The name
        // check after it would catch a second pass of the pattern, "photo.bmp-small-small".
        QCOMPARE(second, first);
        QCOMPARE(second->name(), first->name());
        // Without resizing the message carries the part itself.
        QCOMPARE(message(false), part);

        // Removing the listed part from a job removes its copy.
        {
            ComposerJob job;
            job.addAttachmentPart(part, true);
            // The caller passes the listed part, though the job holds the copy in its place; the
            // job has to find one from the other.
            job.removeAttachmentPart(part);
            QVERIFY(job.attachmentParts().isEmpty());
        }

        // New data or new settings make a new copy, from the original again.
        ScrivelSettings::setMaximumWidth(50);
        const Medulo::AttachmentPart::Ptr third = message(true);
        // `first` still holds the old copy, so its address cannot be reused and different pointers
        // really mean a new copy.
        QVERIFY(third != first);
        QCOMPARE(QImage::fromData(third->data()).width(), 50);
        part->setData(encode("BMP", 40, 40));
        // 40x40 fits the bounds of 50x100, so nothing is resized. The job then takes the part
        // itself, and the copy made from the old data must not come back.
        QCOMPARE(message(true), part);
    }
};

ZUVO_TEST_CORE_MAIN(ImageResizerTest)
#include "tst_imageresizer.moc"
