/*
 * Turns a standard action id into a finished QAction by looking it up in one table. A row gives
 * the object name, the untranslated text, the theme icon and the id under which
 * ZuvoStandardShortcut holds the keys; create applies them and then connects the receiver. The
 * short functions at the end only fix the id. A new standard action needs an enum value and a row
 * here, and a shortcut id if it has keys.
 */
#include "zuvostandardaction.h"

#include "zuvoactioncollection.h"
#include "zuvostandardshortcut.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QIcon>

namespace
{
// The two ids come from separate enums with different numbers, so both are stored: Save is 5 as an
// action but 4 as a shortcut.
struct StandardActionInfo
{
    ZuvoStandardAction::StandardAction id;
    ZuvoStandardShortcut::StandardShortcut shortcut;
    // Becomes the object name, by which ZuvoActionCollection::action finds the action.
    const char *name;
    // Source text; the '&' marks the mnemonic letter.
    const char *text;
    const char *icon;
};

const StandardActionInfo standardActions[] = {
    { ZuvoStandardAction::Open, ZuvoStandardShortcut::Open, "file_open", "&Open...",
        "document-open" },
    { ZuvoStandardAction::New, ZuvoStandardShortcut::New, "file_new", "&New", "document-new" },
    { ZuvoStandardAction::Save, ZuvoStandardShortcut::Save, "file_save", "&Save", "document-save" },
    { ZuvoStandardAction::SaveAs, ZuvoStandardShortcut::SaveAs, "file_save_as", "Save &As...",
        "document-save-as" },
    { ZuvoStandardAction::Close, ZuvoStandardShortcut::Close, "file_close", "&Close",
        "document-close" },
    { ZuvoStandardAction::Print, ZuvoStandardShortcut::Print, "file_print", "&Print...",
        "document-print" },
    { ZuvoStandardAction::Quit, ZuvoStandardShortcut::Quit, "file_quit", "&Quit",
        "application-exit" },
    { ZuvoStandardAction::Undo, ZuvoStandardShortcut::Undo, "edit_undo", "&Undo", "edit-undo" },
    { ZuvoStandardAction::Redo, ZuvoStandardShortcut::Redo, "edit_redo", "Re&do", "edit-redo" },
    { ZuvoStandardAction::Cut, ZuvoStandardShortcut::Cut, "edit_cut", "Cu&t", "edit-cut" },
    { ZuvoStandardAction::Copy, ZuvoStandardShortcut::Copy, "edit_copy", "&Copy", "edit-copy" },
    { ZuvoStandardAction::Paste, ZuvoStandardShortcut::Paste, "edit_paste", "&Paste",
        "edit-paste" },
    { ZuvoStandardAction::SelectAll, ZuvoStandardShortcut::SelectAll, "edit_select_all",
        "Select &All", "edit-select-all" },
    { ZuvoStandardAction::Deselect, ZuvoStandardShortcut::Deselect, "edit_deselect", "Dese&lect",
        "edit-select-none" },
    { ZuvoStandardAction::Find, ZuvoStandardShortcut::Find, "edit_find", "&Find...", "edit-find" },
    { ZuvoStandardAction::FindNext, ZuvoStandardShortcut::FindNext, "edit_find_next", "Find &Next",
        "go-down-search" },
    { ZuvoStandardAction::ActualSize, ZuvoStandardShortcut::ActualSize, "view_actual_size",
        "&Actual Size", "zoom-original" },
    { ZuvoStandardAction::FindPrev, ZuvoStandardShortcut::FindPrev, "edit_find_prev",
        "Find Pre&vious", "go-up-search" },
    { ZuvoStandardAction::Replace, ZuvoStandardShortcut::Replace, "edit_replace", "&Replace...",
        "edit-find-replace" },
    { ZuvoStandardAction::FitToPage, ZuvoStandardShortcut::AccelNone, "view_fit_to_page",
        "&Fit to Page", "zoom-fit-page" },
    { ZuvoStandardAction::ZoomIn, ZuvoStandardShortcut::ZoomIn, "view_zoom_in", "Zoom &In",
        "zoom-in" },
    { ZuvoStandardAction::ZoomOut, ZuvoStandardShortcut::ZoomOut, "view_zoom_out", "Zoom &Out",
        "zoom-out" },
};

const StandardActionInfo *infoFor(ZuvoStandardAction::StandardAction id)
{
    // Searched by id, not indexed, because the ids have gaps: Save is 5 but sits in the third row.
    // ActionNone has no row and gives null.
    for (const StandardActionInfo &info : standardActions) {
        if (info.id == id) {
            return &info;
        }
    }
    return nullptr;
}
}

namespace ZuvoStandardAction
{
QString name(StandardAction id)
{
    const StandardActionInfo *info = infoFor(id);
    // An id without a row gives an empty name.
    return info ? QString::fromLatin1(info->name) : QString();
}

QAction *create(StandardAction id, const QObject *receiver, const char *slot, QObject *parent)
{
    // Created whatever the id: one without a row still yields an action, with no name, text or
    // icon, that can be connected.
    auto action = new QAction(parent);
    const StandardActionInfo *info = infoFor(id);
    if (info) {
        action->setObjectName(QString::fromLatin1(info->name));
        // Looked up at each call, so the table holds plain source text only.
        action->setText(zuvoi18nd("zuvoxmlgui6", info->text));
        action->setIcon(QIcon::fromTheme(QString::fromLatin1(info->icon)));
        const QList<QKeySequence> shortcuts = ZuvoStandardShortcut::shortcut(info->shortcut);
        // FitToPage has AccelNone and so an empty list; skipping it leaves the action without a
        // stored default.
        if (!shortcuts.isEmpty()) {
            ZuvoActionCollection::setDefaultShortcuts(action, shortcuts);
        }
    }
    if (receiver && slot) {
        // slot is a SLOT() string, which only the string form of connect takes. The template
        // overload in the header passes null for both and connects by itself.
        QObject::connect(action, SIGNAL(triggered(bool)), receiver, slot);
    }
    return action;
}

QAction *copy(const QObject *receiver, const char *slot, QObject *parent)
{
    return create(Copy, receiver, slot, parent);
}

QAction *find(const QObject *receiver, const char *slot, QObject *parent)
{
    return create(Find, receiver, slot, parent);
}

QAction *saveAs(const QObject *receiver, const char *slot, QObject *parent)
{
    return create(SaveAs, receiver, slot, parent);
}

QAction *zoomIn(const QObject *receiver, const char *slot, QObject *parent)
{
    return create(ZoomIn, receiver, slot, parent);
}

QAction *zoomOut(const QObject *receiver, const char *slot, QObject *parent)
{
    return create(ZoomOut, receiver, slot, parent);
}

QAction *actualSize(const QObject *receiver, const char *slot, QObject *parent)
{
    return create(ActualSize, receiver, slot, parent);
}
}
