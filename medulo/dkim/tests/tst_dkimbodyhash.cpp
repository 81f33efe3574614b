// The one-pass body hash: for every body, both canonical forms, both digests and any l= limit it
// must give what hashing the built canonical form gives.
#include "medulo/dkim/dkimbodyhash_p.h"
#include "medulo/dkim/dkimutil_p.h"
#include "testsupport/testenvironment.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTest>

using namespace Medulo;

namespace
{
QByteArray reference(const QByteArray &body, bool relaxed, QCryptographicHash::Algorithm algorithm,
    qint64 limit, qint64 *length)
{
    QByteArray canonical = relaxed ? DKIMUtilPrivate::bodyCanonizationRelaxed(body)
                                   : DKIMUtilPrivate::bodyCanonizationSimple(body);
    *length = canonical.size();
    if (limit >= 0 && limit < canonical.size()) {
        canonical.truncate(limit);
    }
    return QCryptographicHash::hash(canonical, algorithm);
}

// Bodies built from the pieces canonicalisation cares about: blanks, tabs, bare and paired line
// ends, empty and blank lines, at the start, the middle and the end.
QByteArray randomBody(QRandomGenerator &random)
{
    static const char *const pieces[] = { "a", "word", " ", "  ", "\t", " \t ", "\n", "\r\n", "\r",
        "\n\n", "\r\n\r\n", " \n", "\t\r\n", "x\ry", "\r\r\n", "\xe9", "." };
    QByteArray body;
    const int count = int(random.bounded(40));
    for (int i = 0; i < count; ++i) {
        body += pieces[random.bounded(int(std::size(pieces)))];
    }
    return body;
}

// Text as mail carries it: lines of words and single spaces, with now and then what stops the
// fast copy (runs of blanks, tabs, carriage returns, blank or empty lines, a blank at a line's
// start or end), long enough that line ends fall on every offset of the copied blocks.
QByteArray randomText(QRandomGenerator &random)
{
    static const char *const words[]
        = { "a", "to", "the", "report", "attached", "schedule", "x", "\xe9t\xe9", "." };
    static const char *const breaks[] = { "\n", "\r\n", "\n\n", " \n", "\t\n", "\r\r\n", "\n ",
        "\n\t", "  ", "\t", "\r", "\n\r\n" };
    QByteArray body;
    const int count = int(random.bounded(400));
    for (int i = 0; i < count; ++i) {
        body += words[random.bounded(int(std::size(words)))];
        const quint32 next = random.bounded(40);
        if (next < 4) {
            body += breaks[random.bounded(int(std::size(breaks)))];
        } else if (next < 10) {
            body += '\n';
        } else {
            body += ' ';
        }
    }
    return body;
}
}

class DKIMBodyHashTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldHashAsTheBuiltForm_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one line feed") << QByteArray("\n");
        QTest::newRow("crlf only") << QByteArray("\r\n\r\n");
        QTest::newRow("blank lines only") << QByteArray(" \n\t\n  \r\n");
        QTest::newRow("text") << QByteArray("Hello,\n\nthe report  is attached. \t\n\n\n");
        QTest::newRow("crlf text") << QByteArray("Hello,\r\n\r\nthe report\r\n");
        QTest::newRow("no last line end") << QByteArray("a\nlast");
        QTest::newRow("bare carriage returns") << QByteArray("a\rb\r\r\nc\r");
        QTest::newRow("blank lines inside") << QByteArray("a\n\n \n\nb\n");
        QTest::newRow("leading blanks") << QByteArray("  indented\n\t\ttabbed\n");
        // Beyond one block of the hashing buffer, with a run of empty lines across its end.
        QByteArray large;
        for (int i = 0; i < 2000; ++i) {
            large += "line " + QByteArray::number(i) + "  with   blanks \t\n";
            if (i % 97 == 0) {
                large += QByteArray(300, '\n');
            }
        }
        QTest::newRow("large") << large;
        // Blocks of plain text right up to a long run of empty lines at the end, which the form
        // drops.
        const QByteArray text = QByteArray("the report is attached\n").repeated(40);
        QTest::newRow("text, then empty lines") << text + QByteArray(200, '\n');
        QTest::newRow("text, then empty crlf lines") << text + QByteArray("\r\n").repeated(100);
        QTest::newRow("long blank line") << QByteArray("a") + QByteArray(40000, ' ') + "b\n";
        // Lines longer than the hashing buffer, so that runs of blanks and words fall on its end
        // at every offset.
        for (int offset = 0; offset < 4; ++offset) {
            QTest::addRow("long line of words, offset %d", offset) << QByteArray(offset, 'x')
                    + QByteArray("ab  c\t").repeated(12000) + "d\n" + QByteArray(offset, ' ')
                    + QByteArray("e f").repeated(15000);
        }
    }

    void shouldHashAsTheBuiltForm()
    {
        QFETCH(QByteArray, body);
        for (const bool relaxed : { false, true }) {
            for (const auto algorithm : { QCryptographicHash::Sha256, QCryptographicHash::Sha1 }) {
                const auto *md = algorithm == QCryptographicHash::Sha256
                    ? DKIMUtilPrivate::sha256Digest()
                    : DKIMUtilPrivate::sha1Digest();
                qint64 length = 0;
                reference(body, relaxed, algorithm, -1, &length);
                for (const qint64 limit : { qint64(-1), qint64(0), qint64(1), length / 2,
                         length - 1, length, length + 5 }) {
                    qint64 expectedLength = 0;
                    const QByteArray expected
                        = reference(body, relaxed, algorithm, limit, &expectedLength);
                    const DKIMBodyHash::Result result
                        = DKIMBodyHash::hash(body, relaxed, md, limit);
                    QCOMPARE(result.canonicalLength, expectedLength);
                    QCOMPARE(result.digest.toHex(), expected.toHex());
                }
            }
        }
    }

    // Random bodies, of the pieces canonicalisation cares about and of mail text, each with a
    // limit of its own or none.
    void shouldHashRandomBodiesAsTheBuiltForm_data()
    {
        QTest::addColumn<bool>("text");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("rounds");
        QTest::newRow("pieces") << false << quint32(6376) << 3000;
        QTest::newRow("text") << true << quint32(8463) << 2000;
    }

    void shouldHashRandomBodiesAsTheBuiltForm()
    {
        QFETCH(bool, text);
        QFETCH(quint32, seed);
        QFETCH(int, rounds);
        QRandomGenerator random(seed);
        for (int round = 0; round < rounds; ++round) {
            const QByteArray body = text ? randomText(random) : randomBody(random);
            const bool relaxed = round % 2;
            qint64 length = 0;
            reference(body, relaxed, QCryptographicHash::Sha256, -1, &length);
            const qint64 limit = round % 3 == 0 ? -1 : qint64(random.bounded(int(length) + 2));
            qint64 expectedLength = 0;
            const QByteArray expected
                = reference(body, relaxed, QCryptographicHash::Sha256, limit, &expectedLength);
            const DKIMBodyHash::Result result
                = DKIMBodyHash::hash(body, relaxed, DKIMUtilPrivate::sha256Digest(), limit);
            QVERIFY2(result.digest == expected && result.canonicalLength == expectedLength,
                qPrintable(QString::fromLatin1(body.toPercentEncoding()) + QLatin1Char(' ')
                    + QString::number(limit)));
        }
    }

    void shouldFailWithoutDigest()
    {
        QVERIFY(DKIMBodyHash::hash("a\n", false, nullptr, -1).digest.isEmpty());
    }
};

ZUVO_TEST_CORE_MAIN(DKIMBodyHashTest)

#include "tst_dkimbodyhash.moc"
