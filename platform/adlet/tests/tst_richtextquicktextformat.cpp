// The quick-format bar: its buttons follow the type mask, it shows over a selection only when
// enabled, and it reports the chosen type.
#include "adlet/richtextquicktextformat.h"

#include "testsupport/testenvironment.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace Adlet;
using Type = RichTextQuickTextFormat::QuickTextFormatType;

class RichTextQuickTextFormatTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buttonsAndRequests()
    {
        QTextEdit editor;
        // The bar must be declared after the editor it is given, so that it is destroyed first.
        RichTextQuickTextFormat bar(&editor, &editor);
        bar.setFormatTypes(
            Type::Bold | Type::Italic | Type::StrikeOut | Type::Link | Type::Underline);
        // 103 is 64 + 32 + 4 + 2 + 1: five bits, hence five buttons. 8 is not among them, so no
        // button may carry that number in its object name.
        QCOMPARE(int(bar.formatTypes()), 103);
        const auto buttons = bar.findChildren<QToolButton *>();
        QCOMPARE(buttons.size(), 5);
        QVERIFY(!bar.findChild<QToolButton *>(QStringLiteral("quickformat_8")));
        QSignalSpy spy(&bar, &RichTextQuickTextFormat::quickTextFormatRequested);
        bar.findChild<QToolButton *>(QStringLiteral("quickformat_32"))->click();
        bar.requestFormat(Type::Underline);
        bar.requestFormat(Type::Code); // not offered
        // One request came from the click and one from requestFormat(); the type outside the mask
        // must add none.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).first().value<Type>(), Type::Link);
        QCOMPARE(spy.at(1).first().value<Type>(), Type::Underline);
        bar.setFormatTypes(Type::Bold);
        // The old buttons must have left the bar by the time setFormatTypes() returns, since they
        // are counted without a turn of the event loop.
        QCOMPARE(bar.findChildren<QToolButton *>().size(), 1);
    }

    void showsOverSelection()
    {
        QTextEdit editor;
        editor.resize(400, 300);
        // The editor has to be on screen first, because a child widget does not count as visible
        // while its parent is hidden.
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        RichTextQuickTextFormat bar(&editor, &editor);
        bar.setFormatTypes(Type::Bold);
        editor.setPlainText(QStringLiteral("some text here"));
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(0);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        // Checked without waiting: the bar must follow the selection within the setTextCursor()
        // call, both when it appears and when it goes.
        QVERIFY(bar.isVisible());
        cursor.clearSelection();
        editor.setTextCursor(cursor);
        QVERIFY(!bar.isVisible());

        bar.setEnabled(false);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        QVERIFY(!bar.isVisible());
    }
};

ZUVO_TEST_GUI_MAIN(RichTextQuickTextFormatTest)
#include "tst_richtextquicktextformat.moc"
