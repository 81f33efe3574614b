// Run by hand in a Release build: how the time to a shown list grows with the depth of one thread.
// For each form (a reply chain, and a reference cycle where the first message answers the last
// too) and each size, Python's mailbox writes one thread as deep as the folder is large, one
// process imports it into a store, and then, for each round, a new process over that store shows
// the folder in the list widget, threaded and sorted by date, with each message's head fetched as
// a client fetches it. The clock runs from the new process's first look at the store to the list
// placed whole and painted. Printed: the median per form and size, and its growth per doubling.
// Run the whole under `taskset -c N` to keep it on one core.
//
// With --warm each round after the first finds the threading cache the round before wrote, as a
// client's second start finds it.
//
//     bench_rostrel_deepthread [SIZE...] [--rounds=N] [--forms=chain,cycle] [--warm]
#include "benchsupport.h"
#include "rostrel/model/item.h"
#include "rostrel/model/model.h"
#include "rostrel/model/storagemodel.h"
#include "rostrel/view/view.h"
#include "rostrel/view/widget.h"
#include "testsupport/testenvironment.h"

#include <olvenda/entitytreemodel.h>
#include <olvenda/itemfetchscope.h>
#include <olvenda/mailimportjob.h>
#include <olvenda/messageparts.h>
#include <olvenda/monitor.h>
#include <olvenda/testing/store.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <sched.h>

using namespace Rostrel::Core;
using namespace RostrelBench;

namespace
{
bool spinUntil(const std::function<bool()> &done, int timeoutMs = 1800000)
{
    QElapsedTimer total;
    total.start();
    while (!done()) {
        if (total.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

int importInto(const QString &mboxPath, QTextStream &out)
{
    Olvenda::MailImportJob *import = Olvenda::importMail(mboxPath);
    bool imported = false;
    QObject::connect(import, &Olvenda::Job::result, import, [&](ZuvoJob *job) {
        imported = true;
        if (job->error()) {
            out << "Import failed: " << job->errorString() << Qt::endl;
        }
    });
    if (!spinUntil([&] { return imported; }) || import->error()) {
        return 1;
    }
    Olvenda::Testing::Store::reset();
    return 0;
}

// A client's start over the stored folder, to the list shown; prints "RESULT <ms>".
int openStored(const QString &folderName, int count, QTextStream &out)
{
    QElapsedTimer clock;
    clock.start();
    Olvenda::Monitor monitor;
    monitor.setAllMonitored(true);
    monitor.itemFetchScope().fetchPayloadPart(Olvenda::MessagePart::Header);
    Olvenda::EntityTreeModel tree(&monitor);
    QItemSelectionModel folders(&tree);
    bool foldersIn = false;
    QObject::connect(&tree, &Olvenda::EntityTreeModel::collectionTreeFetched, &tree,
        [&foldersIn] { foldersIn = true; });
    spinUntil([&] { return foldersIn; });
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
    spinUntil([&] { return tree.isFullyPopulated() && tree.rowCount(folderIndex) == count; });
    auto *widget = new Widget(nullptr);
    widget->resize(1000, 800);
    widget->show();
    (void)QTest::qWaitForWindowExposed(widget);
    folders.select(folderIndex, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    auto *storage = new Rostrel::StorageModel(&tree, &folders);
    widget->setStorageModel(storage);
    Model *model = widget->view()->model();
    // Counted once the model says it is done: a count walks the whole tree.
    if (!spinUntil(
            [&] { return !model->isLoading() && messageItems(model->rootItem()) == count; })) {
        out << "The list was not shown" << Qt::endl;
        return 1;
    }
    widget->view()->viewport()->repaint();
    out << "RESULT " << clock.elapsed() << Qt::endl;
    delete widget;
    return 0;
}

}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--import" || mode == "--open") {
        QApplication app(argc, argv);
        QTextStream out(stdout);
        const QStringList args = app.arguments();
        return mode == "--import" ? importInto(args.value(2), out)
                                  : openStored(args.value(2), args.value(3).toInt(), out);
    }
    ZuvoTest::initTestEnvironment();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments();
    int rounds = 3;
    QStringList forms { QStringLiteral("chain"), QStringLiteral("cycle") };
    QList<int> sizes;
    bool warm = false;
    for (const QString &arg : args.mid(1)) {
        if (arg == QLatin1String("--warm")) {
            warm = true;
        } else if (arg.startsWith(QLatin1String("--rounds="))) {
            rounds = qMax(1, arg.mid(9).toInt());
        } else if (arg.startsWith(QLatin1String("--forms="))) {
            forms = arg.mid(8).split(QLatin1Char(','));
        } else {
            sizes << arg.toInt();
        }
    }
    if (sizes.isEmpty()) {
        sizes = { 5000, 10000, 20000, 40000 };
    }
    out << "machine: " << usableCores() << " usable core(s), load average " << loadAverage()
        << Qt::endl;
    QTemporaryDir work;
    for (const QString &form : std::as_const(forms)) {
        qint64 previous = 0;
        int previousSize = 0;
        for (int size : std::as_const(sizes)) {
            const QString name = QStringLiteral("%1-%2.mbox").arg(form).arg(size);
            const QString mbox = work.filePath(name);
            QProcess gen;
            gen.start(QStringLiteral("python3"),
                { QStringLiteral(ZUVO_PANE_TEST_DATA_DIR "/deepthread.py"), QString::number(size),
                    mbox, form });
            if (!gen.waitForFinished(600000) || gen.exitCode() != 0
                || gen.readAllStandardOutput().trimmed().toInt() != size) {
                out << "Cannot generate " << name << ": " << gen.readAllStandardError() << Qt::endl;
                return 1;
            }
            const QString home = work.filePath(QStringLiteral("home-") + name);
            const QProcessEnvironment env = storeEnvironment(home);
            if (!runChild(env, { QStringLiteral("--import"), mbox }, out, nullptr)) {
                return 1;
            }
            QList<qint64> times;
            for (int round = 0; round < rounds; ++round) {
                // Unless warm, each start threads afresh: no threading cache from the round before.
                if (!warm || round == 0) {
                    QDir(home + QStringLiteral("/.cache")).removeRecursively();
                }
                QList<QByteArray> result;
                if (!runChild(env, { QStringLiteral("--open"), name, QString::number(size) }, out,
                        &result)) {
                    return 1;
                }
                times << result.value(0, "-1").toLongLong();
            }
            std::sort(times.begin(), times.end());
            const qint64 median = times.at(times.size() / 2);
            out << form << ' ' << size << ": store to shown " << median << " ms (rounds:";
            for (qint64 t : std::as_const(times)) {
                out << ' ' << t;
            }
            out << ')';
            if (previous > 0 && size == 2 * previousSize) {
                out << ", x" << QString::number(double(median) / double(previous), 'f', 2)
                    << " over half the size";
            }
            out << ", load average " << loadAverage() << Qt::endl;
            previous = median;
            previousSize = size;
            QDir(home).removeRecursively();
        }
    }
    return 0;
}
