/*
 * Triggers the "Configure..." entry of the list's theme and aggregation menus and checks the
 * dialog that each one opens. Each test saves a non-default set under the folder id "77", then
 * gives the list an EmptyStorage that reports the same id, so the list and the dialog can both be
 * checked against that set. The menu is filled through the list's own about-to-show handler, and
 * the dialog is looked up among the children of the list's parent window. Both tests work on the
 * process-wide manager and settings, so cleanup() wipes the stored groups and resets the
 * singletons after each one.
 */
#include "rostrel/editors/aggregationeditor.h"
#include "rostrel/editors/configureaggregationsdialog.h"
#include "rostrel/editors/configurethemesdialog.h"
#include "rostrel/editors/themeeditor.h"
#include "rostrel/model/aggregation.h"
#include "rostrel/model/manager.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/storagemodelbase.h"
#include "rostrel/model/theme.h"
#include "rostrel/view/widget.h"
#include "testsupport/testenvironment.h"

#include <zuvoconfig/zuvoconfiggroup.h>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTest>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;

namespace
{
// A folder without messages: enough for the list to pick its sets.
class EmptyStorage : public StorageModel
{
public:
    // Must match the id the tests pass when they save a set, or the saved choice would not belong
    // to this folder.
    QString id() const override { return QStringLiteral("77"); }
    bool containsOutboundMessages() const override { return false; }
    bool initializeMessageItem(MessageItem *, int, bool) const override { return false; }
    void fillMessageItemThreadingData(MessageItem *, int, ThreadingDataSubset) const override { }
    void updateMessageItemData(MessageItem *, int) const override { }
    void setMessageItemStatus(MessageItem *, int, Olvenda::MessageStatus) override { }
    QMimeData *mimeData(const QList<MessageItem *> &) const override { return nullptr; }
    QModelIndex index(int row, int column, const QModelIndex &) const override
    {
        return createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex &) const override { return {}; }
    // With no rows there is no message to fill in, so the stubs above and below can return false,
    // null or nothing.
    int rowCount(const QModelIndex &) const override { return 0; }
    int columnCount(const QModelIndex &) const override { return 1; }
    QVariant data(const QModelIndex &, int) const override { return {}; }
};

// Matches the exact label among the menu's own actions and does not search submenus. Returns null
// if the entry is missing, so callers verify the result before triggering it.
QAction *configureAction(QMenu &menu)
{
    // The const copy keeps the range loop from detaching the list.
    const auto actions = menu.actions();
    for (QAction *act : actions) {
        if (act->text() == QLatin1String("Configure...")) {
            return act;
        }
    }
    return nullptr;
}

// The manager's set that is not its default, so a pre-selection is visible.
template <typename Set> const Set *otherThan(const QMap<QString, Set *> &sets, const Set *def)
{
    // Compares pointers, so the default has to be the very object held in the map. An empty map,
    // or one holding just the default, gives null.
    for (const Set *set : sets) {
        if (set != def) {
            return set;
        }
    }
    return nullptr;
}
}

class WidgetConfigureTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function, also when a failed check has made the test
    // return early.
    void cleanup()
    {
        for (const char *g :
            { "RostrelView::StorageModelAggregations", "RostrelView::StorageModelThemes",
                "RostrelView::Aggregations", "RostrelView::Themes" }) {
            // The groups are reached through the settings singleton, so they go before the
            // singletons are reset.
            ZuvoConfigGroup(Rostrel::RostrelSettings::self()->config(), QString::fromLatin1(g))
                .deleteGroup();
        }
        ZuvoTest::resetSingletons();
    }

    void themeEntryOpensDialog()
    {
        QWidget window;
        auto list = new Widget(&window);
        Manager *m = Manager::instance();
        QVERIFY(m);
        const Theme *chosen = otherThan(m->themes(), m->defaultTheme());
        QVERIFY(chosen);
        const QString chosenId = chosen->id();
        // Saved before the list gets its storage, because nothing later in the test tells the list
        // which theme to use.
        m->saveThemeForStorageModel(QStringLiteral("77"), chosenId, true);
        // The list owns its storage model.
        auto storage = new EmptyStorage;
        list->setStorageModel(storage);

        QMenu menu;
        list->themeMenuAboutToShow(&menu);
        QAction *configure = configureAction(menu);
        QVERIFY(configure);
        configure->trigger();

        auto dialog = window.findChild<ConfigureThemesDialog *>();
        QVERIFY(dialog);
        // Becomes null when the dialog is destroyed, which the raw pointer could not show.
        QPointer<ConfigureThemesDialog> guard(dialog);
        // The parent is the window around the list, not the list itself; findChild() alone would
        // accept either.
        QCOMPARE(dialog->parentWidget(), &window);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->findChild<ThemeEditor *>()->shownTheme()->id(), chosenId);
        dialog->close();
        // Keeps the event loop running while it waits, so a deletion deferred by close() can take
        // place.
        QTRY_VERIFY(guard.isNull());
    }

    void aggregationEntryOpensDialog()
    {
        QWidget window;
        auto list = new Widget(&window);
        Manager *m = Manager::instance();
        const Aggregation *chosen = otherThan(m->aggregations(), m->defaultAggregation());
        QVERIFY(chosen);
        const QString chosenId = chosen->id();
        m->saveAggregationForStorageModel(QStringLiteral("77"), chosenId, true);
        // The list owns its storage model.
        auto storage = new EmptyStorage;
        list->setStorageModel(storage);

        QMenu menu;
        list->aggregationMenuAboutToShow(&menu);
        QAction *configure = configureAction(menu);
        QVERIFY(configure);
        configure->trigger();

        auto dialog = window.findChild<ConfigureAggregationsDialog *>();
        QVERIFY(dialog);
        QPointer<ConfigureAggregationsDialog> guard(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        // A dialog that ignored the folder would show the default set and fail here, since the
        // chosen one is never the default.
        QCOMPARE(dialog->findChild<AggregationEditor *>()->shownAggregation()->id(), chosenId);
        // Choosing the entry did not switch the list to another set.
        QCOMPARE(Manager::instance()->aggregationForStorageModel(storage, nullptr)->id(), chosenId);
        dialog->close();
        QTRY_VERIFY(guard.isNull());
    }
};

ZUVO_TEST_GUI_MAIN(WidgetConfigureTest)
#include "tst_widgetconfigure.moc"
