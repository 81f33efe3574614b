// The colour scheme in a process without a GUI application object.
#include "testsupport/testenvironment.h"
#include "zuvocolorscheme/zuvocolorscheme.h"
#include "zuvocolorscheme/zuvostatefulbrush.h"

#include <QTest>

// Checks the colours a scheme yields from the built-in palette: the palette's own entries, a state
// colour and a stateful brush.
class ZuvoColorSchemeCoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fallbackPalette()
    {
        const QPalette palette = ZuvoColorScheme::applicationPalette();
        QCOMPARE(palette.color(QPalette::Base), QColor(Qt::white));
        // At a value of 128 or more the scheme treats the palette as light, so PositiveText below
        // must be 27ae60 and not the brighter variant.
        QVERIFY(palette.color(QPalette::Window).value() >= 128);
        const ZuvoColorScheme scheme;
        QCOMPARE(scheme.background().color(), QColor(Qt::white));
        QCOMPARE(
            scheme.foreground(ZuvoColorScheme::PositiveText).color(), QColor(0x27, 0xae, 0x60));
        QCOMPARE(
            ZuvoStatefulBrush(ZuvoColorScheme::View, ZuvoColorScheme::NormalText).brush().color(),
            palette.color(QPalette::Text));
    }
};

ZUVO_TEST_CORE_MAIN(ZuvoColorSchemeCoreTest)
#include "tst_zuvocolorschemecore.moc"
