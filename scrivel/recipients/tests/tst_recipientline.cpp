// One recipient line: counting addresses, handing the record in and out, deleting an emptied
// line, and the keys that walk the line and the lines.
#include "scrivel/recipients/recipientline.h"

#include "testsupport/testenvironment.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using Scrivel::Recipient;
using Scrivel::RecipientLineNG;

namespace
{
// Line data that is not a Recipient, for dataInAndOut(). It says it is not empty, so a line that
// ignores it does so because of its kind and not for lack of content.
class OtherData : public Vexa::MultiplyingLineData
{
public:
    void clear() override { }
    bool isEmpty() const override { return false; }
};
}

// Each test works on a new line in an active window, as the key and focus tests need real keyboard
// focus. The tests drive the line through its edit and its type box, then watch its signals and
// the record it hands out.
class RecipientLineTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        mWindow = std::make_unique<QWidget>();
        // The window owns the line, so mLine is valid only until cleanup() destroys the window.
        mLine = new RecipientLineNG(mWindow.get());
        mWindow->show();
        QApplication::setActiveWindow(mWindow.get());
        QVERIFY(QTest::qWaitForWindowActive(mWindow.get()));
    }
    void cleanup() { mWindow.reset(); }

    void newLine()
    {
        QVERIFY(mLine->isEmpty());
        QCOMPARE(mLine->recipientType(), Recipient::To);
        QCOMPARE(mLine->typeComboBox()->count(), 4);
        QCOMPARE(mLine->recipientsCount(), 0);
        QVERIFY(!mLine->isModified());
        // Even a line that was never given data hands out a record, so callers get an empty one
        // and not null.
        QVERIFY(mLine->recipient());
        QVERIFY(mLine->recipient()->isEmpty());
    }

    void countsAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("one") << QStringLiteral("Ann <ann@example.org>") << 1;
        QTest::newRow("two") << QStringLiteral("ann@example.org, bob@example.org") << 2;
        QTest::newRow("comma in quotes") << QStringLiteral("\"Doe, Jane\" <jane@example.org>") << 1;
        // The open quote swallows the comma, so the text counts as one recipient, neither two nor
        // none.
        QTest::newRow("unbalanced quote") << QStringLiteral("\"Doe, Jane <jane@example.org>") << 1;
        // The members are counted, not the group.
        QTest::newRow("group") << QStringLiteral("team: a@example.org, b@example.org;") << 2;
        QTest::newRow("empty") << QString() << 0;
    }

    void countsAddresses()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QSignalSpy changed(mLine, &RecipientLineNG::countChanged);
        // QLineEdit reports only real changes, so "x" makes sure that the empty row changes the
        // text too. Both calls must send countChanged, even where the count stays at 1.
        mLine->lineEdit()->setText(QStringLiteral("x"));
        mLine->lineEdit()->setText(text);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(mLine->recipientsCount(), count);
        QVERIFY(mLine->isModified());
    }

    void longNameStaysAsTyped()
    {
        // The very long name guards against any limit that would cut the text or the name. The
        // name comes back without its quotes.
        const QString text
            = QStringLiteral("\"%1\" <long@example.org>").arg(QString(10000, QLatin1Char('n')));
        mLine->lineEdit()->setText(text);
        QCOMPARE(mLine->recipientsCount(), 1);
        QCOMPARE(mLine->recipient()->email(), text);
        QCOMPARE(mLine->recipient()->name(), QString(10000, QLatin1Char('n')));
    }

    void dataInAndOut()
    {
        auto record = QSharedPointer<Recipient>::create(
            QStringLiteral("Bob <bob@example.org>"), Recipient::BCC);
        mLine->setData(record);
        // The index in the type box equals the type number, so BCC is 2.
        QCOMPARE(mLine->typeComboBox()->currentIndex(), 2);
        QCOMPARE(mLine->rawData(), QStringLiteral("Bob <bob@example.org>"));
        QVERIFY(mLine->isModified());
        // The next read copies the fields back into that same record.
        QCOMPARE(mLine->data(), Vexa::MultiplyingLineData::Ptr(record));
        QCOMPARE(record->name(), QStringLiteral("Bob"));
        // Reading the data also marks the line as unmodified.
        QVERIFY(!mLine->isModified());

        mLine->lineEdit()->setText(QStringLiteral("Carl <carl@example.org>, dora@example.org"));
        mLine->typeComboBox()->setCurrentIndex(3);
        mLine->setRecipientType(Recipient::ReplyTo);
        const Recipient::Ptr back = mLine->recipient();
        QCOMPARE(back.data(), record.data());
        // Not one address: the name stays, the text is taken whole.
        QCOMPARE(back->name(), QStringLiteral("Bob"));
        QCOMPARE(back->email(), QStringLiteral("Carl <carl@example.org>, dora@example.org"));
        QCOMPARE(back->type(), Recipient::ReplyTo);

        // Data of another kind changes nothing.
        mLine->setData(QSharedPointer<OtherData>::create());
        // The line keeps its old record and text.
        QCOMPARE(mLine->recipient().data(), record.data());
        QCOMPARE(mLine->rawData(), QStringLiteral("Carl <carl@example.org>, dora@example.org"));
    }

    void typeChangeSignals()
    {
        QSignalSpy modified(mLine, &RecipientLineNG::typeModified);
        // A new line is To, so CC is a real change.
        mLine->setRecipientType(Recipient::CC);
        QCOMPARE(modified.size(), 1);
        QCOMPARE(mLine->recipientType(), Recipient::CC);
        QVERIFY(mLine->isModified());
        mLine->clearModified();
        QVERIFY(!mLine->isModified());
    }

    void emptiedLineAsksToGo()
    {
        QSignalSpy deleteLine(mLine, &Vexa::MultiplyingLine::deleteLine);
        mLine->lineEdit()->setText(QStringLiteral("ann@example.org"));
        // Called directly in place of the edit losing focus. With text in the line nothing is
        // asked for.
        mLine->slotEditingFinished();
        QCOMPARE(deleteLine.size(), 0);
        mLine->lineEdit()->clear();
        mLine->slotEditingFinished();
        QCOMPARE(deleteLine.size(), 1);
        // The signal carries the line itself, so the receiver knows which one to remove.
        QCOMPARE(deleteLine.at(0).at(0).value<Vexa::MultiplyingLine *>(), mLine);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toCombo");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("up");
        QTest::addColumn<int>("down");
        // At position 0 the cursor cannot go further left, so the focus moves to the type box.
        // With Shift the key belongs to selecting text, and inside the text it only moves the
        // cursor.
        QTest::newRow("left at start")
            << QStringLiteral("ann") << 0 << int(Qt::Key_Left) << 0 << true << false << 0 << 0;
        QTest::newRow("shift+left at start") << QStringLiteral("ann") << 0 << int(Qt::Key_Left)
                                             << int(Qt::ShiftModifier) << false << false << 0 << 0;
        QTest::newRow("left inside")
            << QStringLiteral("ann") << 2 << int(Qt::Key_Left) << 0 << false << false << 0 << 0;
        // Position 3 is the end of "ann", so Right leaves the line, again only without Shift.
        QTest::newRow("right at end")
            << QStringLiteral("ann") << 3 << int(Qt::Key_Right) << 0 << false << true << 0 << 0;
        QTest::newRow("shift+right at end") << QStringLiteral("ann") << 3 << int(Qt::Key_Right)
                                            << int(Qt::ShiftModifier) << false << false << 0 << 0;
        QTest::newRow("up") << QStringLiteral("ann") << 1 << int(Qt::Key_Up) << 0 << false << false
                            << 1 << 0;
        QTest::newRow("down") << QStringLiteral("ann") << 1 << int(Qt::Key_Down) << 0 << false
                              << false << 0 << 1;
        // Return walks on to the next line just as Down does.
        QTest::newRow("return") << QStringLiteral("ann") << 1 << int(Qt::Key_Return) << 0 << false
                                << false << 0 << 1;
    }

    void keys()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, toCombo);
        QFETCH(bool, right);
        QFETCH(int, up);
        QFETCH(int, down);
        auto *edit = mLine->lineEdit();
        edit->setText(text);
        mLine->activate();
        QVERIFY(mLine->isActive());
        // Placed after activate(), so that taking the focus cannot move the cursor away again.
        edit->setCursorPosition(cursor);
        // The spies start after activate(), so they see only what the key causes.
        QSignalSpy rightSpy(mLine, &Vexa::MultiplyingLine::rightPressed);
        QSignalSpy upSpy(mLine, &Vexa::MultiplyingLine::focusUp);
        QSignalSpy downSpy(mLine, &Vexa::MultiplyingLine::focusDown);
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(mLine->typeComboBox()->hasFocus(), toCombo);
        QCOMPARE(rightSpy.size(), right ? 1 : 0);
        QCOMPARE(upSpy.size(), up);
        QCOMPARE(downSpy.size(), down);
        QCOMPARE(edit->text(), text);
        // The way back: Right in the type box returns the focus to the edit.
        if (toCombo) {
            QTest::keyClick(mLine->typeComboBox(), Qt::Key_Right);
            QVERIFY(edit->hasFocus());
        }
    }

    void returnInTheCompletionBoxStays()
    {
        auto *edit = mLine->lineEdit();
        mLine->activate();
        // Fills the completion box directly, with no address book behind it. While the box is
        // open, Return belongs to the box and must not also walk to the next line, unlike the
        // "return" row of keys_data().
        edit->setCompletedItems({ QStringLiteral("Ann <ann@example.org>") }, true);
        QVERIFY(edit->completionBox(false)->isVisible());
        QSignalSpy downSpy(mLine, &Vexa::MultiplyingLine::focusDown);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(downSpy.size(), 0);
    }

    void clearButtonAndAddedAddress()
    {
        QSignalSpy deleteLine(mLine, &Vexa::MultiplyingLine::deleteLine);
        QSignalSpy returned(mLine, &Vexa::MultiplyingLine::returnPressed);
        QSignalSpy added(mLine, &RecipientLineNG::addRecipient);
        // Both signals are sent by hand from the edit, to test only how the line passes them on.
        Q_EMIT mLine->lineEdit()->clearButtonClicked();
        QCOMPARE(deleteLine.size(), 1);
        Q_EMIT mLine->lineEdit()->addAddress(QStringLiteral("bob@example.org"));
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.at(0).at(1).toString(), QStringLiteral("bob@example.org"));
        // The added address also counts as a Return on this line, and it is reported once.
        QCOMPARE(returned.size(), 1);
    }

    void columnWidth()
    {
        const int hint = mLine->typeComboBox()->sizeHint().width();
        // A width of 1 is less than the type box needs, so the box keeps its own hint and that
        // width is returned. A wider request is taken as it is.
        QCOMPARE(mLine->setColumnWidth(1), hint);
        QCOMPARE(mLine->typeComboBox()->width(), hint);
        QCOMPARE(mLine->setColumnWidth(hint + 40), hint + 40);
    }

    void activeChangedOnFocus()
    {
        QSignalSpy active(mLine, &RecipientLineNG::activeChanged);
        mLine->activate();
        mLine->typeComboBox()->setFocus();
        // At least two, for focus coming in and then moving to the type box; the exact number is
        // left open.
        QVERIFY(active.size() >= 2);
    }

private:
    // Owns the window and, through it, the line.
    std::unique_ptr<QWidget> mWindow;
    RecipientLineNG *mLine = nullptr;
};

ZUVO_TEST_GUI_MAIN(RecipientLineTest)
#include "tst_recipientline.moc"
