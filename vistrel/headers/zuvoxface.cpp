#include "zuvoxface.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMutex>
#include <QMutexLocker>

// libcompface's header is plain C without linkage guards and defines macros (WIDTH, WORD, BLACK,
// P...) that clash with ours, so only the two entry points are declared here.
extern "C" {
int compface(char *fbuf);
int uncompface(char *fbuf);
}

using namespace Vistrel;

namespace
{
constexpr int FaceSize = 48;
constexpr int FaceDigits = FaceSize * FaceSize / 4; // 576 hex digits of 4 pixels
constexpr int MaxXFaceLength = 2048;
// Room for the longest text either direction writes into the work buffer: the face listing of
// the decoder (48 rows of 22 characters) and the compressed text of the encoder (under 800),
// and for the longest input we accept, with its terminating zero.
constexpr int WorkBufferSize = 4096;

// The library keeps its whole working state in globals: one call at a time in the process.
QMutex &codecMutex()
{
    static QMutex mutex;
    return mutex;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

uchar reverseBits(uchar b)
{
    uchar r = 0;
    for (int i = 0; i < 8; ++i) {
        if (b & (1 << i)) {
            r |= uchar(1 << (7 - i));
        }
    }
    return r;
}

// 288 bytes, most significant bit leftmost, as compface's face listing: three words of 16
// pixels a row.
QByteArray faceListing(const QByteArray &rows)
{
    QByteArray out;
    out.reserve(FaceSize * 22);
    for (int i = 0; i < rows.size(); i += 2) {
        out += "0x";
        out += QByteArray::number(uchar(rows.at(i)), 16).rightJustified(2, '0').toUpper();
        out += QByteArray::number(uchar(rows.at(i + 1)), 16).rightJustified(2, '0').toUpper();
        out += ',';
        if ((i / 2) % 3 == 2) {
            out += '\n';
        }
    }
    return out;
}
}

ZuvoXFace::ZuvoXFace() = default;
ZuvoXFace::~ZuvoXFace() = default;

QString ZuvoXFace::fromImage(const QImage &image)
{
    if (image.isNull()) {
        return QString();
    }
    const QImage scaled
        = image.scaled(FaceSize, FaceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray xbm;
    {
        QBuffer buffer(&xbm);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "XBM");
        if (!writer.write(scaled)) {
            return QString();
        }
    }
    // Keep only the pixel bytes: "0xNN" entries between the braces, least significant bit
    // leftmost.
    QByteArray text = xbm;
    const qsizetype open = text.indexOf('{');
    text = open < 0 ? QByteArray() : text.mid(open + 1);
    const qsizetype close = text.indexOf('}');
    if (close >= 0) {
        text.truncate(close);
    }
    text.replace("0x", "").replace("0X", "");
    text.replace(' ', "").replace(',', "").replace('\n', "").replace('\r', "");
    text.truncate(FaceDigits);
    if (text.size() < FaceDigits) {
        return QString();
    }
    QByteArray rows(FaceDigits / 2, 0);
    for (int i = 0; i < FaceDigits / 2; ++i) {
        const int hi = hexValue(text.at(2 * i));
        const int lo = hexValue(text.at(2 * i + 1));
        if (hi < 0 || lo < 0) {
            return QString();
        }
        rows[i] = char(reverseBits(uchar(hi << 4 | lo)));
    }
    QByteArray work(WorkBufferSize, '\0');
    const QByteArray listing = faceListing(rows);
    memcpy(work.data(), listing.constData(), size_t(listing.size()));
    int status = 0;
    {
        QMutexLocker lock(&codecMutex());
        status = compface(work.data());
    }
    if (status < 0) {
        return QString();
    }
    return QString::fromLatin1(work.constData());
}

QImage ZuvoXFace::toImage(const QString &xface)
{
    if (xface.size() > MaxXFaceLength) {
        return QImage();
    }
    const QByteArray input = xface.toLatin1();
    // The library reads up to the terminating zero, which the zeroed buffer guarantees right
    // after the text: nothing beyond the input is ever read.
    QByteArray work(WorkBufferSize, '\0');
    memcpy(work.data(), input.constData(), size_t(input.size()));
    int status = 0;
    {
        QMutexLocker lock(&codecMutex());
        status = uncompface(work.data());
    }
    if (status < 0) {
        return QImage();
    }
    // The listing: 144 words "0xNNNN", most significant bit leftmost.
    QByteArray bits;
    bits.reserve(FaceDigits / 2);
    const char *p = work.constData();
    const char *end = p + qstrnlen(p, WorkBufferSize);
    while (p + 6 <= end && bits.size() < FaceDigits / 2) {
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            int word = 0;
            bool ok = true;
            for (int i = 2; i < 6; ++i) {
                const int v = hexValue(p[i]);
                ok = ok && v >= 0;
                word = word << 4 | qMax(v, 0);
            }
            if (!ok) {
                return QImage();
            }
            bits.append(char(reverseBits(uchar(word >> 8))));
            bits.append(char(reverseBits(uchar(word & 0xff))));
            p += 6;
            continue;
        }
        ++p;
    }
    if (bits.size() != FaceDigits / 2) {
        return QImage();
    }
    QByteArray xbm
        = "#define xface_width 48\n#define xface_height 48\nstatic char xface_bits[] = {\n";
    for (int i = 0; i < bits.size(); ++i) {
        xbm += "0x";
        xbm += QByteArray::number(uchar(bits.at(i)), 16).rightJustified(2, '0').toUpper();
        xbm += i + 1 < bits.size() ? (i % 15 == 14 ? ",\n" : ",") : "};\n";
    }
    return QImage::fromData(xbm, "XBM");
}
