// Run by hand in a Release build, on the road a user takes: a generated threaded mbox (100,000
// messages unless a count is given) is imported into a store by one process, and then, for each
// round, a new process starts over that store and shows the folder in the list widget, threaded
// and sorted by date, with the head of each message fetched as the example host does it. Printed
// per round: the time and memory to a shown list, per message where the bytes go (store, folder
// tree, list model and view), how many parents threading got right against the generator's
// truth, the longest gap between two ticks of a timer in the GUI thread during the fill, 1,000
// removals and 1,000 arrivals, and the time those are shown; then a fill with a quick search in
// force and, the search dropped, a batch of 10,000 arrivals. Each round does this twice: with the
// head of each message fetched, and again with each whole message fetched, as a client that does
// not limit the list to heads does (`--scope=heads` or `--scope=full` runs only one of them).
// NeoMutt opens, threads, sorts and draws the same mbox after each round, on the same cores (run
// the whole under `taskset -c N` to pair on one core); the medians and ratios close the output,
// with the core count and the mail.
//
//     bench_rostrel_mbox [COUNT [MBOX PARENTS]] [--rounds=N] [--scope=heads|full|both]
#include "benchsupport.h"
#include "rostrel/model/aggregation.h"
#include "rostrel/model/filter.h"
#include "rostrel/model/manager.h"
#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/model/storagemodel.h"
#include "rostrel/view/view.h"
#include "rostrel/view/widget.h"
#include "testsupport/testenvironment.h"

#include <olvenda/entitytreemodel.h>
#include <olvenda/itemdeletejob.h>
#include <olvenda/itemfetchscope.h>
#include <olvenda/mailimportjob.h>
#include <olvenda/messageparts.h>
#include <olvenda/monitor.h>
#include <olvenda/testing/store.h>
#include <zuvomime/message.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <malloc.h>
#include <sched.h>
#include <utility>

using namespace Rostrel::Core;
using namespace RostrelBench;

// A step is one event handled from the event loop (a fill step is one timer event): an event
// that arrives meanwhile waits for it to end. One turn of the loop may handle several steps.
class SteppedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (mDepth > 0) {
            return QApplication::notify(receiver, event);
        }
        ++mDepth;
        QElapsedTimer step;
        step.start();
        const int type = int(event->type());
        const char *name = receiver->metaObject()->className();
        const bool handled = QApplication::notify(receiver, event);
        if (step.elapsed() > mLongestStep) {
            mLongestStep = step.elapsed();
            mLongestWhat = QStringLiteral("%1, event %2").arg(QLatin1String(name)).arg(type);
        }
        --mDepth;
        return handled;
    }
    // The longest step since the last call, in ms.
    qint64 takeLongestStep()
    {
        mLastWhat = std::exchange(mLongestWhat, QString());
        return std::exchange(mLongestStep, 0);
    }
    // The receiver and event type of the step takeLongestStep() told of.
    QString lastLongestStep() const { return mLastWhat; }

private:
    int mDepth = 0;
    qint64 mLongestStep = 0;
    QString mLongestWhat;
    QString mLastWhat;
};

namespace
{
// Resident and peak resident memory of the process, in KiB.
QPair<qint64, qint64> memory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 rss = 0;
    qint64 peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:")) {
                rss = line.mid(6).trimmed().split(' ').first().toLongLong();
            } else if (line.startsWith("VmHWM:")) {
                peak = line.mid(6).trimmed().split(' ').first().toLongLong();
            }
        }
    }
    return { rss, peak };
}

QString dataScript(const char *name)
{
    return QStringLiteral(ZUVO_TEST_DATA_DIR "/") + QLatin1String(name);
}

// Runs the event loop until the condition holds; the longest turn is kept in `longest` (ms).
bool spinUntil(const std::function<bool()> &done, qint64 &longest, int timeoutMs = 600000)
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer turn;
    while (!done()) {
        if (total.elapsed() > timeoutMs) {
            return false;
        }
        turn.start();
        // Sleeps until something happens, as a client's event loop does: a busy loop would take
        // the core from the threads the list reads heads on while it pauses between steps.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        longest = qMax(longest, turn.elapsed());
    }
    return true;
}

