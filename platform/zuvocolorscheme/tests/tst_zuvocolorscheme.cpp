/*
 * Checks how a colour scheme derives its colours from a palette, and how the icon loader turns
 * icon names and sizes into picture paths. The colour tests feed a hand-made light or dark palette
 * either straight to the scheme or through the application palette, then compare the results with
 * the palette's own roles or with fixed values. The icon tests build small theme trees in
 * temporary directories, or use the Adwaita theme on the machine, and look names up through the
 * one global loader. Application palette, icon theme name and search paths are process-wide, so a
 * test that changes them affects later ones unless they are put back.
 */
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"
#include "zuvocolorscheme/zuvocolorscheme.h"
#include "zuvocolorscheme/zuvoiconloader.h"
#include "zuvocolorscheme/zuvostatefulbrush.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Builds a palette whose roles mostly differ from each other, so that a scheme reading the wrong
// role gives a visibly wrong colour. Only window, base, alternate base and text depend on the
// flag; highlight and link colours are the same for light and dark.
QPalette makePalette(bool dark)
{
    QPalette p;
    const QColor window = dark ? QColor(0x20, 0x20, 0x20) : QColor(0xef, 0xef, 0xef);
    const QColor base = dark ? QColor(0x10, 0x10, 0x10) : QColor(Qt::white);
    const QColor text = dark ? QColor(Qt::white) : QColor(Qt::black);
    for (auto group : { QPalette::Active, QPalette::Inactive }) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::Base, base);
        // A factor of 110 divides the HSV value by 1.1, so white becomes a light grey of about
        // 232. That keeps AlternateBase distinct from Base, which colorSets() relies on.
        p.setColor(group, QPalette::AlternateBase, base.darker(110));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
        p.setColor(group, QPalette::Link, QColor(0x29, 0x80, 0xb9));
        p.setColor(group, QPalette::LinkVisited, QColor(0x7f, 0x8c, 0x8d));
    }
    // The Disabled greys differ from the Active colours in both variants. Without that difference
    // statefulBrushFollowsTheGroup() could not tell which group a brush was taken from.
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x60, 0x60, 0x60));
    p.setColor(QPalette::Disabled, QPalette::Window, window);
    return p;
}
}

