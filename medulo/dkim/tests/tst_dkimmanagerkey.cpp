// The stored keys in "dkimsettingsrc" and the models of the key manager dialog.
#include "dkimtestutil.h"

#include "medulo/dkim/dkimmanagerkey.h"
#include "medulo/dkim/dkimmanagerkeymodel.h"
#include "medulo/dkim/dkimmanagerkeyproxymodel.h"
#include "testsupport/testenvironment.h"

#include <QSignalSpy>
#include <QTest>

using namespace Medulo;
using namespace DKIMTest;

namespace
{
// Both dates get the same value, and tests that don't pass one share the fixed default.
// shouldUpdateTheLastUse() relies on that default as the point in time that a fresh last use has
// to lie after.
KeyInfo key(const QString &value, const QString &selector, const QString &domain,
    const QDateTime &stored = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)))
{
    return KeyInfo { value, selector, domain, stored, stored };
}
}

class DKIMManagerKeyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function. The tests count on starting without stored
    // keys: shouldReplaceKeysOfTheSameSigner(), for example, expects exactly two keys after its
    // three adds.
    void init() { removeSettings(); }

    void shouldCompareKeysWithoutTheirDates()
    {
        const KeyInfo a
            = key(QStringLiteral("p=A"), QStringLiteral("s1"), QStringLiteral("example.org"));
        KeyInfo b = a;
        // With both dates changed, b differs from a in nothing but its dates and must still be
        // equal.
        b.storedAtDateTime = QDateTime::currentDateTime();
        b.lastUsedDateTime = b.storedAtDateTime;
        QVERIFY(a == b);
        QVERIFY(!(a != b));
        // The comparison is exact about case, so a domain that differs in one capital letter makes
        // another key. Looking up a selector through keyValue() is more lenient.
        b.domain = QStringLiteral("Example.org");
        QVERIFY(a != b);
        QString text;
        QDebug(&text) << a;
        // Starting at -1 covers two cases with one check: a label at position 0 would pass, while
        // a missing one gives -1 from indexOf() and fails, because -1 is not greater than -1.
        // Raising the mark after each hit also pins the order of the labels.
        qsizetype last = -1;
        for (const char *label : { " keyvalue ", " selector ", " domain ", " storedAtDateTime ",
                 " lastUsedDateTime " }) {
            const qsizetype at = text.indexOf(QLatin1String(label));
            QVERIFY2(at > last, label);
            last = at;
        }
    }

    void shouldLoadKeyGroups()
    {
        // Five groups, of which three are keys. Numbers may have gaps (#0, then #7), and text in
        // front of the group name does no harm ("Old ..."). A group without a number after the #
        // is skipped, as is one with an unrelated name. The first Key value holds further = signs
        // and a semicolon, so just the first = may split the entry.
        writeFile(settingsPath(),
            "[DKIM Key Record #0]\nSelector=s1\nDomain=example.org\nKey=v=DKIM1; "
            "p=AAA\nStoredAt=2026-01-02T03:04:05\n"
            "LastUsed=2026-02-03T04:05:06\n\n"
            "[DKIM Key Record "
            "#7]\nSelector=s2\nDomain=example.net\nKey=p=BBB\nStoredAt=2026-03-04T05:06:07\n\n"
            "[DKIM Key Record #x]\nSelector=ignored\n\n"
            "[Old DKIM Key Record #3]\nSelector=s3\nDomain=example.com\nKey=p=CCC\n\n"
            "[Other]\nSelector=not a key\n");
        const QList<KeyInfo> keys = DKIMManagerKey::self()->keys();
        QCOMPARE(keys.count(), 3);
        QCOMPARE(keys.at(0).selector, QStringLiteral("s1"));
        QCOMPARE(keys.at(0).keyValue, QStringLiteral("v=DKIM1; p=AAA"));
        // LastUsed differs from StoredAt in this group, so a mix-up of the two entries would show
        // here.
        QCOMPARE(keys.at(0).lastUsedDateTime, QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6)));
        // Without a last-used date the stored-at date stands in.
        QCOMPARE(keys.at(1).lastUsedDateTime, keys.at(1).storedAtDateTime);
        QCOMPARE(keys.at(2).domain, QStringLiteral("example.com"));

        // Written back numbered from 0.
        DKIMManagerKey::self()->addKey(
            key(QStringLiteral("p=DDD"), QStringLiteral("s4"), QStringLiteral("example.org")));
        const QByteArray written = readFile(settingsPath());
        // Three loaded keys and the added one give the numbers 0 to 3. The opening bracket belongs
        // to the searched text: without it, "Old DKIM Key Record #3" would pass for the new group
        // #3.
        for (const char *group : { "[DKIM Key Record #0]", "[DKIM Key Record #1]",
                 "[DKIM Key Record #2]", "[DKIM Key Record #3]" }) {
            QVERIFY2(written.contains(group), group);
        }
        // The groups the keys were loaded from must go when the renumbered ones are written. Since
        // loading accepts such names, a leftover would bring its key back a second time. A group
        // that holds no key stays.
        QVERIFY(!written.contains("[DKIM Key Record #7]"));
        QVERIFY(!written.contains("[Old DKIM Key Record #3]"));
        QVERIFY(written.contains("[Other]"));
    }

    void shouldReplaceKeysOfTheSameSigner()
    {
        DKIMManagerKey *store = DKIMManagerKey::self();
        store->addKey(
            key(QStringLiteral("p=A"), QStringLiteral("s1"), QStringLiteral("example.org")));
        store->addKey(
            key(QStringLiteral("p=B"), QStringLiteral("s2"), QStringLiteral("example.org")));
        // Selector and domain equal those of the first key, so p=C takes the place of p=A. The new
        // entry goes to the end rather than to the old position: A, B becomes B, C.
        store->addKey(
            key(QStringLiteral("p=C"), QStringLiteral("s1"), QStringLiteral("example.org")));
        QCOMPARE(store->keys().count(), 2);
        QCOMPARE(store->keys().last().keyValue, QStringLiteral("p=C"));
        QCOMPARE(store->keyValue(QStringLiteral("s1"), QStringLiteral("example.org")),
            QStringLiteral("p=C"));
        // A selector is a DNS label: its case does not make another key, nor hide this one.
        QCOMPARE(store->keyValue(QStringLiteral("S1"), QStringLiteral("example.org")),
            QStringLiteral("p=C"));
        QVERIFY(store->keyValue(QStringLiteral("s3"), QStringLiteral("example.org")).isEmpty());

        // What was added is in the file.
        ZuvoTest::resetSingletons();
        // The store is fetched through self() again instead of using the pointer from above, which
        // need not outlive the reset. KeyInfo's comparison leaves out the dates, so this checks
        // values and order.
        QCOMPARE(DKIMManagerKey::self()->keys(),
            QList<KeyInfo>({
                key(QStringLiteral("p=B"), QStringLiteral("s2"), QStringLiteral("example.org")),
                key(QStringLiteral("p=C"), QStringLiteral("s1"), QStringLiteral("example.org")),
            }));
    }

    void shouldUpdateTheLastUse()
    {
        DKIMManagerKey *store = DKIMManagerKey::self();
        store->addKey(
            key(QStringLiteral("p=A"), QStringLiteral("s1"), QStringLiteral("example.org")));
        store->addKey(
            key(QStringLiteral("p=B"), QStringLiteral("s2"), QStringLiteral("example.org")));
        const QByteArray before = readFile(settingsPath());
        // No key has this selector, so nothing may be written. The wait lets the event loop run
        // once, which gives a delayed write the chance to show before the file is compared.
        store->updateLastUsed(QStringLiteral("s9"), QStringLiteral("example.org"));
        QTest::qWait(0);
        QCOMPARE(readFile(settingsPath()), before);

        // s1 was added first and stands in front of s2. Using it moves it to the end, so the list
        // runs from the least to the most recently used key.
        store->updateLastUsed(QStringLiteral("s1"), QStringLiteral("example.org"));
        QCOMPARE(store->keys().last().selector, QStringLiteral("s1"));
        QVERIFY(
            store->keys().last().lastUsedDateTime > QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        // The write may come some time after the call, so the file is polled until it changes.
        // addKey(), in contrast, has written by the time it returns.
        QTRY_VERIFY(readFile(settingsPath()) != before);
        ZuvoTest::resetSingletons();
        QCOMPARE(DKIMManagerKey::self()->keys().last().selector, QStringLiteral("s1"));
    }

    void shouldSaveOnlyChangedLists()
    {
        DKIMManagerKey *store = DKIMManagerKey::self();
        store->addKey(
            key(QStringLiteral("p=A"), QStringLiteral("s1"), QStringLiteral("example.org")));
        const QByteArray before = readFile(settingsPath());
        // The list differs from the stored one in its dates alone. As these don't count in the
        // comparison, the lists are equal and the file stays as it is.
        store->saveKeys({ key(QStringLiteral("p=A"), QStringLiteral("s1"),
            QStringLiteral("example.org"), QDateTime::currentDateTime()) });
        QCOMPARE(readFile(settingsPath()), before);
        // An empty list is a change like any other and takes the key groups out of the file.
        store->saveKeys({});
        QVERIFY(store->keys().isEmpty());
        QVERIFY(!readFile(settingsPath()).contains("DKIM Key Record"));
    }

    void shouldPresentKeysInTheModel()
    {
        DKIMManagerKeyModel model;
        QSignalSpy resetSpy(&model, &QAbstractItemModel::modelReset);
        // Clearing a model that is already empty must not emit a reset.
        model.clear();
        QCOMPARE(resetSpy.count(), 0);
        QCOMPARE(model.columnCount(), 7);

        const KeyInfo first
            = key(QStringLiteral("p=A"), QStringLiteral("s1"), QStringLiteral("example.org"));
        model.setKeyInfos({ first });
        QCOMPARE(resetSpy.count(), 1);
        QCOMPARE(model.rowCount(), 1);
        // The model is a flat table, so an item has no rows below it.
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("example.org"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("s1"));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("p=A"));
        // Column 3 holds the stored-at date as a QDateTime and column 4 the same date as text for
        // the reader. The raw column therefore has no header title, as checked below.
        QCOMPARE(model.index(0, 3).data().toDateTime(), first.storedAtDateTime);
        QCOMPARE(model.index(0, 4).data().toString(),
            QLocale().toString(first.storedAtDateTime, QLocale::LongFormat));
        QVERIFY(!model.index(0, 0).data(Qt::EditRole).isValid());
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("SDID"));
        QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Last Used"));
        QVERIFY(!model.headerData(3, Qt::Horizontal).isValid());
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());

        QSignalSpy insertSpy(&model, &QAbstractItemModel::rowsInserted);
        KeyInfo sameOtherDates = first;
        sameOtherDates.storedAtDateTime = QDateTime::currentDateTime();
        // An equal key is already there, the dates not counting, so no row is added and no signal
        // sent. The next two differ in value, selector and domain and send one signal each.
        model.insertKeyInfo(sameOtherDates);
        QCOMPARE(insertSpy.count(), 0);
        model.insertKeyInfo(
            key(QStringLiteral("p=B"), QStringLiteral("s2"), QStringLiteral("example.net")));
        model.insertKeyInfo(
            key(QStringLiteral("p=C"), QStringLiteral("s3"), QStringLiteral("example.com")));
        QCOMPARE(insertSpy.count(), 2);
        QCOMPARE(model.rowCount(), 3);

        model.removeKeyInfo(QStringLiteral("p=B"));
        QCOMPARE(model.rowCount(), 2);
        // Rows are removed by key value. p=Z is in no row and is passed over without disturbing
        // the removal of p=A, which leaves p=C.
        model.removeKeyInfos({ QStringLiteral("p=A"), QStringLiteral("p=Z") });
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.keyInfos().constFirst().keyValue, QStringLiteral("p=C"));
    }

    void shouldFilterAndSortInTheProxy()
    {
        DKIMManagerKeyModel model;
        // The newer key comes first, so sorting upwards has to swap the rows. Sorting by the date
        // as text could go wrong here: in English, "Friday, May 1" comes before "Monday, December
        // 1", although that December is the earlier month.
        model.setKeyInfos({
            key(QStringLiteral("p=NEWER"), QStringLiteral("s1"), QStringLiteral("EXAMPLE.org"),
                QDateTime(QDate(2026, 5, 1), QTime(0, 0))),
            key(QStringLiteral("p=OLDER"), QStringLiteral("s2"), QStringLiteral("example.net"),
                QDateTime(QDate(2025, 12, 1), QTime(0, 0))),
        });
        DKIMManagerKeyProxyModel proxy;
        proxy.setSourceModel(&model);
        QCOMPARE(proxy.rowCount(), 2);
        // The filter looks at the key value too, here p=OLDER, and it respects case: "example.org"
        // does not find the domain "EXAMPLE.org" below.
        proxy.setFilterText(QStringLiteral("OLDER"));
        QCOMPARE(proxy.rowCount(), 1);
        proxy.setFilterText(QStringLiteral("example.org"));
        QCOMPARE(proxy.rowCount(), 0);
        // An empty filter lets both rows through again, which the sorting checks need.
        proxy.setFilterText(QString());

        proxy.sort(DKIMManagerKeyModel::StoredAtRole, Qt::AscendingOrder);
        QCOMPARE(proxy.index(0, DKIMManagerKeyModel::KeyRole).data().toString(),
            QStringLiteral("p=OLDER"));
        proxy.sort(DKIMManagerKeyModel::StoredAtRole, Qt::DescendingOrder);
        QCOMPARE(proxy.index(0, DKIMManagerKeyModel::KeyRole).data().toString(),
            QStringLiteral("p=NEWER"));
    }
};

ZUVO_TEST_CORE_MAIN(DKIMManagerKeyTest)
#include "tst_dkimmanagerkey.moc"
