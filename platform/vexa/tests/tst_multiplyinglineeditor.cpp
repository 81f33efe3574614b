// The multiplying-line editor's data flow: filling the bottom line, the full answer, the order of
// the data, deleting lines while one empty line stays at the bottom, and walking the lines.
#include "vexa/multiplyingline.h"
#include "vexa/multiplyinglineeditor.h"
#include "vexa/multiplyinglinefactory.h"

#include "testsupport/testenvironment.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using Vexa::MultiplyingLine;
using Vexa::MultiplyingLineData;
using Vexa::MultiplyingLineEditor;

namespace
{
class TextData : public MultiplyingLineData
{
public:
    explicit TextData(const QString &t)
        : text(t)
    { }
    void clear() override { text.clear(); }
    bool isEmpty() const override { return text.isEmpty(); }
    QString text;
};

QSharedPointer<TextData> textData(const QString &text)
{
    return QSharedPointer<TextData>::create(text);
}

class TextLine : public MultiplyingLine
{
    Q_OBJECT
public:
    explicit TextLine(QWidget *parent)
        : MultiplyingLine(parent)
        , edit(new QLineEdit(this))
        , mData(textData(QString()))
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(edit);
        connect(edit, &QLineEdit::returnPressed, this, &MultiplyingLine::slotReturnPressed);
    }
    void activate() override { edit->setFocus(Qt::OtherFocusReason); }
    bool isActive() const override { return edit->hasFocus(); }
    bool isModified() const override { return edit->isModified(); }
    void clearModified() override { edit->setModified(false); }
    MultiplyingLineData::Ptr data() const override
    {
        mData->text = edit->text();
        return mData;
    }
    void setData(const MultiplyingLineData::Ptr &data) override
    {
        if (auto text = data.dynamicCast<TextData>()) {
            mData = text;
            edit->setText(text->text);
        }
    }
    bool isEmpty() const override { return edit->text().isEmpty(); }
    bool canDeleteLineEdit() const override { return true; }
    int setColumnWidth(int width) override { return width; }
    void fixTabOrder(QWidget *previous) override { setTabOrder(previous, edit); }
    QWidget *tabOut() const override { return edit; }
    void clear() override { edit->clear(); }

    QLineEdit *const edit;

private:
    mutable QSharedPointer<TextData> mData;
};

class TextLineFactory : public Vexa::MultiplyingLineFactory
{
public:
    explicit TextLineFactory(int maximum)
        : mMaximum(maximum)
    { }
    MultiplyingLine *newLine(QWidget *parent) override { return new TextLine(parent); }
    int maximumRecipients() override { return mMaximum; }

private:
    int mMaximum;
};

QStringList texts(const MultiplyingLineEditor &editor)
{
    QStringList out;
    for (const auto &data : editor.allData()) {
        out << data.staticCast<TextData>()->text;
    }
    return out;
}

TextLine *lineAt(const MultiplyingLineEditor &editor, int pos)
{
    return static_cast<TextLine *>(editor.lines().at(pos));
}
}

class MultiplyingLineEditorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { ZuvoMessageBox::Testing::reset(); }

    void fillsTheBottomLineFirst()
    {
        TextLineFactory factory(-1);
        MultiplyingLineEditor editor(&factory);
        QSignalSpy added(&editor, &MultiplyingLineEditor::lineAdded);
        QVERIFY(!editor.addData({}, false));
        QCOMPARE(editor.lines().size(), 1);
        // A null data with an empty bottom line changes nothing.
        QVERIFY(!editor.addData({}, false));
        QCOMPARE(editor.lines().size(), 1);
        QVERIFY(!editor.addData(textData(QStringLiteral("a")), false));
        QCOMPARE(editor.lines().size(), 1);
        QVERIFY(!editor.addData(textData(QStringLiteral("b")), false));
        QCOMPARE(editor.lines().size(), 2);
        QVERIFY(!editor.addData({}, false));
        QCOMPARE(editor.lines().size(), 3);
        QCOMPARE(added.size(), 3);
        // The signal comes when the line is already one of the lines.
        QCOMPARE(added.at(2).at(0).value<MultiplyingLine *>(), editor.lines().at(2));
        QCOMPARE(texts(editor), QStringList({ QStringLiteral("a"), QStringLiteral("b") }));
        lineAt(editor, 0)->edit->setText(QStringLiteral("edited"));
        QCOMPARE(texts(editor), QStringList({ QStringLiteral("edited"), QStringLiteral("b") }));
    }

    void fullAnswer_data()
    {
        QTest::addColumn<bool>("showDialogBox");
        QTest::newRow("told") << true;
        QTest::newRow("silent") << false;
    }

    void fullAnswer()
    {
        QFETCH(bool, showDialogBox);
        if (showDialogBox) {
            ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
            ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        }
        TextLineFactory factory(2);
        MultiplyingLineEditor editor(&factory);
        QVERIFY(!editor.addData(textData(QStringLiteral("a")), false));
        QVERIFY(!editor.addData(textData(QStringLiteral("b")), false));
        QVERIFY(editor.addData(textData(QStringLiteral("c")), showDialogBox));
        QVERIFY(editor.addData({}, showDialogBox));
        QCOMPARE(editor.lines().size(), 2);
        QCOMPARE(texts(editor), QStringList({ QStringLiteral("a"), QStringLiteral("b") }));
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), showDialogBox ? 2 : 0);
        // A line emptied again makes room.
        lineAt(editor, 1)->edit->clear();
        QVERIFY(!editor.addData(textData(QStringLiteral("c")), false));
        QCOMPARE(texts(editor), QStringList({ QStringLiteral("a"), QStringLiteral("c") }));
    }

    void deletingLines()
    {
        TextLineFactory factory(-1);
        MultiplyingLineEditor editor(&factory);
        for (const char *t : { "a", "b", "c" }) {
            editor.addData(textData(QString::fromLatin1(t)), false);
        }
        editor.addData({}, false);
        QCOMPARE(editor.lines().size(), 4);
        QSignalSpy deleted(&editor, &MultiplyingLineEditor::lineDeleted);

        lineAt(editor, 1)->slotPropagateDeletion();
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(deleted.at(0).at(0).toInt(), 1);
        QCOMPARE(texts(editor), QStringList({ QStringLiteral("a"), QStringLiteral("c") }));
        QCOMPARE(editor.lines().size(), 3);
        QVERIFY(editor.isModified());

        // The empty bottom line stays.
        lineAt(editor, 2)->slotPropagateDeletion();
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(editor.lines().size(), 3);

        // Deleting a filled bottom line leaves an empty line at the bottom again.
        lineAt(editor, 2)->edit->setText(QStringLiteral("d"));
        editor.removeData(editor.allData().constLast());
        QCOMPARE(editor.lines().size(), 3);
        QVERIFY(editor.lines().constLast()->isEmpty());
        QCOMPARE(texts(editor), QStringList({ QStringLiteral("a"), QStringLiteral("c") }));
        editor.removeData(editor.allData().constLast());
        QCOMPARE(editor.lines().size(), 2);
        QCOMPARE(texts(editor), QStringList({ QStringLiteral("a") }));

        editor.clear();
        QCOMPARE(editor.lines().size(), 1);
        QVERIFY(editor.allData().isEmpty());
        // The only line is cleared, never deleted.
        lineAt(editor, 0)->edit->setText(QStringLiteral("x"));
        lineAt(editor, 0)->slotPropagateDeletion();
        QCOMPARE(editor.lines().size(), 1);
        QVERIFY(editor.lines().constFirst()->isEmpty());
    }

    void walkingTheLines()
    {
        TextLineFactory factory(-1);
        MultiplyingLineEditor editor(&factory);
        editor.addData(textData(QStringLiteral("a")), false);
        editor.show();
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QSignalSpy up(&editor, &MultiplyingLineEditor::focusUp);
        QSignalSpy down(&editor, &MultiplyingLineEditor::focusDown);

        lineAt(editor, 0)->activate();
        QVERIFY(editor.activeData());
        QCOMPARE(editor.activeData().staticCast<TextData>()->text, QStringLiteral("a"));
        // Return at the bottom filled line makes a new line and moves into it.
        QTest::keyClick(lineAt(editor, 0)->edit, Qt::Key_Return);
        QCOMPARE(editor.lines().size(), 2);
        QVERIFY(lineAt(editor, 1)->isActive());
        // Return in the empty bottom line makes none.
        QTest::keyClick(lineAt(editor, 1)->edit, Qt::Key_Return);
        QCOMPARE(editor.lines().size(), 2);

        lineAt(editor, 1)->slotFocusUp();
        QVERIFY(lineAt(editor, 0)->isActive());
        lineAt(editor, 0)->slotFocusUp();
        QCOMPARE(up.size(), 1);
        lineAt(editor, 0)->slotFocusDown();
        QVERIFY(lineAt(editor, 1)->isActive());
        lineAt(editor, 1)->slotFocusDown();
        QCOMPARE(down.size(), 1);
        editor.setFocusTop();
        QVERIFY(lineAt(editor, 0)->isActive());
        editor.setFocusBottom();
        QVERIFY(lineAt(editor, 1)->isActive());
    }
};

ZUVO_TEST_GUI_MAIN(MultiplyingLineEditorTest)
#include "tst_multiplyinglineeditor.moc"
