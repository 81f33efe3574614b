// The HTML writers and the embedded-part table; the page writer on a real web view, offscreen.
#include "testsupport/testenvironment.h"

#include "vistrel/render/bufferedhtmlwriter.h"
#include "vistrel/render/filehtmlwriter.h"
#include "vistrel/render/webengineembedpart.h"
#include "vistrel/render/webengineparthtmlwriter.h"

#include "prismar/webengineview.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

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
        Prismar::WebEngineView view;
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
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("throughFile");
        QTest::newRow("exactly the limit") << 1000000 << false;
        QTest::newRow("one byte more") << 1000001 << true;
    }

    void pageWriterSizeLimit()
    {
        QFETCH(int, size);
        QFETCH(bool, throughFile);
        Prismar::WebEngineView view;
        WebEnginePartHtmlWriter writer(&view);
        const QByteArray prefix("<html><body><p id=\"marker\">big page</p><!--");
        const QByteArray suffix("--></body></html>");
        const QByteArray page
            = prefix + QByteArray(size - prefix.size() - suffix.size(), 'x') + suffix;
        QCOMPARE(page.size(), size);
        QVERIFY(loadPage(&writer, &view, page));
        const QString fileName = writer.temporaryFileName();
        QCOMPARE(!fileName.isEmpty(), throughFile);
        if (throughFile) {
            QVERIFY(QFileInfo(fileName).fileName().startsWith(QLatin1String("pelorin_vistrel_")));
            QVERIFY(fileName.endsWith(QLatin1String(".html")));
            QCOMPARE(QFileInfo(fileName).absolutePath(), QDir(QDir::tempPath()).absolutePath());
            QVERIFY(QFile::exists(fileName));
            QCOMPARE(view.url(), QUrl::fromLocalFile(fileName));
        } else {
            QCOMPARE(view.url(), QUrl(QStringLiteral("file:///")));
        }
        QVERIFY(pageHtml(&view).contains(QLatin1String("big page")));
        writer.begin();
        if (throughFile) {
            QVERIFY(!QFile::exists(fileName));
        }
        writer.end();
    }

    void resetShowsEmptyPage()
    {
        Prismar::WebEngineView view;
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
