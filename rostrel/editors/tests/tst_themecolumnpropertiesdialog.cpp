/*
 * Drives a ThemeColumnPropertiesDialog through its child widgets, found by type, and checks what
 * ends up in the Theme::Column behind it. Each row of answers_data() gives answers() a label to
 * type and a way to leave the dialog: the edits must reach the column on acceptance and leave it
 * untouched on cancel. In both tests the column is declared before the dialog, so it outlives the
 * dialog that was given its address.
 */
#include "rostrel/editors/themecolumnpropertiesdialog.h"
#include "rostrel/model/sortorder.h"
#include "testsupport/testenvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;

class ThemeColumnPropertiesDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expectedLabel");
        QTest::addColumn<bool>("changed");

        QTest::newRow("ok") << QStringLiteral("When") << QStringLiteral("ok")
                            << QStringLiteral("When") << true;
        // An empty label is replaced when the dialog is accepted, while the next row shows that
        // two spaces count as text and are not trimmed.
        QTest::newRow("empty label")
            << QString() << QStringLiteral("ok") << QStringLiteral("Unnamed Column") << true;
        QTest::newRow("spaces kept")
            << QStringLiteral("  ") << QStringLiteral("ok") << QStringLiteral("  ") << true;
        QTest::newRow("ctrl+return") << QStringLiteral("Keyed") << QStringLiteral("shortcut")
                                     << QStringLiteral("Keyed") << true;
        QTest::newRow("cancel") << QStringLiteral("Dropped") << QStringLiteral("cancel")
                                << QStringLiteral("Date") << false;
    }
    void answers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QString, expectedLabel);
        QFETCH(bool, changed);

        Theme::Column column;
        column.setLabel(QStringLiteral("Date"));
        // The two flags start out opposite to each other. Toggling both boxes turns true/false
        // into false/true on acceptance, which is why the end of the test compares
        // visibleByDefault() with !changed and isSenderOrReceiver() with changed.
        column.setVisibleByDefault(true);
        column.setIsSenderOrReceiver(false);
        column.setMessageSorting(SortOrder::SortMessagesByDateTime);

        ThemeColumnPropertiesDialog dlg(nullptr, &column, QStringLiteral("Column Properties"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Column Properties"));
        auto label = dlg.findChild<QLineEdit *>();
        QCOMPARE(label->text(), QStringLiteral("Date"));
        auto sorting = dlg.findChild<QComboBox *>();
        QCOMPARE(sorting->currentData().toInt(), int(SortOrder::SortMessagesByDateTime));
        // Every sorting is offered, the most recent in the subtree included.
        QVERIFY(sorting->findData(int(SortOrder::SortMessagesByDateTimeOfMostRecent)) >= 0);
        const auto checks = dlg.findChildren<QCheckBox *>();
        QCOMPARE(checks.size(), 2);

        label->setText(typed);
        for (QCheckBox *c : checks) {
            c->toggle();
        }
        // The entry is looked up by its data, so the test does not depend on the order of the
        // list.
        sorting->setCurrentIndex(
            sorting->findData(int(SortOrder::SortMessagesByDateTimeOfMostRecent)));

        auto buttons = dlg.findChild<QDialogButtonBox *>();
        if (how == QLatin1String("ok")) {
            buttons->button(QDialogButtonBox::Ok)->click();
        } else if (how == QLatin1String("shortcut")) {
            // Shortcuts are matched in the active window, so the key press has to wait until the
            // dialog is shown and active.
            dlg.show();
            dlg.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            QTest::keyClick(label, Qt::Key_Return, Qt::ControlModifier);
            // A button's shortcut clicks it after a short animation.
            QTRY_COMPARE(dlg.result(), int(QDialog::Accepted));
        } else {
            buttons->button(QDialogButtonBox::Cancel)->click();
        }
        QCOMPARE(dlg.result(), changed ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(column.label(), expectedLabel);
        QCOMPARE(column.visibleByDefault(), !changed);
        QCOMPARE(column.isSenderOrReceiver(), changed);
        QCOMPARE(column.messageSorting(),
            changed ? SortOrder::SortMessagesByDateTimeOfMostRecent
                    : SortOrder::SortMessagesByDateTime);
    }

    void unlistedSortingWritesFirstEntry()
    {
        Theme::Column column;
        // No entry carries the value 77, so the combo box falls back to index 0. Accepting without
        // any edit then replaces 77 in the column with the data of that first entry.
        column.setMessageSorting(static_cast<SortOrder::MessageSorting>(77));
        ThemeColumnPropertiesDialog dlg(nullptr, &column, QStringLiteral("Add New Column"));
        auto sorting = dlg.findChild<QComboBox *>();
        QCOMPARE(sorting->currentIndex(), 0);
        dlg.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(int(column.messageSorting()), sorting->itemData(0).toInt());
    }
};

ZUVO_TEST_GUI_MAIN(ThemeColumnPropertiesDialogTest)
#include "tst_themecolumnpropertiesdialog.moc"
