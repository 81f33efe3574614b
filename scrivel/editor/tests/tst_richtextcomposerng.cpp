// The composer's body editor: auto-correction while typing and on demand, the quick-format
// requests, the text part it fills, the font-size fix, the clean HTML and signature insertion.
#include "scrivel/editor/richtextcomposerng.h"

#include "scrivel/assembly/scrivelsettings.h"
#include "scrivel/assembly/textpart.h"

#include "testsupport/testenvironment.h"

#include "adlet/richtextquicktextformat.h"
#include "amendo/autocorrection.h"
#include "amendo/autocorrectionsettings.h"
#include "vexatextedit/richtextcomposercontroler.h"
#include "vexatextedit/richtextcomposerimages.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

using namespace Scrivel;
using ZuvoIdentityManagementCore::Signature;
using QuickType = Adlet::RichTextQuickTextFormat::QuickTextFormatType;

namespace
{
// Gives the engine two replacements, (c) to © and teh to the. With singleSpaces on, the engine
// also refuses a blank that follows a blank, which the refusal rows below depend on.
void setUpCorrection(Amendo::AutoCorrection &engine, bool singleSpaces = false)
{
    auto *settings = engine.autoCorrectionSettings();
    settings->setEnabledAutoCorrection(true);
    settings->setSingleSpaces(singleSpaces);
    settings->setAutocorrectEntries({ { QStringLiteral("(c)"), QStringLiteral("©") },
        { QStringLiteral("teh"), QStringLiteral("the") } });
}

// A negative anchor means no selection. Otherwise the text between anchor and position is selected
// and the cursor sits at position: placeCursor(editor, 9, 4) in "say hello now" selects "hello"
// with the cursor behind it.
void placeCursor(QTextEdit &editor, int position, int anchor = -1)
{
    QTextCursor cursor = editor.textCursor();
    if (anchor >= 0) {
        cursor.setPosition(anchor);
        // The anchor must be set first; KeepAnchor then moves only the position and so spans the
        // selection.
        cursor.setPosition(position, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(position);
    }
    editor.setTextCursor(cursor);
}

// Returning true from convertPlainText() tells fillComposerTextPart() that the part is already
// filled, which convertedPlainTextSuppressesHtml() relies on.
class ConvertingEditor : public RichTextComposerNg
{
protected:
    bool convertPlainText(TextPart *textPart) override
    {
        textPart->setCleanPlainText(QStringLiteral("converted"));
        textPart->setWrappedPlainText(QStringLiteral("converted wrapped"));
        return true;
    }
};

// Finds the bar by its object name among the editor's children. The editor owns it, so the pointer
// is good only as long as the editor lives.
Adlet::RichTextQuickTextFormat *quickFormat(RichTextComposerNg &editor)
{
    return editor.findChild<Adlet::RichTextQuickTextFormat *>(QStringLiteral("quicktextformat"));
}
}

class RichTextComposerNgTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so changed
    // settings and queued message box answers do not carry over from one to the next.
    void init()
    {
        ZuvoTest::resetSingletons();
        ZuvoMessageBox::Testing::reset();
    }

