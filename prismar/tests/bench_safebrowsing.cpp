// Speed of the local link check with a database of one million prefixes: checking one URL's
// expressions, and applying a full RICE-coded update. Prints the figures; not a test.
#include "ricetestencoder.h"

#include "prismar/createdatabasefilejob.h"
#include "prismar/localdatabasefile.h"
#include "prismar/localdatabasemanager.h"
#include "prismar/localdatabasemanager_p.h"
#include "prismar/urlhashing.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace Prismar;

namespace
{
constexpr int prefixCount = 1000000;

// Gives the base64 SHA-256 of the prefixes in byte order. The values are prefixes read as
// little-endian numbers, so swapping the bytes makes numeric order equal byte order, and writing
// them big-endian restores the original bytes. Prefix 01 02 03 04 is read as 0x04030201, swapped
// to 0x01020304, and hashed as 01 02 03 04.
QByteArray checksumOfSorted(QList<quint32> values)
{
    for (quint32 &value : values) {
        value = qbswap(value);
    }
    std::sort(values.begin(), values.end());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (quint32 value : std::as_const(values)) {
        const quint32 bytes = qToBigEndian(value);
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&bytes), 4));
    }
    return hash.result().toBase64();
}
}

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before a path is asked for, so that data and configuration folders taken from these
    // variables lie in the temporary directory and vanish with it.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    QCoreApplication app(argc, argv);

    // The fixed seed gives the same numbers on each run, which keeps the figures comparable.
    QRandomGenerator generator(4711);
    QList<quint32> values;
    values.reserve(prefixCount);
    for (int i = 0; i < prefixCount; ++i) {
        values.append(generator.generate());
    }
    // Listed expressions of the URLs below, so that some checks hit.
    const QStringList listed { QStringLiteral("evil.example.com/"),
        QStringLiteral("example.net/download/") };
    for (const QString &expression : listed) {
        const QByteArray hash
            = QCryptographicHash::hash(expression.toLatin1(), QCryptographicHash::Sha256);
        // The prefix is the first four bytes of the hash, read little-endian like the other
        // values.
        values.append(qFromLittleEndian<quint32>(hash.constData()));
    }
    // std::unique() drops only equal neighbours, so the values have to be sorted first.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    // The service's first value is a signed 32-bit number.
    if (values.first() > 0x7fffffffu) {
        // The list stays sorted, because the smallest value is the one lowered.
        values.first() = 1;
    }

    Addition addition;
    addition.compressionType = UpdateDataBaseInfo::RiceEncoding;
    // A million values spread over 2^32 lie about 4,295 apart, close to 2^12, so parameter 12
    // keeps the unary part short. A gap of 5,000 has quotient 1 and remainder 904: one 1 bit, the
    // closing 0 and 12 remainder bits, 14 in all.
    addition.riceDeltaEncoding = RiceTestEncoder::encodeNumbers(values, 12);
    UpdateDataBaseInfo info;
    info.responseType = UpdateDataBaseInfo::FullUpdate;
    info.additionList = { addition };
    info.newClientState = QStringLiteral("bench");
    info.minimumWaitDuration = QStringLiteral("1800s");
    // Taken after duplicates are gone and the first value is settled, so that it covers exactly
    // the values encoded above.
    info.sha256 = checksumOfSorted(values);

    const QString path = LocalDataBaseManagerPrivate::databasePath();
    QDir().mkpath(QFileInfo(path).path());
    constexpr int updateRuns = 5;
    qint64 updateNanos = 0;
    for (int run = 0; run < updateRuns; ++run) {
        bool success = false;
        auto job = new CreateDatabaseFileJob;
        QObject::connect(
            job, &CreateDatabaseFileJob::finished, [&success](bool ok) { success = ok; });
        job->setFileName(path);
        job->setUpdateDataBaseInfo(info);
        QElapsedTimer timer;
        timer.start();
        // No event loop runs here, so the job has to emit finished() before start() returns; the
        // time measured relies on this as well.
        job->start();
        updateNanos += timer.nsecsElapsed();
        // Without an event loop, deleteLater() calls have to be carried out by hand. This comes
        // after the time is read, so the clean-up is not counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!success) {
            std::fprintf(stderr, "full update failed\n");
            return 1;
        }
    }

    const LocalDataBaseFile file(path);
    std::printf("database: %llu prefixes, %lld bytes of RICE data\n",
        static_cast<unsigned long long>(file.prefixCount()),
        static_cast<long long>(addition.riceDeltaEncoding.encodingData.size()));
    std::printf("full RICE update (decode, sort, write, checksum): %.1f ms\n",
        updateNanos / 1e6 / updateRuns);

    const QList<QUrl> urls { QUrl(QStringLiteral("http://a.b.c/1/2.html?param=1")),
        QUrl(QStringLiteral("https://www.example.org/news/2026/12/31/article.html")),
        QUrl(QStringLiteral("http://evil.example.com/")),
        QUrl(QStringLiteral("http://cdn.files.example.net/download/setup.exe?id=12&lang=en")) };
    constexpr int rounds = 20000;
    int hits = 0;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < rounds; ++round) {
        for (const QUrl &url : urls) {
            const QHash<QByteArray, QByteArray> hashes = UrlHashing(url).fullHashes();
            for (auto it = hashes.cbegin(); it != hashes.cend(); ++it) {
                // Adds 1 for each expression whose prefix is found. The sum covers all rounds, so
                // hits / rounds below is the number of hits in one pass over the four URLs.
                hits += !file.findPrefix(it.key()).isEmpty();
            }
        }
    }
    // Nanoseconds become microseconds and are shared among 20,000 rounds of four URLs, 80,000
    // checks.
    const double perUrl = timer.nsecsElapsed() / 1e3 / (rounds * urls.size());
    std::printf(
        "URL check (canonicalise, hash, look up every expression): %.2f us per URL (%d hits)\n",
        perUrl, hits / rounds);

    // The hashes are made before the clock restarts, so the second loop times the look-up alone.
    QList<QHash<QByteArray, QByteArray>> hashed;
    qsizetype expressions = 0;
    for (const QUrl &url : urls) {
        hashed.append(UrlHashing(url).fullHashes());
        expressions += hashed.constLast().size();
    }
    hits = 0;
    timer.restart();
    for (int round = 0; round < rounds; ++round) {
        for (const QHash<QByteArray, QByteArray> &hashes : std::as_const(hashed)) {
            for (auto it = hashes.cbegin(); it != hashes.cend(); ++it) {
                hits += !file.findPrefix(it.key()).isEmpty();
            }
        }
    }
    std::printf(
        "look-up of a URL's expression hashes (%.1f expressions on average): %.2f us per URL\n",
        double(expressions) / urls.size(), timer.nsecsElapsed() / 1e3 / (rounds * urls.size()));

    // The job wrote the database without the manager, so the shared state is set by hand: the
    // client state matches the update's, the database is marked as good and the file is opened
    // again.
    LocalDataBaseManagerPrivate *shared = LocalDataBaseManagerPrivate::instance();
    shared->clientState = QStringLiteral("bench");
    shared->dataBaseOk = true;
    shared->file.reopen();
    LocalDataBaseManager manager;
    int answers = 0;
    // The lambda runs directly inside the emit. As no event loop is running, `answers` counts the
    // checks answered before checkUrl() returned; 20000 means that each of them was.
    QObject::connect(
        &manager, &LocalDataBaseManager::checkUrlFinished, [&answers]() { ++answers; });
    const QUrl safeUrl(QStringLiteral("https://www.example.org/news/2026/12/31/article.html"));
    timer.restart();
    for (int round = 0; round < rounds; ++round) {
        manager.checkUrl(safeUrl);
    }
    std::printf(
        "LocalDataBaseManager::checkUrl of a URL not listed: %.2f us per URL (%d answers)\n",
        timer.nsecsElapsed() / 1e3 / rounds, answers);
    return 0;
}
