// Run by hand in a Release build: imports a generated threaded mbox (100,000 messages unless a
// count is given) into a store of its own, shows it in the list widget threaded and sorted by
// date, and prints the time and memory to a shown list, how many parents threading got right
// against the generator's truth, the longest time the event loop was held during the fill, and
// the time to show 1,000 removals and 1,000 arrivals. A step is one event handled (a fill step is
// one timer event); a turn of the event loop may hold several. With NeoMutt installed, NeoMutt's
// time and memory for opening, threading, sorting and drawing the same mbox are printed beside
// them.
//
//     bench_rostrel_mbox [COUNT [MBOX PARENTS]]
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
#include <zuvomime/message.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <malloc.h>
#include <utility>

using namespace Rostrel::Core;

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
        const bool handled = QApplication::notify(receiver, event);
        mLongestStep = qMax(mLongestStep, step.elapsed());
        --mDepth;
        return handled;
    }
    // The longest step since the last call, in ms.
    qint64 takeLongestStep() { return std::exchange(mLongestStep, 0); }

private:
    int mDepth = 0;
    qint64 mLongestStep = 0;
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
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = qMax(longest, turn.elapsed());
    }
    return true;
}

int messageItems(const Item *item);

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

int messageItems(const Item *item)
{
    int n = 0;
    if (const QList<Item *> *children = item->childItems()) {
        for (const Item *child : *children) {
            n += (child->type() == Item::Message ? 1 : 0) + messageItems(child);
        }
    }
    return n;
}
}

