// Settings skeletons: defaults, bounds, enum storage, save/load, defaults mode, immutability,
// system-wide defaults and the self() registration of hand-written settings classes.
#include "testsupport/testenvironment.h"

#include "zuvoconfig/zuvoconfigskeleton.h"
#include "zuvoconfig/zuvosettingsholder.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>

namespace
{
// The folder is the one ZuvoConfig puts a bare file name in by default, so a file written here is
// the user's layer that TestSettings reads.
QString userFile(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + name;
}

// A file that cannot be opened gives an empty array, so a missing file and an empty one look alike
// to the caller.
QByteArray fileContents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failing QVERIFY returns from this helper only: the test is recorded as failed, yet its
// remaining lines still run. The file is closed when f goes out of scope, so the contents are
// there for a settings object built afterwards.
void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contents);
}

// A settings class written the way the libraries write theirs.
class TestSettings : public ZuvoConfigSkeleton
{
    Q_OBJECT
public:
    // Each item is tied to a member variable, and the members hold their stored or default values
    // as soon as the constructor is done, without a call to load().
    explicit TestSettings(const QString &file = QStringLiteral("testsettingsrc"))
        : ZuvoConfigSkeleton(file)
    {
        ZuvoSettingsHolder<TestSettings>::registerObject(this);
        // The group applies to every item created after this call, up to the next
        // setCurrentGroup(). The addItemXxx() helpers take no group argument, so moving one of
        // them past such a call moves its entry to another group in the file.
        setCurrentGroup(QStringLiteral("Reader"));
        mShowEmoticonsItem
            = new ItemBool(currentGroup(), QStringLiteral("ShowEmoticons"), mShowEmoticons, true);
        mShowEmoticonsItem->setLabel(QStringLiteral("ShowEmoticons"));
        addItem(mShowEmoticonsItem, QStringLiteral("ShowEmoticons"));
        mCollapseItem
            = new ItemInt(currentGroup(), QStringLiteral("CollapseQuoteLevelSpin"), mCollapse, 3);
        mCollapseItem->setMinValue(0);
        mCollapseItem->setMaxValue(10);
        mCollapseItem->setLabel(QStringLiteral("Automatic collapse level:"));
        addItem(mCollapseItem, QStringLiteral("CollapseQuoteLevelSpin"));
        // Key and name differ here: the file holds "attachment-strategy", while findItem() knows
        // the item as "attachmentStrategy", the name given to addItem().
        mStrategyItem = new ItemString(currentGroup(), QStringLiteral("attachment-strategy"),
            mStrategy, QStringLiteral("Smart"));
        mStrategyItem->setWhatsThis(QStringLiteral("How attachments are shown"));
        mStrategyItem->setToolTip(QStringLiteral("tip"));
        addItem(mStrategyItem, QStringLiteral("attachmentStrategy"));
        // These helpers use the name as the key too. Where the file needs another key, it follows
        // the default value, as with "reply-prefixes" below.
        addItemUInt(QStringLiteral("DelayedMarkTime"), mDelay, 0);
        addItemLongLong(QStringLiteral("LastSelectedFolder"), mFolder, -1);
        mZoomItem = addItemDouble(QStringLiteral("ZoomFactor"), mZoom, 100.0);
        // The limit is set after the item was added and still holds for a stored value:
        // ZoomFactor=1 in the file is seen as 10.0.
        mZoomItem->setMinValue(10.0);
        addItemStringList(QStringLiteral("ReplyPrefixes"), mPrefixes,
            { QStringLiteral("Re\\s*:"), QStringLiteral("Re\\[\\d+\\]:") },
            QStringLiteral("reply-prefixes"));
        addItemIntList(QStringLiteral("Sizes"), mSizes, { 100, 200 });
        addItem(
            new ItemUrlList(currentGroup(), QStringLiteral("Urls"), mUrls), QStringLiteral("Urls"));
        setCurrentGroup(QStringLiteral("DKIM"));
        // The member holds the position in this list, so Save is 1 and SaveAndCompare is 2.
        // Reordering the choices would change what numbers already stored in a file mean.
        mSaveKeyItem = new ItemEnum(currentGroup(), QStringLiteral("SaveKey"), mSaveKey,
            { { QStringLiteral("NotSaving") }, { QStringLiteral("Save") },
                { QStringLiteral("SaveAndCompare") } },
            0);
        addItem(mSaveKeyItem, QStringLiteral("SaveKey"));
        mPolicyItem = new ItemEnum(currentGroup(), QStringLiteral("PolicyRsaSha1"), mPolicy,
            { { QStringLiteral("Nothing") }, { QStringLiteral("Warning") },
                { QStringLiteral("Error") } },
            1);
        // This changes writing only. Choice 2 is saved as "2" instead of "Error", but a stored
        // "Error" is still read as 2.
        mPolicyItem->setStoredByName(false);
        addItem(mPolicyItem, QStringLiteral("PolicyRsaSha1"));
        setCurrentGroup(QStringLiteral("Colors"));
        addItemColor(QStringLiteral("QuotedText1"), mQuote, QColor(0x00, 0x80, 0x00));
        addItemFont(QStringLiteral("BodyFont"), mFont, QFont(QStringLiteral("DejaVu Sans"), 10),
            QStringLiteral("body-font"));
    }
    // Without this, registered() would go on handing out a pointer to a destroyed object.
    ~TestSettings() override { ZuvoSettingsHolder<TestSettings>::unregisterObject(this); }

