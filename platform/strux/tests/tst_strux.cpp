/*
 * Checks the wrapping of text into indented lines and the reduction of accented letters to plain
 * ones. Both tests are data driven: Qt Test runs a slot once for each row that the function of the
 * same name ending in _data has added. Wrapped text is compared with the exact result and then
 * checked line by line against rules that hold whatever the row.
 */
#include "strux/converttext.h"
#include "strux/flowtext.h"
#include "testsupport/testenvironment.h"

#include <QTest>

class StruxTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void flowText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("indent");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << "short line"
                              << "> " << 20 << "> short line";
        // The width counts the indentation: its 2 characters and the 18 letters make exactly 20,
        // which still fits.
        QTest::newRow("exactly the width") << "abcdefghijklmnopqr"
                                           << "> " << 20 << "> abcdefghijklmnopqr";
        QTest::newRow("one over") << "abcdefghij klmnopqrs"
                                  << "> " << 20 << "> abcdefghij\n> klmnopqrs";
        // With its indentation the first line has 17 characters and " fox" would make 21; the
        // second line fills all 20.
        QTest::newRow("several lines")
            << "the quick brown fox jumps over the lazy dog"
            << "> " << 20 << "> the quick brown\n> fox jumps over the\n> lazy dog";
        // The whole run of five blanks disappears at the break, not just one of them.
        QTest::newRow("blanks at the break dropped") << "aaaaaaaaa     bbbbbbbbb"
                                                     << "" << 10 << "aaaaaaaaa\nbbbbbbbbb";
        QTest::newRow("long word stays whole")
            << "see https://example.org/a/very/long/path/indeed now"
            << "| " << 20 << "| see\n| https://example.org/a/very/long/path/indeed\n| now";
        QTest::newRow("long word first") << "abcdefghijklmnopqrstuvwxyz end"
                                         << "" << 10 << "abcdefghijklmnopqrstuvwxyz\nend";
        QTest::newRow("no indentation") << "one two three"
                                        << "" << 8 << "one two\nthree";
        QTest::newRow("leading blanks kept") << "   word"
                                             << "> " << 20 << ">    word";
        QTest::newRow("nested indentation") << "alpha beta gamma delta"
                                            << "> > " << 15 << "> > alpha beta\n> > gamma delta";
        // No text gives no line, so not even the indentation comes out.
        QTest::newRow("empty") << ""
                               << "> " << 20 << "";
        // The indentation alone exceeds the width, yet each line still takes one word, so the
        // wrapping moves on and ends.
        QTest::newRow("indent wider than width") << "a b"
                                                 << ">>>>>" << 3 << ">>>>>a\n>>>>>b";
    }
    void flowText()
    {
        QFETCH(QString, text);
        QFETCH(QString, indent);
        QFETCH(int, width);
        QFETCH(QString, expected);
        // flowText empties the string it is given, so it gets a named copy that can be checked
        // afterwards.
        QString accumulator = text;
        const QString result = Strux::flowText(accumulator, indent, width);
        QCOMPARE(result, expected);
        QVERIFY(accumulator.isEmpty());
        QVERIFY(!result.endsWith(QLatin1Char('\n')));
        const QStringList lines = result.split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            // Splitting an empty result still yields one empty line, which would fail the
            // indentation check.
            if (result.isEmpty()) {
                break;
            }
            QVERIFY(line.startsWith(indent));
            // Only a single unbreakable word may exceed the width.
            if (line.length() > width) {
                // The indentation is cut off first because it may hold a blank itself.
                QVERIFY(!line.mid(indent.length()).contains(QLatin1Char(' ')));
            }
        }
    }

    void reachableUnderTheEditorName()
    {
        // "> x" already fills the width of 3, so the second word needs its own line.
        QString text = QStringLiteral("x y");
        QCOMPARE(VexaTextEdit::Strux::flowText(text, QStringLiteral("> "), 3),
            QStringLiteral("> x\n> y"));
    }

    void normalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("umlaut") << QStringLiteral("Müller") << QStringLiteral("Muller");
        QTest::newRow("accents") << QStringLiteral("crème brûlée")
                                 << QStringLiteral("creme brulee");
        // One character becomes two here, so the result can be longer than the text and positions
        // in one do not fit the other.
        QTest::newRow("ligature") << QStringLiteral("ﬁne") << QStringLiteral("fine");
        QTest::newRow("case kept") << QStringLiteral("ÉCOLE") << QStringLiteral("ECOLE");
        QTest::newRow("plain") << QStringLiteral("plain") << QStringLiteral("plain");
    }
    void normalize()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Strux::ConvertText::normalize(text), expected);
        // Both sides are normalised, as in a search. Case has to be ignored separately because
        // normalize keeps it.
        QVERIFY(Strux::ConvertText::normalize(text).contains(
            Strux::ConvertText::normalize(expected), Qt::CaseInsensitive));
    }
};

ZUVO_TEST_CORE_MAIN(StruxTest)
#include "tst_strux.moc"
