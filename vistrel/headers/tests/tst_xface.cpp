// The X-Face codec against the compface tools: what we encode, uncompface decodes to the same
// bitmap, and what compface encodes, we decode to the same bitmap; hostile header texts of every
// length give a null image, never a crash.
#include "testsupport/testenvironment.h"

#include "vistrel/headers/zuvoxface.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

using namespace Vistrel;

namespace
{
using Bitmap = QList<QList<bool>>; // [y][x], true = black

// Reads exactly 48 by 48 pixels without looking at the image size, so the image must be at least
// that large. Grey values from 0 to 127 count as black.
Bitmap bitmapOf(const QImage &image)
{
    Bitmap out(48, QList<bool>(48, false));
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            out[y][x] = qGray(image.pixel(x, y)) < 128;
        }
    }
    return out;
}

// Writes pure black and white, so the reduction to one bit has no grey to decide and
// bitmapOf(imageOf(bits)) gives bits again.
QImage imageOf(const Bitmap &bits)
{
    QImage image(48, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            image.setPixel(x, y, bits[y][x] ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return image;
}

// compface's face listing: three 16-pixel words a row, most significant bit leftmost.
QByteArray listingOf(const Bitmap &bits)
{
    QByteArray out;
    for (int y = 0; y < 48; ++y) {
        for (int w = 0; w < 3; ++w) {
            int v = 0;
            for (int b = 0; b < 16; ++b) {
                // The first of the 16 pixels is shifted furthest and ends in bit 15: a word with
                // only its leftmost pixel black becomes 0x8000, with only its rightmost 0x0001.
                v = v << 1 | (bits[y][w * 16 + b] ? 1 : 0);
            }
            // Padding keeps each word at four digits, so 1 is written as 0001. Only the digits are
            // put in upper case; the 0x prefix is added outside that call.
            out += "0x" + QByteArray::number(v, 16).rightJustified(4, '0').toUpper() + ',';
        }
        out += '\n';
    }
    return out;
}

// The inverse of listingOf(). Pixels without a word in the listing stay white.
Bitmap bitmapFromListing(const QByteArray &listing)
{
    Bitmap out(48, QList<bool>(48, false));
    // Line breaks become blanks and then vanish, leaving commas as the only separators. A comma
    // after the last word yields an empty entry, which the prefix test below skips.
    const QList<QByteArray> words = listing.simplified().replace(' ', "").split(',');
    int index = 0;
    for (const QByteArray &word : words) {
        // 48 rows of 3 words make 144; stopping there keeps y at 47 or below however long the
        // listing is.
        if (!word.startsWith("0x") || index >= 144) {
            continue;
        }
        const int v = word.mid(2).toInt(nullptr, 16);
        // Word 4, for example, is row 1, word 1, and so covers pixels 16 to 31 of that row.
        const int y = index / 3;
        const int w = index % 3;
        for (int b = 0; b < 16; ++b) {
            out[y][w * 16 + b] = v & (1 << (15 - b));
        }
        ++index;
    }
    return out;
}

// Runs a tool as a filter from standard input to standard output. A tool that does not start,
// takes over 30 seconds, crashes or returns a nonzero code clears ok. Output may come back even
// then, so callers check ok before using it.
QByteArray runTool(const QString &tool, const QByteArray &input, bool *ok)
{
    QProcess process;
    process.start(tool, {});
    *ok = process.waitForStarted();
    if (!*ok) {
        return {};
    }
    process.write(input);
    // Gives the tool its end of input. Without it, a tool that reads to the end would keep waiting
    // until the timeout.
    process.closeWriteChannel();
    *ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    return process.readAllStandardOutput();
}

// The same name gives the same bitmap on every call, which lets lengthLimit() build its expected
// value anew. A name not listed here gives a white face.
Bitmap pattern(const QString &name)
{
    Bitmap b(48, QList<bool>(48, false));
    // The fixed seed and the fixed row order make both noise patterns repeatable.
    QRandomGenerator random(4711);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            bool v = false;
            if (name == QLatin1String("white")) {
                v = false;
            } else if (name == QLatin1String("black")) {
                v = true;
            } else if (name == QLatin1String("checker")) {
                v = (x + y) % 2;
            } else if (name == QLatin1String("stripes")) {
                // Bands three pixels wide: columns 0 to 2 are white, 3 to 5 black, and so on.
                v = (x / 3) % 2;
            } else if (name == QLatin1String("circle")) {
                // A disc of about 14 pixels radius around (24, 20) plus the solid rows 45 to 47.
                // At y 20, x 38 is black (196 is below 200) and x 39 is white (225).
                v = (x - 24) * (x - 24) + (y - 20) * (y - 20) < 200 || y > 44;
            } else if (name == QLatin1String("corner pixel")) {
                // The very last pixel, bit 0 of the last word, shows whether the end of the face
                // survives.
                v = x == 47 && y == 47;
            } else if (name == QLatin1String("noise")) {
                v = random.bounded(2);
            } else if (name == QLatin1String("sparse noise")) {
                v = random.bounded(10) == 0;
            }
            b[y][x] = v;
        }
    }
    return b;
}
}

class XFaceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Only oracle() runs the tools, but when this slot fails Qt Test runs none of the others.
    // findExecutable() returns an empty string for a program it does not find.
    void initTestCase()
    {
        mCompface = QStandardPaths::findExecutable(QStringLiteral("compface"));
        mUncompface = QStandardPaths::findExecutable(QStringLiteral("uncompface"));
        QVERIFY2(!mCompface.isEmpty() && !mUncompface.isEmpty(),
            "the compface tools (package compface) are needed as the test oracle");
    }

    void oracle_data()
    {
        QTest::addColumn<QString>("face");
        // These names have to match the ones pattern() compares with, as an unknown name would
        // test the white face again.
        for (const char *name : { "white", "black", "checker", "stripes", "circle", "corner pixel",
                 "noise", "sparse noise" }) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    // Checks each direction against the external tools. A round trip through our own codec alone
    // would miss an error that encoder and decoder share.
    void oracle()
    {
        QFETCH(QString, face);
        const Bitmap bits = pattern(face);
        ZuvoXFace codec;

        // Ours encoded, the tool decodes.
        const QString ours = codec.fromImage(imageOf(bits));
        QVERIFY(!ours.isEmpty());
        bool ok = false;
        const QByteArray decoded = runTool(mUncompface, ours.toLatin1(), &ok);
        QVERIFY(ok);
        QCOMPARE(bitmapFromListing(decoded), bits);

        // The tool encoded, ours decodes.
        const QByteArray theirs = runTool(mCompface, listingOf(bits), &ok);
        QVERIFY(ok);
        const QImage image = codec.toImage(QString::fromLatin1(theirs));
        // The size comes first because bitmapOf() reads 48 by 48 pixels unconditionally; a null
        // image stops the test here.
        QCOMPARE(image.size(), QSize(48, 48));
        QCOMPARE(bitmapOf(image), bits);

        // One algorithm, bit for bit: both write the same text.
        QCOMPARE(ours.toLatin1(), theirs);
    }

    void textLayout()
    {
        ZuvoXFace codec;
        const QString text = codec.fromImage(imageOf(pattern(QStringLiteral("noise"))));
        QVERIFY(text.startsWith(QLatin1Char(' ')));
        QVERIFY(text.endsWith(QLatin1Char('\n')));
        QVERIFY(!text.endsWith(QLatin1String("\n\n")));
        // Dropping the final line break keeps split() from adding an empty last line.
        const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
        // With at least three lines the loop below has a middle line to check.
        QVERIFY(lines.size() > 2);
        // With a seven-character field name such as "X-Face:" in front, this line is 79 wide like
        // the ones that follow.
        QCOMPARE(lines.first().size(), 72); // a space and 71 digits
        // The last line holds the remaining digits and may be shorter, so it is left out.
        for (int i = 1; i < lines.size() - 1; ++i) {
            QCOMPARE(lines.at(i).size(), 79);
            QVERIFY(lines.at(i).startsWith(QLatin1Char(' ')));
        }
    }

    void nullAndStretchedImages()
    {
        ZuvoXFace codec;
        QCOMPARE(codec.fromImage(QImage()), QString());
        // A 200 by 100 picture, left half black: stretched, the left 24 columns come back black.
        QImage wide(200, 100, QImage::Format_RGB32);
        wide.fill(Qt::white);
        // The temporary painter ends with this statement, so painting is finished before the codec
        // reads the image.
        QPainter(&wide).fillRect(0, 0, 100, 100, Qt::black);
        const QImage back = codec.toImage(codec.fromImage(wide));
        QCOMPARE(back.size(), QSize(48, 48));
        const Bitmap bits = bitmapOf(back);
        for (int y = 0; y < 48; ++y) {
            // The edge at x 100 of 200 lands at column 24 of 48. The columns checked keep some
            // distance from it, since smooth scaling may blend the pixels around the edge.
            QVERIFY(bits[y][2] && bits[y][21]);
            QVERIFY(!bits[y][26] && !bits[y][45]);
        }
        // What comes back is the one-bit reduction of the picture scaled to 48 by 48.
        QImage grey(48, 48, QImage::Format_RGB32);
        grey.fill(Qt::white);
        // Nearly black but not quite, so the result depends on how the writer reduces grey to one
        // bit. The picture is already 48 by 48, which leaves scaling out of the comparison.
        QPainter(&grey).fillRect(8, 8, 20, 30, QColor(20, 20, 20));
        QByteArray xbm;
        QBuffer buffer(&xbm);
        buffer.open(QIODevice::WriteOnly);
        // The same XBM writer that fromImage() uses supplies the expected bits, so the test
        // follows Qt's reduction and needs no fixed table.
        QVERIFY(QImageWriter(&buffer, "XBM").write(grey));
        const QImage reduced = QImage::fromData(xbm, "XBM");
        QCOMPARE(bitmapOf(codec.toImage(codec.fromImage(grey))), bitmapOf(reduced));
    }

    // White space must not matter to the decoder, be it CRLF and tab folds, blanks in the middle
    // of a line or none at all.
    void foldedTextDecodesTheSame()
    {
        ZuvoXFace codec;
        const QString text = codec.fromImage(imageOf(pattern(QStringLiteral("circle"))));
        QString folded = text;
        folded.replace(QLatin1Char('\n'), QLatin1String("\r\n\t"));
        // Position 30 lies inside the 72-character first line, between two digits.
        folded.insert(30, QLatin1String("  \t "));
        QString unfolded = text;
        unfolded.remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
        const QImage reference = codec.toImage(text);
        QCOMPARE(codec.toImage(folded), reference);
        QCOMPARE(codec.toImage(unfolded), reference);
    }

    // Pins the limit from both sides: 2048 characters decode, 2049 do not. The final text has 1500
    // characters and so passes the length test, which means its refusal has to come from the
    // decoding itself.
    void lengthLimit()
    {
        ZuvoXFace codec;
        const QString valid = codec.fromImage(imageOf(pattern(QStringLiteral("stripes"))));
        // Trailing blanks add length without changing the coded number, so the padded text must
        // still give the stripes.
        QString padded = valid + QString(2048 - valid.size(), QLatin1Char(' '));
        QCOMPARE(padded.size(), 2048);
        QCOMPARE(bitmapOf(codec.toImage(padded)), pattern(QStringLiteral("stripes")));
        padded.append(QLatin1Char(' '));
        QVERIFY(codec.toImage(padded).isNull());
        // A value too large for the number the coding works on.
        QVERIFY(codec.toImage(QString(1500, QLatin1Char('~'))).isNull());
    }

    void hostileTexts()
    {
        // Every length from 0 to 4 KB, of printable noise, of high bytes and of cut-off real
        // faces: each gives a null image or a 48 by 48 one, and never reads past its input.
        ZuvoXFace codec;
        const QString valid = codec.fromImage(imageOf(pattern(QStringLiteral("noise"))));
        // A fixed seed lets a failure at a given length be repeated.
        QRandomGenerator random(99);
        for (int length = 0; length <= 4096; ++length) {
            QString noise;
            noise.reserve(length);
            for (int i = 0; i < length; ++i) {
                // Yields 1 to 255: each value fits Latin-1, and zero is left out because it would
                // end the text early for the C library.
                noise.append(QChar(random.bounded(1, 256)));
            }
            const QImage a = codec.toImage(noise);
            QVERIFY(a.isNull() || a.size() == QSize(48, 48));
            // left() returns the whole text once length exceeds it, so the cut-off faces turn into
            // the complete one from there on.
            const QImage b = codec.toImage(valid.left(length));
            QVERIFY(b.isNull() || b.size() == QSize(48, 48));
        }
        QVERIFY(
            codec.toImage(QString()).size() == QSize(48, 48) || codec.toImage(QString()).isNull());
    }

private:
    // Both paths are set once by initTestCase() and read by oracle().
    QString mCompface;
    QString mUncompface;
};

ZUVO_TEST_GUI_MAIN(XFaceTest)
#include "tst_xface.moc"
