/*
 * Each write becomes a numbered entry that goes through mQueue to the worker thread, runs on that
 * thread's own connection and lands in mFinished, from where deliver() calls its `done` on the GUI
 * thread. mMutex guards the queues, the counters and the flags both threads touch, and is released
 * while statements, snapshots and callbacks run. mCommitAllowed ties the two sides together:
 * holdSnapshotIfNeeded() raises it once the reader holds its snapshot, and the worker waits for
 * that before it commits a write that removes rows. Outside the span from start() to stop(),
 * writes run directly on the reader.
 */
#include "storewriter_p.h"

#include "olvenda/storedatabase_p.h"

#include <QMetaObject>

#include <optional>

using namespace Olvenda;

StoreWriter::StoreWriter(StoreDatabase *reader)
    : mReader(reader)
{ }

StoreWriter::~StoreWriter()
{
    stop();
}

StoreResult StoreWriter::start()
{
    stop();
    std::promise<StoreResult> opened;
    std::future<StoreResult> result = opened.get_future();
    mThread = std::thread([this, path = mReader->path(), opened = std::move(opened)]() mutable {
        work(path, std::move(opened));
    });
    const StoreResult outcome = result.get();
    if (!outcome.ok()) {
        // The worker returns right after reporting the failure, so this join is short. Without it
        // mThread would stay joinable, and destroying or reassigning it would end the program.
        mThread.join();
        return outcome;
    }
    mThreaded = true;
    return outcome;
}

void StoreWriter::stop()
{
    if (!mThreaded) {
        return;
    }
    {
        const std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    mThread.join();
    mThreaded = false;
    deliver();
    if (mSnapshotFor != 0) {
        mReader->releaseSnapshot();
        mSnapshotFor = 0;
    }
    // Cleared only after deliver(): while mStopping is set, holdSnapshotIfNeeded() takes no
    // snapshot for a thread that has already ended.
    const std::lock_guard lock(mMutex);
    mStopping = false;
}

void StoreWriter::work(const QString &path, std::promise<StoreResult> opened)
{
    StoreDatabase db;
    {
        const StoreResult result = db.openWriter(path);
        const bool ok = result.ok();
        opened.set_value(result);
        if (!ok) {
            return;
        }
    }
    std::unique_lock lock(mMutex);
    for (;;) {
        mWake.wait(lock, [this] { return !mQueue.empty() || mStopping; });
        // Stopping, it still runs what was asked for: nothing is lost.
        if (mQueue.empty()) {
            break;
        }
        Entry entry = std::move(mQueue.front());
        mQueue.pop_front();
        // Unlocked so that the GUI thread can submit and deliver meanwhile; waitForTurnToCommit()
        // also locks this mutex, which is not recursive.
        lock.unlock();
        entry.result = execute(db, entry.write, [this, &entry] {
            if (entry.write.removesRows) {
                waitForTurnToCommit(entry.number);
            }
        });
        lock.lock();
        mFinished.push_back(std::move(entry));
        mFinishedChanged.notify_all();
        // One posted call drains all of mFinished. deliver() resets the flag under the lock it
        // checks the queue with, so an entry added after that check posts a new call.
        if (!mDeliveryPosted) {
            mDeliveryPosted = true;
            QMetaObject::invokeMethod(this, &StoreWriter::deliver, Qt::QueuedConnection);
        }
    }
    lock.unlock();
    db.close();
}

StoreResult StoreWriter::execute(
    StoreDatabase &db, const Write &write, const std::function<void()> &beforeCommit)
{
    if (write.setting) {
        return write.statements(db) ? StoreResult() : db.error(write.what);
    }
    StoreResult result = db.begin();
    if (!result.ok()) {
        return result;
    }
    if (!write.statements(db)) {
        result = db.error(write.what);
        db.rollback();
        return result;
    }
    if (beforeCommit) {
        beforeCommit();
    }
    return db.commit();
}

void StoreWriter::waitForTurnToCommit(quint64 number)
{
    // With mCommitAllowed at 4, write 5 waits here, its transaction open, until
    // holdSnapshotIfNeeded() sets 5.
    std::unique_lock lock(mMutex);
    // Stopping, nothing reads any more.
    mWake.wait(lock, [this, number] { return mCommitAllowed >= number || mStopping; });
}

void StoreWriter::submit(Write write)
{
    if (!mThreaded) {
        const StoreResult result = execute(*mReader, write, {});
        if (write.done) {
            write.done(result);
        }
        return;
    }
    {
        const std::lock_guard lock(mMutex);
        const quint64 number = ++mLastNumber;
        mUnapplied.emplace_back(number, write.removesRows);
        mQueue.push_back({ number, std::move(write), {} });
    }
    mWake.notify_all();
    holdSnapshotIfNeeded();
}

StoreResult StoreWriter::run(Write write)
{
    if (!mThreaded) {
        return execute(*mReader, write, {});
    }
    std::optional<StoreResult> outcome;
    // Nothing reads until the caller has applied it.
    write.removesRows = false;
    write.done = [&outcome](const StoreResult &result) { outcome = result; };
    submit(std::move(write));
    // Waiting alone could hang: an earlier write that removes rows may need the snapshot that
    // deliver() takes before it can commit. `outcome` is captured by reference, which holds
    // because the loop ends only once `done` has set it.
    for (;;) {
        deliver();
        if (outcome) {
            return *outcome;
        }
        std::unique_lock lock(mMutex);
        mFinishedChanged.wait(lock, [this] { return !mFinished.empty(); });
    }
}

void StoreWriter::deliver()
{
    for (;;) {
        Entry entry;
        {
            const std::lock_guard lock(mMutex);
            mDeliveryPosted = false;
            if (mFinished.empty()) {
                return;
            }
            entry = std::move(mFinished.front());
            mFinished.pop_front();
            Q_ASSERT(!mUnapplied.empty() && mUnapplied.front().first == entry.number);
            mUnapplied.pop_front();
        }
        // Released before `done` runs, so that a read made there already finds the committed rows.
        if (entry.number == mSnapshotFor) {
            mReader->releaseSnapshot();
            mSnapshotFor = 0;
        }
        if (entry.write.done) {
            entry.write.done(entry.result);
        }
        holdSnapshotIfNeeded();
    }
}

void StoreWriter::holdSnapshotIfNeeded()
{
    quint64 number = 0;
    {
        const std::lock_guard lock(mMutex);
        if (mStopping || mUnapplied.empty()) {
            return;
        }
        const auto [first, removesRows] = mUnapplied.front();
        // Only the oldest unapplied write counts. If 7 adds rows and 8 removes some, nothing
        // happens while 7 is in front; once it is applied, 8 gets its snapshot and its permission.
        // A number already allowed returns here, so its snapshot is not moved.
        if (!removesRows || first <= mCommitAllowed) {
            return;
        }
        number = first;
    }
    // Every write before it is applied, and it cannot commit yet: the snapshot is the state the
    // records in memory are in.
    mReader->holdSnapshot();
    mSnapshotFor = number;
    {
        const std::lock_guard lock(mMutex);
        mCommitAllowed = number;
    }
    mWake.notify_all();
}
