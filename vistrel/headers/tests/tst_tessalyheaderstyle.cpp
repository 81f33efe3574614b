// The theme header style: the variables a theme gets, the template cache by path, size and
// modification time, broken themes, the formatters, and the escaping of every value a sender
// controls whether the theme marks values safe or relies on auto-escaping.
#include "testsupport/testenvironment.h"

#include "vistrel/headers/headerformatter_p.h"
#include "vistrel/headers/tessalyheaderrenderer_p.h"
#include "vistrel/headers/tessalyheaderstyle.h"

#include "arborel/nodehelper.h"
#include "tessaly/theme.h"
#include "zuvomime/message.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Vistrel;

namespace
{
// Parses a message from literal text. The caller has to supply the blank line between headers and
// body and owns the result: the tests hand m.get() to a style or to settings.message, so the
// pointer must outlive the render.
std::unique_ptr<ZuvoMime::Message> fromText(const QByteArray &text)
{
    auto m = std::make_unique<ZuvoMime::Message>();
    m->setContent(text);
    m->parse();
    return m;
}

// A file that cannot be opened becomes an empty text and is parsed all the same. Nothing fails
// here; the checks of the calling test have to notice a message without headers.
std::unique_ptr<ZuvoMime::Message> load(const QString &path)
{
    QFile file(path);
    return fromText(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

// The name is appended to themes/ as it stands, so "safetheme" loads
// themes/safetheme/theme.desktop from the test data.
TessalyTheme::Theme theme(const char *name)
{
    return TessalyTheme::Theme::fromDirectory(
        ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, QStringLiteral("themes/") + QLatin1String(name)),
        QStringLiteral("theme.desktop"));
}

// Replaces the whole file, so no tail of a longer earlier content remains. The QFile closes on
// return, which puts the bytes on disk before the caller renders. The function has to return void
// because QVERIFY leaves it with a plain return.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}
}

// Each slot builds its own style or renderer, so neither a cached template nor a setting carries
// over from one test to the next. Slots ending in _data supply the rows for the slot of the same
// name.
class TessalyHeaderStyleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void markupEscapedExactlyOnce_data()
    {
        // The column name must match the QFETCH variable. The row literals arrive as QString
        // because Qt Test converts a const char * to one.
        QTest::addColumn<QString>("themeName");
        QTest::newRow("theme marks values safe") << "safetheme";
        QTest::newRow("theme relies on auto-escaping") << "autotheme";
    }
    // Checks the same message from three sides: raw tags must be absent, the once-escaped form
    // present and the twice-escaped form absent. Any one check alone would miss either a forgotten
    // or a doubled escape.
    void markupEscapedExactlyOnce()
    {
        QFETCH(QString, themeName);
        auto m = load(ZUVO_TEST_DATA("markup-headers.eml"));
        TessalyHeaderStyle style;
        // The temporary Latin-1 array lives until the end of this statement, long enough for
        // theme() to build its path from it.
        style.setTheme(theme(themeName.toLatin1().constData()));
        // An invalid theme renders an error text instead, see brokenThemes(), and the checks for
        // absent tags below could then pass without testing the template.
        QVERIFY(style.theme().isValid());
        const QString html = style.format(m.get());
        QVERIFY2(html.contains(QLatin1String("class=\"header")), qPrintable(html));
        // Several entries stop before the closing bracket so that further attributes cannot hide a
        // match. The search covers the whole output, so a theme template using a plain b, i or u
        // element itself would fail here too.
        for (const char *tag : { "<b>", "<i>", "<script", "<u>", "<img src=x",
                 "<a href=\"http://evil", "<marquee", "<blink" }) {
            QVERIFY2(!html.contains(QLatin1String(tag)),
                qPrintable(QLatin1String(tag) + QLatin1Char('\n') + html));
        }
        // Each value shows as the sender wrote it, escaped once.
        QVERIFY2(
            html.contains(QLatin1String("&lt;marquee&gt;list&lt;/marquee&gt;")), qPrintable(html));
        QVERIFY(html.contains(QLatin1String("&lt;blink&gt;Mailer&lt;/blink&gt;")));
        // Quotes count as well as angle brackets: a bare quote in a value could end an attribute
        // that a theme puts the value in.
        QVERIFY(
            html.contains(QLatin1String("&lt;a href=&quot;http://evil.example/&quot;&gt;ACME")));
        // A second escape turns the ampersand of an entity into its own entity, so this sequence
        // is the trace of a value escaped twice.
        QVERIFY2(!html.contains(QLatin1String("&amp;lt;")), qPrintable(html));
        QVERIFY(!html.contains(QLatin1String("&amp;quot;")));
    }

