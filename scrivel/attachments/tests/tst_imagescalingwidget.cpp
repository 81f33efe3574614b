// The image scaling settings page over the real composer settings: what loading and saving keep,
// the bounds check, the enabling of the filter fields and the format list.
#include "scrivel/attachments/imagescalingselectformat.h"
#include "scrivel/attachments/imagescalingwidget.h"

#include "scrivel/assembly/scrivelsettings.h"

#include "testsupport/testenvironment.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

using namespace Scrivel;

// The tests set values in the global ScrivelSettings, load them into a fresh page, work its child
// widgets by object name, and read the settings back after writeConfig(). Message boxes are
// answered from a queue that a test fills beforehand.
class ImageScalingWidgetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Every test starts from the defaults, not from what an earlier one saved.
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/mailcomposerrc"));
        // The settings are also held in a process-wide object, so removing the file is not enough.
        // The file goes first, so that whatever is loaded afterwards finds nothing to read.
        ZuvoTest::resetSingletons();
        // Questions recorded by one test would spoil the counts in the next; bounds() expects
        // exactly zero or one.
        ZuvoMessageBox::Testing::reset();
    }

    // Saving a page the user did not touch changes no setting, also where the stored value has no
    // entry of its own.
    void unchangedPageKeepsSettings_data()
    {
        QTest::addColumn<int>("maximumWidth");
        QTest::addColumn<QString>("writeFormat");
        QTest::addColumn<QString>("shownFormat");
        QTest::addColumn<QString>("shownWidth");

        // Width 0 and an empty format are the defaults. The boxes still show 240 px and JPG for
        // them, so what is shown and what is stored differ from the start.
        QTest::newRow("defaults") << 0 << QString() << "JPG"
                                  << "240 px";
        QTest::newRow("fixed entry") << 800 << "PNG"
                                     << "PNG"
                                     << "800 px";
        // Neither 777 nor "gif" has an entry, so the boxes show the same as for the defaults. The
        // page must still give back 777 and "gif", not 240 and "JPG".
        QTest::newRow("value without entry") << 777 << "gif"
                                             << "JPG"
                                             << "240 px";
        // A stored -1 selects the Custom entry, the one choice that enables the spin box for a
        // custom width.
        QTest::newRow("custom") << -1 << "JPG"
                                << "JPG"
                                << "Custom";
    }

    void unchangedPageKeepsSettings()
    {
        QFETCH(int, maximumWidth);
        QFETCH(QString, writeFormat);
        QFETCH(QString, shownFormat);
        QFETCH(QString, shownWidth);
        ScrivelSettings::setMaximumWidth(maximumWidth);
        ScrivelSettings::setWriteFormat(writeFormat);
        // Saving first gives the isSaveNeeded() check at the end a clean start: whatever it
        // reports then comes from the page.
        QVERIFY(ScrivelSettingsBase::self()->save());

        ImageScalingWidget page;
        page.loadConfig();
        QCOMPARE(combo(page, "WriteToImageFormat")->currentText(), shownFormat);
        QCOMPARE(combo(page, "CBMaximumWidth")->currentText(), shownWidth);
        QCOMPARE(spin(page, "customMaximumWidth")->isEnabled(), maximumWidth == -1);
        QVERIFY(page.writeConfig());
        QCOMPARE(ScrivelSettings::maximumWidth(), maximumWidth);
        // This setting was not touched by the row, so its control must hand back the default as
        // well.
        QCOMPARE(ScrivelSettings::minimumHeight(), 0);
        QCOMPARE(ScrivelSettings::writeFormat(), writeFormat);
        // Covers the settings that are not compared one by one: any of them left with an unsaved
        // change would show up here.
        QVERIFY(!ScrivelSettingsBase::self()->isSaveNeeded());
    }

    void editedControlsAreStored()
    {
        ImageScalingWidget page;
        page.loadConfig();
        // The spy starts after loadConfig(), so signals sent while the controls are being filled
        // are not counted.
        QSignalSpy changed(&page, &ImageScalingWidget::changed);
        QComboBox *width = combo(page, "CBMaximumWidth");
        // Entries are found by their data, not by position or text: -1 stands for Custom and 800
        // for a fixed width.
        width->setCurrentIndex(width->findData(-1));
        QVERIFY(spin(page, "customMaximumWidth")->isEnabled());
        width->setCurrentIndex(width->findData(800));
        QVERIFY(!spin(page, "customMaximumWidth")->isEnabled());
        // One signal for each of the two index changes; enabling and disabling the spin box must
        // add none.
        QCOMPARE(changed.size(), 2);
        QComboBox *format = combo(page, "WriteToImageFormat");
        format->setCurrentIndex(1);
        QVERIFY(page.writeConfig());
        QCOMPARE(ScrivelSettings::maximumWidth(), 800);
        QCOMPARE(ScrivelSettings::writeFormat(), QStringLiteral("PNG"));
        // Back to the entry shown at load: the loaded value again, not that entry's data.
        width->setCurrentIndex(0);
        QVERIFY(page.writeConfig());
        // Index 0 shows 240 px, but 0 was loaded, so the setting goes from 800 back to 0 and not
        // to 240.
        QCOMPARE(ScrivelSettings::maximumWidth(), 0);
    }

    // The bounds check looks at what is chosen: fixed sizes as much as custom ones, and a box
    // without a bound limits nothing.
    void bounds_data()
    {
        QTest::addColumn<int>("minWidth");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("customMin");
        QTest::addColumn<int>("customMax");
        QTest::addColumn<bool>("accepted");

        // With both boxes at 0 the equal custom values 520 and 520 must not be compared, or the
        // untouched default page would be refused.
        QTest::newRow("no bounds chosen, custom defaults") << 0 << 0 << 520 << 520 << true;
        QTest::newRow("fixed sizes in order") << 320 << 1024 << 520 << 520 << true;
        QTest::newRow("fixed sizes crossed") << 800 << 640 << 100 << 900 << false;
        // Equal bounds are refused too: the minimum has to be strictly below the maximum. The
        // custom pair 100 and 900 is in order, so a check that looked there by mistake would
        // accept the row.
        QTest::newRow("fixed sizes equal") << 800 << 800 << 100 << 900 << false;
        // A -1 on both sides brings the custom values into play: 600 as minimum against 500 as
        // maximum is refused.
        QTest::newRow("custom crossed") << -1 << -1 << 600 << 500 << false;
        // The custom values 900 and 100 are crossed, but both boxes hold fixed sizes, so only 800
        // against 1024 counts and the page is accepted.
        QTest::newRow("custom in order, unused") << 800 << 1024 << 900 << 100 << true;
        QTest::newRow("only a maximum") << 0 << 640 << 520 << 520 << true;
    }

    void bounds()
    {
        QFETCH(int, minWidth);
        QFETCH(int, maxWidth);
        QFETCH(int, customMin);
        QFETCH(int, customMax);
        QFETCH(bool, accepted);
        ScrivelSettings::setEnlargeImageToMinimum(true);
        ScrivelSettings::setReduceImageToMaximum(true);
        ScrivelSettings::setMinimumWidth(minWidth);
        ScrivelSettings::setMaximumWidth(maxWidth);
        ScrivelSettings::setCustomMinimumWidth(customMin);
        ScrivelSettings::setCustomMaximumWidth(customMax);
        ImageScalingWidget page;
        page.loadConfig();
        // Flips a setting that has nothing to do with the widths. It serves as a witness: after an
        // accepted write it is true, after a refused one it must still be false, which shows that
        // the check comes before anything is stored.
        findChild<QCheckBox>(page, "KeepImageRatio")->click();
        if (!accepted) {
            // The answer has to be queued before writeConfig(), because the error box is shown and
            // answered inside that call.
            ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Ok));
        }
        QCOMPARE(page.writeConfig(), accepted);
        QCOMPARE(ScrivelSettings::keepImageRatio(), accepted);
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), accepted ? 0 : 1);
        if (!accepted) {
            const ZuvoMessageBox::Question q = ZuvoMessageBox::Testing::questions().first();
            QCOMPARE(q.type, ZuvoMessageBox::QuestionType::Error);
            QCOMPARE(q.text, QStringLiteral("Please verify minimum and maximum values."));
            QCOMPARE(q.title, QStringLiteral("Error in minimum Maximum value"));
        }
    }

    void filterFields()
    {
        // The stored number picks the radio button: 4 is doNotResizeOneEmails, 2 for the source
        // type is excludeFilesWithPattern. Of the two recipient patterns only the one belonging to
        // the chosen button may be enabled.
        ScrivelSettings::setFilterRecipientType(4);
        ScrivelSettings::setFilterSourceType(2);
        ScrivelSettings::setRenameResizedImages(true);
        ImageScalingWidget page;
        page.loadConfig();
        QVERIFY(findChild<QRadioButton>(page, "doNotResizeOneEmails")->isChecked());
        QVERIFY(findChild<QLineEdit>(page, "doNotResizePattern")->isEnabled());
        QVERIFY(!findChild<QLineEdit>(page, "resizeEmailsPattern")->isEnabled());
        QVERIFY(findChild<QRadioButton>(page, "excludeFilesWithPattern")->isChecked());
        QVERIFY(findChild<QLineEdit>(page, "pattern")->isEnabled());
        QVERIFY(findChild<QLineEdit>(page, "renameResizedImagePattern")->isEnabled());
        // Resizing by format was left at its default, so this field stays disabled while the
        // others are in use.
        QVERIFY(
            !findChild<ImageScalingSelectFormat>(page, "resizeImageWithFormatsType")->isEnabled());

        // The fields must follow the click at once, without writing or loading the page again.
        findChild<QRadioButton>(page, "resizeEachEmails")->click();
        QVERIFY(!findChild<QLineEdit>(page, "doNotResizePattern")->isEnabled());
        QVERIFY(findChild<QLineEdit>(page, "resizeEmailsPattern")->isEnabled());
        findChild<QRadioButton>(page, "notFilterFilename")->click();
        QVERIFY(!findChild<QLineEdit>(page, "pattern")->isEnabled());
        // The leading space and the trailing semicolon are there on purpose: the pattern must be
        // stored exactly as typed, without trimming.
        findChild<QLineEdit>(page, "resizeEmailsPattern")
            ->setText(QStringLiteral(" @example.org ;"));
        QVERIFY(page.writeConfig());
        QCOMPARE(int(ScrivelSettings::filterRecipientType()), 1);
        QCOMPARE(int(ScrivelSettings::filterSourceType()), 0);
        QCOMPARE(ScrivelSettings::resizeEmailsPattern(), QStringLiteral(" @example.org ;"));
    }

    void formatList()
    {
        ImageScalingSelectFormatDialog dialog;
        // The dialog answers in its own order, so gif before png comes back as png before gif, and
        // the third entry is dropped from the result.
        dialog.setFormat(QStringLiteral("image/gif;image/png;IMAGE/BMP"));
        QCOMPARE(dialog.format(), QStringLiteral("image/png;image/gif"));

        ScrivelSettings::setResizeImagesWithFormats(true);
        ScrivelSettings::setResizeImagesWithFormatsType(QStringLiteral("image/png"));
        ImageScalingWidget page;
        page.loadConfig();
        QSignalSpy changed(&page, &ImageScalingWidget::changed);
        auto *line = findChild<ImageScalingSelectFormat>(page, "resizeImageWithFormatsType");
        QVERIFY(line->isEnabled());
        ZuvoMessageBox::Answer answer(ZuvoMessageBox::Ok);
        // The text of the answer stands for the list the user would have picked in the dialog.
        answer.text = QStringLiteral("image/png;image/jpeg");
        ZuvoMessageBox::Testing::pushAnswer(answer);
        findChild<QPushButton>(*line, "selectFormatButton")->click();
        // The question's value shows that the dialog was opened with the format loaded from the
        // settings.
        QCOMPARE(ZuvoMessageBox::Testing::questions().first().value, QStringLiteral("image/png"));
        QCOMPARE(line->format(), QStringLiteral("image/png;image/jpeg"));
        QCOMPARE(changed.size(), 1);
        // A cancelled dialog must leave the list chosen before it in place.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Cancel));
        findChild<QPushButton>(*line, "selectFormatButton")->click();
        QCOMPARE(line->format(), QStringLiteral("image/png;image/jpeg"));
        QVERIFY(page.writeConfig());
        QCOMPARE(
            ScrivelSettings::resizeImagesWithFormatsType(), QStringLiteral("image/png;image/jpeg"));
    }

    void resetShowsDefaultsOnly()
    {
        // All three values differ from their defaults, so a reset that skipped one of them would
        // be noticed.
        ScrivelSettings::setMaximumWidth(800);
        ScrivelSettings::setWriteFormat(QStringLiteral("PNG"));
        ScrivelSettings::setAskBeforeResizing(false);
        ImageScalingWidget page;
        page.loadConfig();
        page.resetToDefault();
        QCOMPARE(combo(page, "CBMaximumWidth")->currentIndex(), 0);
        QCOMPARE(combo(page, "WriteToImageFormat")->currentText(), QStringLiteral("JPG"));
        QVERIFY(findChild<QCheckBox>(page, "AskBeforeResizing")->isChecked());
        // Nothing stored until the page is written; then the defaults themselves.
        QCOMPARE(ScrivelSettings::maximumWidth(), 800);
        QCOMPARE(ScrivelSettings::writeFormat(), QStringLiteral("PNG"));
        QVERIFY(page.writeConfig());
        QCOMPARE(ScrivelSettings::maximumWidth(), 0);
        // The default format is the empty string although the box shows JPG; storing the shown
        // text would turn a default into a fixed choice.
        QCOMPARE(ScrivelSettings::writeFormat(), QString());
        QVERIFY(ScrivelSettings::askBeforeResizing());
    }

private:
    // Looks through all descendants, not just direct children. The result is never null, since a
    // missing name ends the program in qFatal(), so callers use it without a check.
    template <typename T> static T *findChild(const QWidget &parent, const char *name)
    {
        T *child = parent.findChild<T *>(QLatin1String(name));
        if (!child) {
            qFatal("no child %s", name);
        }
        return child;
    }
    static QComboBox *combo(const QWidget &page, const char *name)
    {
        return findChild<QComboBox>(page, name);
    }
    static QSpinBox *spin(const QWidget &page, const char *name)
    {
        return findChild<QSpinBox>(page, name);
    }
};

ZUVO_TEST_GUI_MAIN(ImageScalingWidgetTest)
#include "tst_imagescalingwidget.moc"