    void typingCorrects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("singleSpaces");
        QTest::addColumn<QString>("expected");
        QTest::newRow("space replaces")
            << QStringLiteral("see (c)") << int(Qt::Key_Space) << false << QStringLiteral("see © ");
        QTest::newRow("return replaces")
            << QStringLiteral("teh") << int(Qt::Key_Return) << false << QStringLiteral("the\n");
        QTest::newRow("enter replaces")
            << QStringLiteral("teh") << int(Qt::Key_Enter) << false << QStringLiteral("the\n");
        QTest::newRow("no rule") << QStringLiteral("word") << int(Qt::Key_Space) << false
                                 << QStringLiteral("word ");
        // The engine says the blank is not to be typed: nothing is inserted, the key is used.
        QTest::newRow("engine refuses space")
            << QStringLiteral("word ") << int(Qt::Key_Space) << true << QStringLiteral("word ");
        // The refusal concerns only the blank itself. Return is still typed and breaks the line,
        // and the blank before it stays.
        QTest::newRow("engine refusal ignored for return")
            << QStringLiteral("word ") << int(Qt::Key_Return) << true << QStringLiteral("word \n");
        // Only blank, Return and Enter complete a word in these rows; after a letter "teh" is left
        // alone, since the word may still go on.
        QTest::newRow("other key")
            << QStringLiteral("teh") << int(Qt::Key_A) << false << QStringLiteral("teha");
        // A line starting with "> " is quoted text and is not corrected, even though teh has a
        // rule.
        QTest::newRow("quoted line")
            << QStringLiteral("> teh") << int(Qt::Key_Space) << false << QStringLiteral("> teh ");
    }

    void typingCorrects()
    {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(bool, singleSpaces);
        QFETCH(QString, expected);
        // Declared before the editor, so it is destroyed after it, and the editor never holds a
        // pointer to a dead engine.
        Amendo::AutoCorrection engine;
        setUpCorrection(engine, singleSpaces);
        RichTextComposerNg editor;
        editor.setAutocorrection(&engine);
        editor.setPlainText(text);
        placeCursor(editor, int(text.size()));
        QTest::keyClick(&editor, Qt::Key(key), Qt::NoModifier, key == Qt::Key_A ? 'a' : 0);
        QCOMPARE(editor.toPlainText(), expected);
        // The cursor has to follow the changed length: "see (c)" has 7 characters, "see © " with
        // the typed blank only 6, and the cursor ends at 6.
        QCOMPARE(editor.textCursor().position(), int(expected.size()));
    }

    void typingWithoutEngineOrDisabled()
    {
        RichTextComposerNg editor;
        editor.setPlainText(QStringLiteral("teh"));
        placeCursor(editor, 3);
        QTest::keyClick(&editor, Qt::Key_Space);
        QCOMPARE(editor.toPlainText(), QStringLiteral("teh "));

        Amendo::AutoCorrection engine;
        setUpCorrection(engine);
        // The rules stay in place and only the switch is off, so an unchanged teh shows that the
        // switch is respected.
        engine.autoCorrectionSettings()->setEnabledAutoCorrection(false);
        editor.setAutocorrection(&engine);
        editor.setPlainText(QStringLiteral("teh"));
        placeCursor(editor, 3);
        QTest::keyClick(&editor, Qt::Key_Space);
        QCOMPARE(editor.toPlainText(), QStringLiteral("teh "));
        // Here the engine is declared after the editor and is destroyed first, so the editor must
        // let go of it before the scope ends.
        editor.setAutocorrection(nullptr);
    }

    void selectionLeavesKeyToEditor()
    {
        Amendo::AutoCorrection engine;
        setUpCorrection(engine);
        RichTextComposerNg editor;
        editor.setAutocorrection(&engine);
        editor.setPlainText(QStringLiteral("teh cat"));
        // Selects "cat". The "teh" in front would be corrected if the key went to the engine;
        // instead the result holds the old blank and the typed one.
        placeCursor(editor, 7, 4);
        QTest::keyClick(&editor, Qt::Key_Space);
        // The base editor replaced the selection by the blank; nothing was corrected.
        QCOMPARE(editor.toPlainText(), QStringLiteral("teh  "));
    }

    void overwriteMode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("singleSpaces");
        QTest::addColumn<QString>("expected");
        // The word is corrected and the blank then takes the place of X: tehXY, theXY, "the Y".
        QTest::newRow("replaces next character")
            << QStringLiteral("tehXY") << 3 << false << QStringLiteral("the Y");
        // At the end of a line there is no character to overwrite, and the line break must not be
        // swallowed, so the blank is added.
        QTest::newRow("at block end appends")
            << QStringLiteral("teh\nnext") << 3 << false << QStringLiteral("the \nnext");
        // The cursor stands right behind a blank, so the engine refuses another one; the b behind
        // the cursor must then not be overwritten either.
        QTest::newRow("engine refuses")
            << QStringLiteral("a bc") << 2 << true << QStringLiteral("a bc");
    }

    void overwriteMode()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(bool, singleSpaces);
        QFETCH(QString, expected);
        Amendo::AutoCorrection engine;
        setUpCorrection(engine, singleSpaces);
        RichTextComposerNg editor;
        editor.setAutocorrection(&engine);
        editor.setOverwriteMode(true);
        editor.setPlainText(text);
        placeCursor(editor, position);
        QTest::keyClick(&editor, Qt::Key_Space);
        QCOMPARE(editor.toPlainText(), expected);
    }

    void richModeKeepsFormatOfTypedBlank()
    {
        Amendo::AutoCorrection engine;
        setUpCorrection(engine);
        RichTextComposerNg editor;
        editor.setAutocorrection(&engine);
        editor.activateRichText();
        // Set after rich text is active, so that the bold format is kept for the correction to
        // work on.
        editor.setHtml(QStringLiteral("<p><b>teh</b></p>"));
        placeCursor(editor, 3);
        QTest::keyClick(&editor, Qt::Key_Space);
        QCOMPARE(editor.toPlainText(), QStringLiteral("the "));
        QTextCursor cursor(editor.document());
        // charFormat() describes the character before the cursor, so position 4 in "the " asks for
        // the typed blank, not for the word.
        cursor.setPosition(4);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    }

    // A selectionStart of -1 means no selection. The rows with 0 and 0 also select nothing and
    // just put the cursor at the start.
    void forcedCorrection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionEnd");
        QTest::addColumn<QString>("expected");
        // Corrects each occurrence in the first and third line and skips the quoted line between
        // them, so a quoted line does not end the pass.
        QTest::newRow("whole text")
            << QStringLiteral("teh cat (c) teh\n> teh quoted\nteh end") << false << 0 << 0
            << QStringLiteral("the cat © the\n> teh quoted\nthe end");
        QTest::newRow("quoted last line")
            << QStringLiteral("teh\n> teh") << false << 0 << 0 << QStringLiteral("the\n> teh");
        // The 9 covers the whole text: 3 characters, the line break and 5 more. Quoted text stays
        // as it is even when it is selected explicitly.
        QTest::newRow("quoted last line, selected")
            << QStringLiteral("teh\n> teh") << true << 0 << 9 << QStringLiteral("the\n> teh");
        // Positions 4 to 7 are the middle word; the same misspelling on either side must stay.
        QTest::newRow("selection only")
            << QStringLiteral("teh teh teh") << true << 4 << 7 << QStringLiteral("teh the teh");
        // Asking for the selection only, with nothing selected, falls back to the whole text.
        QTest::newRow("selected flag without selection")
            << QStringLiteral("teh teh") << true << -1 << -1 << QStringLiteral("the the");
    }

    void forcedCorrection()
    {
        QFETCH(QString, text);
        QFETCH(bool, selected);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionEnd);
        QFETCH(QString, expected);
        Amendo::AutoCorrection engine;
        setUpCorrection(engine);
        RichTextComposerNg editor;
        editor.setAutocorrection(&engine);
        editor.setPlainText(text);
        if (selectionStart >= 0) {
            placeCursor(editor, selectionEnd, selectionStart);
        } else {
            // In the middle of the first word, to show that the pass does not start at the cursor.
            placeCursor(editor, 2);
        }
        editor.forceAutoCorrection(selected);
        QCOMPARE(editor.toPlainText(), expected);
        // One undo step takes all corrections back.
        editor.document()->undo();
        // setPlainText() clears the undo history, so undo() can only reach the corrections.
        // Getting exactly the input back shows that they form a single step.
        QCOMPARE(editor.toPlainText(), text);
    }

    void forcedCorrectionWithoutEngineDoesNothing()
    {
        RichTextComposerNg editor;
        editor.setPlainText(QStringLiteral("teh"));
        editor.forceAutoCorrection(false);
        QCOMPARE(editor.toPlainText(), QStringLiteral("teh"));
    }

    void autocorrectionLanguage()
    {
        RichTextComposerNg editor;
        editor.setAutocorrectionLanguage(QStringLiteral("de_DE")); // no engine: nothing
        Amendo::AutoCorrection engine;
        // Fetched before the language changes, to check below that the engine's settings object is
        // altered in place and not exchanged for another one.
        Amendo::AutoCorrectionSettings *settings = engine.autoCorrectionSettings();
        editor.setAutocorrection(&engine);
        QCOMPARE(editor.autocorrection(), &engine);
        editor.setAutocorrectionLanguage(QStringLiteral("de_DE"));
        QCOMPARE(engine.autoCorrectionSettings(), settings);
        QCOMPARE(settings->language(), QStringLiteral("de_DE"));
    }

    void quickFormatBar()
    {
        // The setting is put in place before the editor is created, and a second editor is created
        // after it changes; the test does not expect an existing editor to follow.
        ScrivelSettings::self()->setActivateQuickTextFormat(true);
        RichTextComposerNg enabled;
        Adlet::RichTextQuickTextFormat *bar = quickFormat(enabled);
        QVERIFY(bar);
        QCOMPARE(int(bar->formatTypes()), 103);
        QVERIFY(bar->isEnabled());
        ScrivelSettings::self()->setActivateQuickTextFormat(false);
        RichTextComposerNg disabled;
        // With the setting off the bar still exists and is merely disabled, so quickFormat() does
        // not return null here.
        QVERIFY(!quickFormat(disabled)->isEnabled());
    }

    // The text is "say hello now" with "hello" at 4 to 9. With a selection the marker goes on both
    // sides and the cursor ends behind the closing one: 4 + 1 + 5 + 1 = 11.
    void quickFormatPlain_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("withSelection");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cursor");
        QTest::newRow("bold selection")
            << int(QuickType::Bold) << true << QStringLiteral("say *hello* now") << 11;
        QTest::newRow("italic selection")
            << int(QuickType::Italic) << true << QStringLiteral("say /hello/ now") << 11;
        QTest::newRow("strike selection")
            << int(QuickType::StrikeOut) << true << QStringLiteral("say _hello_ now") << 11;
        QTest::newRow("underline selection")
            << int(QuickType::Underline) << true << QStringLiteral("say ~hello~ now") << 11;
        // Without a selection an empty pair is inserted and the cursor lands between the two
        // markers, 4 + 1 = 5, ready for typing.
        QTest::newRow("bold at cursor")
            << int(QuickType::Bold) << false << QStringLiteral("say **hello now") << 5;
        QTest::newRow("underline at cursor")
            << int(QuickType::Underline) << false << QStringLiteral("say ~~hello now") << 5;
        // A link cannot be written as plain text markers, so the text stays and the cursor keeps
        // its place at 9.
        QTest::newRow("link does nothing")
            << int(QuickType::Link) << true << QStringLiteral("say hello now") << 9;
    }

    void quickFormatPlain()
    {
        QFETCH(int, type);
        QFETCH(bool, withSelection);
        QFETCH(QString, expected);
        QFETCH(int, cursor);
        RichTextComposerNg editor;
        editor.setPlainText(QStringLiteral("say hello now"));
        if (withSelection) {
            placeCursor(editor, 9, 4);
        } else {
            placeCursor(editor, 4);
        }
        if (QuickType(type) == QuickType::Link) {
            // Only the link request warns in plain mode. The expectation is registered for that
            // row alone, because an expected message that never comes fails the test.
            QTest::ignoreMessage(QtWarningMsg,
                "VexaTextEdit::RichTextComposer::Plain + plaintext not implemented yet");
        }
        quickFormat(editor)->requestFormat(QuickType(type));
        QCOMPARE(editor.toPlainText(), expected);
        QCOMPARE(editor.textCursor().position(), cursor);
        // Markers are ordinary characters, so a format request must not switch a plain editor to
        // rich text.
        QCOMPARE(editor.textMode(), VexaTextEdit::RichTextComposer::Plain);
    }

    void quickFormatRich()
    {
        RichTextComposerNg editor;
        editor.activateRichText();
        editor.setPlainText(QStringLiteral("say hello now"));
        // One selection serves all four requests. Each adds its format to it, and none may drop
        // the selection or the formats set before.
        placeCursor(editor, 9, 4);
        auto *bar = quickFormat(editor);
        bar->requestFormat(QuickType::Bold);
        bar->requestFormat(QuickType::Italic);
        bar->requestFormat(QuickType::Underline);
        bar->requestFormat(QuickType::StrikeOut);
        QCOMPARE(editor.toPlainText(), QStringLiteral("say hello now"));
        QTextCursor probe(editor.document());
        // Position 6 asks about the e of "hello", inside the selection; position 2 below asks
        // about the a of "say", outside it.
        probe.setPosition(6);
        const QTextCharFormat format = probe.charFormat();
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
        QVERIFY(format.fontItalic());
        QVERIFY(format.fontUnderline());
        QVERIFY(format.fontStrikeOut());
        probe.setPosition(2);
        QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Normal));
        bar->requestFormat(QuickType::Link);
        // The dialog may appear only once the event loop runs, so the check is repeated until it
        // is found or the time is up.
        QTRY_VERIFY(editor.findChild<QWidget *>(QStringLiteral("linkdialog")));
    }

    void fillPlainOnly()
    {
        RichTextComposerNg editor;
        // The non-breaking space has to come out as an ordinary blank in both plain texts of the
        // part.
        editor.setPlainText(
            QStringLiteral("hello") + QChar(QChar::Nbsp) + QStringLiteral("world\nline two"));
        TextPart part;
        // A marker value: a plain editor fills only the plain texts, so the HTML already in the
        // part must survive.
        part.setCleanHtml(QStringLiteral("untouched"));
        editor.setLineWrapMode(QTextEdit::FixedColumnWidth);
        // Both lines are far shorter than 78 columns, so the wrapped text equals the clean one.
        editor.setLineWrapColumnOrWidth(78);
        editor.fillComposerTextPart(&part);
        QCOMPARE(part.cleanPlainText(), QStringLiteral("hello world\nline two"));
        QCOMPARE(part.wrappedPlainText(), QStringLiteral("hello world\nline two"));
        QVERIFY(part.isWordWrappingEnabled());
        QCOMPARE(part.cleanHtml(), QStringLiteral("untouched"));
        // The same part is filled again, which shows that the wrapping flag is also cleared and
        // not just set.
        editor.setLineWrapMode(QTextEdit::WidgetWidth);
        editor.fillComposerTextPart(&part);
        QVERIFY(!part.isWordWrappingEnabled());
    }

    void fillWithFormatting_data()
    {
        QTest::addColumn<bool>("improve");
        QTest::addColumn<QString>("plain");
        // Improved text keeps the formatting as markers, stars around bold words and a star before
        // list items; the other row has the words only. Neither row shows a trace of the image
        // inserted at the end.
        QTest::newRow("improved plain text") << true << QStringLiteral("a *bold* word\n\n* item");
        QTest::newRow("controller plain text") << false << QStringLiteral("a bold word\nitem");
    }

    void fillWithFormatting()
    {
        QFETCH(bool, improve);
        QFETCH(QString, plain);
        ScrivelSettings::self()->setImprovePlainTextOfHtmlMessage(improve);
        RichTextComposerNg editor;
        editor.setLineWrapMode(QTextEdit::FixedColumnWidth);
        editor.setLineWrapColumnOrWidth(78);
        editor.activateRichText();
        editor.setHtml(
            QStringLiteral("<p>a <b>bold</b> <span "
                           "style=\"font-size:18pt\">word</span></p><ul><li>item</li></ul>"));
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The image has to go behind "item"; inserted at the start it would land in the paragraph
        // before the bold word.
        QTextCursor cursor = editor.textCursor();
        cursor.movePosition(QTextCursor::End);
        editor.setTextCursor(cursor);
        // Makes the image known to the editor under its name. insertImage() below then puts a
        // reference to that name into the document.
        editor.composerImages()->loadImage(
            image, QStringLiteral("dot.png"), QStringLiteral("dot.png"));
        editor.textCursor().insertImage(QStringLiteral("dot.png"));
        TextPart part;
        editor.fillComposerTextPart(&part);
        QCOMPARE(part.cleanPlainText(), plain);
        // No line reaches 78 columns, so wrapping changes nothing in either row.
        QCOMPARE(part.wrappedPlainText(), plain);
        const QString html = part.cleanHtml();
        QVERIFY2(html.startsWith(
                     QStringLiteral("<html>\n<head>\n<meta http-equiv=\"content-type\" "
                                    "content=\"text/html; charset=UTF-8\">\n</head>\n<body>")),
            qPrintable(html));
        QVERIFY(html.endsWith(QStringLiteral("</body>\n</html>")));
        QVERIFY2(html.contains(QStringLiteral("<strong>bold</strong>")), qPrintable(html));
        // The point size was turned into a relative one on the way: 18 / 12 = 1.5. The rule is
        // tested on its own in fontSizeFix().
        QVERIFY2(html.contains(QStringLiteral("font-size:1.5em;")), qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("<img src=\"dot.png\"")), qPrintable(html));
        // Image data travels beside the HTML. The name in the part has to match the one in the img
        // tag, or the reference would lead nowhere.
        QCOMPARE(part.embeddedImages().size(), 1);
        QCOMPARE(part.embeddedImages().first()->imageName, QStringLiteral("dot.png"));
    }

    void convertedPlainTextSuppressesHtml()
    {
        ConvertingEditor editor;
        editor.activateRichText();
        editor.setHtml(QStringLiteral("<p><b>bold</b></p>"));
        TextPart part;
        // The bold text would normally produce HTML. As convertPlainText() returned true, the part
        // gets neither HTML nor images, only the converted texts.
        editor.fillComposerTextPart(&part);
        QCOMPARE(part.cleanPlainText(), QStringLiteral("converted"));
        QCOMPARE(part.wrappedPlainText(), QStringLiteral("converted wrapped"));
        QVERIFY(part.cleanHtml().isEmpty());
        QVERIFY(part.embeddedImages().isEmpty());
    }

    // The size in em is the point size divided by 12, rounded to two significant digits: 10 / 12 =
    // 0.833 gives 0.83, and 0.5 / 12 = 0.0417 gives 0.042.
    void fontSizeFix_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("12pt") << QStringLiteral("<span style=\"font-size:12pt;\">a</span>")
                              << QStringLiteral("<span style=\"font-size:1em;\">a</span>");
        // Only the size is replaced; the font family before it and the colour behind it stay as
        // they are.
        QTest::newRow("18pt")
            << QStringLiteral(
                   "<span style=\" font-family:'x'; font-size:18pt; color:#000;\">a</span>")
            << QStringLiteral(
                   "<span style=\" font-family:'x'; font-size:1.5em; color:#000;\">a</span>");
        QTest::newRow("10pt") << QStringLiteral("<span style=\"font-size:10pt;\">a</span>")
                              << QStringLiteral("<span style=\"font-size:0.83em;\">a</span>");
        QTest::newRow("two spans") << QStringLiteral(
            "<span style=\"font-size:12pt;\">a</span> <span style=\"font-size:24pt;\">b</span>")
                                   << QStringLiteral("<span style=\"font-size:1em;\">a</span> "
                                                     "<span style=\"font-size:2em;\">b</span>");
        // A size that is no number is left in place, and the search goes on behind it instead of
        // stopping: the 6pt that follows still becomes 0.5em.
        QTest::newRow("not a number skipped")
            << QStringLiteral("<span style=\"font-size:largept;\">a</span><span "
                              "style=\"font-size:6pt;\">b</span>")
            << QStringLiteral("<span style=\"font-size:largept;\">a</span><span "
                              "style=\"font-size:0.5em;\">b</span>");
        // Large sizes come out as plain decimals, never in exponent form.
        QTest::newRow("1200pt") << QStringLiteral("<span style=\"font-size:1200pt;\">a</span>")
                                << QStringLiteral("<span style=\"font-size:100em;\">a</span>");
        // 1432 / 12 = 119.3, which two significant digits round to 120. The zero must still be
        // written out, not turned into an exponent.
        QTest::newRow("1432pt") << QStringLiteral("<span style=\"font-size:1432pt;\">a</span>")
                                << QStringLiteral("<span style=\"font-size:120em;\">a</span>");
        QTest::newRow("120000pt") << QStringLiteral("<span style=\"font-size:120000pt;\">a</span>")
                                  << QStringLiteral("<span style=\"font-size:10000em;\">a</span>");
        // 119.5 / 12 = 9.96, which rounds up to 10 and so gains a digit before the point.
        QTest::newRow("119pt rounds up")
            << QStringLiteral("<span style=\"font-size:119.5pt;\">a</span>")
            << QStringLiteral("<span style=\"font-size:10em;\">a</span>");
        QTest::newRow("tiny") << QStringLiteral("<span style=\"font-size:0.5pt;\">a</span>")
                              << QStringLiteral("<span style=\"font-size:0.042em;\">a</span>");
        // Only span tags are changed; a size on a paragraph keeps its points.
        QTest::newRow("no span") << QStringLiteral("<p style=\"font-size:12pt;\">a</p>")
                                 << QStringLiteral("<p style=\"font-size:12pt;\">a</p>");
    }

    void fontSizeFix()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        RichTextComposerNg editor;
        // Changes the string it is given, so the fetched input is what gets compared afterwards.
        editor.fixHtmlFontSize(input);
        QCOMPARE(input, expected);
    }

    void cleanHtml()
    {
        RichTextComposerNg editor;
        editor.activateRichText();
        // The doubled line break makes an empty paragraph between "one" and "two", the case the
        // clean-up below has to handle.
        editor.setPlainText(QStringLiteral("one\n\ntwo"));
        QTextCursor cursor = editor.textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertList(QTextListFormat::ListDecimal);
        cursor.insertText(QStringLiteral("item"));
        cursor.insertBlock();
        cursor.insertList(QTextListFormat::ListDisc);
        cursor.insertText(QStringLiteral("bullet"));
        const QString raw = editor.toHtml();
        // Checks the raw HTML first. If Qt wrote these pieces differently, the clean-up would find
        // nothing to replace, and the test should fail here rather than in the later checks.
        QVERIFY(raw.contains(QLatin1String("-qt-paragraph-type:empty;")));
        QVERIFY(raw.contains(
            QLatin1String("<ol style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px;")));
        const QString html = editor.toCleanHtml();
        // An empty paragraph gets a non-breaking space as content, because mail and web views tend
        // to collapse a paragraph with nothing in it.
        QVERIFY2(
            html.contains(QStringLiteral("<p style=\"-qt-paragraph-type:empty; margin-top:0px; "
                                         "margin-bottom:0px; margin-left:0px; margin-right:0px; "
                                         "-qt-block-indent:0; text-indent:0px; \">&nbsp;</p>")),
            qPrintable(html));
        // Only the spelling with a blank after the colon, used in the lists, has to go; paragraphs
        // keep their "margin-left:0px;". Without a zero left margin the lists get their usual
        // indentation back.
        QVERIFY(!html.contains(QLatin1String("margin-left: 0px;")));
        QVERIFY(html.contains(QLatin1String("<ol style=\"margin-top: 0px; margin-bottom: 0px;")));
        QVERIFY(html.contains(QLatin1String("<ul style=\"margin-top: 0px; margin-bottom: 0px;")));
        QVERIFY(html.contains(QLatin1String(">one<")));
    }

    // Expected texts spell out each added line break. The cursor columns check that a user who is
    // typing is not moved to an unexpected place by the signature.
    void insertSignature_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("placement");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCursor");
        const int lines = Signature::AddNewLines;
        const int both = Signature::AddNewLines | Signature::AddSeparator;
        QTest::newRow("end with separator") << QStringLiteral("Hi") << 1 << int(Signature::End)
                                            << both << QStringLiteral("Hi\n-- \nBob") << 1;
        // The cursor stands exactly where the signature goes in and would normally be pushed
        // behind it; it has to stay at 2, in front of the line break.
        QTest::newRow("end, cursor at end stays before")
            << QStringLiteral("Hi") << 2 << int(Signature::End) << lines
            << QStringLiteral("Hi\nBob") << 2;
        // Without flags nothing separates text and signature, not even a line break.
        QTest::newRow("end without flags") << QStringLiteral("Hi") << 0 << int(Signature::End) << 0
                                           << QStringLiteral("HiBob") << 0;
        // Two empty lines for typing come first, then the signature, then the old text on a line
        // of its own. The cursor goes to the very start, wherever it was before.
        QTest::newRow("start above text")
            << QStringLiteral("> quoted") << 5 << int(Signature::Start) << lines
            << QStringLiteral("\n\nBob\n> quoted") << 0;
        QTest::newRow("start with separator") << QStringLiteral("> q") << 0 << int(Signature::Start)
                                              << both << QStringLiteral("\n\n-- \nBob\n> q") << 0;
        // With no text below, the line break behind the signature is left out.
        QTest::newRow("start in empty text")
            << QString() << 0 << int(Signature::Start) << lines << QStringLiteral("\n\nBob") << 0;
        // The signature does not split "two" but takes the line above it. "Bob" and its line break
        // are 4 characters, so the cursor moves from 6 to 10 and keeps its place within the word.
        QTest::newRow("at cursor, line with text")
            << QStringLiteral("one\ntwo") << 6 << int(Signature::AtCursor) << lines
            << QStringLiteral("one\nBob\ntwo") << 10;
        // An empty line is used as it is, with no extra line break. The cursor ends behind the
        // signature, 4 + 3 = 7.
        QTest::newRow("at cursor, empty line")
            << QStringLiteral("one\n") << 4 << int(Signature::AtCursor) << lines
            << QStringLiteral("one\nBob") << 7;
    }

    void insertSignature()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(int, placement);
        QFETCH(int, flags);
        QFETCH(QString, expected);
        QFETCH(int, expectedCursor);
        RichTextComposerNg editor;
        editor.setPlainText(text);
        // Gives a known starting point for the check below: a signature added by the program must
        // not make the message count as edited.
        editor.document()->setModified(false);
        placeCursor(editor, cursor);
        editor.insertSignature(Signature(QStringLiteral("Bob")), Signature::Placement(placement),
            Signature::AddedText(flags));
        QCOMPARE(editor.toPlainText(), expected);
        QCOMPARE(editor.textCursor().position(), expectedCursor);
        QVERIFY(!editor.document()->isModified());
        // A plain text signature leaves the editor in plain mode; the HTML one in the next test
        // switches it.
        QCOMPARE(editor.textMode(), VexaTextEdit::RichTextComposer::Plain);
    }

    void insertHtmlSignature()
    {
        RichTextComposerNg editor;
        editor.setPlainText(QStringLiteral("Hi"));
        Signature signature(QStringLiteral("<b>Bob</b> <img src=\"logo.png\">"));
        signature.setInlinedHtml(true);
        QImage logo(3, 3, QImage::Format_RGB32);
        logo.fill(Qt::green);
        // The name has to be the one in the img tag of the signature, since that is how the two
        // are matched.
        signature.addImage(logo, QStringLiteral("logo.png"));
        editor.insertSignature(
            signature, Signature::End, Signature::AddNewLines | Signature::AddSeparator);
        QCOMPARE(editor.textMode(), VexaTextEdit::RichTextComposer::Rich);
        // The first 10 characters are "Hi", a line break, the separator of 3 with its trailing
        // blank, a line break and "Bob". What follows, a blank and the image, is left out of the
        // comparison.
        QCOMPARE(editor.document()->toPlainText().left(10), QStringLiteral("Hi\n-- \nBob"));
        const VexaTextEdit::ImageList images = editor.composerImages()->embeddedImages();
        QCOMPARE(images.size(), 1);
        QCOMPARE(images.first()->imageName, QStringLiteral("logo.png"));
        QVERIFY(editor.composerControler()->isFormattingUsed());
    }

    void disabledSignatureInsertsNothing()
    {
        RichTextComposerNg editor;
        editor.setPlainText(QStringLiteral("Hi"));
        Signature signature(QStringLiteral("<b>Bob</b>"));
        signature.setInlinedHtml(true);
        signature.addImage(QImage(2, 2, QImage::Format_RGB32), QStringLiteral("a.png"));
        // Text and image are both set, so only this switch can be what keeps them out.
        signature.setEnabledSignature(false);
        editor.insertSignature(signature, Signature::End, Signature::AddNewLines);
        // Not even the line break asked for by AddNewLines may be added when there is no signature
        // to insert.
        QCOMPARE(editor.toPlainText(), QStringLiteral("Hi"));
        // The image must not be loaded, and the HTML type alone must not switch the editor to rich
        // text.
        QVERIFY(editor.composerImages()->loadedImages().isEmpty());
        QCOMPARE(editor.textMode(), VexaTextEdit::RichTextComposer::Plain);
    }

    void unreadableSignatureFileIsReported()
    {
        RichTextComposerNg editor;
        editor.setPlainText(QStringLiteral("Hi"));
        Signature signature;
        signature.setType(Signature::FromFile);
        signature.setPath(ZuvoTest::testRoot() + QStringLiteral("/no-such-signature.txt"));
        // The answer is queued before insertSignature() brings up its message, so the test does
        // not wait for a user.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        editor.insertSignature(signature, Signature::End, Signature::AddNewLines);
        QCOMPARE(editor.toPlainText(), QStringLiteral("Hi"));
        const auto questions = ZuvoMessageBox::Testing::questions();
        // Exactly one message is expected, and the text stays "Hi" without a stray line break.
        QCOMPARE(questions.size(), 1);
        QVERIFY(!questions.first().text.isEmpty());
    }
};

ZUVO_TEST_GUI_MAIN(RichTextComposerNgTest)
#include "tst_richtextcomposerng.moc"
