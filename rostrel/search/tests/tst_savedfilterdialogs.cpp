// The saved-filter menu, the configure dialog with its list, and the name dialog, over a real
// main configuration file.
#include "rostrel/search/configurefiltersdialog.h"
#include "rostrel/search/configurefilterslistwidget.h"
#include "rostrel/search/configurefilterswidget.h"
#include "rostrel/search/filterlistwidgetitem.h"
#include "rostrel/search/filternamedialog.h"
#include "rostrel/search/filtersavedmanager.h"
#include "rostrel/search/filtersavedmenu.h"
#include "testsupport/testenvironment.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Rostrel::Core;

namespace
{
// One way in to the main configuration for the helpers and cleanup(), so that what writeFilters()
// stores and what storedName() reads belong to the same file.
ZuvoSharedConfig::Ptr config()
{
    return ZuvoSharedConfig::openConfig();
}

// Each inner list is a name, an identifier and, if wanted, an icon name. The first two are read
// without a size check, so a filter without an identifier still has to pass an empty string in
// second place.
void writeFilters(const QList<QStringList> &filters)
{
    for (int i = 0; i < filters.size(); ++i) {
        ZuvoConfigGroup grp(config(), QStringLiteral("Filter_%1").arg(i));
        grp.writeEntry("name", filters.at(i).at(0));
        // An empty identifier leaves the key out of the group altogether, which is how
        // configureDialogLists() gets a row whose identifier is empty.
        if (!filters.at(i).at(1).isEmpty()) {
            grp.writeEntry("identifier", filters.at(i).at(1));
        }
        if (filters.at(i).size() > 2) {
            grp.writeEntry("iconName", filters.at(i).at(2));
        }
    }
    // The count has to match the groups written above: two filters give Filter_0, Filter_1 and a
    // NumberFilter of 2.
    config()->group(QStringLiteral("General")).writeEntry("NumberFilter", int(filters.size()));
    config()->sync();
}

// Reads through config() on each call, so it also sees the marker that editing() writes without a
// sync(). A group without a name gives an empty string.
QString storedName(int i)
{
    return config()->group(QStringLiteral("Filter_%1").arg(i)).readEntry("name", QString());
}

// Separators become "--", so a single list comparison checks the entries, their order and their
// grouping.
QStringList texts(const QMenu &menu)
{
    QStringList out;
    for (QAction *a : menu.actions()) {
        out << (a->isSeparator() ? QStringLiteral("--") : a->text());
    }
    return out;
}

// Runs `step` on the modal dialog that the next call opens, once it is up.
void onNextModal(const std::function<void(QDialog *)> &step)
{
    // Has to be called before the code that opens the dialog: the zero timer fires in the next
    // event loop to run, which is the dialog's own. The step is captured by value because the
    // caller's function object may be gone by then.
    QTimer::singleShot(0, qApp, [step]() {
        auto dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A failed check leaves only this lambda: the step is skipped, and the test function goes
        // on with the failure recorded.
        QVERIFY(dlg);
        step(dlg);
    });
}

// Expects a dialog with a button box that has an Ok button; the box is used without a null check.
QPushButton *okButton(QDialog *dlg)
{
    return dlg->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

// Found by object name, so the dialog's line edit has to keep the name mName.
QLineEdit *nameField(QDialog *dlg)
{
    return dlg->findChild<QLineEdit *>(QStringLiteral("mName"));
}
}

class SavedFilterDialogsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test function and every data row. Stored filters, singletons
    // and queued message box answers all outlive a test otherwise, so each test starts empty and
    // writes the filters it needs.
    void cleanup()
    {
        QFile::remove(config()->filePath());
        ZuvoTest::resetSingletons();
        ZuvoMessageBox::Testing::reset();
    }

    void menuWithoutFilters()
    {
        FilterSavedMenu menu;
        // The menu fills itself on aboutToShow, so emitting the signal is enough and no popup has
        // to be opened. Without filters there is no separator above "Save Filter...".
        Q_EMIT menu.aboutToShow();
        QCOMPARE(texts(menu),
            (QStringList { QStringLiteral("Save Filter..."), QStringLiteral("--"),
                QStringLiteral("Configure...") }));
    }

