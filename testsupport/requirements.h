// What a test does when something outside the tree that it needs is missing: an outside tool
// (python3 with Django, uncompface, pdftotext…), a file a Debian package ships, a free port.
//
// On a developer's machine the test skips with the reason. Under CI=true (the CI run sets it and
// installs every tool a test asks for) it fails instead, so a comparison with an outside tool can
// never drop out of CI unnoticed. Use these instead of a bare QSKIP for anything of that kind:
//
//   ZUVO_REQUIRE_TOOL("uncompface");                     // an executable on PATH
//   ZUVO_REQUIRE(QFile::exists(list), "the publicsuffix package is not installed");
//   if (!mDnsRunning) ZUVO_SKIP_MISSING("no free port 53 on a loopback address");
//
// A QSKIP for a reason of the test's own (a case that does not apply) stays a QSKIP.
#pragma once

#include "testsupport/zuvotestsupport_export.h"

#include <QString>
#include <QTest>

namespace ZuvoTest
{
// True when the environment variable CI is "true" (or "1").
ZUVOTESTSUPPORT_EXPORT bool missingRequirementFails();

// The full path of the executable `name` on PATH, or an empty string.
ZUVOTESTSUPPORT_EXPORT QString findTool(const QString &name);
}

// Skips the current test function, or fails it under CI=true. `reason` is a string literal.
#define ZUVO_SKIP_MISSING(reason)                                                                  \
    do {                                                                                           \
        if (ZuvoTest::missingRequirementFails()) {                                                 \
            QFAIL("CI=true, and this test needs what is missing: " reason);                        \
        }                                                                                          \
        QSKIP(reason);                                                                             \
    } while (false)

#define ZUVO_REQUIRE(condition, reason)                                                            \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ZUVO_SKIP_MISSING(reason);                                                             \
        }                                                                                          \
    } while (false)

#define ZUVO_REQUIRE_TOOL(name)                                                                    \
    ZUVO_REQUIRE(!ZuvoTest::findTool(QStringLiteral(name)).isEmpty(), name " is not installed")
