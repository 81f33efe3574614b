// A process-wide object made on first use that goes when the application object goes, and that
// the tests' ZuvoTestHooks::resetAll() throws away so that the next use makes a fresh one.
//
// The application object's end is the last moment such an object can still write its
// configuration back and delete its QObject children; the destructors of statics run too late
// for both. One per type:
//
//     CheckPhishingUrlCache *CheckPhishingUrlCache::self()
//     {
//         return ZuvoAppSingleton<CheckPhishingUrlCache>::get(
//             [] { return new CheckPhishingUrlCache; });
//     }
//
// `make` runs inside the caller, so a private constructor is fine. After the application object
// has gone, get() makes the object again (it then goes with the next application object, or with
// the process), unless the caller passes AfterExit::Nothing: then it answers null, for objects
// whose callers check and that must not come back half-working during shutdown.
#pragma once

#include "zuvocoreaddons/zuvotesthooks.h"

#include <QCoreApplication>

#include <memory>

enum class ZuvoAppSingletonAfterExit
{
    MakeAgain,
    Nothing,
};

template <typename T> class ZuvoAppSingleton
{
public:
    using AfterExit = ZuvoAppSingletonAfterExit;

    template <typename Make> static T *get(Make make, AfterExit afterExit = AfterExit::MakeAgain)
    {
        State &s = state();
        if (!s.object && !(s.exited && afterExit == AfterExit::Nothing)) {
            s.object.reset(make());
            if (!s.resetHooked) {
                s.resetHooked = true;
                ZuvoTestHooks::registerReset([] { state().object.reset(); });
            }
            if (!s.atExitQueued) {
                s.atExitQueued = true;
                qAddPostRoutine(atExit);
            }
        }
        return s.object.get();
    }

private:
    struct State
    {
        std::unique_ptr<T> object;
        bool exited = false;
        bool resetHooked = false;
        bool atExitQueued = false;
    };

    static State &state()
    {
        static State s;
        return s;
    }

    static void atExit()
    {
        State &s = state();
        s.atExitQueued = false;
        s.exited = true;
        s.object.reset();
    }
};
