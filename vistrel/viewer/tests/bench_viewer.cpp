// How long the viewer takes from setMessage to the loaded page, for the bundled sample, a 1 MB
// HTML mail, a mail of 2,000 parts, a 3 MB plain body and a 5 MB HTML body, and the longest stall
// of the GUI thread's event loop meanwhile; and, for the same pages, what the engine alone takes
// to load them from a file in a bare view, which is the part of the time that is not ours. Run
// by hand in a Release build: bench_viewer [rounds] [all|name]; then also hostile shapes at two
// sizes each (a digest, inline pictures, a deep quote line, many links), one round each, with
// each time's ratio to the engine alone and, for each pair, how the time grew with the size. The
// inline pictures are held against the engine alone on the same page with the pictures written
// as data: URLs; each line also says how many temporary folders the viewer left, when the page
// went to the engine, and two more times of the engine alone that part what the pictures cost on
// their road: the page with the pictures as file: URLs of the very files the viewer wrote (the
// engine's loading of files), and the page as shown with only a bare redirect of each "cid:" to
// its file (the redirect's own cost in the engine). What the viewer takes beyond the last one is
// ours.
#include "vistrel/render/webengineembedpart.h"
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/viewer.h"

#include "zuvomime/message.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

#include <algorithm>
#include <functional>

namespace
{
QByteArray sampleMail()
{
    QFile file(QStringLiteral(ZUVO_EXAMPLE_MESSAGE));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray largeHtmlMail()
{
    QByteArray html = "<html><body>";
    int row = 0;
    while (html.size() < 1024 * 1024) {
        html += "<p>Row " + QByteArray::number(++row)
            + ": the engine might act upon other things besides number.</p>\n";
    }
    html += "</body></html>";
    return "From: a@example.org\nTo: b@example.org\nSubject: Large HTML\n"
           "MIME-Version: 1.0\nContent-Type: text/html; charset=utf-8\n\n"
        + html;
}

QByteArray manyPartsMail(int parts)
{
    QByteArray mail = "From: a@example.org\nTo: b@example.org\nSubject: Many parts\n"
                      "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n";
    for (int i = 0; i < parts; ++i) {
        mail += "--b\nContent-Type: text/plain; charset=utf-8\n";
        if (i > 0) {
            mail += "Content-Disposition: attachment; filename=\"part" + QByteArray::number(i)
                + ".txt\"\n";
        }
        mail += "\nPart " + QByteArray::number(i) + "\n";
    }
    mail += "--b--\n";
    return mail;
}

QByteArray bigPlainMail()
{
    const QByteArray lines = "> quoted line with http://example.org/ and bob@example.org\n"
                             "An answer line of ordinary text, long enough to be a line.\n";
    return "From: a@example.org\nTo: b@example.org\nSubject: 3 MB plain\n"
           "MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n\n"
        + lines.repeated(3000000 / lines.size());
}

QByteArray bigHtmlMail()
{
    const QByteArray paragraph = "<p>Some <b>text</b> with <a href=\"http://example.org/\">a "
                                 "link</a> &amp; <i>more</i>.</p>\n";
    return "From: a@example.org\nTo: b@example.org\nSubject: 5 MB HTML\n"
           "MIME-Version: 1.0\nContent-Type: text/html; charset=utf-8\n\n<html><body>"
        + paragraph.repeated(5000000 / paragraph.size()) + "</body></html>";
}

// How long a bare view of the viewer's size takes from `load` to the loaded page.
qint64 timedLoad(QWebEngineView &view, const std::function<void()> &load)
{
    view.resize(1000, 800);
    view.show();
    QEventLoop loop;
    QObject::connect(&view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    load();
    loop.exec();
    return clock.elapsed();
}

// The engine alone: the page the viewer showed, loaded from a file into a bare view.
qint64 engineOnly(const QString &html)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(html.toUtf8());
    file.close();
    QWebEngineView view;
    return timedLoad(view, [&] { view.load(QUrl::fromLocalFile(path)); });
}

// The engine alone on the page as the viewer showed it, "cid:" links and all, with nothing of
// ours but the least the road takes: an interceptor that redirects each registered "cid:" to its
// file, and a handler that fails the rest. What it takes over the page with the pictures as
// file: URLs is what the redirect costs in the engine.
class BareCidRedirect : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (url.scheme() == QLatin1String("cid")) {
            const QString target
                = Vistrel::WebEngineEmbedPart::self()->contentUrl(url.path(QUrl::FullyDecoded));
            if (!target.isEmpty()) {
                info.redirect(QUrl(target));
            }
        }
    }
};

class FailingCidHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    }
};

qint64 engineWithBareRedirect(const QString &html)
{
    QWebEngineProfile profile;
    BareCidRedirect interceptor;
    FailingCidHandler handler;
    profile.setUrlRequestInterceptor(&interceptor);
    profile.installUrlSchemeHandler(QByteArrayLiteral("cid"), &handler);
    qint64 elapsed = 0;
    {
        QWebEnginePage page(&profile);
        QWebEngineView view;
        view.setPage(&page);
        elapsed = timedLoad(view, [&] {
            view.setContent(html.toUtf8(), QStringLiteral("text/html;charset=UTF-8"),
                QUrl(QStringLiteral("file:///")));
        });
        view.setPage(nullptr);
    }
    return elapsed;
}

// How many pictures of the shown page have loaded.
int loadedPictures(Vistrel::Viewer &viewer)
{
    int count = 0;
    QEventLoop loop;
    viewer.mailWebEngineView()->page()->runJavaScript(
        QStringLiteral("Array.from(document.images).filter(function(i){return i.naturalWidth>0;})"
                       ".length"),
        QWebEngineScript::UserWorld + 1, [&](const QVariant &result) {
            count = result.toInt();
            loop.quit();
        });
    loop.exec();
    return count;
}

QString shownPage(Vistrel::Viewer &viewer)
{
    QString html;
    QEventLoop loop;
    viewer.mailWebEngineView()->page()->toHtml([&](const QString &page) {
        html = page;
        loop.quit();
    });
    loop.exec();
    return html;
}

// A multipart/digest of that many short messages.
QByteArray digestMail(int messages)
{
    QByteArray mail = "From: list@example.org\nTo: b@example.org\nSubject: Digest\n"
                      "MIME-Version: 1.0\nContent-Type: multipart/digest; boundary=\"d\"\n\n";
    for (int i = 0; i < messages; ++i) {
        mail += "--d\n\nFrom: member" + QByteArray::number(i) + "@example.org\nSubject: Message "
            + QByteArray::number(i) + "\n\nText of message " + QByteArray::number(i) + ".\n";
    }
    return mail + "--d--\n";
}

// A 1x1 PNG, base64.
const QByteArray tinyPng = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQ"
                           "DwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

// The page the viewer showed with each inline picture's "cid:" link in the form the engine
// shows without help: the picture's data. What the engine alone takes for such a page is what
// the pictures cost without any work of ours.
QString withDataPictures(QString html)
{
    static const QRegularExpression cid(QStringLiteral("cid:[^\"'\\s>]+"));
    return html.replace(
        cid, QStringLiteral("data:image/png;base64,") + QString::fromLatin1(tinyPng));
}

// The page the viewer showed with each inline picture's "cid:" link replaced by the file the
// viewer wrote the picture to: what the engine alone takes for that page is what its loading of
// the files costs, without the redirect and the checks of ours on the way.
QString withFilePictures(QString html)
{
    static const QRegularExpression cid(QStringLiteral("cid:([^\"'\\s>]+)"));
    QString result;
    qsizetype last = 0;
    for (auto it = cid.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(html).sliced(last, match.capturedStart() - last);
        result += Vistrel::WebEngineEmbedPart::self()->contentUrl(
            QUrl::fromPercentEncoding(match.captured(1).toUtf8()));
        last = match.capturedEnd();
    }
    return result.append(QStringView(html).sliced(last));
}

