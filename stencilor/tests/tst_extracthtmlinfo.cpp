// The off-screen extraction on the real engine: plain text, body and head, the one report per
// start, and a page that lets no request out.
#include "stencilor/stencilorextracthtmlinfo.h"
#include "stencilor/templatewebenginepage.h"
#include "testsupport/testenvironment.h"

#include "../../prismar/tests/loopbackhttpserver.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

using namespace Stencilor;

// Feeds crafted mail markup to the extractor and compares the fields of its result. Most tests go
// through run(), which sets the two inputs, starts the extractor and returns what its finished
// signal carried. The first input is the source of the plain text, the second that of the body,
// head and whole document, and either may be empty. The default web profile and TMPDIR belong to
// the whole process, so a test must leave them as it found them.
class ExtractHtmlInfoTest : public QObject
{
    Q_OBJECT
private:
    // The extractor is not deleted here, since it deletes itself after its report. The report can
    // arrive inside start(), so the spy is looked at before waiting: wait() only sees signals that
    // come later and would use up its 30 seconds. If nothing arrives in that time, a default
    // result is returned.
    static StencilorExtractHtmlInfoResult run(const QString &plainHtml, const QString &elementHtml,
        const QString &templateText = QStringLiteral("%QUOTE"))
    {
        auto info = new StencilorExtractHtmlInfo;
        QSignalSpy spy(info, &StencilorExtractHtmlInfo::finished);
        info->setHtmlForExtractingPlainText(plainHtml);
        info->setTemplate(templateText);
        info->setHtmlForExtractingElements(elementHtml);
        info->start();
        if (spy.isEmpty() && !spy.wait(30000)) {
            return {};
        }
        // On a failure QCOMPARE leaves the enclosing function with a plain return, which does not
        // compile in one that returns a result. The lambda takes that return; the failure is still
        // recorded and run() goes on.
        [&] { QCOMPARE(spy.count(), 1); }();
        return spy.first().first().value<StencilorExtractHtmlInfoResult>();
    }

private Q_SLOTS:
    void bothEmptyReportsAtOnce()
    {
        auto info = new StencilorExtractHtmlInfo;
        QSignalSpy spy(info, &StencilorExtractHtmlInfo::finished);
        QSignalSpy destroyed(info, &QObject::destroyed);
        info->setTemplate(QStringLiteral("tmpl"));
        info->start();
        // No event loop has run since start(), so a count of one means that the report was made
        // inside the call.
        QCOMPARE(spy.count(), 1);
        const auto result = spy.first().first().value<StencilorExtractHtmlInfoResult>();
        QCOMPARE(result.templateText, QStringLiteral("tmpl"));
        QVERIFY(result.plainText.isEmpty());
        QVERIFY(result.bodyElement.isEmpty());
        QVERIFY(result.htmlElement.isEmpty());
        // The wait succeeds only if the object is still alive when start() returns and is deleted
        // once events are processed.
        QVERIFY(destroyed.wait(5000));
    }

    void extractsTextAndElements()
    {
        const QString html = QStringLiteral(
            "<html><head><style>p { color: red; }</style></head><body><p>Hello <b>world</b></p>"
            "<p>second &amp; last</p></body></html>");
        const auto result = run(html, html);
        QCOMPARE(result.templateText, QStringLiteral("%QUOTE"));
        // The plain text is the text as shown, not the markup: "Hello world" runs on across the
        // bold tag, and the entity in the second paragraph comes back as a bare "&".
        QVERIFY2(
            result.plainText.contains(QStringLiteral("Hello world")), qPrintable(result.plainText));
        QVERIFY(result.plainText.contains(QStringLiteral("second & last")));
        QVERIFY(!result.plainText.contains(QLatin1Char('<')));
        // The body element is the markup inside the body tags, without the tags themselves, and it
        // keeps its entities. The head is taken in the same way.
        QCOMPARE(result.bodyElement,
            QStringLiteral("<p>Hello <b>world</b></p><p>second &amp; last</p>"));
        QCOMPARE(result.headerElement, QStringLiteral("<style>p { color: red; }</style>"));
        // The input is already written the way the engine writes a document out, with closed tags
        // and nothing between head and body, so the whole document can be compared exactly.
        QCOMPARE(result.htmlElement, html);
    }

    void cleansWhatItReads()
    {
        // Each piece tries one rule. The script, the meta refresh, the event attributes, the
        // remote image and the form have to go, while the style, the cid: image and the text of
        // the link stay. The link address has a leading space and mixed case because browsers
        // accept both in a script address.
        const QString html
            = QStringLiteral("<html><head><script>var a;</script><meta http-equiv=\"refresh\" "
                             "content=\"0\"><style>p {}</style></head>"
                             "<body onload=\"x()\"><p onclick=\"x()\">text</p><img "
                             "src=\"https://tracker.example/p.gif\">"
                             "<img src=\"cid:pic@example.org\"><form><input name=\"a\"></form><a "
                             "href=\" JavaScript:x()\">l</a>"
                             "</body></html>");
        const auto result = run(QString(), html);
        QVERIFY(!result.loadFailed);
        // The link is kept but loses its address, so only "<a>l</a>" is left of it.
        QCOMPARE(result.bodyElement,
            QStringLiteral("<p>text</p><img src=\"cid:pic@example.org\"><a>l</a>"));
        QCOMPARE(result.headerElement, QStringLiteral("<style>p {}</style>"));
        // A body-less original falls back to the whole document: it is cleaned as well.
        QVERIFY2(
            !result.htmlElement.contains(QLatin1String("script")), qPrintable(result.htmlElement));
        QVERIFY(result.htmlElement.contains(QLatin1String("<p>text</p>")));
    }

