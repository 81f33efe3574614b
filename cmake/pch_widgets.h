// Precompiled header for targets that link Qt Widgets.
#pragma once
#ifdef __cplusplus
#include "pch.h"
#include <QAction>
#include <QApplication>
#include <QWidget>
#endif