// The viewer's temporary folders now in the temporary directory.
qsizetype temporaryFolders()
{
    return QDir(QDir::tempPath())
        .entryList({ QStringLiteral("pelorin_vistrel_*") }, QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

// An HTML part showing that many inline pictures of its own (multipart/related, "cid:" links).
QByteArray cidImagesMail(int images)
{
    const QByteArray &png = tinyPng;
    QByteArray html = "<html><body>";
    for (int i = 0; i < images; ++i) {
        html += "<img src=\"cid:img" + QByteArray::number(i) + "@example.org\">";
    }
    html += "</body></html>";
    QByteArray mail = "From: a@example.org\nTo: b@example.org\nSubject: Pictures\n"
                      "MIME-Version: 1.0\nContent-Type: multipart/related; boundary=\"r\"\n\n"
                      "--r\nContent-Type: text/html; charset=utf-8\n\n"
        + html + "\n";
    for (int i = 0; i < images; ++i) {
        mail += "--r\nContent-Type: image/png\nContent-Transfer-Encoding: base64\nContent-ID: <img"
            + QByteArray::number(i) + "@example.org>\n\n" + png + "\n";
    }
    return mail + "--r--\n";
}

// An HTML part of one line of that many kilobytes of character references, valid and not.
QByteArray entityLineMail(int kilobytes)
{
    const QByteArray piece = "&amp;&#x10FFFF;&#99999999999;&#0;&lt;&#xD800;&eacute;&#65;";
    return "From: a@example.org\nTo: b@example.org\nSubject: Entities\n"
           "Content-Type: text/html; charset=utf-8\n\n<html><body><p>"
        + piece.repeated(kilobytes * 1024 / piece.size()) + "</p></body></html>\n";
}

// A Subject of that many encoded words, in turn of two charsets, which decode to one run.
QByteArray encodedSubjectMail(int words)
{
    QByteArray subject;
    for (int i = 0; i < words; ++i) {
        subject += (i % 2 ? "=?iso-8859-1?q?caf=E9?=" : "=?utf-8?b?w6lsw6g=?=");
        subject += i + 1 < words ? "\n " : "";
    }
    return "From: a@example.org\nTo: b@example.org\nSubject: " + subject
        + "\nContent-Type: text/plain; charset=utf-8\n\nBody.\n";
}

// A UTF-16 text body of that many kilobytes of letters and unpaired surrogates, on one line.
QByteArray utf16LineMail(int kilobytes)
{
    QByteArray body;
    const QByteArray piece("a\0\x00\xd8"
                           "b\0\x00\xdc",
        8);
    body = piece.repeated(kilobytes * 1024 / piece.size());
    return "From: a@example.org\nTo: b@example.org\nSubject: UTF-16\nMIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=utf-16le\nContent-Transfer-Encoding: base64\n\n"
        + body.toBase64() + "\n";
}

// One line of that many quote markers between two quoted lines.
QByteArray deepQuoteMail(int markers)
{
    return "From: a@example.org\nTo: b@example.org\nSubject: Deep quote\n"
           "Content-Type: text/plain; charset=utf-8\n\n> shallow\n"
        + QByteArray(markers, '>') + " deep\n> shallow again\n";
}

// HTML of that many links, a few to a paragraph.
QByteArray manyHtmlLinksMail(int links)
{
    QByteArray body = "<html><body><p>";
    for (int i = 0; i < links; ++i) {
        body += "<a href=\"https://example.org/page/" + QByteArray::number(i) + "\">page "
            + QByteArray::number(i) + "</a> " + ((i % 4 == 3) ? "</p><p>" : "");
    }
    return "From: a@example.org\nTo: b@example.org\nSubject: Links\n"
           "Content-Type: text/html; charset=utf-8\n\n"
        + body + "</p></body></html>";
}

// Plain text of that many links, a few to a line.
QByteArray manyLinksMail(int links)
{
    QByteArray body;
    for (int i = 0; i < links; ++i) {
        body += "https://example.org/page/" + QByteArray::number(i) + ((i % 4 == 3) ? "\n" : " ");
    }
    return "From: a@example.org\nTo: b@example.org\nSubject: Links\n"
           "Content-Type: text/plain; charset=utf-8\n\n"
        + body;
}

struct Figures
{
    qint64 loadMs = 0;
    qint64 longestStallMs = 0;
    // Until the engine starts to load the page: the parsing and writing of ours.
    qint64 startedMs = 0;
};

Figures showOnce(Vistrel::Viewer &viewer, const QByteArray &data)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(data);
    message->parse();

    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&]() {
        longest = std::max(longest, sinceTick.elapsed());
        sinceTick.restart();
    });
    auto connection = QObject::connect(
        viewer.mailWebEngineView(), &QWebEngineView::loadFinished, &loop, [&]() { loop.quit(); });
    qint64 startedMs = -1;
    auto started
        = QObject::connect(viewer.mailWebEngineView(), &QWebEngineView::loadStarted, &loop, [&]() {
              if (startedMs < 0) {
                  startedMs = clock.elapsed();
              }
          });
    ticker.start();
    sinceTick.start();
    clock.start();
    viewer.setMessage(message, Arborel::UpdateMode::Delayed);
    loop.exec();
    Figures figures;
    figures.loadMs = clock.elapsed();
    longest = std::max(longest, sinceTick.elapsed());
    figures.longestStallMs = longest;
    figures.startedMs = startedMs;
    QObject::disconnect(connection);
    QObject::disconnect(started);
    return figures;
}
}

