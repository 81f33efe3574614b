// Figures for the store on disk, run by hand in a Release build:
//   bench_olvenda_store [messages]   (default 100000)
// Generates an mbox of that many messages, imports it into a fresh store in a temporary folder,
// then reads the list's header fields of the whole folder, runs full-text queries, measures what
// the store holds in memory per message after opening it again, and removes and adds 1,000
// messages there. For the import, the removals and the arrivals it tells the longest one event
// held the GUI thread, and what that event was.
#include "olvenda/emailquery.h"
#include "olvenda/itemdeletejob.h"
#include "olvenda/itemfetchjob.h"
#include "olvenda/mailimportjob.h"
#include "olvenda/messageparts.h"
#include "olvenda/testing/store.h"

#include "zuvomime/message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <malloc.h>
#include <sched.h>

using namespace Olvenda;

namespace
{
const char *const Words[] = { "meeting", "report", "budget", "quarter", "review", "release",
    "invoice", "travel", "schedule", "project", "update", "question", "lunch", "contract", "draft",
    "summary", "deadline", "server", "backup", "holiday", "training", "customer", "feedback",
    "proposal", "agenda", "minutes", "payment", "office", "design", "test", "launch", "planning" };
const char *const People[]
    = { "alice", "bob", "carol", "dave", "erin", "frank", "grace", "heidi", "ivan", "judy" };

QByteArray words(QRandomGenerator &random, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            out += (i % 12 == 0) ? '\n' : ' ';
        }
        out += Words[random.bounded(int(std::size(Words)))];
    }
    return out;
}

QByteArray generate(int count)
{
    QRandomGenerator random(26);
    QByteArray mbox;
    mbox.reserve(qsizetype(count) * 900);
    for (int i = 0; i < count; ++i) {
        const char *from = People[random.bounded(int(std::size(People)))];
        const char *to = People[random.bounded(int(std::size(People)))];
        mbox += "From ";
        mbox += from;
        mbox += "@example.org Mon Dec 28 10:00:00 2026\n";
        mbox += "From: " + QByteArray(from) + " <" + from + "@example.org>\n";
        mbox += "To: " + QByteArray(to) + " <" + to + "@example.org>\n";
        mbox += "Subject: " + words(random, 4) + " " + QByteArray::number(i) + "\n";
        mbox += "Date: Mon, 28 Dec 2026 10:00:00 +0000\n";
        mbox += "Message-ID: <" + QByteArray::number(i) + "@example.org>\n";
        if (i % 3 == 0) {
            mbox += "Status: RO\n";
        }
        mbox += "\n" + words(random, 80) + "\n\n";
    }
    return mbox;
}

// Times each event the GUI thread handles from its event loop (an event that arrives meanwhile
// waits for it to end), and keeps the longest.
class SteppedApplication : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (mDepth > 0) {
            return QCoreApplication::notify(receiver, event);
        }
        ++mDepth;
        QElapsedTimer step;
        step.start();
        const char *name = receiver->metaObject()->className();
        const int type = int(event->type());
        const bool handled = QCoreApplication::notify(receiver, event);
        if (step.nsecsElapsed() > mLongest) {
            mLongest = step.nsecsElapsed();
            mWhat = QStringLiteral("%1, event %2").arg(QLatin1String(name)).arg(type);
        }
        --mDepth;
        return handled;
    }
    // The longest step since the last call, with the receiver's class and the event type.
    QByteArray takeLongestStep()
    {
        const QByteArray text = QStringLiteral("%1 ms (%2)")
                                    .arg(double(mLongest) / 1e6, 0, 'f', 1)
                                    .arg(mWhat)
                                    .toUtf8();
        mLongest = 0;
        mWhat.clear();
        return text;
    }

private:
    int mDepth = 0;
    qint64 mLongest = 0;
    QString mWhat;
};

// Bytes in use on the heap: unlike the resident size, it falls when memory is freed.
long heapInUse()
{
    return long(mallinfo2().uordblks);
}
}

