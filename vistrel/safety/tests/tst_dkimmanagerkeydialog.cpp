// The stored DKIM keys in their list and dialog, offscreen, with scripted answers.
#include "medulo/dkim/dkimmanagerkey.h"
#include "medulo/dkim/dkimmanagerkeymodel.h"
#include "testsupport/testenvironment.h"
#include "vistrel/safety/dkimmanagerkeydialog.h"
#include "vistrel/safety/dkimmanagerkeytreeview.h"
#include "vistrel/safety/dkimmanagerkeywidget.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Vistrel;

namespace
{
// The two dates are constants, so a list read back from the store can be compared with the list
// that was saved, whatever day the test runs on.
Medulo::KeyInfo key(const QString &value, const QString &selector, const QString &domain)
{
    Medulo::KeyInfo info;
    info.keyValue = value;
    info.selector = selector;
    info.domain = domain;
    info.storedAtDateTime = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    info.lastUsedDateTime = QDateTime(QDate(2026, 12, 30), QTime(9, 0));
    return info;
}

// The order is part of the fixture: tests address these entries by source row, where 0 is s1, 1 is
// s2 and 2 is mail. The list is static, so the returned reference stays valid after the call.
const QList<Medulo::KeyInfo> &storedKeys()
{
    // The same key published under two selectors, as providers commonly do.
    static const QList<Medulo::KeyInfo> keys {
        key(QStringLiteral("MIIBshared"), QStringLiteral("s1"), QStringLiteral("bank.example")),
        key(QStringLiteral("MIIBshared"), QStringLiteral("s2"), QStringLiteral("bank.example")),
        key(QStringLiteral("MIIBother"), QStringLiteral("mail"), QStringLiteral("shop.example"))
    };
    return keys;
}

// Fills a temporary menu for the given index and returns its entry texts in menu order, leaving
// out separators. An invalid index, written {} by the callers, stands for a click on empty space.
QStringList menuTexts(DKIMManagerKeyTreeView *view, const QModelIndex &index)
{
    QMenu menu;
    view->fillContextMenu(&menu, index);
    QStringList texts;
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

// Runs the first entry whose text matches exactly. The action runs to its end inside this call, so
// an answer to a confirmation has to be pushed beforehand.
void trigger(DKIMManagerKeyTreeView *view, const QModelIndex &index, const QString &text)
{
    QMenu menu;
    view->fillContextMenu(&menu, index);
    for (QAction *action : menu.actions()) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
    }
    // QFAIL records the failure and returns from this helper alone; the calling test carries on
    // with its next statement.
    QFAIL(qPrintable(QStringLiteral("no entry ") + text));
}

// Rows count positions in the view's own model, after sorting and filtering, and not positions in
// storedKeys(). The old selection is cleared first, so exactly the given rows end up selected.
void selectRows(DKIMManagerKeyTreeView *view, const QList<int> &rows)
{
    view->selectionModel()->clearSelection();
    for (int row : rows) {
        // Select adds to what is already selected, which lets the loop build up several rows. The
        // Rows flag widens the cell in column 0 to its whole row.
        view->selectionModel()->select(
            view->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Selectors identify the rows here because the key value cannot: s1 and s2 both carry MIIBshared.
QStringList selectorsOf(const QList<Medulo::KeyInfo> &keys)
{
    QStringList selectors;
    for (const auto &k : keys) {
        selectors << k.selector;
    }
    return selectors;
}
}

class DKIMManagerKeyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void emptyStoreShowsNoMenu();
    void columns();
    void menuEntries();
    void removeChosenRowOnly_data();
    void removeChosenRowOnly();
    void removeNeedsConfirmation();
    void copyKey();
    void deleteAllAndFilter();
    void cancelKeepsStoreOkWrites();
    void resetUndoesDeletions();
    void returnInSearchDoesNotClose();
    void headerStateSurvives();
};

void DKIMManagerKeyTest::init()
{
    ZuvoTest::resetSingletons();
    Medulo::DKIMManagerKey::self()->saveKeys(storedKeys());
    // Later tests count down from these three keys. If this check fails in init(), Qt Test skips
    // the test function itself.
    QCOMPARE(Medulo::DKIMManagerKey::self()->keys().size(), 3);
}

void DKIMManagerKeyTest::cleanup()
{
    // An answer still waiting means that a question the test expected was never asked. The count
    // is taken before reset(), while leftovers can still be seen.
    QCOMPARE(ZuvoMessageBox::Testing::pendingAnswers(), 0);
    ZuvoMessageBox::Testing::reset();
}

void DKIMManagerKeyTest::emptyStoreShowsNoMenu()
{
    // Replaces the three keys that init() saved. The dialog loads the store by itself, whereas a
    // bare DKIMManagerKeyWidget has to be told to with loadKeys().
    Medulo::DKIMManagerKey::self()->saveKeys({});
    DKIMManagerKeyDialog dialog;
    auto *view = dialog.findChild<DKIMManagerKeyTreeView *>();
    QCOMPARE(view->model()->rowCount(), 0);
    // With no rows, even "Delete All" is left out.
    QVERIFY(menuTexts(view, {}).isEmpty());
}

void DKIMManagerKeyTest::columns()
{
    DKIMManagerKeyWidget widget;
    widget.loadKeys();
    auto *view
        = widget.findChild<DKIMManagerKeyTreeView *>(QStringLiteral("mDKIMManagerKeyTreeView"));
    QVERIFY(view);
    // Columns 3 and 6 exist in the model but start hidden; the loop below checks that the other
    // five stay visible.
    QVERIFY(view->isColumnHidden(3));
    QVERIFY(view->isColumnHidden(6));
    for (int column : { 0, 1, 2, 4, 5 }) {
        QVERIFY(!view->isColumnHidden(column));
    }
    QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(view->model()->rowCount(), 3);
}

// The entries follow the selection: none gives only "Delete All", one row adds copying and
// removing, and several rows drop "Copy Key" and use the plural label.
void DKIMManagerKeyTest::menuEntries()
{
    DKIMManagerKeyWidget widget;
    widget.loadKeys();
    auto *view = widget.findChild<DKIMManagerKeyTreeView *>();
    // Empty space below the rows.
    QCOMPARE(menuTexts(view, {}), QStringList { QStringLiteral("Delete All") });
    selectRows(view, { 0 });
    QCOMPARE(menuTexts(view, view->model()->index(0, 0)),
        (QStringList { QStringLiteral("Copy Key"), QStringLiteral("Remove Key"),
            QStringLiteral("Delete All") }));
    // The clicked index is row 0 again, as in the case before, so the change in the entries comes
    // from the number of selected rows.
    selectRows(view, { 0, 2 });
    QCOMPARE(menuTexts(view, view->model()->index(0, 0)),
        (QStringList { QStringLiteral("Remove Keys"), QStringLiteral("Delete All") }));
}

// sourceRows are rows of the source model and remaining holds the selectors left over. Source row
// 1 is s2, so s1 and mail remain. A removal that matched by key value would also take s1, since
// both hold MIIBshared, and would leave only mail.
void DKIMManagerKeyTest::removeChosenRowOnly_data()
{
    QTest::addColumn<QList<int>>("sourceRows");
    QTest::addColumn<QStringList>("remaining");
    QTest::newRow("second of two rows with the same key")
        << QList<int> { 1 } << QStringList { QStringLiteral("s1"), QStringLiteral("mail") };
    QTest::newRow("first of two rows with the same key")
        << QList<int> { 0 } << QStringList { QStringLiteral("s2"), QStringLiteral("mail") };
    QTest::newRow("both rows with the same key")
        << QList<int> { 0, 1 } << QStringList { QStringLiteral("mail") };
    QTest::newRow("the other key")
        << QList<int> { 2 } << QStringList { QStringLiteral("s1"), QStringLiteral("s2") };
}

void DKIMManagerKeyTest::removeChosenRowOnly()
{
    QFETCH(QList<int>, sourceRows);
    QFETCH(QStringList, remaining);
    DKIMManagerKeyWidget widget;
    widget.loadKeys();
    auto *view = widget.findChild<DKIMManagerKeyTreeView *>();
    view->sortByColumn(1, Qt::DescendingOrder); // the view's order differs from the model's
    auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
    QVERIFY(proxy);
    view->selectionModel()->clearSelection();
    for (int row : sourceRows) {
        // The selection model works on the proxy's indexes, so each source row is translated
        // first. Using the source row number directly could pick another key once the view is
        // sorted.
        const QModelIndex index = proxy->mapFromSource(proxy->sourceModel()->index(row, 0));
        view->selectionModel()->select(
            index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Pushed before the trigger because the question comes up while the action is still running.
    ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::PrimaryAction);
    const QModelIndex clicked
        = proxy->mapFromSource(proxy->sourceModel()->index(sourceRows.constFirst(), 0));
    trigger(view, clicked,
        sourceRows.size() == 1 ? QStringLiteral("Remove Key") : QStringLiteral("Remove Keys"));
    // The expected selectors are in stored order, not in the descending order the view shows.
    QCOMPARE(selectorsOf(view->keyInfos()), remaining);
    // Nothing reaches the store yet.
    QCOMPARE(Medulo::DKIMManagerKey::self()->keys().size(), 3);
}

void DKIMManagerKeyTest::removeNeedsConfirmation()
{
    DKIMManagerKeyWidget widget;
    widget.loadKeys();
    auto *view = widget.findChild<DKIMManagerKeyTreeView *>();
    selectRows(view, { 0, 1 });
    // SecondaryAction declines the question, so all three keys must still be listed afterwards.
    ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::SecondaryAction);
    trigger(view, view->model()->index(0, 0), QStringLiteral("Remove Keys"));
    QCOMPARE(view->keyInfos().size(), 3);
    // Copied into a value, because constLast() returns a reference into a list that may be gone
    // once this statement ends.
    const ZuvoMessageBox::Question question = ZuvoMessageBox::Testing::questions().constLast();
    QCOMPARE(question.type, ZuvoMessageBox::QuestionType::QuestionTwoActions);
    QCOMPARE(question.text, QStringLiteral("Do you want to delete these keys?"));
    QCOMPARE(question.title, QStringLiteral("Delete Keys"));
}

void DKIMManagerKeyTest::copyKey()
{
    DKIMManagerKeyWidget widget;
    widget.loadKeys();
    auto *view = widget.findChild<DKIMManagerKeyTreeView *>();
    view->sortByColumn(0, Qt::DescendingOrder); // shop.example first
    selectRows(view, { 0 });
    // After the sort, view row 0 is source row 2, whose key is MIIBother. Reading row 0 of the
    // unsorted model would put MIIBshared on the clipboard instead.
    trigger(view, view->model()->index(0, 0), QStringLiteral("Copy Key"));
    QCOMPARE(
        QGuiApplication::clipboard()->text(QClipboard::Clipboard), QStringLiteral("MIIBother"));
}

void DKIMManagerKeyTest::deleteAllAndFilter()
{
    DKIMManagerKeyWidget widget;
    widget.loadKeys();
    auto *view = widget.findChild<DKIMManagerKeyTreeView *>();
    auto *search = widget.findChild<QLineEdit *>(QStringLiteral("searchlineedit"));
    search->setText(QStringLiteral("nothing matches this"));
    QCOMPARE(view->model()->rowCount(), 0);
    // The three keys are still loaded but filtered out, so the menu depends on the rows shown and
    // not on the rows held.
    QVERIFY(menuTexts(view, {}).isEmpty());
    search->setText(QStringLiteral("shop"));
    QCOMPARE(view->model()->rowCount(), 1);
    ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::PrimaryAction);
    trigger(view, {}, QStringLiteral("Delete All"));
    // The filter shows one row of three, yet the list ends up empty: "Delete All" also removes the
    // rows that the filter hides.
    QVERIFY(view->keyInfos().isEmpty());
    const ZuvoMessageBox::Question question = ZuvoMessageBox::Testing::questions().constLast();
    // Deleting everything is asked as a dangerous warning, while removing selected keys is asked
    // as a plain question.
    QCOMPARE(question.type, ZuvoMessageBox::QuestionType::WarningTwoActions);
    QVERIFY(question.options.testFlag(ZuvoMessageBox::Dangerous));
}

void DKIMManagerKeyTest::cancelKeepsStoreOkWrites()
{
    {
        DKIMManagerKeyDialog dialog;
        auto *view = dialog.findChild<DKIMManagerKeyTreeView *>();
        selectRows(view, { 0 });
        // Called directly and with no answer pushed: the confirmation belongs to the menu entry,
        // not to this method.
        view->deleteSelectedItems();
        QCOMPARE(view->keyInfos().size(), 2);
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QCOMPARE(Medulo::DKIMManagerKey::self()->keys(), storedKeys());
    {
        DKIMManagerKeyDialog dialog;
        auto *view = dialog.findChild<DKIMManagerKeyTreeView *>();
        auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
        // Source row 1 is s2, one of the two rows with the same key value, so the comparison below
        // also shows that s1 survives the write to the store.
        view->selectionModel()->select(proxy->mapFromSource(proxy->sourceModel()->index(1, 0)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->deleteSelectedItems();
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // The chosen row is gone from the store, and only that one; a fresh start reads the same.
    QCOMPARE(selectorsOf(Medulo::DKIMManagerKey::self()->keys()),
        (QStringList { QStringLiteral("s1"), QStringLiteral("mail") }));
    // Drops the manager in use, so that the next self() has to read the saved keys again instead
    // of returning its list from memory.
    ZuvoTest::resetSingletons();
    QCOMPARE(selectorsOf(Medulo::DKIMManagerKey::self()->keys()),
        (QStringList { QStringLiteral("s1"), QStringLiteral("mail") }));
}

void DKIMManagerKeyTest::resetUndoesDeletions()
{
    DKIMManagerKeyWidget widget;
    widget.loadKeys();
    auto *view = widget.findChild<DKIMManagerKeyTreeView *>();
    view->clear();
    QVERIFY(view->keyInfos().isEmpty());
    // resetKeys() must bring back the whole list in its original order, not merely three rows.
    widget.resetKeys();
    QCOMPARE(view->keyInfos(), storedKeys());
}

void DKIMManagerKeyTest::returnInSearchDoesNotClose()
{
    DKIMManagerKeyDialog dialog;
    dialog.show();
    // Return in a QDialog normally presses the default button, which would accept the dialog. The
    // spy is connected before any typing, so an acceptance at any point would be counted.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    auto *search = dialog.findChild<QLineEdit *>(QStringLiteral("searchlineedit"));
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("bank"));
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QCOMPARE(accepted.count(), 0);
    // "bank" matches the two bank.example rows, s1 and s2, which shows that the typed text reached
    // the filter.
    QCOMPARE(dialog.findChild<DKIMManagerKeyTreeView *>()->model()->rowCount(), 2);
}

void DKIMManagerKeyTest::headerStateSurvives()
{
    {
        DKIMManagerKeyDialog dialog;
        // The inner block destroys this dialog before the second one is built, so the width can
        // only reach the second one through saved state.
        dialog.findChild<DKIMManagerKeyTreeView *>()->header()->resizeSection(1, 287);
    }
    DKIMManagerKeyDialog dialog;
    QCOMPARE(dialog.findChild<DKIMManagerKeyTreeView *>()->header()->sectionSize(1), 287);
}

ZUVO_TEST_GUI_MAIN(DKIMManagerKeyTest)
#include "tst_dkimmanagerkeydialog.moc"
