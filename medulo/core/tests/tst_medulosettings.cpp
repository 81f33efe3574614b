/*
 * Checks the settings object behind medulorc: its defaults, the names, groups and keys of its
 * items, saving and reloading, and entries locked by the file. Setters change the object in
 * memory, save() carries the values to the file, and self() hands out one shared object. For that
 * reason init() resets the shared state and deletes the file before every test, and a test that
 * wants to see stored values has to reset again before it calls self(). The last tests cover how
 * the base class and its subclass share that one object.
 */
#include "medulo/core/colorutil.h"
#include "medulo/core/medulosettings.h"
#include "testsupport/testenvironment.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvotesthooks.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using Medulo::MeduloSettings;
using Medulo::MeduloSettingsBase;

namespace
{
QString configFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/medulorc");
}

// Must be called before the first self() of a test, so that the settings find the contents when
// they load. The directory is made first because QFile does not create missing ones. QVERIFY
// leaves only this helper when it fails, yet the test is still marked as failed.
void writeConfigFile(const QByteArray &contents)
{
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QFile file(configFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}
}

class MeduloSettingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function. Removing the file alone would not do, as values held by the
    // settings object or the cached config could carry over from the test before.
    void init()
    {
        ZuvoTestHooks::resetAll();
        ZuvoSharedConfig::dropAll();
        QFile::remove(configFile());
    }

    void defaultsWithoutAFile()
    {
        MeduloSettings *settings = MeduloSettings::self();
        QCOMPARE(settings->dateFormat(), 2);
        QVERIFY(settings->customDateFormat().isEmpty());
        QVERIFY(settings->useDefaultFonts());
        QVERIFY(settings->useDefaultColors());
        QVERIFY(settings->useRealHtmlMailColor());
        QVERIFY(settings->overrideCharacterEncoding().isEmpty());
        QVERIFY(!settings->displayOwnIdentity());
        // Prefixes are regular expressions, not plain text. The three match forms such as "Re :",
        // "Re[2]:" and "Re2:".
        QCOMPARE(settings->replyPrefixes(),
            (QStringList { QStringLiteral("Re\\s*:"), QStringLiteral("Re\\[\\d+\\]:"),
                QStringLiteral("Re\\d+:") }));
        QCOMPARE(settings->forwardPrefixes(),
            (QStringList { QStringLiteral("Fwd:"), QStringLiteral("FW:") }));
        QVERIFY(settings->replaceReplyPrefix());
        QVERIFY(settings->replaceForwardPrefix());
        QCOMPARE(settings->maximumAttachmentSize(), -1);
        const Medulo::ColorUtil *colors = Medulo::ColorUtil::self();
        // The default quote colours are not fixed values here but are compared with those of
        // ColorUtil, so a change there does not need a second one in this test.
        QCOMPARE(settings->quotedText1(), colors->quoteLevel1DefaultTextColor());
        QCOMPARE(settings->quotedText2(), colors->quoteLevel2DefaultTextColor());
        QCOMPARE(settings->quotedText3(), colors->quoteLevel3DefaultTextColor());
    }

    void itemsAndLabels()
    {
        MeduloSettings *settings = MeduloSettings::self();
        // The names are compared in order, so a new item has to be added at its matching place.
        // The quote colours run from 3 down to 1.
        const QStringList expected { QStringLiteral("dateFormat"),
            QStringLiteral("customDateFormat"), QStringLiteral("UseDefaultFonts"),
            QStringLiteral("UseDefaultColors"), QStringLiteral("UseRealHtmlMailColor"),
            QStringLiteral("OverrideCharacterEncoding"), QStringLiteral("QuotedText3"),
            QStringLiteral("QuotedText2"), QStringLiteral("QuotedText1"),
            QStringLiteral("DisplayOwnIdentity"), QStringLiteral("ReplyPrefixes"),
            QStringLiteral("ReplaceReplyPrefix"), QStringLiteral("ForwardPrefixes"),
            QStringLiteral("ReplaceForwardPrefix"), QStringLiteral("MaximumAttachmentSize") };
        QStringList names;
        const auto items = settings->items();
        for (const auto *item : items) {
            names.append(item->name());
        }
        QCOMPARE(names, expected);
        // Items are looked up by name, but stored under a key that can differ:
        // OverrideCharacterEncoding is written as encoding in the group Reader.
        const auto *encoding = settings->findItem(QStringLiteral("OverrideCharacterEncoding"));
        QVERIFY(encoding);
        QCOMPARE(encoding->group(), QStringLiteral("Reader"));
        QCOMPARE(encoding->key(), QStringLiteral("encoding"));
        QVERIFY(encoding->whatsThis().contains(QLatin1String("'Auto'")));
        // The ampersand marks the keyboard shortcut letter of the label and belongs to the text.
        QCOMPARE(settings->findItem(QStringLiteral("ReplaceReplyPrefix"))->label(),
            QStringLiteral("Replace recognized prefi&x with \"Re:\""));
        QCOMPARE(settings->findItem(QStringLiteral("UseDefaultFonts"))->group(),
            QStringLiteral("Fonts"));
        QCOMPARE(settings->findItem(QStringLiteral("UseDefaultFonts"))->key(),
            QStringLiteral("defaultFonts"));
        QCOMPARE(settings->findItem(QStringLiteral("ReplyPrefixes"))->key(),
            QStringLiteral("reply-prefixes"));
    }

    void roundTrip()
    {
        MeduloSettings *settings = MeduloSettings::self();
        // The spy has to exist before the save. Eight setters run before it, yet only one signal
        // is expected.
        QSignalSpy changed(settings, &MeduloSettings::configChanged);
        settings->setDateFormat(3);
        settings->setCustomDateFormat(QStringLiteral("yyyy-MM-dd Z"));
        settings->setUseDefaultColors(false);
        settings->setQuotedText1(QColor(1, 2, 3));
        settings->setOverrideCharacterEncoding(QStringLiteral("ISO-8859-15"));
        // The comma inside the last prefix is deliberate: it must survive storing as a list, or
        // three prefixes would come back as four.
        settings->setReplyPrefixes(
            { QStringLiteral("Re:"), QStringLiteral("AW:"), QStringLiteral("Odp, x:") });
        settings->setReplaceForwardPrefix(false);
        settings->setMaximumAttachmentSize(1);
        QVERIFY(settings->save());
        QCOMPARE(changed.count(), 1);

        // The file holds the keys, not the item names.
        const auto config = ZuvoSharedConfig::openConfig(QStringLiteral("medulorc"));
        QCOMPARE(
            config->group(QStringLiteral("General")).readEntry(QStringLiteral("dateFormat"), 0), 3);
        QCOMPARE(config->group(QStringLiteral("Reader"))
                     .readEntry(QStringLiteral("encoding"), QString()),
            QStringLiteral("ISO-8859-15"));
        QCOMPARE(config->group(QStringLiteral("Composer"))
                     .readEntry(QStringLiteral("MaximumAttachmentSize"), 0),
            1);

        // Without this reset self() could answer with the values still in memory, and the checks
        // below would say nothing about the file.
        ZuvoTestHooks::resetAll();
        ZuvoSharedConfig::dropAll();
        MeduloSettings *reloaded = MeduloSettings::self();
        QCOMPARE(reloaded->dateFormat(), 3);
        QCOMPARE(reloaded->customDateFormat(), QStringLiteral("yyyy-MM-dd Z"));
        QVERIFY(!reloaded->useDefaultColors());
        QCOMPARE(reloaded->quotedText1(), QColor(1, 2, 3));
        QCOMPARE(reloaded->overrideCharacterEncoding(), QStringLiteral("ISO-8859-15"));
        QCOMPARE(reloaded->replyPrefixes(),
            (QStringList {
                QStringLiteral("Re:"), QStringLiteral("AW:"), QStringLiteral("Odp, x:") }));
        QVERIFY(!reloaded->replaceForwardPrefix());
        // The reply switch was not touched, so it must still have its default while its forward
        // counterpart comes back changed.
        QVERIFY(reloaded->replaceReplyPrefix());
        QCOMPARE(reloaded->maximumAttachmentSize(), 1);
    }

    void settersOnlyChangeMemory()
    {
        // Without save() the value 0 is lost with the object, and the new one starts with the
        // default 2 again.
        MeduloSettings::self()->setDateFormat(0);
        ZuvoTestHooks::resetAll();
        ZuvoSharedConfig::dropAll();
        QCOMPARE(MeduloSettings::self()->dateFormat(), 2);
    }

    void immutableItem()
    {
        // The [$i] suffix locks a single entry. The encoding entry has none and serves as the
        // counterpart that stays writable.
        writeConfigFile("[General]\ndateFormat[$i]=1\n[Reader]\nencoding=UTF-8\n");
        MeduloSettings *settings = MeduloSettings::self();
        QCOMPARE(settings->dateFormat(), 1);
        QVERIFY(settings->isImmutable(QStringLiteral("dateFormat")));
        QVERIFY(!settings->isImmutable(QStringLiteral("OverrideCharacterEncoding")));
        // Setting a locked item is ignored without an error: the value stays 1 from the file.
        // Callers that need to know must ask isImmutable().
        settings->setDateFormat(3);
        QCOMPARE(settings->dateFormat(), 1);
        settings->setOverrideCharacterEncoding(QStringLiteral("ISO-8859-1"));
        QCOMPARE(settings->overrideCharacterEncoding(), QStringLiteral("ISO-8859-1"));
    }

    void baseBeforeSubclass()
    {
        // Asked first, the base class creates an object of its own type. The first call of the
        // subclass then puts its own object in that place, and both self() functions return it
        // from there on. A pointer taken from the base earlier is no longer the current settings
        // object.
        MeduloSettingsBase *base = MeduloSettingsBase::self();
        QVERIFY(base);
        QCOMPARE(base->metaObject()->className(), "Medulo::MeduloSettingsBase");
        QCOMPARE(MeduloSettingsBase::self(), base);

        MeduloSettings *settings = MeduloSettings::self();
        QCOMPARE(settings->metaObject()->className(), "Medulo::MeduloSettings");
        QCOMPARE(MeduloSettingsBase::self(), settings);
        QCOMPARE(MeduloSettings::self(), settings);
        settings->setDateFormat(0);
        // The static getter of the base reads the object that is current now, so it sees the value
        // set through the subclass.
        QCOMPARE(MeduloSettingsBase::dateFormat(), 0);
    }

    void subclassFirst()
    {
        // In this order no plain base object comes up: the base finds the subclass object already
        // in place.
        MeduloSettings *settings = MeduloSettings::self();
        QCOMPARE(MeduloSettingsBase::self(), settings);
    }
};

ZUVO_TEST_GUI_MAIN(MeduloSettingsTest)
#include "tst_medulosettings.moc"
