// Private to Olvenda: not installed, not part of its API (tests may include it).
// Work on many independent values (messages read for the index or for storing), shared out to
// the global thread pool in runs of a few values each, the calling thread taking its part.
#pragma once

#include <QList>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrentMap>

namespace Olvenda
{
// Calls work(i) for every i below count, several at once, and returns when all are done. Few
// values are worked on in the calling thread alone: handing them out would cost more.
template <typename Work> void sideBySide(qsizetype count, Work work)
{
    constexpr qsizetype perTask = 32;
    if (count < 2 * perTask) {
        for (qsizetype i = 0; i < count; ++i) {
            work(i);
        }
        return;
    }
    QList<qsizetype> starts;
    for (qsizetype first = 0; first < count; first += perTask) {
        starts.append(first);
    }
    // Called on a thread of the pool (an import's batch is read there), the thread gives its
    // place in the pool to the work while it waits: with every place taken, not least on one
    // core with one place, the work would never start.
    QThreadPool *pool = QThreadPool::globalInstance();
    const bool onPool = pool->contains(QThread::currentThread());
    if (onPool) {
        pool->releaseThread();
    }
    QtConcurrent::blockingMap(starts, [&](qsizetype first) {
        for (qsizetype i = first; i < qMin(count, first + perTask); ++i) {
            work(i);
        }
    });
    if (onPool) {
        pool->reserveThread();
    }
}
}
