// Scam white-list records and their process-wide holder, stored in the main configuration.
#include "testsupport/testenvironment.h"
#include "vistrel/safety/scamdetectioninfo.h"
#include "vistrel/safety/scamdetectionwhitelistsettingsmanager.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

using namespace Vistrel;

namespace
{
// Sets the address and the enabled flag and leaves the scam checks at their default, so entries
// made here differ in those two values at most.
ScamDetectionInfo entry(const QString &domainOrEmail, bool enabled)
{
    ScamDetectionInfo info;
    info.setDomainOrEmail(domainOrEmail);
    info.setEnabled(enabled);
    return info;
}

// The configuration's name may be a full path or a bare file name that has to be looked up. In the
// second case the result is empty while the file doesn't exist, so call this after something has
// been saved.
QString configFile()
{
    const QString name = ZuvoSharedConfig::openConfig()->name();
    return QFileInfo(name).isAbsolute()
        ? name
        : QStandardPaths::locate(QStandardPaths::GenericConfigLocation, name);
}
}

// Covers the record type by itself, then the manager that keeps a list of records and saves it.
// The manager tests share one configuration file, so each of them ends by storing an empty list.
class ScamDetectionWhiteListTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void record();
    void equality_data();
    void equality();
    void debugOutput();
    void listReadsBackInOrder();
    void sameListSavesOnce();
    void destructorSaves();
    void selfIsOneInstance();
};

void ScamDetectionWhiteListTest::record()
{
    ScamDetectionInfo info;
    QVERIFY(!info.isValid());
    // A new record is disabled and has no address. Validity depends on the address: the record
    // becomes valid below while still disabled.
    QVERIFY(!info.enabled());
    QCOMPARE(info.scamChecks(), ScamDetectionInfo::ScamDetectionFields(ScamDetectionInfo::None));
    info.setDomainOrEmail(QStringLiteral("bank.example"));
    QVERIFY(info.isValid());
    QVERIFY(QMetaType::fromType<ScamDetectionInfo>().isValid());
    // Equality has to be known to the meta-type system too, so that records held in a QVariant can
    // be compared.
    QVERIFY(QMetaType::fromType<ScamDetectionInfo>().isEqualityComparable());
}

void ScamDetectionWhiteListTest::equality_data()
{
    QTest::addColumn<ScamDetectionInfo>("a");
    QTest::addColumn<ScamDetectionInfo>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << entry(QStringLiteral("a.example"), true)
                          << entry(QStringLiteral("a.example"), true) << true;
    QTest::newRow("enabled differs") << entry(QStringLiteral("a.example"), true)
                                     << entry(QStringLiteral("a.example"), false) << false;
    QTest::newRow("address differs") << entry(QStringLiteral("a.example"), true)
                                     << entry(QStringLiteral("b.example"), true) << false;
    // "a.example" and "A.example" are different entries: the address is compared exactly as
    // written.
    QTest::newRow("letter case differs") << entry(QStringLiteral("a.example"), true)
                                         << entry(QStringLiteral("A.example"), true) << false;
}

void ScamDetectionWhiteListTest::equality()
{
    QFETCH(ScamDetectionInfo, a);
    QFETCH(ScamDetectionInfo, b);
    QFETCH(bool, equal);
    QCOMPARE(a == b, equal);
    QCOMPARE(a != b, !equal);
}

void ScamDetectionWhiteListTest::debugOutput()
{
    QString text;
    // The temporary QDebug writes into the string and is flushed when it is destroyed at the end
    // of this statement, so the text is complete for the checks below.
    QDebug(&text) << entry(QStringLiteral("boss@example.org"), true);
    QVERIFY2(text.contains(QLatin1String("isValid true")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Enabled true")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("DomainOrName \"boss@example.org\"")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("scamChecks")), qPrintable(text));
}

