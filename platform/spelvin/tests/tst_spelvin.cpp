// Spell checking over the installed en_US dictionary plus a word list of our own.
#include "spelvin/dictionarycombobox.h"
#include "spelvin/highlighter.h"
#include "spelvin/speller.h"
#include "testsupport/testenvironment.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace Spelvin;

namespace
{
// Empty when the file cannot be opened, which the caller's comparison with the expected list then
// reports. Skipping empty parts keeps a final newline from adding an empty word.
QStringList ownWords()
{
    QFile f(QFINDTESTDATA("data/wordlist.txt"));
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The words of the first block that carry the spelling underline.
QStringList markedWords(QPlainTextEdit &edit)
{
    QStringList result;
    const QTextBlock block = edit.document()->firstBlock();
    // The highlighter puts its formats on the block's layout, not into the document's own
    // character formats, so they are read from there.
    for (const QTextLayout::FormatRange &r : block.layout()->formats()) {
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) {
            result << block.text().mid(r.start, r.length);
        }
    }
    // Ranges are per character run; join neighbours into words.
    QStringList words;
    for (const QString &w : block.text().split(QLatin1Char(' '))) {
        // For "the tempalte from Zuvo" the marked runs join to "tempalteZuvo", which holds the
        // second and fourth word but not "the" or "from". As this is a substring test, a test text
        // must not have an unmarked word that occurs in the joined runs.
        if (result.join(QString()).contains(w) && !w.isEmpty()) {
            words << w;
        }
    }
    return words;
}
}

class SpelvinTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checksWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("correct");
        QTest::newRow("plain") << "template" << true;
        QTest::newRow("capitalised") << "Template" << true;
        QTest::newRow("plural") << "messages" << true;
        QTest::newRow("typo") << "tempalte" << false;
        // The session test checks only "Zuvo" before adding its words; this row shows that
        // "Pelorin" is unknown too.
        QTest::newRow("our name") << "Pelorin" << false;
    }
    void checksWords()
    {
        QFETCH(QString, word);
        QFETCH(bool, correct);
        Speller speller(QStringLiteral("en_US"));
        // Checked first, since without a dictionary the rows expecting true would pass for
        // nothing.
        QVERIFY(speller.isValid());
        QCOMPARE(speller.isCorrect(word), correct);
        QCOMPARE(speller.isMisspelled(word), !correct);
    }

    void sessionWordsAndSuggestions()
    {
        Speller speller;
        const QStringList words = ownWords();
        QCOMPARE(words, (QStringList { QStringLiteral("Pelorin"), QStringLiteral("Zuvo") }));
        // Must come before the words are added, or the checks after the loop would prove nothing.
        QVERIFY(speller.isMisspelled(QStringLiteral("Zuvo")));
        for (const QString &w : words) {
            speller.addToSession(w);
        }
        QVERIFY(speller.isCorrect(QStringLiteral("Zuvo")));
        QVERIFY(speller.isCorrect(QStringLiteral("Pelorin")));
        QVERIFY(speller.suggest(QStringLiteral("tempalte")).contains(QStringLiteral("template")));
        // A second speller does not share the session.
        QVERIFY(Speller().isMisspelled(QStringLiteral("Zuvo")));
    }

    void unknownOrUnsafeLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("not installed") << "xx_XX";
        // With en_US installed in /usr/share/hunspell, this path leads back to existing files from
        // there, so it is the name check in setLanguage() that has to refuse it.
        QTest::newRow("path") << "../hunspell/en_US";
        QTest::newRow("empty") << "";
    }
    void unknownOrUnsafeLanguage()
    {
        QFETCH(QString, language);
        Speller speller(language);
        QVERIFY(!speller.isValid());
        QVERIFY(speller.isCorrect(QStringLiteral("tempalte")));
        QVERIFY(speller.suggest(QStringLiteral("tempalte")).isEmpty());
    }

    void highlighterMarksMisspelledWords()
    {
        QPlainTextEdit edit;
        // Not deleted here: the edit's document owns it.
        auto h = new Highlighter(&edit);
        QCOMPARE(h->currentLanguage(), QStringLiteral("en_US"));
        edit.setPlainText(QStringLiteral("the tempalte from Zuvo"));
        QCOMPARE(markedWords(edit),
            (QStringList { QStringLiteral("tempalte"), QStringLiteral("Zuvo") }));

        // The two words are silenced by different means, one by the ignore set and one by the
        // speller's session.
        h->addWordsToIgnore({ QStringLiteral("Zuvo") });
        QCOMPARE(markedWords(edit), QStringList { QStringLiteral("tempalte") });
        h->addWordToSession(QStringLiteral("tempalte"));
        QVERIFY(markedWords(edit).isEmpty());

        // A fresh misspelling, as neither earlier word would be marked any more.
        edit.setPlainText(QStringLiteral("wrnog"));
        QCOMPARE(markedWords(edit), QStringList { QStringLiteral("wrnog") });
        h->setActive(false);
        QVERIFY(!h->isActive());
        QVERIFY(markedWords(edit).isEmpty());
        // Switched on again first, so that the missing marks below come from the language without
        // a dictionary and not from the inactive state.
        h->setActive(true);
        h->setCurrentLanguage(QStringLiteral("xx_XX"));
        QVERIFY(markedWords(edit).isEmpty());
    }

    void dictionaryComboBox()
    {
        DictionaryComboBox combo;
        // Needs at least one installed dictionary; the selection below needs en_US in particular.
        QVERIFY(combo.count() >= 1);
        QSignalSpy spy(&combo, &DictionaryComboBox::dictionaryChanged);
        QVERIFY(combo.setCurrentByDictionary(QStringLiteral("en_US")));
        QCOMPARE(combo.currentDictionary(), QStringLiteral("en_US"));
        QVERIFY(!combo.setCurrentByDictionary(QStringLiteral("xx_XX")));
        QCOMPARE(combo.currentDictionary(), QStringLiteral("en_US"));
    }
};

ZUVO_TEST_GUI_MAIN(SpelvinTest)
#include "tst_spelvin.moc"
