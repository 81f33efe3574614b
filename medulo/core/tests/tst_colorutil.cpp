/*
 * Sets a window colour on the application palette, has the shared ColorUtil recompute, and
 * compares its colours with ones derived from a fresh ZuvoColorScheme. The palette and the
 * ColorUtil::self() object are both process-wide, so what one test sets would reach the next
 * without cleanup(). The order is palette first, then updateColors(), then the getters, because
 * the getters return what the last update stored.
 */
#include "medulo/core/colorutil.h"
#include "testsupport/testenvironment.h"
#include "zuvocolorscheme/zuvocolorscheme.h"

#include <QGuiApplication>
#include <QTest>

using Medulo::ColorUtil;

namespace
{
void setWindowColor(const QColor &window)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, window);
    QGuiApplication::setPalette(palette);
}
}

class ColorUtilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this after every test function and data row. The palette has to go back before
    // the update, or the shared object would keep the colours of the last test's window.
    void cleanup()
    {
        QGuiApplication::setPalette(QPalette());
        ColorUtil::self()->updateColors();
    }

    // 127 and 128 are the neighbours at the switch from dark to light. With hue and saturation 0,
    // the HSV value alone decides the side.
    void quoteLevels_data()
    {
        QTest::addColumn<int>("windowValue");
        QTest::addColumn<bool>("dark");
        QTest::newRow("black") << 0 << true;
        QTest::newRow("value 127 is dark") << 127 << true;
        QTest::newRow("value 128 is light") << 128 << false;
        QTest::newRow("white") << 255 << false;
    }
    void quoteLevels()
    {
        QFETCH(int, windowValue);
        QFETCH(bool, dark);
        setWindowColor(QColor::fromHsv(0, 0, windowValue));
        ColorUtil *util = ColorUtil::self();
        util->updateColors();

        // Built after the palette change, so the expected colours come from the same state that
        // updateColors() saw.
        const ZuvoColorScheme scheme;
        const QColor base = scheme.foreground(ZuvoColorScheme::PositiveText).color();
        // On a dark window level 1 is the lightest and deeper levels fade (200, 170, 140); on a
        // light one deeper levels get darker (120, 150, 200). Qt's factors are percentages:
        // darker(300) divides the HSV value by 3, so 255 becomes 85.
        if (dark) {
            QCOMPARE(util->quoteLevel1DefaultTextColor(), base.lighter(200));
            QCOMPARE(util->quoteLevel2DefaultTextColor(), base.lighter(170));
            QCOMPARE(util->quoteLevel3DefaultTextColor(), base.lighter(140));
            QCOMPARE(util->pgpEncryptedMessageColor(), QColor(0x00, 0x80, 0xff).darker(300));
            QCOMPARE(util->pgpEncryptedTextColor(), QColor(0x00, 0x80, 0xff).lighter(170));
        } else {
            QCOMPARE(util->quoteLevel1DefaultTextColor(), base.darker(120));
            QCOMPARE(util->quoteLevel2DefaultTextColor(), base.darker(150));
            QCOMPARE(util->quoteLevel3DefaultTextColor(), base.darker(200));
            QCOMPARE(util->pgpEncryptedMessageColor(), QColor(0x00, 0x80, 0xff).lighter(180));
            QCOMPARE(util->pgpEncryptedTextColor(), QColor(0x00, 0x80, 0xff).darker(200));
        }
    }

    void schemeColors()
    {
        ColorUtil *util = ColorUtil::self();
        util->updateColors();
        const ZuvoColorScheme scheme;
        QCOMPARE(util->misspelledDefaultTextColor(),
            scheme.foreground(ZuvoColorScheme::NegativeText).color().lighter(150));
        QCOMPARE(util->pgpSignedTrustedMessageColor(),
            scheme.background(ZuvoColorScheme::PositiveBackground).color());
        QCOMPARE(util->pgpSignedTrustedTextColor(),
            scheme.foreground(ZuvoColorScheme::PositiveText).color());
        QCOMPARE(util->pgpSignedUntrustedMessageColor(),
            scheme.background(ZuvoColorScheme::NeutralBackground).color());
        QCOMPARE(util->pgpSignedUntrustedTextColor(),
            scheme.foreground(ZuvoColorScheme::NeutralText).color());
        QCOMPARE(util->pgpSignedBadMessageColor(),
            scheme.background(ZuvoColorScheme::NegativeBackground).color());
        QCOMPARE(util->pgpSignedBadTextColor(),
            scheme.foreground(ZuvoColorScheme::NegativeText).color());
        QCOMPARE(util->linkColor(), scheme.foreground(ZuvoColorScheme::LinkText).color());
    }

    void colorsChangeOnlyOnUpdate()
    {
        setWindowColor(Qt::white);
        ColorUtil *util = ColorUtil::self();
        util->updateColors();
        const QColor light = util->quoteLevel1DefaultTextColor();
        setWindowColor(Qt::black);
        // The palette is black by now, yet the stored colour still belongs to the white window.
        QCOMPARE(util->quoteLevel1DefaultTextColor(), light);
        util->updateColors();
        QVERIFY(util->quoteLevel1DefaultTextColor() != light);
        // An update refreshes the existing object, so a pointer fetched earlier stays usable.
        QCOMPARE(ColorUtil::self(), util);
    }
};

ZUVO_TEST_GUI_MAIN(ColorUtilTest)
#include "tst_colorutil.moc"
