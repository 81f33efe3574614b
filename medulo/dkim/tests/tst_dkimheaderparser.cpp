// Splitting a raw header block into names and values.
#include "medulo/dkim/dkimheaderparser.h"
#include "testsupport/testenvironment.h"

#include <QTest>

using namespace Medulo;

using Pairs = QList<std::pair<QString, QString>>;

// Feeds short raw header blocks to DKIMHeaderParser and compares the entries it yields with the
// expected names and values. Data flows one way: setHead() stores the bytes, parse() turns them
// into a list, and listHeaders() or headerType() reads it, so parse() has to come before any read.
// headerType() also changes that state, since it removes the entry it hands out. The cases pin
// down two views of a field: the readable one, with a lower-case name and unfolded value, and the
// raw one, kept byte for byte.
class DKIMHeaderParserTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldSplitHeaders_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<Pairs>("headers");
        QTest::newRow("two lines") << QByteArray("From: a\nTo: b\n")
                                   << Pairs { { QStringLiteral("from"), QStringLiteral("a") },
                                          { QStringLiteral("to"), QStringLiteral("b") } };
        // One blank after the colon is dropped and no more: of the two here, the second stays in
        // the value.
        QTest::newRow("two blanks after the colon")
            << QByteArray("To:  b\n") << Pairs { { QStringLiteral("to"), QStringLiteral(" b") } };
        QTest::newRow("no blank after the colon")
            << QByteArray("To:b\n") << Pairs { { QStringLiteral("to"), QStringLiteral("b") } };
        // A line that starts with a blank or a tab continues the value before it, and the line
        // break with that character becomes one blank.
        QTest::newRow("folded") << QByteArray("Subject: one\n two\n\tthree\nX: y\n")
                                << Pairs { { QStringLiteral("subject"),
                                               QStringLiteral("one two three") },
                                       { QStringLiteral("x"), QStringLiteral("y") } };
        // "=20" at the start of a line counts as a folding blank too, so "=20two" continues the
        // subject instead of starting a new field.
        QTest::newRow("encoded blank continuation")
            << QByteArray("Subject: one\n=20two\nX: y\n")
            << Pairs { { QStringLiteral("subject"), QStringLiteral("one two") },
                   { QStringLiteral("x"), QStringLiteral("y") } };
        QTest::newRow("value on the next line")
            << QByteArray("Subject:\n text\nX: y\n")
            << Pairs { { QStringLiteral("subject"), QStringLiteral("text") },
                   { QStringLiteral("x"), QStringLiteral("y") } };
        QTest::newRow("empty value") << QByteArray("Subject:\nX: y\n")
                                     << Pairs { { QStringLiteral("subject"), QString() },
                                            { QStringLiteral("x"), QStringLiteral("y") } };
        // A name runs up to the next colon, even across a line break, so "garbage" ends up in
        // front of "x". The trailing "rest" has no colon and gives no entry.
        QTest::newRow("line without colon")
            << QByteArray("garbage\nX: y\nrest")
            << Pairs { { QStringLiteral("garbage\nx"), QStringLiteral("y") } };
        QTest::newRow("capitals") << QByteArray("DKIM-Signature: v=1\n")
                                  << Pairs { { QStringLiteral("dkim-signature"),
                                         QStringLiteral("v=1") } };
    }

    void shouldSplitHeaders()
    {
        QFETCH(QByteArray, head);
        QFETCH(Pairs, headers);
        DKIMHeaderParser parser;
        parser.setHead(head);
        parser.parse();
        QVERIFY(parser.wasAlreadyParsed());
        const QList<DKIMHeaderParser::Header> list = parser.listHeaders();
        // Stops the test on a mismatch, which keeps the loop's index inside both lists.
        QCOMPARE(list.count(), headers.count());
        for (qsizetype i = 0; i < list.count(); ++i) {
            QCOMPARE(list.at(i).headerName, headers.at(i).first);
            QCOMPARE(list.at(i).headerValue, headers.at(i).second);
            QVERIFY(list.at(i).encoding.isEmpty());
        }
    }

    void shouldKeepTheFieldAsWritten()
    {
        // Simple canonicalisation needs the bytes exactly as they stand.
        DKIMHeaderParser parser;
        // The raw value keeps both blanks after the colon and the "\n\t". The readable one loses
        // one leading blank and turns the fold into one blank, but leaves double blanks within a
        // line alone.
        parser.setHead("SUBJECT:  Quarterly  report,\n\tsecond   half\nTo: b\n");
        parser.parse();
        const DKIMHeaderParser::Header header = parser.listHeaders().constFirst();
        QCOMPARE(header.rawName, QByteArray("SUBJECT"));
        QCOMPARE(header.rawValue, QByteArray("  Quarterly  report,\n\tsecond   half"));
        QCOMPARE(header.headerValue, QStringLiteral(" Quarterly  report, second   half"));
    }

    void shouldHandOutInstancesBottomUp()
    {
        DKIMHeaderParser parser;
        parser.setHead("Received: top\nFrom: a\nReceived: bottom\n");
        parser.parse();
        // Names are stored in lower case and matched exactly, so "Received" finds nothing and
        // takes nothing out of the list.
        QCOMPARE(parser.headerType(QStringLiteral("Received")), QString());
        QCOMPARE(parser.headerType(QStringLiteral("received")), QStringLiteral("bottom"));
        QCOMPARE(parser.headerType(QStringLiteral("received")), QStringLiteral("top"));
        // Both instances are used up by now. A null string tells the caller that none is left, and
        // only From remains in the list.
        QVERIFY(parser.headerType(QStringLiteral("received")).isNull());
        QCOMPARE(parser.listHeaders().count(), 1);
        // An empty value is present, not missing.
        DKIMHeaderParser empty;
        empty.setHead("X-Empty:\n");
        empty.parse();
        const QString value = empty.headerType(QStringLiteral("x-empty"));
        QVERIFY(value.isEmpty() && !value.isNull());
    }

    void shouldCompare()
    {
        DKIMHeaderParser parsed;
        parsed.setHead("From: a\n");
        // Copied before parsing, so the two differ afterwards only by what parse() changes.
        DKIMHeaderParser unparsed = parsed;
        QVERIFY(parsed == unparsed);
        parsed.parse();
        QVERIFY(!(parsed == unparsed));
        DKIMHeaderParser empty;
        // Parsing without a head still counts as parsed and leaves an empty list.
        empty.parse();
        QVERIFY(empty.wasAlreadyParsed());
        QVERIFY(empty.listHeaders().isEmpty());
        // A copy keeps its entries when the original hands one out.
        DKIMHeaderParser copy = parsed;
        QCOMPARE(parsed.headerType(QStringLiteral("from")), QStringLiteral("a"));
        QCOMPARE(copy.listHeaders().count(), 1);
    }
};

ZUVO_TEST_CORE_MAIN(DKIMHeaderParserTest)
#include "tst_dkimheaderparser.moc"
