// The HTML writers and the embedded-part table; the page writer on a real web view, offscreen.
#include "testsupport/testenvironment.h"

#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/bufferedhtmlwriter.h"
#include "vistrel/render/defaultrenderer.h"
#include "vistrel/render/filehtmlwriter.h"
#include "vistrel/render/webengineembedpart.h"
#include "vistrel/render/webengineparthtmlwriter.h"

#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"

#include "prismar/blockexternalresourcesurlinterceptor.h"
#include "prismar/loadexternalreferencesurlinterceptor.h"
#include "prismar/localfileaccess.h"
#include "prismar/networkurlinterceptor.h"
#include "prismar/webenginepage.h"
#include "prismar/webengineview.h"

#include "zuvomime/message.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

using namespace Vistrel;

namespace
{
QString pageHtml(QWebEngineView *view)
{
    QString result;
    bool done = false;
    view->page()->toHtml([&](const QString &html) {
        result = html;
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 30000) {
        QTest::qWait(20);
    }
    return result;
}

// A view with the page the viewer shows messages on: its own profile, the mail's JavaScript off.
// Without the project's page, a view has the engine's default page, which runs scripts.
class MailView : public Prismar::WebEngineView
{
public:
    explicit MailView(bool projectPage = true)
    {
        if (projectPage) {
            setPage(new Prismar::WebEnginePage(this));
        }
    }
};

// The gates the viewer puts on its profile, which let a page load local files only from the
// directories registered with the local-file access.
struct Gates
{
    explicit Gates(QWebEngineView *view)
        : profile(view->page()->profile())
    {
        interceptor.addInterceptor(&resources);
        interceptor.addInterceptor(&references);
        profile->setUrlRequestInterceptor(&interceptor);
    }
    // The engine's default profile outlives the test that used it.
    ~Gates() { profile->setUrlRequestInterceptor(nullptr); }
    QWebEngineProfile *const profile;
    Prismar::NetworkUrlInterceptor interceptor;
    Prismar::BlockExternalResourcesUrlInterceptor resources;
    Prismar::LoadExternalReferencesUrlInterceptor references;
};

// The viewer's road on the real engine: the message parsed, rendered by the default renderer into
// the page writer of a gated view, and loaded.
struct ShownMessage
{
    explicit ShownMessage(const QByteArray &data,
        Arborel::Util::HtmlMode mode = Arborel::Util::Normal,
        const AttachmentStrategy *strategy = AttachmentStrategy::smart(), bool projectPage = true,
        bool quoteMarks = false)
        : view(projectPage)
        , gates(&view)
        , writer(&view)
    {
        message.setContent(data);
        message.parse();
        source.setPreferredMode(mode);
        Arborel::ObjectTreeParser parser(&source, &nodeHelper);
        parser.parseObjectTree(&message);
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        writer.begin();
        writer.write(QStringLiteral("<html><head><title>viewer</title></head><body>"));
        DefaultRenderer renderer(nullptr);
        renderer.setAttachmentStrategy(strategy);
        renderer.setShowExpandQuotesMark(quoteMarks);
        renderer.render(parser.parsedPart(), &writer);
        writer.write(QStringLiteral("</body></html>"));
        writer.end();
        isLoaded = loaded.wait(30000) || loaded.count() > 0;
    }
    ZuvoMime::Message message;
    Arborel::SimpleObjectTreeSource source;
    Arborel::NodeHelper nodeHelper;
    MailView view;
    Gates gates;
    WebEnginePartHtmlWriter writer;
    bool isLoaded = false;
};

// The engine's longest URL, and the part of the data: URL before the page itself.
constexpr int kEngineLimit = 2 * 1024 * 1024;
constexpr int kDataUrlPrefix = int(sizeof("data:text/html;charset=UTF-8,") - 1);

const QByteArray kPagePrefix("<html><body><p id=\"marker\">big page</p><!--");
const QByteArray kPageSuffix("--></body></html>");

QByteArray asciiPage(int size)
{
    return kPagePrefix + QByteArray(size - kPagePrefix.size() - kPageSuffix.size(), 'x')
        + kPageSuffix;
}

// A page of about `size` bytes of text made of one character.
QByteArray textPage(const QByteArray &character, int size)
{
    QByteArray body;
    body.reserve(size);
    while (body.size() + character.size() <= size) {
        body += character;
    }
    return QByteArray("<html><body><p id=\"marker\">big page</p><p>") + body
        + QByteArray("</p></body></html>");
}

// A page whose percent-encoded form, as Qt encodes it, is exactly `encodedSize` characters.
QByteArray encodedPage(int encodedSize)
{
    const int fixed = (kPagePrefix + kPageSuffix).toPercentEncoding().size();
    const int rest = encodedSize - fixed;
    // Each space costs three characters, each 'x' one.
    const int spaces = rest / 3 - 1000;
    const QByteArray page
        = kPagePrefix + QByteArray(spaces, ' ') + QByteArray(rest - 3 * spaces, 'x') + kPageSuffix;
    Q_ASSERT(page.toPercentEncoding().size() == encodedSize);
    return page;
}

bool loadPage(WebEnginePartHtmlWriter *writer, QWebEngineView *view, const QByteArray &html)
{
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    writer->begin();
    writer->write(QString::fromUtf8(html));
    writer->end();
    return loaded.wait(30000) || loaded.count() > 0;
}
}

class HtmlWriterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bufferedWriter()
    {
        BufferedHtmlWriter writer;
        writer.write(QStringLiteral("lost"));
        writer.begin();
        writer.write(QStringLiteral("<p>\u00e4</p>"));
        writer.end();
        writer.write(QStringLiteral("lost too"));
        QCOMPARE(writer.data(), QByteArray("<p>\xc3\xa4</p>"));
        // begin() keeps what an earlier page left; reset() drops it.
        writer.begin();
        writer.write(QStringLiteral("x"));
        writer.reset();
        QVERIFY(writer.data().isEmpty());
    }

