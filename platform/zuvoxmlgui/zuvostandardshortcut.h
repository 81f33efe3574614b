// The shortcuts every application shares: find, copy, zoom, tab switching and the like.
#pragma once

#include "zuvoxmlgui/zuvoxmlgui_export.h"

#include <QKeySequence>
#include <QList>

namespace ZuvoStandardShortcut
{
// Numbered without gaps, so a value inserted in the middle shifts all later ones. The numbers
// differ from those of ZuvoStandardAction: Copy is 10 here and 17 there, so convert through the
// action table, not by a cast.
enum StandardShortcut
{
    AccelNone = 0,
    Open,
    New,
    Close,
    Save,
    Print,
    Quit,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    Deselect,
    Find,
    FindNext,
    FindPrev,
    Replace,
    ZoomIn,
    ZoomOut,
    ActualSize,
    TabNext,
    TabPrev,
    SaveAs,
    Reload,
    Help,
};

// The first sequence is the primary one; the list is empty for AccelNone.
ZUVOXMLGUI_EXPORT QList<QKeySequence> shortcut(StandardShortcut id);
ZUVOXMLGUI_EXPORT QList<QKeySequence> find();
ZUVOXMLGUI_EXPORT QList<QKeySequence> findNext();
ZUVOXMLGUI_EXPORT QList<QKeySequence> findPrev();
ZUVOXMLGUI_EXPORT QList<QKeySequence> copy();
ZUVOXMLGUI_EXPORT QList<QKeySequence> zoomIn();
ZUVOXMLGUI_EXPORT QList<QKeySequence> zoomOut();
ZUVOXMLGUI_EXPORT QList<QKeySequence> actualSize();
ZUVOXMLGUI_EXPORT QList<QKeySequence> tabNext();
ZUVOXMLGUI_EXPORT QList<QKeySequence> tabPrev();
ZUVOXMLGUI_EXPORT QList<QKeySequence> saveAs();
}