    // Past what the engine takes in place (2 MiB percent-encoded: 3 MB of ASCII, 1 MB of
    // Japanese), the page reads the document from a file: every size is read, in its charset.
    void bigDocumentsAreRead_data()
    {
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<int>("bytes");
        QTest::newRow("3 MB of ASCII")
            << QStringLiteral("The quick brown fox jumps over the lazy dog.") << 3000000;
        // A paragraph has 8 characters of 3 bytes, so 24 bytes that become 72 when
        // percent-encoded. With its tags it counts 31 bytes, which makes about 32,000 paragraphs
        // for 1 MB, and their text alone encodes to some 2.3 MB, past the 2 MiB.
        QTest::newRow("1 MB of Japanese") << QStringLiteral("吾輩は猫である。") << 1000000;
    }
    void bigDocumentsAreRead()
    {
        QFETCH(QString, paragraph);
        QFETCH(int, bytes);
        QString html = QStringLiteral("<html><head><title>t</title></head><body>");
        // The size is counted in UTF-8 bytes, since QString::size() counts UTF-16 units: a
        // Japanese paragraph with its tags is 31 bytes but only 15 units. Counting units would
        // make that document about twice as big as asked for.
        const qsizetype each = (QStringLiteral("<p></p>") + paragraph).toUtf8().size();
        html.reserve(bytes);
        for (qsizetype size = 0; size < bytes; size += each) {
            html += QStringLiteral("<p>") + paragraph + QStringLiteral("</p>");
        }
        html += QStringLiteral("<p>the last paragraph, 終</p></body></html>");
        const auto result = run(QString(), html);
        QVERIFY(!result.loadFailed);
        // Both ends are compared: a document cut short would lose its last paragraph, and one read
        // in the wrong charset would not give back the Japanese text.
        QVERIFY(result.bodyElement.endsWith(QStringLiteral("<p>the last paragraph, 終</p>")));
        QVERIFY(result.bodyElement.startsWith(QStringLiteral("<p>") + paragraph));
        QCOMPARE(result.headerElement, QStringLiteral("<title>t</title>"));
        // No file of the page is left behind in the temporary directory.
        QTRY_VERIFY(QDir::temp()
                        .entryList({ QStringLiteral("pelorin_stencilor_*") },
                            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                        .isEmpty());
    }

    void pageThatDoesNotLoadIsReported()
    {
        // A document past the size given in place, with nowhere to write its file: the
        // temporary "directory" is a file.
        QTemporaryFile notADirectory;
        // QTemporaryFile has no file name until it is opened, so this has to come before TMPDIR is
        // set from it.
        QVERIFY(notADirectory.open());
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(notADirectory.fileName()));
        // 3 * 1024 * 1024 letters are 3,145,728 bytes, and they need no escaping. That is past the
        // 2,097,152 taken in place, so the page has to go through a file.
        const QString html = QStringLiteral("<html><body><p>%1</p></body></html>")
                                 .arg(QString(3 * 1024 * 1024, u'x'));
        const auto result = run(html, html);
        // Put back before the checks, because a failing QVERIFY returns at once and the later
        // tests would run with the changed TMPDIR.
        qputenv("TMPDIR", tmp);
        QVERIFY(result.loadFailed);
        QVERIFY(result.bodyElement.isEmpty());
    }

    // A sender's style sheets are not applied: they cannot hide text from the quote, nor keep
    // the page busy (a selector that matches in exponential time). They stay in the markup.
    void styleSheetsAreOff()
    {
        QString bomb = QStringLiteral("<style>.hidden { display: none; }\n");
        // The numbers 0 to 199 make the selectors differ. Each asks for a chain of 300 ancestors,
        // which costs time only together with the 2000 nested div elements below.
        for (int i = 0; i < 200; ++i) {
            bomb += QStringLiteral("div ").repeated(300)
                + QStringLiteral("div:nth-child(%1) { color: red; }\n").arg(i);
        }
        bomb += QStringLiteral("</style>");
        const QString html = QStringLiteral("<html><head>") + bomb + QStringLiteral("</head><body>")
            + QStringLiteral("<div>").repeated(2000)
            + QStringLiteral("<p class=\"hidden\">hidden by a style</p>")
            + QStringLiteral("<p style=\"display: none\">hidden by an attribute</p>")
            + QStringLiteral("</div>").repeated(2000) + QStringLiteral("</body></html>");
        const auto result = run(html, html);
        QVERIFY(!result.loadFailed);
        // Text hidden by a style that applies is left out of the text as shown, so finding both
        // sentences means that neither the class rule nor the style attribute took effect.
        QVERIFY2(result.plainText.contains(QLatin1String("hidden by a style")),
            qPrintable(result.plainText));
        QVERIFY(result.plainText.contains(QLatin1String("hidden by an attribute")));
        // The sheet has to come back character for character, as it is only kept from applying and
        // not removed.
        QCOMPARE(result.headerElement, bomb);
        QVERIFY(result.bodyElement.contains(
            QLatin1String("<p style=\"display: none\">hidden by an attribute</p>")));
    }

