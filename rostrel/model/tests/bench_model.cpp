// Figures for the message list model, run by hand in a Release build:
//   bench_rostrel_model [messages...]   (default 10000 100000)
// Generates a folder with realistic threads (reference chains up to 20 deep, broken and missing
// references, subject-only threads, changed subjects, duplicate messages), fills the headless
// list model with threading by references and subject, grouping by date and sorting by most
// recent message, and reports the total time, the longest single fill step on the GUI thread and
// the memory per message the model adds beyond the storage model's own. On the largest folder it
// also times a burst of 1000 arrivals and one of 1000 removals.
#include "fakestorage.h"

#include "rostrel/model/aggregation.h"
#include "rostrel/model/model.h"
#include "rostrel/model/sortorder.h"
#include "rostrel/model/theme.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>
#include <QTimerEvent>

#include <cstdio>

#include <malloc.h>

using namespace Rostrel::Core;

namespace
{
// The longest event handled on the GUI thread: every fill step after the first is one timer event.
class TimingApplication : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::Timer) {
            return QCoreApplication::notify(receiver, event);
        }
        QElapsedTimer t;
        t.start();
        const bool result = QCoreApplication::notify(receiver, event);
        const qint64 ns = t.nsecsElapsed();
        longestNs = qMax(longestNs, ns);
        busyNs += ns;
        return result;
    }
    qint64 longestNs = 0;
    qint64 busyNs = 0;
};

class NullView : public RecordingView
{
public:
    void setRowHidden(int, const QModelIndex &, bool) override { }
    bool isRowHidden(int, const QModelIndex &) const override { return false; }
};

const char *const Words[] = { "meeting", "report", "budget", "quarter", "review", "release",
    "invoice", "travel", "schedule", "project", "update", "question", "lunch", "contract", "draft",
    "summary", "deadline", "server", "backup", "holiday" };

QList<FakeMail> generate(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<FakeMail> mails;
    mails.reserve(count);
    const qint64 end = QDateTime::currentSecsSinceEpoch();
    qint64 date = end - qint64(count) * 600;
    int thread = 0;
    while (mails.size() < count) {
        ++thread;
        const QString topic = QStringLiteral("%1 %2 %3")
                                  .arg(QLatin1String(Words[random.bounded(20)]),
                                      QLatin1String(Words[random.bounded(20)]))
                                  .arg(thread);
        const int kind = random.bounded(100);
        const int size = 1 + random.bounded(kind < 40 ? 1 : 25);
        QStringList ids;
        for (int i = 0; i < size && mails.size() < count; ++i) {
            FakeMail m;
            date += random.bounded(1, 1200);
            m.date = date;
            m.from = QStringLiteral("%1@example.org").arg(QLatin1String(Words[random.bounded(20)]));
            m.messageId = QStringLiteral("%1.%2@example.org").arg(thread).arg(i);
            m.subject = i == 0 ? topic : QStringLiteral("Re: ") + topic;
            if (i > 0) {
                // A parent up to 20 steps back in the chain.
                const int parent
                    = qMax(0, int(ids.size()) - 1 - random.bounded(qMin(20, int(ids.size()))));
                if (kind < 55) {
                    m.inReplyTo = ids[parent];
                    m.references = ids[0];
                } else if (kind < 65) {
                    m.references = ids[0]; // no In-Reply-To
                } else if (kind < 75) {
                    m.inReplyTo
                        = QStringLiteral("lost.%1.%2@example.org").arg(thread).arg(i); // broken
                    m.references = QStringLiteral("lost.%1@example.org").arg(thread);
                } else if (kind < 85) {
                    // Subject only.
                } else {
                    m.inReplyTo = ids[parent];
                    m.references = ids[0];
                    if (random.bounded(4) == 0) {
                        m.subject = QStringLiteral("Re: changed ") + topic;
                    }
                }
            }
            ids << m.messageId;
            mails << m;
            if (random.bounded(200) == 0 && mails.size() < count) {
                mails << m; // a duplicate
            }
        }
    }
    mails.resize(count);
    // Arrival order is not date order: folders are often sorted by something else.
    for (int i = 0; i < count / 20; ++i) {
        const int a = random.bounded(count);
        const int b = random.bounded(count);
        mails.swapItemsAt(a, b);
    }
    return mails;
}

size_t heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks;
}

struct Result
{
    double totalMs = 0;
    double longestStepMs = 0;
    double bytesPerMessage = 0;
};