    // The quoted left side lets a message id carry markup. MessageIdFormatter hands the id over as
    // raw bytes, see formatterValues(), so the escaping has to happen after it.
    void messageIdIsEscaped()
    {
        auto m = fromText("Subject: s\nMessage-Id: <\"<i>q</i>\"@example.org>\n\nbody\n");
        TessalyHeaderStyle style;
        style.setTheme(theme("safetheme"));
        const QString html = style.format(m.get());
        QVERIFY2(!html.contains(QLatin1String("<i>q</i>")), qPrintable(html));
    }

    // One style object renders three times, which also shows that the setters take effect at the
    // next format() without setting the theme again.
    void variables()
    {
        auto m = load(ZUVO_TEST_DATA("markup-headers.eml"));
        TessalyHeaderStyle style;
        style.setTheme(theme("safetheme"));
        const QString html = style.format(m.get());
        QVERIFY(html.contains(QLatin1String("class=\"header screenmode\"")));
        QVERIFY(html.contains(QLatin1String("Subject: ")));
        QVERIFY(html.contains(QLatin1String("List-Id: ")));
        QVERIFY(html.contains(QLatin1String("Reply To: ")));
        // The id appears without the angle brackets that surround it in the header.
        QVERIFY(html.contains(QLatin1String("<div class=\"msgid\">markup@example.org</div>")));
        // A style that was told nothing renders for the screen and as top level; this colour turns
        // black once setTopLevel(false) is called below.
        QVERIFY(html.contains(QLatin1String("color:#ffffff")));
        style.setPrinting(true);
        QVERIFY(style.format(m.get()).contains(QLatin1String("class=\"header printmode\"")));
        // Printing goes back to false so that the changed colour can come only from setTopLevel().
        style.setPrinting(false);
        style.setTopLevel(false);
        QVERIFY(style.format(m.get()).contains(QLatin1String("color:#000000")));
    }

    // Six recipients must be enough to get the expandable list, recognised by the text
    // FullAddressList. The number at which it starts is not pinned here.
    void expandableAddresses()
    {
        auto m = fromText("To: a@example.org, b@example.org, c@example.org, d@example.org, "
                          "e@example.org, f@example.org\n\nbody\n");
        TessalyHeaderStyle style;
        style.setTheme(theme("safetheme"));
        QVERIFY(style.format(m.get()).contains(QLatin1String("FullAddressList")));
    }

    // A missing subject is replaced by a placeholder text, while a missing organisation or mailer
    // must leave no element behind, not even an empty one.
    void noSubject()
    {
        auto m = fromText("From: a@example.org\n\nbody\n");
        TessalyHeaderStyle style;
        style.setTheme(theme("safetheme"));
        const QString html = style.format(m.get());
        QVERIFY2(html.contains(QLatin1String("Subject: No Subject")), qPrintable(html));
        QVERIFY(!html.contains(QLatin1String("class=\"org\"")));
        QVERIFY(!html.contains(QLatin1String("class=\"mailer\"")));
    }

    // The picture has to be embedded as a data URL, so showing it needs no separate file or fetch.
    // Its 48 by 48 size is that of the bitmap ZuvoXFace decodes.
    void xfacePhoto()
    {
        auto m = load(ZUVO_TEST_DATA("xface-only.eml"));
        TessalyHeaderStyle style;
        style.setTheme(theme("safetheme"));
        const QString html = style.format(m.get());
        QVERIFY(html.contains(QLatin1String("<img class=\"photo\" src=\"data:image/PNG;base64,")));
        QVERIFY(html.contains(QLatin1String("width=\"48\" height=\"48\"")));
    }

