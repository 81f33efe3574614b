/*
 * Maps a shortcut id to its default key sequences in one switch; the named functions are
 * shorthands for it. The order inside a list matters, since ZuvoActionCollection::defaultShortcut
 * and QAction::shortcut return the first one. Qt::CTRL stands for the Command key on macOS, so the
 * same table serves there.
 */
#include "zuvostandardshortcut.h"

namespace ZuvoStandardShortcut
{
QList<QKeySequence> shortcut(StandardShortcut id)
{
    // There is no default label, so a compiler can warn when a new id has no case.
    switch (id) {
    // Leads to the empty list below, which ZuvoStandardAction::create takes as no shortcut.
    case AccelNone:
        break;
    case Open:
        return { QKeySequence(Qt::CTRL | Qt::Key_O) };
    case New:
        return { QKeySequence(Qt::CTRL | Qt::Key_N) };
    case Close:
        return { QKeySequence(Qt::CTRL | Qt::Key_W) };
    case Save:
        return { QKeySequence(Qt::CTRL | Qt::Key_S) };
    case Print:
        return { QKeySequence(Qt::CTRL | Qt::Key_P) };
    case Quit:
        return { QKeySequence(Qt::CTRL | Qt::Key_Q) };
    case Undo:
        return { QKeySequence(Qt::CTRL | Qt::Key_Z) };
    case Redo:
        return { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) };
    case Cut:
        return { QKeySequence(Qt::CTRL | Qt::Key_X) };
    case Copy:
        // Ctrl+C is the primary sequence and Ctrl+Insert the alternative.
        return { QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert) };
    case Paste:
        return { QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert) };
    case SelectAll:
        return { QKeySequence(Qt::CTRL | Qt::Key_A) };
    case Deselect:
        return { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A) };
    case Find:
        return { QKeySequence(Qt::CTRL | Qt::Key_F) };
    case FindNext:
        return { QKeySequence(Qt::Key_F3) };
    case FindPrev:
        return { QKeySequence(Qt::SHIFT | Qt::Key_F3) };
    case Replace:
        return { QKeySequence(Qt::CTRL | Qt::Key_R) };
    case ZoomIn:
        // On layouts where plus is Shift with the equals key, Ctrl+= lets the user zoom in without
        // Shift.
        return { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) };
    case ZoomOut:
        return { QKeySequence(Qt::CTRL | Qt::Key_Minus) };
    case ActualSize:
        return { QKeySequence(Qt::CTRL | Qt::Key_0) };
    case TabNext:
        return { QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown) };
    case TabPrev:
        return { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
            QKeySequence(Qt::CTRL | Qt::Key_PageUp) };
    case SaveAs:
        return { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) };
    case Reload:
        return { QKeySequence(Qt::Key_F5) };
    case Help:
        return { QKeySequence(Qt::Key_F1) };
    }
    // Also reached by a number outside the enum that was cast to StandardShortcut.
    return {};
}

QList<QKeySequence> find()
{
    // Goes through the switch, so a key changed there reaches this function and the standard
    // actions alike.
    return shortcut(Find);
}

QList<QKeySequence> findNext()
{
    return shortcut(FindNext);
}

QList<QKeySequence> findPrev()
{
    return shortcut(FindPrev);
}

QList<QKeySequence> copy()
{
    return shortcut(Copy);
}

QList<QKeySequence> zoomIn()
{
    return shortcut(ZoomIn);
}

QList<QKeySequence> zoomOut()
{
    return shortcut(ZoomOut);
}

QList<QKeySequence> actualSize()
{
    return shortcut(ActualSize);
}

QList<QKeySequence> tabNext()
{
    return shortcut(TabNext);
}

QList<QKeySequence> tabPrev()
{
    return shortcut(TabPrev);
}

QList<QKeySequence> saveAs()
{
    return shortcut(SaveAs);
}
}
