// Which parts are resized, how resized parts are renamed and which recipients allow resizing.
#include "scrivel/assembly/imageresizepolicy.h"

#include "scrivel/assembly/scrivelsettings.h"

#include "testsupport/testenvironment.h"

#include <QTest>

using namespace Scrivel;
using Part = Medulo::AttachmentPart;

namespace
{
// Gives the policy a part whose body is `size` filler bytes, not a real image, so a verdict can
// rest only on type, name and length. Binary encoding adds no bytes, which keeps the length exact
// for the rows at the size limit.
Part::Ptr makePart(const QByteArray &mimeType, const QString &fileName, int size = 10)
{
    auto part = Part::Ptr::create();
    part->setFileName(fileName);
    part->setMimeType(mimeType);
    part->setEncoding(ZuvoMime::Headers::CEbinary);
    part->setData(QByteArray(size, 'x'));
    return part;
}
}

// Each case writes the global settings first and then asks a fresh ImageResizePolicy, which takes
// no settings as arguments. Qt Test runs a slot once per row of its _data partner, so a rule is
// covered by adding a row there.
class ImageResizePolicyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every row too, so settings written by one row do not reach the next. rename()
    // depends on it: its first half expects renaming to be off.
    void init() { ZuvoTest::resetSingletons(); }

    // In these rows filter type 0 ignores the pattern, 1 resizes names that match it and 2 refuses
    // them. The sizes are in bytes.
    void shouldResize_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("filterType");
        QTest::addColumn<QString>("formats");
        QTest::addColumn<bool>("skipSmall");
        QTest::addColumn<QByteArray>("mimeType");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("expected");
        // An include filter with an empty pattern accepts any name here, instead of refusing all
        // for lack of a match. BMP is accepted too as long as small images are not skipped.
        QTest::newRow("no filter") << QString() << 1 << QString() << false
                                   << QByteArray("image/bmp") << "a.bmp" << 10 << true;
        QTest::newRow("include match") << " ;IMG_; " << 1 << QString() << false
                                       << QByteArray("image/jpeg") << "IMG_1.jpg" << 10 << true;
        // Guards the blank entries of the list: trimmed to an empty string and searched for, they
        // would be found in DSC1.jpg as well, and the filter would let everything through.
        QTest::newRow("include miss") << " ;IMG_; " << 1 << QString() << false
                                      << QByteArray("image/jpeg") << "DSC1.jpg" << 10 << false;
        // Name matching is case-sensitive: img_1.jpg does not satisfy IMG_.
        QTest::newRow("include case") << "IMG_" << 1 << QString() << false
                                      << QByteArray("image/jpeg") << "img_1.jpg" << 10 << false;
        QTest::newRow("exclude match") << "IMG_" << 2 << QString() << false
                                       << QByteArray("image/jpeg") << "IMG_1.jpg" << 10 << false;
        QTest::newRow("format refused") << QString() << 0 << "image/png;image/gif" << false
                                        << QByteArray("image/jpeg") << "a.jpg" << 10 << false;
        QTest::newRow("format allowed") << QString() << 0 << "image/png;image/gif" << false
                                        << QByteArray("image/gif") << "a.gif" << 10 << true;
        // The setting counts units of 1024 bytes, so 220 means 225280 bytes. A part of exactly
        // that length still counts as small and is refused; the next row, one byte longer, passes.
        QTest::newRow("exactly minimum")
            << QString() << 0 << QString() << true << QByteArray("image/png") << "a.png"
            << 220 * 1024 << false;
        QTest::newRow("above minimum")
            << QString() << 0 << QString() << true << QByteArray("image/png") << "a.png"
            << 220 * 1024 + 1 << true;
        // At 307200 bytes the part is well above the minimum, so the refusal comes from the type:
        // with skipping on, BMP does not qualify at any size.
        QTest::newRow("bmp never when skipping")
            << QString() << 0 << QString() << true << QByteArray("image/bmp") << "a.bmp"
            << 300 * 1024 << false;
        // Again 300 KiB, to rule out the size as the reason. The type is compared as spelled, so
        // image/PNG is not taken for image/png.
        QTest::newRow("upper-case type is no image")
            << QString() << 0 << QString() << true << QByteArray("image/PNG") << "a.png"
            << 300 * 1024 << false;
    }
    void shouldResize()
    {
        QFETCH(QString, pattern);
        QFETCH(int, filterType);
        QFETCH(QString, formats);
        QFETCH(bool, skipSmall);
        QFETCH(QByteArray, mimeType);
        QFETCH(QString, fileName);
        QFETCH(int, size);
        QFETCH(bool, expected);
        ScrivelSettings::setFilterSourcePattern(pattern);
        ScrivelSettings::setFilterSourceType(filterType);
        // The format filter is switched on only for rows that list formats. An empty column
        // therefore means "no format filter", not "a filter that allows nothing".
        ScrivelSettings::setResizeImagesWithFormats(!formats.isEmpty());
        ScrivelSettings::setResizeImagesWithFormatsType(formats);
        ScrivelSettings::setSkipImageLowerSizeEnabled(skipSmall);
        // Set for all rows, but it has an effect only with the skip flag: the 10-byte parts
        // expected to pass have that flag off.
        ScrivelSettings::setSkipImageLowerSize(220);
        QCOMPARE(ImageResizePolicy().shouldResizeAttachment(makePart(mimeType, fileName, size)),
            expected);
    }

    // %x becomes the write format in lower case. With no format set it stays in the name
    // literally, as the first row pins down.
    void rename_data()
    {
        QTest::addColumn<QString>("writeFormat");
        QTest::addColumn<QString>("expected");
        QTest::newRow("format unset") << QString() << QStringLiteral("photo.jpg-small.%x");
        QTest::newRow("png") << QStringLiteral("PNG") << QStringLiteral("photo.jpg-small.png");
        QTest::newRow("jpg") << QStringLiteral("JPG") << QStringLiteral("photo.jpg-small.jpg");
    }
    void rename()
    {
        QFETCH(QString, writeFormat);
        QFETCH(QString, expected);
        ScrivelSettings::setWriteFormat(writeFormat);
        auto part = makePart("image/jpeg", QStringLiteral("photo.jpg"));
        // Differs from the file name on purpose, so the last check proves that the name was
        // overwritten and not merely equal from the start.
        part->setName(QStringLiteral("Photo"));
        ImageResizePolicy().renameResizedAttachment(part);
        QCOMPARE(part->fileName(), QStringLiteral("photo.jpg"));
        ScrivelSettings::setRenameResizedImages(true);
        ScrivelSettings::setRenameResizedImagesPattern(QStringLiteral("%n-small.%x"));
        // %n stands for the whole file name, extension included: photo.jpg with %n-small.%x and
        // PNG gives photo.jpg-small.png. The same result goes into both file name and name.
        ImageResizePolicy().renameResizedAttachment(part);
        QCOMPARE(part->fileName(), expected);
        QCOMPARE(part->name(), expected);
    }

    // Of the two addresses one matches "corp" and one does not, which is what separates the "each"
    // rules from the "one" rules.
    void recipients_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QStringList>("emails");
        QTest::addColumn<bool>("expected");
        const QStringList two { QStringLiteral("a@corp.example"),
            QStringLiteral("b@home.example") };
        // Without recipients the answer is no, even under rule 0, which otherwise allows everyone.
        QTest::newRow("empty list") << 0 << QStringList() << false;
        QTest::newRow("no filter") << 0 << two << true;
        QTest::newRow("resize each") << 1 << two << false;
        QTest::newRow("resize one") << 2 << two << true;
        QTest::newRow("don't resize each") << 3 << two << true;
        QTest::newRow("don't resize one") << 4 << two << false;
        // A rule number outside the known range falls back to refusing.
        QTest::newRow("unknown rule") << 7 << two << false;
    }
    void recipients()
    {
        QFETCH(int, rule);
        QFETCH(QStringList, emails);
        QFETCH(bool, expected);
        ScrivelSettings::setFilterRecipientType(rule);
        // Both patterns are the same, so the rows differ by rule alone and not by which pattern is
        // read.
        ScrivelSettings::setResizeEmailsPattern(QStringLiteral("corp"));
        ScrivelSettings::setDoNotResizeEmailsPattern(QStringLiteral("corp"));
        QCOMPARE(ImageResizePolicy().recipientsAllowResize(emails), expected);
    }

    void containsImage()
    {
        ImageResizePolicy policy;
        QVERIFY(!policy.containsImage({}));
        // Narrower than shouldResizeAttachment(), which accepts BMP while small images are not
        // skipped: neither BMP nor an upper-case subtype counts here. One GIF among other parts is
        // enough for a yes.
        QVERIFY(!policy.containsImage({ makePart("image/bmp", {}), makePart("image/JPEG", {}) }));
        QVERIFY(policy.containsImage({ makePart("text/plain", {}), makePart("image/gif", {}) }));
    }
};

ZUVO_TEST_CORE_MAIN(ImageResizePolicyTest)
#include "tst_imageresizepolicy.moc"
