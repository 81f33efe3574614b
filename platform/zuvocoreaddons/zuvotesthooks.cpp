/*
 * Keeps a mutex-guarded list of reset functions for the whole process and runs them last to first
 * on request.
 */
#include "zuvotesthooks.h"

#include <QMutex>
#include <QMutexLocker>

#include <vector>

namespace
{
struct Registry
{
    QMutex mutex;
    std::vector<std::function<void()>> resets;
};

Registry &registry()
{
    static Registry r;
    return r;
}
}

void ZuvoTestHooks::registerReset(std::function<void()> reset)
{
    if (!reset) {
        return;
    }
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    r.resets.push_back(std::move(reset));
}

void ZuvoTestHooks::resetAll()
{
    Registry &r = registry();
    std::vector<std::function<void()>> resets;
    {
        QMutexLocker locker(&r.mutex);
        // Copied, not moved, so that the functions stay registered; one added during the run waits
        // for the next resetAll().
        resets = r.resets;
    }
    // Run without the lock: a reset may create objects that register themselves again.
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) {
        (*it)();
    }
}