// The message items shown, counted again only after the model told its view of a change: a count
// walks the whole tree, and walking it on every turn of the event loop (or every few
// milliseconds) took a third of what was measured.
int shownMessages(Model *model)
{
    static QPointer<Model> watched;
    static bool changed = true;
    static int count = 0;
    if (watched != model) {
        watched = model;
        changed = true;
        auto mark = [] { changed = true; };
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model, mark);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, mark);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, model, mark);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, model, mark);
        QObject::connect(model, &QAbstractItemModel::modelReset, model, mark);
    }
    if (changed) {
        changed = false;
        count = messageItems(model->rootItem());
    }
    return count;
}

}

namespace
{

// The longest time between two ticks of a timer in the GUI thread: how long a key press or a
// click would have waited for the list to answer.
class GapMeter
{
public:
    GapMeter()
    {
        mTimer.setTimerType(Qt::PreciseTimer);
        mTimer.setInterval(5);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        mLongest = 0;
        mClock.start();
        mLast = 0;
        mTimer.start();
    }
    // The longest gap since start, in ms.
    qint64 stop()
    {
        tick();
        mTimer.stop();
        return mLongest;
    }

private:
    void tick()
    {
        const qint64 now = mClock.elapsed();
        mLongest = qMax(mLongest, now - mLast);
        mLast = now;
    }
    QTimer mTimer;
    QElapsedTimer mClock;
    qint64 mLast = 0;
    qint64 mLongest = 0;
};

qint64 heapInUse()
{
    return qint64(mallinfo2().uordblks);
}

double median(QList<double> values)
{
    if (values.isEmpty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// Imports the mbox into the store of this process's data folder, as a client's first import
// does, and exits: the store is then read by new processes.
int importInto(const QString &mboxPath, QTextStream &out)
{
    QElapsedTimer clock;
    clock.start();
    qint64 longest = 0;
    Olvenda::MailImportJob *import = Olvenda::importMail(mboxPath);
    bool imported = false;
    QObject::connect(import, &Olvenda::Job::result, import, [&](ZuvoJob *job) {
        imported = true;
        if (job->error()) {
            out << "Import failed: " << job->errorString() << Qt::endl;
        }
    });
    if (!spinUntil([&] { return imported; }, longest) || import->error()) {
        return 1;
    }
    const qint64 importMs = clock.elapsed();
    // Closed before the process ends, its index written, as a client closes it on quitting.
    Olvenda::Testing::Store::reset();
    out << "import: " << import->importedCount() << " messages in " << importMs
        << " ms, longest event-loop turn " << longest << " ms" << Qt::endl;
    return 0;
}

// Writes the first `count` messages of the mbox to a file of their own.
bool copyFirstMessages(const QString &mboxPath, const QString &path, int count)
{
    QFile in(mboxPath);
    QFile outFile(path);
    if (!in.open(QIODevice::ReadOnly) || !outFile.open(QIODevice::WriteOnly)) {
        return false;
    }
    int n = 0;
    while (!in.atEnd()) {
        const QByteArray line = in.readLine();
        if (line.startsWith("From ") && ++n > count) {
            break;
        }
        outFile.write(line);
    }
    return true;
}

// What a client does on every start, in a new process over the stored folder: the folder tree
// with each message's head (or, `full`, each whole message), the list threaded and sorted by
// date, then 1,000 removals and 1,000 arrivals, a fill with a quick search and a batch of 10,000
// arrivals. Prints the figures, and one line "RESULT" of them for the process that started it.
int openStored(SteppedApplication &app, const QString &mboxPath, const QString &parentsPath,
    bool full, QTextStream &out)
{
    // The true parents are the benchmark's, not the client's: they are read once the list is
    // shown and dropped after the check, so that the client's figures of memory leave them out.
    int count = 0;
    {
        QFile parents(parentsPath);
        if (!parents.open(QIODevice::ReadOnly)) {
            out << "Cannot read " << parentsPath << Qt::endl;
            return 1;
        }
        while (!parents.atEnd()) {
            if (parents.readLine().count(' ') == 1) {
                ++count;
            }
        }
    }
    const QString folderName = QFileInfo(mboxPath).fileName();
    GapMeter gaps;
    malloc_trim(0);
    const auto base = memory();
    const qint64 baseHeap = heapInUse();
    QElapsedTimer clock;
    clock.start();

    // What a message list asks of the store: the header of each message, never its body; a
    // client that does not say so gets each whole message.
    Olvenda::Monitor monitor;
    monitor.setAllMonitored(true);
    if (full) {
        monitor.itemFetchScope().fetchFullPayload();
    } else {
        monitor.itemFetchScope().fetchPayloadPart(Olvenda::MessagePart::Header);
    }
    Olvenda::EntityTreeModel tree(&monitor);
    QItemSelectionModel folders(&tree);
    bool foldersIn = false;
    QObject::connect(&tree, &Olvenda::EntityTreeModel::collectionTreeFetched, &tree,
        [&foldersIn] { foldersIn = true; });
    qint64 openLongest = 0;
    spinUntil([&] { return foldersIn; }, openLongest);
    const qint64 openMs = clock.elapsed();
    const auto afterOpen = memory();
    const qint64 openHeap = heapInUse();
    QModelIndex folderIndex;
    for (int r = 0; r < tree.rowCount(); ++r) {
        const QModelIndex i = tree.index(r, 0);
        if (i.data(Qt::DisplayRole).toString() == folderName) {
            folderIndex = i;
        }
    }
    if (!folderIndex.isValid()) {
        out << "No folder " << folderName << " in the store" << Qt::endl;
        return 1;
    }
    qint64 treeLongest = 0;
    gaps.start();
    spinUntil([&] { return tree.isFullyPopulated() && tree.rowCount(folderIndex) == count; },
        treeLongest);
    const qint64 treeGap = gaps.stop();
    const qint64 inTreeMs = clock.elapsed();
    const auto afterTree = memory();
    const qint64 treeHeap = heapInUse();

    auto *widget = new Widget(nullptr);
    widget->resize(1000, 800);
    widget->show();
    (void)QTest::qWaitForWindowExposed(widget);
    folders.select(folderIndex, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    auto *storage = new Rostrel::StorageModel(&tree, &folders);
    const qint64 bindStart = clock.elapsed();
    app.takeLongestStep();
    gaps.start();
    // As a user meets it: the folder's default aggregation (threaded), sorted by date.
    widget->setStorageModel(storage);
    View *view = widget->view();
    Model *model = view->model();
    // The first fill step runs inside the binding.
    qint64 fillLongest = clock.elapsed() - bindStart;
    spinUntil([&] { return !model->isLoading() && shownMessages(model) == count; }, fillLongest);
    view->viewport()->repaint();
    const qint64 fillGap = gaps.stop();
    const qint64 shownMs = clock.elapsed();
    const qint64 fillStep = app.takeLongestStep();
    const QString fillStepWhat = app.lastLongestStep();
    const auto afterFill = memory();
    const qint64 fillHeap = heapInUse();

    // Parents against the truth.
    int right = 0;
    int rightAmongReplies = 0;
    int replies = 0;
    {
        QHash<QByteArray, QByteArray> trueParent;
        {
            QFile parents(parentsPath);
            (void)parents.open(QIODevice::ReadOnly);
            while (!parents.atEnd()) {
                const QList<QByteArray> f = parents.readLine().trimmed().split(' ');
                if (f.size() == 2) {
                    trueParent.insert(f.at(0), f.at(1));
                }
            }
        }
        // Read from copies of the heads: the shared ones would keep every field as an object after,
        // which a client never asks for and which the figures after this would then count.
        QHash<qint64, QByteArray> idOfItem;
        for (int r = 0; r < storage->rowCount(); ++r) {
            const ZuvoMime::Message::Ptr m = storage->messageForRow(r);
            if (!m) {
                continue;
            }
            ZuvoMime::Message copy;
            copy.setContent(m->head());
            copy.parse();
            if (copy.messageID(false)) {
                idOfItem.insert(storage->itemForRow(r).id(), copy.messageID(false)->identifier());
            }
        }
        for (int r = 0; r < storage->rowCount(); ++r) {
            MessageItem *mi = model->messageItemForStorageRow(r);
            if (!mi) {
                continue;
            }
            const QByteArray own = idOfItem.value(mi->itemId());
            const Item *parent = mi->parent();
            const QByteArray shownParent = parent && parent->type() == Item::Message
                ? idOfItem.value(static_cast<const MessageItem *>(parent)->itemId())
                : QByteArray("-");
            const QByteArray truth = trueParent.value(own, "?");
            if (truth != "-") {
                ++replies;
            }
            if (shownParent == truth) {
                ++right;
                if (truth != "-") {
                    ++rightAmongReplies;
                }
            }
        }
    }

    // 1,000 removals, shown.
    Olvenda::Item::List doomed;
    for (int r = 0; r < storage->rowCount() && doomed.size() < 1000; r += 7) {
        doomed << storage->itemForRow(r);
    }
    const int before = messageItems(model->rootItem());
    QElapsedTimer t;
    t.start();
    app.takeLongestStep();
    gaps.start();
    (void)new Olvenda::ItemDeleteJob(doomed);
    qint64 removeLongest = 0;
    spinUntil([&] { return !model->isLoading() && shownMessages(model) == before - doomed.size(); },
        removeLongest, 120000);
    view->viewport()->repaint();
    const qint64 removeMs = t.elapsed();
    const qint64 removeStep = app.takeLongestStep();
    const QString removeStepWhat = app.lastLongestStep();
    // Whatever the removals left for later (a repaint, the list's timers) is waited for too.
    spinUntil([&] { return t.elapsed() > removeMs + 1500; }, removeLongest);
    const qint64 removeGap = gaps.stop();
    const auto afterRemovals = memory();
    const qint64 removalsHeap = heapInUse();

    // 1,000 arrivals, shown: the first thousand messages of the mbox again.
    QTemporaryDir scratch;
    QString arrivalsPath = scratch.filePath(QStringLiteral("arrivals.mbox"));
    (void)copyFirstMessages(mboxPath, arrivalsPath, 1000);
    const int beforeArrivals = messageItems(model->rootItem());
    t.start();
    app.takeLongestStep();
    gaps.start();
    bool arrivalsStored = false;
    Olvenda::MailImportJob *arrivals = Olvenda::importMail(arrivalsPath,
        folderIndex.data(Olvenda::EntityTreeModel::CollectionRole).value<Olvenda::Collection>());
    QObject::connect(arrivals, &Olvenda::Job::result, &app, [&] { arrivalsStored = true; });
    qint64 arriveLongest = 0;
    spinUntil(
        [&] {
            return arrivalsStored && !model->isLoading()
                && shownMessages(model) == beforeArrivals + 1000;
        },
        arriveLongest, 120000);
    view->viewport()->repaint();
    const qint64 arriveMs = t.elapsed();
    const qint64 arriveStep = app.takeLongestStep();
    const QString arriveStepWhat = app.lastLongestStep();
    spinUntil([&] { return t.elapsed() > arriveMs + 1500; }, arriveLongest);
    const qint64 arriveGap = gaps.stop();
    const auto afterArrivals = memory();
    const qint64 arrivalsHeap = heapInUse();

    // A fill with a quick search in force (a locked search taken to a folder): the view stays
    // connected for it.
    auto *filter = new Filter;
    filter->setCurrentFolder(
        folderIndex.data(Olvenda::EntityTreeModel::CollectionRole).value<Olvenda::Collection>());
    bool searched = false;
    QObject::connect(filter, &Filter::finished, &app, [&] { searched = true; });
    filter->setSearchString(QStringLiteral("planning"), Filter::SearchAgainstSubject);
    qint64 searchLongest = 0;
    spinUntil([&] { return searched; }, searchLongest, 120000);
    widget->setFilter(filter);
    t.start();
    app.takeLongestStep();
    gaps.start();
    view->reload();
    qint64 filteredLongest = 0;
    spinUntil([&] { return !model->isLoading(); }, filteredLongest, 300000);
    view->viewport()->repaint();
    const qint64 filteredMs = t.elapsed();
    const qint64 filteredStep = app.takeLongestStep();
    const qint64 filteredGap = gaps.stop();
    const QString filteredStepWhat = app.lastLongestStep();
    int shownRows = 0;
    for (QModelIndex i = model->index(0, 0); i.isValid(); i = view->indexBelow(i)) {
        ++shownRows;
    }

    // The search dropped, then 10,000 arrivals in one batch: the first 10,000 messages of the
    // mbox again (all of it when it holds fewer).
    widget->setFilter(nullptr);
    qint64 unfilteredLongest = 0;
    spinUntil([&] { return !model->isLoading(); }, unfilteredLongest, 300000);
    const int batchSize = qMin(10000, count);
    const QString batchPath = scratch.filePath(QStringLiteral("batch.mbox"));
    (void)copyFirstMessages(mboxPath, batchPath, batchSize);
    const int beforeBatch = messageItems(model->rootItem());
    t.start();
    app.takeLongestStep();
    gaps.start();
    bool batchStored = false;
    Olvenda::MailImportJob *batch = Olvenda::importMail(batchPath,
        folderIndex.data(Olvenda::EntityTreeModel::CollectionRole).value<Olvenda::Collection>());
    QObject::connect(batch, &Olvenda::Job::result, &app, [&] { batchStored = true; });
    qint64 batchLongest = 0;
    spinUntil(
        [&] {
            return batchStored && !model->isLoading()
                && shownMessages(model) == beforeBatch + batchSize;
        },
        batchLongest, 300000);
    view->viewport()->repaint();
    const qint64 batchMs = t.elapsed();
    const qint64 batchStep = app.takeLongestStep();
    const QString batchStepWhat = app.lastLongestStep();
    spinUntil([&] { return t.elapsed() > batchMs + 1500; }, batchLongest);
    const qint64 batchGap = gaps.stop();

    const auto end = memory();
    const double mib = 1024.0;
    auto perMessage = [count](qint64 from, qint64 to) { return (to - from) / qMax(1, count); };
    auto perMessageKiB
        = [count](qint64 from, qint64 to) { return (to - from) * 1024 / qMax(1, count); };
    out << "store open, folders listed: " << openMs << " ms" << Qt::endl;
    out << "folder tree with every message's head: " << inTreeMs - openMs
        << " ms, longest event-loop gap " << treeGap << " ms" << Qt::endl;
    bool privateAggregation = false;
    out << "aggregation: "
        << Manager::instance()->aggregationForStorageModel(storage, &privateAggregation)->name()
        << Qt::endl;
    out << "list fill: " << shownMs - bindStart << " ms, longest event-loop gap " << fillGap
        << " ms (longest turn " << fillLongest << " ms, longest step " << fillStep
        << " ms: " << fillStepWhat << ")" << Qt::endl;
    out << "store to shown, threaded, date-sorted list: " << shownMs << " ms" << Qt::endl;
    out << "memory: " << afterFill.first / mib << " MiB resident once shown, peak "
        << afterFill.second / mib << " MiB (at start " << base.first / mib << " MiB)" << Qt::endl;
    out << "per message, resident (heap): store " << perMessageKiB(base.first, afterOpen.first)
        << " B (" << perMessage(baseHeap, openHeap) << " B), folder tree "
        << perMessageKiB(afterOpen.first, afterTree.first) << " B ("
        << perMessage(openHeap, treeHeap) << " B), list model and view "
        << perMessageKiB(afterTree.first, afterFill.first) << " B ("
        << perMessage(treeHeap, fillHeap) << " B)" << Qt::endl;
    out << "parents right: " << right << " of " << count << " (" << rightAmongReplies << " of "
        << replies << " replies)" << Qt::endl;
    out << "1,000 removals shown in " << removeMs << " ms, longest event-loop gap " << removeGap
        << " ms (longest turn " << removeLongest << " ms, longest step " << removeStep
        << " ms: " << removeStepWhat << ")" << Qt::endl;
    out << "1,000 arrivals shown in " << arriveMs << " ms, longest event-loop gap " << arriveGap
        << " ms (longest turn " << arriveLongest << " ms, longest step " << arriveStep
        << " ms: " << arriveStepWhat << ")" << Qt::endl;
    out << "fill with a quick search (\"planning\" in the subject): " << filteredMs
        << " ms, longest event-loop gap " << filteredGap << " ms (longest step " << filteredStep
        << " ms), " << shownRows << " rows shown" << Qt::endl;
    out << "  its longest step: " << filteredStepWhat << Qt::endl;
    out << batchSize << " arrivals in one batch shown in " << batchMs
        << " ms, longest event-loop gap " << batchGap << " ms (longest turn " << batchLongest
        << " ms, longest step " << batchStep << " ms: " << batchStepWhat << ")" << Qt::endl;
    out << "resident (heap) after the removals: " << afterRemovals.first / mib << " MiB ("
        << removalsHeap / (1024 * 1024)
        << " MiB), after the arrivals: " << afterArrivals.first / mib << " MiB ("
        << arrivalsHeap / (1024 * 1024) << " MiB)" << Qt::endl;
    out << "peak memory after the removals and arrivals: " << afterArrivals.second / mib
        << " MiB; at the end, after the fill with a quick search: " << end.second / mib << " MiB"
        << Qt::endl;
    out << "RESULT " << shownMs << ' ' << afterFill.second << ' ' << fillGap << ' ' << removeMs
        << ' ' << removeGap << ' ' << arriveMs << ' ' << arriveGap << ' ' << afterArrivals.second
        << ' ' << filteredMs << ' ' << filteredGap << ' ' << batchMs << ' ' << batchGap << Qt::endl;
    delete widget;
    return 0;
}

}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--import" || mode == "--open") {
        // A process of the run: the environment chosen by the first process names the store.
        SteppedApplication app(argc, argv);
        QTextStream out(stdout);
        const QStringList args = app.arguments();
        return mode == "--import" ? importInto(args.value(2), out)
                                  : openStored(app, args.value(2), args.value(3),
                                      args.value(4) == QLatin1String("full"), out);
    }
    ZuvoTest::initTestEnvironment();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments();
    int rounds = 3;
    QString scope = QStringLiteral("both");
    for (qsizetype i = args.size() - 1; i > 0; --i) {
        if (args.at(i).startsWith(QLatin1String("--rounds="))) {
            rounds = qMax(1, args.takeAt(i).mid(9).toInt());
        } else if (args.at(i).startsWith(QLatin1String("--scope="))) {
            scope = args.takeAt(i).mid(8);
        }
    }
    const int count = args.size() > 1 ? args.at(1).toInt() : 100000;
    QTemporaryDir work;
    const bool generated = args.size() <= 3;
    const QString mboxPath
        = generated ? work.filePath(QStringLiteral("threaded.mbox")) : args.at(2);
    const QString parentsPath
        = generated ? work.filePath(QStringLiteral("threaded.parents")) : args.at(3);
    if (generated) {
        QProcess gen;
        gen.start(QStringLiteral("python3"),
            { dataScript("threadedmbox.py"), QString::number(count), mboxPath, parentsPath });
        if (!gen.waitForFinished(600000) || gen.exitCode() != 0) {
            out << "Cannot generate the mbox: " << gen.readAllStandardError() << Qt::endl;
            return 1;
        }
    }
    out << "machine: " << usableCores() << " usable core(s) (the runs below and NeoMutt share them)"
        << ", load average " << loadAverage() << Qt::endl;
    out << "mail: " << (generated ? QStringLiteral("threadedmbox.py") : mboxPath) << ", "
        << QFileInfo(mboxPath).size() / (1024 * 1024) << " MiB" << Qt::endl;

    const QString home = work.filePath(QStringLiteral("home"));
    const QProcessEnvironment env = storeEnvironment(home);
    out << "import, in a process of its own:" << Qt::endl;
    if (!runChild(env, { QStringLiteral("--import"), mboxPath }, out, nullptr)) {
        return 1;
    }

    const bool withNeoMutt = !QStandardPaths::findExecutable(QStringLiteral("neomutt")).isEmpty();
    // The figures of the runs of one fetch scope, a value per round.
    struct Runs
    {
        QList<double> shown, shownPeak, peak, fillGap, removeMs, removeGap, arriveMs, arriveGap;
        QList<double> filteredMs, filteredGap, batchMs, batchGap;
    };
    Runs heads;
    Runs full;
    QList<double> neoTime, neoPeak;
    // Each round removes and adds messages: every run starts from the store as imported.
    const QString data = home + QStringLiteral("/.local/share");
    const QString imported = work.filePath(QStringLiteral("imported"));
    auto copyTree = [](const QString &from, const QString &to) {
        QDir(to).removeRecursively();
        return QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), from, to }) == 0;
    };
    if (!copyTree(data, imported)) {
        out << "Cannot keep a copy of the imported store" << Qt::endl;
        return 1;
    }
    bool storeAsImported = true;
    auto run = [&](int round, bool wholeMessages, Runs &runs) {
        if (!storeAsImported && !copyTree(imported, data)) {
            out << "Cannot bring back the imported store" << Qt::endl;
            return false;
        }
        storeAsImported = false;
        // Each start threads afresh, as NeoMutt without a header cache does.
        QDir(home + QStringLiteral("/.cache")).removeRecursively();
        out << "round " << round << ", a new process over the stored folder"
            << (wholeMessages ? ", each whole message fetched" : "") << " (load average "
            << loadAverage() << "):" << Qt::endl;
        QList<QByteArray> r;
        QStringList arguments = { QStringLiteral("--open"), mboxPath, parentsPath };
        if (wholeMessages) {
            arguments << QStringLiteral("full");
        }
        if (!runChild(env, arguments, out, &r) || r.size() < 12) {
            return false;
        }
        runs.shown << r.at(0).toDouble();
        runs.shownPeak << r.at(1).toDouble() / 1024;
        runs.peak << r.at(7).toDouble() / 1024;
        runs.fillGap << r.at(2).toDouble();
        runs.removeMs << r.at(3).toDouble();
        runs.removeGap << r.at(4).toDouble();
        runs.arriveMs << r.at(5).toDouble();
        runs.arriveGap << r.at(6).toDouble();
        runs.filteredMs << r.at(8).toDouble();
        runs.filteredGap << r.at(9).toDouble();
        runs.batchMs << r.at(10).toDouble();
        runs.batchGap << r.at(11).toDouble();
        return true;
    };
    for (int round = 1; round <= rounds; ++round) {
        if (scope != "full" && !run(round, false, heads)) {
            return 1;
        }
        if (withNeoMutt) {
            QProcess neomutt;
            neomutt.start(QStringLiteral("python3"), { dataScript("neomuttrun.py"), mboxPath });
            if (neomutt.waitForFinished(600000) && neomutt.exitCode() == 0) {
                const QList<QByteArray> f = neomutt.readAllStandardOutput().trimmed().split(' ');
                neoTime << f.value(0).toDouble() * 1000;
                neoPeak << f.value(1).toDouble() / 1024;
                out << "  NeoMutt open, thread, sort and draw: " << qRound(neoTime.last())
                    << " ms, " << neoPeak.last() << " MiB peak" << Qt::endl;
            } else {
                out << "  NeoMutt did not finish: " << neomutt.readAllStandardError() << Qt::endl;
            }
        }
        if (scope != "heads" && !run(round, true, full)) {
            return 1;
        }
    }
    auto report = [&](const Runs &runs) {
        out << "  store to shown list: " << median(runs.shown) << " ms";
        if (!neoTime.isEmpty()) {
            out << ", NeoMutt " << median(neoTime) << " ms, ratio "
                << median(runs.shown) / qMax(1.0, median(neoTime));
        }
        out << Qt::endl;
        // NeoMutt's figure is that of opening, threading, sorting and drawing: the same road as
        // the list shown. The whole process goes on to take 1,000 removals and 1,000 arrivals too.
        out << "  peak memory once shown: " << median(runs.shownPeak) << " MiB";
        if (!neoPeak.isEmpty()) {
            out << ", NeoMutt " << median(neoPeak) << " MiB, ratio "
                << median(runs.shownPeak) / qMax(1.0, median(neoPeak));
        }
        out << Qt::endl;
        out << "  peak memory of the whole process, removals and arrivals included: "
            << median(runs.peak) << " MiB";
        if (!neoPeak.isEmpty()) {
            out << ", NeoMutt " << median(neoPeak) << " MiB, ratio "
                << median(runs.peak) / qMax(1.0, median(neoPeak));
        }
        out << Qt::endl;
        out << "  longest event-loop gap: fill " << median(runs.fillGap) << " ms, removals "
            << median(runs.removeGap) << " ms, arrivals " << median(runs.arriveGap) << " ms"
            << Qt::endl;
        out << "  shown: 1,000 removals in " << median(runs.removeMs) << " ms, 1,000 arrivals in "
            << median(runs.arriveMs) << " ms" << Qt::endl;
        out << "  fill with a quick search: " << median(runs.filteredMs)
            << " ms, longest event-loop gap " << median(runs.filteredGap) << " ms" << Qt::endl;
        out << "  " << qMin(10000, count) << " arrivals in one batch: " << median(runs.batchMs)
            << " ms, longest event-loop gap " << median(runs.batchGap) << " ms" << Qt::endl;
    };
    out << "medians of " << rounds << " round(s), " << count << " messages, " << usableCores()
        << " core(s):" << Qt::endl;
    if (!heads.shown.isEmpty()) {
        report(heads);
    }
    if (!full.shown.isEmpty()) {
        out << "each whole message fetched:" << Qt::endl;
        report(full);
    }
    return 0;
}
