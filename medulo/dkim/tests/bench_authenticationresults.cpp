// Authentication-Results parsing time against the length of the field value, on shapes a sender
// can write into a message: the kept comment-heavy fuzz input repeated, open and closed comments,
// many results with properties. Each shape is timed at two sizes; a linear parser takes twice
// the time for twice the size (the ratio column).
// Usage: bench_authenticationresults [--size BYTES]   (Release build)
#include "medulo/dkim/dkimauthenticationstatusinfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTextStream>

#include <algorithm>

using namespace Medulo;

namespace
{
// Appends whole units, so the text may end up to one unit less a character beyond size; a start
// that is already long enough is returned unchanged. The unit must not be empty, or the loop would
// not end. For the open comments at 17700, the 21 characters of start and 8840 units of two make
// 17701.
QString grown(const QString &start, const QString &unit, qsizetype size)
{
    QString text = start;
    while (text.size() < size) {
        text += unit;
    }
    return text;
}

// Best of three, in milliseconds.
double parseMs(const QString &value)
{
    // Larger than any real measurement, so the first round replaces it.
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (const bool relaxed : { false, true }) {
            DKIMAuthenticationStatusInfo info;
            (void)info.parseAuthenticationStatus(value, relaxed);
        }
        // One round covers the strict and the relaxed parse together. The minimum is kept because
        // other load on the machine can only lengthen a round.
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Keeps the cost of writing log messages out of the measured times.
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times Authentication-Results parsing at two sizes of each shape."));
    parser.addHelpOption();
    const QCommandLineOption sizeOption(QStringLiteral("size"),
        QStringLiteral("The smaller size in characters (default 17700; the larger is twice)."),
        QStringLiteral("BYTES"), QStringLiteral("17700"));
    parser.addOption(sizeOption);
    parser.process(app);
    bool ok = false;
    const qsizetype size = parser.value(sizeOption).toLongLong(&ok);
    // Text that is no number or does not fit clears ok. Wrong usage exits with 2, an unreadable
    // input file below with 1.
    if (!ok || size <= 0) {
        QTextStream(stderr) << "--size needs a positive number" << Qt::endl;
        return 2;
    }

    // The directory macro has to expand to a string literal, since it is joined to the file name
    // at compile time.
    QFile kept(QStringLiteral(ZUVO_FUZZ_REGRESSIONS_DIR "/slow-backtracking-in-comments"));
    if (!kept.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "cannot read " << kept.fileName() << Qt::endl;
        return 1;
    }
    const QString keptValue = QString::fromUtf8(kept.readAll());
    struct Shape
    {
        const char *name;
        QString start;
        QString unit;
    };
    // The start is written once and the unit repeated after it. In the second shape no parenthesis
    // is ever closed, so the nesting deepens with the size; the third closes each comment but puts
    // an escaped parenthesis inside.
    const QList<Shape> shapes {
        { "kept comment-heavy input, repeated", QString(), keptValue },
        { "open comments", QStringLiteral("a.example; dkim=pass "), QStringLiteral("( ") },
        { "closed comments", QStringLiteral("a.example; dkim=pass "),
            QStringLiteral("(a comment \\) here) ") },
        { "comments between results", QStringLiteral("a.example"),
            QStringLiteral("; (x) dkim (y) = (z) pass (good) header.d (w) = a.example") },
        { "results with properties", QStringLiteral("mx.example.org"),
            QStringLiteral("; dkim=pass reason=\"good signature\" header.d=example.com "
                           "header.i=@example.com header.b=abcdefgh") },
    };
    QTextStream out(stdout);
    out << "shape: time at " << size << " / " << 2 * size << " characters (ratio)" << Qt::endl;
    for (const Shape &shape : shapes) {
        // Doubling the size makes the ratio about 2 for linear parsing and about 4 for quadratic.
        // A time of zero for the smaller text prints a ratio of 0 rather than dividing by it.
        const double small = parseMs(grown(shape.start, shape.unit, size));
        const double large = parseMs(grown(shape.start, shape.unit, 2 * size));
        out << "  " << shape.name << ": " << QString::number(small, 'f', 2) << " ms / "
            << QString::number(large, 'f', 2) << " ms ("
            << QString::number(small > 0 ? large / small : 0, 'f', 2) << ")" << Qt::endl;
    }
    // The ratios are only reported: a slow shape does not change the exit code.
    return 0;
}
