// Figures for scanning mbox files, run by hand in a Release build:
//   bench_zuvombox [megabytes...]   (default 150 300)
// Writes an mbox of about that size (messages of mixed sizes, quoted "From " lines, some long
// lines) into a temporary folder and measures how fast MBox::load() finds its messages. The file
// is read once before timing, so the figure is the scan's, not the disk's.
#include "zuvombox/mbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace
{
bool writeMbox(const QString &path, qint64 bytes, qint64 *messages)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QRandomGenerator random(51);
    const QByteArray line = QByteArray(72, 'w') + '\n';
    const QByteArray longLine = QByteArray(200000, 'l') + '\n';
    qint64 written = 0;
    QByteArray message;
    while (written < bytes) {
        message = "From sender@example.org Mon Dec 28 10:00:00 2026\nFrom: sender@example.org\n"
                  "Subject: message "
            + QByteArray::number(*messages) + "\n\n";
        const int lines = 5 + random.bounded(400);
        for (int i = 0; i < lines; ++i) {
            message += (i % 97 == 5) ? QByteArray(">From a quoted line\n") : line;
        }
        if (*messages % 50 == 0) {
            message += longLine;
        }
        message += '\n';
        written += file.write(message);
        ++*messages;
    }
    return true;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<qint64> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.append(QByteArray(argv[i]).toLongLong());
    }
    if (sizes.isEmpty()) {
        sizes = { 150, 300 };
    }
    QTemporaryDir dir;
    for (const qint64 megabytes : sizes) {
        const QString path = dir.filePath(QStringLiteral("bench-%1.mbox").arg(megabytes));
        qint64 messages = 0;
        if (!writeMbox(path, megabytes << 20, &messages)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        {
            // Into the page cache.
            QFile warm(path);
            warm.open(QIODevice::ReadOnly);
            while (!warm.read(1 << 24).isEmpty()) { }
        }
        const double size = double(QFile(path).size()) / (1 << 20);
        double best = 1e9;
        qsizetype found = 0;
        for (int run = 0; run < 3; ++run) {
            ZuvoMBox::MBox mbox;
            QElapsedTimer timer;
            timer.start();
            if (!mbox.load(path)) {
                std::fprintf(stderr, "cannot load %s\n", qPrintable(path));
                return 1;
            }
            best = std::min(best, timer.nsecsElapsed() / 1e9);
            found = mbox.entries().size();
        }
        std::printf("mbox scan: %.0f MB, %lld messages (%lld found): %.3f s, %.0f MB/s\n", size,
            qlonglong(messages), qlonglong(found), best, size / best);
        QFile::remove(path);
    }
    return 0;
}
