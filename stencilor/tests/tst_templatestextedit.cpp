// The template editor: ignore list, completion, highlighting theme, wrapping and command insertion.
#include "stencilor/stencilorutil.h"
#include "stencilor/templatestextedit.h"
#include "stencilor/templatestexteditor.h"
#include "testsupport/testenvironment.h"

#include "plumeq/plaintextsyntaxspellcheckinghighlighter.h"
#include "plumeq/texteditorcompleter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QStringListModel>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace Stencilor;

namespace
{
// Tells whether a spelling underline touches the characters from "from" up to, but not including,
// from + length. The highlighter keeps its formats in the block's layout, not in the document's
// character formats, so that is where to look. One shared character is enough: a mark at 6 of
// length 8 overlaps (6, 8) but not (0, 5), as 6 < 5 fails.
bool hasSpellMark(const QTextBlock &block, int from, int length)
{
    for (const QTextLayout::FormatRange &r : block.layout()->formats()) {
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline
            && r.start < from + length && from < r.start + r.length) {
            return true;
        }
    }
    return false;
}
}

// Tests the bare TemplatesTextEditor for word lists and theme, and the TemplatesTextEdit around
// it, through editor(), for the rest. Expected lists are derived from the Util keywords, so a new
// keyword needs no change here. Tests that depend on the popup or on laid-out lines show the
// widget and wait for it to be exposed.
class TemplatesTextEditTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ignoreAndCompletionLists()
    {
        TemplatesTextEditor editor;
        const QStringList ignore = editor.ignoreWords();
        // Each keyword adds two neighbouring entries without the percent sign: keyword i is at 2i
        // as stored and at 2i + 1 without backslashes. For "%QUOTE" the two are equal, and the
        // duplicate stays in the list.
        QCOMPARE(ignore.size(), Util::commandKeywords().size() * 2);
        const int header = Util::commandKeywords().indexOf(QStringLiteral("%HEADER\\( "));
        QVERIFY(header >= 0);
        QCOMPARE(ignore.at(header * 2), QStringLiteral("HEADER\\( "));
        QCOMPARE(ignore.at(header * 2 + 1), QStringLiteral("HEADER( "));
        const int quote = Util::commandKeywords().indexOf(QStringLiteral("%QUOTE"));
        QCOMPARE(ignore.at(quote * 2), QStringLiteral("QUOTE"));
        QCOMPARE(ignore.at(quote * 2 + 1), QStringLiteral("QUOTE"));

        auto model = qobject_cast<QStringListModel *>(editor.completer()->completer()->model());
        QVERIFY(model);
        const QStringList words = model->stringList();
        // The completion list has one entry per keyword, with the percent sign kept and
        // backslashes removed, followed by the keywords with arguments.
        QCOMPARE(words.size(),
            Util::commandKeywords().size() + Util::commandKeywordsWithArguments().size());
        QVERIFY(words.contains(QStringLiteral("%HEADER( ")));
        QVERIFY(!words.contains(QStringLiteral("%HEADER\\( ")));
        QVERIFY(words.contains(QStringLiteral("%QUOTE")));
        QCOMPARE(words.last(), Util::commandKeywordsWithArguments().last());
    }

    void commandsAreNotMisspelled()
    {
        TemplatesTextEdit edit;
        // The second word is misspelled on purpose. Its mark shows that the checker is running;
        // otherwise a missing mark on "QUOTE" would prove nothing. The words start at 0 and 6,
        // with lengths 5 and 8.
        edit.setPlainText(QStringLiteral("QUOTE tempalte"));
        const QTextBlock block = edit.editor()->document()->firstBlock();
        QVERIFY(!hasSpellMark(block, 0, 5));
        QVERIFY(hasSpellMark(block, 6, 8));
        // Switching spell checking off reaches the highlighter.
        edit.editor()->setCheckSpellingEnabled(false);
        auto h = qobject_cast<Plumeq::PlainTextSyntaxSpellCheckingHighlighter *>(
            edit.editor()->highlighter());
        QVERIFY(h);
        QVERIFY(!h->spellHighlighting());
        // The old mark must go as well, without any change to the text.
        QVERIFY(!hasSpellMark(edit.editor()->document()->firstBlock(), 6, 8));
        QCOMPARE(h->definition().name(), QStringLiteral("Pelorin Template"));
    }

    // The rows 127 and 128 sit on either side of the switch from the dark to the light theme.
    void themeFollowsBaseLightness_data()
    {
        QTest::addColumn<int>("lightness");
        QTest::addColumn<int>("kind");
        QTest::newRow("127") << 127 << int(ZuvoSyntaxHighlighting::Theme::Dark);
        QTest::newRow("128") << 128 << int(ZuvoSyntaxHighlighting::Theme::Light);
        QTest::newRow("black") << 0 << int(ZuvoSyntaxHighlighting::Theme::Dark);
        QTest::newRow("white") << 255 << int(ZuvoSyntaxHighlighting::Theme::Light);
    }
    void themeFollowsBaseLightness()
    {
        QFETCH(int, lightness);
        QFETCH(int, kind);
        QPalette palette;
        palette.setColor(QPalette::Base, QColor::fromHsl(0, 0, lightness));
        QWidget parent;
        // The palette is set on the parent before the editor is created, so the editor inherits it
        // and has it when the theme is chosen.
        parent.setPalette(palette);
        TemplatesTextEditor editor(&parent);
        auto h
            = qobject_cast<Plumeq::PlainTextSyntaxSpellCheckingHighlighter *>(editor.highlighter());
        QVERIFY(h);
        QCOMPARE(int(h->theme().kind()), kind);
    }

    void completionPopupKeys()
    {
        TemplatesTextEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        auto editor = edit.editor();
        auto popup = static_cast<TemplatesTextEditor *>(editor)->completer()->completer()->popup();
        QTest::keyClicks(editor, QStringLiteral("%QUOT"));
        // The popup may open a little after the key events, so this waits for it.
        QTRY_VERIFY(popup->isVisible());
        // With the popup open, Return must not reach the text as a new line.
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(editor->document()->blockCount(), 1);
        QTest::keyClick(editor, Qt::Key_Backspace);
        // One Backspace turns "%QUOT" into "%QUO", so Return did not insert a completion either.
        // The prefix has to follow the shortened text.
        QCOMPARE(edit.toPlainText(), QStringLiteral("%QUO"));
        QCOMPARE(static_cast<TemplatesTextEditor *>(editor)->completer()->completionPrefix(),
            QStringLiteral("%QUO"));
    }

    // The cursor ends behind the inserted command, moved by adjust. "%QUOTE" at 3 ends at 9. The 7
    // characters of %REM="" end at 10, and -1 puts the cursor at 9, between the quotes.
    void insertCommand_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<int>("adjust");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("position");
        QTest::newRow("plain") << "%QUOTE" << 0 << "Hi %QUOTE there" << 9;
        QTest::newRow("argument") << "%REM=\"\"" << -1 << "Hi %REM=\"\" there" << 9;
    }
    void insertCommand()
    {
        QFETCH(QString, cmd);
        QFETCH(int, adjust);
        QFETCH(QString, expected);
        QFETCH(int, position);
        TemplatesTextEdit edit;
        edit.setPlainText(QStringLiteral("Hi X there"));
        QTextCursor cursor = edit.editor()->textCursor();
        cursor.setPosition(3);
        cursor.setPosition(4, QTextCursor::KeepAnchor); // the selection is replaced
        edit.editor()->setTextCursor(cursor);
        TemplatesTextEdit::insertCommand(edit.editor(), cmd, adjust);
        QCOMPARE(edit.toPlainText(), expected);
        QCOMPARE(edit.editor()->textCursor().position(), position);
        QVERIFY(!edit.editor()->textCursor().hasSelection());
    }

    void longLinesAreNotWrapped()
    {
        TemplatesTextEdit edit;
        edit.resize(200, 100);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // 500 characters without a break cannot fit into 200 pixels, so a single line in the
        // layout can only mean that wrapping is off.
        edit.setPlainText(QString(500, QLatin1Char('x')));
        QCOMPARE(edit.editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(edit.editor()->document()->firstBlock().layout()->lineCount(), 1);
        // Either the font asks for fixed pitch or the font actually chosen has it; a family may be
        // monospaced without the request being set.
        QVERIFY(
            edit.editor()->font().fixedPitch() || QFontInfo(edit.editor()->font()).fixedPitch());
    }
};

ZUVO_TEST_GUI_MAIN(TemplatesTextEditTest)
#include "tst_templatestextedit.moc"