int main(int argc, char *argv[])
{
    SteppedApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    const QString mboxPath = dir.filePath(QStringLiteral("generated.mbox"));
    const QString storePath = dir.filePath(QStringLiteral("store.sqlite"));
    {
        QFile file(mboxPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(generate(count)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(mboxPath));
            return 1;
        }
        std::printf("generated %d messages, %.1f MiB (this benchmark's own mail: four-word "
                    "subjects, 80-word bodies, no threads)\n",
            count, file.size() / 1048576.0);
    }

    QString error;
    if (!Testing::Store::open(storePath, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const Collection folder = Testing::Store::createCollection(QStringLiteral("bench"));
    QElapsedTimer timer;
    timer.start();
    app.takeLongestStep();
    auto *import = new MailImportJob(mboxPath, folder);
    import->setBatchSize(1000);
    if (!import->exec()) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(import->errorText()));
        return 1;
    }
    const double importSeconds = timer.elapsed() / 1000.0;
    // The import reads messages side by side: its figure depends on the cores it may use
    // (`taskset` narrows them) and on the mail.
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int cores = sched_getaffinity(0, sizeof(cpus), &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    std::printf("import: %lld messages in %.2f s = %.0f messages/s, on %d usable core(s), "
                "longest GUI step %s\n",
        import->importedCount(), importSeconds, import->importedCount() / importSeconds, cores,
        app.takeLongestStep().constData());
    QCoreApplication::processEvents(); // lets the index commit

    // What the store holds in memory per message: opened afresh, nothing fetched yet.
    Testing::Store::reset();
    const long before = heapInUse();
    timer.restart();
    if (!Testing::Store::open(storePath, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double openSeconds = timer.elapsed() / 1000.0;
    const long after = heapInUse();
    std::printf("open: %.2f s; memory: %.0f bytes per message (%.1f MiB of heap for %d)\n",
        openSeconds, double(after - before) / count, (after - before) / 1048576.0, count);

    for (int round = 0; round < 2; ++round) {
        timer.restart();
        auto *fetch = new ItemFetchJob(folder);
        fetch->fetchScope().fetchPayloadPart(MessagePart::Header);
        if (!fetch->exec()) {
            std::fprintf(stderr, "fetch failed: %s\n", qPrintable(fetch->errorText()));
            return 1;
        }
        qint64 subjects = 0;
        for (const Item &item : fetch->items()) {
            const auto message = item.payload<std::shared_ptr<ZuvoMime::Message>>();
            subjects += message->subject()->asUnicodeString().size()
                + message->from()->asUnicodeString().size() + (message->date(false) ? 1 : 0);
        }
        std::printf("list fetch (headers of %lld items, subject/from/date read): %lld ms\n",
            qint64(fetch->items().size()), timer.elapsed());
    }

    // Each query runs five times: the first pays for what is read once after a change (the ids
    // a folder and the index hold), the median of the others is the query's floor.
    const char *const queries[][2] = { { "subject", "budget" }, { "body", "deadline holiday" },
        { "matches", "quarter" }, { "from", "alice" }, { "subject", "rev" },
        { "matches", "launch planning" }, { "subject", "zzqxnohit" }, { "folder", "" } };
    for (const auto &q : queries) {
        Search::Vexa::EmailQuery query;
        const QString text = QString::fromLatin1(q[1]);
        if (qstrcmp(q[0], "subject") == 0) {
            query.subjectMatches(text);
        } else if (qstrcmp(q[0], "body") == 0) {
            query.bodyMatches(text);
        } else if (qstrcmp(q[0], "from") == 0) {
            query.setFrom(text);
        } else if (qstrcmp(q[0], "matches") == 0) {
            query.matches(text);
        }
        // As the list's quick search asks: within the folder, with the ids the index holds.
        query.addCollection(folder.id());
        QList<double> times;
        qint64 hits = 0;
        for (int run = 0; run < 5; ++run) {
            timer.restart();
            Search::Vexa::ResultIterator it = query.exec();
            hits = 0;
            while (it.next()) {
                ++hits;
            }
            hits += 0 * Search::Vexa::EmailQuery::indexedItems().size();
            times << timer.nsecsElapsed() / 1e6;
        }
        const double first = times.takeFirst();
        std::sort(times.begin(), times.end());
        std::printf("query %s \"%s\": %lld hits, first %.2f ms, then %.2f ms (median of 4)\n", q[0],
            q[1], hits, first, (times.at(1) + times.at(2)) / 2);
    }

    // 1,000 removals spread over the folder, and 1,000 arrivals (the first thousand messages of
    // the mbox again, as the host imports them): the time to the job's result, and the longest
    // the GUI thread was held meanwhile.
    Item::List doomed;
    {
        auto *fetch = new ItemFetchJob(folder);
        if (!fetch->exec()) {
            std::fprintf(stderr, "fetch failed: %s\n", qPrintable(fetch->errorText()));
            return 1;
        }
        const Item::List items = fetch->items();
        const qsizetype step = qMax<qsizetype>(1, items.size() / 1000);
        for (qsizetype i = 0; i < items.size() && doomed.size() < 1000; i += step) {
            doomed.append(items.at(i));
        }
    }
    QCoreApplication::processEvents();
    timer.restart();
    app.takeLongestStep();
    auto *remove = new ItemDeleteJob(doomed);
    if (!remove->exec()) {
        std::fprintf(stderr, "removal failed: %s\n", qPrintable(remove->errorText()));
        return 1;
    }
    std::printf("%lld removals: %lld ms to the result, longest GUI step %s\n",
        qint64(doomed.size()), timer.elapsed(), app.takeLongestStep().constData());
    const QString arrivalsPath = dir.filePath(QStringLiteral("arrivals.mbox"));
    {
        QFile file(arrivalsPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(generate(qMin(count, 1000))) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(arrivalsPath));
            return 1;
        }
    }
    QCoreApplication::processEvents();
    timer.restart();
    app.takeLongestStep();
    MailImportJob *arrivals = importMail(arrivalsPath, folder);
    if (!arrivals->exec()) {
        std::fprintf(stderr, "arrivals failed: %s\n", qPrintable(arrivals->errorText()));
        return 1;
    }
    std::printf("%lld arrivals: %lld ms to the result, longest GUI step %s\n",
        arrivals->importedCount(), timer.elapsed(), app.takeLongestStep().constData());
    // Closed while its folder is still there: the index writes what is pending as it closes.
    Testing::Store::reset();
    return 0;
}
