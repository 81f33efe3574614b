// The composer settings over "mailcomposerrc": every item's group, key and default, the limits of
// the wrap column, enums in the file, immutable items, both accessors serving one object, and
// requested syncs that end in one write.
#include "scrivel/assembly/scrivelsettings.h"

#include "testsupport/testenvironment.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvotesthooks.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using Scrivel::ScrivelSettings;
using Scrivel::ScrivelSettingsBase;

namespace
{
QString configFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/mailcomposerrc");
}

// Opening a file does not create its directory, hence mkpath() first. The data reaches the disk
// when the file object goes out of scope, so the settings can read it as soon as this returns.
void writeConfigFile(const QByteArray &contents)
{
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QFile file(configFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// A missing file reads as empty, so a test may ask whether an entry is there before anything has
// been written.
QByteArray readConfigFile()
{
    QFile file(configFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lets go of the settings object and the shared configuration behind it, so the next self() reads
// from disk again. Pointers fetched earlier are not to be used after this.
void resetAll()
{
    ZuvoTestHooks::resetAll();
    ZuvoSharedConfig::dropAll();
}
}

// The settings are one object for the process, kept over one file, so the tests would influence
// each other without init(). A test that needs stored values writes the file before it first
// touches the settings.
class ScrivelSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The file is removed after
    // the reset, so that a write made while the old objects go away could not survive into the
    // next test.
    void init()
    {
        resetAll();
        QFile::remove(configFile());
    }

    void itemsWithDefaults_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("defaultValue");

        // The item name doubles as the row's tag, so a failure names the item concerned. The key
        // is what stands in the file and often differs from the name: "break-at" is stored for
        // LineWrapWidth.
        const auto row
            = [](const char *group, const char *key, const char *name, const QVariant &value) {
                  QTest::newRow(name) << QString::fromLatin1(group) << QString::fromLatin1(key)
                                      << QString::fromLatin1(name) << value;
              };
        row("Composer", "ActivateQuickTextFormat", "ActivateQuickTextFormat", false);
        row("Composer", "QuoteSelectionOnly", "QuoteSelectionOnly", true);
        row("Composer", "signature", "AutoTextSignature", QStringLiteral("auto"));
        row("Composer", "prepend-signature", "PrependSignature", false);
        row("Composer", "dash-dash-signature", "DashDashSignature", true);
        row("Composer", "showFendrelSearchInComposer", "ShowFendrelSearchInComposer", true);
        row("Composer", "showRecentAddressesInComposer", "ShowRecentAddressesInComposer", true);
        row("Composer", "MaximumRecipients", "MaximumRecipients", 200);
        row("Composer", "word-wrap", "WordWrap", true);
        // The default lies inside the limits of 30 and 998 which lineWrapWidthLimits() checks.
        row("Composer", "break-at", "LineWrapWidth", 78);
        row("Composer", "improve-plain-text-html-message", "ImprovePlainTextOfHtmlMessage", true);
        row("Composer", "crypto-auto-sign", "CryptoAutoSign", true);
        row("Composer", "crypto-auto-encrypt", "CryptoAutoEncrypt", false);
        row("Composer", "crypto-warning-unencrypted", "CryptoWarningUnencrypted", false);
        row("Composer", "crypto-warning-unsigned", "CryptoWarningUnsigned", false);
        row("Composer", "crypto-warn-when-near-expire", "CryptoWarnWhenNearExpire", true);
        // The user's own key has a threshold of 30 where the other three have 14, although
        // labels() shows that it shares its label with the item in the next row.
        row("Composer", "crypto-warn-own-encr-key-near-expire-int",
            "CryptoWarnOwnEncrKeyNearExpiryThresholdDays", 30);
        row("Composer", "crypto-warn-encr-key-near-expire-int",
            "CryptoWarnEncrKeyNearExpiryThresholdDays", 14);
        row("Composer", "crypto-warn-encr-chaincert-near-expire-int",
            "CryptoWarnEncrChaincertNearExpiryThresholdDays", 14);
        row("Composer", "crypto-warn-encr-root-near-expire-int",
            "CryptoWarnEncrRootNearExpiryThresholdDays", 14);
        row("Composer", "crypto-show-keys-for-approval", "CryptoShowKeysForApproval", true);
        // The only item of its group. The key is the bare "Immediate", the name carries the longer
        // form.
        row("sending mail", "Immediate", "SendImmediate", true);
        row("Autocorrect", "enabled", "Enabled", false);
        row("Autocorrect", "upper-case-first-char-of-sentence", "UppercaseFirstCharOfSentence",
            false);
        row("Autocorrect", "fix-two-upper-case-chars", "FixTwoUppercaseChars", false);
        row("Autocorrect", "single-spaces", "SingleSpaces", false);
        row("Autocorrect", "auto-fractions", "AutoFractions", false);
        row("Autocorrect", "capitalize-week-days", "CapitalizeWeekDays", false);
        row("Autocorrect", "advanced-autocorrect", "AdvancedAutocorrect", false);
        row("Autocorrect", "replace-double-quotes", "ReplaceDoubleQuotes", false);
        row("Autocorrect", "replace-single-quotes", "ReplaceSingleQuotes", false);
        row("Autocorrect", "autoformat-url", "AutoFormatUrl", false);
        row("Autocorrect", "auto-bold-underline", "AutoBoldUnderline", false);
        row("Autocorrect", "super-script", "SuperScript", false);
        row("Autocorrect", "add-non-breaking-space", "AddNonBreakingSpaceInFrench", false);
        row("AutoResizeImage", "auto-resize-image-enabled", "AutoResizeImageEnabled", false);
        row("AutoResizeImage", "keep-image-ratio", "KeepImageRatio", false);
        row("AutoResizeImage", "ask-before-resizing", "AskBeforeResizing", true);
        row("AutoResizeImage", "reduce-image-to-maximum", "ReduceImageToMaximum", false);
        row("AutoResizeImage", "enlarge-image-to-minimum", "EnlargeImageToMinimum", false);
        row("AutoResizeImage", "custom-minimum-height", "CustomMinimumHeight", 520);
        row("AutoResizeImage", "custom-minimum-width", "CustomMinimumWidth", 520);
        row("AutoResizeImage", "custom-maximum-height", "CustomMaximumHeight", 520);
        row("AutoResizeImage", "custom-maximum-width", "CustomMaximumWidth", 520);
        row("AutoResizeImage", "maximum-height", "MaximumHeight", 0);
        row("AutoResizeImage", "maximum-width", "MaximumWidth", 0);
        row("AutoResizeImage", "minimum-height", "MinimumHeight", 0);
        row("AutoResizeImage", "minimum-width", "MinimumWidth", 0);
        row("AutoResizeImage", "write-format", "WriteFormat", QString());
        row("AutoResizeImage", "skip-image-lower-size-enabled", "SkipImageLowerSizeEnabled", false);
        row("AutoResizeImage", "skip-image-lower-size", "SkipImageLowerSize", 220);
        row("AutoResizeImage", "filter-source-pattern", "FilterSourcePattern", QString());
        // An enum item gives its value as a number, so its default is written here as 0 and not as
        // a name.
        row("AutoResizeImage", "FilterSourceType", "FilterSourceType", 0);
        row("AutoResizeImage", "rename-resized-images", "RenameResizedImages", false);
        row("AutoResizeImage", "rename-resized-images-pattern", "RenameResizedImagesPattern",
            QString());
        row("AutoResizeImage", "FilterRecipientType", "FilterRecipientType", 0);
        row("AutoResizeImage", "do-not-resize-emails-pattern", "DoNotResizeEmailsPattern",
            QString());
        row("AutoResizeImage", "resize-emails-pattern", "ResizeEmailsPattern", QString());
        row("AutoResizeImage", "resize-image-with-formats", "ResizeImagesWithFormats", false);
        row("AutoResizeImage", "resize-image-with-formats-type", "ResizeImagesWithFormatsType",
            QString());
    }

    void itemsWithDefaults()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QVariant, defaultValue);
        // No file: every item holds its default.
        const ZuvoConfigSkeletonItem *item = ScrivelSettings::self()->findItem(name);
        QVERIFY(item);
        QCOMPARE(item->group(), group);
        QCOMPARE(item->key(), key);
        QVariant value = item->property();
        // The item may hold its value in another type than the table does, so it is converted to
        // the expected type first. A value that cannot be converted fails here, before the
        // comparison.
        QVERIFY(value.convert(defaultValue.metaType()));
        QCOMPARE(value, defaultValue);
        QVERIFY(!item->label().isEmpty());
    }

    // Sixty is also the number of rows in itemsWithDefaults_data(): 21 for Composer, 1 for sending
    // mail, 13 for Autocorrect and 25 for AutoResizeImage. An item added without a row there is
    // noticed here. The first and last names match the ends of that table.
    void itemOrderAndCount()
    {
        const auto items = ScrivelSettings::self()->items();
        QCOMPARE(items.count(), 60);
        QCOMPARE(items.first()->name(), QStringLiteral("ActivateQuickTextFormat"));
        QCOMPARE(items.last()->name(), QStringLiteral("ResizeImagesWithFormatsType"));
    }

    void labels()
    {
        ScrivelSettings *settings = ScrivelSettings::self();
        // The ampersand marks the keyboard shortcut and is part of the stored label, so settings
        // pages can use the text as it is.
        QCOMPARE(settings->findItem(QStringLiteral("AutoTextSignature"))->label(),
            QStringLiteral("A&utomatically insert signature"));
        QCOMPARE(
            settings->findItem(QStringLiteral("CryptoWarnEncrKeyNearExpiryThresholdDays"))->label(),
            settings->findItem(QStringLiteral("CryptoWarnOwnEncrKeyNearExpiryThresholdDays"))
                ->label());
        QVERIFY(settings->findItem(QStringLiteral("ShowRecentAddressesInComposer"))
                    ->whatsThis()
                    .startsWith(QLatin1String("Disable this option if you do not want")));
        // For this item and the next the label is simply the key, "super-script" and "Immediate",
        // and not the item name.
        QCOMPARE(settings->findItem(QStringLiteral("SuperScript"))->label(),
            QStringLiteral("super-script"));
        QCOMPARE(settings->findItem(QStringLiteral("SendImmediate"))->label(),
            QStringLiteral("Immediate"));
    }

    // A stored number outside the limits is moved to the nearer one and does not fall back to the
    // default of 78: 10 reads as 30, 5000 as 998.
    void lineWrapWidthLimits_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("read");
        QTest::newRow("inside") << QByteArray("100") << 100;
        QTest::newRow("below") << QByteArray("10") << 30;
        QTest::newRow("above") << QByteArray("5000") << 998;
    }

    void lineWrapWidthLimits()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, read);
        writeConfigFile("[Composer]\nbreak-at=" + stored + "\n");
        // The file was written before this first access, which is what loads it; init() had
        // dropped the object of the test before.
        QCOMPARE(ScrivelSettings::lineWrapWidth(), read);
        // Settings pages take the bounds from the item.
        const auto *item = ScrivelSettings::self()->lineWrapWidthItem();
        QCOMPARE(item->minValue().toInt(), 30);
        QCOMPARE(item->maxValue().toInt(), 998);
    }

    // Covers a number, a string, a bool, two enums and a pattern, each changed from its default,
    // so a value that was not stored shows up as the default after reloading.
    void roundTripThroughTheFile()
    {
        ScrivelSettings *settings = ScrivelSettings::self();
        settings->setMaximumRecipients(12);
        settings->setAutoTextSignature(QStringLiteral("manual"));
        settings->setSendImmediate(false);
        settings->setFilterSourceType(
            ScrivelSettings::EnumFilterSourceType::ExcludeFilesWithPattern);
        settings->setFilterRecipientType(
            ScrivelSettings::EnumFilterRecipientType::DontResizeOneEmailContainsPattern);
        settings->setResizeEmailsPattern(QStringLiteral("*@example.org"));
        QVERIFY(settings->save());

        // The raw file is looked at as well, because reading back alone would not notice a wrong
        // key or group used alike for writing and reading.
        const QByteArray file = readConfigFile();
        QVERIFY(file.contains("MaximumRecipients=12"));
        QVERIFY(file.contains("signature=manual"));
        QVERIFY(file.contains("[sending mail]"));
        QVERIFY(file.contains("Immediate=false"));
        // Enums are written by name, so the stored choice does not depend on the numbers behind
        // the names.
        QVERIFY(file.contains("FilterSourceType=ExcludeFilesWithPattern"));

        // Without the reset, self() would return the object still holding these values in memory
        // and the file would not be read at all.
        resetAll();
        ScrivelSettings *reloaded = ScrivelSettings::self();
        QCOMPARE(reloaded->maximumRecipients(), 12);
        QCOMPARE(reloaded->autoTextSignature(), QStringLiteral("manual"));
        QVERIFY(!reloaded->sendImmediate());
        QCOMPARE(reloaded->filterSourceType(),
            int(ScrivelSettings::EnumFilterSourceType::ExcludeFilesWithPattern));
        // The plain 4 pins the number behind DontResizeOneEmailContainsPattern, which comparing
        // with the enumerator would not.
        QCOMPARE(reloaded->filterRecipientType(), 4);
        QCOMPARE(reloaded->resizeEmailsPattern(), QStringLiteral("*@example.org"));
    }

    // Both spellings are accepted in the file: the name IncludeFilesWithPattern reads as 1, and
    // the digit 3 is taken as the number itself.
    void enumsReadNamesAndNumbers()
    {
        writeConfigFile(
            "[AutoResizeImage]\nFilterSourceType=IncludeFilesWithPattern\nFilterRecipientType=3\n");
        QCOMPARE(ScrivelSettings::filterSourceType(), 1);
        QCOMPARE(ScrivelSettings::filterRecipientType(), 3);
    }

    void immutableItem()
    {
        // The [$i] suffix marks this single key as immutable: its value counts, but the user's
        // settings may not change it.
        writeConfigFile("[Composer]\nMaximumRecipients[$i]=5\n");
        ScrivelSettings *settings = ScrivelSettings::self();
        QCOMPARE(settings->maximumRecipients(), 5);
        QVERIFY(settings->isMaximumRecipientsImmutable());
        QVERIFY(settings->isImmutable(QStringLiteral("MaximumRecipients")));
        // The lock concerns one key only; another item of the same group stays changeable.
        QVERIFY(!settings->isWordWrapImmutable());
        // Setting an immutable item is silently ignored: the value stays 5, with no error to the
        // caller.
        settings->setMaximumRecipients(300);
        QCOMPARE(settings->maximumRecipients(), 5);
        QVERIFY(settings->maximumRecipientsItem());
    }

    void baseAndSubclassShareOneObject()
    {
        // The base accessor has to come first here, while no settings object exists yet, to show
        // that it makes one of the base class by itself. From the call of ScrivelSettings::self()
        // on, both accessors return the same object, so the earlier base pointer is not used
        // again.
        ScrivelSettingsBase *base = ScrivelSettingsBase::self();
        QCOMPARE(base->metaObject()->className(), "Scrivel::ScrivelSettingsBase");
        ScrivelSettings *settings = ScrivelSettings::self();
        QCOMPARE(ScrivelSettingsBase::self(), settings);
        QCOMPARE(ScrivelSettings::self(), settings);
        // Set through the subclass and read through the base's static accessor, which proves that
        // both work on the same values and not only that the pointers agree.
        settings->setMaximumRecipients(7);
        QCOMPARE(ScrivelSettingsBase::maximumRecipients(), 7);
    }

    void requestedSyncsWriteOnce()
    {
        ScrivelSettings *settings = ScrivelSettings::self();
        // Entries written straight into the shared configuration, as the recent-address store does.
        settings->config()
            ->group(QStringLiteral("RecentAddresses"))
            .writeEntry("first", QStringLiteral("a@example.org"));
        // Several requests in a row are allowed. None of them writes at once; the write waits for
        // the event loop.
        settings->requestSync();
        settings->requestSync();
        settings->requestSync();
        // Has to stand before the next line: QTRY_VERIFY runs the event loop, and with it the
        // pending write.
        QVERIFY(!readConfigFile().contains("a@example.org"));
        QTRY_VERIFY(readConfigFile().contains("a@example.org"));

        // Nothing is left pending: a later direct write stays in memory until asked for.
        settings->config()
            ->group(QStringLiteral("RecentAddresses"))
            .writeEntry("second", QStringLiteral("b@example.org"));
        // Runs the event loop for 50 ms, so that a sync left over from the first three requests
        // would get its chance to write the second entry.
        QTest::qWait(50);
        QVERIFY(!readConfigFile().contains("b@example.org"));
        // A request made after an earlier sync has finished must start a new one, so the entry
        // held in memory until now reaches the file.
        settings->requestSync();
        QTRY_VERIFY(readConfigFile().contains("b@example.org"));
    }
};

ZUVO_TEST_CORE_MAIN(ScrivelSettingsTest)
#include "tst_scrivelsettings.moc"
