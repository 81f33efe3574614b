// Process-wide reset of singletons, for tests that need a fresh state between test functions.
//
// Every process-wide object that is created on first use (a settings object behind self(), a
// manager behind instance(), the shared configuration objects) registers a reset function once,
// when it is created. ZuvoTestHooks::resetAll() runs these functions in reverse order of
// registration, so objects built on top of others (settings on their configuration) go first.
// A reset function deletes or forgets its object; the next self()/instance() builds a new one.
// Reset functions stay registered: a later resetAll() runs them again.
//
// Production code never calls resetAll(). Only objects that hold no pointers handed out to live
// widgets should register; callers must not keep raw pointers to a singleton across a reset.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"

#include <functional>

namespace ZuvoTestHooks
{
ZUVOCOREADDONS_EXPORT void registerReset(std::function<void()> reset);
ZUVOCOREADDONS_EXPORT void resetAll();
}
