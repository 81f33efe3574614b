// A small application that only makes a viewer and shows a message in it, as any program built
// on the libraries may: no icon theme set up, no test environment. It saves a picture of the
// viewer and checks that every icon on the page is a real picture of an installed theme, not a
// placeholder. plainviewerapp MESSAGE PICTURE; exits 0 when all icons are real.
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/viewer.h"

#include "zuvomime/message.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace
{
// A picture that painted nothing is one colour; the compiled-in placeholders are told apart by
// where they come from.
int coloursIn(const QImage &image, const QRect &rect)
{
    QSet<QRgb> colours;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    return int(colours.size());
}
}

int main(int argc, char *argv[])
{
    Vistrel::MailWebEngineView::initializeCustomScheme();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 3) {
        out << "usage: plainviewerapp MESSAGE PICTURE" << Qt::endl;
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        out << "cannot read " << file.fileName() << Qt::endl;
        return 2;
    }
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(file.readAll());
    message->parse();

    Vistrel::Viewer viewer(nullptr);
    viewer.resize(1000, 800);
    viewer.show();
    QEventLoop loop;
    QObject::connect(
        viewer.mailWebEngineView(), &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    viewer.setMessage(message, Arborel::UpdateMode::Force);
    loop.exec();

    // Every picture on the page once it has painted: where it is, where it comes from, and
    // whether it loaded.
    QVariantList images;
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();
    viewer.mailWebEngineView()->page()->runJavaScript(
        QStringLiteral(
            "Array.from(document.images).map(function(i){var r=i.getBoundingClientRect();"
            "return [i.getAttribute('src'), i.naturalWidth, r.left, r.top, r.width, "
            "r.height];})"),
        QWebEngineScript::UserWorld + 1, [&](const QVariant &result) {
            images = result.toList();
            loop.quit();
        });
    loop.exec();
    const QImage picture = viewer.mailWebEngineView()->grab().toImage();
    if (!picture.save(QString::fromLocal8Bit(argv[2]))) {
        out << "cannot write " << argv[2] << Qt::endl;
        return 2;
    }
    int failures = 0;
    int icons = 0;
    for (const QVariant &entry : std::as_const(images)) {
        const QVariantList image = entry.toList();
        const QString src = image.value(0).toString();
        const QRect rect(qRound(image.value(2).toDouble()), qRound(image.value(3).toDouble()),
            qRound(image.value(4).toDouble()), qRound(image.value(5).toDouble()));
        if (rect.width() > 64 || rect.height() > 64) {
            continue; // a picture of the message, not an icon
        }
        ++icons;
        const int colours = coloursIn(picture, rect);
        const bool real = !src.contains(QLatin1String("zuvoiconloader"))
            && image.value(1).toInt() > 0 && colours >= 12;
        out << (real ? "icon " : "PLACEHOLDER ") << src << " at " << rect.x() << ',' << rect.y()
            << ' ' << rect.width() << 'x' << rect.height() << ", " << colours << " colours"
            << Qt::endl;
        failures += real ? 0 : 1;
    }
    if (icons == 0) {
        out << "no icon on the page" << Qt::endl;
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
