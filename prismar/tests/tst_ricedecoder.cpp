// Rice-Golomb decoding of update sets, on vectors computed by hand and on streams made by a small
// encoder whose output is itself checked against a hand-computed vector.
#include "prismar/ricedecoder.h"

#include "testsupport/testenvironment.h"

#include <QTest>

using namespace Prismar;

namespace
{
// Bits from the least significant end of little-endian bytes: unary quotient (ones ended by a
// zero), then the remainder's k bits, low bits first.
QByteArray riceEncode(const QList<quint32> &deltas, int k)
{
    QByteArray out;
    qint64 bit = 0;
    auto put = [&](bool value) {
        if (bit % 8 == 0) {
            out.append(char(0));
        }
        if (value) {
            out[bit / 8] = char(uchar(out.at(bit / 8)) | (1u << (bit % 8)));
        }
        ++bit;
    };
    for (const quint32 delta : deltas) {
        for (quint32 q = delta >> k; q > 0; --q) {
            put(true);
        }
        put(false);
        for (int i = 0; i < k; ++i) {
            put((delta >> i) & 1u);
        }
    }
    return out;
}

RiceDeltaEncoding encoding(const QByteArray &first, const QByteArray &data, int k, int entries)
{
    RiceDeltaEncoding result;
    result.firstValue = first;
    result.encodingData = data;
    result.riceParameter = k;
    result.numberEntries = entries;
    return result;
}
}

class RiceDecoderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encoderMatchesHandVector();
    void decodeIndices_data();
    void decodeIndices();
    void boundaries_data();
    void boundaries();
    void decodeHashPrefixesSortsByBytes();
};

void RiceDecoderTest::encoderMatchesHandVector()
{
    // k = 2, deltas 5, 1, 10: 1 0 01 | 0 10 | 1 1 0 01 read from bit 0 on gives 0xA5 0x09.
    QCOMPARE(riceEncode({ 5, 1, 10 }, 2), QByteArray::fromHex("a509"));
}

void RiceDecoderTest::decodeIndices_data()
{
    QTest::addColumn<RiceDeltaEncoding>("input");
    QTest::addColumn<QList<quint32>>("expected");

    QTest::newRow("hand-vector") << encoding("3", QByteArray::fromHex("a509"), 2, 3)
                                 << QList<quint32> { 3, 8, 9, 19 };
    QTest::newRow("no-entries-data-unread")
        << encoding("7", QByteArray::fromHex("ff"), 0, 0) << QList<quint32> { 7 };
    QTest::newRow("empty-first-value")
        << encoding("", QByteArray::fromHex("a509"), 2, 3) << QList<quint32>();
    QTest::newRow("malformed-first-value")
        << encoding("x1", QByteArray::fromHex("a509"), 2, 3) << QList<quint32>();
    QTest::newRow("first-value-beyond-int")
        << encoding("2147483648", QByteArray::fromHex("a509"), 2, 3) << QList<quint32>();
    // Three entries fit in the 12 coded bits; a fourth needs bits the stream does not have.
    QTest::newRow("runs-out") << encoding("3", QByteArray::fromHex("a509"), 2, 8)
                              << QList<quint32>();
    // Counts beyond what the data can hold fail before anything is reserved for them.
    QTest::newRow("count-near-int-max")
        << encoding("3", QByteArray::fromHex("a509"), 2, 2147483646) << QList<quint32>();
    QTest::newRow("count-int-max")
        << encoding("3", QByteArray::fromHex("a509"), 2, 2147483647) << QList<quint32>();
    QTest::newRow("count-negative")
        << encoding("3", QByteArray::fromHex("a509"), 2, -1) << QList<quint32>();
    QTest::newRow("count-one-beyond-the-bits")
        << encoding("3", QByteArray::fromHex("a509"), 2, 6) << QList<quint32>();
    QTest::newRow("rice-parameter-32")
        << encoding("3", QByteArray::fromHex("a509a509a509"), 32, 1) << QList<quint32>();
    QTest::newRow("first-value-negative")
        << encoding("-1", QByteArray::fromHex("a509"), 2, 3) << QList<quint32>();
    QTest::newRow("wraps-at-32-bits") << encoding("2147483647", riceEncode({ 0x80000001u }, 28), 28,
        1) << QList<quint32> { 2147483647u, 0u };
}

void RiceDecoderTest::decodeIndices()
{
    QFETCH(RiceDeltaEncoding, input);
    QFETCH(QList<quint32>, expected);
    QCOMPARE(RiceDecoder::decodeIndices(input), expected);
}

void RiceDecoderTest::boundaries_data()
{
    QTest::addColumn<QList<quint32>>("deltas");
    QTest::addColumn<int>("k");

    // 30 bits for the first value, so the second one's remainder straddles the word boundary.
    QTest::newRow("remainder-straddles-words")
        << QList<quint32> { (1u << 28) | 0xABCDEF, 0x0123456 } << 28;
    // A run of 40 ones crosses from the first word into the second.
    QTest::newRow("quotient-spans-words") << QList<quint32> { 40u << 2 | 3, 1 } << 2;
    QTest::newRow("many-values") << QList<quint32> { 1, 2, 3, 100, 1000, 65535, 7, 0, 9, 1u << 20 }
                                 << 10;
}

void RiceDecoderTest::boundaries()
{
    QFETCH(QList<quint32>, deltas);
    QFETCH(int, k);
    QList<quint32> expected { 11 };
    for (const quint32 delta : deltas) {
        expected.append(expected.constLast() + delta);
    }
    const QByteArray data = riceEncode(deltas, k);
    QCOMPARE(RiceDecoder::decodeIndices(encoding("11", data, k, int(deltas.size()))), expected);
}

void RiceDecoderTest::decodeHashPrefixesSortsByBytes()
{
    // k = 8, one delta of 255: a 0 bit then eight 1 bits.
    const RiceDeltaEncoding input = encoding("1", QByteArray::fromHex("fe01"), 8, 1);
    QCOMPARE(riceEncode({ 255 }, 8), input.encodingData);
    // 256 is the bytes 00 01 00 00, which sort before 01 00 00 00 (the value 1).
    QCOMPARE(RiceDecoder::decodeHashPrefixes(input), (QList<quint32> { 256, 1 }));
    QCOMPARE(
        RiceDecoder::decodeHashPrefixes(encoding("", input.encodingData, 8, 1)), QList<quint32>());

    // A prefix uses all 32 bits: a first value above INT_MAX is a prefix like any other.
    QCOMPARE(RiceDecoder::decodeHashPrefixes(encoding("4294967295", {}, 0, 0)),
        QList<quint32> { 4294967295u });
    QCOMPARE(RiceDecoder::decodeHashPrefixes(encoding("4294967296", {}, 0, 0)), QList<quint32>());
    QCOMPARE(RiceDecoder::decodeHashPrefixes(encoding("1", QByteArray(4, char(0)), 2, 2147483646)),
        QList<quint32>());

    // A stream of 5 bytes: the second word holds one byte, and a read past it fails the whole set.
    const QByteArray five = riceEncode({ (1u << 28) | 5 }, 28).left(4) + QByteArray(1, char(0));
    QCOMPARE(five.size(), 5);
    QCOMPARE(RiceDecoder::decodeHashPrefixes(encoding("1", five, 28, 2)), QList<quint32>());
}

ZUVO_TEST_CORE_MAIN(RiceDecoderTest)

#include "tst_ricedecoder.moc"
