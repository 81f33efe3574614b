// Themes found in the data directories, their description files and their rendering.
#include "testsupport/testenvironment.h"

#include "tessaly/engine.h"
#include "tessaly/theme.h"
#include "tessaly/thememanager.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvotexttemplate/context.h"
#include "zuvotexttemplate/filesystemtemplateloader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

// Runs against a copy of the theme files in the test's own data directory, where ThemeManager
// finds them by a relative path. The copy is made once and shared by all tests, so a test that
// adds a theme has to remove it again.
class ThemesTest : public QObject
{
    Q_OBJECT
private:
    // Root of the copied themes, set in initTestCase() before any test runs.
    QString mDataDir;

    // Copies the files below one directory to the same relative places below another and stops at
    // the first failure. The source path must not end with a slash: the rest of each file name
    // brings the slash that separates it from the target. Empty directories and hidden files are
    // not copied, and since QFile::copy does not overwrite, a file already present makes it fail.
    static bool copyTree(const QString &from, const QString &to)
    {
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = to + file.mid(from.size());
            if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target)) {
                return false;
            }
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        mDataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // QVERIFY leaves the function on failure, so nothing is copied unless the path is a test
        // location; otherwise the files would land in the user's real data directory.
        QVERIFY(mDataDir.startsWith(ZuvoTest::testRoot())
            || mDataDir.contains(QLatin1String(".qttest")));
        QVERIFY(copyTree(ZUVO_TEST_DATA("themes"), mDataDir));
    }

    // Runs after each test, even a failed one. The translators set below hold a reference to a
    // local list of their test, so they must not stay installed once it has returned.
    void cleanup() { ZuvoI18n::setTranslator({}); }

    void findsThemes()
    {
        // The relative path may end with a slash, as here, or not, as in reloadSeesNewThemes();
        // the absolute path of a theme below has no doubled slash.
        TessalyTheme::ThemeManager manager(QStringLiteral("splashPage"),
            QStringLiteral("splash.theme"), nullptr, QStringLiteral("vistrel/about/"));
        QCOMPARE(manager.applicationType(), QStringLiteral("splashPage"));
        // The broken theme is listed although it is not valid, so being listed does not mean that
        // a theme can be used.
        QCOMPARE(manager.themes().keys(),
            QStringList({ QStringLiteral("broken"), QStringLiteral("default") }));

        const TessalyTheme::Theme theme = manager.theme(QStringLiteral("default"));
        QVERIFY(theme.isValid());
        QCOMPARE(theme.id(), QStringLiteral("default"));
        QCOMPARE(theme.name(), QStringLiteral("Default"));
        // Commas do not split the description into a list.
        QCOMPARE(theme.description(),
            QStringLiteral("Pages shown while no message is displayed, with, commas"));
        QCOMPARE(theme.version(), QStringLiteral("1.0"));
        QCOMPARE(theme.themeFilename(), QStringLiteral("splash.html"));
        QCOMPARE(theme.absolutePath(),
            QDir::cleanPath(mDataDir + QStringLiteral("/vistrel/about/default")));
        QVERIFY(theme.displayExtraVariables().isEmpty());

        // Described, but its main template is missing.
        const TessalyTheme::Theme broken = manager.theme(QStringLiteral("broken"));
        QVERIFY(!broken.isValid());
        QCOMPARE(broken.name(), QStringLiteral("Broken"));

        // Asking for an id that cannot be used gives an invalid theme, so callers have to check
        // isValid().
        QVERIFY(!manager.theme(QStringLiteral("nodesc")).isValid());
        QVERIFY(!manager.theme(QStringLiteral("nope")).isValid());
        QVERIFY(!TessalyTheme::Theme().isValid());
    }

    void reloadSeesNewThemes()
    {
        TessalyTheme::ThemeManager manager(QStringLiteral("splashPage"),
            QStringLiteral("splash.theme"), nullptr, QStringLiteral("vistrel/about"));
        // Asked before the directory exists, so that the success further down comes from reload()
        // reading the directories again.
        QVERIFY(!manager.theme(QStringLiteral("late")).isValid());
        const QString dir = mDataDir + QStringLiteral("/vistrel/about/late");
        QVERIFY(QDir().mkpath(dir));
        QFile description(dir + QStringLiteral("/splash.theme"));
        QVERIFY(description.open(QIODevice::WriteOnly));
        description.write("[Desktop Entry]\nName=Late\nFileName=splash.html\n");
        // Closing writes out the buffered text; until then reload() could find an empty
        // description.
        description.close();
        QFile main(dir + QStringLiteral("/splash.html"));
        // An empty file is enough: a valid theme needs its main template to exist, not to have
        // content.
        QVERIFY(main.open(QIODevice::WriteOnly));
        main.close();
        manager.reload();
        QVERIFY(manager.theme(QStringLiteral("late")).isValid());
        // Leaves the shared directory as it was, since findsThemes() compares the exact list of
        // themes.
        QVERIFY(QDir(dir).removeRecursively());
    }

    void extraVariables()
    {
        TessalyTheme::ThemeManager manager(QStringLiteral("header"),
            QStringLiteral("theme.desktop"), nullptr, QStringLiteral("headers"));
        const TessalyTheme::Theme theme = manager.theme(QStringLiteral("fancy"));
        QVERIFY(theme.isValid());
        // A list with its order kept.
        QCOMPARE(theme.displayExtraVariables(),
            QStringList({ QStringLiteral("X-Mailer"), QStringLiteral("List-Id") }));
        QCOMPARE(theme.themeFilename(), QStringLiteral("header.html"));
    }

    void renderStatusPage()
    {
        QStringList domains;
        // Returns each text unchanged and notes the domain it was looked up in, so the page stays
        // readable and the list shows which catalogue was asked.
        ZuvoI18n::setTranslator([&domains](const char *domain, const char *, const char *text) {
            domains.append(QString::fromUtf8(domain));
            return QString::fromUtf8(text);
        });
        TessalyTheme::ThemeManager manager(QStringLiteral("splashPage"),
            QStringLiteral("splash.theme"), nullptr, QStringLiteral("vistrel/about/"));
        const TessalyTheme::Theme theme = manager.theme(QStringLiteral("default"));
        const QVariantHash data { { QStringLiteral("icon"),
                                      QStringLiteral("file:///icons/mail.png") },
            { QStringLiteral("name"), QStringLiteral("Viewer") },
            { QStringLiteral("subtitle"), QStringLiteral("Mail & more") },
            { QStringLiteral("message"), QStringLiteral("<script>x</script>") } };
        // The values are plain text and come out escaped: the ampersand in the subtitle and the
        // script tags in the message must not reach the page as markup.
        QCOMPARE(theme.render(QStringLiteral("status.html"), data, "libvistrel6"),
            QStringLiteral("<div class=\"status\"><img src=\"file:///icons/mail.png\" "
                           "/><h1>Viewer</h1><h2>Mail &amp; more</h2>"
                           "<p>&lt;script&gt;x&lt;/script&gt;</p>Status of Viewer</div>\n"));
        // Exactly one text was looked up, in the domain passed to render(). This is checked before
        // the second render so that it covers the status page alone.
        QCOMPARE(domains, QStringList { QStringLiteral("libvistrel6") });
        QCOMPARE(theme.render(theme.themeFilename(), {}),
            QStringLiteral("<html><body>Welcome</body></html>\n"));
    }

    void renderMissingTemplate()
    {
        TessalyTheme::ThemeManager manager(QStringLiteral("splashPage"),
            QStringLiteral("splash.theme"), nullptr, QStringLiteral("vistrel/about/"));
        const TessalyTheme::Theme theme = manager.theme(QStringLiteral("default"));
        // Has to be announced before the call that logs it. The test also fails if the warning
        // does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot render")));
        // The error text takes the place of the page, so the template name in it is escaped like
        // any other value.
        QCOMPARE(theme.render(QStringLiteral("<none>.html"), {}),
            QStringLiteral("Template &quot;&lt;none&gt;.html&quot; not found"));
        // An invalid theme renders to an empty string, not to an error text.
        QCOMPARE(TessalyTheme::Theme().render(QStringLiteral("status.html"), {}), QString());
    }

    // The header style's way of using the engine: one loader whose directory is set to the theme
    // before each load, and a "header" hash inside the context.
    void headerThemeThroughEngine()
    {
        TessalyTheme::ThemeManager manager(QStringLiteral("header"),
            QStringLiteral("theme.desktop"), nullptr, QStringLiteral("headers"));
        const TessalyTheme::Theme theme = manager.theme(QStringLiteral("fancy"));
        TessalyTheme::Engine engine;
        auto loader = QSharedPointer<ZuvoTextTemplate::FileSystemTemplateLoader>::create();
        engine.addTemplateLoader(loader);
        // The engine shares this loader, so directories set after it was added still count for the
        // next load.
        loader->setTemplateDirs({ theme.absolutePath() });
        const ZuvoTextTemplate::Template t = engine.loadByName(theme.themeFilename());
        QVERIFY2(t->error() == ZuvoTextTemplate::NoError, qPrintable(t->errorString()));
        // The subject is finished HTML and comes out unchanged, while the organization and the
        // mailer are escaped. All of them are plain strings, so the value itself does not say
        // which treatment it gets.
        const QVariantHash header { { QStringLiteral("screenmode"), QStringLiteral("screenmode") },
            { QStringLiteral("applicationDir"), QStringLiteral("ltr") },
            { QStringLiteral("subjecti18n"), QStringLiteral("Subject:") },
            { QStringLiteral("subject"), QStringLiteral("Hi &amp; <img src=\"smile.png\"/>") },
            { QStringLiteral("organization"), QStringLiteral("<b>ACME</b>") },
            { QStringLiteral("XMailer"), QStringLiteral("Mailer \"1\"") } };
        ZuvoTextTemplate::Context context({ { QStringLiteral("header"), header } });
        context.setLocalizer(engine.localizer());
        QCOMPARE(t->render(&context),
            QStringLiteral(
                "<div class=\"screenmode\" dir=\"ltr\"><b>Subject:</b> Hi &amp; <img "
                "src=\"smile.png\"/>\n"
                "<span>&lt;b&gt;ACME&lt;/b&gt;</span><i>Mailer &quot;1&quot;</i></div>\n"));

        // The new list replaces the old one, so header.html can no longer be found. The failed
        // load still returns a template that can be asked for its error.
        loader->setTemplateDirs({ theme.absolutePath() + QStringLiteral("/parts") });
        const ZuvoTextTemplate::Template missing = engine.loadByName(theme.themeFilename());
        QCOMPARE(missing->error(), int(ZuvoTextTemplate::TemplateNotFoundError));
        QVERIFY(missing->errorString().contains(QStringLiteral("header.html")));
    }

    void engineLocalizer()
    {
        TessalyTheme::Engine engine;
        QVERIFY(engine.localizer());
        // Both calls must give the same object; otherwise a domain set through one pointer would
        // not be seen through the next.
        QCOMPARE(engine.localizer(), engine.localizer());
        engine.localizer()->setApplicationDomain("libvistrel6");
        QCOMPARE(engine.localizer()->applicationDomain(), QByteArray("libvistrel6"));
        QStringList domains;
        ZuvoI18n::setTranslator([&domains](const char *domain, const char *, const char *text) {
            domains.append(QString::fromUtf8(domain));
            return QString::fromUtf8(text);
        });
        // Built from a string, so no loader is needed.
        const ZuvoTextTemplate::Template t = engine.newTemplate(
            QStringLiteral("{% i18n \"End of signed message\" %}"), QStringLiteral("t"));
        ZuvoTextTemplate::Context context;
        // The context is created without the engine; this call gives it the localizer and with it
        // the domain set above.
        context.setLocalizer(engine.localizer());
        QCOMPARE(t->render(&context), QStringLiteral("End of signed message"));
        QCOMPARE(domains, QStringList { QStringLiteral("libvistrel6") });
    }
};

ZUVO_TEST_CORE_MAIN(ThemesTest)
#include "tst_themes.moc"
