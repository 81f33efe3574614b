// Ready-made actions with the application-wide text, icon, shortcut and object name.
#pragma once

#include "zuvoxmlgui/zuvoxmlgui_export.h"

#include <QAction>
#include <QString>

class QObject;

namespace ZuvoStandardAction
{
// The numbers are fixed: callers pass them as they stand.
enum StandardAction
{
    ActionNone = 0,
    Open = 1,
    New = 2,
    Save = 5,
    SaveAs = 6,
    Close = 9,
    Print = 10,
    Quit = 13,
    Undo = 14,
    Redo = 15,
    Cut = 16,
    Copy = 17,
    Paste = 18,
    SelectAll = 19,
    Deselect = 20,
    Find = 21,
    FindNext = 22,
    ActualSize = 23,
    FindPrev = 24,
    Replace = 25,
    FitToPage = 26,
    ZoomIn = 27,
    ZoomOut = 28,
};

// `slot` is an old-style SLOT() signature or null; the receiver may be null.
ZUVOXMLGUI_EXPORT QAction *create(
    StandardAction id, const QObject *receiver, const char *slot, QObject *parent);
ZUVOXMLGUI_EXPORT QString name(StandardAction id);

template <typename Receiver, typename Func>
QAction *create(StandardAction id, const Receiver *receiver, Func slot, QObject *parent)
{
    QAction *action = create(id, nullptr, static_cast<const char *>(nullptr), parent);
    if (receiver) {
        QObject::connect(action, &QAction::triggered, receiver, slot);
    }
    return action;
}

ZUVOXMLGUI_EXPORT QAction *copy(const QObject *receiver, const char *slot, QObject *parent);
ZUVOXMLGUI_EXPORT QAction *find(const QObject *receiver, const char *slot, QObject *parent);
ZUVOXMLGUI_EXPORT QAction *saveAs(const QObject *receiver, const char *slot, QObject *parent);
ZUVOXMLGUI_EXPORT QAction *zoomIn(const QObject *receiver, const char *slot, QObject *parent);
ZUVOXMLGUI_EXPORT QAction *zoomOut(const QObject *receiver, const char *slot, QObject *parent);
ZUVOXMLGUI_EXPORT QAction *actualSize(const QObject *receiver, const char *slot, QObject *parent);
}