int main(int argc, char *argv[])
{
    ZuvoTest::initTestEnvironment();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SteppedApplication app(argc, argv);
    QTextStream out(stdout);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir work;
    QString mboxPath = argc > 3 ? QString::fromLocal8Bit(argv[2])
                                : work.filePath(QStringLiteral("threaded.mbox"));
    QString parentsPath = argc > 3 ? QString::fromLocal8Bit(argv[3])
                                   : work.filePath(QStringLiteral("threaded.parents"));
    if (argc <= 3) {
        QProcess gen;
        gen.start(QStringLiteral("python3"),
            { dataScript("threadedmbox.py"), QString::number(count), mboxPath, parentsPath });
        if (!gen.waitForFinished(600000) || gen.exitCode() != 0) {
            out << "Cannot generate the mbox: " << gen.readAllStandardError() << Qt::endl;
            return 1;
        }
    }
    QHash<QByteArray, QByteArray> trueParent;
    {
        QFile parents(parentsPath);
        if (!parents.open(QIODevice::ReadOnly)) {
            out << "Cannot read " << parentsPath << Qt::endl;
            return 1;
        }
        for (const QByteArray &line : parents.readAll().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 2) {
                trueParent.insert(f.at(0), f.at(1));
            }
        }
    }
    out << "mbox: " << trueParent.size() << " messages, "
        << QFileInfo(mboxPath).size() / (1024 * 1024) << " MiB" << Qt::endl;

    const auto base = memory();
    QElapsedTimer clock;
    clock.start();
    qint64 importLongest = 0;

    // The import runs the way a client's first import does; what is timed against NeoMutt is
    // what a client does on every start: its list of a folder that is already in the store.
    Olvenda::MailImportJob *import = Olvenda::importMail(mboxPath);
    bool imported = false;
    QObject::connect(import, &Olvenda::Job::result, &app, [&](ZuvoJob *job) {
        imported = true;
        if (job->error()) {
            out << "Import failed: " << job->errorString() << Qt::endl;
        }
    });
    if (!spinUntil([&] { return imported; }, importLongest) || import->error()) {
        return 1;
    }
    const qint64 importMs = clock.elapsed();
    malloc_trim(0);
    const auto afterImport = memory();

    clock.restart();
    // What a message list asks of the store: the header of each message, never its body.
    Olvenda::Monitor monitor;
    monitor.setAllMonitored(true);
    monitor.itemFetchScope().fetchPayloadPart(Olvenda::MessagePart::Header);
    Olvenda::EntityTreeModel tree(&monitor);
    QItemSelectionModel folders(&tree);
    QModelIndex folderIndex;
    qint64 treeLongest = 0;
    spinUntil(
        [&] {
            for (int r = 0; r < tree.rowCount(); ++r) {
                const QModelIndex i = tree.index(r, 0);
                if (i.data(Qt::DisplayRole).toString() == QFileInfo(mboxPath).fileName()) {
                    folderIndex = i;
                }
            }
            return folderIndex.isValid() && tree.rowCount(folderIndex) == trueParent.size();
        },
        treeLongest);
    const qint64 inTreeMs = clock.elapsed();
    const auto afterTree = memory();

    auto *widget = new Widget(nullptr);
    widget->resize(1000, 800);
    widget->show();
    (void)QTest::qWaitForWindowExposed(widget);
    folders.select(folderIndex, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    auto *storage = new Rostrel::StorageModel(&tree, &folders);
    const qint64 bindStart = clock.elapsed();
    app.takeLongestStep();
    // As a user meets it: the folder's default aggregation (threaded), sorted by date.
    widget->setStorageModel(storage);
    View *view = widget->view();
    Model *model = view->model();
    // The first fill step runs inside the binding.
    qint64 fillLongest = clock.elapsed() - bindStart;
    spinUntil([&] { return !model->isLoading() && shownMessages(model) == trueParent.size(); },
        fillLongest);
    view->viewport()->repaint();
    const qint64 shownMs = clock.elapsed();
    const qint64 fillStep = app.takeLongestStep();
    const auto afterFill = memory();

    // Parents against the truth.
    QHash<qint64, QByteArray> idOfItem;
    for (int r = 0; r < storage->rowCount(); ++r) {
        const ZuvoMime::Message::Ptr m = storage->messageForRow(r);
        if (m && m->messageID(false)) {
            idOfItem.insert(storage->itemForRow(r).id(), m->messageID(false)->identifier());
        }
    }
    int right = 0;
    int rightAmongReplies = 0;
    int replies = 0;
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

    // 1,000 removals, shown.
    Olvenda::Item::List doomed;
    for (int r = 0; r < storage->rowCount() && doomed.size() < 1000; r += 7) {
        doomed << storage->itemForRow(r);
    }
    const int before = messageItems(model->rootItem());
    QElapsedTimer t;
    t.start();
    app.takeLongestStep();
    (void)new Olvenda::ItemDeleteJob(doomed);
    qint64 removeLongest = 0;
    spinUntil([&] { return !model->isLoading() && shownMessages(model) == before - doomed.size(); },
        removeLongest, 120000);
    view->viewport()->repaint();
    const qint64 removeMs = t.elapsed();
    const qint64 removeStep = app.takeLongestStep();

    // 1,000 arrivals, shown: the first thousand messages of the mbox again.
    QString arrivalsPath = work.filePath(QStringLiteral("arrivals.mbox"));
    {
        QFile in(mboxPath);
        QFile outFile(arrivalsPath);
        if (in.open(QIODevice::ReadOnly) && outFile.open(QIODevice::WriteOnly)) {
            int n = 0;
            while (!in.atEnd()) {
                const QByteArray line = in.readLine();
                if (line.startsWith("From ") && ++n > 1000) {
                    break;
                }
                outFile.write(line);
            }
        }
    }
    const int beforeArrivals = messageItems(model->rootItem());
    t.start();
    app.takeLongestStep();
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

    // A fill with a quick search in force (a locked search taken to a folder): the view stays
    // connected for it. Run at two sizes to see it grow linearly.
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
    view->reload();
    qint64 filteredLongest = 0;
    spinUntil([&] { return !model->isLoading(); }, filteredLongest, 300000);
    view->viewport()->repaint();
    const qint64 filteredMs = t.elapsed();
    const qint64 filteredStep = app.takeLongestStep();
    int shownRows = 0;
    for (QModelIndex i = model->index(0, 0); i.isValid(); i = view->indexBelow(i)) {
        ++shownRows;
    }

    const auto end = memory();
    const double mib = 1024.0;
    out << "import: " << importMs << " ms, longest event-loop turn " << importLongest << " ms"
        << Qt::endl;
    out << "folder tree with every item from the store: " << inTreeMs
        << " ms, longest event-loop turn " << treeLongest << " ms" << Qt::endl;
    bool privateAggregation = false;
    out << "aggregation: "
        << Manager::instance()->aggregationForStorageModel(storage, &privateAggregation)->name()
        << Qt::endl;
    out << "list fill: " << shownMs - bindStart << " ms, longest event-loop turn " << fillLongest
        << " ms, longest step " << fillStep << " ms" << Qt::endl;
    out << "store to shown, threaded, date-sorted list: " << shownMs << " ms" << Qt::endl;
    out << "memory: " << afterFill.first / mib << " MiB resident, peak " << afterFill.second / mib
        << " MiB (at start " << base.first / mib << " MiB)" << Qt::endl;
    out << "per message: store " << (afterImport.first - base.first) * 1024 / qMax(1, count)
        << " B, folder tree " << (afterTree.first - afterImport.first) * 1024 / qMax(1, count)
        << " B, list model and view " << (afterFill.first - afterTree.first) * 1024 / qMax(1, count)
        << " B" << Qt::endl;
    out << "parents right: " << right << " of " << trueParent.size() << " (" << rightAmongReplies
        << " of " << replies << " replies)" << Qt::endl;
    out << "1,000 removals shown in " << removeMs << " ms (longest turn " << removeLongest
        << " ms, longest step " << removeStep << " ms)" << Qt::endl;
    out << "1,000 arrivals shown in " << arriveMs << " ms (longest turn " << arriveLongest
        << " ms, longest step " << arriveStep << " ms)" << Qt::endl;
    out << "fill with a quick search (\"planning\" in the subject): " << filteredMs
        << " ms, longest event-loop turn " << filteredLongest << " ms, longest step "
        << filteredStep << " ms, " << shownRows << " rows shown" << Qt::endl;
    out << "peak memory at the end: " << end.second / mib << " MiB" << Qt::endl;

    if (!QStandardPaths::findExecutable(QStringLiteral("neomutt")).isEmpty()) {
        QProcess neomutt;
        neomutt.start(QStringLiteral("python3"), { dataScript("neomuttrun.py"), mboxPath });
        if (neomutt.waitForFinished(600000) && neomutt.exitCode() == 0) {
            const QList<QByteArray> f = neomutt.readAllStandardOutput().trimmed().split(' ');
            out << "NeoMutt open, thread, sort and draw: " << qRound(f.value(0).toDouble() * 1000)
                << " ms, " << f.value(1).toLongLong() / mib << " MiB peak" << Qt::endl;
        } else {
            out << "NeoMutt did not finish: " << neomutt.readAllStandardError() << Qt::endl;
        }
    } else {
        out << "NeoMutt is not installed: no pairing." << Qt::endl;
    }
    delete widget;
    return 0;
}
