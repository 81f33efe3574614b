/*
 * Draws identifier characters from the system generator, or from a seeded one once a test has set
 * a seed. One mutex guards the shared state, so concurrent callers take turns on the generator.
 */
#include "zuvorandom.h"

#include "zuvotesthooks.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <optional>

namespace
{
struct State
{
    QMutex mutex;
    std::optional<QRandomGenerator> seeded;
    bool resetRegistered = false;
};

State &state()
{
    static State s;
    return s;
}
}

QString ZuvoRandom::randomString(int length)
{
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Leaves out the terminating NUL: 63 bytes give 62 characters, so bounded(count) yields
    // indexes 0 to 61.
    constexpr int count = sizeof(chars) - 1;
    QString result;
    if (length < 1) {
        return result;
    }
    result.reserve(length);
    State &s = state();
    QMutexLocker locker(&s.mutex);
    QRandomGenerator *generator = s.seeded ? &*s.seeded : QRandomGenerator::global();
    for (int i = 0; i < length; ++i) {
        result += QLatin1Char(chars[generator->bounded(count)]);
    }
    return result;
}

void ZuvoRandom::setSeedForTesting(quint32 seed)
{
    State &s = state();
    QMutexLocker locker(&s.mutex);
    s.seeded.emplace(seed);
    // Reset functions stay registered, so a second seed must not add another.
    if (!s.resetRegistered) {
        s.resetRegistered = true;
        ZuvoTestHooks::registerReset([] {
            State &st = state();
            QMutexLocker l(&st.mutex);
            st.seeded.reset();
        });
    }
}
