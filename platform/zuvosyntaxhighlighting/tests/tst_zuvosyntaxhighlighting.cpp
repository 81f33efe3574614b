// The built-in definitions and themes of the syntax-highlighting repository.
#include "testsupport/testenvironment.h"
#include "zuvosyntaxhighlighting/repository.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace ZuvoSyntaxHighlighting;

// Definitions, themes and formatRanges() are tested as plain values; only the last test needs a
// document and a highlighter.
class SyntaxHighlightingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void definitions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("email") << "Email" << true;
        QTest::newRow("html") << "HTML" << true;
        QTest::newRow("template") << "Pelorin Template" << true;
        // Lookup is case-sensitive, so this counts as unknown.
        QTest::newRow("case differs") << "pelorin template" << false;
        QTest::newRow("unknown") << "Python" << false;
        QTest::newRow("empty") << "" << false;
    }
    void definitions()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        Repository repo;
        const Definition def = repo.definitionForName(name);
        QCOMPARE(def.isValid(), valid);
        // An unknown name is not echoed back: the result has an empty name.
        QCOMPARE(def.name(), valid ? name : QString());
    }

    void templateCommandsColoured_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("style");
        QTest::newRow("keyword") << "Hi %QUOTE" << 3 << 6 << int(TextStyle::Keyword);
        // %INSERT takes 0 to 6 and the equals sign 7, so the argument starts at 8; its 6
        // characters include both quotes.
        QTest::newRow("argument") << "%INSERT=\"file\" x" << 8 << 6 << int(TextStyle::Argument);
        // 5 characters up to the equals sign and 6 for the quoted note make 11.
        QTest::newRow("comment") << "%REM=\"note\"" << 0 << 11 << int(TextStyle::Comment);
    }
    void templateCommandsColoured()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, style);
        Repository repo;
        for (auto kind : { Repository::LightTheme, Repository::DarkTheme }) {
            const Theme theme = repo.defaultTheme(kind);
            QVERIFY(theme.isValid());
            const auto ranges = formatRanges(
                repo.definitionForName(QStringLiteral("Pelorin Template")), theme, text);
            // The last range covering the span wins, as setFormat applies them in order.
            QColor colour;
            for (const auto &r : ranges) {
                // Asks for a range that contains the span, not one equal to it. In the comment row
                // the keyword range covers only 4 of the 11 characters and is passed over.
                if (r.start <= start && start + length <= r.start + r.length) {
                    colour = r.format.foreground().color();
                }
            }
            // If no range covers the span, colour is still an invalid QColor and the comparison
            // fails.
            QCOMPARE(colour, theme.textColor(TextStyle(style)));
        }
        QVERIFY(repo.defaultTheme(Repository::DarkTheme).textColor(TextStyle(style))
            != repo.defaultTheme(Repository::LightTheme).textColor(TextStyle(style)));
    }

    void invalidDefinitionLeavesTextAlone()
    {
        QTextDocument doc(QStringLiteral("%QUOTE"));
        // Declared after doc, which becomes its parent, so it is destroyed first; otherwise doc
        // would delete an object on the stack.
        SyntaxHighlighter h(&doc);
        // With a valid theme in place, only the definition can be the reason for missing formats.
        h.setTheme(Repository().defaultTheme());
        h.setDefinition(Repository().definitionForName(QStringLiteral("nothing")));
        QVERIFY(doc.firstBlock().layout()->formats().isEmpty());
        // The counter-check: the same text does get formats once the definition is known, so the
        // empty result above means something.
        h.setDefinition(Repository().definitionForName(QStringLiteral("Pelorin Template")));
        QVERIFY(!doc.firstBlock().layout()->formats().isEmpty());
    }
};

ZUVO_TEST_GUI_MAIN(SyntaxHighlightingTest)
#include "tst_zuvosyntaxhighlighting.moc"