void ScamDetectionWhiteListTest::listReadsBackInOrder()
{
    // The addresses are deliberately not in alphabetical order, and one entry is disabled, so
    // sorting or a lost flag would show up in the comparison.
    const QList<ScamDetectionInfo> list { entry(QStringLiteral("z.example"), true),
        entry(QStringLiteral("boss@a.example"), false), entry(QStringLiteral("m.example"), true) };
    {
        ScamDetectionWhiteListSettingsManager manager;
        // Depends on the other tests having emptied the saved list.
        QVERIFY(manager.scamDetectionInfoList().isEmpty());
        manager.setScamDetectionInfoList(list);
        QCOMPARE(manager.scamDetectionInfoList(), list);
    }
    // Drops the cached configuration, so the next manager has to read the file. This comes after
    // the block, when the first manager has been destroyed and has saved for the last time.
    ZuvoSharedConfig::dropAll();
    {
        ScamDetectionWhiteListSettingsManager manager;
        QCOMPARE(manager.scamDetectionInfoList(), list);
        // A shorter list leaves no stale entries behind.
        manager.setScamDetectionInfoList({ list.at(1) });
    }
    ZuvoSharedConfig::dropAll();
    ScamDetectionWhiteListSettingsManager manager;
    QCOMPARE(manager.scamDetectionInfoList(), QList<ScamDetectionInfo> { list.at(1) });
    manager.setScamDetectionInfoList({});
}

void ScamDetectionWhiteListTest::sameListSavesOnce()
{
    ScamDetectionWhiteListSettingsManager manager;
    const QList<ScamDetectionInfo> list { entry(QStringLiteral("a.example"), true) };
    manager.setScamDetectionInfoList(list);
    // Set back an hour, the file's time shows whether anything writes it again.
    const QDateTime written = QFileInfo(configFile()).lastModified().addSecs(-3600);
    // If the file didn't exist its time would be invalid, and the comparisons below would prove
    // nothing.
    QVERIFY(written.isValid());
    {
        QFile f(configFile());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(written, QFileDevice::FileModificationTime));
    }
    // An equal list must not cause a write, so the time set above stays.
    manager.setScamDetectionInfoList(list);
    QCOMPARE(QFileInfo(configFile()).lastModified(), written);
    // Differs in the enabled flag alone, which is enough to save again. The new time can't equal
    // one set an hour back.
    manager.setScamDetectionInfoList({ entry(QStringLiteral("a.example"), false) });
    QVERIFY(QFileInfo(configFile()).lastModified() != written);
    manager.setScamDetectionInfoList({});
}

void ScamDetectionWhiteListTest::destructorSaves()
{
    {
        ScamDetectionWhiteListSettingsManager manager;
        manager.setScamDetectionInfoList({ entry(QStringLiteral("keep.example"), true) });
        // Someone else empties the group; the manager's own list wins at its end.
        ZuvoConfigGroup group(
            ZuvoSharedConfig::openConfig(), QStringLiteral("ScamDetectionWhiteList"));
        // Takes the saved entry away while the manager still holds it in memory. The manager is
        // destroyed at the end of the block and writes its list once more.
        group.deleteGroup();
        group.sync();
    }
    // Without this the next manager could be served from the cached configuration, and the test
    // wouldn't show that the file has the entry.
    ZuvoSharedConfig::dropAll();
    ScamDetectionWhiteListSettingsManager manager;
    QCOMPARE(manager.scamDetectionInfoList().size(), 1);
    QCOMPARE(manager.scamDetectionInfoList().constFirst().domainOrEmail(),
        QStringLiteral("keep.example"));
    manager.setScamDetectionInfoList({});
}

// Repeated calls must give the same object, and it has no QObject parent that could delete it
// early.
void ScamDetectionWhiteListTest::selfIsOneInstance()
{
    QVERIFY(ScamDetectionWhiteListSettingsManager::self());
    QCOMPARE(ScamDetectionWhiteListSettingsManager::self(),
        ScamDetectionWhiteListSettingsManager::self());
    QVERIFY(!ScamDetectionWhiteListSettingsManager::self()->parent());
}

ZUVO_TEST_CORE_MAIN(ScamDetectionWhiteListTest)
#include "tst_scamdetectionwhitelist.moc"
