// The recipients editor with its side widget: filling from mailboxes up to the maximum, splitting
// lines that hold several addresses, the types new lines get and keep, reading back per field,
// picked recipients, the totals and their tool tip, and opening the picker and the list dialog.
#include "scrivel/recipients/distributionlistdialog.h"
#include "scrivel/recipients/recipientline.h"
#include "scrivel/recipients/recipientseditor.h"
#include "scrivel/recipients/recipientseditorsidewidget.h"
#include "scrivel/recipients/recipientspicker.h"

#include "scrivel/assembly/scrivelsettings.h"

#include "olvenda/testing/store.h"
#include "testsupport/testenvironment.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using Scrivel::Recipient;
using Scrivel::RecipientLineNG;
using Scrivel::RecipientsEditor;
using Scrivel::ScrivelSettings;

namespace
{
QList<ZuvoMime::Types::Mailbox> mailboxes(int count)
{
    QList<ZuvoMime::Types::Mailbox> out;
    for (int i = 0; i < count; ++i) {
        ZuvoMime::Types::Mailbox mailbox;
        mailbox.fromUnicodeString(QStringLiteral("User %1 <user%1@example.org>").arg(i));
        out << mailbox;
    }
    return out;
}

// The editor hands out its lines by their base type, hence the cast. The position must exist, and
// a line of another class would come back as null, which the tests here dereference without
// looking.
RecipientLineNG *lineAt(const RecipientsEditor &editor, int pos)
{
    return qobject_cast<RecipientLineNG *>(editor.lines().at(pos));
}

// The empty line at the bottom counts here too, unlike in recipients(), so the list is as long as
// lines(). The types are cast to int so that QCOMPARE works on a plain QList<int>.
QList<int> types(const RecipientsEditor &editor)
{
    QList<int> out;
    for (auto *line : editor.lines()) {
        out << int(qobject_cast<RecipientLineNG *>(line)->recipientType());
    }
    return out;
}
}

class RecipientsEditorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before every test function and again before every data row, so no row sees
    // the lines left by the one before it.
    void init()
    {
        Olvenda::Testing::Store::reset();
        mEditor = std::make_unique<RecipientsEditor>();
        mEditor->resize(600, 300);
    }

    // The editor goes first, while the singletons it may still use are in place. Resetting them
    // matters for the maximum as well: thousandsOfAddresses() counts on the default, although
    // other tests set it to 2 or 3.
    void cleanup()
    {
        mEditor.reset();
        ZuvoMessageBox::Testing::reset();
        ZuvoTest::resetSingletons();
    }

    // The state the other tests start from: a single empty To line, which is why they can call
    // lineAt(*mEditor, 0) before adding anything.
    void newEditor()
    {
        QCOMPARE(mEditor->lines().size(), 1);
        QVERIFY(mEditor->lines().constFirst()->isEmpty());
        QCOMPARE(lineAt(*mEditor, 0)->recipientType(), Recipient::To);
        QVERIFY(mEditor->recipients().isEmpty());
        QVERIFY(mEditor->sideWidget()->isAncestorOf(mEditor->sideWidget()->selectButton()));
    }

    // "result" is what setRecipientString() returns, true when the list was cut. An empty
    // "message" means that no box may come up.
    void setRecipientString_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("added");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << 200 << 0 << 0 << false << QString();
        QTest::newRow("under the maximum") << 3 << 2 << 2 << false << QString();
        QTest::newRow("exactly the maximum") << 3 << 3 << 3 << false << QString();
        // Four mailboxes against a maximum of 3: the first three are added, the call returns true
        // and the message names both numbers. The row before it shows that reaching the maximum
        // exactly is not yet too many.
        QTest::newRow("one over") << 3 << 4 << 3 << true
                                  << QStringLiteral(
                                         "Truncating recipients list to 3 of 4 entries.");
        QTest::newRow("default maximum")
            << 200 << 201 << 200 << true
            << QStringLiteral("Truncating recipients list to 200 of 201 entries.");
    }

    void setRecipientString()
    {
        QFETCH(int, maximum);
        QFETCH(int, given);
        QFETCH(int, added);
        QFETCH(bool, result);
        QFETCH(QString, message);
        ScrivelSettings::setMaximumRecipients(maximum);
        // The box comes up inside setRecipientString(), so its answer has to be queued before the
        // call.
        if (!message.isEmpty()) {
            ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
        }
        QCOMPARE(mEditor->setRecipientString(mailboxes(given), Recipient::CC), result);
        const auto recipients = mEditor->recipients();
        QCOMPARE(recipients.size(), added);
        // constFirst() must not be called on an empty list, so the row without mailboxes stops at
        // the size check.
        if (added > 0) {
            QCOMPARE(
                recipients.constFirst()->email(), QStringLiteral("User 0 <user0@example.org>"));
            QCOMPARE(recipients.constFirst()->type(), Recipient::CC);
        }
        // One box for the whole list, however many mailboxes were left out, and none when
        // everything fitted.
        const auto questions = ZuvoMessageBox::Testing::questions();
        QCOMPARE(questions.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(questions.constFirst().text, message);
            QCOMPARE(questions.constFirst().type, ZuvoMessageBox::QuestionType::Error);
        }
    }

    // The comma inside the quoted name does not separate addresses. Of the three commas in the
    // text only two split it, which gives three recipients.
    void pastedListIsSplit()
    {
        lineAt(*mEditor, 0)
            ->lineEdit()
            ->setText(QStringLiteral(
                "ann@example.org, \"Doe, Bob\" <bob@example.org>, carl@example.org"));
        QCOMPARE(mEditor->recipientStringList(Recipient::To),
            QStringList({ QStringLiteral("ann@example.org"),
                QStringLiteral("\"Doe, Bob\" <bob@example.org>"),
                QStringLiteral("carl@example.org") }));
        // The line that took the text keeps the first address and the others move to new lines.
        // With the empty one at the end that makes 3 + 1 = 4 lines.
        QCOMPARE(lineAt(*mEditor, 0)->rawData(), QStringLiteral("ann@example.org"));
        // One empty line waits at the bottom.
        QCOMPARE(mEditor->lines().size(), 4);
        QVERIFY(mEditor->lines().constLast()->isEmpty());
    }

    // Typing on after a comma carries on in a line of its own, of the same type.
    void typingOnAfterAComma()
    {
        mEditor->show();
        // Key events need a focus widget, and there is one only while the window is active.
        // Without the wait, QApplication::focusWidget() could still be null when the first key is
        // sent.
        QApplication::setActiveWindow(mEditor.get());
        QVERIFY(QTest::qWaitForWindowActive(mEditor.get()));
        // BCC is not the type a new editor starts with, so finding all three addresses under BCC
        // shows that the new lines took their type from this one.
        lineAt(*mEditor, 0)->setRecipientType(Recipient::BCC);
        lineAt(*mEditor, 0)->activate();
        // Key by key to whatever has the focus, as the user types.
        for (const QChar c : QStringLiteral("ann@example.org, bob@example.org, carl@example.org")) {
            // The focus widget is asked for again at every key, because the focus moves on to a
            // new line after a comma. A pointer taken before the loop would keep feeding the first
            // line.
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
        QCOMPARE(mEditor->recipientStringList(Recipient::BCC),
            QStringList({ QStringLiteral("ann@example.org"), QStringLiteral("bob@example.org"),
                QStringLiteral("carl@example.org") }));
        QVERIFY(mEditor->lines().constLast()->isEmpty());
    }

    // The third address is dropped when the maximum is 2.
    void splitStopsWhenFull()
    {
        ScrivelSettings::setMaximumRecipients(2);
        lineAt(*mEditor, 0)
            ->lineEdit()
            ->setText(QStringLiteral("a@example.org, b@example.org, c@example.org"));
        QCOMPARE(mEditor->recipientStringList(Recipient::To),
            QStringList({ QStringLiteral("a@example.org"), QStringLiteral("b@example.org") }));
        // The maximum bounds the lines as well: with both taken, no empty line follows, whereas
        // the three addresses in pastedListIsSplit() are followed by one.
        QCOMPARE(mEditor->lines().size(), 2);
    }

    // One setText() call carries all 2000 addresses, so the split has to stop at the maximum by
    // itself: u0 to u1999 go in and 200 recipients come out.
    void thousandsOfAddresses()
    {
        QStringList many;
        for (int i = 0; i < 2000; ++i) {
            many << QStringLiteral("u%1@example.org").arg(i);
        }
        lineAt(*mEditor, 0)->lineEdit()->setText(many.join(QStringLiteral(", ")));
        // The default maximum holds; the rest is not added.
        QCOMPARE(mEditor->recipients().size(), 200);
    }

    // The type of a new line depends on the line before it and on its position. A CC line at
    // position 0 is followed by To, a CC line at position 1 by CC, and a Reply-To line by To.
    void typesOfNewLines()
    {
        mEditor->addRecipient(QStringLiteral("a@example.org"), Recipient::CC);
        // The second line is a To line, whatever the first.
        QCOMPARE(types(*mEditor), QList<int>({ int(Recipient::CC), int(Recipient::To) }));
        // The line at position 1 is still empty here. Filling it is what brings up the next line,
        // so its type has to be changed before the text goes in.
        lineAt(*mEditor, 1)->setRecipientType(Recipient::CC);
        lineAt(*mEditor, 1)->lineEdit()->setText(QStringLiteral("b@example.org"));
        // A line after a CC line is a CC line.
        QCOMPARE(types(*mEditor),
            QList<int>({ int(Recipient::CC), int(Recipient::CC), int(Recipient::CC) }));
        lineAt(*mEditor, 2)->setRecipientType(Recipient::ReplyTo);
        lineAt(*mEditor, 2)->lineEdit()->setText(QStringLiteral("c@example.org"));
        // After a Reply-To line comes a To line.
        QCOMPARE(types(*mEditor).size(), 4);
        QCOMPARE(types(*mEditor).constLast(), int(Recipient::To));
    }

    // "promoted" is the type expected of the first remaining recipient once the only To recipient
    // is gone. Just a CC is turned into To; BCC and Reply-To keep their meaning and stay.
    void deletingTheToLine_data()
    {
        QTest::addColumn<int>("otherType");
        QTest::addColumn<int>("promoted");
        QTest::newRow("first CC becomes To") << int(Recipient::CC) << int(Recipient::To);
        QTest::newRow("BCC stays") << int(Recipient::BCC) << int(Recipient::BCC);
        QTest::newRow("Reply-To stays") << int(Recipient::ReplyTo) << int(Recipient::ReplyTo);
    }

    void deletingTheToLine()
    {
        QFETCH(int, otherType);
        QFETCH(int, promoted);
        mEditor->addRecipient(QStringLiteral("to@example.org"), Recipient::To);
        mEditor->addRecipient(QStringLiteral("x@example.org"), Recipient::Type(otherType));
        mEditor->addRecipient(QStringLiteral("y@example.org"), Recipient::Type(otherType));
        mEditor->removeRecipient(QStringLiteral("to@example.org"), Recipient::To);
        const auto recipients = mEditor->recipients();
        QCOMPARE(recipients.size(), 2);
        QCOMPARE(int(recipients.at(0)->type()), promoted);
        QCOMPARE(int(recipients.at(1)->type()), otherType);
    }

    // The To recipient is added between the two CC ones, so reading back one field has to skip it
    // and still keep the order in which the others were added.
    void readingBackPerField()
    {
        mEditor->addRecipient(QStringLiteral("Ann <ann@example.org> (work)"), Recipient::CC);
        mEditor->addRecipient(QStringLiteral("bob@example.org"), Recipient::To);
        mEditor->addRecipient(QStringLiteral("carl@example.org"), Recipient::CC);
        // The text comes back as it was given, with the name and the trailing "(work)" comment.
        QCOMPARE(mEditor->recipientStringList(Recipient::CC),
            QStringList({ QStringLiteral("Ann <ann@example.org> (work)"),
                QStringLiteral("carl@example.org") }));
        // The string form joins the same entries with a comma and a space. A field without
        // recipients gives an empty string.
        QCOMPARE(mEditor->recipientString(Recipient::CC),
            QStringLiteral("Ann <ann@example.org> (work), carl@example.org"));
        QVERIFY(mEditor->recipientString(Recipient::BCC).isEmpty());

        // Same text, other type: nothing goes.
        mEditor->removeRecipient(QStringLiteral("bob@example.org"), Recipient::CC);
        QCOMPARE(mEditor->recipients().size(), 3);
        mEditor->removeRecipient(QStringLiteral("carl@example.org"), Recipient::CC);
        QCOMPARE(mEditor->recipientStringList(Recipient::CC),
            QStringList { QStringLiteral("Ann <ann@example.org> (work)") });
    }

    // The signal is emitted on the side widget directly, so no picker is needed. Its bool is
    // passed by reference and carries the editor's answer back, ready to read as soon as the emit
    // returns.
    void pickedRecipients()
    {
        ScrivelSettings::setMaximumRecipients(2);
        // Starts as true, so that finding it false after the first pick proves that the editor
        // wrote to it.
        bool full = true;
        // A recipient without a definite type is taken in as To, as the check on the first
        // recipient below shows.
        const Recipient undefined(QStringLiteral("dir@example.org"), Recipient::Undefined);
        Q_EMIT mEditor->sideWidget()->pickedRecipient(undefined, full);
        QVERIFY(!full);
        const Recipient bcc(QStringLiteral("bcc@example.org"), Recipient::BCC);
        // This pick reaches the maximum of 2 and is still answered with false. The flag turns true
        // for a recipient that no longer fits, not for the last one that does.
        Q_EMIT mEditor->sideWidget()->pickedRecipient(bcc, full);
        QVERIFY(!full);
        const auto recipients = mEditor->recipients();
        QCOMPARE(recipients.size(), 2);
        QCOMPARE(recipients.at(0)->type(), Recipient::To);
        QCOMPARE(recipients.at(1)->type(), Recipient::BCC);
        QVERIFY(mEditor->isModified());
        // The third pick is refused: the flag is true and the number of recipients remains 2.
        const Recipient more(QStringLiteral("more@example.org"), Recipient::To);
        Q_EMIT mEditor->sideWidget()->pickedRecipient(more, full);
        QVERIFY(full);
        QCOMPARE(mEditor->recipients().size(), 2);
    }

    // Both widgets depend on the number of lines, not of recipients. Three lines show the save
    // button but not the label, and four show both, even with 0 recipients. The last three rows
    // cover plural, singular and none.
    void totals_data()
    {
        QTest::addColumn<int>("recipients");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("labelShown");
        QTest::addColumn<bool>("saveShown");
        QTest::addColumn<QString>("text");
        QTest::newRow("few") << 0 << 1 << false << false << QString();
        QTest::newRow("three lines") << 2 << 3 << false << true << QString();
        QTest::newRow("many") << 5 << 4 << true << true << QStringLiteral("5 recipients");
        QTest::newRow("one") << 1 << 4 << true << true << QStringLiteral("1 recipient");
        QTest::newRow("none") << 0 << 4 << true << true << QStringLiteral("No recipients");
    }

    void totals()
    {
        QFETCH(int, recipients);
        QFETCH(int, lines);
        QFETCH(bool, labelShown);
        QFETCH(bool, saveShown);
        QFETCH(QString, text);
        auto *side = mEditor->sideWidget();
        // isVisible() is false for children of a hidden window, so without this call the rows that
        // expect something shown would fail.
        mEditor->show();
        // Called directly instead of through added lines, which lets a row combine numbers freely,
        // such as 5 recipients on 4 lines.
        side->setTotal(recipients, lines);
        QCOMPARE(side->totalLabel()->isVisible(), labelShown);
        QCOMPARE(side->saveListButton()->isVisible(), saveShown);
        if (labelShown) {
            QCOMPARE(side->totalLabel()->text(), text);
        }
    }

    // Here the numbers come from the editor itself. Three recipients and the empty line at the
    // bottom make the four lines from which the label is shown, and the empty line is not counted
    // as a recipient.
    void totalsFollowTheLines()
    {
        mEditor->show();
        for (const char *address : { "a@example.org", "b@example.org", "c@example.org" }) {
            mEditor->addRecipient(QString::fromLatin1(address), Recipient::To);
        }
        // The line already holds this address. Setting it again must neither add a line nor change
        // the total.
        lineAt(*mEditor, 2)->lineEdit()->setText(QStringLiteral("c@example.org"));
        QCOMPARE(mEditor->lines().size(), 4);
        QVERIFY(mEditor->sideWidget()->totalLabel()->isVisible());
        QCOMPARE(mEditor->sideWidget()->totalLabel()->text(), QStringLiteral("3 recipients"));
    }

    // The tool tip is rebuilt by updateTotalToolTip(), so the test calls it again after adding
    // recipients. With none it holds just the "To:" heading.
    void toolTip()
    {
        auto *side = mEditor->sideWidget();
        side->updateTotalToolTip();
        QCOMPARE(side->totalLabel()->toolTip(), QStringLiteral("<html><body>To:</body></html>"));
        mEditor->addRecipient(QStringLiteral("Ann & Co <ann@example.org>"), Recipient::To);
        mEditor->addRecipient(QStringLiteral("bcc@example.org"), Recipient::BCC);
        side->updateTotalToolTip();
        QCOMPARE(side->totalLabel()->toolTip(),
            QStringLiteral("<html><body>To:&nbsp;&nbsp;Ann &amp; Co &lt;ann@example.org&gt;<br/>"
                           "BCC:&nbsp;&nbsp;bcc@example.org<br/></body></html>"));
    }

    void selectOpensThePicker()
    {
        mEditor->show();
        QApplication::setActiveWindow(mEditor.get());
        // Which line is active depends on the keyboard focus, so the window must be active before
        // the lines are tried.
        QVERIFY(QTest::qWaitForWindowActive(mEditor.get()));
        auto *side = mEditor->sideWidget();
        // No line has the focus: nothing opens.
        side->setFocus();
        side->selectButton()->click();
        // The picker becomes a child of the side widget when it is first needed, so finding no
        // child means that none was created.
        QVERIFY(!side->findChild<Scrivel::RecipientsPicker *>());

        mEditor->addRecipient(QStringLiteral("a@example.org"), Recipient::To);
        mEditor->addRecipient(QStringLiteral("b@example.org"), Recipient::CC);
        lineAt(*mEditor, 1)->activate();
        QVERIFY(mEditor->activeRecipient());
        mEditor->selectRecipients();
        Scrivel::RecipientsPicker *picker = mEditor->picker();
        QVERIFY(picker->isVisible());
        QVERIFY(picker->button(Recipient::CC)->isDefault());
        QVERIFY(!picker->button(Recipient::To)->isDefault());
        // Below the Select button, right edges aligned.
        const QRect button(
            side->selectButton()->mapToGlobal(QPoint(0, 0)), side->selectButton()->size());
        // QRect::bottom() is top + height - 1, hence the + 1: a button 30 high at y 100 has its
        // bottom at 129, and the picker starts at 130.
        QCOMPARE(picker->frameGeometry().top(), button.bottom() + 1);
        QCOMPARE(picker->frameGeometry().right(), button.right());

        picker->hide();
        // With the To line active, opening again must move the default to the To button on the
        // same picker, not build a second one.
        lineAt(*mEditor, 0)->activate();
        side->pickRecipient();
        QCOMPARE(mEditor->picker(), picker);
        QCOMPARE(side->findChildren<Scrivel::RecipientsPicker *>().size(), 1);
        QVERIFY(picker->button(Recipient::To)->isDefault());
    }

    void saveListRunsTheDialog()
    {
        mEditor->addRecipient(QStringLiteral("Ann <ann@example.org>"), Recipient::To);
        // Two addresses in one call count as two recipients, so together with Ann the dialog is
        // expected to list three rows.
        mEditor->addRecipient(QStringLiteral("bob@example.org, carl@example.org"), Recipient::CC);
        // Stays -1 if the lambda below does not get as far as counting, which the comparison with
        // 3 then reports.
        int rows = -1;
        // The emit further down does not return until the dialog is closed. The timer is therefore
        // set first and fires in the event loop that runs while the dialog is open.
        QTimer::singleShot(0, this, [this, &rows] {
            auto *dialog = mEditor->findChild<Scrivel::DistributionListDialog *>();
            QVERIFY(dialog);
            QVERIFY(dialog->isModal() || dialog->isVisible());
            // The rows are read after the dialog reports its lookups as finished, with five
            // seconds allowed for that.
            QSignalSpy done(dialog, &Scrivel::DistributionListDialog::lookupsFinished);
            QVERIFY(done.wait(5000));
            rows = dialog->recipientTree()->topLevelItemCount();
            dialog->reject();
        });
        Q_EMIT mEditor->sideWidget()->saveDistributionList();
        QCOMPARE(rows, 3);
        // The dialog does not outlive the call, so nothing is left among the editor's children.
        QVERIFY(!mEditor->findChild<Scrivel::DistributionListDialog *>());
    }

    // Closing the window moves the focus out of an emptied line, which then asks to be deleted;
    // the editor going away must not take that call.
    void destroyedWithFocusInAnEmptiedLine()
    {
        mEditor->show();
        QApplication::setActiveWindow(mEditor.get());
        QVERIFY(QTest::qWaitForWindowActive(mEditor.get()));
        mEditor->addRecipient(QStringLiteral("a@example.org"), Recipient::To);
        mEditor->addRecipient(QStringLiteral("b@example.org"), Recipient::To);
        QCOMPARE(mEditor->lines().size(), 3);
        // A line that is filled and not the last one, so emptying it makes it one to be removed
        // rather than the empty line waiting at the bottom.
        lineAt(*mEditor, 1)->activate();
        QVERIFY(lineAt(*mEditor, 1)->isActive());
        lineAt(*mEditor, 1)->lineEdit()->clear();
        // Destroys the editor while its window is shown and the emptied line has the focus. The
        // test passes by getting through this; cleanup() then resets a pointer that is already
        // null.
        mEditor.reset();
    }

    // A factory used without an editor warns, but still returns a line of the usual class and
    // takes its maximum from the settings.
    void factoryWithoutEditor()
    {
        Scrivel::RecipientLineFactory factory;
        QWidget parent;
        // Has to stand before newLine(). It also makes the test fail if the warning does not come.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("We can't connect to new line")));
        auto *line = factory.newLine(&parent);
        QVERIFY(qobject_cast<RecipientLineNG *>(line));
        QCOMPARE(factory.maximumRecipients(), ScrivelSettings::maximumRecipients());
    }

private:
    // Built anew in init() and destroyed in cleanup(), or earlier by
    // destroyedWithFocusInAnEmptiedLine().
    std::unique_ptr<RecipientsEditor> mEditor;
};

ZUVO_TEST_GUI_MAIN(RecipientsEditorTest)
#include "tst_recipientseditor.moc"