    // Creates and loads the object on first use. An object that someone constructed directly has
    // registered itself already and is returned as it is, with no further load().
    static TestSettings *self()
    {
        if (!ZuvoSettingsHolder<TestSettings>::registered()) {
            auto *settings = new TestSettings;
            // The constructor only registers the object; ownership is a separate step. It lets
            // resetSingletons() delete the object later, which selfRegistrationAndReset() checks.
            ZuvoSettingsHolder<TestSettings>::takeOwnership(settings);
            settings->load();
        }
        return ZuvoSettingsHolder<TestSettings>::registered();
    }

    // A locked setting is left alone without any message. Assigning to the member directly skips
    // this check, and either way nothing reaches the file before save().
    void setShowEmoticons(bool v)
    {
        if (!isImmutable(QStringLiteral("ShowEmoticons"))) {
            mShowEmoticons = v;
        }
    }

    // Several of these initial values differ from the item defaults (false against true, 0 against
    // 3), so a test can tell an applied default from a member nobody touched.
    bool mShowEmoticons = false;
    qint32 mCollapse = 0;
    QString mStrategy;
    quint32 mDelay = 0;
    qint64 mFolder = 0;
    double mZoom = 0;
    QStringList mPrefixes;
    QList<int> mSizes;
    QList<QUrl> mUrls;
    qint32 mSaveKey = 0;
    qint32 mPolicy = 0;
    QColor mQuote;
    QFont mFont;
    ItemBool *mShowEmoticonsItem = nullptr;
    ItemInt *mCollapseItem = nullptr;
    ItemString *mStrategyItem = nullptr;
    ItemDouble *mZoomItem = nullptr;
    ItemEnum *mSaveKeyItem = nullptr;
    ItemEnum *mPolicyItem = nullptr;
};
}

