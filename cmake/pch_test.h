// Precompiled header for the test executables.
#pragma once
#ifdef __cplusplus
#include "pch_widgets.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#endif