    void plainTextOnly()
    {
        // The input has no tags at all, and the element input is empty, so the fields that depend
        // on it stay empty.
        const auto result = run(QStringLiteral("just text"), QString());
        QCOMPARE(result.plainText, QStringLiteral("just text"));
        QVERIFY(result.bodyElement.isEmpty());
        QVERIFY(result.htmlElement.isEmpty());
    }

    void scriptsOfTheMailNeverRun()
    {
        // The script would replace the word "static" in the document itself, so a run would show
        // both in the plain text and in the body markup.
        const QString html = QStringLiteral(
            "<html><head></head><body><p id=\"p\">static</p>"
            "<script>document.getElementById('p').textContent = 'SCRIPT RAN';</script>"
            "<noscript>no scripts here</noscript></body></html>");
        const auto result = run(html, html);
        QVERIFY2(
            !result.plainText.contains(QStringLiteral("SCRIPT RAN")), qPrintable(result.plainText));
        QVERIFY(result.plainText.contains(QStringLiteral("static")));
        QVERIFY(result.bodyElement.contains(QStringLiteral("<p id=\"p\">static</p>")));
    }

    void noRequestLeavesThePage()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        const QString localFile = ZuvoTest::testRoot() + QStringLiteral("/local.png");
        QFile(localFile).open(QIODevice::WriteOnly);
        // Each kind of fetch has its own path on the server, so the failure message below names
        // the one that got out. The link uses its address twice, for the click and for the ping.
        // All values go into a single arg() call, so a percent sign inside one of them is not
        // taken for a placeholder.
        const QString html = QStringLiteral(
            "<html><head><link rel=\"stylesheet\" href=\"%1\"><link rel=\"icon\" "
            "href=\"%2\"></head>"
            "<body style=\"background: url(%3)\"><img src=\"%4\" width=1 height=1>"
            "<img src=\"file://%5\"><iframe src=\"%6\"></iframe><video poster=\"%7\"></video>"
            "<a href=\"%8\" ping=\"%8\">link</a><p>tracked</p></body></html>")
                                 .arg(server.url(QStringLiteral("/style.css")).toString(),
                                     server.url(QStringLiteral("/favicon.png")).toString(),
                                     server.url(QStringLiteral("/bg.png")).toString(),
                                     server.url(QStringLiteral("/pixel.png")).toString(), localFile,
                                     server.url(QStringLiteral("/frame.html")).toString(),
                                     server.url(QStringLiteral("/poster.png")).toString(),
                                     server.url(QStringLiteral("/ping")).toString());
        const auto result = run(html, html);
        // These two checks show that the page was loaded and read; without them an empty list of
        // requests would prove nothing.
        QVERIFY(result.plainText.contains(QStringLiteral("tracked")));
        QVERIFY(result.bodyElement.contains(QStringLiteral("tracked")));
        // Give a late fetch the chance to arrive before judging.
        QTest::qWait(1000);
        QVERIFY2(server.requestedPaths().isEmpty(),
            qPrintable(server.requestedPaths().join(QLatin1Char(' '))));
    }

    void pageUsesAPrivateProfile()
    {
        // Taken before the page exists, as the default profile is shared by the whole process and
        // a change made by the page's constructor must show in the comparison at the end.
        const auto cacheBefore = QWebEngineProfile::defaultProfile()->httpCacheType();
        const auto cookiesBefore = QWebEngineProfile::defaultProfile()->persistentCookiesPolicy();
        TemplateWebEnginePage page;
        QVERIFY(page.profile() != QWebEngineProfile::defaultProfile());
        // An off-the-record profile keeps its cache and cookies in memory, so nothing of a mail is
        // written to disk by it.
        QVERIFY(page.profile()->isOffTheRecord());
        QCOMPARE(page.profile()->persistentCookiesPolicy(), QWebEngineProfile::NoPersistentCookies);
        // The attributes are asked of the page and not of its profile, because a page's own
        // settings take precedence over those of the profile.
        QVERIFY(!page.settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
        QVERIFY(!page.settings()->testAttribute(QWebEngineSettings::AutoLoadImages));
        QVERIFY(!page.settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
        // The viewer's profile keeps its own settings.
        QCOMPARE(QWebEngineProfile::defaultProfile()->httpCacheType(), cacheBefore);
        QCOMPARE(QWebEngineProfile::defaultProfile()->persistentCookiesPolicy(), cookiesBefore);
    }
};

ZUVO_TEST_GUI_MAIN(ExtractHtmlInfoTest)
#include "tst_extracthtmlinfo.moc"