// QTest calls init() before and cleanup() after each test function, and for each row of a
// data-driven one, so every case starts without settings objects or files left by the one before.
class TestZuvoConfigSkeleton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ZuvoTest::resetSingletons(); }
    void cleanup()
    {
        // A configuration with pending changes writes them when it is destroyed. The singletons
        // therefore go first; removing the files before them could bring a file back for the next
        // test.
        ZuvoTest::resetSingletons();
        QFile::remove(userFile(QStringLiteral("testsettingsrc")));
        QFile::remove(ZuvoTest::systemConfigDir() + QStringLiteral("/testsettingsrc"));
    }

    void defaultsWithoutFile()
    {
        TestSettings s;
        QCOMPARE(s.mShowEmoticons, true);
        QCOMPARE(s.mCollapse, 3);
        QCOMPARE(s.mStrategy, QStringLiteral("Smart"));
        QCOMPARE(s.mFolder, qint64(-1));
        QCOMPARE(s.mZoom, 100.0);
        QCOMPARE(s.mPrefixes,
            (QStringList { QStringLiteral("Re\\s*:"), QStringLiteral("Re\\[\\d+\\]:") }));
        QCOMPARE(s.mSizes, (QList<int> { 100, 200 }));
        QCOMPARE(s.mPolicy, 1);
        QCOMPARE(s.mQuote, QColor(0x00, 0x80, 0x00));
        QVERIFY(s.isDefaults());
        QVERIFY(!s.isSaveNeeded());

        ZuvoConfigSkeletonItem *item = s.findItem(QStringLiteral("attachmentStrategy"));
        QCOMPARE(item, s.mStrategyItem);
        QCOMPARE(item->key(), QStringLiteral("attachment-strategy"));
        QCOMPARE(item->group(), QStringLiteral("Reader"));
        QCOMPARE(item->whatsThis(), QStringLiteral("How attachments are shown"));
        QCOMPARE(item->toolTip(), QStringLiteral("tip"));
        QCOMPARE(s.findItem(QStringLiteral("CollapseQuoteLevelSpin"))->label(),
            QStringLiteral("Automatic collapse level:"));
        QCOMPARE(s.findItem(QStringLiteral("CollapseQuoteLevelSpin"))->maxValue(), QVariant(10));
        // Lookup goes by name, so the key used in the file finds nothing and gives null.
        QVERIFY(!s.findItem(QStringLiteral("attachment-strategy")));
        // Nine items in Reader, two in DKIM and two in Colors. Adding an item to TestSettings
        // means raising this number.
        QCOMPARE(s.items().size(), 13);
        QCOMPARE(s.items().first()->name(), QStringLiteral("ShowEmoticons"));
        QCOMPARE(s.config()->name(), QStringLiteral("testsettingsrc"));
    }

    // The item allows 0 to 10 and defaults to 3. So 12 is cut to 10 and -3 raised to 0, while text
    // that is no number gives the default 3 and not 0.
    void boundsOnReadAndSet_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("above maximum") << QByteArray("12") << 10;
        QTest::newRow("below minimum") << QByteArray("-3") << 0;
        QTest::newRow("inside") << QByteArray("7") << 7;
        QTest::newRow("no number") << QByteArray("many") << 3;
    }
    void boundsOnReadAndSet()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        writeFile(userFile(QStringLiteral("testsettingsrc")),
            "[Reader]\nCollapseQuoteLevelSpin=" + stored + "\nZoomFactor=1\n");
        TestSettings s;
        QCOMPARE(s.mCollapse, expected);
        QCOMPARE(s.mZoom, 10.0);
        // The setters keep the same limits as reading, and the member changes at once, without a
        // save().
        s.mCollapseItem->setValue(12);
        QCOMPARE(s.mCollapse, 10);
        s.mCollapseItem->setProperty(-3);
        QCOMPARE(s.mCollapse, 0);
    }

    void saveWritesSyncsAndSignals()
    {
        TestSettings s;
        QSignalSpy changed(&s, &ZuvoCoreConfigSkeleton::configChanged);
        // Plain assignments notify nobody, so isSaveNeeded() can only find these changes by
        // looking at the members' current values.
        s.mShowEmoticons = false;
        s.mSaveKey = 2;
        s.mPolicy = 2;
        s.mPrefixes = { QStringLiteral("AW:") };
        s.mQuote = QColor(1, 2, 3);
        // Larger than 2147483647, the highest signed 32-bit value, so a detour through a signed
        // int would spoil it.
        s.mDelay = 4000000000u;
        QVERIFY(s.isSaveNeeded());
        QVERIFY(s.save());
        // One signal for the whole save, though six settings changed.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!s.isSaveNeeded());
        const QByteArray text = fileContents(userFile(QStringLiteral("testsettingsrc")));
        // The header is part of the pattern, which proves the group as well as the entry.
        QVERIFY(text.contains("[Reader]\nShowEmoticons=false\n"));
        QVERIFY(text.contains("reply-prefixes=AW:\n"));
        QVERIFY(text.contains("DelayedMarkTime=4000000000\n"));
        // Enum items store the choice's name unless told to store the number.
        QVERIFY(text.contains("SaveKey=SaveAndCompare\n"));
        QVERIFY(text.contains("PolicyRsaSha1=2\n"));
        QVERIFY(text.contains("[Colors]\nQuotedText1=1,2,3\n"));

        // Back to the default: the key goes away instead of freezing today's default.
        s.mShowEmoticons = true;
        QVERIFY(s.save());
        QVERIFY(
            !fileContents(userFile(QStringLiteral("testsettingsrc"))).contains("ShowEmoticons"));
        QCOMPARE(changed.count(), 2);

        // Drops the configuration held in memory, so that the second object has to read what
        // really reached the disk.
        ZuvoTest::resetSingletons();
        TestSettings again;
        QCOMPARE(again.mSaveKey, 2);
        QCOMPARE(again.mPolicy, 2);
        QCOMPARE(again.mPrefixes, QStringList { QStringLiteral("AW:") });
        QCOMPARE(again.mQuote, QColor(1, 2, 3));
        QCOMPARE(again.mDelay, 4000000000u);
    }

    // Names match without regard to case, and a number is accepted although this item stores
    // names. An unknown name falls back to the default, choice 0.
    void enumReadsNameOrNumber_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("name") << QByteArray("Save") << 1;
        QTest::newRow("name in other case") << QByteArray("saveandcompare") << 2;
        QTest::newRow("number") << QByteArray("2") << 2;
        QTest::newRow("unknown name") << QByteArray("Sometimes") << 0;
    }
    void enumReadsNameOrNumber()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        // PolicyRsaSha1 is stored by number, yet the name must be readable too. Its default is 1,
        // so the 2 expected below can only come from "Error".
        writeFile(userFile(QStringLiteral("testsettingsrc")),
            "[DKIM]\nSaveKey=" + stored + "\nPolicyRsaSha1=Error\n");
        TestSettings s;
        QCOMPARE(s.mSaveKey, expected);
        QCOMPARE(s.mPolicy, 2);
    }

    void loadRereadsTheFile()
    {
        TestSettings s;
        // Written after the object was built, so the configuration in memory does not know this
        // file yet.
        writeFile(
            userFile(QStringLiteral("testsettingsrc")), "[Reader]\nattachment-strategy=Inline\n");
        // read() takes the values from the configuration already parsed and still finds "Smart";
        // load() parses the files again and finds "Inline".
        s.read();
        QCOMPARE(s.mStrategy, QStringLiteral("Smart"));
        s.load();
        QCOMPARE(s.mStrategy, QStringLiteral("Inline"));
    }

    void useDefaultsToggles()
    {
        writeFile(userFile(QStringLiteral("testsettingsrc")),
            "[Reader]\nShowEmoticons=false\nCollapseQuoteLevelSpin=5\n");
        TestSettings s;
        // The return value is the mode that was in force before the call: false at first, then
        // true twice. Switching the mode off brings back the file's values, here false and 5.
        QCOMPARE(s.useDefaults(true), false);
        QCOMPARE(s.mShowEmoticons, true);
        QCOMPARE(s.mCollapse, 3);
        QCOMPARE(s.useDefaults(true), true);
        QCOMPARE(s.useDefaults(false), true);
        QCOMPARE(s.mShowEmoticons, false);
        QCOMPARE(s.mCollapse, 5);
        // Unlike the defaults mode, this puts the defaults into the members as ordinary values,
        // with no earlier state to switch back to.
        s.setDefaults();
        QCOMPARE(s.mCollapse, 3);
        QVERIFY(s.isDefaults());
    }

    void immutableItems()
    {
        // The marker locks the entry at false in the system layer. The walk through the layers
        // stops there, so the user's "true" written next is never looked at.
        writeFile(ZuvoTest::systemConfigDir() + QStringLiteral("/testsettingsrc"),
            "[Reader]\nShowEmoticons[$i]=false\n");
        writeFile(userFile(QStringLiteral("testsettingsrc")), "[Reader]\nShowEmoticons=true\n");
        TestSettings s;
        QVERIFY(s.isImmutable(QStringLiteral("ShowEmoticons")));
        QVERIFY(!s.isImmutable(QStringLiteral("CollapseQuoteLevelSpin")));
        QVERIFY(!s.isImmutable(QStringLiteral("no such item")));
        QCOMPARE(s.mShowEmoticons, false);
        s.setShowEmoticons(true);
        QCOMPARE(s.mShowEmoticons, false);
        // Goes round the check in setShowEmoticons(). save() still reports success, but the locked
        // entry keeps its value.
        s.mShowEmoticons = true;
        QVERIFY(s.save());
        // The fallback passed here is true, so a false result can only come from the locked entry.
        QCOMPARE(s.config()
                     ->group(QStringLiteral("Reader"))
                     .readEntry(QStringLiteral("ShowEmoticons"), true),
            false);
    }

    void systemValueBecomesTheDefault()
    {
        writeFile(ZuvoTest::systemConfigDir() + QStringLiteral("/testsettingsrc"),
            "[Reader]\nattachment-strategy=Iconic\n");
        TestSettings s;
        QCOMPARE(s.mStrategy, QStringLiteral("Iconic"));
        // "Default" means the system value where there is one: Iconic counts as default here,
        // although the constructor names Smart.
        QVERIFY(s.mStrategyItem->isDefault());
        // The code's own default differs from the shipped one, so it must be stored to stick.
        s.mStrategy = QStringLiteral("Smart");
        QVERIFY(s.save());
        ZuvoTest::resetSingletons();
        TestSettings again;
        QCOMPARE(again.mStrategy, QStringLiteral("Smart"));
    }

    void selfRegistrationAndReset()
    {
        TestSettings *first = TestSettings::self();
        QCOMPARE(TestSettings::self(), first);
        // A QPointer turns null when its object is deleted, which shows that the reset destroys
        // the object instead of just forgetting it.
        QPointer<TestSettings> guard(first);
        first->mCollapse = 8;
        // The 8 has to be on disk, because the next object shares nothing else with this one.
        QVERIFY(first->save());

        ZuvoTest::resetSingletons();
        QVERIFY(guard.isNull());
        TestSettings *second = TestSettings::self();
        QCOMPARE(second->mCollapse, 8);

        // The most recently constructed object takes over; destroying it clears the registration.
        auto *third = new TestSettings;
        QCOMPARE(TestSettings::self(), third);
        delete third;
        // The registration does not fall back to the earlier object. The next self() call builds a
        // new one, which loads the 8 from the file.
        QVERIFY(!ZuvoSettingsHolder<TestSettings>::registered());
        QCOMPARE(TestSettings::self()->mCollapse, 8);
    }
};

// Q_OBJECT classes defined in a .cpp file need their generated moc code included at the end of
// that same file.
ZUVO_TEST_GUI_MAIN(TestZuvoConfigSkeleton)
#include "tst_zuvoconfigskeleton.moc"
