// The message bar, the cursor guard and the small widgets.
#include "testsupport/testenvironment.h"

#include "zuvowidgetsaddons/zuvocursorsaver.h"
#include "zuvowidgetsaddons/zuvodatecombobox.h"
#include "zuvowidgetsaddons/zuvoiconbutton.h"
#include "zuvowidgetsaddons/zuvolineediteventhandler.h"
#include "zuvowidgetsaddons/zuvomessagewidget.h"
#include "zuvowidgetsaddons/zuvotimecombobox.h"
#include "zuvowidgetsaddons/zuvotreewidgetsearchline.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Exercises each widget through its public interface, mostly by changing a property and then
// checking the visible state or counting signals with QSignalSpy. Each test builds its own widgets
// on the stack, and the cursor test must leave the application-wide override cursor stack as empty
// as it found it.
class ZuvoWidgetsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void messageWidget()
    {
        QWidget parent;
        // isVisible() is true only when the ancestors are shown too, so the visibility checks on
        // the bar need a visible parent.
        parent.show();
        ZuvoMessageWidget bar(&parent);
        QVERIFY(!bar.isVisible());
        QSignalSpy shown(&bar, &ZuvoMessageWidget::showAnimationFinished);
        QSignalSpy hidden(&bar, &ZuvoMessageWidget::hideAnimationFinished);
        bar.setText(QStringLiteral("Some <a href=\"mailtrackingdetails\">link</a>"));
        bar.setMessageType(ZuvoMessageWidget::Warning);
        bar.setPosition(ZuvoMessageWidget::Header);
        bar.animatedShow();
        // The bar is visible as soon as the animation starts, not when it ends; the finished
        // signal arrives later through the event loop.
        QVERIFY(bar.isVisible());
        QVERIFY(bar.isShowAnimationRunning());
        QVERIFY(shown.wait());
        QVERIFY(!bar.isShowAnimationRunning());
        bar.animatedHide();
        // Hiding also takes effect at once for isVisible(), and hideAnimationFinished follows
        // afterwards.
        QVERIFY(!bar.isVisible());
        QVERIFY(hidden.wait());
        QCOMPARE(bar.messageType(), ZuvoMessageWidget::Warning);
        QCOMPARE(bar.position(), ZuvoMessageWidget::Header);

        QAction a(QStringLiteral("Act"));
        QAction b(QStringLiteral("Bct"));
        bar.addAction(&a);
        bar.addAction(&b);
        // Adding an action twice must not create a second button, hence three tool buttons and not
        // four below.
        bar.addAction(&a);
        QCOMPARE(bar.findChildren<QToolButton *>().size(), 3); // two actions and the close button
        // A hidden action shows no button, and gets it back when shown again.
        auto buttonOf = [&bar](QAction *action) {
            // Looks the button up afresh on each call, so the checks hold whether a button is
            // hidden and reused or replaced.
            const QList<QToolButton *> buttons = bar.findChildren<QToolButton *>();
            for (QToolButton *button : buttons) {
                if (button->defaultAction() == action) {
                    return button;
                }
            }
            return static_cast<QToolButton *>(nullptr);
        };
        // The bar was hidden above, and a button inside a hidden bar never reports itself visible.
        bar.animatedShow();
        QVERIFY(buttonOf(&b)->isVisible());
        b.setVisible(false);
        QVERIFY(!buttonOf(&b)->isVisible());
        QVERIFY(buttonOf(&a)->isVisible());
        b.setVisible(true);
        QVERIFY(buttonOf(&b)->isVisible());
        bar.clearActions();
        // Counted without returning to the event loop, so the action buttons must be gone
        // immediately, leaving only the close button.
        QCOMPARE(bar.findChildren<QToolButton *>().size(), 1);
        QSignalSpy links(&bar, &ZuvoMessageWidget::linkActivated);
        bar.setCloseButtonVisible(false);
        QVERIFY(!bar.isCloseButtonVisible());
    }

    // Walks the override cursor stack from empty to two guards and back to empty.
    void cursorSaverNests()
    {
        QVERIFY(!QGuiApplication::overrideCursor());
        {
            ZuvoCursorSaver outer(Qt::WaitCursor);
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                ZuvoCursorSaver inner(Qt::ArrowCursor);
                QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
                inner.restoreCursor();
                QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            }
            // The inner guard's destructor has run by now. Had it popped a second time after
            // restoreCursor(), the outer wait cursor would be gone.
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // "visible" lists first-column texts in tree order, each parent before its child.
    void treeSearchLine_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("empty") << QString()
                               << QStringList { "example.org", "key1", "other.net", "key2" };
        // "SELECTOR" matches "selector a" in the second column of key1; example.org does not match
        // itself but stays as the parent of a match.
        QTest::newRow("second column, any case")
            << "SELECTOR" << QStringList { "example.org", "key1" };
        QTest::newRow("parent keeps its matching child")
            << "key2" << QStringList { "other.net", "key2" };
        QTest::newRow("nothing") << "zzz" << QStringList {};
    }
    // Builds two parents with one child each, filters them, and collects the items that are not
    // hidden.
    void treeSearchLine()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, visible);
        QTreeWidget tree;
        tree.setColumnCount(2);
        auto one = new QTreeWidgetItem(
            &tree, { QStringLiteral("example.org"), QStringLiteral("domain") });
        new QTreeWidgetItem(one, { QStringLiteral("key1"), QStringLiteral("selector a") });
        auto two
            = new QTreeWidgetItem(&tree, { QStringLiteral("other.net"), QStringLiteral("domain") });
        new QTreeWidgetItem(two, { QStringLiteral("key2"), QStringLiteral("b") });
        ZuvoTreeWidgetSearchLine line(nullptr, &tree);
        line.setText(search);
        QStringList shown;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            // isHidden() reports the item's own flag, not that of its parent, so for "zzz" each of
            // the four items must be hidden individually.
            if (!(*it)->isHidden()) {
                shown << (*it)->text(0);
            }
        }
        QCOMPARE(shown, visible);
    }

    void returnKeyStaysInTheLineEdit()
    {
        QDialog dialog;
        auto layout = new QVBoxLayout(&dialog);
        auto edit = new QLineEdit(&dialog);
        layout->addWidget(edit);
        ZuvoLineEditEventHandler::catchReturnKey(edit);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy returned(edit, &QLineEdit::returnPressed);
        dialog.show();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        // Both the main Return key and the keypad Enter key must still reach the line edit and
        // emit returnPressed.
        QCOMPARE(returned.count(), 2);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(dialog.isVisible());
    }

    void dateAndTimeCombos()
    {
        ZuvoDateComboBox date;
        // 31 is 1 + 2 + 4 + 8 + 16, which turns on all five options.
        date.setOptions(ZuvoDateComboBox::Options(31));
        QSignalSpy changed(&date, &ZuvoDateComboBox::dateChanged);
        const QDate target(2027, 3, 14);
        date.setDate(target);
        QCOMPARE(date.date(), target);
        QCOMPARE(changed.count(), 1);
        date.setDate(target);
        // Setting the same date again must not emit dateChanged a second time.
        QCOMPARE(changed.count(), 1);
        date.setMinimumDate(QDate(2028, 1, 1), QStringLiteral("too early"));
        // The minimum does not move the current date: 14 March 2027 stays set but lies before 1
        // January 2028, so it becomes invalid.
        QVERIFY(!date.isValid());

        ZuvoTimeComboBox time;
        QSignalSpy timeChanged(&time, &ZuvoTimeComboBox::timeChanged);
        time.setTime(QTime(9, 30));
        QCOMPARE(time.time(), QTime(9, 30));
        QCOMPARE(timeChanged.count(), 1);
    }

    void iconButton()
    {
        ZuvoIconButton button;
        QVERIFY(button.icon().isEmpty());
        QSignalSpy changed(&button, &ZuvoIconButton::iconChanged);
        button.setIcon(QStringLiteral("mail-mark-important"));
        button.setIcon(QStringLiteral("mail-mark-important"));
        // Two calls with the same icon name give one signal.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(button.icon(), QStringLiteral("mail-mark-important"));
    }
};

ZUVO_TEST_GUI_MAIN(ZuvoWidgetsTest)
#include "tst_zuvowidgets.moc"