// Qt Test runs the private slots in the order of their declaration; a slot with a partner ending
// in "_data" runs once for each row that the partner adds.
class ZuvoColorSchemeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test function and data row, also after a failed check, so no
    // test inherits the palette of the one before. Icon theme settings are not reset here.
    void cleanup() { QGuiApplication::setPalette(QPalette()); }

    void rolesFollowThePalette_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void rolesFollowThePalette()
    {
        QFETCH(bool, dark);
        const QPalette palette = makePalette(dark);
        // Has to come before the scheme is built, because the constructor used below is given no
        // palette and takes the application's.
        QGuiApplication::setPalette(palette);
        const ZuvoColorScheme scheme(QPalette::Active, ZuvoColorScheme::View);

        QCOMPARE(scheme.background(ZuvoColorScheme::NormalBackground).color(),
            palette.color(QPalette::Base));
        QCOMPARE(
            scheme.foreground(ZuvoColorScheme::NormalText).color(), palette.color(QPalette::Text));
        QCOMPARE(
            scheme.foreground(ZuvoColorScheme::LinkText).color(), palette.color(QPalette::Link));
        QCOMPARE(scheme.foreground(ZuvoColorScheme::VisitedText).color(),
            palette.color(QPalette::LinkVisited));
        QCOMPARE(scheme.foreground(ZuvoColorScheme::ActiveText).color(),
            palette.color(QPalette::Highlight));

        // A palette has no roles for these three, so exact values are expected, one set for each
        // variant. The two palettes differ only in window, base and text shades, so the choice
        // between the sets has to come from those.
        const QColor positive = scheme.foreground(ZuvoColorScheme::PositiveText).color();
        const QColor negative = scheme.foreground(ZuvoColorScheme::NegativeText).color();
        const QColor neutral = scheme.foreground(ZuvoColorScheme::NeutralText).color();
        QCOMPARE(positive, dark ? QColor(0x4c, 0xd9, 0x86) : QColor(0x27, 0xae, 0x60));
        QCOMPARE(negative, dark ? QColor(0xed, 0x6a, 0x77) : QColor(0xda, 0x44, 0x53));
        QCOMPARE(neutral, dark ? QColor(0xf8, 0x9a, 0x4a) : QColor(0xf6, 0x74, 0x00));

        // State backgrounds are the state colour washed into the base: close to the base, tinted.
        const QColor positiveBg = scheme.background(ZuvoColorScheme::PositiveBackground).color();
        QCOMPARE(positiveBg, ZuvoColorScheme::mix(palette.color(QPalette::Base), positive, 0.15));
        // Base is a pure grey in both rows, with equal red and green. More green than red can
        // therefore only come from the positive colour, such as 0xae against 0x27 in the light
        // row, and shows that the mix did not just return the base.
        QVERIFY(positiveBg.green() > positiveBg.red());
        const QColor inactive = scheme.foreground(ZuvoColorScheme::InactiveText).color();
        QCOMPARE(inactive,
            ZuvoColorScheme::mix(
                palette.color(QPalette::Text), palette.color(QPalette::Base), 0.5));
    }

    // A scheme is a snapshot: it keeps the colours of the palette that was current when it was
    // built. If it read the palette on use, the light and dark schemes would compare equal here.
    void builtFromTheCurrentPalette()
    {
        QGuiApplication::setPalette(makePalette(false));
        const ZuvoColorScheme light;
        QGuiApplication::setPalette(makePalette(true));
        const ZuvoColorScheme dark;
        QVERIFY(light != dark);
        QVERIFY(dark == ZuvoColorScheme());
        const ZuvoColorScheme copy = light;
        QVERIFY(copy == light);
        // The application palette is still the dark one at this point, so this shows both that an
        // explicit palette takes precedence over it and that the older scheme kept its light
        // colours.
        QCOMPARE(
            ZuvoColorScheme(makePalette(false)).background().color(), light.background().color());
    }

    void colorSets()
    {
        const QPalette palette = makePalette(false);
        const ZuvoColorScheme window(palette, QPalette::Active, ZuvoColorScheme::Window);
        // Window is 0xef grey while Base is white in this palette, so a scheme that ignored the
        // requested set would fail here.
        QCOMPARE(window.background().color(), palette.color(QPalette::Window));
        QCOMPARE(window.foreground().color(), palette.color(QPalette::WindowText));
        const ZuvoColorScheme view(palette, QPalette::Active, ZuvoColorScheme::View);
        QCOMPARE(view.background(ZuvoColorScheme::AlternateBackground).color(),
            palette.color(QPalette::AlternateBase));
        // Out-of-range roles fall back to the normal role instead of reading past the table.
        QCOMPARE(view.background(ZuvoColorScheme::BackgroundRole(42)).color(),
            palette.color(QPalette::Base));
    }

    void shade_data()
    {
        // The role travels as a plain int, a type that test data can hold without registration,
        // and is cast back in shade().
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("lighter");
        QTest::newRow("light") << int(ZuvoColorScheme::LightShade) << true;
        QTest::newRow("midlight") << int(ZuvoColorScheme::MidlightShade) << true;
        QTest::newRow("mid") << int(ZuvoColorScheme::MidShade) << false;
        QTest::newRow("dark") << int(ZuvoColorScheme::DarkShade) << false;
        QTest::newRow("shadow") << int(ZuvoColorScheme::ShadowShade) << false;
    }
    void shade()
    {
        QFETCH(int, role);
        QFETCH(bool, lighter);
        // The HSL lightness of this colour is (0x90 + 0x30) / 2 = 96, in the middle range, which
        // leaves room to move both ways.
        const QColor base(0x30, 0x60, 0x90);
        const QColor shaded
            = ZuvoColorScheme::shade(base, ZuvoColorScheme::ShadeRole(role), 0.3, 0);
        QVERIFY(shaded.isValid());
        // For the rows that expect false, an unchanged lightness passes as well; only the lighter
        // roles must really move.
        QCOMPARE(shaded.lightness() > base.lightness(), lighter);
        // Raising the third argument from 0.3 to 0.9 must not bring the result closer to the base.
        // Equality is allowed, so a shade that has already reached its limit still passes.
        const QColor stronger
            = ZuvoColorScheme::shade(base, ZuvoColorScheme::ShadeRole(role), 0.9, 0);
        QVERIFY(qAbs(stronger.lightness() - base.lightness())
            >= qAbs(shaded.lightness() - base.lightness()));
    }

    void statefulBrushFollowsTheGroup()
    {
        QPalette palette = makePalette(false);
        // The brush is built from a set and a role only and gets its palette at each brush() call.
        // One object therefore has to give white for the Active group and 0x80 grey for the
        // Disabled one.
        const ZuvoStatefulBrush normal(ZuvoColorScheme::View, ZuvoColorScheme::NormalBackground);
        palette.setCurrentColorGroup(QPalette::Active);
        QCOMPARE(normal.brush(palette).color(), palette.color(QPalette::Active, QPalette::Base));
        palette.setCurrentColorGroup(QPalette::Disabled);
        QCOMPARE(normal.brush(palette).color(), palette.color(QPalette::Disabled, QPalette::Base));

        const ZuvoStatefulBrush positive(
            ZuvoColorScheme::View, ZuvoColorScheme::PositiveBackground);
        // Needed because the palette was left in the Disabled group above. The text check at the
        // end also depends on it, as color() without a group reads the current one.
        palette.setCurrentColorGroup(QPalette::Active);
        // Comparing names reduces both colours to "#rrggbb", so differences below 8 bits per
        // channel do not count.
        QCOMPARE(positive.brush(palette).color().name(),
            ZuvoColorScheme(palette)
                .background(ZuvoColorScheme::PositiveBackground)
                .color()
                .name());
        const ZuvoStatefulBrush text(ZuvoColorScheme::View, ZuvoColorScheme::NormalText);
        QCOMPARE(text.brush(palette).color(), palette.color(QPalette::Text));
    }

    void iconPathFallback()
    {
        // With no search paths no theme can supply a picture, so whatever is found must be built
        // into the program as a ":/" resource.
        QIcon::setThemeSearchPaths({});
        ZuvoIconLoader::global()->reconfigure();
        const QString unknown
            = ZuvoIconLoader::global()->iconPath(QStringLiteral("no-such-icon"), 16);
        QVERIFY(unknown.startsWith(QLatin1String(":/")));
        QVERIFY(QFile::exists(unknown));
        QVERIFY(
            ZuvoIconLoader::global()->iconPath(QStringLiteral("no-such-icon"), 16, true).isEmpty());
        // The pictures the pages need exist even without a theme.
        const QString attachment
            = ZuvoIconLoader::global()->iconPath(QStringLiteral("mail-attachment"), 0);
        QVERIFY(attachment.startsWith(QLatin1String(":/")));
        QVERIFY(attachment.contains(QLatin1String("mail-attachment")));
    }

    void iconPathFromTheme()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // No index.theme is written, so the look-up has to manage with the directory layout alone.
        for (const char *sub : { "testtheme/16x16/actions", "testtheme/22x22/actions",
                 "testtheme/scalable/actions" }) {
            QVERIFY(QDir(dir.path()).mkpath(QString::fromLatin1(sub)));
        }
        // Empty files are enough, since only paths are compared. QVERIFY inside the lambda returns
        // from the lambda alone: a failed open is recorded, but the test goes on.
        auto touch = [&](const QString &rel) {
            QFile f(dir.path() + QLatin1Char('/') + rel);
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        touch(QStringLiteral("testtheme/16x16/actions/go-next.png"));
        touch(QStringLiteral("testtheme/22x22/actions/go-next.png"));
        touch(QStringLiteral("testtheme/scalable/actions/go-up.svg"));
        QIcon::setThemeSearchPaths({ dir.path() });
        QIcon::setThemeName(QStringLiteral("testtheme"));
        ZuvoIconLoader::global()->reconfigure();

        auto *loader = ZuvoIconLoader::global();
        QVERIFY(loader->iconPath(QStringLiteral("go-next"), 16)
                    .endsWith(QLatin1String("16x16/actions/go-next.png")));
        // A negative size is a number of pixels, so -22 asks for 22 pixels. Small positive numbers
        // can instead be groups, as the next two checks show.
        QVERIFY(loader->iconPath(QStringLiteral("go-next"), -22)
                    .endsWith(QLatin1String("22x22/actions/go-next.png")));
        // Toolbar (1) is 22 pixels, Small (3) 16.
        QVERIFY(loader->iconPath(QStringLiteral("go-next"), ZuvoIconLoader::Toolbar)
                    .endsWith(QLatin1String("22x22/actions/go-next.png")));
        QVERIFY(loader->iconPath(QStringLiteral("go-next"), ZuvoIconLoader::Small)
                    .endsWith(QLatin1String("16x16/actions/go-next.png")));
        // The name exists only as an SVG and there is no 48 pixel directory, so the scalable
        // picture has to serve.
        QVERIFY(loader->iconPath(QStringLiteral("go-up"), 48)
                    .endsWith(QLatin1String("scalable/actions/go-up.svg")));
        QIcon::setThemeName(QString());
        QIcon::setThemeSearchPaths({});
        ZuvoIconLoader::global()->reconfigure();
    }

    // A name the theme lacks is found under the standard names that stand for it.
    void iconPathNameFallbacks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        // A generic picture for the "application" family is present too, so this row fails if a
        // fallback is tried before the exact name.
        QTest::newRow("own picture first") << "application-pdf"
                                           << "application-pdf";
        // Here the office picture has to win over "application-x-generic", which would also fit
        // the name.
        QTest::newRow("family of a type") << "application-vnd.oasis.opendocument.text"
                                          << "x-office-document";
        QTest::newRow("generic of a type family") << "application-x-no-such-type"
                                                  << "application-x-generic";
        // The last part, "-new", is dropped until a picture with the remaining name turns up.
        QTest::newRow("shorter name") << "mail-mark-unread-new"
                                      << "mail-mark-unread";
        QTest::newRow("other spelling") << "document-decrypt"
                                        << "dialog-password";
        QTest::newRow("other spelling of a page's note") << "dialog-xml-editor"
                                                         << "text-html";
    }
    void iconPathNameFallbacks()
    {
        QFETCH(QString, name);
        QFETCH(QString, found);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Every row sees the same full set of pictures, so the order of the fallbacks is tested
        // and not just their existence. The "legacy" directory makes sure that the look-up is not
        // limited to the usual actions and mimetypes.
        for (const char *rel : { "testtheme/16x16/mimetypes/application-pdf.png",
                 "testtheme/16x16/mimetypes/x-office-document.png",
                 "testtheme/16x16/mimetypes/application-x-generic.png",
                 "testtheme/16x16/mimetypes/text-html.png",
                 "testtheme/16x16/actions/mail-mark-unread.png",
                 "testtheme/16x16/legacy/dialog-password.png" }) {
            const QString path = dir.path() + QLatin1Char('/') + QString::fromLatin1(rel);
            // Opening a file for writing does not create missing directories, so they are made
            // first.
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QIcon::setThemeSearchPaths({ dir.path() });
        QIcon::setThemeName(QStringLiteral("testtheme"));
        ZuvoIconLoader::global()->reconfigure();
        const QString path = ZuvoIconLoader::global()->iconPath(name, 16);
        // The leading slash makes the whole file name count, so a longer name with the same ending
        // does not pass.
        QVERIFY2(
            path.endsWith(QLatin1Char('/') + found + QStringLiteral(".png")), qPrintable(path));
        QIcon::setThemeName(QString());
        QIcon::setThemeSearchPaths({});
        ZuvoIconLoader::global()->reconfigure();
    }

    // Without a desktop the installed themes are used: "hicolor" as the theme when there is
    // none, Adwaita as the fallback, and both Qt's own look-ups and ours find real pictures. A
    // theme the application chose stays.
    void installedThemes()
    {
        ZUVO_REQUIRE(QFileInfo::exists(QStringLiteral("/usr/share/icons/Adwaita/index.theme")),
            "the adwaita-icon-theme package is not installed");
        const QStringList paths = QIcon::themeSearchPaths();
        const QString theme = QIcon::themeName();
        const QString fallback = QIcon::fallbackThemeName();
        // Runs on every way out, including the early return of a failed check, so the machine's
        // own theme settings come back for later tests.
        const auto restore = qScopeGuard([&]() {
            QIcon::setThemeSearchPaths(paths);
            QIcon::setThemeName(theme);
            QIcon::setFallbackThemeName(fallback);
            ZuvoIconLoader::global()->reconfigure();
        });
        // Starts from a state in which Qt finds no "edit-find"; the same look-up succeeding later
        // is then the work of useInstalledThemes().
        QIcon::setThemeSearchPaths({ QStringLiteral(":/icons") });
        QIcon::setThemeName(QString());
        QIcon::setFallbackThemeName(QString());
        ZuvoIconLoader::global()->reconfigure();
        QVERIFY(!QIcon::hasThemeIcon(QStringLiteral("edit-find")));

        ZuvoIconLoader::useInstalledThemes();
        QCOMPARE(QIcon::themeName(), QStringLiteral("hicolor"));
        QCOMPARE(QIcon::fallbackThemeName(), QStringLiteral("Adwaita"));
        QVERIFY(QIcon::hasThemeIcon(QStringLiteral("edit-find")));
        QVERIFY(!QIcon::fromTheme(QStringLiteral("mail-unread")).isNull());
        // "mail-attachment" also has a built-in picture, as iconPathFallback() shows, so the
        // prefix check proves that the installed theme takes precedence. The first two names reach
        // their pictures through other spellings.
        for (const QString &name :
            { QStringLiteral("document-decrypt"), QStringLiteral("dialog-xml-editor"),
                QStringLiteral("application-pdf"), QStringLiteral("mail-attachment") }) {
            const QString path = ZuvoIconLoader::global()->iconPath(name, 32);
            QVERIFY2(path.startsWith(QLatin1String("/usr/share/icons/Adwaita/")), qPrintable(path));
        }

        // Theme name and fallback are handled separately: a chosen name stays while an empty
        // fallback is still filled in, and a fallback that is already set stays too.
        QIcon::setThemeName(QStringLiteral("chosen"));
        QIcon::setFallbackThemeName(QString());
        ZuvoIconLoader::useInstalledThemes();
        QCOMPARE(QIcon::themeName(), QStringLiteral("chosen"));
        QCOMPARE(QIcon::fallbackThemeName(), QStringLiteral("Adwaita"));
        QIcon::setFallbackThemeName(QStringLiteral("other"));
        ZuvoIconLoader::useInstalledThemes();
        QCOMPARE(QIcon::fallbackThemeName(), QStringLiteral("other"));
    }

    void currentSizes()
    {
        auto *loader = ZuvoIconLoader::global();
        // iconPathFromTheme() depends on the 22 and 16 pixel values, because its temporary theme
        // has fixed-size directories for just those two.
        QCOMPARE(loader->currentSize(ZuvoIconLoader::Desktop), 32);
        QCOMPARE(loader->currentSize(ZuvoIconLoader::Toolbar), 22);
        QCOMPARE(loader->currentSize(ZuvoIconLoader::Small), 16);
    }
};

ZUVO_TEST_GUI_MAIN(ZuvoColorSchemeTest)
#include "tst_zuvocolorscheme.moc"