    void menuIsRebuiltOnEachShowing()
    {
        writeFilters({ { QStringLiteral("A"), QStringLiteral("idA") },
            { QStringLiteral("B"), QStringLiteral("idB") } });
        FilterSavedMenu menu;
        Q_EMIT menu.aboutToShow();
        const QStringList expected { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("--"),
            QStringLiteral("Save Filter..."), QStringLiteral("--"),
            QStringLiteral("Configure...") };
        QCOMPARE(texts(menu), expected);
        // A QPointer turns null when its object is destroyed, which tells a menu built anew from
        // one whose actions were merely given new texts.
        QPointer<QAction> oldA = menu.actions().first();

        // The rename goes to the manager while the menu still holds the old entries; the next
        // aboutToShow has to pick it up.
        FilterSavedManager::self()->updateFilter(
            QStringLiteral("idB"), QStringLiteral("B2"), QString());
        Q_EMIT menu.aboutToShow();
        QVERIFY(!oldA); // the old entries went with the rebuild
        QStringList renamed = expected;
        renamed[1] = QStringLiteral("B2");
        QCOMPARE(texts(menu), renamed);

        QSignalSpy activated(FilterSavedManager::self(), &FilterSavedManager::activateFilter);
        QSignalSpy save(&menu, &FilterSavedMenu::saveFilter);
        QSignalSpy configure(&menu, &FilterSavedMenu::configureFilters);
        // The indexes follow the expected list, separators included: 0 is A, 1 is B2, 2 a
        // separator, 3 "Save Filter...", 4 a separator and 5 "Configure...".
        menu.actions().at(1)->trigger();
        menu.actions().at(3)->trigger();
        menu.actions().at(5)->trigger();
        QCOMPARE(activated.size(), 1);
        // A filter is activated by its identifier, so the rename to B2 leaves the argument at idB.
        QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("idB"));
        QCOMPARE(save.size(), 1);
        QCOMPARE(configure.size(), 1);
    }

    // The text is trimmed and then compared with the existing names, case included: "  Work "
    // becomes "Work" and is refused, while "work" is a different name and is accepted.
    void nameRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("   ") << false;
        QTest::newRow("taken after trimming") << QStringLiteral("  Work ") << false;
        QTest::newRow("other case") << QStringLiteral("work") << true;
        QTest::newRow("new") << QStringLiteral(" Other ") << true;
    }
    void nameRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        FilterNameDialog dlg;
        QVERIFY(!okButton(&dlg)->isEnabled());
        dlg.setExistingFilterNames({ QStringLiteral("Work"), QStringLiteral("Home") });
        // Setting and clearing the field makes an edit after the names are known. The "empty" row
        // types no key at all and would otherwise test only the initial state.
        nameField(&dlg)->setText(QStringLiteral("x"));
        nameField(&dlg)->clear();
        // Typed key by key, so the button may change on the way: "  Wor" is still free, "  Work"
        // is taken. What counts is the state after the last key.
        QTest::keyClicks(nameField(&dlg), text);
        QCOMPARE(okButton(&dlg)->isEnabled(), enabled);
        // The name comes back as typed.
        QCOMPARE(dlg.filterName(), text);
    }

    void existingNamesApplyFromTheNextEdit()
    {
        FilterNameDialog dlg;
        dlg.setFilterName(QStringLiteral("Work"));
        QVERIFY(okButton(&dlg)->isEnabled());
        // Handing over the names does not judge the text already in the field, so OK stays on
        // although "Work" is now taken. A caller that needs the check at once must cause an edit.
        dlg.setExistingFilterNames({ QStringLiteral("Work") });
        QVERIFY(okButton(&dlg)->isEnabled());
        // The blank changes the text but not the trimmed name: "Work " is still "Work", and this
        // time it is compared with the names.
        QTest::keyClick(nameField(&dlg), Qt::Key_Space);
        QVERIFY(!okButton(&dlg)->isEnabled());
        QVERIFY(dlg.iconName().isEmpty());
        dlg.setIconName(QStringLiteral("mail-flag"));
        QCOMPARE(dlg.iconName(), QStringLiteral("mail-flag"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Edit Filter"));
    }

    void configureDialogLists()
    {
        // Two filters share the name A, and the second has no identifier; both must still get a
        // row of their own.
        writeFilters({ { QStringLiteral("A"), QStringLiteral("idA"), QStringLiteral("mail-flag") },
            { QStringLiteral("A"), QString() } });
        ConfigureFiltersDialog dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Configure Filter"));
        QCOMPARE(dlg.size(), QSize(600, 400));
        auto list
            = dlg.findChild<ConfigureFiltersListWidget *>(QStringLiteral("mListFiltersWidget"));
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        // The cast is unchecked and relies on the list holding FilterListWidgetItem rows.
        auto first = static_cast<FilterListWidgetItem *>(list->item(0));
        QCOMPARE(first->text(), QStringLiteral("A"));
        QCOMPARE(first->identifier(), QStringLiteral("idA"));
        QCOMPARE(first->iconName(), QStringLiteral("mail-flag"));
        QVERIFY(static_cast<FilterListWidgetItem *>(list->item(1))->identifier().isEmpty());

        auto box = dlg.findChild<QDialogButtonBox *>();
        QCOMPARE(box->standardButtons(), QDialogButtonBox::Close);
        QSignalSpy rejected(&dlg, &QDialog::rejected);
        // Close ends the dialog through rejected; there is no accept path, as its box has no other
        // button.
        box->button(QDialogButtonBox::Close)->click();
        QCOMPARE(rejected.size(), 1);
    }

    // The last two columns are the name of row 0 in the list and in the store after the dialog
    // closes. An empty icon means that the dialog's icon is left alone.
    void editing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("stored");

        // The store is given a marker name first, so that a write shows.
        QTest::newRow("rename trims") << QStringLiteral("  New  ") << QString() << true
                                      << QStringLiteral("New") << QStringLiteral("New");
        // Both values equal what the row already holds, so the marker survives in the store.
        QTest::newRow("same name and icon writes nothing")
            << QStringLiteral("A") << QStringLiteral("mail-flag") << true << QStringLiteral("A")
            << QStringLiteral("marker");
        // The name stays A but the icon differs, so the filter is written and its name replaces
        // the marker.
        QTest::newRow("new icon only") << QStringLiteral("A") << QStringLiteral("mail-tag") << true
                                       << QStringLiteral("A") << QStringLiteral("A");
        // Trimming leaves nothing, so even an accepted dialog keeps A in the list and the marker
        // in the store.
        QTest::newRow("blank name changes nothing")
            << QStringLiteral("   ") << QString() << true << QStringLiteral("A")
            << QStringLiteral("marker");
        QTest::newRow("another filter's name is fine")
            << QStringLiteral("B") << QString() << true << QStringLiteral("B")
            << QStringLiteral("B");
        QTest::newRow("cancelled") << QStringLiteral("New") << QString() << false
                                   << QStringLiteral("A") << QStringLiteral("marker");
    }
    void editing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, icon);
        QFETCH(bool, accept);
        QFETCH(QString, listed);
        QFETCH(QString, stored);

        writeFilters({ { QStringLiteral("A"), QStringLiteral("idA"), QStringLiteral("mail-flag") },
            { QStringLiteral("B"), QStringLiteral("idB") } });
        ConfigureFiltersWidget widget;
        auto list = widget.findChild<ConfigureFiltersListWidget *>();
        // Must come after the widget has read the filters: the list then shows A while the store
        // says marker, so an A in the store afterwards can only come from a write.
        config()->group(QStringLiteral("Filter_0")).writeEntry("name", QStringLiteral("marker"));

        bool okAtOnce = false;
        onNextModal([&](QDialog *dlg) {
            okAtOnce = okButton(dlg)->isEnabled();
            QCOMPARE(nameField(dlg)->text(), QStringLiteral("A"));
            nameField(dlg)->setText(typed);
            if (!icon.isEmpty()) {
                static_cast<FilterNameDialog *>(dlg)->setIconName(icon);
            }
            // Calls accept() directly and not through the OK button, so that the blank name gets
            // past the dialog and reaches the code that handles its result.
            accept ? dlg->accept() : dlg->reject();
        });
        // The dialog runs inside this emit. The locals captured by reference are therefore still
        // alive in the step, and the edit is finished when the next line runs.
        Q_EMIT list->itemDoubleClicked(list->item(0));
        QVERIFY(okAtOnce);
        QCOMPARE(list->item(0)->text(), listed);
        QCOMPARE(storedName(0), stored);
        QCOMPARE(storedName(1), QStringLiteral("B"));
        if (!icon.isEmpty()) {
            QCOMPARE(static_cast<FilterListWidgetItem *>(list->item(0))->iconName(), icon);
        }
    }

    void removingAsksFirst()
    {
        writeFilters({ { QStringLiteral("A"), QStringLiteral("idA") },
            { QStringLiteral("B"), QStringLiteral("idB") } });
        ConfigureFiltersDialog dlg;
        dlg.show();
        // The list has to be laid out before the row positions and the viewport height below mean
        // anything.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto list = dlg.findChild<ConfigureFiltersListWidget *>();
        const QPoint onFirst = list->visualItemRect(list->item(0)).center();
        const auto chooseFromContextMenu = [&](const QPoint &pos, const QString &entry) {
            bool shown = false;
            // Writes to `shown` by reference, so it has to run before the enclosing lambda
            // returns.
            QTimer::singleShot(0, qApp, [&]() {
                auto menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                shown = menu != nullptr;
                if (!menu) {
                    return;
                }
                for (QAction *a : menu->actions()) {
                    if (a->text() == entry) {
                        menu->close();
                        a->trigger();
                        return;
                    }
                }
                // Without a matching entry the menu is closed all the same, so no popup is left
                // open.
                menu->close();
            });
            Q_EMIT list->customContextMenuRequested(pos);
            QCoreApplication::processEvents(); // the timer still runs when no menu was opened
            return shown;
        };

        // The answer is queued before the menu is used and stands in for the user's click. Cancel
        // must leave both the list and the manager with two filters.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Cancel);
        QVERIFY(chooseFromContextMenu(onFirst, QStringLiteral("Remove")));
        QCOMPARE(list->count(), 2);
        QCOMPARE(FilterSavedManager::self()->existingFilterNames().size(), 2);
        const QList<ZuvoMessageBox::Question> asked = ZuvoMessageBox::Testing::questions();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, QStringLiteral("Do you want to delete this filter?"));
        QCOMPARE(asked.first().title, QStringLiteral("Remove Filter"));

        // The confirmed removal takes A out of the list and the store alike, and B moves up to row
        // 0.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::PrimaryAction);
        QVERIFY(chooseFromContextMenu(onFirst, QStringLiteral("Remove")));
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("B"));
        QCOMPARE(
            FilterSavedManager::self()->existingFilterNames(), QStringList { QStringLiteral("B") });

        // Blank space below the items opens no menu.
        QVERIFY(!chooseFromContextMenu(
            QPoint(5, list->viewport()->height() - 3), QStringLiteral("Remove")));
    }

    void emptyListSaysSo()
    {
        ConfigureFiltersListWidget list;
        list.resize(300, 200);
        const QImage empty = list.grab().toImage();
        // Giving the list as parent adds the item to it. Its text is a single blank, so the row
        // itself puts no ink in the picture.
        new QListWidgetItem(QStringLiteral(" "), &list);
        const QImage withItem = list.grab().toImage();
        // Something is painted in the middle of the empty list, and not once it has a row.
        const auto inkAt = [](const QImage &img) {
            int dark = 0;
            // For an image of 300 by 200 this starts at x 75 and y 66 and is 150 by 66 pixels,
            // well inside the frame.
            const QRect middle(
                img.width() / 4, img.height() / 3, img.width() / 2, img.height() / 3);
            // The background is sampled near the lower left corner, outside the middle area, so no
            // colour of the current style is written into the test.
            const QRgb bg = img.pixel(2, img.height() - 3);
            for (int y = middle.top(); y < middle.bottom(); ++y) {
                for (int x = middle.left(); x < middle.right(); ++x) {
                    dark += img.pixel(x, y) != bg;
                }
            }
            return dark;
        };
        QVERIFY(inkAt(empty) > 20);
        QCOMPARE(inkAt(withItem), 0);
    }
};

ZUVO_TEST_GUI_MAIN(SavedFilterDialogsTest)
#include "tst_savedfilterdialogs.moc"
