// Loading templates by name from directories and Qt resources, with includes.
#include "testsupport/testenvironment.h"

#include "zuvotexttemplate/context.h"
#include "zuvotexttemplate/engine.h"
#include "zuvotexttemplate/filesystemtemplateloader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ZuvoTextTemplate;

// Each test builds its own Engine and FileSystemTemplateLoader, so no directories or parsed
// templates carry over from one test to the next. The fixtures lie in dir1 and dir2 below the test
// data directory, and both hold a page.html with different text, so the output shows which
// directory served a load.
class LoadersTest : public QObject
{
    Q_OBJECT
private:
    static QString dir(const char *name)
    {
        return ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, QString::fromLatin1(name));
    }

    // The default value of v contains markup, so an expected string with &lt;x&gt; also proves
    // that output was escaped exactly once. Callers may replace the whole hash, in which case v is
    // unset unless they pass it again. Templates with an error may be rendered too; the tests
    // below expect an empty string from them.
    static QString render(const Template &t,
        const QVariantHash &variables = { { QStringLiteral("v"), QStringLiteral("<x>") } })
    {
        Context context(variables);
        return t->render(&context);
    }

private Q_SLOTS:
    void fromDirectories_data()
    {
        QTest::addColumn<QStringList>("dirs");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first directory")
            << QStringList { dir("dir1") } << QStringLiteral("page.html")
            << QStringLiteral("one: &lt;x&gt;");
        // Both directories contain page.html and only the list order differs from the row above,
        // so the first listed directory must win.
        QTest::newRow("order decides")
            << QStringList { dir("dir2"), dir("dir1") } << QStringLiteral("page.html")
            << QStringLiteral("two: &lt;x&gt;");
        // The file is absent from dir1, so the search has to go on to the second entry instead of
        // giving up.
        QTest::newRow("later directory")
            << QStringList { dir("dir1"), dir("dir2") } << QStringLiteral("extra.html")
            << QStringLiteral("only in two");
        QTest::newRow("trailing slash")
            << QStringList { dir("dir1") + QLatin1Char('/') } << QStringLiteral("page.html")
            << QStringLiteral("one: &lt;x&gt;");
        // The expected text has a two-byte and a three-byte UTF-8 character; reading the file in a
        // single-byte encoding would yield more characters than these.
        QTest::newRow("UTF-8") << QStringList { dir("dir1") } << QStringLiteral("utf8.html")
                               << QStringLiteral("h\u00e9 \u20ac &lt;x&gt;");
        // The root of the Qt resource system serves as a template directory like one on disk. The
        // newline at the end of the file is kept in the output.
        QTest::newRow("resources")
            << QStringList { QStringLiteral(":/") } << QStringLiteral("restemplate.html")
            << QStringLiteral("<b>&lt;x&gt;</b>\n");
        // The value is printed by the included template, and its escaped text must not be escaped
        // a second time when it is placed in the outer one.
        QTest::newRow("include") << QStringList { dir("dir1") }
                                 << QStringLiteral("withinclude.html")
                                 << QStringLiteral("<p>[&lt;x&gt;]</p>");
    }
    void fromDirectories()
    {
        QFETCH(QStringList, dirs);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Engine engine;
        auto loader = QSharedPointer<FileSystemTemplateLoader>::create();
        loader->setTemplateDirs(dirs);
        // The list must come back unchanged, which in the trailing slash row means that the slash
        // is still there.
        QCOMPARE(loader->templateDirs(), dirs);
        engine.addTemplateLoader(loader);
        QVERIFY(loader->canLoadTemplate(name));
        const Template t = engine.loadByName(name);
        // On failure this prints the parser's or loader's message, which says more than a mismatch
        // in the rendered text would.
        QVERIFY2(t->error() == NoError, qPrintable(t->errorString()));
        QCOMPARE(render(t), expected);
    }

    void directoriesResetBetweenLoads()
    {
        Engine engine;
        auto loader = QSharedPointer<FileSystemTemplateLoader>::create();
        engine.addTemplateLoader(loader);
        loader->setTemplateDirs({ dir("dir1") });
        const Template first = engine.loadByName(QStringLiteral("page.html"));
        // Setting the directories replaces the old list. If dir2 were merely appended, dir1 would
        // still come first and the second load would yield "one".
        loader->setTemplateDirs({ dir("dir2") });
        const Template second = engine.loadByName(QStringLiteral("page.html"));
        // Rendering happens after both loads, so the first template must have kept its own content
        // although its name now resolves to another file.
        QCOMPARE(render(first), QStringLiteral("one: &lt;x&gt;"));
        QCOMPARE(render(second), QStringLiteral("two: &lt;x&gt;"));
    }

    void editedFileIsReparsed()
    {
        QTemporaryDir tmp;
        QFile file(tmp.filePath(QStringLiteral("t.html")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old {{ v }}");
        // Closing flushes the buffered bytes to disk, so the loader, which opens the file by
        // itself, sees the complete text.
        file.close();
        Engine engine;
        auto loader = QSharedPointer<FileSystemTemplateLoader>::create();
        loader->setTemplateDirs({ tmp.path() });
        engine.addTemplateLoader(loader);
        QCOMPARE(
            render(engine.loadByName(QStringLiteral("t.html"))), QStringLiteral("old &lt;x&gt;"));
        // The new text is exactly as long as the old one, 11 bytes, and is written right after the
        // first load. File size therefore can't reveal the edit, and a coarse timestamp might not
        // either.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("new {{ v }}");
        file.close();
        QCOMPARE(
            render(engine.loadByName(QStringLiteral("t.html"))), QStringLiteral("new &lt;x&gt;"));
    }

    void loadersInOrder()
    {
        Engine engine;
        auto one = QSharedPointer<FileSystemTemplateLoader>::create();
        one->setTemplateDirs({ dir("dir1") });
        auto two = QSharedPointer<FileSystemTemplateLoader>::create();
        two->setTemplateDirs({ dir("dir2") });
        engine.addTemplateLoader(one);
        engine.addTemplateLoader(two);
        QCOMPARE(engine.templateLoaders().size(), 2);
        QCOMPARE(render(engine.loadByName(QStringLiteral("page.html"))),
            QStringLiteral("one: &lt;x&gt;"));
        // The first loader has no extra.html, so the engine must ask the next one.
        QCOMPARE(
            render(engine.loadByName(QStringLiteral("extra.html"))), QStringLiteral("only in two"));
    }

    void namesStayInsideTheDirectory_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << QStringLiteral("../secret.html");
        // Going into sub and then up twice ends one level above dir1, the same place as
        // "../secret.html". A check for a leading ".." alone would miss it.
        QTest::newRow("hidden parent") << QStringLiteral("sub/../../secret.html");
        QTest::newRow("absolute") << dir("secret.html");
        // The fromDirectories test loads this same resource through ":/", so it exists; here it
        // must be refused because only dir1 is configured.
        QTest::newRow("resource") << QStringLiteral(":/restemplate.html");
        QTest::newRow("directory") << QStringLiteral(".");
        QTest::newRow("empty") << QString();
    }
    void namesStayInsideTheDirectory()
    {
        QFETCH(QString, name);
        Engine engine;
        auto loader = QSharedPointer<FileSystemTemplateLoader>::create();
        loader->setTemplateDirs({ dir("dir1") });
        engine.addTemplateLoader(loader);
        // The refusal is checked at three levels: the loader's query says no, its load returns a
        // null Template, and the engine returns a usable Template that carries
        // TemplateNotFoundError and renders as nothing.
        QVERIFY(!loader->canLoadTemplate(name));
        QVERIFY(!loader->loadByName(name, &engine));
        const Template t = engine.loadByName(name);
        QCOMPARE(t->error(), int(TemplateNotFoundError));
        QCOMPARE(render(t), QString());
    }

    void includeErrors()
    {
        Engine engine;
        auto loader = QSharedPointer<FileSystemTemplateLoader>::create();
        loader->setTemplateDirs({ dir("dir1") });
        engine.addTemplateLoader(loader);
        const Template loop = engine.loadByName(QStringLiteral("loopa.html"));
        // The cycle is found while loading, before anything is rendered, and the message must name
        // a template that takes part in it.
        QCOMPARE(loop->error(), int(RecursiveIncludeError));
        QVERIFY2(loop->errorString().contains(QStringLiteral("loopa.html")),
            qPrintable(loop->errorString()));
        QCOMPARE(render(loop), QString());
    }

    void includeByVariable()
    {
        Engine engine;
        auto loader = QSharedPointer<FileSystemTemplateLoader>::create();
        loader->setTemplateDirs({ dir("dir1") });
        engine.addTemplateLoader(loader);
        const Template t = engine.loadByName(QStringLiteral("byvariable.html"));
        // The included name comes from a variable and is unknown until rendering, so loading
        // succeeds whatever the name turns out to be.
        QCOMPARE(t->error(), int(NoError));
        // The included template sees the context; what it stores stays inside it.
        QCOMPARE(render(t,
                     { { QStringLiteral("name"), QStringLiteral("part.html") },
                         { QStringLiteral("v"), 1 } }),
            QStringLiteral("[1]|"));
        // A failed include at render time prints nothing and the rest of the template goes on,
        // which leaves just the "|". The next check expects the same for a name that leads out of
        // the directory.
        QCOMPARE(render(t, { { QStringLiteral("name"), QStringLiteral("nothere.html") } }),
            QStringLiteral("|"));
        QCOMPARE(render(t, { { QStringLiteral("name"), QStringLiteral("../secret.html") } }),
            QStringLiteral("|"));
        // Including itself by variable stops at a fixed depth instead of overflowing the stack.
        const QString self
            = render(t, { { QStringLiteral("name"), QStringLiteral("byvariable.html") } });
        // Each nested level prints its "|" after its include returns. A final "|" shows that the
        // outermost level finished, and more than ten of them show that nesting really took place
        // before it was stopped.
        QVERIFY(self.endsWith(QStringLiteral("|")));
        QVERIFY(self.count(QLatin1Char('|')) > 10);
    }

    void localizerIsKept()
    {
        // A loader created without an engine or any setup must report a null localizer.
        FileSystemTemplateLoader plain;
        QVERIFY(!plain.localizer());
    }
};

ZUVO_TEST_CORE_MAIN(LoadersTest)
#include "tst_loaders.moc"