int main(int argc, char *argv[])
{
    Vistrel::MailWebEngineView::initializeCustomScheme();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    Vistrel::VistrelSettings::self();
    Vistrel::Viewer viewer(nullptr);
    viewer.resize(1000, 800);
    viewer.show();

    struct Mail
    {
        QString name;
        QByteArray data;
        bool big = false; // one round only
        // The hostile shapes come in pairs of one shape at two sizes; the second of a pair
        // reports how the time grew with the size.
        QString shape;
        int size = 0;
    };
    QList<Mail> mails = {
        { QStringLiteral("sample"), sampleMail() },
        { QStringLiteral("1 MB HTML"), largeHtmlMail() },
        { QStringLiteral("2,000 parts"), manyPartsMail(2000) },
        { QStringLiteral("3 MB plain"), bigPlainMail(), true },
        { QStringLiteral("5 MB HTML"), bigHtmlMail(), true },
    };
    // The hostile shapes, each at two sizes: those whose name holds the second argument ("all"
    // for every one).
    if (argc > 2) {
        QList<Mail> hostile = {
            { QStringLiteral("digest of 2,500"), digestMail(2500), true, QStringLiteral("digest"),
                2500 },
            { QStringLiteral("digest of 5,000"), digestMail(5000), true, QStringLiteral("digest"),
                5000 },
            { QStringLiteral("1,500 cid images"), cidImagesMail(1500), true, QStringLiteral("cid"),
                1500 },
            { QStringLiteral("3,000 cid images"), cidImagesMail(3000), true, QStringLiteral("cid"),
                3000 },
            { QStringLiteral("2,500 cid images"), cidImagesMail(2500), true, QStringLiteral("cid"),
                2500 },
            { QStringLiteral("5,000 cid images"), cidImagesMail(5000), true, QStringLiteral("cid"),
                5000 },
            { QStringLiteral("entity line of 540 KB"), entityLineMail(540), true,
                QStringLiteral("entities"), 540 },
            { QStringLiteral("entity line of 1,080 KB"), entityLineMail(1080), true,
                QStringLiteral("entities"), 1080 },
            { QStringLiteral("subject of 25,000 encoded words"), encodedSubjectMail(25000), true,
                QStringLiteral("subject"), 25000 },
            { QStringLiteral("subject of 50,000 encoded words"), encodedSubjectMail(50000), true,
                QStringLiteral("subject"), 50000 },
            { QStringLiteral("UTF-16 line of 256 KB"), utf16LineMail(256), true,
                QStringLiteral("utf16"), 256 },
            { QStringLiteral("UTF-16 line of 512 KB"), utf16LineMail(512), true,
                QStringLiteral("utf16"), 512 },
            { QStringLiteral("quote line of 100,000 markers"), deepQuoteMail(100000), true },
            { QStringLiteral("quote line of 1,000,000 markers"), deepQuoteMail(1000000), true },
            { QStringLiteral("12,500 links"), manyLinksMail(12500), true },
            { QStringLiteral("25,000 links"), manyLinksMail(25000), true },
            { QStringLiteral("12,500 HTML links"), manyHtmlLinksMail(12500), true },
            { QStringLiteral("25,000 HTML links"), manyHtmlLinksMail(25000), true },
            { QStringLiteral("50,000 HTML links"), manyHtmlLinksMail(50000), true },
        };
        const QString filter = QString::fromLocal8Bit(argv[2]);
        for (const Mail &mail : std::as_const(hostile)) {
            if (filter == QLatin1String("all") || mail.name.contains(filter)) {
                mails.append(mail);
            }
        }
    }
    QTextStream out(stdout);
    // The engine's first page pays for starting its render process.
    showOnce(viewer, mails.constFirst().data);
    QString lastShape;
    int lastSize = 0;
    qint64 lastLoad = 0;
    for (const auto &[name, data, big, shape, size] : mails) {
        QList<qint64> loads;
        qint64 stall = 0;
        QList<qint64> starts;
        // Inline pictures are a part of HTML mail: shown as HTML, as a reader who allows it has
        // them; every other shape in the default display.
        Vistrel::VistrelSettings::setHtmlMail(shape == QLatin1String("cid"));
        viewer.readConfig();
        const qsizetype foldersBefore = temporaryFolders();
        qsizetype foldersAdded = 0;
        for (int i = 0; i < (big ? 1 : rounds); ++i) {
            viewer.clear(Arborel::UpdateMode::Force);
            const Figures figures = showOnce(viewer, data);
            foldersAdded = std::max(foldersAdded, temporaryFolders() - foldersBefore);
            loads.append(figures.loadMs);
            starts.append(figures.startedMs);
            stall = std::max(stall, figures.longestStallMs);
        }
        std::sort(loads.begin(), loads.end());
        const bool pictures = shape == QLatin1String("cid");
        const int shownPictures = pictures ? loadedPictures(viewer) : 0;
        const QString page = shownPage(viewer);
        const qint64 engine = engineOnly(pictures ? withDataPictures(page) : page);
        const qint64 engineFiles = pictures ? engineOnly(withFilePictures(page)) : 0;
        const qint64 engineRedirect = pictures ? engineWithBareRedirect(page) : 0;
        const qint64 median = loads.at(loads.size() / 2);
        out << name << " (" << data.size() << " bytes): median " << median
            << " ms to the loaded page, longest event-loop stall " << stall
            << " ms; the engine alone loads the same page in " << engine << " ms ("
            << QString::number(double(median) / double(std::max<qint64>(engine, 1)), 'f', 2)
            << "x the engine alone" << (pictures ? " with the pictures as data: URLs" : "")
            << "); temporary folders left: " << foldersAdded;
        if (pictures) {
            std::sort(starts.begin(), starts.end());
            out << "; pictures shown: " << shownPictures << "; the page went to the engine after "
                << starts.at(starts.size() / 2) << " ms"
                << "; the engine alone with the pictures as file: URLs of the viewer's files "
                << engineFiles << " ms ("
                << QString::number(
                       double(median) / double(std::max<qint64>(engineFiles, 1)), 'f', 2)
                << "x); with a bare redirect of the cid: links to those files " << engineRedirect
                << " ms ("
                << QString::number(
                       double(median) / double(std::max<qint64>(engineRedirect, 1)), 'f', 2)
                << "x)";
        }
        out << Qt::endl;
        if (!shape.isEmpty() && shape == lastShape && lastSize > 0 && lastLoad > 0) {
            // Linear work takes twice as long for twice the size; 2.5x allows for noise.
            const double sizeGrowth = double(size) / lastSize;
            const double timeGrowth = double(median) / lastLoad;
            out << "  growth from " << lastSize << " to " << size << ": size x"
                << QString::number(sizeGrowth, 'f', 2) << ", time x"
                << QString::number(timeGrowth, 'f', 2)
                << (timeGrowth <= sizeGrowth * 1.25 ? " (linear)" : " (faster than linear)")
                << Qt::endl;
        }
        lastShape = shape;
        lastSize = size;
        lastLoad = median;
    }
    return 0;
}
