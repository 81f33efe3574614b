// What the viewer's tests share: fixtures, a shown viewer in a window, and waits for the page.
#pragma once

#include "vistrel/render/webengineparthtmlwriter.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/viewer.h"
#include "vistrel/viewer/viewer_p.h"

#include "zuvomime/message.h"
#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace ViewerTestUtil
{
inline QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(ZUVO_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "missing fixture" << name;
        return {};
    }
    return file.readAll();
}

inline std::shared_ptr<ZuvoMime::Message> parsed(const QByteArray &data)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(data);
    message->parse();
    return message;
}

inline std::shared_ptr<ZuvoMime::Message> message(const QString &name)
{
    return parsed(fixture(name));
}

// A tool's standard output; empty (with a warning) when it failed.
inline QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF's first page, as poppler reads it.
inline QString pdfText(const QString &pdf)
{
    return runTool(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
            QStringLiteral("-") });
}

inline int darkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ++count;
            }
        }
    }
    return count;
}

// The first page turned into a picture.
inline QImage firstPage(const QString &pdf)
{
    const QString prefix = QFileInfo(pdf).absolutePath() + QStringLiteral("/page");
    QFile::remove(prefix + QStringLiteral(".png"));
    runTool(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"),
            QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
            QStringLiteral("-singlefile"), pdf, prefix });
    return QImage(prefix + QStringLiteral(".png"));
}

// Dark pixels on the first page; -1 when it could not be turned into a picture.
inline int inkOnFirstPage(const QString &pdf)
{
    const QImage page = firstPage(pdf);
    return page.isNull() ? -1 : darkPixels(page);
}

inline Olvenda::Item itemFor(
    const std::shared_ptr<ZuvoMime::Message> &msg, Olvenda::Item::Id id = -1)
{
    Olvenda::Item item(id);
    item.setMimeType(QString::fromLatin1(ZuvoMime::Message::mimeType()));
    item.setPayload(msg);
    return item;
}

// Lets the event loop run until the engine has answered, for 30 s at the most.
inline void waitForAnswer(const bool &done)
{
    if (!QTest::qWaitFor([&done]() { return done; }, 30000)) {
        qWarning() << "the engine gave no answer within 30 s";
    }
}

inline QString pageText(QWebEngineView *view)
{
    QString result;
    bool done = false;
    view->page()->toPlainText([&](const QString &text) {
        result = text;
        done = true;
    });
    waitForAnswer(done);
    return result;
}

inline QString pageHtml(QWebEngineView *view)
{
    QString result;
    bool done = false;
    view->page()->toHtml([&](const QString &html) {
        result = html;
        done = true;
    });
    waitForAnswer(done);
    return result;
}

// Runs a script in the viewer's own script world and gives its value.
inline QVariant runInPage(QWebEngineView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, QWebEngineScript::UserWorld + 1, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    waitForAnswer(done);
    return result;
}

// A viewer in a window, with or without the host's action collection.
struct ShownViewer
{
    explicit ShownViewer(bool withActions = false)
        : actions(withActions ? new ZuvoActionCollection : nullptr)
        , viewer(nullptr, nullptr, actions.get())
        , d(viewer.findChild<Vistrel::ViewerPrivate *>())
        , pages(d->mHtmlWriter, &Vistrel::WebEnginePartHtmlWriter::finished)
        , loads(viewer.mailWebEngineView(), &QWebEngineView::loadFinished)
    {
        viewer.resize(800, 600);
        viewer.show();
    }
    // Waits for the next page the view finishes loading.
    bool waitForLoad() { return loads.wait(30000); }
    bool show(const std::shared_ptr<ZuvoMime::Message> &msg)
    {
        viewer.setMessage(msg, Arborel::UpdateMode::Force);
        return waitForLoad();
    }
    bool showItem(const Olvenda::Item &item)
    {
        viewer.setMessageItem(item, Arborel::UpdateMode::Force);
        return waitForLoad();
    }
    Vistrel::MailWebEngineView *view() const { return viewer.mailWebEngineView(); }

    std::unique_ptr<ZuvoActionCollection> actions;
    Vistrel::Viewer viewer;
    Vistrel::ViewerPrivate *const d;
    QSignalSpy pages;
    QSignalSpy loads;
};
}
