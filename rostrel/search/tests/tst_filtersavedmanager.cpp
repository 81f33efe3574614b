// The saved filter store over the application's main configuration file.
#include "rostrel/model/filter.h"
#include "rostrel/search/filtersavedmanager.h"
#include "testsupport/testenvironment.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace Rostrel::Core;

namespace
{
// The parts of a stored filter that the tests vary. An empty identifier or icon means that
// writeFilter leaves the key out, not that it stores an empty value.
struct Saved
{
    QString name;
    QString identifier;
    QString icon;
};

ZuvoSharedConfig::Ptr config()
{
    return ZuvoSharedConfig::openConfig();
}

// Takes the full group name, so tests can also write groups that merely resemble a filter's.
// Without a search text it stores the name plus " words", such as "Beta words" for Beta, which
// removeRenumbers looks for later. It does not sync; a caller that needs the data in the file must
// do that.
void writeFilter(const QString &group, const Saved &saved, const QString &search = QString())
{
    ZuvoConfigGroup grp(config(), group);
    grp.writeEntry("name", saved.name);
    if (!saved.identifier.isEmpty()) {
        grp.writeEntry("identifier", saved.identifier);
    }
    if (!saved.icon.isEmpty()) {
        grp.writeEntry("iconName", saved.icon);
    }
    grp.writeEntry(
        "searchString", search.isEmpty() ? saved.name + QStringLiteral(" words") : search);
    grp.writeEntry("searchOptions", 4);
}

// Filter_0 .. with the count; a null count leaves "NumberFilter" out, a text is written as it is.
void writeFilters(const QList<Saved> &filters, const QString &count)
{
    for (int i = 0; i < filters.size(); ++i) {
        writeFilter(QStringLiteral("Filter_%1").arg(i), filters.at(i));
    }
    // Tests for null, not empty: the "empty" row of countRule_data passes a non-null empty string,
    // which has to be written as an empty entry, while QString() leaves the key out.
    if (!count.isNull()) {
        config()->group(QStringLiteral("General")).writeEntry("NumberFilter", count);
    }
    config()->sync();
}

// What a later process reads from the file.
struct OnDisk
{
    // A configuration object of its own on the same path, apart from the shared one that the
    // manager and the helpers use. Tests create a new OnDisk after each change they want to
    // inspect.
    ZuvoConfig file { config()->filePath(), ZuvoConfig::SimpleConfig };

    QString number() const
    {
        return file.group(QStringLiteral("General")).readEntry("NumberFilter", QString());
    }
    // Matches by prefix alone, so "Filter_2x" is included and "OldFilter_2" is not. The sort is by
    // text, which would put Filter_10 before Filter_2.
    QStringList filterGroups() const
    {
        QStringList out;
        for (const QString &g : file.groupList()) {
            if (g.startsWith(QLatin1String("Filter_"))) {
                out << g;
            }
        }
        out.sort();
        return out;
    }
    // A missing group or key reads as an empty string, so an empty result does not tell an absent
    // entry from an empty one.
    QString entry(int i, const char *key) const
    {
        return file.group(QStringLiteral("Filter_%1").arg(i))
            .readEntry(QString::fromLatin1(key), QString());
    }
};

const Saved a { QStringLiteral("Alpha"), QStringLiteral("AAAAAAAAAAAAAAAA"),
    QStringLiteral("mail-flag") };
const Saved b { QStringLiteral("Beta"), QStringLiteral("BBBBBBBBBBBBBBBB"),
    QStringLiteral("mail-tag") };
// This one lacks an icon and the next lacks an identifier too, to cover groups with keys missing.
const Saved c { QStringLiteral("Gamma"), QStringLiteral("CCCCCCCCCCCCCCCC"), QString() };
const Saved noId { QStringLiteral("Old"), QString(), QString() };
}

class FilterSavedManagerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after every test function and every data row, so no row starts with the
    // filters of the one before it.
    void cleanup()
    {
        QFile::remove(config()->filePath());
        ZuvoTest::resetSingletons();
    }

    void countRule_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("missing") << QString() << QStringList();
        QTest::newRow("empty") << QStringLiteral("") << QStringList();
        QTest::newRow("not a number") << QStringLiteral("two") << QStringList();
        // This is 2^32 + 2. Cut to 32 bits it would become 2 and list both filters; the expected
        // result is none, as for other unusable counts.
        QTest::newRow("beyond 32 bits") << QStringLiteral("4294967298") << QStringList();
        QTest::newRow("negative") << QStringLiteral("-1") << QStringList();
        QTest::newRow("one") << QStringLiteral("1") << QStringList { a.name };
        QTest::newRow("both") << QStringLiteral("2") << QStringList { a.name, b.name };
        // The count is followed even past the last group: with two filters and a count of 3, index
        // 2 has no group behind it and yields an entry with an empty name.
        QTest::newRow("more than there are")
            << QStringLiteral("3") << QStringList { a.name, b.name, QString() };
    }
    void countRule()
    {
        QFETCH(QString, count);
        QFETCH(QStringList, names);
        writeFilters({ a, b }, count);
        // The names, the infos and the menu must all follow the same count, so each is compared
        // with the same expectation.
        QCOMPARE(FilterSavedManager::self()->existingFilterNames(), names);
        QCOMPARE(FilterSavedManager::self()->filterInfos().size(), names.size());
        QMenu menu;
        FilterSavedManager::self()->fillMenu(&menu);
        QCOMPARE(menu.actions().size(), names.size());
    }

    void infosAndMenu()
    {
        // The third filter repeats the first one's name under another identifier and has no icon.
        writeFilters({ a, b, { a.name, QStringLiteral("DDDDDDDDDDDDDDDD"), QString() } },
            QStringLiteral("3"));
        const QList<FilterSavedManager::FilterInfo> infos
            = FilterSavedManager::self()->filterInfos();
        QCOMPARE(infos.size(), 3);
        QCOMPARE(infos.at(1).filterName, b.name);
        QCOMPARE(infos.at(1).identifier, b.identifier);
        QCOMPARE(infos.at(1).iconName, b.icon);
        QVERIFY(infos.at(2).iconName.isEmpty());

        QMenu menu;
        FilterSavedManager::self()->fillMenu(&menu);
        const QList<QAction *> actions = menu.actions();
        // Two filters may share a name; both are listed.
        QCOMPARE(actions.at(0)->text(), a.name);
        QCOMPARE(actions.at(2)->text(), a.name);
        QVERIFY(actions.at(2)->icon().isNull());

        // The identifier is the one read when the menu was filled.
        ZuvoConfigGroup(config(), QStringLiteral("Filter_1"))
            .writeEntry("identifier", QStringLiteral("changed"));
        QSignalSpy spy(FilterSavedManager::self(), &FilterSavedManager::activateFilter);
        actions.at(1)->trigger();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), b.identifier);
    }

    void saveAppends()
    {
        // With a count of 1, the new filter has to land in Filter_1 and raise the count to 2.
        writeFilters({ a }, QStringLiteral("1"));
        Filter filter;
        // The blanks around the word are there to be lost: both the file and the reloaded filter
        // must hold "report".
        filter.setSearchString(QStringLiteral("  report  "), 4);
        filter.setStatus({ Olvenda::MessageStatus::statusImportant() });
        FilterSavedManager::self()->saveFilter(
            &filter, QStringLiteral("Reports"), QStringLiteral("mail-mark-important"));

        QCOMPARE(FilterSavedManager::self()->existingFilterNames(),
            (QStringList { a.name, QStringLiteral("Reports") }));
        const OnDisk disk;
        QCOMPARE(disk.number(), QStringLiteral("2"));
        // The filter object must carry the same identifier as the file after saving, since the
        // load below finds the filter by it.
        QCOMPARE(disk.entry(1, "identifier"), filter.identifier());
        QCOMPARE(disk.entry(1, "searchString"), QStringLiteral("report"));
        QCOMPARE(disk.entry(1, "iconName"), QStringLiteral("mail-mark-important"));

        // The test takes ownership of the loaded filter, here and wherever else loadFilter returns
        // one.
        std::unique_ptr<Filter> loaded(FilterSavedManager::self()->loadFilter(filter.identifier()));
        QVERIFY(loaded);
        QCOMPARE(loaded->searchString(), QStringLiteral("report"));
        QCOMPARE(loaded->currentOptions(), 4);
        QCOMPARE(loaded->filterName(), QStringLiteral("Reports"));
        QCOMPARE(loaded->status().size(), 1);
        QCOMPARE(loaded->status().first().toQInt32(),
            Olvenda::MessageStatus::statusImportant().toQInt32());
    }

    void loadLooksAtGroupsNotTheCount()
    {
        // Without a count no filter is listed, yet loading by identifier still has to find
        // Filter_0.
        writeFilters({ a }, QString());
        // Neither of these two names is "Filter_" followed by digits alone, so their identifiers
        // must not be found even though they are stored in full.
        writeFilter(QStringLiteral("OldFilter_2"), c);
        writeFilter(
            QStringLiteral("Filter_2x"), { c.name, QStringLiteral("EEEEEEEEEEEEEEEE"), QString() });
        QVERIFY(FilterSavedManager::self()->existingFilterNames().isEmpty());
        std::unique_ptr<Filter> loaded(FilterSavedManager::self()->loadFilter(a.identifier));
        QVERIFY(loaded);
        QCOMPARE(loaded->filterName(), a.name);
        QVERIFY(!FilterSavedManager::self()->loadFilter(c.identifier));
        QVERIFY(!FilterSavedManager::self()->loadFilter(QStringLiteral("EEEEEEEEEEEEEEEE")));
        // Identifiers are compared with case: the lower-case form matches nothing.
        QVERIFY(!FilterSavedManager::self()->loadFilter(a.identifier.toLower()));
    }

    void rename()
    {
        writeFilters({ a, b }, QStringLiteral("2"));
        writeFilter(QStringLiteral("Filter_2"), c); // beyond the count
        // An empty icon name means keep the old one: Filter_1 gets the new name and still has
        // mail-tag. The next call is the reverse case, the same name with a new icon.
        FilterSavedManager::self()->updateFilter(
            b.identifier, QStringLiteral("Renamed"), QString());
        FilterSavedManager::self()->updateFilter(a.identifier, a.name, QStringLiteral("mail-new"));
        // Unlike loading, updating stops at the count: with a count of 2, Filter_2 stays as it was
        // although its identifier matches. The unknown identifier in the call after it must change
        // nothing either.
        FilterSavedManager::self()->updateFilter(
            c.identifier, QStringLiteral("Nope"), QStringLiteral("x"));
        FilterSavedManager::self()->updateFilter(
            QStringLiteral("unknown"), QStringLiteral("Nope"), QStringLiteral("x"));

        const OnDisk disk;
        QCOMPARE(disk.entry(1, "name"), QStringLiteral("Renamed"));
        QCOMPARE(disk.entry(1, "iconName"), b.icon);
        QCOMPARE(disk.entry(0, "iconName"), QStringLiteral("mail-new"));
        QCOMPARE(disk.entry(2, "name"), c.name);
        QVERIFY(disk.entry(2, "iconName").isEmpty());
    }

    void removeRenumbers()
    {
        writeFilters({ a, b }, QStringLiteral("2"));
        // Removing Filter_0 moves Filter_1 into its place with all its entries. The identifier
        // moves along unchanged, which is why the second removal can still use it.
        FilterSavedManager::self()->removeFilter(a.identifier);
        const OnDisk disk;
        QCOMPARE(disk.filterGroups(), QStringList { QStringLiteral("Filter_0") });
        QCOMPARE(disk.number(), QStringLiteral("1"));
        QCOMPARE(disk.entry(0, "name"), b.name);
        QCOMPARE(disk.entry(0, "identifier"), b.identifier);
        QCOMPARE(disk.entry(0, "iconName"), b.icon);
        QCOMPARE(disk.entry(0, "searchString"), QStringLiteral("Beta words"));
        QCOMPARE(disk.entry(0, "searchOptions"), QStringLiteral("4"));

        FilterSavedManager::self()->removeFilter(b.identifier);
        const OnDisk after;
        QVERIFY(after.filterGroups().isEmpty());
        // Removing the last filter writes a count of 0; the key does not disappear.
        QCOMPARE(after.number(), QStringLiteral("0"));
        QVERIFY(FilterSavedManager::self()->existingFilterNames().isEmpty());
    }

    // Only the chosen filter goes, whatever the count says and whether or not the others carry an
    // identifier.
    void removeLosesNothingElse_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QStringList>("names");

        // The order in which the test writes the groups, Filter_0 to Filter_3. The expected names
        // are this list without the removed one, in the same order.
        const QStringList all { a.name, noId.name, b.name, c.name };
        QTest::newRow("count intact")
            << QStringLiteral("4") << b.identifier << QStringList { a.name, noId.name, c.name };
        QTest::newRow("count missing")
            << QString() << b.identifier << QStringList { a.name, noId.name, c.name };
        QTest::newRow("count damaged") << QStringLiteral("garbage") << a.identifier
                                       << QStringList { noId.name, b.name, c.name };
        QTest::newRow("count too small")
            << QStringLiteral("1") << c.identifier << QStringList { a.name, noId.name, b.name };
        // The new count comes from the groups that exist, not from the old count less one: 9 with
        // four filters becomes 3, not 8.
        QTest::newRow("count too large")
            << QStringLiteral("9") << a.identifier << QStringList { noId.name, b.name, c.name };
        QTest::newRow("identifier matches nothing")
            << QStringLiteral("4") << QStringLiteral("ZZZZZZZZZZZZZZZZ") << all;
        // One stored filter has no identifier, which reads as empty; an empty argument must not
        // match it and remove it.
        QTest::newRow("empty identifier") << QStringLiteral("4") << QString() << all;
    }
    void removeLosesNothingElse()
    {
        QFETCH(QString, count);
        QFETCH(QString, removed);
        QFETCH(QStringList, names);
        writeFilters({ a, noId, b, c }, count);
        // Two groups with similar names stand beside the real filters. Renumbering must neither
        // move them nor count them, and the end of the test checks that both are still there.
        writeFilter(QStringLiteral("OldFilter_2"),
            { QStringLiteral("Other"), QStringLiteral("OOOOOOOOOOOOOOOO"), QString() });
        writeFilter(QStringLiteral("Filter_2x"),
            { QStringLiteral("Other"), QStringLiteral("XXXXXXXXXXXXXXXX"), QString() });
        config()->sync();
        // Read before the removal, because a call that matches nothing must leave even a wrong or
        // missing count as it was.
        const QString before = OnDisk().number();

        FilterSavedManager::self()->removeFilter(removed);

        const OnDisk disk;
        QStringList stored;
        // After a removal the prefix finds Filter_0, Filter_1, Filter_2 and Filter_2x, so the loop
        // reads three names.
        for (int i = 0; i < disk.filterGroups().size() - 1; ++i) { // less Filter_2x
            stored << disk.entry(i, "name");
        }
        QCOMPARE(stored, names);
        // Four expected names mean that this row removes nothing.
        if (names.size() == 4) {
            QCOMPARE(disk.number(), before); // nothing matched: nothing written
        } else {
            QCOMPARE(disk.number(), QStringLiteral("3"));
            QCOMPARE(FilterSavedManager::self()->existingFilterNames(), names);
        }
        QVERIFY(disk.file.hasGroup(QStringLiteral("OldFilter_2")));
        QCOMPARE(disk.file.group(QStringLiteral("Filter_2x")).readEntry("identifier", QString()),
            QStringLiteral("XXXXXXXXXXXXXXXX"));
        // After a removal the last group has moved down one place, and its old number must not
        // stay behind as a duplicate.
        QVERIFY(!disk.file.hasGroup(QStringLiteral("Filter_3")) || names.size() == 4);
    }

    void removeKeepsEveryEntryAsWritten()
    {
        writeFilters({ a, b }, QStringLiteral("2"));
        ZuvoConfigGroup grp(config(), QStringLiteral("Filter_1"));
        // A comma inside an element, a backslash and an empty last element: values that would
        // change if the move unescaped or split the list without restoring it.
        const QStringList tags { QStringLiteral("olvenda:?tag=1,2"), QStringLiteral("back\\slash"),
            QString() };
        grp.writeEntry("tagId", tags);
        grp.writeEntry("status", QVariant::fromValue(QList<int> { 2, 4096 }));
        // Leading blanks, quotes, a tab and a line break must survive the move, so the text may
        // not be trimmed on the way as it is in saveAppends.
        grp.writeEntry("searchString", QStringLiteral("  \"quoted, text\"\ttab\nline"));
        // An arbitrary key, to show that the move carries over whatever the group holds and not
        // just a fixed set of keys.
        grp.writeEntry("futureKey", QStringLiteral("kept"));
        config()->sync();

        FilterSavedManager::self()->removeFilter(a.identifier);

        const OnDisk disk;
        const ZuvoConfigGroup moved = disk.file.group(QStringLiteral("Filter_0"));
        QCOMPARE(moved.readEntry("tagId", QStringList()), tags);
        QCOMPARE(moved.readEntry("status", QList<int>()), (QList<int> { 2, 4096 }));
        QCOMPARE(moved.readEntry("searchString", QString()),
            QStringLiteral("  \"quoted, text\"\ttab\nline"));
        QCOMPARE(moved.readEntry("futureKey", QString()), QStringLiteral("kept"));
        QVERIFY(!disk.file.hasGroup(QStringLiteral("Filter_1")));
    }

    void removeOrdersByNumber()
    {
        // Group order in the file is not the filters' order: numbers decide.
        writeFilter(QStringLiteral("Filter_10"), c);
        writeFilter(QStringLiteral("Filter_2"), b);
        writeFilter(QStringLiteral("Filter_0"), a);
        writeFilter(QStringLiteral("Filter_1"), noId);
        // The count is 11 so that it reaches Filter_10 despite the gap from 3 to 9.
        config()->group(QStringLiteral("General")).writeEntry("NumberFilter", 11);
        config()->sync();
        FilterSavedManager::self()->removeFilter(noId.identifier); // empty: nothing
        // The remaining numbers 1, 2 and 10 become 0, 1 and 2, which closes the gap. Sorted as
        // text, 10 would come before 2 and Gamma would be listed ahead of Beta.
        FilterSavedManager::self()->removeFilter(a.identifier);
        QCOMPARE(FilterSavedManager::self()->existingFilterNames(),
            (QStringList { noId.name, b.name, c.name }));
    }
};

ZUVO_TEST_GUI_MAIN(FilterSavedManagerTest)
#include "tst_filtersavedmanager.moc"
