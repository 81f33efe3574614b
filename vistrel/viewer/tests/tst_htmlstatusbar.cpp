// The display-mode bar: text, colours and tool tip per mode, when it repaints, and what a click
// does.
#include "testsupport/testenvironment.h"

#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/htmlstatusbar.h"

#include "medulo/core/medulosettings.h"

#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"

#include <QSignalSpy>
#include <QTest>

using namespace Vistrel;

namespace
{
// Reduces the bar's rich text to its words, so that tests don't depend on how the letters are
// stacked or emphasised. For example "<qt><b>H<br />T</b></qt>" becomes "HT". Spaces stay, and
// only these exact tags are removed: another tag, or one with attributes, would remain and fail
// the comparison.
QString letters(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1String("<br />"))
        .remove(QLatin1String("<qt>"))
        .remove(QLatin1String("</qt>"));
    plain.remove(QLatin1String("<b>")).remove(QLatin1String("</b>"));
    return plain;
}
}

class HtmlStatusBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row. The settings object is shared by the whole
    // process, so a test that turned the default colours off and stopped early at a failed check
    // can't change the colours the next one expects.
    void init() { Medulo::MeduloSettings::self()->setUseDefaultColors(true); }

    void modeLooks_data()
    {
        // The mode travels as an int, which Qt Test can store without registering the enum as a
        // metatype. modeLooks() casts it back.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<bool>("toolTip");
        // The one row without a tool tip. The looks fall into two groups: white on black for the
        // two HTML modes, black on light grey for the others.
        QTest::newRow("normal") << int(Arborel::Util::Normal) << QStringLiteral("No HTML Message")
                                << QColor(0xc0, 0xc0, 0xc0) << QColor(Qt::black) << false;
        QTest::newRow("html") << int(Arborel::Util::Html) << QStringLiteral("HTML Message")
                              << QColor(Qt::black) << QColor(Qt::white) << true;
        QTest::newRow("multipart html")
            << int(Arborel::Util::MultipartHtml) << QStringLiteral("HTML Message")
            << QColor(Qt::black) << QColor(Qt::white) << true;
        QTest::newRow("plain") << int(Arborel::Util::MultipartPlain)
                               << QStringLiteral("Plain Message") << QColor(0xc0, 0xc0, 0xc0)
                               << QColor(Qt::black) << true;
        QTest::newRow("calendar") << int(Arborel::Util::MultipartIcal)
                                  << QStringLiteral("Calendar Message") << QColor(0xc0, 0xc0, 0xc0)
                                  << QColor(Qt::black) << true;
    }

    void modeLooks()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QColor, background);
        QFETCH(QColor, foreground);
        QFETCH(bool, toolTip);
        HtmlStatusBar bar;
        bar.setMode(static_cast<Arborel::Util::HtmlMode>(mode));
        // The text is compared without its markup. The colours below are looked up by the bar's
        // own palette roles, so the test holds whichever roles the widget paints with.
        QCOMPARE(letters(bar.text()), text);
        QCOMPARE(bar.palette().color(bar.backgroundRole()), background);
        QCOMPARE(bar.palette().color(bar.foregroundRole()), foreground);
        QCOMPARE(!bar.toolTip().isEmpty(), toolTip);
        QCOMPARE(bar.toolTip(), bar.modeToolTip());
    }

    void noUpdateWaitsForRefresh()
    {
        HtmlStatusBar bar;
        const QString normal = bar.text();
        // With NoUpdate the mode changes at once but the painted text stays as it was. refresh()
        // then brings the two together.
        bar.setMode(Arborel::Util::MultipartHtml, HtmlStatusBar::NoUpdate);
        QCOMPARE(bar.mode(), Arborel::Util::MultipartHtml);
        QCOMPARE(bar.text(), normal);
        bar.refresh();
        QCOMPARE(letters(bar.text()), QStringLiteral("HTML Message"));
        // MultipartHtml shows the same text as Html, yet isHtml() doesn't count it; only after
        // setHtmlMode() does it answer true.
        QVERIFY(!bar.isHtml());
        bar.setHtmlMode();
        QVERIFY(bar.isHtml());
        bar.setNormalMode();
        QVERIFY(bar.isNormal());
        // Setting the modes does not repaint.
        bar.setAvailableModes({ Arborel::Util::MultipartPlain, Arborel::Util::MultipartHtml });
        QCOMPARE(bar.availableModes().size(), 2);
        // setNormalMode() has already repainted the bar, and the list of available modes leaves
        // that text alone.
        QCOMPARE(letters(bar.text()), QStringLiteral("No HTML Message"));
    }

    void configuredColours()
    {
        // Switched off before the bar exists, so that its first painting already uses the
        // configured colours.
        Medulo::MeduloSettings::self()->setUseDefaultColors(false);
        ZuvoConfigGroup reader = VistrelSettings::self()->config()->group(QStringLiteral("Reader"));
        reader.writeEntry(QStringLiteral("ColorbarBackgroundHTML"), QColor(Qt::darkBlue));
        HtmlStatusBar bar;
        bar.setMode(Arborel::Util::Html);
        QCOMPARE(bar.palette().color(bar.backgroundRole()), QColor(Qt::darkBlue));
        // No entry was written for this mode, so the built-in grey is used even though the default
        // colours are off.
        bar.setMode(Arborel::Util::MultipartPlain);
        QCOMPARE(bar.palette().color(bar.backgroundRole()), QColor(0xc0, 0xc0, 0xc0));
        // With the default colours the key is not read.
        Medulo::MeduloSettings::self()->setUseDefaultColors(true);
        // Setting the mode again makes the bar choose its colour anew, now with the entry still
        // present but the default colours on.
        bar.setMode(Arborel::Util::Html);
        QCOMPARE(bar.palette().color(bar.backgroundRole()), QColor(Qt::black));
        // The configuration outlives this function, so the entry is taken out again.
        reader.deleteEntry(QStringLiteral("ColorbarBackgroundHTML"));
    }

    void leftClickOnly()
    {
        HtmlStatusBar bar;
        // mouseClick() without a position aims at the centre of the widget, so the bar gets a
        // definite size first.
        bar.resize(20, 200);
        bar.show();
        QSignalSpy clicked(&bar, &HtmlStatusBar::clicked);
        // The right button goes first, while the count is still zero. The left click then has to
        // raise it to exactly one.
        QTest::mouseClick(&bar, Qt::RightButton);
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(&bar, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }
};

ZUVO_TEST_GUI_MAIN(HtmlStatusBarTest)

#include "tst_htmlstatusbar.moc"
