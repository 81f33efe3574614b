// How the local-file allow-list grows with the folders registered: a page with inline pictures
// registers a folder per picture and the page loads each picture through the gate. Registers N
// folders (each made for real), asks for one file in each, and does the same at 2N; prints both
// times and the growth, which is linear when twice the folders take about twice as long. Run by
// hand: bench_localfileaccess [N] (default 5,000).
#include "prismar/localfileaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <cstdlib>

namespace
{
// Milliseconds to register `count` folders and to ask for a file in each.
qint64 registerAndAsk(const QString &root, int count)
{
    QStringList folders;
    folders.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/part") + QString::number(i);
        QDir().mkpath(folder);
        folders.append(folder);
    }
    QElapsedTimer clock;
    clock.start();
    int allowed = 0;
    for (const QString &folder : std::as_const(folders)) {
        Prismar::LocalFileAccess::addAllowedDirectory(folder);
    }
    for (const QString &folder : std::as_const(folders)) {
        allowed += Prismar::LocalFileAccess::isAllowed(
            QUrl::fromLocalFile(folder + QStringLiteral("/picture.png")));
    }
    const qint64 elapsed = clock.elapsed();
    for (const QString &folder : std::as_const(folders)) {
        Prismar::LocalFileAccess::removeAllowedDirectory(folder);
    }
    if (allowed != count) {
        QTextStream(stderr) << "only " << allowed << " of " << count << " allowed" << Qt::endl;
    }
    return elapsed;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    QTemporaryDir small;
    QTemporaryDir large;
    const qint64 first = registerAndAsk(small.path(), count);
    const qint64 second = registerAndAsk(large.path(), 2 * count);
    const double growth = double(std::max<qint64>(second, 1)) / double(std::max<qint64>(first, 1));
    QTextStream(stdout) << count << " folders: " << first << " ms; " << 2 * count
                        << " folders: " << second << " ms; time x"
                        << QString::number(growth, 'f', 2) << " for size x2.00"
                        << (growth <= 2.5 ? " (linear)" : " (faster than linear)") << Qt::endl;
    return 0;
}
