// For the tests of a layer that opens a C library on first use instead of linking it
// (platform/lazylibrary/lazylibrary_p.h): a run of the test executable in a child process where
// the library is broken (whether it is mapped: testsupport/loadedlibraries.h).
//
// The child finds the broken stand-in first because LD_LIBRARY_PATH names a folder that holds it
// under the library's SONAME; the loader reads LD_LIBRARY_PATH only when a process starts, so the
// stand-in needs a process of its own. The child is the same executable: its main() asks
// isBrokenLibraryRun() before anything else and then runs the one job under test instead of the
// test functions, writing its result to standard output.
#pragma once

#include "testsupport/zuvotestsupport_export.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace ZuvoTest
{
enum class BrokenLibrary
{
    // An empty file: the loader refuses it.
    NotALibrary,
    // A real shared library (a copy of zlib) that has none of the library's functions.
    WithoutItsFunctions,
};

struct ChildRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs this executable again, with the library soname replaced by the stand-in and the variables
// of `environment` ("NAME=value") added to its environment. finished is false, and errors says
// why, when the stand-in cannot be made or the child crashes or does not end within two minutes.
ZUVOTESTSUPPORT_EXPORT ChildRun runWithBrokenLibrary(
    const QString &soname, BrokenLibrary kind, const QStringList &environment = {});

// True in the child that runWithBrokenLibrary() started.
ZUVOTESTSUPPORT_EXPORT bool isBrokenLibraryRun();
}

// For QTest _data tables.
Q_DECLARE_METATYPE(ZuvoTest::BrokenLibrary)
