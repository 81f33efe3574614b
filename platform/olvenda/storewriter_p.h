// Private to Olvenda: not installed, not part of its API (tests may include it).
// The store's writes, all through one queue, in the order they were asked for: for a store on
// disk each runs (one transaction each) on a thread of its own with a database connection of its
// own, while the GUI thread goes on and reads through its connection. The outcome of each write
// comes back to the GUI thread in that same order, where the store mirrors it in memory.
//
// - submit() queues a write and returns; its `done` is called on the GUI thread once it ran,
//   from the event loop or from a later run(). run() queues one and waits for its turn; the
//   writes before it are applied first, so a write made synchronously never comes between the
//   statements of one asked for before, and the store's memory changes in the order of the
//   commits.
// - Reads never see a change before the records in memory have it: a write that takes rows away
//   (`removesRows`) commits only once every write before it is applied and the GUI thread's
//   connection holds the state before it (StoreDatabase::holdSnapshot()), which it keeps until
//   that write is applied in turn. Rows a write adds are never read before the records in
//   memory name them, and a synchronous write is applied before the GUI thread reads again.
// - Without a thread (a store in memory, or on read-only media) a write runs at once on the
//   GUI thread's connection and `done` is called before submit() returns.
#pragma once

#include "olvenda/storebackend_p.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace Olvenda
{
class StoreDatabase;

class StoreWriter : public QObject
{
    Q_OBJECT
public:
    struct Write
    {
        // The start of the text of the error when a statement fails.
        QString what;
        // On the writer's thread: the statements, in one transaction; false when one of them
        // failed (the database then tells why). They may not touch what the GUI thread uses.
        std::function<bool(StoreDatabase &)> statements;
        // A setting of the connection, made outside of any transaction.
        bool setting = false;
        // It takes away rows that the records in memory still name until it is applied (or
        // changes what a read of them finds): reads keep the state before it until then.
        bool removesRows = false;
        // On the GUI thread, in the order of the writes, committed or not.
        std::function<void(const StoreResult &)> done;
    };

    // Writes go through `reader`, the GUI thread's connection, until start().
    explicit StoreWriter(StoreDatabase *reader);
    ~StoreWriter() override;

    // From now on writes run on a thread of their own, on a connection of their own to the
    // reader's store.
    [[nodiscard]] StoreResult start();
    // Runs the writes asked for, applies what they did, and ends the thread: what was asked for
    // is in the database, and nothing is left to do on the thread's connection, which is
    // closed. Writes then go through the reader again.
    void stop();

    void submit(Write write);
    // The outcome of the write, once it and every write before it is applied (this write's
    // `done` is not called).
    [[nodiscard]] StoreResult run(Write write);

private:
    struct Entry
    {
        quint64 number = 0;
        Write write;
        StoreResult result;
    };

    static StoreResult execute(
        StoreDatabase &db, const Write &write, const std::function<void()> &beforeCommit);
    void work(const QString &path, std::promise<StoreResult> opened);
    void waitForTurnToCommit(quint64 number);
    void deliver();
    void holdSnapshotIfNeeded();

    StoreDatabase *const mReader;
    std::thread mThread;
    bool mThreaded = false;

    std::mutex mMutex;
    // The thread waits for a write, for its turn to commit one that removes rows, or to stop.
    std::condition_variable mWake;
    // run() waits for the writes before its own.
    std::condition_variable mFinishedChanged;
    std::deque<Entry> mQueue;
    std::deque<Entry> mFinished;
    // Every write asked for and not yet applied, oldest first: its number, whether it removes rows.
    std::deque<std::pair<quint64, bool>> mUnapplied;
    quint64 mLastNumber = 0;
    // A write that removes rows commits once its number is at most this.
    quint64 mCommitAllowed = 0;
    bool mStopping = false;
    bool mDeliveryPosted = false;

    // The GUI thread's alone: the write the reader's snapshot is held for.
    quint64 mSnapshotFor = 0;
};
}
