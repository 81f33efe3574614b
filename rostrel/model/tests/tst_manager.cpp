/*
 * Checks the life of the process-wide Manager and what it keeps in the configuration. A test first
 * writes any stored sets it needs through group(), then registers a fake widget: the first
 * registration creates the manager, which reads the sets, and the last unregistration writes them
 * back and destroys it. Configuration must therefore be prepared before registerWidget() and read
 * back after unregisterWidget(). The configuration, the manager and the reloader are shared by
 * every test, so cleanup() takes them down between tests.
 */
#include "rostrel/model/item.h"
#include "rostrel/model/manager.h"
#include "rostrel/model/rostrelsettings.h"
#include "testsupport/testenvironment.h"

#include <medulo/core/dateformatter.h>
#include <medulo/core/medulosettings.h>
#include <zuvoconfig/zuvoconfiggroup.h>

#include <QGuiApplication>
#include <QTest>

using namespace Rostrel::Core;

namespace
{
// The manager only keeps widget pointers; the widgets themselves belong to the view layer.
Widget *widget(int n)
{
    // Gives 0x1000 for 1 and 0x2000 for 2: distinct, non-null addresses with no object behind
    // them. They may be compared and stored, but a test must not dereference them, not even in a
    // reloader callback.
    return reinterpret_cast<Widget *>(quintptr(0x1000 * n));
}

// Opens the group on the configuration object held by RostrelSettings, so that what a test writes
// is what the manager reads, and the other way round.
ZuvoConfigGroup group(const QString &name)
{
    return ZuvoConfigGroup(Rostrel::RostrelSettings::self()->config(), name);
}

QStringList names(const QMap<QString, Aggregation *> &sets)
{
    // The map is ordered by id, which says nothing about names. Sorting the names makes the result
    // comparable with a fixed list whatever ids the sets have.
    QStringList ret;
    for (const Aggregation *a : sets) {
        ret << a->name();
    }
    ret.sort();
    return ret;
}

QString storedAggregation(const QString &name)
{
    // Going through saveToString() keeps the stored text in the format the loader expects, so the
    // tests need no hand-written string for a readable set.
    Aggregation a(name, QString(), Aggregation::GroupBySender, Aggregation::NeverExpandGroups,
        Aggregation::PerfectOnly, Aggregation::MostRecentMessage, Aggregation::NeverExpandThreads,
        Aggregation::FavorSpeed, false);
    return a.saveToString();
}

// A set written by a newer version: the format version is above what this one reads.
const QString newerSet = QStringLiteral("0000cafe0000100300000002003100000002004e000000000000babe");
}

class ManagerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Order matters here: the widgets go first, because destroying the manager writes its sets,
    // and only then are the groups deleted. The other way round, the sets would be back in the
    // configuration for the next test.
    void cleanup()
    {
        for (int n : { 1, 2 }) {
            // Asked again on each pass, since unregistering the last widget destroys the instance,
            // and one more call would log the warning that lifetime() expects.
            if (Manager::instance()) {
                Manager::unregisterWidget(widget(n));
            }
        }
        // reloadsOnDateSettings() installs a callback that refers to one of its local variables,
        // so it must not outlive that test.
        Manager::setWidgetReloader({});
        group(QStringLiteral("RostrelView::Aggregations")).deleteGroup();
        group(QStringLiteral("RostrelView::Themes")).deleteGroup();
        group(QStringLiteral("RostrelView::StorageModelAggregations")).deleteGroup();
        Rostrel::RostrelSettings::self()->config()->sync();
        ZuvoTest::resetSingletons();
    }

    void firstStartCreatesDefaults()
    {
        QCOMPARE(Manager::instance(), nullptr);
        Manager::registerWidget(widget(1));
        Manager *m = Manager::instance();
        QVERIFY(m);
        QCOMPARE(m->aggregations().count(), 8);
        QCOMPARE(m->themes().count(), 3);
        for (const Aggregation *a : m->aggregations()) {
            QVERIFY(a->readOnly());
        }
        // Kept for the comparison after the second start below. Ids have to survive saving and
        // loading because a folder's choice of aggregation is stored by id, as choicesPerStorage()
        // shows.
        const QStringList firstIds = m->aggregations().keys();

        // The themes are looked up by name, since their order in the map follows their ids and
        // gives no fixed position.
        const Theme *classic = nullptr;
        const Theme *smart = nullptr;
        const Theme *clickable = nullptr;
        for (const Theme *t : m->themes()) {
            if (t->name() == QLatin1String("Classic")) {
                classic = t;
            } else if (t->name() == QLatin1String("Smart")) {
                smart = t;
            } else if (t->name() == QLatin1String("Smart with Clickable Status")) {
                clickable = t;
            }
        }
        // Ends the test here if a theme is missing, before the pointers are used.
        QVERIFY(classic && smart && clickable);
        QCOMPARE(classic->columns().count(), 17);
        // Labels are gathered in column order, so the comparison checks the order of the visible
        // columns as well as their choice.
        QStringList visible;
        for (const Theme::Column *c : classic->columns()) {
            if (c->visibleByDefault()) {
                visible << c->label();
            }
        }
        QCOMPARE(visible,
            (QStringList { QStringLiteral("Subject"), QStringLiteral("Sender/Receiver"),
                QStringLiteral("Date") }));
        QVERIFY(classic->column(1)->isSenderOrReceiver());
        QCOMPARE(smart->column(0)->messageRows().first()->rightItems().count(), 11);
        QCOMPARE(smart->viewHeaderPolicy(), Theme::NeverShowHeader);
        QCOMPARE(clickable->columns().count(), 2);
        QCOMPARE(clickable->column(0)->messageRows().first()->rightItems().count(), 7);
        QVERIFY(clickable->column(1)->messageRows().first()->leftItems().first()->isClickable());
        QVERIFY(clickable->id() != smart->id());
        // Every built-in theme must load again once stored.
        for (const Theme *t : m->themes()) {
            Theme back;
            QVERIFY2(back.loadFromString(t->saveToString()), qPrintable(t->name()));
        }

        // With its last widget gone the manager is destroyed, and both groups are written: a Count
        // and entries numbered from zero, so eight aggregations end at Set7.
        Manager::unregisterWidget(widget(1));
        QCOMPARE(Manager::instance(), nullptr);
        QCOMPARE(group(QStringLiteral("RostrelView::Aggregations")).readEntry("Count", 0), 8);
        QVERIFY(group(QStringLiteral("RostrelView::Aggregations")).hasKey(QStringLiteral("Set7")));
        QCOMPARE(group(QStringLiteral("RostrelView::Themes")).readEntry("Count", 0), 3);

        // A second start, now with stored sets. Equal keys show that the sets came back under the
        // ids they had before.
        Manager::registerWidget(widget(2));
        QCOMPARE(Manager::instance()->aggregations().keys(), firstIds);
    }

    // Count promises two sets but Set1 is empty, so it is skipped. One readable set is enough to
    // keep the built-ins out: the list holds just Mine, which is then also the default.
    void loadingStoredSets()
    {
        group(QStringLiteral("RostrelView::Aggregations")).writeEntry("Count", 2);
        group(QStringLiteral("RostrelView::Aggregations"))
            .writeEntry("Set0", storedAggregation(QStringLiteral("Mine")));
        group(QStringLiteral("RostrelView::Aggregations")).writeEntry("Set1", QString());
        Manager::registerWidget(widget(1));
        QCOMPARE(
            names(Manager::instance()->aggregations()), QStringList { QStringLiteral("Mine") });
        QCOMPARE(Manager::instance()->defaultAggregation()->name(), QStringLiteral("Mine"));
    }

    // A set written by a newer version must survive this version's save, unchanged.
    void unreadableSetsAreKept()
    {
        // The unreadable set stands before a readable one, so the loader has to go on past it. In
        // the themes group it stands alone, which leads to the built-in themes.
        group(QStringLiteral("RostrelView::Aggregations")).writeEntry("Count", 2);
        group(QStringLiteral("RostrelView::Aggregations")).writeEntry("Set0", newerSet);
        group(QStringLiteral("RostrelView::Aggregations"))
            .writeEntry("Set1", storedAggregation(QStringLiteral("Mine")));
        group(QStringLiteral("RostrelView::Themes")).writeEntry("Count", 1);
        group(QStringLiteral("RostrelView::Themes")).writeEntry("Set0", newerSet);
        Manager::registerWidget(widget(1));
        QCOMPARE(
            names(Manager::instance()->aggregations()), QStringList { QStringLiteral("Mine") });
        QCOMPARE(Manager::instance()->themes().count(), 3); // nothing readable: the built-ins
        Manager::instance()->removeAllAggregations();
        Manager::instance()->commitAggregations(); // an editor's commit keeps it too
        Manager::unregisterWidget(widget(1));

        const ZuvoConfigGroup aggregations = group(QStringLiteral("RostrelView::Aggregations"));
        const int count = aggregations.readEntry("Count", 0);
        // Nine entries are the eight built-in aggregations, which stand in once the list has been
        // emptied, and the kept string. The editor's removal reached Mine but not the set that
        // could not be read.
        QCOMPARE(count, 9);
        QStringList stored;
        for (int i = 0; i < count; ++i) {
            stored << aggregations.readEntry(QStringLiteral("Set%1").arg(i), QString());
        }
        // Exactly one: the string is neither lost nor written twice, although both the commit and
        // the manager's end save the sets. Its position is left open here.
        QCOMPARE(stored.count(newerSet), 1);
        const ZuvoConfigGroup themes = group(QStringLiteral("RostrelView::Themes"));
        // Three built-in themes take Set0 to Set2, and the kept string follows them as Set3.
        QCOMPARE(themes.readEntry("Count", 0), 4);
        QCOMPARE(themes.readEntry("Set3", QString()), newerSet);
    }

    void choicesPerStorage()
    {
        Manager::registerWidget(widget(1));
        Manager *m = Manager::instance();
        const Aggregation *flat = nullptr;
        for (const Aggregation *a : m->aggregations()) {
            if (a->name() == QLatin1String("Flat Date View")) {
                flat = a;
            }
        }
        QVERIFY(flat);
        // Starts as true so that the check below can tell that the call wrote false, and did not
        // just leave the variable alone.
        bool isPrivate = true;
        // The cast picks the overload, as a bare nullptr does not name one. Without a storage
        // model the answer is the default aggregation, not marked private.
        QCOMPARE(
            m->aggregationForStorageModel(static_cast<const StorageModel *>(nullptr), &isPrivate),
            m->defaultAggregation());
        QVERIFY(!isPrivate);

        // A private choice is stored under the key SetForStorageModel followed by the storage id.
        // A collection is looked up by its number written as text, so Collection(7) finds the
        // entry made for "7".
        m->saveAggregationForStorageModel(QStringLiteral("7"), flat->id(), true);
        QCOMPARE(group(QStringLiteral("RostrelView::StorageModelAggregations"))
                     .readEntry("SetForStorageModel7", QString()),
            flat->id());
        QCOMPARE(m->aggregationForStorageModel(QStringLiteral("7"), &isPrivate), flat);
        QVERIFY(isPrivate);
        QCOMPARE(m->aggregationForStorageModel(Olvenda::Collection(7), &isPrivate), flat);

        // Saving the same choice as not private removes the folder's own entry and makes the id
        // the default set for every folder without one.
        m->saveAggregationForStorageModel(QStringLiteral("7"), flat->id(), false);
        QVERIFY(!group(QStringLiteral("RostrelView::StorageModelAggregations"))
                     .hasKey(QStringLiteral("SetForStorageModel7")));
        QCOMPARE(group(QStringLiteral("RostrelView::StorageModelAggregations"))
                     .readEntry("DefaultSet", QString()),
            flat->id());
        QCOMPARE(m->defaultAggregation(), flat);

        // An id that no aggregation has, as after a set was deleted. The lookup falls back to the
        // default and reports it as not private; aggregation() does the same and returns no null.
        group(QStringLiteral("RostrelView::StorageModelAggregations"))
            .writeEntry("SetForStorageModel9", "gone-1");
        QCOMPARE(m->aggregationForStorageModel(QStringLiteral("9"), &isPrivate), flat);
        QVERIFY(!isPrivate);
        QCOMPARE(m->aggregation(QStringLiteral("gone-1")), flat);

        // The default sort order fits the built-ins without grouping only.
        for (const Aggregation *a : m->aggregations()) {
            QCOMPARE(SortOrder().validForAggregation(a), a->grouping() == Aggregation::NoGrouping);
        }
    }

    void reloadsOnDateSettings()
    {
        int reloads = 0;
        Manager::setWidgetReloader([&reloads](Widget *) { ++reloads; });
        Manager::registerWidget(widget(1));
        Manager::registerWidget(widget(2));
        Manager *m = Manager::instance();
        // Nothing has changed since the manager was created, so no widget is reloaded.
        m->reloadGlobalConfiguration();
        QCOMPARE(reloads, 0);
        Medulo::MeduloSettingsBase::setCustomDateFormat(QStringLiteral("yyyy"));
        m->reloadGlobalConfiguration();
        // One changed setting reloads each of the two registered widgets once. The chosen format
        // is still the relative one: only the custom pattern differs.
        QCOMPARE(reloads, 2);
        QCOMPARE(m->dateFormatter()->customFormat(), QStringLiteral("yyyy"));
        QCOMPARE(m->dateFormatter()->format(), Medulo::DateFormatter::RelativeFormat);

        // Items format their dates with the manager's formatter while it exists.
        Medulo::MeduloSettingsBase::setDateFormat(Medulo::DateFormatter::CustomFormat);
        // Switching the format itself counts as a second change, which brings the total to four,
        // two for each change.
        m->reloadGlobalConfiguration();
        QCOMPARE(reloads, 4);
        Item item(Item::Message);
        // Noon in the middle of the year, so the pattern yyyy gives 2021 in any time zone.
        item.setDate(QDateTime(QDate(2021, 6, 1), QTime(12, 0)).toSecsSinceEpoch());
        QCOMPARE(item.formattedDate(), QStringLiteral("2021"));
        // These settings are not touched by cleanup(), so they are put back here for the tests
        // that follow.
        Medulo::MeduloSettingsBase::setDateFormat(Medulo::DateFormatter::RelativeFormat);
        Medulo::MeduloSettingsBase::setCustomDateFormat(QString());
    }

    void lifetime()
    {
        Manager::registerWidget(widget(1));
        Manager::registerWidget(widget(2));
        // The first widget leaves while the second is still registered, so the instance has to
        // stay. It goes with the second one.
        Manager::unregisterWidget(widget(1));
        QVERIFY(Manager::instance());
        Manager::unregisterWidget(widget(2));
        QCOMPARE(Manager::instance(), nullptr);
        // Has to be announced before the call that logs it. QtTest also fails the test if the
        // message does not come.
        QTest::ignoreMessage(QtWarningMsg,
            "ERROR: Rostrel::Manager::unregisterWidget() called when Manager::mInstance is null");
        Manager::unregisterWidget(widget(2));
        // A destroyed manager is no obstacle to a new one: registering again creates a fresh
        // instance.
        Manager::registerWidget(widget(1));
        QVERIFY(Manager::instance());
        QCOMPARE(Manager::instance()->cachedLocalizedUnknownText(), QStringLiteral("Unknown"));
    }
};

ZUVO_TEST_GUI_MAIN(ManagerTest)
#include "tst_manager.moc"
