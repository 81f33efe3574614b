/*
 * Plays out a preset result: start() counts the call and reaches finishNow() through a timer,
 * directly or not at all, while doKill() counts attempts and returns the preset permission.
 */
#include "scriptedjob.h"

#include <QTimer>

using ZuvoTest::ScriptedJob;

ScriptedJob::ScriptedJob(int error, const QString &errorText, Timing timing, QObject *parent)
    : ZuvoJob(parent)
    , mScriptedError(error)
    , mScriptedText(errorText)
    , mTiming(timing)
{ }

ScriptedJob::~ScriptedJob() = default;

void ScriptedJob::start()
{
    ++mStartCount;
    switch (mTiming) {
    case FromEventLoop:
        // With this as context, the call is dropped if the job is deleted first.
        QTimer::singleShot(0, this, &ScriptedJob::finishNow);
        break;
    case InsideStart:
        finishNow();
        break;
    case WhenTold:
        break;
    }
}

void ScriptedJob::finishNow()
{
    // Keeps the timer from reporting again after an earlier finishNow().
    if (isFinished()) {
        return;
    }
    setError(mScriptedError);
    setErrorText(mScriptedText);
    emitResult();
}

void ScriptedJob::setKillable(bool killable)
{
    mKillable = killable;
}

int ScriptedJob::startCount() const
{
    return mStartCount;
}

int ScriptedJob::killCount() const
{
    return mKillCount;
}

bool ScriptedJob::doKill()
{
    ++mKillCount;
    return mKillable;
}