    // Tells a cached render from a fresh load by templateLoadCount(). The same renderer serves
    // every step, and the count goes 1, 2, 3 as the file stays the same, changes its size and then
    // only its time.
    void templateCache()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("theme.desktop")),
            "[Desktop Entry]\nName=T\nFileName=h.html\n");
        // This text is 24 bytes long. The next version has 25, so its size alone gives the change
        // away, whatever the clock says.
        writeFile(dir.filePath(QStringLiteral("h.html")), "one {{ header.subject }}");
        const TessalyTheme::Theme t
            = TessalyTheme::Theme::fromDirectory(dir.path(), QStringLiteral("theme.desktop"));
        TessalyHeaderRenderer renderer;
        TessalyHeaderRenderer::RenderSettings settings;
        settings.theme = t;
        auto a = fromText("Subject: A\n\nx\n");
        auto b = fromText("Subject: B\n\nx\n");
        // The settings take the plain pointer, so a and b must stay alive for as long as they are
        // rendered.
        settings.message = a.get();
        QCOMPARE(renderer.toHtml(settings), QStringLiteral("one A"));
        settings.message = b.get();
        QCOMPARE(renderer.toHtml(settings), QStringLiteral("one B"));
        // The second message changed the output but not the count: what is kept is the loaded
        // template, not the rendered result.
        QCOMPARE(renderer.templateLoadCount(), 1);
        // A changed size is a changed file.
        writeFile(dir.filePath(QStringLiteral("h.html")), "two: {{ header.subject }}");
        QCOMPARE(renderer.toHtml(settings), QStringLiteral("two: B"));
        QCOMPARE(renderer.templateLoadCount(), 2);
        // So is a changed modification time with the same size.
        writeFile(dir.filePath(QStringLiteral("h.html")), "six: {{ header.subject }}");
        // Both "two: " and "six: " versions have 25 bytes, so only the time can differ. Two writes
        // in quick succession may get the same timestamp, hence the explicit step of 60 seconds
        // ahead.
        QFile file(dir.filePath(QStringLiteral("h.html")));
        // setFileTime() needs an open file, and ReadWrite keeps the content, where WriteOnly would
        // empty it and change the size.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(
            QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(renderer.toHtml(settings), QStringLiteral("six: B"));
        QCOMPARE(renderer.templateLoadCount(), 3);
    }

    // Goes through three failures in one directory: no main template, a template that does not
    // parse, and a wrong file name. The order matters, as h.html must not exist until the first
    // case is done. Each case must return some text to show.
    void brokenThemes()
    {
        QTemporaryDir dir;
        // The name holds markup so that the check on the error text below can tell whether it gets
        // there unescaped.
        writeFile(dir.filePath(QStringLiteral("theme.desktop")),
            "[Desktop Entry]\nName=<b>Bad</b>\nFileName=h.html\n");
        auto m = fromText("Subject: A\n\nx\n");
        // No main file: the theme is not valid.
        TessalyHeaderStyle style;
        style.setTheme(
            TessalyTheme::Theme::fromDirectory(dir.path(), QStringLiteral("theme.desktop")));
        // The expectation must be set before the call that logs. It also works as a check: Qt Test
        // fails the test if the warning never comes.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("is not valid: no main template")));
        const QString invalid = style.format(m.get());
        QVERIFY2(invalid.contains(QLatin1String("is not valid.")), qPrintable(invalid));
        QVERIFY(!invalid.contains(QLatin1String("<b>")));

        // A template error shows the engine's text; the broken template stays cached.
        writeFile(dir.filePath(QStringLiteral("h.html")), "{% if header.subject %}unclosed");
        // Uses the renderer directly because its load count is asked for below.
        TessalyHeaderRenderer renderer;
        TessalyHeaderRenderer::RenderSettings settings;
        // The theme is read again because h.html has only now been written; the one given to the
        // style was loaded while it was missing.
        settings.theme
            = TessalyTheme::Theme::fromDirectory(dir.path(), QStringLiteral("theme.desktop"));
        settings.message = m.get();
        // The reason is logged on each render.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("Theme template error:.*Unclosed tag")));
        // One ignoreMessage() takes up one warning, so the second render needs its own.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("Theme template error:.*Unclosed tag")));
        const QString error = renderer.toHtml(settings);
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains(QLatin1String("unclosed")) || error.contains(QLatin1String("if")));
        (void)renderer.toHtml(settings);
        QCOMPARE(renderer.templateLoadCount(), 1);

        // A missing file is looked for again each time.
        TessalyHeaderTestStyle test;
        test.setAbsolutePath(dir.path());
        test.setMainFilename(QStringLiteral("missing.html"));
        const QString missing = test.format(m.get());
        QVERIFY(!missing.isEmpty());
        QVERIFY(missing.contains(QLatin1String("missing.html")));
        // Without a message there is nothing to render. QCOMPARE holds a null and an empty QString
        // equal, so either would pass.
        QCOMPARE(test.format(nullptr), QString());
        QCOMPARE(test.name(), "tessalytest");
        QCOMPARE(style.name(), "tessaly");
        QCOMPARE(style.format(nullptr), QString());
    }

    // Reaches autotheme without its theme.desktop: directory, main file and the extra header are
    // set by hand. The expected text is the one from markupEscapedExactlyOnce(), so the escaping
    // must hold on this path as well.
    void testStyleRendersByPath()
    {
        auto m = load(ZUVO_TEST_DATA("markup-headers.eml"));
        TessalyHeaderTestStyle test;
        test.setAbsolutePath(
            ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, QStringLiteral("themes/autotheme")));
        test.setMainFilename(QStringLiteral("header.html"));
        test.setExtraDisplayHeaders({ QStringLiteral("X-Mailer") });
        const QString html = test.format(m.get());
        QVERIFY(html.contains(QLatin1String("&lt;blink&gt;Mailer&lt;/blink&gt;")));
    }

    // Labels are looked up by exact spelling, including case: "reply-To" has one, "Reply-To" and
    // "reply-to" have none. An unknown spelling gives an empty label, not a fallback built from
    // the name.
    void formatterLabels_data()
    {
        QTest::addColumn<QByteArray>("name");
        // Selects the class under test: true builds an AddressHeaderFormatter, false a
        // DefaultHeaderFormatter.
        QTest::addColumn<bool>("address");
        QTest::addColumn<QString>("label");
        QTest::newRow("reply-To") << QByteArray("reply-To") << true << "Reply To:";
        QTest::newRow("Reply-To") << QByteArray("Reply-To") << true << "";
        QTest::newRow("reply-to") << QByteArray("reply-to") << true << "";
        QTest::newRow("resent-From") << QByteArray("resent-From") << true << "resent from:";
        QTest::newRow("cc") << QByteArray("cc") << true << "CC:";
        QTest::newRow("list-id") << QByteArray("list-id") << false << "List-Id:";
        QTest::newRow("List-Id") << QByteArray("List-Id") << false << "";
    }
    void formatterLabels()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, address);
        std::unique_ptr<HeaderFormatter> formatter;
        if (address) {
            formatter = std::make_unique<AddressHeaderFormatter>(name);
        } else {
            formatter = std::make_unique<DefaultHeaderFormatter>(name);
        }
        QTEST(formatter->i18nName(), "label");
    }

    // Calls the formatters without a theme or renderer to pin the type and content of what they
    // hand over. The doubled blanks and the smiley in the subject are there for the
    // SubjectFormatter checks.
    void formatterValues()
    {
        Arborel::NodeHelper nodeHelper;
        auto m = fromText(
            "Subject: a  :-)  b\nMessage-Id: <id@example.org>\nList-Id: <b>x</b>\n\nbody\n");
        // The type is checked apart from the value because toByteArray() would convert a QString
        // too and hide a change.
        QCOMPARE(MessageIdFormatter().format(m.get(), &nodeHelper, true).metaType(),
            QMetaType::fromType<QByteArray>());
        QCOMPARE(MessageIdFormatter().format(m.get(), &nodeHelper, true).toByteArray(),
            QByteArray("id@example.org"));
        auto none = fromText("Subject: x\n\nbody\n");
        // A missing header gives an invalid variant, not an empty id. The date check that follows
        // goes through toDateTime(), so it accepts an invalid variant as well as an invalid date.
        QVERIFY(!MessageIdFormatter().format(none.get(), &nodeHelper, true).isValid());
        QVERIFY(!TessalyHeaderDateFormatter()
                     .format(none.get(), &nodeHelper, true)
                     .toDateTime()
                     .isValid());
        // The last argument decides about smileys: with false the typed characters stay in the
        // text, with true the result must differ. What replaces them is not pinned.
        const QString withSmileys
            = SubjectFormatter().format(m.get(), &nodeHelper, true).toString();
        const QString without = SubjectFormatter().format(m.get(), &nodeHelper, false).toString();
        QVERIFY(without.contains(QLatin1String(":-)")));
        QVERIFY(withSmileys != without);
        // The subject comes back as HTML, with a non-breaking space keeping the doubled blanks
        // visible. Escaping it again would show the entity as text, unlike the default formatter's
        // plain value below.
        QVERIFY(without.contains(QLatin1String("&nbsp;")));
        // The default formatter hands over plain text; the renderer escapes it.
        QCOMPARE(DefaultHeaderFormatter("list-id").format(m.get(), &nodeHelper, true).toString(),
            QStringLiteral("<b>x</b>"));
    }
};

ZUVO_TEST_GUI_MAIN(TessalyHeaderStyleTest)
#include "tst_tessalyheaderstyle.moc"