// The last step's end is the time the fill became ready.
template <typename Change>
double timeChange(TimingApplication &app, Model &model, Change change, double &longestMs,
    double *busyMs = nullptr)
{
    app.longestNs = 0;
    app.busyNs = 0;
    bool ready = false;
    QElapsedTimer total;
    qint64 readyAt = 0;
    auto c = QObject::connect(&model, &Model::statusMessage, [&](const QString &text) {
        if (text == QLatin1String("Ready")) {
            ready = true;
            readyAt = total.nsecsElapsed();
        }
    });
    total.start();
    QElapsedTimer first;
    first.start();
    change();
    qint64 firstNs = first.nsecsElapsed();
    while (!ready) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QObject::disconnect(c);
    longestMs = qMax(firstNs, app.longestNs) / 1e6;
    if (busyMs) {
        *busyMs = (firstNs + app.busyNs) / 1e6;
    }
    return readyAt / 1e6;
}
}

int main(int argc, char *argv[])
{
    TimingApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes << QByteArray(argv[i]).toInt();
    }
    if (sizes.isEmpty()) {
        sizes = { 10000, 100000 };
    }

    Aggregation aggregation;
    aggregation.setGrouping(Aggregation::GroupByDate);
    aggregation.setThreading(Aggregation::PerfectReferencesAndSubject);
    aggregation.setThreadLeader(Aggregation::MostRecentMessage);
    aggregation.setThreadExpandPolicy(Aggregation::ExpandThreadsWithUnreadMessages);
    aggregation.setGroupExpandPolicy(Aggregation::ExpandRecentGroups);
    aggregation.setFillViewStrategy(Aggregation::FavorInteractivity);
    SortOrder sortOrder;
    sortOrder.setMessageSorting(SortOrder::SortMessagesByDateTimeOfMostRecent);
    sortOrder.setMessageSortDirection(SortOrder::Descending);
    sortOrder.setGroupSorting(SortOrder::SortGroupsByDateTimeOfMostRecent);
    sortOrder.setGroupSortDirection(SortOrder::Descending);
    Theme theme;
    theme.addColumn(new Theme::Column());

    std::printf("%9s %10s %10s %12s %14s %10s\n", "messages", "total ms", "busy ms", "longest ms",
        "bytes/message", "us/message");
    double previous = 0;
    for (int n : sizes) {
        NullView view;
        auto model = std::make_unique<Model>(&view);
        view.mModel = model.get();
        model->setAggregation(&aggregation);
        model->setSortOrder(&sortOrder);
        model->setTheme(&theme);
        FakeStorageModel storage(QStringLiteral("bench%1").arg(n));
        storage.setMails(generate(n, 4711 + n));
        // The stored items belong to the storage; the list items share them.
        for (const FakeMail &m : std::as_const(storage.mMails)) {
            storage.mItems << Olvenda::Item(m.id);
        }
        const size_t before = heapInUse();
        double longest = 0;
        double busy = 0;
        const double total = timeChange(
            app, *model, [&] { model->setStorageModel(&storage, PreSelectNone); }, longest, &busy);
        const size_t after = heapInUse();
        std::printf("%9d %10.1f %10.1f %12.1f %14.0f %10.2f\n", n, total, busy, longest,
            double(after - before) / n, busy * 1000.0 / n);
        if (previous > 0) {
            std::printf("          growth of busy time for %dx messages: %.1fx\n",
                n / sizes.first(), busy / previous);
        }
        previous = previous > 0 ? previous : busy;

        if (n == sizes.last() && qEnvironmentVariableIsEmpty("ROSTREL_BENCH_NO_BURST")) {
            QList<FakeMail> burst = generate(1000, 99);
            for (int i = 0; i < burst.size(); ++i) {
                burst[i].messageId += QStringLiteral(".new");
                burst[i].date = QDateTime::currentSecsSinceEpoch() - 1000 + i;
            }
            double burstLongest = 0;
            // Each arrival and removal comes as its own event, as the storage service sends them.
            const double arrivals = timeChange(
                app, *model,
                [&] {
                    for (int i = 0; i < burst.size(); ++i) {
                        QTimer::singleShot(0, &storage, [&storage, m = burst[i]] {
                            storage.insertMails(storage.rowCount(), { m });
                        });
                    }
                },
                burstLongest);
            std::printf("  1000 arrivals into %d: %.1f ms, longest step %.1f ms\n", n, arrivals,
                burstLongest);
            QRandomGenerator random(7);
            const double removals = timeChange(
                app, *model,
                [&] {
                    for (int i = 0; i < 1000; ++i) {
                        QTimer::singleShot(0, &storage, [&storage, &random] {
                            storage.removeMails(random.bounded(storage.rowCount()), 1);
                        });
                    }
                },
                burstLongest);
            std::printf("  1000 removals from %d: %.1f ms, longest step %.1f ms\n", n, removals,
                burstLongest);
        }
        model->setStorageModel(nullptr);
    }
    return 0;
}
