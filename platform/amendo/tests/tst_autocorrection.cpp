// The table-driven auto-correction engine over real documents.
#include "amendo/autocorrection.h"
#include "amendo/autocorrectionsettings.h"

#include "testsupport/testenvironment.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace Amendo;

class AutoCorrectionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Positions count through the whole document, and the separator between two blocks takes one
    // position. The last column is the return value of autocorrect().
    void autocorrect_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("singleSpaces");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedPosition");
        QTest::addColumn<bool>("insertSpace");
        // The three characters of "(c)" become one, so the position drops from 7 to 5.
        QTest::newRow("word before cursor") << QStringLiteral("see (c)") << 7 << true << false
                                            << QStringLiteral("see ©") << 5 << true;
        // Position 4 stands behind the blank. The word before it is still found, and as both
        // spellings have three letters the position stays.
        QTest::newRow("after its blank") << QStringLiteral("teh cat") << 4 << true << false
                                         << QStringLiteral("the cat") << 4 << true;
        // Position 5 is directly behind "btw". The replacement is 7 characters longer, hence 12,
        // and the text after the word is untouched.
        QTest::newRow("longer replacement") << QStringLiteral("x btw y") << 5 << true << false
                                            << QStringLiteral("x by the way y") << 12 << true;
        // The second block starts at 4, so position 7 is offset 3 in it. This row fails if block
        // offsets and document positions are mixed up.
        QTest::newRow("second block") << QStringLiteral("one\nteh") << 7 << true << false
                                      << QStringLiteral("one\nthe") << 7 << true;
        QTest::newRow("no rule") << QStringLiteral("word") << 4 << true << false
                                 << QStringLiteral("word") << 4 << true;
        // The lookup takes everything back to the previous blank, so "tehran" does not match the
        // rule for "teh".
        QTest::newRow("part of a word") << QStringLiteral("tehran") << 6 << true << false
                                        << QStringLiteral("tehran") << 6 << true;
        // A switched-off engine must still let the blank be typed.
        QTest::newRow("disabled") << QStringLiteral("teh") << 3 << false << false
                                  << QStringLiteral("teh") << 3 << true;
        // The character before the position is already a blank, so the new one is refused and the
        // text stays as it is.
        QTest::newRow("double blank refused")
            << QStringLiteral("a ") << 2 << true << true << QStringLiteral("a ") << 2 << false;
        // The same input without single spaces: the engine steps back over the blank, finds no
        // rule for "a" and lets the second blank in.
        QTest::newRow("double blank allowed")
            << QStringLiteral("a ") << 2 << true << false << QStringLiteral("a ") << 2 << true;
        // There is no character before position 0, so the test for a double blank must not read
        // one even though single spaces are on.
        QTest::newRow("start of text") << QString() << 0 << true << true << QString() << 0 << true;
    }

    void autocorrect()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(bool, enabled);
        QFETCH(bool, singleSpaces);
        QFETCH(QString, expected);
        QFETCH(int, expectedPosition);
        QFETCH(bool, insertSpace);
        AutoCorrection engine;
        // The engine's own settings are changed in place, without handing them back.
        AutoCorrectionSettings *settings = engine.autoCorrectionSettings();
        settings->setEnabledAutoCorrection(enabled);
        settings->setSingleSpaces(singleSpaces);
        settings->setAutocorrectEntries({ { QStringLiteral("(c)"), QStringLiteral("©") },
            { QStringLiteral("teh"), QStringLiteral("the") },
            { QStringLiteral("btw"), QStringLiteral("by the way") } });
        QTextDocument document;
        document.setPlainText(text);
        // The position is passed by reference and changed by the call, which is why it is compared
        // only afterwards.
        QCOMPARE(engine.autocorrect(false, document, position), insertSpace);
        QCOMPARE(document.toPlainText(), expected);
        QCOMPARE(position, expectedPosition);
    }

    void replacementKeepsFormat()
    {
        AutoCorrection engine;
        engine.autoCorrectionSettings()->setEnabledAutoCorrection(true);
        engine.autoCorrectionSettings()->setAutocorrectEntries(
            { { QStringLiteral("teh"), QStringLiteral("the") } });
        QTextDocument document;
        document.setHtml(QStringLiteral("<p><i>teh</i></p>"));
        // Directly behind the last letter of "teh".
        int position = 3;
        QVERIFY(engine.autocorrect(true, document, position));
        QTextCursor cursor(&document);
        // A cursor reports the format of the character before it, so position 2 looks at the
        // second letter of the inserted word.
        cursor.setPosition(2);
        QVERIFY(cursor.charFormat().fontItalic());
        QCOMPARE(document.toPlainText(), QStringLiteral("the"));
    }

    void settingsHandedBack()
    {
        AutoCorrection engine;
        AutoCorrectionSettings *own = engine.autoCorrectionSettings();
        own->setLanguage(QStringLiteral("fr_FR"), false);
        // Handing back the engine's own object must neither delete nor replace it; the checks
        // below read through the old pointer.
        engine.setAutoCorrectionSettings(own);
        QCOMPARE(engine.autoCorrectionSettings(), own);
        QCOMPARE(own->language(), QStringLiteral("fr_FR"));
        // The copy brings the language along, while the flag set next exists in the copy alone.
        auto *replacement = new AutoCorrectionSettings(*own);
        replacement->setEnabledAutoCorrection(true);
        // The engine now owns the replacement and has deleted its former settings, so the old
        // pointer must not be used from here on.
        engine.setAutoCorrectionSettings(replacement);
        QCOMPARE(engine.autoCorrectionSettings(), replacement);
        QCOMPARE(replacement->language(), QStringLiteral("fr_FR"));
        QVERIFY(replacement->isEnabledAutoCorrection());
    }
};

ZUVO_TEST_GUI_MAIN(AutoCorrectionTest)
#include "tst_autocorrection.moc"
