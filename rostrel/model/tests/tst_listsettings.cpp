/*
 * Checks the settings singleton, the per-storage configuration keys and the Util helpers of the
 * message list. Most tests write through RostrelSettings, Util or a storage object and read the
 * result back by another route, often the raw configuration group. The configuration is state that
 * the slots share, while cleanup() drops the singletons after each test. Content summaries and the
 * view menu are tested from small mails and a recording receiver built here.
 */
#include "rostrel/model/rostrel_debug.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/storagemodelbase.h"
#include "rostrel/model/util.h"
#include "testsupport/testenvironment.h"

#include <olvenda/item.h>
#include <zuvoconfig/zuvoconfig.h>
#include <zuvoconfig/zuvoconfiggroup.h>
#include <zuvomime/message.h>

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <memory>

using namespace Rostrel;

namespace
{
// A flat storage that supplies just an id and a row count; its other overrides do nothing or
// return neutral values. Valid parents report zero rows, so no row has children.
class FixedStorage : public Core::StorageModel
{
public:
    explicit FixedStorage(const QString &id, int rows = 0)
        : mId(id)
        , mRows(rows)
    { }
    QString id() const override { return mId; }
    bool containsOutboundMessages() const override { return false; }
    bool initializeMessageItem(Core::MessageItem *, int, bool) const override { return false; }
    void fillMessageItemThreadingData(Core::MessageItem *, int, ThreadingDataSubset) const override
    { }
    void updateMessageItemData(Core::MessageItem *, int) const override { }
    void setMessageItemStatus(Core::MessageItem *, int, Olvenda::MessageStatus) override { }
    QMimeData *mimeData(const QList<Core::MessageItem *> &) const override { return nullptr; }
    QModelIndex index(int row, int column, const QModelIndex &) const override
    {
        return createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex &) const override { return {}; }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : mRows; }
    int columnCount(const QModelIndex &) const override { return 1; }
    QVariant data(const QModelIndex &, int) const override { return {}; }

private:
    QString mId;
    int mRows;
};

// Asks for the settings instance on each call, so after resetSingletons() it reads the
// configuration of the new instance, not of the old one.
ZuvoConfigGroup group(const QString &name)
{
    return ZuvoConfigGroup(RostrelSettings::self()->config(), name);
}

Olvenda::Item mailItem(const QByteArray &body)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(
        "From: a@example.org\nSubject: s\nContent-Type: text/plain; charset=utf-8\n\n" + body);
    message->parse();
    Olvenda::Item item(QStringLiteral("message/rfc822"));
    item.setPayload(message);
    return item;
}

// Records which submenu asked to be filled, and in what order. The slot names are the ones
// fillViewMenu() connects to, so they have to change together.
class Receiver : public QObject
{
    Q_OBJECT
public:
    QStringList shown;
public Q_SLOTS:
    void sortOrderMenuAboutToShow() { shown << QStringLiteral("sort"); }
    void aggregationMenuAboutToShow() { shown << QStringLiteral("aggregation"); }
    void themeMenuAboutToShow() { shown << QStringLiteral("theme"); }
};
}

class ListSettingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and each data row. It discards objects in
    // memory, not saved values: settingsRoundTrip() relies on those outliving a reset.
    void cleanup() { ZuvoTest::resetSingletons(); }

    void defaults()
    {
        // Slots run in the order of declaration, so this one reads the settings before another
        // slot here has changed or saved them.
        RostrelSettings *settings = RostrelSettings::self();
        QCOMPARE(RostrelSettings::self(), settings);
        QVERIFY(!RostrelSettings::messageToolTipEnabled());
        QVERIFY(RostrelSettings::showQuickSearch());
        QVERIFY(RostrelSettings::tagSelected().isEmpty());
        QVERIFY(!RostrelSettings::quickSearchWarningDoNotShowAgain());
        QCOMPARE(RostrelSettings::unreadMessageColor(), Util::unreadDefaultMessageColor());
        QCOMPARE(RostrelSettings::importantMessageColor(), Util::importantDefaultMessageColor());
        QCOMPARE(RostrelSettings::todoMessageColor(), Util::todoDefaultMessageColor());
        const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        QCOMPARE(RostrelSettings::rostrelFont(), general);
        QCOMPARE(RostrelSettings::todoMessageFont(), general);
        QCOMPARE(settings->messageToolTipEnabledItem()->label(),
            QStringLiteral("Display tooltips for messages and group headers"));
    }

    void settingsRoundTrip()
    {
        RostrelSettings::setShowQuickSearch(false);
        RostrelSettings::setTagSelected(QStringLiteral("a,b"));
        // Without save() the reset would throw the changes away. The getters that follow have to
        // load both values from the stored configuration again.
        RostrelSettings::self()->save();
        ZuvoTest::resetSingletons();
        QVERIFY(!RostrelSettings::showQuickSearch());
        QCOMPARE(RostrelSettings::tagSelected(), QStringLiteral("a,b"));
        // The fallback true is the opposite of the expected value, so a key that was never written
        // makes the comparison fail.
        QCOMPARE(group(QStringLiteral("RostrelView")).readEntry("ShowQuickSearch", true), false);
    }

    void immutableKeyKeepsItsValue()
    {
        const QString shipped
            = ZuvoTest::systemConfigDir() + QLatin1Char('/') + ZuvoConfig::mainConfigName();
        QFile file(shipped);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The [$i] suffix makes this one key immutable. The file has to be closed before the
        // reset, because the settings created afterwards read it from the system directory, below
        // the user's own configuration.
        file.write("[RostrelView]\nShowQuickSearch[$i]=true\n");
        file.close();
        ZuvoTest::resetSingletons();
        QVERIFY(RostrelSettings::isShowQuickSearchImmutable());
        // The setter has no effect on an immutable key, so the shipped value true remains. Other
        // keys, such as the tooltip one, stay changeable.
        RostrelSettings::setShowQuickSearch(false);
        QVERIFY(RostrelSettings::showQuickSearch());
        QVERIFY(!RostrelSettings::isMessageToolTipEnabledImmutable());
        // The shipped file would bind later tests too, so it is removed and the settings that read
        // it are dropped.
        QFile::remove(shipped);
        ZuvoTest::resetSingletons();
    }

    void loggingLevels()
    {
        QVERIFY(!ROSTREL_LOG().isDebugEnabled());
        QVERIFY(ROSTREL_LOG().isInfoEnabled());
        QVERIFY(ROSTREL_LOG().isWarningEnabled());
        QCOMPARE(QString::fromLatin1(ROSTREL_PANE_LOG().categoryName()),
            QStringLiteral("org.zuvo.vexa.rostrel_pane"));
    }

    void deleteConfigRemovesOnlyThatStorage()
    {
        const QStringList suffixes { Util::messageSortingConfigName(),
            Util::messageSortDirectionConfigName(), Util::groupSortingConfigName(),
            Util::groupSortDirectionConfigName() };
        // One id is the beginning of the other. In the sort order group the id comes first in the
        // key, so deleting everything that starts with "42" would also take "421MessageSorting";
        // only an exact match spares it.
        for (const QString id : { QStringLiteral("42"), QStringLiteral("421") }) {
            group(Util::storageModelSelectedMessageGroup())
                .writeEntry(Util::messageUniqueIdConfigName().arg(id), 7);
            group(Util::storageModelSelectedMessageGroup())
                .writeEntry(Util::messageStoreConfigName().arg(id), "store");
            for (const QString &s : suffixes) {
                group(Util::storageModelSortOrderGroup()).writeEntry(id + s, 1);
            }
            group(Util::storageModelThemesGroup())
                .writeEntry(Util::setForStorageModelConfigName().arg(id), "t");
            group(Util::storageModelAggregationsGroup())
                .writeEntry(Util::setForStorageModelConfigName().arg(id), "a");
        }
        group(Util::storageModelSortOrderGroup())
            .writeEntry(QStringLiteral("GlobalSortOrderMessageSorting"), 2);

        Util::deleteConfig(QStringLiteral("42"));

        QStringList selectedKeys = group(Util::storageModelSelectedMessageGroup()).keyList();
        selectedKeys.sort();
        QCOMPARE(selectedKeys,
            QStringList({ QStringLiteral("MessageStoreForStorageModel421"),
                QStringLiteral("MessageUniqueIdForStorageModel421") }));
        QStringList sortKeys = group(Util::storageModelSortOrderGroup()).keyList();
        sortKeys.sort();
        // Four sort keys of storage 421 plus the global one, which belongs to no storage and must
        // survive the deletion.
        QCOMPARE(sortKeys.count(), 5);
        QVERIFY(sortKeys.contains(QStringLiteral("GlobalSortOrderMessageSorting")));
        QVERIFY(!sortKeys.contains(QStringLiteral("42MessageSorting")));
        QCOMPARE(group(Util::storageModelThemesGroup()).keyList(),
            QStringList { QStringLiteral("SetForStorageModel421") });
        QCOMPARE(group(Util::storageModelAggregationsGroup()).keyList(),
            QStringList { QStringLiteral("SetForStorageModel421") });
    }

    void contentSummary_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("summary");
        const QByteArray hundred(100, 'x');
        // A single line of exactly 100 characters is kept whole and still gets its line break. At
        // 101 characters the text is cut to the first 100, and no line break follows.
        QTest::newRow("one line of 100") << hundred << QString::fromLatin1(hundred + '\n');
        QTest::newRow("one line of 101")
            << QByteArray(hundred + 'y') << QString::fromLatin1(hundred);
        // Lines starting with ">" or "|" and blank lines are dropped, and they do not end the
        // summary: "World" is still picked up after them.
        QTest::newRow("quotes skipped")
            << QByteArray("> quoted\n\nHello\n| piped\nWorld") << QStringLiteral("Hello\nWorld\n");
        QTest::newRow("five of seven")
            << QByteArray("1\n2\n3\n4\n5\n6\n7") << QStringLiteral("1\n2\n3\n4\n5\n");
        QTest::newRow("escaped") << QByteArray("a < b & \"c\"")
                                 << QStringLiteral("a &lt; b &amp; &quot;c&quot;\n");
        QTest::newRow("only quotes") << QByteArray("> a\n\n> b") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void contentSummary()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, summary);
        QCOMPARE(Util::contentSummary(mailItem(body)), summary);
    }

    void contentSummaryOfOtherItems()
    {
        QCOMPARE(Util::contentSummary(Olvenda::Item()), QString());
        Olvenda::Item other(QStringLiteral("text/plain"));
        // This item does have a payload, but not a mail, so the payload type has to be checked
        // before it is read as a message.
        other.setPayload(QByteArray("not a message"));
        QCOMPARE(Util::contentSummary(other), QString());
    }

    void viewMenu()
    {
        QMenu menu;
        Receiver receiver;
        Util::fillViewMenu(&menu, &receiver);
        const QList<QAction *> actions = menu.actions();
        QCOMPARE(actions.count(), 3);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Sorting"));
        QCOMPARE(actions.at(2)->text(), QStringLiteral("Theme"));
        for (QAction *action : actions) {
            // Emitting the signal by hand stands for opening the submenu, so nothing has to appear
            // on screen. Each action must carry a submenu for this to work.
            Q_EMIT action->menu()->aboutToShow();
        }
        QCOMPARE(receiver.shown,
            (QStringList {
                QStringLiteral("sort"), QStringLiteral("aggregation"), QStringLiteral("theme") }));
    }

    void preSelectedMessage()
    {
        FixedStorage a(QStringLiteral("3:5"));
        // A second object with the same id. It sees what "a" saves, which shows that the value is
        // kept in the configuration under the id and not in the object.
        FixedStorage twin(QStringLiteral("3:5"));
        QCOMPARE(a.preSelectedMessage(), quint64(0));
        // The largest 64-bit value, 2^64 - 1, would be damaged if it passed through a signed type
        // on the way.
        a.savePreSelectedMessage(Q_UINT64_C(18446744073709551615));
        QCOMPARE(twin.preSelectedMessage(), Q_UINT64_C(18446744073709551615));
        // Zero stands for "no message": saving it removes the key instead of storing a 0.
        a.savePreSelectedMessage(0);
        QCOMPARE(twin.preSelectedMessage(), quint64(0));
        QVERIFY(!group(Util::storageModelSelectedMessageGroup())
                     .hasKey(QStringLiteral("MessageUniqueIdForStorageModel3:5")));

        FixedStorage nameless { QString() };
        const QStringList before = group(Util::storageModelSelectedMessageGroup()).keyList();
        // With an empty id nothing is saved, so the key list stays as it was. Reading is not
        // blocked in the same way: a key without an id part, written directly, is still found and
        // gives 12.
        nameless.savePreSelectedMessage(9);
        QCOMPARE(group(Util::storageModelSelectedMessageGroup()).keyList(), before);
        group(Util::storageModelSelectedMessageGroup())
            .writeEntry(QStringLiteral("MessageUniqueIdForStorageModel"), QStringLiteral("12"));
        QCOMPARE(nameless.preSelectedMessage(), quint64(12));
    }

    void unreadGuessCountsEveryRow()
    {
        // The guess takes each row as unread, so it equals the row count.
        FixedStorage storage(QStringLiteral("1"), 17);
        QCOMPARE(storage.initialUnreadRowCountGuess(), 17);
    }
};

ZUVO_TEST_GUI_MAIN(ListSettingsTest)
#include "tst_listsettings.moc"
