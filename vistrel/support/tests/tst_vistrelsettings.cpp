// The viewer settings: defaults, bounds and the coalesced write to disk.
#include "testsupport/testenvironment.h"

#include "vistrel/support/vistrelsettings.h"

#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvotesthooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <array>

using Vistrel::VistrelSettings;

namespace
{
// The one place that names the settings file. The tests write and read it directly, so the name
// has to match the file the settings object opens; otherwise the stored values would go unnoticed
// and defaults come back.
QString configPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1String("/mailviewerrc");
}
}

// The settings object is a lazily made singleton that reads the file when it is created. Tests
// that prepare a file must therefore write it before their first access to VistrelSettings, and
// rely on cleanup() for having no object left from the test before.
class VistrelSettingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and every data row, so each begins without a settings object
    // or a file. The reset comes first, so that a file written during it is removed as well. Where
    // no file was made, remove() just returns false.
    void cleanup()
    {
        ZuvoTestHooks::resetAll();
        QFile::remove(configPath());
    }

    // One row per item with a fixed default, 57 of the 60. The three font items, FixedFont,
    // BodyFont and PrintFont, have no row here and appear only in groupsAndKeys_data().
    void defaults_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariant>("value");
        // The literals choose the type inside the variant: 0u makes it unsigned and qint64(-1) a
        // 64-bit number, where plain 0 and -1 would give int.
        const QList<QPair<const char *, QVariant>> rows {
            { "DelayedMarkAsRead", true },
            { "DelayedMarkTime", 0u },
            { "ZoomFactor", 100.0 },
            { "CollapseQuoteLevelSpin", 3 },
            { "MimePaneHeight", 100 },
            { "MessagePaneHeight", 180 },
            { "headerPluginStyleName", QStringLiteral("defaulttessaly") },
            { "headerStyle", QStringLiteral("fancy") },
            { "headerSetDisplayed", QStringLiteral("rich") },
            { "attachmentStrategy", QStringLiteral("Smart") },
            { "LastSelectedFolder", qint64(-1) },
            { "LastEventSelectedFolder", qint64(-1) },
            { "LastNoteSelectedFolder", qint64(-1) },
            { "PublicRsaTooSmall", 1 },
            { "PolicyRsaSha1", 2 },
            { "SaveKey", 0 },
            { "AskForCommentWhenReactingToInvitation", 1 },
            { "MimeTreeMode2", 0 },
            { "MinimumFontSize", 8 },
            { "DefaultPolicy", 0 },
            { "QuoteMessage", 0 },
            { "ScamDetectionWhiteList", QStringList() },
            { "PrintBackgroundColorImages", true },
            { "ShowEmoticons", true },
            { "AccessKeyEnabled", true },
            { "ScamDetectionEnabled", true },
            { "MailTrackingUrlEnabled", true },
            { "notSendWhenEncrypted", true },
            { "AutomaticSending", true },
            { "PrintSelectedText", false },
            { "RespectExpandCollapseSettings", false },
            { "AlwaysShowEncryptionSignatureDetails", false },
            { "CheckPhishingUrl", false },
            { "CloseAfterReplyOrForward", false },
            { "AutoImportKeys", false },
            { "ShowExpandQuotesMark", false },
            { "ShrinkQuotes", false },
            { "AlwaysDecrypt", false },
            { "htmlMail", false },
            { "htmlLoadExternal", false },
            { "RecycleQuoteColors", false },
            { "LegacyMangleFromToHeaders", false },
            { "LegacyBodyInvites", false },
            { "ExchangeCompatibleInvitations", false },
            { "DeleteInvitationEmailsAfterSendingReply", false },
            { "UseFixedFont", false },
            { "EnabledDkim", false },
            { "SaveDkimResult", false },
            { "CheckIfEmailShouldBeSigned", false },
            { "UseDMarc", false },
            { "UseDefaultRules", false },
            { "AutogenerateRule", false },
            { "AutogenerateRuleOnlyIfSenderOnSDID", false },
            { "UseAuthenticationResults", false },
            { "UseRelaxedParsingAuthenticationResults", false },
            { "UseOnlyAuthenticationResults", false },
            { "VerifySignatureWhenOnlyTest", false },
        };
        // The item name serves as the row's tag too, so a failure names the setting concerned.
        for (const auto &row : rows) {
            QTest::newRow(row.first) << QString::fromLatin1(row.first) << row.second;
        }
    }

    // No file exists at this point, so what the item reports is its built-in default.
    void defaults()
    {
        QFETCH(QString, item);
        QFETCH(QVariant, value);
        ZuvoConfigSkeletonItem *skeletonItem = VistrelSettings::self()->findItem(item);
        // Guards the next line: for an unknown name the check prints the name and leaves the
        // function before the null pointer is used. The lookup goes by item name, such as
        // "headerStyle", not by the key in the file, "header-style".
        QVERIFY2(skeletonItem, qPrintable(item));
        QCOMPARE(skeletonItem->property(), value);
    }

    // Spot checks on the set of items as a whole and on the accessors for single ones.
    void itemsAndKeys()
    {
        VistrelSettings *settings = VistrelSettings::self();
        // Adding or removing a setting changes this count, and groupsAndKeys_data() then needs its
        // row added or removed as well.
        QCOMPARE(settings->items().size(), 60);
        QCOMPARE(settings->items().constFirst()->name(), QStringLiteral("PrintSelectedText"));
        QCOMPARE(
            settings->items().constLast()->name(), QStringLiteral("VerifySignatureWhenOnlyTest"));
        // The name used in code and the key on disk are separate: UseFixedFont is stored as
        // "use-fixed-font".
        QCOMPARE(settings->useFixedFontItem()->group(), QStringLiteral("Composer"));
        QCOMPARE(settings->useFixedFontItem()->key(), QStringLiteral("use-fixed-font"));
        QCOMPARE(settings->attachmentStrategyItem()->key(), QStringLiteral("attachment-strategy"));
        QCOMPARE(settings->shrinkQuotesItem()->whatsThis(),
            QStringLiteral("Enable this option to show quoted text with a smaller font."));
        QCOMPARE(VistrelSettings::showEmoticons(), true);
        // Base and derived class hand out the same object, so a value set through one is seen
        // through the other.
        QCOMPARE(Vistrel::VistrelSettingsBase::self(), settings);
    }

    // Where each item lives in "mailviewerrc", in registration order.
    void groupsAndKeys_data()
    {
        // The name is not a column: it is the row's tag, and groupsAndKeys() gets it back from
        // there.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        // Each entry is item name, group, key. An entry's place in the list is its expected
        // registration position, so a setting registered in the middle must be inserted at the
        // same place here; at the end, every later row would be off by one.
        const QList<std::array<const char *, 3>> rows {
            { "PrintSelectedText", "Print", "print-selected-text" },
            { "RespectExpandCollapseSettings", "Print", "respect-expand-collapse" },
            { "PrintBackgroundColorImages", "Print", "print-background-color-images" },
            { "AlwaysShowEncryptionSignatureDetails", "Print",
                "print-always-show-encryption-signature-details" },
            { "FixedFont", "Fonts", "fixed-font" },
            { "MinimumFontSize", "Fonts", "MinimumFontSize" },
            { "BodyFont", "Fonts", "body-font" },
            { "PrintFont", "Fonts", "print-font" },
            { "CheckPhishingUrl", "Security", "CheckPhishingUrl" },
            { "CloseAfterReplyOrForward", "Reader", "CloseAfterReplyOrForward" },
            { "ZoomFactor", "Reader", "ZoomFactor" },
            { "ShowEmoticons", "Reader", "ShowEmoticons" },
            { "AutoImportKeys", "Reader", "AutoImportKeys" },
            { "ShowExpandQuotesMark", "Reader", "ShowExpandQuotesMark" },
            { "CollapseQuoteLevelSpin", "Reader", "CollapseQuoteLevelSpin" },
            { "ShrinkQuotes", "Reader", "ShrinkQuotes" },
            { "AlwaysDecrypt", "Reader", "AlwaysDecrypt" },
            { "MimeTreeMode2", "Reader", "MimeTreeMode2" },
            { "MimePaneHeight", "Reader", "MimePaneHeight" },
            { "MessagePaneHeight", "Reader", "MessagePaneHeight" },
            { "headerPluginStyleName", "Reader", "header-plugin-style-name" },
            { "headerStyle", "Reader", "header-style" },
            { "headerSetDisplayed", "Reader", "header-set-displayed" },
            { "htmlMail", "Reader", "htmlMail" },
            { "htmlLoadExternal", "Reader", "htmlLoadExternal" },
            { "attachmentStrategy", "Reader", "attachment-strategy" },
            { "RecycleQuoteColors", "Reader", "RecycleQuoteColors" },
            { "AccessKeyEnabled", "Reader", "AccessKeyEnabled" },
            { "ScamDetectionEnabled", "Reader", "ScamDetectionEnabled" },
            { "ScamDetectionWhiteList", "Reader", "ScamDetectionWhiteList" },
            { "MailTrackingUrlEnabled", "Reader", "MailTrackingUrlEnabled" },
            { "notSendWhenEncrypted", "MDN", "not-send-when-encrypted" },
            { "DefaultPolicy", "MDN", "default-policy" },
            { "QuoteMessage", "MDN", "quote-message" },
            { "DelayedMarkAsRead", "Behaviour", "DelayedMarkAsRead" },
            { "DelayedMarkTime", "Behaviour", "DelayedMarkTime" },
            { "LegacyMangleFromToHeaders", "Invitations", "LegacyMangleFromToHeaders" },
            { "LegacyBodyInvites", "Invitations", "LegacyBodyInvites" },
            { "ExchangeCompatibleInvitations", "Invitations", "ExchangeCompatibleInvitations" },
            { "AutomaticSending", "Invitations", "AutomaticSending" },
            { "DeleteInvitationEmailsAfterSendingReply", "Invitations",
                "DeleteInvitationEmailsAfterSendingReply" },
            { "AskForCommentWhenReactingToInvitation", "Invitations",
                "AskForCommentWhenReactingToInvitation" },
            { "UseFixedFont", "Composer", "use-fixed-font" },
            { "LastSelectedFolder", "Todo", "LastSelectedFolder" },
            { "LastEventSelectedFolder", "Event", "LastEventSelectedFolder" },
            { "LastNoteSelectedFolder", "Note", "LastNoteSelectedFolder" },
            { "EnabledDkim", "DKIM", "EnabledDkim" },
            { "SaveDkimResult", "DKIM", "SaveDkimResult" },
            { "SaveKey", "DKIM", "SaveKey" },
            { "CheckIfEmailShouldBeSigned", "DKIM", "CheckIfEmailShouldBeSigned" },
            { "UseDMarc", "DKIM", "UseDMarc" },
            { "UseDefaultRules", "DKIM", "UseDefaultRules" },
            { "AutogenerateRule", "DKIM", "AutogenerateRule" },
            { "AutogenerateRuleOnlyIfSenderOnSDID", "DKIM", "AutogenerateRuleOnlyIfSenderOnSDID" },
            { "UseAuthenticationResults", "DKIM", "UseAuthenticationResults" },
            { "UseRelaxedParsingAuthenticationResults", "DKIM",
                "UseRelaxedParsingAuthenticationResults" },
            { "UseOnlyAuthenticationResults", "DKIM", "UseOnlyAuthenticationResults" },
            { "PublicRsaTooSmall", "DKIM", "PublicRsaTooSmall" },
            { "PolicyRsaSha1", "DKIM", "PolicyRsaSha1" },
            { "VerifySignatureWhenOnlyTest", "DKIM", "VerifySignatureWhenOnlyTest" },
        };
        // The index becomes the position column: "PrintSelectedText" is 0 and
        // "VerifySignatureWhenOnlyTest" is 59.
        for (int i = 0; i < rows.size(); ++i) {
            QTest::newRow(rows.at(i)[0])
                << i << QString::fromLatin1(rows.at(i)[1]) << QString::fromLatin1(rows.at(i)[2]);
        }
    }

    // Pins down the layout of the file. A changed group or key would leave values that users have
    // already stored unread, so a failure here means a break in compatibility and not just a stale
    // table.
    void groupsAndKeys()
    {
        QFETCH(int, position);
        QFETCH(QString, group);
        QFETCH(QString, key);
        const auto items = VistrelSettings::self()->items();
        // Keeps at() within range if fewer items are registered than there are rows.
        QVERIFY(position < items.size());
        ZuvoConfigSkeletonItem *item = items.at(position);
        // Checked before group and key, so a shifted registration order is reported as a wrong
        // name first.
        QCOMPARE(item->name(), QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(item->group(), group);
        QCOMPARE(item->key(), key);
    }

    // A stored value is read under its group and key.
    void storedValueIsRead()
    {
        // The configuration directory may not exist yet, and opening a QFile does not create
        // missing directories.
        QDir().mkpath(QFileInfo(configPath()).absolutePath());
        QFile file(configPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Uses the keys as they stand in the file and values that differ from the defaults, for
        // instance 7 where DelayedMarkTime defaults to 0, so a value that was not read cannot pass
        // unnoticed.
        file.write("[Reader]\nattachment-strategy=Iconic\nheader-style=brief\n"
                   "[Composer]\nuse-fixed-font=true\n[Behaviour]\nDelayedMarkTime=7\n");
        // Must happen before the first accessor: closing flushes the text to disk, and the next
        // line is what makes the settings object read it.
        file.close();
        QCOMPARE(VistrelSettings::attachmentStrategy(), QStringLiteral("Iconic"));
        QCOMPARE(VistrelSettings::headerStyle(), QStringLiteral("brief"));
        QVERIFY(VistrelSettings::useFixedFont());
        QCOMPARE(VistrelSettings::delayedMarkTime(), 7u);
    }

    // A host sets values through the static setters before anything made the settings object;
    // the object the viewer then reads holds them, the file's other values too.
    void settersBeforeTheObjectExists()
    {
        // The file supplies one value that no setter touches, to show later that loading it and
        // setting values do not cancel each other out.
        QDir().mkpath(QFileInfo(configPath()).absolutePath());
        QFile file(configPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Reader]\nheader-style=brief\n");
        file.close();
        // The first access in this test, made through the base class while no settings object
        // exists. The second setter goes through the derived class, and both have to reach the
        // object that self() returns.
        Vistrel::VistrelSettingsBase::setHtmlMail(true);
        VistrelSettings::setHtmlLoadExternal(true);
        VistrelSettings *settings = VistrelSettings::self();
        // Had the base-class setter led to an object of its own, the two pointers would differ and
        // the value set through it would be lost to the viewer.
        QCOMPARE(Vistrel::VistrelSettingsBase::self(), settings);
        QVERIFY(settings->htmlMail());
        QVERIFY(settings->htmlLoadExternal());
        // "fancy" is the default, so "brief" can only come from the file.
        QCOMPARE(settings->headerStyle(), QStringLiteral("brief"));
        // Later setters reach the same object.
        VistrelSettings::setHtmlMail(false);
        // Turns the earlier true back to false, so the check cannot be met by the value set
        // before.
        QVERIFY(!VistrelSettings::self()->htmlMail());
        QCOMPARE(VistrelSettings::self(), settings);
    }

    // The level is kept between 0 and 10. A stored number outside is moved to the nearer end and
    // not replaced by the default 3: 12 reads as 10 and -3 as 0.
    void collapseLevelBounds_data()
    {
        // The stored value is text because it is pasted into the file as it is.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("above") << "12" << 10;
        QTest::newRow("below") << "-3" << 0;
        QTest::newRow("inside") << "7" << 7;
    }

    void collapseLevelBounds()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        {
            // The inner scope destroys the QFile, which closes and flushes it, before the first
            // accessor below loads the settings.
            QDir().mkpath(QFileInfo(configPath()).absolutePath());
            QFile file(configPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // For the row "above" the file holds CollapseQuoteLevelSpin=12 followed by
            // MimeTreeMode2=1 in the same group. The second entry shows that an out-of-range value
            // does not disturb its neighbour; 1 is used because 0 is the default.
            file.write(
                "[Reader]\nCollapseQuoteLevelSpin=" + stored.toLatin1() + "\nMimeTreeMode2=1\n");
        }
        QCOMPARE(VistrelSettings::collapseQuoteLevelSpin(), expected);
        QCOMPARE(VistrelSettings::mimeTreeMode2(), 1);
    }

    // Changes made in the configuration reach the file on the next turn of the event loop only.
    void requestSyncCoalesces()
    {
        VistrelSettings *settings = VistrelSettings::self();
        // Goes through the configuration object and not through a setter, so the change sits in
        // memory until something syncs it.
        settings->config()
            ->group(QStringLiteral("Reader"))
            .writeEntry(QStringLiteral("ZoomFactor"), 120.0);
        // Repeated requests within one turn of the event loop must not write straight away,
        // however many there are.
        for (int i = 0; i < 10; ++i) {
            settings->requestSync();
        }
        // Holds because cleanup() removed any earlier file and no event has been processed since
        // the requests.
        QVERIFY(!QFile::exists(configPath()));
        // Runs the event loop while it waits, which gives the deferred write its chance; a plain
        // QVERIFY would fail here.
        QTRY_VERIFY(QFile::exists(configPath()));
        QFile file(configPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The double 120.0 is written without a decimal part, as "120".
        QVERIFY(file.readAll().contains("ZoomFactor=120"));
    }
};

// Supplies main() with a GUI application, which also provides the event loop that
// requestSyncCoalesces() waits on.
ZUVO_TEST_GUI_MAIN(VistrelSettingsTest)

#include "tst_vistrelsettings.moc"
