// Judges a screenshot of the example host: it must be a picture of some size whose pixels are
// not all one colour, with enough of them differing from the background to hold text. Given a
// region (x y width height) as well, it also counts the lines of text inside it: a message list
// must show several painted rows there. Given --colour RRGGBB COUNT instead, at least COUNT pixels
// must be of that colour (give or take a little for scaling): a picture of the message shows.
// Given --colours X Y WIDTH HEIGHT COUNT, the region must hold at least COUNT distinct colours:
// a strip where icons belong holds the shades of real pictures, not the two or three colours of
// a background with text.
#include <QColor>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QRect>

#include <QTextStream>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const bool colourMode = argc == 5 && qstrcmp(argv[2], "--colour") == 0;
    const bool coloursMode = argc == 8 && qstrcmp(argv[2], "--colours") == 0;
    if (argc != 2 && argc != 6 && !colourMode && !coloursMode) {
        err << "usage: checkscreenshot FILE.png [X Y WIDTH HEIGHT | --colour RRGGBB COUNT | "
               "--colours X Y WIDTH HEIGHT COUNT]"
            << Qt::endl;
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
    if (colourMode) {
        const QColor wanted = QColor(QLatin1Char('#') + QString::fromLatin1(argv[3]));
        const qint64 needed = atoll(argv[4]);
        qint64 found = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (std::abs(qRed(pixel) - wanted.red()) <= 6
                    && std::abs(qGreen(pixel) - wanted.green()) <= 6
                    && std::abs(qBlue(pixel) - wanted.blue()) <= 6) {
                    ++found;
                }
            }
        }
        if (found < needed) {
            err << "only " << found << " pixels of " << wanted.name() << ", " << needed << " wanted"
                << Qt::endl;
            return 1;
        }
        QTextStream(stdout) << found << " pixels of " << wanted.name() << Qt::endl;
    }
    if (coloursMode) {
        const QRect region = QRect(atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]))
                                 .intersected(image.rect());
        QHash<QRgb, int> inside;
        for (int y = region.top(); y <= region.bottom(); ++y) {
            for (int x = region.left(); x <= region.right(); ++x) {
                ++inside[image.pixel(x, y)];
            }
        }
        const int needed = atoi(argv[7]);
        if (inside.size() < needed) {
            err << "only " << inside.size() << " colours in " << argv[3] << ' ' << argv[4] << ' '
                << argv[5] << ' ' << argv[6] << ", " << needed << " wanted" << Qt::endl;
            return 1;
        }
        QTextStream(stdout) << inside.size() << " colours in the region" << Qt::endl;
    }
    if (argc == 6) {
        const QRect region = QRect(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]))
                                 .intersected(image.rect());
        // Text is dark on the list's light row backgrounds: a band of pixel lines holding dark
        // pixels is one painted row.
        int bands = 0;
        bool inBand = false;
        for (int y = region.top(); y <= region.bottom(); ++y) {
            int ink = 0;
            for (int x = region.left(); x <= region.right(); ++x) {
                if (qGray(image.pixel(x, y)) < 110) {
                    ++ink;
                }
            }
            const bool inked = ink >= 3;
            if (inked && !inBand) {
                ++bands;
            }
            inBand = inked;
        }
        if (bands < 5) {
            err << "the list shows " << bands << " painted rows" << Qt::endl;
            return 1;
        }
        QTextStream(stdout) << bands << " painted rows in the list" << Qt::endl;
    }
    return 0;
}
