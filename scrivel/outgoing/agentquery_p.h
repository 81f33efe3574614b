// Private to Scrivel: not installed, not part of its API (tests may include it).
// Asks an agent's enabledAgent() without blocking the thread on the bus's time-out.
#pragma once

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

namespace Scrivel::AgentQuery
{
// How long a query waits for an agent that is on the bus but does not answer.
constexpr std::chrono::milliseconds QueryTimeout(3000);

inline void whenAnswered(
    const QDBusPendingReply<bool> &reply, QObject *context, const std::function<void(bool)> &done)
{
    auto watcher = new QDBusPendingCallWatcher(reply);
    QPointer<QObject> guard(context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, guard, done] {
        watcher->deleteLater();
        const QDBusPendingReply<bool> answer = *watcher;
        if (guard) {
            done(!answer.isError() && answer.argumentAt(0).typeId() == QMetaType::Bool
                && answer.value());
        }
    });
}

inline bool waitForAnswer(const QDBusPendingReply<bool> &reply)
{
    QEventLoop loop;
    bool result = false;
    bool answered = false;
    whenAnswered(reply, &loop, [&](bool value) {
        result = value;
        answered = true;
        loop.quit();
    });
    QTimer::singleShot(QueryTimeout, &loop, &QEventLoop::quit);
    if (!answered) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return result;
}
}