    void fileWriter()
    {
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("page.html"));
        {
            FileHtmlWriter writer(fileName);
            writer.begin();
            writer.write(QStringLiteral("<html>"));
            writer.embedPart("part1@example.org", QStringLiteral("file:///tmp/a"));
            writer.end();
        }
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(),
            QByteArray(
                "<html><!-- embedPart(contentID=part1@example.org, url=file:///tmp/a) -->\n"));

        const QString oldDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        {
            FileHtmlWriter writer { QString() };
            writer.begin();
            writer.write(QStringLiteral("x"));
            writer.end();
        }
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("filehtmlwriter.out"))));
        QDir::setCurrent(oldDir);
    }

    // The file writer says what went wrong and goes on.
    void fileWriterWarnings()
    {
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("page.html"));
        {
            FileHtmlWriter writer(fileName);
            writer.begin();
            writer.write(QStringLiteral("first"));
            QTest::ignoreMessage(QtWarningMsg, "FileHtmlWriter: file still open!");
            writer.begin();
            writer.write(QStringLiteral("second"));
            QTest::ignoreMessage(QtWarningMsg, "FileHtmlWriter: file still open!");
        }
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));

        const QString unwritable = dir.filePath(QStringLiteral("missing/page.html"));
        FileHtmlWriter writer(unwritable);
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(QStringLiteral("FileHtmlWriter: Cannot open file \"%1\"").arg(unwritable)));
        writer.begin();
        writer.write(QStringLiteral("lost"));
        writer.embedPart("id", QStringLiteral("file:///x"));
        writer.end();
        QVERIFY(!QFile::exists(unwritable));
    }

    void embedPartTable()
    {
        WebEngineEmbedPart *table = WebEngineEmbedPart::self();
        table->insertContentUrl("a@b", QStringLiteral("file:///one"));
        table->insertContentUrl("a@b", QStringLiteral("file:///two"));
        QCOMPARE(table->contentUrl(QStringLiteral("a@b")), QStringLiteral("file:///two"));
        QCOMPARE(table->contentUrl(QStringLiteral("A@B")), QString());
        table->clearContentUrls();
        QCOMPARE(table->contentUrl(QStringLiteral("a@b")), QString());
    }

    void pageWriterHeadAndBody()
    {
        MailView view;
        WebEnginePartHtmlWriter writer(&view);
        QSignalSpy finished(&writer, &WebEnginePartHtmlWriter::finished);
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        writer.begin();
        writer.embedPart("cid1", QStringLiteral("file:///tmp/cid1"));
        QCOMPARE(WebEngineEmbedPart::self()->contentUrl(QStringLiteral("cid1")),
            QStringLiteral("file:///tmp/cid1"));
        writer.write(QStringLiteral(
            "<html><head><title>t</title></head><body><p id=\"x\">text</p></body></html>"));
        writer.setExtraHead(QStringLiteral("<style>p{color:green}</style>"));
        writer.setExtraHead(QStringLiteral("<style>p{color:red}</style>"));
        writer.setStyleBody(QStringLiteral(" style=\"margin:3px;\""));
        writer.end();
        QCOMPARE(finished.count(), 1);
        QVERIFY(writer.temporaryFileName().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 30000);
        const QString html = pageHtml(&view);
        QVERIFY2(html.contains(QLatin1String("<style>p{color:red}</style>")), qPrintable(html));
        QVERIFY(!html.contains(QLatin1String("color:green")));
        QVERIFY2(html.contains(QLatin1String("<body style=\"margin:3px;\">")), qPrintable(html));

        // The next page forgets the content ids of the last one.
        writer.begin();
        QCOMPARE(WebEngineEmbedPart::self()->contentUrl(QStringLiteral("cid1")), QString());
        writer.end();
    }

    void pageWriterSizeLimit_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<bool>("throughFile");
        QTest::newRow("exactly the limit") << asciiPage(1000000) << false;
        QTest::newRow("one byte more") << asciiPage(1000001) << true;
        // The engine's own limit counts the percent-encoded page: text of many non-ASCII bytes
        // reaches it well below 1,000,000 bytes.
        const QByteArray han("\xe6\xbc\xa2");
        QTest::newRow("CJK 600 KB") << textPage(han, 600000) << false;
        QTest::newRow("CJK 750 KB") << textPage(han, 750000) << true;
        QTest::newRow("CJK 850 KB") << textPage(han, 850000) << true;
        QTest::newRow("encoded at the engine's limit")
            << encodedPage(kEngineLimit - kDataUrlPrefix) << false;
        QTest::newRow("encoded one over the engine's limit")
            << encodedPage(kEngineLimit - kDataUrlPrefix + 1) << true;
    }

    // The limit the writer goes by is the engine's: straight into the engine, the page at the
    // limit loads and the one a character over it is refused.
    void engineRefusesPagesOverItsLimit_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<bool>("loads");
        QTest::newRow("at the limit") << encodedPage(kEngineLimit - kDataUrlPrefix) << true;
        QTest::newRow("one over") << encodedPage(kEngineLimit - kDataUrlPrefix + 1) << false;
    }

    void engineRefusesPagesOverItsLimit()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, loads);
        MailView view;
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.setContent(
            page, QStringLiteral("text/html;charset=UTF-8"), QUrl(QStringLiteral("file:///")));
        QVERIFY(loaded.wait(30000) || loaded.count() > 0);
        QCOMPARE(loaded.last().at(0).toBool(), loads);
        QCOMPARE(pageHtml(&view).contains(QLatin1String("big page")), loads);
    }

    void pageWriterSizeLimit()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, throughFile);
        MailView view;
        Gates gates(&view);
        WebEnginePartHtmlWriter writer(&view);
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        QVERIFY(loadPage(&writer, &view, page));
        QVERIFY(loaded.last().at(0).toBool());
        QVERIFY(pageHtml(&view).contains(QLatin1String("big page")));
        const QString fileName = writer.temporaryFileName();
        QCOMPARE(!fileName.isEmpty(), throughFile);
        if (throughFile) {
            QVERIFY(QFileInfo(fileName).fileName().startsWith(QLatin1String("pelorin_vistrel_")));
            QVERIFY(fileName.endsWith(QLatin1String(".html")));
            // In a directory of its own below the temporary directory, which the view may read
            // while the page is shown; its neighbours stay out of reach.
            const QFileInfo directory(QFileInfo(fileName).absolutePath());
            QVERIFY(directory.fileName().startsWith(QLatin1String("pelorin_vistrel_")));
            QCOMPARE(directory.absolutePath(), QDir(QDir::tempPath()).absolutePath());
            QVERIFY(QFile::exists(fileName));
            QCOMPARE(view.url(), QUrl::fromLocalFile(fileName));
            QVERIFY(Prismar::LocalFileAccess::isAllowed(QUrl::fromLocalFile(fileName)));
            QVERIFY(!Prismar::LocalFileAccess::isAllowed(
                QUrl::fromLocalFile(QDir::tempPath() + QLatin1String("/neighbour.html"))));
        } else {
            QCOMPARE(view.url(), QUrl(QStringLiteral("file:///")));
        }
        writer.begin();
        if (throughFile) {
            QVERIFY(!QFile::exists(fileName));
            QVERIFY(!QFileInfo::exists(QFileInfo(fileName).absolutePath()));
            QVERIFY(!Prismar::LocalFileAccess::isAllowed(QUrl::fromLocalFile(fileName)));
        }
        writer.end();
    }

    // Ordinary messages whose page lies between what the engine takes inline and the writer's
    // own byte limit: every size shows, whichever road the page takes.
    void messageOfEverySizeShows_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("marker");
        const QByteArray han("\xe6\xbc\xa2");
        for (const int size : { 600000, 700000, 750000, 800000, 850000, 1100000 }) {
            QByteArray body;
            body.reserve(size + size / 200);
            for (int i = 0; body.size() < size; ++i) {
                body += han;
                if (i % 60 == 59) {
                    body += '\n';
                }
            }
            QTest::addRow("CJK text %d", size)
                << QByteArray("From: Alice <alice@example.org>\nSubject: CJK\nMIME-Version: 1.0\n"
                              "Content-Type: text/plain; charset=UTF-8\n"
                              "Content-Transfer-Encoding: 8bit\n\nend marker first\n")
                    + body
                << QStringLiteral("end marker first");
        }
    }

    void messageOfEverySizeShows()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, marker);
        ShownMessage shown(message);
        QVERIFY(shown.isLoaded);
        QVERIFY2(pageHtml(&shown.view).contains(marker), qPrintable(shown.view.url().toString()));
    }

    // The gates are real: a page file outside the registered directories is not loaded, so the
    // big page above only showed because its directory was registered.
    void unregisteredFileIsNotLoaded()
    {
        MailView view;
        Gates gates(&view);
        QTemporaryFile file(QDir::tempPath() + QLatin1String("/unregistered_XXXXXX.html"));
        QVERIFY(file.open());
        file.write("<html><body><p>outside</p></body></html>");
        file.close();
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.load(QUrl::fromLocalFile(file.fileName()));
        QVERIFY(loaded.wait(30000) || loaded.count() > 0);
        QVERIFY(!pageHtml(&view).contains(QLatin1String("outside")));
    }

    // The writer's files go with the writer.
    void destructorRemovesFile()
    {
        MailView view;
        QString fileName;
        {
            WebEnginePartHtmlWriter writer(&view);
            QVERIFY(loadPage(&writer, &view, QByteArray(1000001, 'x')));
            fileName = writer.temporaryFileName();
            QVERIFY(QFile::exists(fileName));
        }
        QVERIFY(!QFile::exists(fileName));
        QVERIFY(!Prismar::LocalFileAccess::isAllowed(QUrl::fromLocalFile(fileName)));
    }

    // An image attachment shown inline points at the parser's temporary file; the gates must let
    // the page load it, and only it.
    void inlineImageAttachmentLoadsThroughTheGates()
    {
        const QByteArray png
            = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+"
                                     "M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
        ShownMessage shown("From: Alice <alice@example.org>\n"
                           "Subject: Picture\n"
                           "MIME-Version: 1.0\n"
                           "Content-Type: multipart/mixed; boundary=\"b\"\n\n"
                           "--b\nContent-Type: text/plain\n\nSee the picture.\n"
                           "--b\nContent-Type: image/png; name=\"dot.png\"\n"
                           "Content-Disposition: inline; filename=\"dot.png\"\n"
                           "Content-Transfer-Encoding: base64\n\n"
                + png.toBase64() + "\n--b--\n",
            Arborel::Util::Normal, AttachmentStrategy::inlined());
        QVERIFY(shown.isLoaded);
        QWebEngineView &view = shown.view;
        QVERIFY2(pageHtml(&view).contains(QLatin1String("dot.png")), qPrintable(pageHtml(&view)));

        int width = -1;
        QElapsedTimer timer;
        timer.start();
        while (width < 0 && timer.elapsed() < 30000) {
            bool done = false;
            view.page()->runJavaScript(
                QStringLiteral(
                    "(function() { var i = document.querySelector('img[src*=\"dot.png\"]');"
                    " return i && i.complete ? i.naturalWidth : -1; })()"),
                QWebEngineScript::ApplicationWorld, [&](const QVariant &v) {
                    width = v.toInt();
                    done = true;
                });
            while (!done && timer.elapsed() < 30000) {
                QTest::qWait(20);
            }
            if (width < 0) {
                QTest::qWait(50);
            }
        }
        QCOMPARE(width, 1);
    }

    // The quote marks the renderer writes point at pictures the engine really loads.
    void quoteMarkPicturesLoad()
    {
        ShownMessage shown("From: Alice <alice@example.org>\n"
                           "Subject: Quoted\n"
                           "Content-Type: text/plain\n\n"
                           "Bob wrote:\n> first level\n> > second level\n",
            Arborel::Util::Normal, AttachmentStrategy::smart(), true, true);
        QVERIFY(shown.isLoaded);
        QWebEngineView &view = shown.view;
        QVERIFY2(pageHtml(&view).contains(QLatin1String("quotecollapse.png")),
            qPrintable(pageHtml(&view)));

        // Every mark's picture, once the engine is done with it: its width, or -1 while loading.
        const QString script
            = QStringLiteral("(function() { var all = "
                             "document.querySelectorAll('img[src*=\"/libvistrel/pics/quote\"]');"
                             " var widths = [];"
                             " for (var i = 0; i < all.length; ++i) {"
                             "   if (!all[i].complete) return [];"
                             "   widths.push(all[i].naturalWidth); }"
                             " return widths; })()");
        QVariantList widths;
        QElapsedTimer timer;
        timer.start();
        while (widths.isEmpty() && timer.elapsed() < 30000) {
            bool done = false;
            // The mail's own scripts are off on the viewer's page; the probe runs in the
            // application's world.
            view.page()->runJavaScript(
                script, QWebEngineScript::ApplicationWorld, [&](const QVariant &v) {
                    widths = v.toList();
                    done = true;
                });
            while (!done && timer.elapsed() < 30000) {
                QTest::qWait(20);
            }
            if (widths.isEmpty()) {
                QTest::qWait(50);
            }
        }
        QVERIFY(!widths.isEmpty());
        for (const QVariant &width : std::as_const(widths)) {
            QCOMPARE(width.toInt(), 11);
        }
    }

    // A message's own head reaches the viewer page on the real engine with its style sheet only.
    void messageHeadOnRealPage()
    {
        QFile file(ZUVO_TEST_DATA("html.eml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        ShownMessage shown(file.readAll(), Arborel::Util::Html);
        QVERIFY(shown.isLoaded);
        QWebEngineView &view = shown.view;
        const QString html = pageHtml(&view);
        QVERIFY2(
            html.contains(QLatin1String("<style>p { color: red; }</style>")), qPrintable(html));
        QVERIFY(html.contains(QLatin1String("<body style=\"margin:0;color: blue;\">")));
        QVERIFY(html.contains(QLatin1String("Hello <b>Bob</b>")));
        QVERIFY(!html.contains(QLatin1String("<base"), Qt::CaseInsensitive));
        QVERIFY(!html.contains(QLatin1String("http-equiv"), Qt::CaseInsensitive));
        QVERIFY(!html.contains(QLatin1String("<script"), Qt::CaseInsensitive));
        QVERIFY(!html.contains(QLatin1String("x.css")));
        QCOMPARE(view.url(), QUrl(QStringLiteral("file:///")));
    }

    // The mail's own scripts do not run on the page messages are shown on, wherever they stand:
    // none of them may change the title. On the engine's default page they would, which shows
    // that the page, not the renderer, stops them.
    void messageScriptDoesNotRun_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("script element")
            << QByteArray("<p id=\"text\">text</p><script>document.title = 'changed';</script>");
        QTest::newRow("event attribute")
            << QByteArray("<p id=\"text\">text</p>"
                          "<img src=\"data:,\" onerror=\"document.title = 'changed'\">");
    }
    void messageScriptDoesNotRun()
    {
        QFETCH(QByteArray, body);
        const QByteArray data = "Content-Type: text/html\n\n<html><body>" + body + "</body></html>";
        for (const bool projectPage : { true, false }) {
            ShownMessage shown(data, Arborel::Util::Html, AttachmentStrategy::smart(), projectPage);
            QVERIFY(shown.isLoaded);
            const QString html = pageHtml(&shown.view);
            QVERIFY2(html.contains(QLatin1String("id=\"text\"")), qPrintable(html));
            if (projectPage) {
                QCOMPARE(shown.view.page()->settings()->testAttribute(
                             QWebEngineSettings::JavascriptEnabled),
                    false);
                // Scripts run while the page loads; give an event handler time to fire as well.
                QTest::qWait(300);
                QCOMPARE(shown.view.title(), QStringLiteral("viewer"));
            } else {
                QTRY_COMPARE_WITH_TIMEOUT(shown.view.title(), QStringLiteral("changed"), 10000);
            }
        }
    }

    // A head without its end tag stays in the body source; its base and refresh go all the same.
    void unclosedMessageHeadOnRealPage()
    {
        ShownMessage shown(
            "Content-Type: text/html\n\n<html><head><base href=\"http://evil.example/\">"
            "<meta http-equiv=\"refresh\" content=\"0;url=http://evil.example/\">"
            "<p id=\"text\">still here</p></html>",
            Arborel::Util::Html);
        QVERIFY(shown.isLoaded);
        QWebEngineView &view = shown.view;
        const QString html = pageHtml(&view);
        QVERIFY2(html.contains(QLatin1String("still here")), qPrintable(html));
        QVERIFY(!html.contains(QLatin1String("<base"), Qt::CaseInsensitive));
        QVERIFY(!html.contains(QLatin1String("http-equiv"), Qt::CaseInsensitive));
        QCOMPARE(view.url(), QUrl(QStringLiteral("file:///")));
    }

    // A begin on an open page closes it as an empty one; an end without begin still hands the
    // buffer over. Both say so.
    void pageWriterOutOfOrder()
    {
        MailView view;
        WebEnginePartHtmlWriter writer(&view);
        QSignalSpy finished(&writer, &WebEnginePartHtmlWriter::finished);
        writer.begin();
        writer.write(QStringLiteral("<p>dropped</p>"));
        QTest::ignoreMessage(QtWarningMsg, "begin() called on non-ended session!");
        writer.begin();
        QCOMPARE(finished.count(), 1);
        writer.write(QStringLiteral("<p>kept</p>"));
        writer.end();
        QCOMPARE(finished.count(), 2);
        QTest::ignoreMessage(QtWarningMsg, "Called on non-begun or queued session!");
        writer.end();
        QCOMPARE(finished.count(), 3);
    }

    void resetShowsEmptyPage()
    {
        MailView view;
        WebEnginePartHtmlWriter writer(&view);
        QSignalSpy finished(&writer, &WebEnginePartHtmlWriter::finished);
        writer.begin();
        writer.write(QStringLiteral("<p>dropped</p>"));
        writer.reset();
        QCOMPARE(finished.count(), 1);
        QVERIFY(writer.data().isEmpty());
        // A second begin on an ended writer needs no clean-up.
        writer.begin();
        writer.end();
        QCOMPARE(finished.count(), 2);
    }
};

ZUVO_TEST_GUI_MAIN(HtmlWriterTest)

#include "tst_htmlwriter.moc"
