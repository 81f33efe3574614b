// How long the viewer takes from setMessage to the loaded page, for the bundled sample, a 1 MB
// HTML mail, a mail of 2,000 parts, a 3 MB plain body and a 5 MB HTML body, and the longest stall
// of the GUI thread's event loop meanwhile; and, for the same pages, what the engine alone takes
// to load them from a file in a bare view, which is the part of the time that is not ours. Run
// by hand in a Release build: bench_viewer [rounds]
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/viewer.h"

#include "zuvomime/message.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWebEnginePage>
#include <QTimer>

#include <algorithm>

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
    view.resize(1000, 800);
    view.show();
    QEventLoop loop;
    QObject::connect(&view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    view.load(QUrl::fromLocalFile(path));
    loop.exec();
    return clock.elapsed();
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

struct Figures
{
    qint64 loadMs = 0;
    qint64 longestStallMs = 0;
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
    auto connection = QObject::connect(viewer.mailWebEngineView(), &QWebEngineView::loadFinished,
        &loop, [&]() { loop.quit(); });
    ticker.start();
    sinceTick.start();
    clock.start();
    viewer.setMessage(message, Arborel::UpdateMode::Delayed);
    loop.exec();
    Figures figures;
    figures.loadMs = clock.elapsed();
    longest = std::max(longest, sinceTick.elapsed());
    figures.longestStallMs = longest;
    QObject::disconnect(connection);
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

    const QList<std::pair<QString, QByteArray>> mails = {
        { QStringLiteral("sample"), sampleMail() },
        { QStringLiteral("1 MB HTML"), largeHtmlMail() },
        { QStringLiteral("2,000 parts"), manyPartsMail(2000) },
        { QStringLiteral("3 MB plain"), bigPlainMail() },
        { QStringLiteral("5 MB HTML"), bigHtmlMail() },
    };
    QTextStream out(stdout);
    // The engine's first page pays for starting its render process.
    showOnce(viewer, mails.constFirst().second);
    for (const auto &[name, data] : mails) {
        QList<qint64> loads;
        qint64 stall = 0;
        for (int i = 0; i < rounds; ++i) {
            viewer.clear(Arborel::UpdateMode::Force);
            const Figures figures = showOnce(viewer, data);
            loads.append(figures.loadMs);
            stall = std::max(stall, figures.longestStallMs);
        }
        std::sort(loads.begin(), loads.end());
        const qint64 engine = engineOnly(shownPage(viewer));
        out << name << " (" << data.size() << " bytes): median " << loads.at(loads.size() / 2)
            << " ms to the loaded page, longest event-loop stall " << stall
            << " ms; the engine alone loads the same page in " << engine << " ms" << Qt::endl;
    }
    return 0;
}
