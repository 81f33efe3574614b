// A job whose outcome a test scripts: its error code and text, and whether it reports from the
// event loop (like the system's own jobs), inside start(), or only when told to.
#pragma once

#include "testsupport/zuvotestsupport_export.h"

#include "zuvocoreaddons/zuvojob.h"

namespace ZuvoTest
{
class ZUVOTESTSUPPORT_EXPORT ScriptedJob : public ZuvoJob
{
    Q_OBJECT
public:
    enum Timing
    {
        // start() schedules the report with a zero timer.
        FromEventLoop,
        // start() reports before it returns.
        InsideStart,
        // Nothing happens until finishNow() or kill().
        WhenTold,
    };

    explicit ScriptedJob(int error = NoError, const QString &errorText = QString(),
        Timing timing = FromEventLoop, QObject *parent = nullptr);
    ~ScriptedJob() override;

    void start() override;
    // Reports with the scripted error now (once; later calls do nothing).
    void finishNow();

    void setKillable(bool killable);
    int startCount() const;
    int killCount() const;

protected:
    bool doKill() override;

private:
    int mScriptedError;
    QString mScriptedText;
    Timing mTiming;
    bool mKillable = true;
    int mStartCount = 0;
    int mKillCount = 0;
};
}
