// Judges a screenshot of the example host: it must be a picture of some size whose pixels are
// not all one colour, with enough of them differing from the background to hold text.
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: checkscreenshot FILE.png" << Qt::endl;
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull() || image.width() < 100 || image.height() < 100) {
        err << "no picture of a usable size in " << argv[1] << Qt::endl;
        return 1;
    }
    // The most frequent colour is the page's background.
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    qint64 background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        background = std::max(background, it.value());
    }
    const qint64 total = qint64(image.width()) * image.height();
    const qint64 drawn = total - background;
    // A few lines of text cover well over a thousandth of a page.
    if (counts.size() < 3 || drawn * 1000 < total) {
        err << "the picture is blank: " << counts.size() << " colours, " << drawn
            << " pixels off the background" << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << counts.size() << " colours, " << drawn << " of " << total
                        << " pixels drawn" << Qt::endl;
    return 0;
}
