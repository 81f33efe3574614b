// Gives each test process its own HOME and XDG directories, so no file of the user is read or
// written, and a main() that sets them up before the application object exists.
#pragma once

#include "testsupport/zuvotestsupport_export.h"

#include <QString>
#include <QTest>

namespace ZuvoTest
{
// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME and
// XDG_RUNTIME_DIR at a fresh temporary tree (removed at exit) and turns on QStandardPaths'
// test mode. XDG_CONFIG_DIRS points at an empty folder of the tree (systemConfigDir()), so no
// system-wide configuration file of the machine is read. Call before the QCoreApplication is
// constructed.
ZUVOTESTSUPPORT_EXPORT void initTestEnvironment();

// The stand-in for the system-wide configuration folder: a test puts "shipped" configuration
// files here to test cascading and immutability.
ZUVOTESTSUPPORT_EXPORT QString systemConfigDir();

// Deletes the process-wide singletons that registered a reset (settings objects behind self(),
// managers behind instance()) and forgets all shared configuration objects, so the next access
// builds them afresh from the files. Pending deferred deletions run first. Call it between test
// functions (init()/cleanup()) where a test changed such state; raw pointers to the old objects
// are dangling afterwards.
ZUVOTESTSUPPORT_EXPORT void resetSingletons();

// The root of the temporary tree made by initTestEnvironment().
ZUVOTESTSUPPORT_EXPORT QString testRoot();

// Path of a file below the calling test folder's data/ directory.
ZUVOTESTSUPPORT_EXPORT QString dataFile(const char *dataDir, const QString &name);
}

#define ZUVO_TEST_DATA(name) ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, QStringLiteral(name))

#define ZUVO_TEST_MAIN_IMPL(TestObject, AppClass)                                                  \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        ZuvoTest::initTestEnvironment();                                                           \
        AppClass app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

// Core-only tests.
#define ZUVO_TEST_CORE_MAIN(TestObject) ZUVO_TEST_MAIN_IMPL(TestObject, QCoreApplication)
// Tests that need widgets (QApplication, offscreen platform).
#define ZUVO_TEST_GUI_MAIN(TestObject) ZUVO_TEST_MAIN_IMPL(TestObject, QApplication)
